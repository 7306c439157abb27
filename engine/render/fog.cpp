/*
 * Puts one shared GLSL header in front of a pass's fragment shader body and sets the uniforms that
 * header declares.
 */
#include "engine/render/fog.hpp"

#include <algorithm>

namespace engine::render {

namespace {

// The 1e-4 floor avoids a division by zero when start equals end. With start 10 and end 50,
// distance 30 keeps (50 - 30) / 40 = 0.5.
constexpr const char* kFogHead = R"(#version 330 core
uniform int uFogMode;          // 0 none, 1 linear, 2 exp, 3 exp2
uniform vec3 uFogColor;
uniform vec3 uFogParameters;   // start, end, density
float fogKept(float distance) {
  if (uFogMode == 1) return clamp((uFogParameters.y - distance) / max(uFogParameters.y - uFogParameters.x, 1e-4), 0.0, 1.0);
  if (uFogMode == 2) return exp(-uFogParameters.z * distance);
  if (uFogMode == 3) { float x = uFogParameters.z * distance; return exp(-x * x); }
  return 1.0;
}
)";

}  // namespace

std::string fragmentWithFog(const char* body) { return std::string(kFogHead) + body; }

void setFogUniforms(const gl::Program& program, const RenderSettings& look) {
  glUniform1i(program.uniform("uFogMode"), static_cast<int>(look.fog()));
  glUniform3f(program.uniform("uFogColor"), look.fogColor.x, look.fogColor.y, look.fogColor.z);
  // A negative density would make exp() exceed 1.
  glUniform3f(program.uniform("uFogParameters"), look.fogStart, look.fogEnd, std::max(0.0f, look.fogDensity));
}

}  // namespace engine::render
