#pragma once
// The pictures cameras draw into for the UI's views (Camera::targetTexture, ui::RawImage): one
// framebuffer per name, a colour texture the UI samples and a depth buffer, made at the size
// the view is shown and remade when that size changes. A picture no view has shown for a while
// is let go.

#include <map>
#include <string>
#include <string_view>

#include "engine/core/math.hpp"
#include "engine/render/gl.hpp"

namespace engine::render {

class RenderTargets {
 public:
  /// Frames a picture is kept after the last one that drew it.
  static constexpr uint64_t kKeptFrames = 120;
  /// The largest side of a picture, in pixels (larger views are drawn at this size).
  static constexpr int kLargestSide = 4096;

  RenderTargets() = default;
  ~RenderTargets();
  RenderTargets(const RenderTargets&) = delete;
  RenderTargets& operator=(const RenderTargets&) = delete;

  /// A new frame: pictures not drawn in the last kKeptFrames frames are let go, and none counts
  /// as drawn in this one yet.
  void beginFrame();
  /// Readies picture `name` at `size` pixels (rounded up, 1 to kLargestSide a side) and binds
  /// its framebuffer for drawing, with the viewport over all of it. Returns the pixel size, or
  /// {0, 0} when the driver cannot make it (logged once per name; nothing is bound then).
  Vec2 bind(const std::string& name, Vec2 size);
  /// The colour texture of picture `name` if it was drawn this frame (rows from the bottom:
  /// v = 0 is its bottom row), else 0.
  GLuint drawnTexture(std::string_view name) const;
  /// Pictures held now (drawn recently).
  int held() const { return static_cast<int>(targets_.size()); }

 private:
  struct Target {
    GLuint framebuffer = 0, colour = 0, depth = 0;
    int width = 0, height = 0;
    uint64_t drawnAt = 0;
  };
  static void release(Target& target);

  std::map<std::string, Target, std::less<>> targets_;
  std::map<std::string, bool, std::less<>> failed_;
  uint64_t frame_ = 0;
};

}  // namespace engine::render
