#pragma once
// The navigation mesh bake (talon --bake-navmesh) and its check (talon --check-navmesh): each
// level is loaded in the game scene the way the menu's choice loads it, and its mesh, built from
// the very triangles the level's start gathers, is written to the content's folder of baked
// meshes (navmesh/level_NN.nav) or compared with the file there. A level's start takes the
// baked tiles as long as the level is the one they were baked from.

#include <iosfwd>
#include <vector>

namespace app {

class GameApp;

/// Bakes (or, with `check`, compares) the mesh of each of `levels` (1–51), printing one line a
/// level and a closing line with the files' total size. 0 when every level's file was written
/// or already held its mesh (with `check`: every file matched); 1 otherwise, with a line saying
/// "run talon --bake-navmesh". The game must have started.
int runNavmeshBake(GameApp& game, const std::vector<int>& levels, bool check, std::ostream& out);

}  // namespace app
