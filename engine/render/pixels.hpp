#pragma once
// Pictures in memory: captured frames, and sprites and textures read from PNG/JPEG files.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/math.hpp"

namespace engine::render {

/// 8-bit RGBA pixels, rows from the top of the picture down (the order PNG files keep).
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;

  bool empty() const { return width <= 0 || height <= 0; }
  /// The pixel at column `x`, row `y` from the top; {0,0,0,0} outside the picture.
  std::array<uint8_t, 4> at(int x, int y) const;
  /// The pixel under a UI screen point (pixels from the bottom-left, +y up, as ScreenRect uses),
  /// rounded down to whole pixels; {0,0,0,0} outside the picture.
  std::array<uint8_t, 4> atScreen(Vec2 screenPoint) const;
  /// The same pixel as a colour with channels 0–1.
  Color colorAtScreen(Vec2 screenPoint) const;
};

/// Reads a PNG, JPEG, BMP or TGA file as RGBA. False with `error` set when it cannot.
bool loadImage(const std::filesystem::path& file, Pixels& out, std::string& error);
/// Writes `pixels` as a PNG file. False with `error` set when it cannot (empty picture, no
/// such folder, disk full).
bool writePng(const std::filesystem::path& file, const Pixels& pixels, std::string& error);

}  // namespace engine::render
