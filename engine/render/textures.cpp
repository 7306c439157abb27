/*
 * Loads pictures into GL textures on first request and returns the same ids until the cache is
 * destroyed, which deletes them, so callers must not delete an id and the GL context must still be
 * current at destruction.
 */
#include "engine/render/textures.hpp"

#include "engine/core/log.hpp"

namespace engine::render {

TextureCache::~TextureCache() {
  for (auto& [key, texture] : textures_) glDeleteTextures(1, &texture);
  if (white_) glDeleteTextures(1, &white_);
}

GLuint TextureCache::get(const std::string& path, gl::Sampling sampling) {
  if (path.empty()) return 0;
  // One picture asked for with two samplings becomes two textures, while a failure is remembered
  // by path alone and is not retried.
  const auto key = std::make_pair(path, sampling);
  if (auto it = textures_.find(key); it != textures_.end()) return it->second;
  if (failed_.count(path)) return 0;
  const std::filesystem::path asked(path);
  const std::filesystem::path file = asked.is_absolute() || root_.empty() ? asked : root_ / asked;
  Pixels pixels;
  std::string error;
  if (!loadImage(file, pixels, error)) {
    log::warning("texture " + error);
    failed_.insert(path);
    return 0;
  }
  const GLuint texture = gl::uploadTexture(pixels, sampling);
  textures_[key] = texture;
  return texture;
}

GLuint TextureCache::white() {
  if (!white_) {
    Pixels one;
    one.width = one.height = 1;
    one.rgba = {255, 255, 255, 255};
    white_ = gl::uploadTexture(one, gl::Sampling::Clamp);
  }
  return white_;
}

}  // namespace engine::render
