#pragma once
// The shapes' triangle meshes, built once on the CPU and uploaded by the renderer.

#include <cstdint>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/render/components.hpp"

namespace engine::render {

struct MeshVertex {
  Vec3 position;
  Vec3 normal;
  Vec2 uv;
};

/// Triangles as index triples into `vertices`. Seen from outside, each triangle's corners run
/// so that (b - a) × (c - a) points out of the surface.
struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;
  int triangleCount() const { return static_cast<int>(indices.size() / 3); }
};

/// The mesh of `shape` in its local space (see Shape for the sizes).
MeshData buildMesh(Shape shape);

}  // namespace engine::render
