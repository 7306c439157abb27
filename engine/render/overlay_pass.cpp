/*
 * Gathers debug shapes from the scene's components, then expands them into coloured line segments
 * drawn with one call. collectGizmos fills the list and OverlayPass::draw consumes it. The pass
 * reuses one CPU vertex list and one GL buffer between frames. It sets the GL state it needs and
 * afterwards switches blending and depth testing off, with depth writes back on.
 */
#include "engine/render/overlay_pass.hpp"

#include <cmath>
#include <glm/gtc/type_ptr.hpp>
#include <stdexcept>

#include "engine/render/renderer.hpp"

namespace engine::render {

namespace {

// Attribute locations 0 and 1 must match the pointers set up in the constructor.
constexpr const char* kLineVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
  vColor = aColor;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

constexpr const char* kLineFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

/// Segments per circle of a wire sphere.
constexpr int kCircleSegments = 32;

}  // namespace

void collectGizmos(Engine& engine, DebugDrawList& out) {
  out.clear();
  engine.forEachObject([&](GameObject& object) {
    if (!object.activeInHierarchy()) return;
    for (const auto& component : object.components()) {
      // The type's phase flags are checked first, so components that draw no gizmos are passed
      // over without a call.
      if (!(component->type().phases() & kPhaseDebugDraw) || !component->isActiveAndEnabled()) continue;
      Component& c = *component;
      engine.guarded(c, "onDrawGizmos", [&] { c.onDrawGizmos(out); });
    }
  });
}

OverlayPass::OverlayPass() {
  std::string error;
  program_.id = gl::buildProgram(kLineVertex, kLineFragment, error);
  if (!program_.id) throw std::runtime_error("renderer: the overlay shader does not build: " + error);
  vao_.create();
  buffer_.create();
  // The vertex array records whichever buffer is bound when each attribute pointer is set, so both
  // binds must come first.
  glBindVertexArray(vao_.id);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_.id);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, r)));
  glBindVertexArray(0);
}

void OverlayPass::draw(const DebugDrawList& gizmos, const Mat4& viewProjection, Vec2 size, FrameStats& stats) {
  // Clearing keeps the capacity, so a steady scene stops allocating.
  vertices_.clear();
  auto add = [this](Vec3 p, Color c) { vertices_.push_back({p.x, p.y, p.z, c.x, c.y, c.z, c.w}); };
  for (const auto& line : gizmos.lines) {
    add(line.from, line.color);
    add(line.to, line.color);
  }
  for (const auto& sphere : gizmos.spheres) {
    // Three great circles, one about each axis.
    for (int axis = 0; axis < 3; ++axis) {
      auto point = [&](int i) {
        // Index 32 comes back to the starting angle and closes the circle. A sphere takes 3 * 32 =
        // 96 segments, or 192 vertices.
        const float a = static_cast<float>(i) / kCircleSegments * 2.0f * math::kPi;
        const float u = std::cos(a) * sphere.radius, v = std::sin(a) * sphere.radius;
        const Vec3 offset = axis == 0 ? Vec3(0, u, v) : axis == 1 ? Vec3(u, 0, v) : Vec3(u, v, 0);
        return sphere.center + offset;
      };
      for (int i = 0; i < kCircleSegments; ++i) {
        add(point(i), sphere.color);
        add(point(i + 1), sphere.color);
      }
    }
  }
  // With nothing to draw, GL state and the frame's counters stay untouched.
  if (vertices_.empty()) return;
  glViewport(0, 0, static_cast<GLsizei>(size.x), static_cast<GLsizei>(size.y));
  glEnable(GL_DEPTH_TEST);
  // Equal depth passes, so a line at exactly a surface's depth still shows.
  glDepthFunc(GL_LEQUAL);
  // Lines are tested against the scene but leave no depth, so they cannot hide one another.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that the target's opacity is not lowered: 0.5 drawn over 1 gives
  // 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(program_.id);
  glUniformMatrix4fv(program_.uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
  glBindVertexArray(vao_.id);
  // The vertex array does not restore this binding, and the upload below goes to whatever buffer
  // is bound here.
  glBindBuffer(GL_ARRAY_BUFFER, buffer_.id);
  glBufferData(GL_ARRAY_BUFFER, vertices_.size() * sizeof(Vertex), vertices_.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(vertices_.size()));
  ++stats.drawCalls;
  ++stats.overlayDrawCalls;
  stats.overlaySegments += static_cast<int>(vertices_.size() / 2);
  glBindVertexArray(0);
  // Depth writes must come back on, because clearing the depth buffer obeys this mask too.
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
}

}  // namespace engine::render
