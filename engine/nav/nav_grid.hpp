#pragma once
// A flat spatial hash of points on the ground plane (x, z), rebuilt every step of the crowd: it
// finds an agent's neighbours by looking in the few cells around it, so the search costs the
// same for each agent however many walk the level. Filling and querying allocate nothing once
// the lists have grown to the crowd's size.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/math.hpp"

namespace engine::nav {

class NeighbourGrid {
 public:
  /// Empties the grid and sets its cell size in metres (clamped to at least 0.1 m) for up to
  /// `expected` points. Queries must reach no further than one cell size.
  void reset(float cellSize, int expected) {
    cell_ = std::max(cellSize, 0.1f);
    size_t buckets = 16;
    while (buckets < static_cast<size_t>(std::max(expected, 0)) * 2) buckets *= 2;
    heads_.assign(buckets, -1);
    next_.clear();
    points_.clear();
    cells_.clear();
    ids_.clear();
  }

  /// Adds the point of item `id`.
  void insert(int id, Vec3 position) {
    const int slot = static_cast<int>(points_.size());
    const Cell cell{cellOf(position.x), cellOf(position.z)};
    points_.push_back({position.x, position.z});
    cells_.push_back(cell);
    ids_.push_back(id);
    int& head = heads_[bucket(cell)];
    next_.push_back(head);
    head = slot;
  }

  /// Calls `visit(id)` once for each item within `range` metres of `center` on the
  /// ground plane (the item at `center` itself included). A range longer than a cell is cut to
  /// one cell.
  template <class Visit>
  void forEachNear(Vec3 center, float range, Visit&& visit) const {
    if (heads_.empty()) return;
    range = std::min(range, cell_);
    const float range2 = range * range;
    const int64_t cx = cellOf(center.x), cz = cellOf(center.z);
    for (int64_t dz = -1; dz <= 1; ++dz)
      for (int64_t dx = -1; dx <= 1; ++dx) {
        const Cell cell{cx + dx, cz + dz};
        for (int slot = heads_[bucket(cell)]; slot >= 0; slot = next_[static_cast<size_t>(slot)]) {
          // Cells far apart may share a bucket: only the points of this one count here.
          if (cells_[static_cast<size_t>(slot)] != cell) continue;
          const Vec2 p = points_[static_cast<size_t>(slot)];
          const float ddx = p.x - center.x, ddz = p.y - center.z;
          if (ddx * ddx + ddz * ddz <= range2) visit(ids_[static_cast<size_t>(slot)]);
        }
      }
  }

  float cellSize() const { return cell_; }
  int size() const { return static_cast<int>(ids_.size()); }

 private:
  // Coordinates past any level (or not numbers at all) fall in the outermost cells, never
  // outside the range of the cell numbers.
  struct Cell {
    int64_t x, z;
    bool operator==(const Cell&) const = default;
  };

  int64_t cellOf(float v) const {
    constexpr float kOutermost = 1e15f;
    const float c = std::floor(v / cell_);
    if (!(c > -kOutermost)) return static_cast<int64_t>(-kOutermost);
    return static_cast<int64_t>(std::min(c, kOutermost));
  }
  size_t bucket(Cell c) const {
    const uint64_t h = static_cast<uint64_t>(c.x) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(c.z) * 0xC2B2AE3D27D4EB4Full;
    return static_cast<size_t>(h >> 32) & (heads_.size() - 1);
  }

  float cell_ = 1.0f;
  std::vector<int> heads_;   // first slot of each bucket, -1 when empty
  std::vector<int> next_;    // next slot in the same bucket
  std::vector<Vec2> points_;
  std::vector<Cell> cells_;
  std::vector<int> ids_;
};

}  // namespace engine::nav
