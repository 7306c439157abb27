/*
 * Turns level triangles into a Detour navigation mesh and answers point and path queries on it. A
 * build either copies tiles kept from an identical earlier build or voxelises them with Recast on
 * several threads; a load takes them from baked bytes once the hash of the input matches. Both
 * routes end in joinTiles, which hands the tiles to the mesh and sets up the query, so bytes must
 * be copied for keeping or baking before that step. Queries and debug drawing work on detail_,
 * which is set only when the mesh has polygons; while it is null they find and draw nothing.
 */
#include "engine/nav/nav_mesh.hpp"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <mutex>
#include <string>
#include <thread>

#include "engine/core/debug_draw.hpp"
#include "engine/core/log.hpp"
#include "engine/nav/nav_bake.hpp"
#include "engine/nav/nav_detour.hpp"

namespace engine::nav {

namespace {

/// Threads a build uses at most (the caller's included).
constexpr int kMaxBuildThreads = 8;

// Recast reports its failures through its context; pass them on to the engine's log.
class BuildContext : public rcContext {
 public:
  // Passing false turns off both the log and the timers of the base class, and enableLog then
  // brings back the log alone, so a build does not pay for timing.
  BuildContext() : rcContext(false) { enableLog(true); }

 protected:
  // Progress and warning messages are dropped here. The length is cut at 0 before the cast,
  // because a negative int turned into size_t would ask for a huge string.
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category == RC_LOG_ERROR) log::warning("navmesh build: " + std::string(msg, static_cast<size_t>(std::max(len, 0))));
  }
};

struct HeightfieldDeleter {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Brings settings into the ranges that the voxel arithmetic and Recast can work with. The cell
// sizes come first because later code divides by them and the height limit uses the corrected
// cellHeight: with 0.2 m voxels an agent is at least 0.6 m tall. A tileSize of 0 is left alone,
// since it asks for one tile over the whole level. build, load and the input hash they compare all
// use the result, so two raw settings that clamp to the same values count as equal.
NavSettings sanitized(NavSettings s) {
  s.cellSize = std::max(s.cellSize, 0.01f);
  s.cellHeight = std::max(s.cellHeight, 0.01f);
  s.agentRadius = std::max(s.agentRadius, 0.0f);
  s.agentHeight = std::max(s.agentHeight, s.cellHeight * 3.0f);
  s.agentMaxClimb = std::max(s.agentMaxClimb, 0.0f);
  s.agentMaxSlope = std::clamp(s.agentMaxSlope, 0.0f, 89.9f);
  if (s.tileSize != 0) s.tileSize = std::max(s.tileSize, 16);
  s.minRegionSize = std::max(s.minRegionSize, 0.0f);
  s.mergeRegionSize = std::max(s.mergeRegionSize, 0.0f);
  s.maxEdgeLength = std::max(s.maxEdgeLength, 0.0f);
  s.maxEdgeError = std::max(s.maxEdgeError, 0.0f);
  s.maxVertsPerPoly = std::clamp(s.maxVertsPerPoly, 3, DT_VERTS_PER_POLYGON);
  s.snapExtents = glm::max(s.snapExtents, Vec3(0.01f));
  return s;
}

// Smallest number of bits whose power of two reaches v: 1 gives 0, 5 gives 3 and 8 gives 3.
int ceilLog2(unsigned v) {
  int bits = 0;
  while ((1u << bits) < v) ++bits;
  return bits;
}

// A solid's triangles with their ground-plane bounds.
struct SolidRun {
  const int* tris = nullptr;
  int count = 0;
  float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
};

// Recast voxelises surfaces: a closed box leaves an empty room between its bottom and top faces,
// with a floor inside as soon as the room is taller than an agent. Rasterise the solid on its own
// and fill each column between where it enters and where it leaves the shape.
bool rasterizeSolid(BuildContext& ctx, const rcConfig& cfg, const float* verts, int vertCount, const SolidRun& run,
                    rcHeightfield& target) {
  // The window of cells the solid covers, with one spare cell on each side, cut to the tile's
  // grid; x1 and z1 are exclusive. With the tile starting at 0 and cells of 0.5 m, a solid from
  // 1.2 to 2.6 gives floor(2.4) - 1 = 1 and ceil(5.2) + 1 = 7, so six columns.
  const int x0 = std::clamp(static_cast<int>(std::floor((run.minX - cfg.bmin[0]) / cfg.cs)) - 1, 0, cfg.width);
  const int x1 = std::clamp(static_cast<int>(std::ceil((run.maxX - cfg.bmin[0]) / cfg.cs)) + 1, 0, cfg.width);
  const int z0 = std::clamp(static_cast<int>(std::floor((run.minZ - cfg.bmin[2]) / cfg.cs)) - 1, 0, cfg.height);
  const int z1 = std::clamp(static_cast<int>(std::ceil((run.maxZ - cfg.bmin[2]) / cfg.cs)) + 1, 0, cfg.height);
  // A solid wholly outside the grid adds nothing, which is a success; returning false would make
  // buildTile give up the whole tile.
  if (x0 >= x1 || z0 >= z1) return true;
  // The small field starts on a cell boundary of the target and has the same floor and cell sizes.
  // Its column x is therefore the target's x + x0, and its span heights can be copied over without
  // conversion.
  const float bmin[3] = {cfg.bmin[0] + static_cast<float>(x0) * cfg.cs, cfg.bmin[1],
                         cfg.bmin[2] + static_cast<float>(z0) * cfg.cs};
  const float bmax[3] = {cfg.bmin[0] + static_cast<float>(x1) * cfg.cs, cfg.bmax[1],
                         cfg.bmin[2] + static_cast<float>(z1) * cfg.cs};
  std::unique_ptr<rcHeightfield, HeightfieldDeleter> shape(rcAllocHeightfield());
  if (!shape || !rcCreateHeightfield(&ctx, *shape, x1 - x0, z1 - z0, bmin, bmax, cfg.cs, cfg.ch)) return false;
  std::vector<unsigned char> areas(static_cast<size_t>(run.count), RC_NULL_AREA);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, vertCount, run.tris, run.count, areas.data());
  if (!rcRasterizeTriangles(&ctx, verts, vertCount, run.tris, areas.data(), run.count, *shape, cfg.walkableClimb))
    return false;
  std::vector<const rcSpan*> column;
  for (int z = 0; z < shape->height; ++z)
    for (int x = 0; x < shape->width; ++x) {
      column.clear();
      // Recast links a column's spans from the lowest up, and the pairing below relies on that
      // order.
      for (const rcSpan* sp = shape->spans[x + z * shape->width]; sp; sp = sp->next) column.push_back(sp);
      if (column.empty()) continue;
      auto fill = [&](const rcSpan* from, const rcSpan* to) {
        // The filled span takes the area of the upper surface, since that is the one walked on: a
        // box with a flat top becomes walkable there whatever its bottom was marked as. rcAddSpan
        // also merges it with spans that earlier triangles or solids left in this column.
        return rcAddSpan(&ctx, target, x + x0, z + z0, static_cast<unsigned short>(from->smin),
                         static_cast<unsigned short>(to->smax), static_cast<unsigned char>(to->area), cfg.walkableClimb);
      };
      // Crossings pair up as entry and exit; an odd count means two of them merged in one
      // voxel, and the column is filled from the lowest to the highest.
      if (column.size() % 2 == 0) {
        // Four spans at heights 0-1, 9-10, 14-15 and 20-21 become two filled ones, 0-10 and 14-21,
        // and the gap from 10 to 14 stays open as a passage through the shape.
        for (size_t i = 0; i < column.size(); i += 2)
          if (!fill(column[i], column[i + 1])) return false;
      } else if (!fill(column.front(), column.back())) {
        return false;
      }
    }
  return true;
}

// One tile through the Recast pipeline: voxelise, filter, erode by the agent radius, cut into
// regions, trace outlines, then polygons and their height detail. Returns Detour tile data
// (owned by the caller, dtFree) or nullptr when the tile holds no floor.
unsigned char* buildTile(BuildContext& ctx, const rcConfig& base, const float* verts, int vertCount,
                         const std::vector<int>& tris, const std::vector<SolidRun>& solids, int tileX, int tileY,
                         const NavSettings& s, int& dataSize) {
  // Stays 0 on the early returns, so a tile without data also has no size.
  dataSize = 0;
  rcConfig cfg = base;
  // The field reaches past the tile by the border on each side, so that erosion and regions near
  // the edge see the same surroundings as the neighbouring tile does. With 64 cells of 0.2 m and a
  // border of 5 cells, tile 1 spans 11.8 m to 26.6 m from the origin: 14.8 m, or the 74 cells that
  // width works out to.
  const float tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;
  const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
  cfg.bmin[0] = base.bmin[0] + static_cast<float>(tileX) * tileWorld - border;
  cfg.bmin[2] = base.bmin[2] + static_cast<float>(tileY) * tileWorld - border;
  cfg.bmax[0] = base.bmin[0] + static_cast<float>(tileX + 1) * tileWorld + border;
  cfg.bmax[2] = base.bmin[2] + static_cast<float>(tileY + 1) * tileWorld + border;
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.tileSize + cfg.borderSize * 2;

  std::vector<const SolidRun*> overlapping;
  // Solids are not sorted into tiles beforehand as loose triangles are, so their bounds are tested
  // here against the tile with its border. Touching edges count as overlap.
  for (const SolidRun& run : solids)
    if (run.maxX >= cfg.bmin[0] && run.minX <= cfg.bmax[0] && run.maxZ >= cfg.bmin[2] && run.minZ <= cfg.bmax[2])
      overlapping.push_back(&run);
  if (tris.empty() && overlapping.empty()) return nullptr;

  std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return nullptr;
  if (!tris.empty()) {
    const int triCount = static_cast<int>(tris.size() / 3);
    std::vector<unsigned char> areas(static_cast<size_t>(triCount), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, vertCount, tris.data(), triCount, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts, vertCount, tris.data(), areas.data(), triCount, *solid, cfg.walkableClimb))
      return nullptr;
  }
  for (const SolidRun* run : overlapping)
    if (!rasterizeSolid(ctx, cfg, verts, vertCount, *run, *solid)) return nullptr;
  // The order matters. The first filter makes low obstacles walkable again where an agent can step
  // onto them, and would undo the verdicts of the other two if it ran after them. They then remove
  // spans beside a drop and spans without headroom.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) return nullptr;
  // The compact field holds what the later steps need, so the voxels are released now to lower the
  // memory used while several threads build tiles.
  solid.reset();
  // Erosion moves the floor's edge in by the agent's radius, so a path for the agent's centre
  // keeps its body clear of walls. It has to precede the distance field and regions, which are
  // computed from the floor that remains.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return nullptr;
  // Watershed regions: the best polygons for open floors with scattered obstacles.
  if (!rcBuildDistanceField(&ctx, *chf)) return nullptr;
  // Needs the distance field built just above. Passing the border size keeps the border cells out
  // of the regions, so the polygons stop at the tile's own edge instead of overlapping those of
  // the next tile.
  if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) return nullptr;

  std::unique_ptr<rcContourSet, ContourDeleter> cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) return nullptr;
  if (cset->nconts == 0) return nullptr;
  std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return nullptr;
  std::unique_ptr<rcPolyMeshDetail, DetailDeleter> dmesh(rcAllocPolyMeshDetail());
  // Heights are sampled from the compact field, which is why chf has to live until this call
  // although the outlines were finished earlier.
  if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
    return nullptr;
  if (pmesh->npolys == 0) return nullptr;
  // Polygons store vertex indices in 16 bits and 0xffff marks an unused corner, so that many
  // vertices cannot be addressed.
  if (pmesh->nverts >= 0xffff) {
    log::warning("navmesh build: tile " + std::to_string(tileX) + "," + std::to_string(tileY) +
                 " has too many vertices; use a smaller tileSize");
    return nullptr;
  }

  // Every walkable polygon gets a flag: Detour's filters skip polygons whose flags are all 0.
  for (int i = 0; i < pmesh->npolys; ++i) {
    if (pmesh->areas[i] == RC_WALKABLE_AREA) {
      pmesh->areas[i] = kAreaGround;
      pmesh->flags[i] = kPolyFlagWalk;
    } else {
      pmesh->flags[i] = 0;
    }
  }

  dtNavMeshCreateParams params{};
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  // Detour wants these three in metres, so they come from the settings and not from cfg, where the
  // same quantities are counted in voxels.
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentMaxClimb;
  params.tileX = tileX;
  params.tileY = tileY;
  params.tileLayer = 0;
  // The polygon mesh's bounds are those of the tile without its border, unlike cfg.bmin and
  // cfg.bmax. Detour measures the vertices from this corner, so the wider box would shift the
  // tile.
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  // The tree lets a query's search box find the polygons it touches without testing the whole
  // tile.
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
    log::warning("navmesh build: Detour refused tile " + std::to_string(tileX) + "," + std::to_string(tileY));
    return nullptr;
  }
  return data;
}

// --- Meshes kept for the process ------------------------------------------------------------

/// Detour tile data as a build hands it over (dtAlloc'd; the mesh frees it once added).
struct TileData {
  // Null for a tile without floor. Such entries keep their place in the list during a build, where
  // the index gives the tile's column and row, and joinTiles passes over them.
  unsigned char* data = nullptr;
  int size = 0;
};

/// Bytes of kept meshes (their inputs and tiles) at most; the oldest go first.
constexpr size_t kKeptBytes = size_t{64} << 20;

// A level loaded again (the bot's run through the missions, a restart, the soak) gives the same
// triangles and settings, and so the same tiles: they are copied from the first build instead
// of being voxelised again. The whole input is kept and compared, so a mesh taken from here is
// the one a build would give.
class KeptMeshes {
 public:
  /// Copies of the tiles built before from exactly these inputs, with the mesh's parameters;
  /// false when there are none.
  bool find(const std::vector<float>& vertices, const std::vector<int>& indices, const std::vector<NavSolid>& solids,
            const NavSettings& settings, dtNavMeshParams& params, std::vector<TileData>& tiles) {
    // Held through the copying as well, so that keep or clear on another thread cannot drop the
    // entry whose bytes are being read.
    std::lock_guard lock(mutex_);
    for (const Kept& kept : kept_) {
      // Everything has to be equal, down to the order of vertices and triangles. The settings are
      // compared first because they are cheap and rule out most of the work when they differ.
      if (!sameBuild(kept.settings, settings) || kept.vertices != vertices || kept.indices != indices ||
          !sameSolids(kept.solids, solids))
        continue;
      params = kept.params;
      tiles.clear();
      for (const std::vector<unsigned char>& bytes : kept.tiles) {
        TileData& tile = tiles.emplace_back();
        // A tile without floor was kept as an empty list and comes back as a null entry, just as a
        // fresh build leaves it.
        if (bytes.empty()) continue;
        tile.size = static_cast<int>(bytes.size());
        // Taken from Detour's allocator because the mesh will release the bytes with dtFree once
        // it owns them.
        tile.data = static_cast<unsigned char*>(dtAlloc(bytes.size(), DT_ALLOC_PERM));
        if (!tile.data) {
          // A failed allocation gives back the copies made so far and reports no match, so build
          // goes on to voxelise the level and fills in the parameters itself. The entry that
          // failed is null, which dtFree ignores.
          for (TileData& t : tiles) dtFree(t.data);
          tiles.clear();
          return false;
        }
        std::memcpy(tile.data, bytes.data(), bytes.size());
      }
      return true;
    }
    return false;
  }

  /// Keeps a copy of a build's tiles (before the mesh takes them over).
  void keep(const std::vector<float>& vertices, const std::vector<int>& indices, const std::vector<NavSolid>& solids,
            const NavSettings& settings, const dtNavMeshParams& params, const std::vector<TileData>& tiles) {
    // The input is copied before the lock is taken, so other threads do not wait for it.
    Kept kept{vertices, indices, solids, settings, params, {}, 0};
    kept.bytes = vertices.size() * sizeof(float) + indices.size() * sizeof(int) + solids.size() * sizeof(NavSolid);
    for (const TileData& tile : tiles) {
      // For a tile without data both ends of the range are null, which gives an empty list and not
      // a read through a null pointer.
      kept.tiles.emplace_back(tile.data, tile.data + (tile.data ? tile.size : 0));
      kept.bytes += kept.tiles.back().size();
    }
    // An entry larger than the whole budget would push out all the others and then itself.
    // Refusing it here also means the loop below stops at the latest when the new entry is the
    // only one left.
    if (kept.bytes > kKeptBytes) return;
    std::lock_guard lock(mutex_);
    bytes_ += kept.bytes;
    kept_.push_back(std::move(kept));
    // Age is the order of keeping; a later find does not renew it. With a budget of 64 MiB,
    // entries of 30 and 20 MiB and a new one of 25 make 75, so the first goes and 45 remain.
    while (bytes_ > kKeptBytes) {
      bytes_ -= kept_.front().bytes;
      kept_.pop_front();
    }
  }

  /// Forgets every kept mesh.
  void clear() {
    std::lock_guard lock(mutex_);
    kept_.clear();
    bytes_ = 0;
  }

 private:
  struct Kept {
    std::vector<float> vertices;
    std::vector<int> indices;
    std::vector<NavSolid> solids;
    NavSettings settings;
    dtNavMeshParams params;
    std::vector<std::vector<unsigned char>> tiles;
    size_t bytes;
  };

  // The settings the voxels and polygons are built from (the others are for queries and for
  // gathering the level's colliders).
  static bool sameBuild(const NavSettings& a, const NavSettings& b) {
    // A setting that changes the voxels or polygons must be listed here, or a build would get
    // tiles made with another value of it. snapExtents, layerMask and ignoredTags are left out
    // although inputHash includes them: meshes that differ only in those can share tiles, while a
    // baked file becomes stale.
    return a.agentRadius == b.agentRadius && a.agentHeight == b.agentHeight && a.agentMaxClimb == b.agentMaxClimb &&
           a.agentMaxSlope == b.agentMaxSlope && a.cellSize == b.cellSize && a.cellHeight == b.cellHeight &&
           a.tileSize == b.tileSize && a.minRegionSize == b.minRegionSize && a.mergeRegionSize == b.mergeRegionSize &&
           a.maxEdgeLength == b.maxEdgeLength && a.maxEdgeError == b.maxEdgeError &&
           a.maxVertsPerPoly == b.maxVertsPerPoly && a.detailSampleDistance == b.detailSampleDistance &&
           a.detailSampleMaxError == b.detailSampleMaxError;
  }
  static bool sameSolids(const std::vector<NavSolid>& a, const std::vector<NavSolid>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const NavSolid& x, const NavSolid& y) {
      return x.firstTriangle == y.firstTriangle && x.triangleCount == y.triangleCount;
    });
  }

  std::mutex mutex_;
  std::deque<Kept> kept_;
  size_t bytes_ = 0;
};

KeptMeshes& keptMeshes() {
  // Created at the first call, which the language makes safe when threads race to it, and shared
  // by all meshes of the process; its own mutex guards later use.
  static KeptMeshes kept;
  return kept;
}

// --- Building and loading -------------------------------------------------------------------

// Counts that are multiples of 3, indices and solids in range: what Recast may be handed.
bool wellFormed(const std::vector<float>& vertices, const std::vector<int>& indices, const std::vector<NavSolid>& solids) {
  if (vertices.size() % 3 != 0 || indices.size() % 3 != 0) {
    log::error("navmesh build: vertex and index counts must be multiples of 3");
    return false;
  }
  const int vertCount = static_cast<int>(vertices.size() / 3);
  // The build reads vertices[index * 3] without further tests, so an index must be rejected here
  // before it can reach past the array.
  for (int i : indices)
    if (i < 0 || i >= vertCount) {
      log::error("navmesh build: triangle index " + std::to_string(i) + " out of range");
      return false;
    }
  const int triangleCount = static_cast<int>(indices.size() / 3);
  for (const NavSolid& solid : solids)
    if (solid.firstTriangle < 0 || solid.triangleCount < 0 || solid.firstTriangle + solid.triangleCount > triangleCount) {
      log::error("navmesh build: a solid runs past the last triangle");
      return false;
    }
  return true;
}

// Hands the tiles to the mesh (it frees each one it takes) and sets up the query. Counts the tiles
// taken and the polygons, and the tiles Detour refused; false when the query cannot be set up.
bool joinTiles(NavMesh::Detail& detail, std::vector<TileData>& tiles, NavBuildStats& stats, int& refused) {
  refused = 0;
  for (TileData& tile : tiles) {
    if (!tile.data) continue;
    // With DT_TILE_FREE_DATA the mesh becomes the owner if it accepts the tile. If it refuses, the
    // bytes still belong to this function and are freed here.
    if (dtStatusFailed(detail.mesh->addTile(tile.data, tile.size, DT_TILE_FREE_DATA, 0, nullptr))) {
      dtFree(tile.data);
      ++refused;
      continue;
    }
    ++stats.tiles;
  }
  // The pointers left in the list now belong to the mesh or are already freed, so they are dropped
  // before a caller can free them again.
  tiles.clear();

  const dtNavMesh& mesh = *detail.mesh;
  // The mesh has a fixed number of slots, a power of two after a build, so unused ones are normal;
  // they have no header.
  for (int i = 0; i < mesh.getMaxTiles(); ++i) {
    const dtMeshTile* tile = mesh.getTile(i);
    if (tile && tile->header) stats.polygons += tile->header->polyCount;
  }
  detail.query.reset(dtAllocNavMeshQuery());
  // The query keeps a plain pointer to the mesh. It stays valid when the Detail changes hands,
  // because the mesh lives on the heap, and Detail declares the query after the mesh so that it is
  // destroyed first.
  if (!detail.query || dtStatusFailed(detail.query->init(detail.mesh.get(), kQueryNodes))) {
    log::error("navmesh build: Detour could not set up its query");
    stats.polygons = 0;
    return false;
  }
  detail.filter.setIncludeFlags(kPolyFlagWalk);
  detail.filter.setExcludeFlags(0);
  return true;
}

}  // namespace

float NavPath::length() const {
  float total = 0.0f;
  // Starting at 1 makes a path with no corner or a single one 0 metres long, with no subtraction
  // from an empty size.
  for (size_t i = 1; i < corners.size(); ++i) total += glm::length(corners[i] - corners[i - 1]);
  return total;
}

// These are defaulted here, where Detail is a complete type, because destroying or moving the
// pointer to it needs its full definition.
NavMesh::NavMesh() = default;
NavMesh::~NavMesh() = default;
NavMesh::NavMesh(NavMesh&&) noexcept = default;
NavMesh& NavMesh::operator=(NavMesh&&) noexcept = default;

// Meshes already built are unaffected, since find gave them their own copies of the tiles.
void NavMesh::forgetKeptBuilds() { keptMeshes().clear(); }

void NavMesh::clear() {
  detail_.reset();
  stats_ = {};
}

// Returns true also when the input has no triangles or yields no floor; the mesh is then empty and
// queries find nothing. False means malformed input, too many tiles, or Detour failing to set up
// the mesh or its query. The earlier mesh is gone in all cases, because clear runs first.
bool NavMesh::build(const std::vector<float>& vertices, const std::vector<int>& indices, const NavSettings& settings,
                    const std::vector<NavSolid>& solids, NavBakedMesh* bake) {
  const auto started = std::chrono::steady_clock::now();
  clear();
  settings_ = sanitized(settings);
  const NavSettings& s = settings_;
  if (!wellFormed(vertices, indices, solids)) return false;
  const int vertCount = static_cast<int>(vertices.size() / 3);
  const int triangleCount = static_cast<int>(indices.size() / 3);
  stats_.triangles = triangleCount;
  auto finish = [&] {
    stats_.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  };
  if (bake) {
    *bake = {};
    // Hashed with the sanitized settings, as load does; hashing the caller's raw ones would make a
    // file look stale whenever a value had been clamped.
    bake->inputHash = inputHash(vertices, indices, s, solids);
  }
  if (indices.empty()) {
    finish();
    return true;
  }

  auto detail = std::make_unique<Detail>();
  detail->mesh.reset(dtAllocNavMesh());
  if (!detail->mesh) {
    log::error("navmesh build: Detour could not set up the mesh");
    finish();
    return false;
  }
  dtNavMeshParams meshParams{};
  std::vector<TileData> tiles;
  if (keptMeshes().find(vertices, indices, solids, s, meshParams, tiles)) {
    stats_.kept = true;
    if (dtStatusFailed(detail->mesh->init(&meshParams))) {
      // The mesh has not taken these copies yet, so they would leak if this exit did not free
      // them.
      for (TileData& tile : tiles) dtFree(tile.data);
      log::error("navmesh build: Detour could not set up the mesh");
      finish();
      return false;
    }
  } else {
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Rounding goes against the agent: height and radius up, climb down. With voxels of 0.25 m, a
    // height of 1.8 m becomes 8, a radius of 0.6 m becomes 3 and a climb of 0.4 m becomes 1, so
    // the mesh does not promise a gap or step the agent cannot manage.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / cfg.cs);
    cfg.maxSimplificationError = s.maxEdgeError;
    // The setting is the side of a square in cells and Recast wants its area, so 8 becomes 64.
    cfg.minRegionArea = static_cast<int>(s.minRegionSize * s.minRegionSize);
    cfg.mergeRegionArea = static_cast<int>(s.mergeRegionSize * s.mergeRegionSize);
    cfg.maxVertsPerPoly = s.maxVertsPerPoly;
    // The setting counts cells and is turned into metres here: 6 with cells of 0.3 m samples
    // heights 1.8 m apart. Below 0.9 the sampling is switched off with 0.
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0.0f : cfg.cs * s.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
    rcCalcBounds(vertices.data(), vertCount, cfg.bmin, cfg.bmax);
    // Room above the highest floor, so that its spans are not cut off at the top of the field.
    cfg.bmax[1] += s.agentHeight;
    int gridW = 0, gridH = 0;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &gridW, &gridH);
    // With tileSize 0 the longer side of the level becomes the tile's side, so the divisions below
    // give one square tile.
    cfg.tileSize = s.tileSize > 0 ? s.tileSize : std::max(gridW, gridH);
    // Erosion works inwards from the field's rim by walkableRadius cells, so the border has to be
    // wider than that for the tile's own cells to come out right.
    cfg.borderSize = cfg.walkableRadius + 3;
    // Rounds up so that a partly covered strip still gets a tile: 130 cells with tiles of 64 give
    // (130 + 63) / 64 = 3.
    const int tilesX = std::max(1, (gridW + cfg.tileSize - 1) / cfg.tileSize);
    const int tilesY = std::max(1, (gridH + cfg.tileSize - 1) / cfg.tileSize);

    // Poly references hold 22 bits for tile and polygon indices together (salt takes the rest).
    const int tileBits = ceilLog2(static_cast<unsigned>(tilesX * tilesY));
    // Twelve tiles need 4 bits and leave 18, so the mesh gets 16 tile slots and 262144 polygons a
    // tile. The test below asks for at least 8 bits, or 256 polygons a tile, which allows 14 bits
    // for tiles: 16384 of them.
    const int polyBits = 22 - tileBits;
    if (polyBits < 8) {
      log::error("navmesh build: the level needs " + std::to_string(tilesX * tilesY) +
                 " tiles, too many for Detour; use a larger tileSize");
      finish();
      return false;
    }
    rcVcopy(meshParams.orig, cfg.bmin);
    meshParams.tileWidth = static_cast<float>(cfg.tileSize) * cfg.cs;
    meshParams.tileHeight = static_cast<float>(cfg.tileSize) * cfg.cs;
    meshParams.maxTiles = 1 << tileBits;
    meshParams.maxPolys = 1 << polyBits;

    if (dtStatusFailed(detail->mesh->init(&meshParams))) {
      log::error("navmesh build: Detour could not set up the mesh");
      finish();
      return false;
    }

    // Solids are voxelised one by one; the other triangles are sorted into the tiles they overlap
    // (with the border each tile reads beyond its edge).
    const float tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    std::vector<char> inSolid(static_cast<size_t>(triangleCount), 0);
    std::vector<SolidRun> runs;
    for (const NavSolid& solid : solids) {
      // Without triangles the bounds would stay inverted, with the least above the greatest.
      if (solid.triangleCount == 0) continue;
      SolidRun run;
      // Points into the caller's index list without copying; the runs are used only while this
      // build runs.
      run.tris = indices.data() + static_cast<size_t>(solid.firstTriangle) * 3;
      run.count = solid.triangleCount;
      run.minX = run.minZ = std::numeric_limits<float>::max();
      run.maxX = run.maxZ = std::numeric_limits<float>::lowest();
      for (int k = 0; k < run.count * 3; ++k) {
        const float* v = &vertices[static_cast<size_t>(run.tris[k]) * 3];
        run.minX = std::min(run.minX, v[0]);
        run.maxX = std::max(run.maxX, v[0]);
        run.minZ = std::min(run.minZ, v[2]);
        run.maxZ = std::max(run.maxZ, v[2]);
      }
      // Marks the triangles so that the sorting below skips them; otherwise the solid's surfaces
      // would be voxelised a second time, as loose triangles.
      std::fill_n(inSolid.begin() + solid.firstTriangle, solid.triangleCount, 1);
      runs.push_back(run);
    }
    std::vector<std::vector<int>> tileTris(static_cast<size_t>(tilesX * tilesY));
    for (size_t t = 0; t < indices.size(); t += 3) {
      if (inSolid[t / 3]) continue;
      float minX = vertices[indices[t] * 3], maxX = minX;
      float minZ = vertices[indices[t] * 3 + 2], maxZ = minZ;
      for (int k = 1; k < 3; ++k) {
        const float x = vertices[indices[t + k] * 3], z = vertices[indices[t + k] * 3 + 2];
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minZ = std::min(minZ, z);
        maxZ = std::max(maxZ, z);
      }
      // A triangle goes to each tile whose border it reaches. With tiles of 12.8 m and a border of
      // 1 m, one from 13.0 to 13.5 gives floor(12.0 / 12.8) = 0 and floor(14.5 / 12.8) = 1: it
      // lies in tile 1, but tile 0 needs it too. Clamping keeps triangles at the level's edge
      // inside the grid.
      const int x0 = std::clamp(static_cast<int>(std::floor((minX - cfg.bmin[0] - border) / tileWorld)), 0, tilesX - 1);
      const int x1 = std::clamp(static_cast<int>(std::floor((maxX - cfg.bmin[0] + border) / tileWorld)), 0, tilesX - 1);
      const int z0 = std::clamp(static_cast<int>(std::floor((minZ - cfg.bmin[2] - border) / tileWorld)), 0, tilesY - 1);
      const int z1 = std::clamp(static_cast<int>(std::floor((maxZ - cfg.bmin[2] + border) / tileWorld)), 0, tilesY - 1);
      for (int ty = z0; ty <= z1; ++ty)
        for (int tx = x0; tx <= x1; ++tx) {
          // Rows of tiles follow one another; the workers turn an index back into column and row
          // with i % tilesX and i / tilesX, so both places must agree.
          auto& list = tileTris[static_cast<size_t>(ty * tilesX + tx)];
          list.insert(list.end(), {indices[t], indices[t + 1], indices[t + 2]});
        }
    }

    // Tiles are independent until they join the mesh: build them on several threads, then add
    // them in order on this one.
    const int tileCount = tilesX * tilesY;
    tiles.resize(static_cast<size_t>(tileCount));
    // Taking the next number is atomic, so a tile is built by one thread only. A thread writes
    // just the entry of its tile and the list is not resized meanwhile, which is why no lock is
    // needed. The result does not depend on which thread built what.
    std::atomic<int> nextTile{0};
    auto work = [&] {
      BuildContext ctx;
      for (int i = nextTile++; i < tileCount; i = nextTile++) {
        TileData& tile = tiles[static_cast<size_t>(i)];
        tile.data = buildTile(ctx, cfg, vertices.data(), vertCount, tileTris[static_cast<size_t>(i)], runs, i % tilesX,
                              i / tilesX, s, tile.size);
      }
    };
    // hardware_concurrency may return 0 when it does not know, hence the lower limit of 1. Three
    // tiles on a machine with 16 threads use 3 workers: this thread and two helpers.
    const int workers = std::min(tileCount, std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMaxBuildThreads));
    std::vector<std::thread> helpers;
    for (int i = 1; i < workers; ++i) helpers.emplace_back(work);
    work();
    // The helpers use local variables by reference and write into tiles, so they must all have
    // ended before the list is read.
    for (std::thread& helper : helpers) helper.join();
    keptMeshes().keep(vertices, indices, solids, s, meshParams, tiles);
  }
  // The tiles as built, before the mesh links them (which writes into them).
  if (bake) {
    std::copy_n(meshParams.orig, 3, bake->origin.begin());
    bake->tileWidth = meshParams.tileWidth;
    bake->tileHeight = meshParams.tileHeight;
    bake->maxTiles = meshParams.maxTiles;
    bake->maxPolys = meshParams.maxPolys;
    // Tiles without floor are left out, so the position in the baked list says nothing about the
    // grid; Detour's data of a tile records its column and row itself.
    for (const TileData& tile : tiles)
      if (tile.data) bake->tiles.emplace_back(tile.data, tile.data + tile.size);
  }
  int refused = 0;
  const bool joined = joinTiles(*detail, tiles, stats_, refused);
  // A mesh without polygons is dropped, so the queries need to test only whether detail_ is set.
  if (joined && stats_.polygons > 0) detail_ = std::move(detail);
  finish();
  return joined;
}

NavLoad NavMesh::load(const std::vector<float>& vertices, const std::vector<int>& indices, const NavSettings& settings,
                      const std::vector<NavSolid>& solids, const NavBakedMesh& baked, std::string& problem) {
  const auto started = std::chrono::steady_clock::now();
  clear();
  settings_ = sanitized(settings);
  // On a refused or stale result this clears what was set so far, including the counts. The time
  // is written after that, or clear would wipe it.
  auto finish = [&](NavLoad result) {
    if (result != NavLoad::Loaded) clear();
    stats_.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    return result;
  };
  if (!wellFormed(vertices, indices, solids)) {
    problem = "the level's triangles are malformed";
    return finish(NavLoad::Refused);
  }
  // Tells a sound file made for other input from a broken one: Stale here, Refused elsewhere. It
  // is tested before any Detour object is made, so an outdated file costs little more than hashing
  // the level.
  if (baked.inputHash != inputHash(vertices, indices, settings_, solids)) {
    problem = "it was baked from other triangles or settings";
    return finish(NavLoad::Stale);
  }
  stats_.triangles = static_cast<int>(indices.size() / 3);
  stats_.baked = true;
  if (indices.empty()) return finish(NavLoad::Loaded);

  auto detail = std::make_unique<Detail>();
  detail->mesh.reset(dtAllocNavMesh());
  dtNavMeshParams params{};
  std::copy(baked.origin.begin(), baked.origin.end(), params.orig);
  params.tileWidth = baked.tileWidth;
  params.tileHeight = baked.tileHeight;
  params.maxTiles = baked.maxTiles;
  params.maxPolys = baked.maxPolys;
  if (!detail->mesh || dtStatusFailed(detail->mesh->init(&params))) {
    problem = "Detour refused its layout of tiles";
    return finish(NavLoad::Refused);
  }
  std::vector<TileData> tiles;
  for (const std::vector<unsigned char>& bytes : baked.tiles) {
    TileData& tile = tiles.emplace_back();
    tile.size = static_cast<int>(bytes.size());
    // The baked mesh stays the caller's and is not changed: Detour gets copies, since it writes
    // links into the tiles and frees them itself.
    tile.data = static_cast<unsigned char*>(dtAlloc(bytes.size(), DT_ALLOC_PERM));
    if (!tile.data) {
      for (TileData& t : tiles) dtFree(t.data);
      problem = "out of memory for its tiles";
      return finish(NavLoad::Refused);
    }
    std::memcpy(tile.data, bytes.data(), bytes.size());
  }
  int refused = 0;
  if (!joinTiles(*detail, tiles, stats_, refused)) {
    problem = "Detour could not set up its query";
    return finish(NavLoad::Refused);
  }
  // One refused tile is enough to reject the whole mesh, as it would leave a hole in the floor.
  // The tiles already added are freed with detail on return.
  if (refused > 0) {
    problem = "Detour refused " + std::to_string(refused) + " of its " + std::to_string(baked.tiles.size()) + " tiles";
    return finish(NavLoad::Refused);
  }
  if (stats_.polygons > 0) detail_ = std::move(detail);
  return finish(NavLoad::Loaded);
}

// Counts go in before the contents so that lists cannot run into each other: the tags "ab", "c"
// and "a", "bc" would otherwise hash alike. Settings are added field by field, because the bytes
// of the whole struct would include padding and the addresses inside its strings. Changing the
// order or the set of fields changes the result for the same level, which makes existing baked
// files stale.
uint64_t NavMesh::inputHash(const std::vector<float>& vertices, const std::vector<int>& indices,
                            const NavSettings& settings, const std::vector<NavSolid>& solids) {
  Fnv1a hash;
  hash.add(vertices.size());
  hash.add(vertices.data(), vertices.size() * sizeof(float));
  hash.add(indices.size());
  hash.add(indices.data(), indices.size() * sizeof(int));
  hash.add(solids.size());
  for (const NavSolid& solid : solids) {
    hash.add(solid.firstTriangle);
    hash.add(solid.triangleCount);
  }
  const NavSettings& s = settings;
  for (float f : {s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope, s.cellSize, s.cellHeight,
                  s.minRegionSize, s.mergeRegionSize, s.maxEdgeLength, s.maxEdgeError, s.detailSampleDistance,
                  s.detailSampleMaxError, s.snapExtents.x, s.snapExtents.y, s.snapExtents.z})
    hash.add(f);
  hash.add(s.tileSize);
  hash.add(s.maxVertsPerPoly);
  hash.add(s.layerMask);
  hash.add(s.ignoredTags.size());
  for (const std::string& tag : s.ignoredTags) {
    hash.add(tag.size());
    hash.add(tag.data(), tag.size());
  }
  return hash.value;
}

std::optional<Vec3> NavMesh::Detail::searchBox(Vec3 point, Vec3 halfExtents) {
  const auto sound = [](float v, float limit) { return std::isfinite(v) && std::fabs(v) <= limit; };
  const bool placeSound = sound(point.x, kFarthestQueryPlace) && sound(point.y, kFarthestQueryPlace) &&
                          sound(point.z, kFarthestQueryPlace);
  const bool boxSound = !glm::any(glm::isnan(halfExtents));
  // An infinite half size passes and is cut to kWidestSearch, while zero or a negative one becomes
  // a millimetre, so Detour gets a box with some volume. Only a half size that is not a number is
  // refused.
  if (placeSound && boxSound) return glm::clamp(halfExtents, Vec3(1e-3f), Vec3(kWidestSearch));
  if (!saidRefusedQuery) {
    saidRefusedQuery = true;
    log::warning("navmesh: a query at (" + std::to_string(point.x) + ", " + std::to_string(point.y) + ", " +
                 std::to_string(point.z) + ") searching " + std::to_string(halfExtents.x) + " x " +
                 std::to_string(halfExtents.y) + " x " + std::to_string(halfExtents.z) +
                 (placeSound ? " has a search box that is not a number" : " lies beyond every tile") +
                 " and finds nothing (further such queries on this mesh are not logged)");
  }
  return std::nullopt;
}

std::optional<Vec3> NavMesh::nearestPoint(Vec3 point, Vec3 halfExtents) const {
  if (!detail_) return std::nullopt;
  const std::optional<Vec3> extents = detail_->searchBox(point, halfExtents);
  if (!extents) return std::nullopt;
  dtPolyRef ref = 0;
  Vec3 nearest{0.0f};
  // Detour reports success even when the box holds no polygon and leaves the reference at 0, so
  // both have to be tested.
  if (dtStatusFailed(detail_->query->findNearestPoly(ptr(point), ptr(*extents), &detail_->filter, &ref, ptr(nearest))) ||
      !ref)
    return std::nullopt;
  return nearest;
}

std::optional<Vec3> NavMesh::samplePosition(Vec3 point, float maxDistance) const {
  // Written as a negation so that a distance that is not a number is turned away together with
  // negative ones.
  if (!(maxDistance >= 0.0f)) return std::nullopt;
  // The cube of half size maxDistance encloses the sphere, so it covers all the floor within
  // reach, but its corners lie about 1.73 times as far out. The small allowance in the test below
  // keeps rounding from rejecting a point exactly at the limit.
  const std::optional<Vec3> nearest = nearestPoint(point, Vec3(maxDistance));
  // The search box reaches into its corners: keep only points inside the sphere.
  if (!nearest || glm::length(*nearest - point) > maxDistance + 1e-4f) return std::nullopt;
  return nearest;
}

// Snaps both ends to the mesh, finds the corridor of polygons between them and pulls it straight
// into corners. A failure on the way returns the path without corners. Although const, it writes
// to the search nodes of the query that the whole mesh shares, so two threads must not search the
// same mesh at once.
NavPath NavMesh::findPath(Vec3 from, Vec3 to) const {
  NavPath path;
  if (!detail_) return path;
  const dtNavMeshQuery& query = *detail_->query;
  const std::optional<Vec3> fromBox = detail_->searchBox(from, settings_.snapExtents);
  const std::optional<Vec3> toBox = detail_->searchBox(to, settings_.snapExtents);
  if (!fromBox || !toBox) return path;
  dtPolyRef startRef = 0, endRef = 0;
  Vec3 start{0.0f}, end{0.0f};
  // The statuses are not needed: a reference that is still 0 afterwards means no floor was found
  // near that end.
  query.findNearestPoly(ptr(from), ptr(*fromBox), &detail_->filter, &startRef, ptr(start));
  query.findNearestPoly(ptr(to), ptr(*toBox), &detail_->filter, &endRef, ptr(end));
  if (!startRef || !endRef) return path;

  std::vector<dtPolyRef> polys(kMaxPathPolys);
  int polyCount = 0;
  const dtStatus status = query.findPath(startRef, endRef, ptr(start), ptr(end), &detail_->filter, polys.data(),
                                         &polyCount, kMaxPathPolys);
  if (dtStatusFailed(status) || polyCount == 0) return path;
  // A partial corridor ends short of the goal: walk to the nearest point of its last polygon.
  Vec3 goal = end;
  // Detour counts an unreachable goal, a search that ran out of nodes and a corridor cut at
  // kMaxPathPolys as successes with extra flags. Comparing the last polygon with the goal's covers
  // all three.
  const bool complete = polys[static_cast<size_t>(polyCount - 1)] == endRef;
  if (!complete) query.closestPointOnPoly(polys[static_cast<size_t>(polyCount - 1)], ptr(end), ptr(goal), nullptr);

  std::vector<float> straight(static_cast<size_t>(kMaxPathPolys) * 3);
  int cornerCount = 0;
  query.findStraightPath(ptr(start), ptr(goal), polys.data(), polyCount, straight.data(), nullptr, nullptr,
                         &cornerCount, kMaxPathPolys);
  if (cornerCount == 0) return path;
  path.corners.reserve(static_cast<size_t>(cornerCount));
  for (int i = 0; i < cornerCount; ++i) path.corners.push_back(vec(&straight[static_cast<size_t>(i) * 3]));
  // When start and goal coincide the straight path has a single corner. It is doubled so that a
  // path that was found has at least one segment, here of length 0.
  if (path.corners.size() == 1) path.corners.push_back(path.corners.front());
  path.status = complete ? NavPath::Status::Complete : NavPath::Status::Partial;
  return path;
}

void NavMesh::debugDraw(DebugDraw& draw) const {
  if (!detail_) return;
  const Color outline{0.1f, 0.45f, 1.0f, 1.0f};
  const Color inner{0.35f, 0.8f, 1.0f, 0.6f};
  const Vec3 lift{0.0f, 0.05f, 0.0f};
  const dtNavMesh& mesh = *detail_->mesh;
  for (int t = 0; t < mesh.getMaxTiles(); ++t) {
    const dtMeshTile* tile = mesh.getTile(t);
    if (!tile || !tile->header) continue;
    for (int p = 0; p < tile->header->polyCount; ++p) {
      const dtPoly& poly = tile->polys[p];
      // Such a polygon is a link between two points and has no outline to draw.
      if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
      for (int j = 0; j < poly.vertCount; ++j) {
        // 0 means a wall. A value with DT_EXT_LINK set marks an edge on the tile's border; any
        // other is the neighbour's index plus 1. For an edge shared by polygons 4 and 6, polygon 6
        // reads 5 and skips it because 4 < 6, while polygon 4 reads 7 and draws it.
        const unsigned short nei = poly.neis[j];
        const bool external = (nei & DT_EXT_LINK) != 0;
        // An inner edge is shared by two polygons of the tile: draw it from the lower index only.
        if (nei != 0 && !external && static_cast<int>(nei) - 1 < p) continue;
        const Vec3 a = vec(&tile->verts[poly.verts[j] * 3]) + lift;
        // The remainder joins the last corner back to the first, closing the outline.
        const Vec3 b = vec(&tile->verts[poly.verts[(j + 1) % poly.vertCount] * 3]) + lift;
        draw.line(a, b, nei == 0 ? outline : inner);
      }
    }
  }
}

}  // namespace engine::nav
