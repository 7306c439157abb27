#pragma once
// The debug overlay: the components' onDrawGizmos lines and wire spheres, over the scene.

#include <vector>

#include "engine/core/debug_draw.hpp"
#include "engine/core/engine.hpp"
#include "engine/render/gl.hpp"

namespace engine::render {

struct FrameStats;

/// Calls onDrawGizmos of every active, enabled component whose type draws gizmos, in every
/// loaded scene, collecting into `out` (cleared first). A component's error is logged.
void collectGizmos(Engine& engine, DebugDrawList& out);

class OverlayPass {
 public:
  OverlayPass();
  /// Draws `gizmos` through `viewProjection`, hidden where the scene is nearer.
  void draw(const DebugDrawList& gizmos, const Mat4& viewProjection, Vec2 size, FrameStats& stats);

 private:
  struct Vertex {
    float x, y, z, r, g, b, a;
  };
  gl::Program program_;
  gl::VertexArray vao_;
  gl::Buffer buffer_;
  std::vector<Vertex> vertices_;
};

}  // namespace engine::render
