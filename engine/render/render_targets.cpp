/*
 * Keeps a framebuffer with colour and depth for each named picture and reuses it from frame to
 * frame. beginFrame advances a counter, bind stamps it on the picture it readies, and both expiry
 * and drawnTexture compare that stamp with the counter. The order in a frame is therefore
 * beginFrame, then binding and drawing, then the texture lookups. The GL context must be current
 * throughout, for the destructor too.
 */
#include "engine/render/render_targets.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"

namespace engine::render {

RenderTargets::~RenderTargets() {
  for (auto& [name, target] : targets_) release(target);
}

// Works on a target that holds nothing yet as well. The reset to zero handles is what makes bind
// build it again.
void RenderTargets::release(Target& target) {
  if (target.framebuffer) glDeleteFramebuffers(1, &target.framebuffer);
  if (target.colour) glDeleteTextures(1, &target.colour);
  if (target.depth) glDeleteRenderbuffers(1, &target.depth);
  target = Target{};
}

void RenderTargets::beginFrame() {
  ++frame_;
  for (auto it = targets_.begin(); it != targets_.end();) {
    // A picture last drawn in frame 10 is kept through frame 130 and released as frame 131 begins,
    // when the difference is 121.
    if (frame_ - it->second.drawnAt > kKeptFrames) {
      release(it->second);
      it = targets_.erase(it);
    } else {
      ++it;
    }
  }
}

Vec2 RenderTargets::bind(const std::string& name, Vec2 size) {
  auto side = [](float pixels) {
    // A NaN or negative size is one pixel; a huge one the largest side.
    if (!(pixels >= 1.0f)) return 1;
    // 300.2 becomes 301 and 9000 becomes 4096. The limit is applied before the cast because a huge
    // float would not fit an int.
    return static_cast<int>(std::min(std::ceil(pixels), static_cast<float>(kLargestSide)));
  };
  const int width = side(size.x);
  const int height = side(size.y);
  // A name that failed once is refused from then on, at any size, which also keeps the warning to
  // one.
  if (failed_.count(name)) return Vec2(0.0f);
  Target& target = targets_[name];
  // A new size means new GL objects, so a texture id taken in an earlier frame may be gone.
  if (!target.framebuffer || target.width != width || target.height != height) {
    release(target);
    glGenFramebuffers(1, &target.framebuffer);
    glGenTextures(1, &target.colour);
    glGenRenderbuffers(1, &target.depth);
    glBindTexture(GL_TEXTURE_2D, target.colour);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, target.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.colour, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, target.depth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!complete) {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      log::warning("render: cannot make the picture \"" + name + "\" (" + std::to_string(width) + " x " +
                   std::to_string(height) + ") for its views; they stay empty");
      release(target);
      targets_.erase(name);
      failed_[name] = true;
      return Vec2(0.0f);
    }
    target.width = width;
    target.height = height;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
  glViewport(0, 0, width, height);
  target.drawnAt = frame_;
  return {static_cast<float>(width), static_cast<float>(height)};
}

GLuint RenderTargets::drawnTexture(std::string_view name) const {
  const auto it = targets_.find(name);
  return it != targets_.end() && it->second.drawnAt == frame_ ? it->second.colour : 0;
}

}  // namespace engine::render
