#pragma once
// The particles of a frame: every live particle of the active, enabled ParticleEmitters, drawn
// after the scene's meshes as camera-facing soft quads, alpha-blended far to near, fogged like
// the meshes, hidden where the scene is nearer. One instanced draw for all of them.

#include <utility>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/render/components.hpp"
#include "engine/render/gl.hpp"

namespace engine::render {

struct FrameStats;

class ParticlePass {
 public:
  /// Builds the particle shader on the current GL context; throws std::runtime_error when it
  /// does not build.
  ParticlePass();

  /// Draws the particles through `camera` on a `size`-pixel picture whose depth buffer holds the
  /// scene just drawn. Draws nothing (and issues no draw call) when no particle is alive.
  void draw(Engine& engine, const Camera& camera, Vec2 size, FrameStats& stats);

 private:
  /// One particle's quad: centre and width in world units, colour with its faded alpha.
  struct Instance {
    float center[3];
    float size;
    float color[4];
  };

  gl::Program program_;
  gl::VertexArray vao_;
  gl::Buffer instanceBuffer_;
  size_t instanceCapacity_ = 0;
  RenderSettings defaultLook_;
  // Kept between frames so that a steady stream of particles allocates nothing per frame.
  std::vector<std::pair<float, Instance>> gathered_;  // distance along the view, particle
  std::vector<Instance> instances_;
};

}  // namespace engine::render
