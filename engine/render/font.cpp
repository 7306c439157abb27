/*
 * Turns a TrueType file into glyph atlases and then text into positioned quads. Baking packs a
 * fixed set of code points into one coverage picture with a sorted glyph table. Layout decodes the
 * text, breaks it into lines and scales the atlas's metrics to the drawn size, so one atlas can
 * serve several sizes. Horizontal metrics come from the atlas and vertical ones from the font, so
 * both must belong to the same typeface.
 */
#include "engine/render/font.hpp"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace engine::render {

namespace {

// A run of consecutive code points: {32, 95} covers 32 to 126.
struct Range {
  uint32_t first, count;
};
// Latin-1 and the punctuation that game text uses (dashes, quotes, bullet, ellipsis, euro).
constexpr Range kRanges[] = {{32, 95}, {160, 96}, {0x2013, 2}, {0x2018, 2}, {0x201C, 2},
                             {0x2022, 1}, {0x2026, 1}, {0x20AC, 1}};

}  // namespace

// stb_truetype keeps a pointer into `bytes` inside `info`, so the bytes must stay unchanged for as
// long as the font is used. The vertical metrics are in unscaled font units, with descent normally
// negative.
struct Font::Data {
  std::vector<unsigned char> bytes;
  stbtt_fontinfo info{};
  int ascent = 0, descent = 0, lineGap = 0;
};

// Defined here, where Data is complete, because unique_ptr needs the full type to delete it.
Font::~Font() = default;

// Binary search, so `glyphs` must stay sorted. When even '?' is absent, as in an empty atlas, the
// result is a static glyph with no area and no advance, so the reference is valid either way.
const AtlasGlyph& FontAtlas::glyph(uint32_t codepoint) const {
  auto find = [this](uint32_t cp) {
    auto it = std::lower_bound(glyphs.begin(), glyphs.end(), cp,
                               [](const AtlasGlyph& g, uint32_t c) { return g.codepoint < c; });
    return it != glyphs.end() && it->codepoint == cp ? &*it : nullptr;
  };
  if (const AtlasGlyph* g = find(codepoint)) return *g;
  if (const AtlasGlyph* g = find('?')) return *g;
  static const AtlasGlyph kNone{};
  return kNone;
}

std::unique_ptr<Font> Font::load(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file.string() + ": cannot open the font";
    return nullptr;
  }
  std::unique_ptr<Font> font(new Font());
  font->data_ = std::make_unique<Data>();
  Data& d = *font->data_;
  d.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // An empty file skips stb_truetype and takes the same error path as an unrecognised one.
  const int offset = d.bytes.empty() ? -1 : stbtt_GetFontOffsetForIndex(d.bytes.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&d.info, d.bytes.data(), offset)) {
    error = file.string() + ": not a TrueType font";
    return nullptr;
  }
  stbtt_GetFontVMetrics(&d.info, &d.ascent, &d.descent, &d.lineGap);
  return font;
}

// Steps widen with size: 45 bakes at 44, 46 at 48, 99 at 96 and 100 at 104. The floor is 6.
int Font::bakedHeightFor(float pixelHeight) {
  const int h = static_cast<int>(std::lround(pixelHeight));
  if (h <= 6) return 6;
  if (h <= 32) return h;                 // small text: exact sizes, where blur shows most
  if (h <= 64) return (h + 2) / 4 * 4;   // a quarter-step up or down is invisible
  return std::min(kMaxBakedHeight, (h + 4) / 8 * 8);
}

FontAtlas Font::bake(int pixelHeight) const {
  pixelHeight = std::clamp(pixelHeight, 1, kMaxBakedHeight);
  // Small glyphs are rasterised at twice the resolution on both axes, which keeps them smoother at
  // fractional positions. Their offsets and advances remain in unscaled baked pixels.
  const int oversample = pixelHeight < 32 ? 2 : 1;
  int glyphCount = 0;
  for (const Range& r : kRanges) glyphCount += static_cast<int>(r.count);
  // Room for every glyph at the font's widest average, with padding; grown if packing fails.
  const double area = glyphCount * (pixelHeight * 0.75 * oversample + 2.0) * (pixelHeight + 2.0);
  // The side is a power of two. At height 32 the 200 glyphs need 200 * 26 * 34 = 176800 pixels, so
  // 256 is too small and 512 is chosen.
  int side = 64;
  while (static_cast<double>(side) * side < area) side *= 2;

  FontAtlas atlas;
  atlas.pixelHeight = pixelHeight;
  // Each retry doubles only the height and starts with a cleared picture and fresh packing data.
  for (int width = side, height = side; height <= 8192; height *= 2) {
    atlas.width = width;
    atlas.height = height;
    atlas.coverage.assign(static_cast<size_t>(width) * height, 0);
    std::vector<stbtt_packedchar> packed(glyphCount);
    std::vector<stbtt_pack_range> ranges;
    int at = 0;
    for (const Range& r : kRanges) {
      stbtt_pack_range range{};
      range.font_size = static_cast<float>(pixelHeight);
      range.first_unicode_codepoint_in_range = static_cast<int>(r.first);
      range.num_chars = static_cast<int>(r.count);
      // Each range writes into its own slice of `packed`, which is sized beforehand so these
      // pointers stay valid.
      range.chardata_for_range = packed.data() + at;
      at += static_cast<int>(r.count);
      ranges.push_back(range);
    }
    stbtt_pack_context pack;
    if (!stbtt_PackBegin(&pack, atlas.coverage.data(), width, height, 0, 1, nullptr)) break;
    stbtt_PackSetOversampling(&pack, oversample, oversample);
    const int ok = stbtt_PackFontRanges(&pack, data_->bytes.data(), 0, ranges.data(), static_cast<int>(ranges.size()));
    stbtt_PackEnd(&pack);
    // Zero means some glyph did not fit; `continue` moves on to the taller picture.
    if (!ok) continue;
    atlas.glyphs.clear();
    at = 0;
    // Must walk the ranges in the same order as above, since `at` is all that ties a packed entry
    // to its code point.
    for (const Range& r : kRanges) {
      for (uint32_t i = 0; i < r.count; ++i, ++at) {
        const stbtt_packedchar& p = packed[at];
        atlas.glyphs.push_back({r.first + i, p.x0, p.y0, p.x1, p.y1, p.xoff, p.yoff, p.xoff2, p.yoff2, p.xadvance});
      }
    }
    std::sort(atlas.glyphs.begin(), atlas.glyphs.end(),
              [](const AtlasGlyph& a, const AtlasGlyph& b) { return a.codepoint < b.codepoint; });
    return atlas;
  }
  // No attempt succeeded. The atlas goes back without glyphs, and layout answers such an atlas
  // with an empty result.
  atlas = FontAtlas{};
  atlas.pixelHeight = pixelHeight;
  return atlas;
}

float Font::lineHeight(float pixelHeight) const {
  const Data& d = *data_;
  const float scale = stbtt_ScaleForPixelHeight(&d.info, pixelHeight);
  return (d.ascent - d.descent + d.lineGap) * scale;
}

TextLayout Font::layout(std::string_view utf8, const FontAtlas& atlas, float pixelHeight, Vec2 rectSize,
                        Vec2 alignment) const {
  TextLayout out;
  // Written as a negated comparison so that NaN is rejected too.
  if (atlas.glyphs.empty() || !(pixelHeight > 0.0f)) return out;
  const Data& d = *data_;
  const float k = pixelHeight / static_cast<float>(atlas.pixelHeight);  // baked pixels → drawn pixels
  const float scale = stbtt_ScaleForPixelHeight(&d.info, pixelHeight);
  const float ascent = d.ascent * scale;
  const float lineHeight = (d.ascent - d.descent + d.lineGap) * scale;
  // The line gap counts only between lines, so a single line's block is just ascent plus descent.
  const float textHeight = (d.ascent - d.descent) * scale;

  // Break into lines: at '\n', and at the last space before a line grows wider than the rect.
  const std::vector<uint32_t> text = decodeUtf8(utf8);
  struct Line {
    size_t begin, end;
    float width;
  };
  std::vector<Line> lines;
  auto advance = [&](uint32_t cp) { return atlas.glyph(cp).advance * k; };
  const float limit = rectSize.x;
  size_t begin = 0;
  // `<=` lets empty text yield one empty line, and a trailing '\n' yield an empty last line.
  while (begin <= text.size()) {
    float width = 0.0f;
    size_t end = begin;
    size_t lastSpace = SIZE_MAX;
    float widthAtSpace = 0.0f;
    while (end < text.size() && text[end] != '\n') {
      const float w = advance(text[end]);
      // A space never causes a wrap itself, and the width saved here excludes it, so a wrapped
      // line is aligned by its visible part.
      if (text[end] == ' ') {
        lastSpace = end;
        widthAtSpace = width;
      } else if (limit > 0.0f && width + w > limit && lastSpace != SIZE_MAX) {
        break;
      }
      width += w;
      ++end;
    }
    // Only the wrap `break` gets here, so lastSpace is set. With 10-pixel glyphs and a limit of
    // 50, "abc def" overflows at 'e': the line is "abc", 30 wide, and scanning restarts at 'd'.
    if (end < text.size() && text[end] != '\n') {
      // Wrapped at lastSpace: the space itself is dropped.
      lines.push_back({begin, lastSpace, widthAtSpace});
      begin = lastSpace + 1;
      continue;
    }
    lines.push_back({begin, end, width});
    if (end >= text.size()) break;
    begin = end + 1;
  }

  out.lines = static_cast<int>(lines.size());
  float blockWidth = 0.0f;
  for (const Line& l : lines) blockWidth = std::max(blockWidth, l.width);
  const float blockHeight = textHeight + lineHeight * static_cast<float>(lines.size() - 1);
  out.size = {blockWidth, blockHeight};
  // y grows upward, so this is the block's upper edge. A 20-pixel block centred in a 100-pixel
  // rect gets 80 * 0.5 + 20 = 60 and spans 40 to 60.
  const float top = (rectSize.y - blockHeight) * alignment.y + blockHeight;
  float baseline = top - ascent;
  for (const Line& l : lines) {
    // Lines are aligned one by one; one wider than the rect starts at a negative x unless
    // left-aligned.
    float pen = (rectSize.x - l.width) * alignment.x;
    for (size_t i = l.begin; i < l.end; ++i) {
      const AtlasGlyph& g = atlas.glyph(text[i]);
      // Glyphs without area produce no quad but still move the pen.
      if (g.x1 > g.x0 && g.y1 > g.y0) {
        GlyphQuad q;
        // Baked offsets grow downward, so the lower edge comes from yoff2. uvMin.y, the glyph's
        // top row, therefore belongs to max.y.
        q.min = {pen + g.xoff * k, baseline - g.yoff2 * k};
        q.max = {pen + g.xoff2 * k, baseline - g.yoff * k};
        q.uvMin = {static_cast<float>(g.x0) / atlas.width, static_cast<float>(g.y0) / atlas.height};
        q.uvMax = {static_cast<float>(g.x1) / atlas.width, static_cast<float>(g.y1) / atlas.height};
        out.quads.push_back(q);
      }
      pen += g.advance * k;
    }
    baseline -= lineHeight;
  }
  return out;
}

std::vector<uint32_t> decodeUtf8(std::string_view utf8) {
  std::vector<uint32_t> out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    // The lead byte's high bits give the number of continuation bytes; -1 marks a byte that cannot
    // start a character.
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    // A sequence cut off by the end of the text fails here, before its missing bytes are read.
    bool ok = extra >= 0 && i + extra < utf8.size();
    for (int j = 1; ok && j <= extra; ++j) {
      const auto cc = static_cast<unsigned char>(utf8[i + j]);
      if ((cc & 0xC0) != 0x80) ok = false;
      // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms and surrogates are as invalid as stray bytes.
    static constexpr uint32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
    if (ok && (cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    if (!ok) {
      out.push_back('?');
      // Skips one byte only, so a valid character right after a bad lead byte is still decoded.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += extra + 1;
  }
  return out;
}

}  // namespace engine::render
