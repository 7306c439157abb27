#pragma once
// The navigation mesh: the walkable surface of a level, voxelised from world-space triangles
// (Recast) and searched by agents and tools (Detour). Detour's own types stay inside
// engine/nav's sources; this header shows only engine types.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.hpp"

namespace engine {
class DebugDraw;
}

namespace engine::nav {

/// How the walkable surface is measured. Lengths in metres, angles in degrees. Out-of-range values
/// are clamped to the nearest usable one when a mesh is built.
struct NavSettings {
  /// Clearance the surface keeps from walls: an agent's centre stays this far from them (> 0).
  float agentRadius = 0.4f;
  /// Headroom an agent needs; lower passages are left out (> 0).
  float agentHeight = 1.8f;
  /// Highest step an agent walks up (>= 0).
  float agentMaxClimb = 0.4f;
  /// Steepest slope that counts as floor (0 to 89.9).
  float agentMaxSlope = 45.0f;
  /// Horizontal voxel size (> 0): smaller follows walls more closely and builds more slowly.
  float cellSize = 0.2f;
  /// Vertical voxel size (> 0).
  float cellHeight = 0.1f;
  /// Side of one tile in voxels (>= 16); 0 builds the whole level as one tile. Tiles keep each
  /// piece within Detour's vertex limits on large levels.
  int tileSize = 64;
  /// Islands smaller than this many voxels squared are dropped (voxels, >= 0).
  float minRegionSize = 8.0f;
  /// Regions smaller than this many voxels squared are merged into their neighbours.
  float mergeRegionSize = 20.0f;
  /// Longest polygon edge along a wall (metres; 0 for no limit).
  float maxEdgeLength = 12.0f;
  /// How far a simplified wall outline may stray from the voxels (voxels, >= 0).
  float maxEdgeError = 1.3f;
  /// Vertices per polygon (3 to 6).
  int maxVertsPerPoly = 6;
  /// Spacing of the height samples of the detail mesh (voxels; below 1 samples none).
  float detailSampleDistance = 6.0f;
  /// How far the detail mesh may stray from the voxel heights (voxel heights).
  float detailSampleMaxError = 1.0f;
  /// Object layers whose colliders make up the level's geometry (bit n for layer n).
  uint32_t layerMask = 0xffffffffu;
  /// Objects with one of these tags, and everything below them, are never part of the geometry:
  /// the player's capsule has no rigid body, yet must not cut a hole where the player stands.
  std::vector<std::string> ignoredTags{"Player"};
  /// Half extents (metres) of the box searched around a point handed to an agent or a path query
  /// for the surface it stands on: an agent placed farther than this from the mesh is off it, and
  /// a destination this close to the mesh (beside a crate, say) is taken to it.
  Vec3 snapExtents{2.0f, 2.0f, 2.0f};
};

/// A path over the mesh as the straight lines an agent walks.
struct NavPath {
  enum class Status {
    NotFound,  ///< an end is off the mesh: no corners
    Partial,   ///< the goal cannot be reached: the path ends at the nearest reachable point
    Complete,  ///< the path reaches the goal (taken to the mesh)
  };
  Status status = Status::NotFound;
  /// Corner points from the start (on the mesh) to the end, at least two when found.
  std::vector<Vec3> corners;

  bool found() const { return status != Status::NotFound; }
  /// Sum of the corner-to-corner lengths in metres; 0 when not found.
  float length() const;
};

/// A run of consecutive triangles that closes a solid (a collider's box, sphere, capsule): it is
/// voxelised as filled, so that no floor is found inside it. Other triangles count as surfaces.
struct NavSolid {
  int firstTriangle = 0;
  int triangleCount = 0;
};

/// What one build did.
struct NavBuildStats {
  double milliseconds = 0.0;  ///< wall-clock time of the build (or of the load of a bake)
  int polygons = 0;
  int tiles = 0;        ///< tiles holding polygons
  int triangles = 0;    ///< input triangles
  bool kept = false;    ///< the tiles were copied from an earlier build of the same input
  bool baked = false;   ///< the tiles were taken from a baked mesh of the same input (NavMesh::load)
};

/// A mesh as a build makes it, before Detour links its tiles together: the hash of the input it
/// was built from, how its tiles are laid out, and each tile's data. The content keeps one a
/// level (nav_bake.hpp), so that a level's start takes its tiles instead of voxelising.
struct NavBakedMesh {
  uint64_t inputHash = 0;            ///< NavMesh::inputHash of the triangles, solids and settings
  std::array<float, 3> origin{};     ///< world-space corner of tile (0, 0), metres
  float tileWidth = 0.0f;            ///< metres
  float tileHeight = 0.0f;           ///< metres
  int maxTiles = 0;                  ///< tiles the mesh addresses (a power of two)
  int maxPolys = 0;                  ///< polygons a tile addresses (a power of two)
  /// Detour's data of each tile that holds floor, in the order they join the mesh.
  std::vector<std::vector<unsigned char>> tiles;

  bool operator==(const NavBakedMesh&) const = default;
};

/// What NavMesh::load made of a baked mesh.
enum class NavLoad {
  Loaded,   ///< the mesh is the baked one
  Stale,    ///< the bake was made from other triangles, solids or settings: the mesh is left empty
  Refused,  ///< Detour refused its layout or a tile: the mesh is left empty
};

class NavMesh {
 public:
  NavMesh();
  ~NavMesh();
  NavMesh(NavMesh&&) noexcept;
  NavMesh& operator=(NavMesh&&) noexcept;

  /// Builds the mesh from world-space triangles (three floats per vertex, three vertex indices per
  /// triangle; floors wound counter-clockwise seen from above), replacing the current one.
  /// `solids` marks the runs of triangles that enclose solid shapes (see NavSolid).
  /// Returns false, leaving the mesh empty, when the lists are malformed (a count that is not a
  /// multiple of 3, an index or a solid out of range) or the level needs more tiles than Detour
  /// can address; triangles with no walkable floor give an empty mesh and true.
  /// With `bake`, it is filled with the tiles as built, ready to be stored (see NavBakedMesh).
  bool build(const std::vector<float>& vertices, const std::vector<int>& indices, const NavSettings& settings,
             const std::vector<NavSolid>& solids = {}, NavBakedMesh* bake = nullptr);
  /// Takes the mesh from `baked` instead of building it, when the bake was made from this very
  /// input (its hash): the mesh is then the one build() gives, tile for tile and byte for byte.
  /// Otherwise, or when the input is malformed (see build), the mesh is left empty and
  /// `problem` says why.
  NavLoad load(const std::vector<float>& vertices, const std::vector<int>& indices, const NavSettings& settings,
               const std::vector<NavSolid>& solids, const NavBakedMesh& baked, std::string& problem);
  /// 64-bit FNV-1a hash of a build's whole input: every vertex, index and solid, and every
  /// setting (as build() clamps it). Two inputs with the same hash build the same mesh.
  static uint64_t inputHash(const std::vector<float>& vertices, const std::vector<int>& indices,
                            const NavSettings& settings, const std::vector<NavSolid>& solids);
  /// Drops the mesh.
  void clear();
  /// Forgets the tiles kept from earlier builds (for the process, by their triangles and
  /// settings): the next build of any level voxelises it again.
  static void forgetKeptBuilds();

  /// True when the mesh has no polygon (never built, or nothing walkable).
  bool empty() const { return stats_.polygons == 0; }
  int polygonCount() const { return stats_.polygons; }
  const NavBuildStats& lastBuild() const { return stats_; }
  /// The settings of the last build.
  const NavSettings& settings() const { return settings_; }

  /// The nearest point of the mesh within `maxDistance` metres of `point` (a sphere), or nothing.
  std::optional<Vec3> samplePosition(Vec3 point, float maxDistance) const;
  /// The nearest point of the mesh inside the box of `halfExtents` around `point`, or nothing.
  std::optional<Vec3> nearestPoint(Vec3 point, Vec3 halfExtents) const;
  /// True when `point` lies on the mesh, within `tolerance` metres of it.
  bool contains(Vec3 point, float tolerance = 0.25f) const { return samplePosition(point, tolerance).has_value(); }
  /// The walking path between two points, each taken to the mesh within the snap extents of the
  /// settings. Searches at most a few thousand polygons; a longer search ends as a partial path.
  NavPath findPath(Vec3 from, Vec3 to) const;

  /// Draws every polygon edge, outlines brighter than inner edges, slightly above the surface.
  void debugDraw(DebugDraw& draw) const;

  /// Detour's objects, for engine/nav's sources only (declared in nav_detour.hpp).
  struct Detail;
  Detail* detail() const { return detail_.get(); }

 private:
  std::unique_ptr<Detail> detail_;
  NavSettings settings_;
  NavBuildStats stats_;
};

}  // namespace engine::nav
