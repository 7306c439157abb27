#pragma once
// TrueType text for the UI (stb_truetype): glyph atlases baked per pixel size, and the layout of
// a text block inside its rect.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"

namespace engine::render {

/// Where the renderer looks for the UI font when it is given none (Debian's fonts-dejavu-core).
inline constexpr const char* kDefaultFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

/// One glyph's place in an atlas and its metrics, in the atlas's baked pixels.
struct AtlasGlyph {
  uint32_t codepoint = 0;
  uint16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // rect in the atlas, rows from the top
  float xoff = 0, yoff = 0, xoff2 = 0, yoff2 = 0;  // quad corners from the pen, +y down
  float advance = 0;
};

/// Every glyph the UI draws (Latin-1 and common punctuation) baked at one pixel height, as
/// coverage (0–255) one byte a pixel, rows from the top.
struct FontAtlas {
  int pixelHeight = 0;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> coverage;
  std::vector<AtlasGlyph> glyphs;  // sorted by codepoint
  /// The glyph of `codepoint`, or of '?' when the atlas lacks it.
  const AtlasGlyph& glyph(uint32_t codepoint) const;
};

/// A glyph to draw: a quad in the text rect's own unrotated frame (pixels from the rect's
/// bottom-left corner, +y up) and its texture rect in the atlas (0–1, v from the top).
struct GlyphQuad {
  Vec2 min, max;
  Vec2 uvMin, uvMax;
};

struct TextLayout {
  std::vector<GlyphQuad> quads;
  /// Lines after wrapping, and the block's size in pixels.
  int lines = 0;
  Vec2 size{0.0f};
};

class Font {
 public:
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  /// Reads a TrueType file. Returns nullptr with `error` set when it cannot.
  static std::unique_ptr<Font> load(const std::filesystem::path& file, std::string& error);

  /// The atlas height to bake for drawing text `pixelHeight` tall: sizes are rounded so that a
  /// scaling UI bakes a handful of atlases, not one per frame, and capped at kMaxBakedHeight
  /// (larger text is drawn from that atlas, magnified).
  static int bakedHeightFor(float pixelHeight);
  static constexpr int kMaxBakedHeight = 128;

  /// Bakes every glyph at `pixelHeight` (1–kMaxBakedHeight) pixels from the top of the tallest
  /// letter's ascent to the bottom of its descent.
  FontAtlas bake(int pixelHeight) const;

  /// Distance between baselines for text `pixelHeight` tall, in pixels.
  float lineHeight(float pixelHeight) const;

  /// Lays `utf8` out for drawing from `atlas` at `pixelHeight`: lines break at '\n' and, when a
  /// line is wider than `rectSize.x`, at spaces (a single word wider than that overflows). The
  /// block sits in the rect by `alignment` (x: 0 left, 0.5 centre, 1 right; y: 0 bottom, 0.5
  /// middle, 1 top) and may overflow it. Invalid UTF-8 bytes and missing glyphs draw as '?'.
  TextLayout layout(std::string_view utf8, const FontAtlas& atlas, float pixelHeight, Vec2 rectSize,
                    Vec2 alignment) const;

 private:
  Font() = default;
  struct Data;
  std::unique_ptr<Data> data_;
};

/// `utf8` as code points; each invalid byte becomes '?'.
std::vector<uint32_t> decodeUtf8(std::string_view utf8);

}  // namespace engine::render
