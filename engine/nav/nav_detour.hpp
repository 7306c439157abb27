#pragma once
// Detour's side of the navigation mesh. Only engine/nav's own sources include this header: the
// rest of the engine and the game see engine types alone.

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <memory>
#include <optional>

#include "engine/core/math.hpp"
#include "engine/nav/nav_mesh.hpp"

namespace engine::nav {

/// Poly flags: Detour's default filter passes a polygon only when it has one of these set.
inline constexpr unsigned short kPolyFlagWalk = 0x01;
/// Area id of ordinary floor.
inline constexpr unsigned char kAreaGround = 0;
/// Nodes of the query's search pool: enough for paths across a 200 m level at 0.2 m voxels.
inline constexpr int kQueryNodes = 4096;
/// Longest corridor a path query returns, in polygons.
inline constexpr int kMaxPathPolys = 1024;
/// Farthest a query's place may lie from the origin, in metres: Detour turns places into tile
/// numbers with a plain float-to-int cast, which must not overflow.
inline constexpr float kFarthestQueryPlace = 1.0e6f;
/// Widest half size of a query's search box, in metres: wider than any level, and small enough
/// that Detour's walk over the tiles under the box stays short.
inline constexpr float kWidestSearch = 1000.0f;

struct NavMeshDeleter {
  void operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }
};
struct NavQueryDeleter {
  void operator()(dtNavMeshQuery* query) const { dtFreeNavMeshQuery(query); }
};

struct NavMesh::Detail {
  std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh;
  std::unique_ptr<dtNavMeshQuery, NavQueryDeleter> query;
  dtQueryFilter filter;
  /// Set once a query Detour cannot take was said in the log (once a mesh).
  bool saidRefusedQuery = false;

  /// The half size of the search box Detour gets for `halfExtents` around `point` (cut to
  /// kWidestSearch), or nothing, said in the log once a mesh, when the place or the box is not a
  /// number or lies beyond kFarthestQueryPlace.
  std::optional<Vec3> searchBox(Vec3 point, Vec3 halfExtents);
};

inline const float* ptr(const Vec3& v) { return &v.x; }
inline float* ptr(Vec3& v) { return &v.x; }
inline Vec3 vec(const float* f) { return {f[0], f[1], f[2]}; }

}  // namespace engine::nav
