/*
 * Loads and saves RGBA pictures through stb and looks up single pixels in them. The screen lookups
 * turn a bottom-up point into a top-down row and go through Pixels::at, so one bounds check serves
 * them all. A failed load leaves the output picture as it was.
 */
#include "engine/render/pixels.hpp"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cerrno>
#include <cmath>
#include <cstring>

namespace engine::render {

std::array<uint8_t, 4> Pixels::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
  const size_t i = (static_cast<size_t>(y) * width + x) * 4;
  return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

std::array<uint8_t, 4> Pixels::atScreen(Vec2 screenPoint) const {
  // Rounding down puts -0.5 in column -1, outside the picture; a plain cast would give column 0.
  const int x = static_cast<int>(std::floor(screenPoint.x));
  const int yUp = static_cast<int>(std::floor(screenPoint.y));
  // In a picture 100 rows high, y = 0.5 lies in the bottom row: 100 - 1 - 0 = 99.
  return at(x, height - 1 - yUp);
}

Color Pixels::colorAtScreen(Vec2 screenPoint) const {
  const auto p = atScreen(screenPoint);
  return Color(p[0], p[1], p[2], p[3]) / 255.0f;
}

bool loadImage(const std::filesystem::path& file, Pixels& out, std::string& error) {
  int w = 0, h = 0, channels = 0;
  // The 4 asks for four channels whatever the file holds; the byte count copied below relies on
  // it.
  stbi_uc* data = stbi_load(file.c_str(), &w, &h, &channels, 4);
  if (!data) {
    const char* reason = stbi_failure_reason();
    error = file.string() + ": " + (reason ? reason : "cannot read the picture");
    return false;
  }
  out.width = w;
  out.height = h;
  out.rgba.assign(data, data + static_cast<size_t>(w) * h * 4);
  stbi_image_free(data);
  return true;
}

bool writePng(const std::filesystem::path& file, const Pixels& pixels, std::string& error) {
  if (pixels.empty() || pixels.rgba.size() < static_cast<size_t>(pixels.width) * pixels.height * 4) {
    error = file.string() + ": no picture to write";
    return false;
  }
  if (!stbi_write_png(file.c_str(), pixels.width, pixels.height, 4, pixels.rgba.data(), pixels.width * 4)) {
    error = file.string() + ": cannot write the PNG file (" + std::strerror(errno) + ")";
    return false;
  }
  return true;
}

}  // namespace engine::render
