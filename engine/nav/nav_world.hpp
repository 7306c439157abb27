#pragma once
// The navigation service: the mesh of the active level and the crowd its agents walk on.
//
// The mesh is built from the static, solid colliders of the active scene (or of one level root):
// when a scene becomes active, on request, and at the first query after the active scene changed
// (so that agents asking during their scene's activation already find it). A level named in the
// request takes its tiles from its baked mesh instead, while that was baked from the same input. Every NavMeshAgent
// moves on one DetourCrowd, stepped once per frame after the updates and routines — where the
// game gives its travel orders — so that an order takes effect in the frame it was given and
// late updates (cameras) see where the agents ended up. Before each step a grid of the agents
// finds those that would pass near one another within a fraction of a second: only they look
// for the others and dodge them; the rest just follow their paths, so an agent costs about the
// same however many others walk the level.

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/handle.hpp"
#include "engine/nav/nav_mesh.hpp"

namespace engine::nav {

class NavMeshAgent;

/// What the rebuild of a named level does with the level's baked mesh (NAME.nav in the folder
/// of baked meshes; see nav_bake.hpp).
enum class BakedUse {
  Load,     ///< take the tiles from it when it was baked from the same input, else build
  Write,    ///< build, and write the file (the bake: `talon --bake-navmesh`)
  Compare,  ///< build, and compare with the file without writing it (`talon --check-navmesh`)
};

/// What the last rebuild of a named level did with its baked mesh.
struct BakedOutcome {
  enum class Kind {
    None,       ///< no baked mesh was asked for (no name, or no folder of baked meshes)
    Loaded,     ///< the mesh came from the file
    Missing,    ///< there is no file: built
    Stale,      ///< the file was baked from other input: built
    Damaged,    ///< the file was refused: built (`detail` says where and why)
    Written,    ///< built, and written to the file
    Unchanged,  ///< built, and the file already held these very bytes
    Differs,    ///< built, and the file holds other bytes (Compare)
  };
  Kind kind = Kind::None;
  std::filesystem::path file;
  std::string detail;
  size_t bytes = 0;  ///< the file's size, as read or written
};

class NavWorld final : public EngineSystem {
 public:
  explicit NavWorld(Engine& engine, NavSettings settings = {});
  ~NavWorld() override;
  NavWorld(const NavWorld&) = delete;
  NavWorld& operator=(const NavWorld&) = delete;

  const NavSettings& settings() const { return settings_; }
  /// Settings for the next build (the current mesh stays as it is until then).
  void setSettings(const NavSettings& settings) { settings_ = settings; }

  /// Builds the mesh now from the static, solid colliders under `levelRoot`, or of the whole
  /// active scene when it is null: colliders that are no trigger, enabled, with no rigid body, on
  /// an object that is switched on (the root's own flag aside), on a layer of the settings' mask,
  /// and not on or below an agent's object or an object with an ignored tag. Each collider counts
  /// as a filled volume. Logs "navmesh built in N ms: P polygons" (or "navmesh loaded in N ms: …,
  /// baked in FILE"). Agents stay in the crowd at
  /// their positions and keep their destinations. Returns false when the geometry was refused
  /// (see NavMesh::build). Takes some tens of milliseconds for a 100 m level.
  /// With `bakedName`, the level's mesh is first looked for in the folder of baked meshes
  /// (setBakedMeshes): taken from there when it was baked from the same triangles and settings,
  /// else built as above, with one log line a file saying why ("is stale", "is damaged: …").
  bool rebuild(GameObject* levelRoot = nullptr, const std::string& bakedName = {});
  /// The folder of baked meshes (one NAME.nav a level) and what rebuilds of a named level do with
  /// them; an empty folder keeps no baked meshes (every level is built).
  void setBakedMeshes(std::filesystem::path folder, BakedUse use = BakedUse::Load);
  const std::filesystem::path& bakedFolder() const { return bakedFolder_; }
  /// What the last rebuild did with its baked mesh.
  const BakedOutcome& lastBaked() const { return baked_; }
  /// Builds the mesh from explicit world-space triangles (tests and tools). Such a mesh is kept
  /// until rebuild(), invalidate() or a scene activation replaces it.
  bool buildFromTriangles(const std::vector<float>& vertices, const std::vector<int>& indices,
                          const std::vector<NavSolid>& solids = {});
  /// Marks the mesh out of date: the next query or frame rebuilds it from the level root of the
  /// last rebuild (when it still exists) or the active scene. Call it when the level's scenery
  /// changes, before agents of the new level ask for the mesh.
  void invalidate();

  /// The current mesh, built first when it is owed.
  const NavMesh& mesh();
  const NavBuildStats& lastBuild() const { return mesh_.lastBuild(); }

  /// The nearest point of the mesh within `maxDistance` metres of `point`, or nothing.
  std::optional<Vec3> samplePosition(Vec3 point, float maxDistance);
  /// True when `point` is on the mesh, within `tolerance` metres.
  bool isOnMesh(Vec3 point, float tolerance = 0.25f);
  /// The walking path between two points (see NavMesh::findPath).
  NavPath findPath(Vec3 from, Vec3 to);

  /// Moves every agent by `seconds` of game time and places their objects; the frame does this
  /// with its scaled step. Steps longer than 50 ms are cut into pieces so agents stay on course.
  void stepAgents(float seconds);
  /// Agents placed on the crowd (enabled and on the mesh).
  int agentCount() const;
  /// Draws the mesh's polygon edges, and each agent's path and the corners it steers for.
  void debugDraw(DebugDraw& draw);

  void afterUpdate() override;
  void sceneActivated(Scene& scene) override;

 private:
  friend class NavMeshAgent;
  struct Crowd;

  bool ensureMesh();
  bool meshIsFor(Scene* scene) const;
  void installMesh(NavMesh built);
  bool buildFromColliders(GameObject* levelRoot);
  // The mesh of the gathered triangles: built, or taken from the level's baked mesh, or built
  // and baked (BakedUse); each says what it did in baked_.
  bool buildOrLoad(NavMesh& built, const std::vector<float>& vertices, const std::vector<int>& indices,
                   const std::vector<NavSolid>& solids);
  bool buildLogged(NavMesh& built, const std::vector<float>& vertices, const std::vector<int>& indices,
                   const std::vector<NavSolid>& solids, NavBakedMesh* bake);
  bool loadBaked(NavMesh& built, const std::vector<float>& vertices, const std::vector<int>& indices,
                 const std::vector<NavSolid>& solids);
  bool bakeLevel(NavMesh& built, const std::vector<float>& vertices, const std::vector<int>& indices,
                 const std::vector<NavSolid>& solids);
  void recreateCrowd(int capacity);

  // Agents, called by NavMeshAgent.
  void enlist(NavMeshAgent& agent);
  void withdraw(NavMeshAgent& agent);
  bool place(NavMeshAgent& agent);
  bool placeAt(NavMeshAgent& agent, Vec3 meshPoint);
  void unplace(NavMeshAgent& agent);
  bool requestDestination(NavMeshAgent& agent, Vec3 target);
  void clearDestination(NavMeshAgent& agent);
  bool warp(NavMeshAgent& agent, Vec3 position, bool keepDestination);
  void markNeighbours();
  void pushParameters(NavMeshAgent& agent);
  void pullPlacement(NavMeshAgent& agent, float seconds);
  int targetState(const NavMeshAgent& agent) const;
  bool agentHasPath(const NavMeshAgent& agent) const;
  bool agentPathPending(const NavMeshAgent& agent) const;
  Vec3 agentVelocity(const NavMeshAgent& agent) const;
  float remainingDistance(const NavMeshAgent& agent) const;
  std::vector<Vec3> agentPath(const NavMeshAgent& agent) const;

  Engine& engine_;
  NavSettings settings_;
  NavMesh mesh_;
  std::unique_ptr<Crowd> crowd_;
  std::vector<Ref<NavMeshAgent>> agents_;
  Scene* builtFor_ = nullptr;     // scene whose colliders the mesh came from
  // Root objects of that scene at the build. A scene loaded later may take the same address;
  // its objects are new, so once none of these live the mesh belongs to a scene that is gone.
  std::vector<Ref<GameObject>> anchors_;
  Ref<GameObject> levelRoot_;     // root of the last rebuild, if one was given
  std::string bakedName_;         // the name its baked mesh goes by, if one was given
  std::filesystem::path bakedFolder_;
  BakedUse bakedUse_ = BakedUse::Load;
  BakedOutcome baked_;
  std::set<std::string> reportedBakes_;  // each file's refusals logged already, with their reason
  bool built_ = false;            // a mesh (possibly empty) stands for builtFor_
  bool explicitMesh_ = false;     // from buildFromTriangles: never rebuilt by itself
};

/// The engine's navigation service: provided and added to the frame on first use. The engine's
/// list of systems must not grow while it is being walked, so the app should make the service
/// at start-up rather than leave it to the first agent.
NavWorld& navWorld(Engine& engine);

}  // namespace engine::nav
