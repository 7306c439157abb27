#pragma once
// Pictures under content/ as GL textures, read once and kept for the renderer's life.

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "engine/render/gl.hpp"

namespace engine::render {

class TextureCache {
 public:
  explicit TextureCache(std::filesystem::path contentRoot) : root_(std::move(contentRoot)) {}
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  /// The texture of `path` (under the content folder, or absolute), or 0 when it cannot be read;
  /// the reason is logged once per path.
  GLuint get(const std::string& path, gl::Sampling sampling);
  /// A 1 × 1 white texture: plain colours draw through the same shaders as textured ones.
  GLuint white();

 private:
  std::filesystem::path root_;
  std::map<std::pair<std::string, gl::Sampling>, GLuint> textures_;
  std::set<std::string> failed_;
  GLuint white_ = 0;
};

}  // namespace engine::render
