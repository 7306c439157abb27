#pragma once
// The scene's distance fog, shared by every pass that draws into the 3D view: the GLSL that
// fades a colour into the fog by distance, and the uniforms it reads from RenderSettings.

#include <string>

#include "engine/render/components.hpp"
#include "engine/render/gl.hpp"

namespace engine::render {

/// A GLSL 330 fragment shader: the version line, the fog uniforms (uFogMode 0 none, 1 linear,
/// 2 exp, 3 exp2; uFogColor; uFogParameters = start, end, density) and
/// `float fogKept(float distance)`, the share of a colour left after `distance` units (1: no
/// fog), then `body`, which may call it.
std::string fragmentWithFog(const char* body);

/// Sets the fog uniforms of `program`, which must be in use, from `look`.
void setFogUniforms(const gl::Program& program, const RenderSettings& look);

}  // namespace engine::render
