#pragma once
// Detour's side of the navigation mesh. Only engine/nav's own sources include this header: the
// rest of the engine and the game see engine types alone.

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <memory>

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
};

inline const float* ptr(const Vec3& v) { return &v.x; }
inline float* ptr(Vec3& v) { return &v.x; }
inline Vec3 vec(const float* f) { return {f[0], f[1], f[2]}; }

}  // namespace engine::nav
