#include "engine/render/particle_pass.hpp"

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>
#include <stdexcept>

#include "engine/fx/particle_emitter.hpp"
#include "engine/render/fog.hpp"
#include "engine/render/renderer.hpp"

namespace engine::render {

namespace {

// Each instance is a four-corner strip; the corners spread in view space, so the quad always
// faces the camera whatever way it turns.
constexpr const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec4 iCenterSize;
layout(location = 1) in vec4 iColor;
uniform mat4 uView;
uniform mat4 uProjection;
out vec2 vCorner;
out vec4 vColor;
out float vDistance;
void main() {
  vec2 corner = vec2((gl_VertexID & 1) != 0 ? 1.0 : -1.0, (gl_VertexID & 2) != 0 ? 1.0 : -1.0);
  vec4 eye = uView * vec4(iCenterSize.xyz, 1.0);
  eye.xy += corner * (0.5 * iCenterSize.w);
  vCorner = corner;
  vColor = iColor;
  vDistance = length(eye.xyz);
  gl_Position = uProjection * eye;
}
)";

// A round spot with a soft rim, so a cloud of small quads reads as sparks and dust, not tiles.
constexpr const char* kParticleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
in float vDistance;
out vec4 fragColor;
void main() {
  float spot = 1.0 - smoothstep(0.55, 1.0, length(vCorner));
  if (spot <= 0.0) discard;
  fragColor = vec4(mix(uFogColor, vColor.rgb, fogKept(vDistance)), vColor.a * spot);
}
)";

}  // namespace

ParticlePass::ParticlePass() {
  std::string error;
  program_.id = gl::buildProgram(kParticleVertex, fragmentWithFog(kParticleFragment).c_str(), error);
  if (!program_.id) throw std::runtime_error("renderer: the particle shader does not build: " + error);
  vao_.create();
  instanceBuffer_.create();
  glBindVertexArray(vao_.id);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.id);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(offsetof(Instance, center)));
  glVertexAttribDivisor(0, 1);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(offsetof(Instance, color)));
  glVertexAttribDivisor(1, 1);
  glBindVertexArray(0);
}

void ParticlePass::draw(Engine& engine, const Camera& camera, Vec2 size, FrameStats& stats) {
  // Gather the particles that show: emitters active and enabled, particles not yet faded out.
  // What the visit needs travels in one struct, so that its closure fits inside std::function
  // and the walk allocates nothing.
  struct View {
    Vec3 position, forward;
    const ComponentType* emitterType;
  };
  const View view{camera.transform().position(), camera.transform().forward(), &fx::ParticleEmitter::staticType()};
  gathered_.clear();
  engine.forEachObject([this, &view](GameObject& object) {
    if (!object.activeInHierarchy()) return;
    for (const auto& component : object.components()) {
      if (!component->isA(*view.emitterType) || !component->isActiveAndEnabled()) continue;
      const auto& emitter = static_cast<const fx::ParticleEmitter&>(*component);
      if (emitter.size <= 0.0f) continue;
      for (const fx::ParticleEmitter::Particle& particle : emitter.particles()) {
        const Color color = emitter.colorOf(particle);
        const float depth = glm::dot(particle.position - view.position, view.forward);
        if (color.w <= 0.0f || depth <= 0.0f) continue;
        gathered_.push_back({depth, {{particle.position.x, particle.position.y, particle.position.z},
                                     emitter.size,
                                     {color.x, color.y, color.z, color.w}}});
      }
    }
  });
  if (gathered_.empty()) return;

  // Far to near, so that each particle blends over those behind it.
  std::sort(gathered_.begin(), gathered_.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  instances_.clear();
  for (const auto& entry : gathered_) instances_.push_back(entry.second);

  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.id);
  if (instances_.size() > instanceCapacity_) instanceCapacity_ = std::max(instances_.size(), instanceCapacity_ * 2);
  // A fresh store each frame: the driver need not wait for last frame's draw still reading it.
  glBufferData(GL_ARRAY_BUFFER, instanceCapacity_ * sizeof(Instance), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, instances_.size() * sizeof(Instance), instances_.data());

  const RenderSettings* look = RenderSettings::main(engine);
  if (!look) look = &defaultLook_;
  glUseProgram(program_.id);
  glUniformMatrix4fv(program_.uniform("uView"), 1, GL_FALSE, glm::value_ptr(camera.viewMatrix()));
  glUniformMatrix4fv(program_.uniform("uProjection"), 1, GL_FALSE,
                     glm::value_ptr(camera.projectionMatrix(size.x / size.y)));
  setFogUniforms(program_, *look);

  // Tested against the scene's depth but never written, so particles never hide each other.
  glViewport(0, 0, static_cast<GLsizei>(size.x), static_cast<GLsizei>(size.y));
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glBindVertexArray(vao_.id);
  const auto count = static_cast<GLsizei>(instances_.size());
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, count);
  ++stats.drawCalls;
  ++stats.particleDrawCalls;
  stats.particlesDrawn += count;
  stats.triangles += 2 * count;
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

}  // namespace engine::render
