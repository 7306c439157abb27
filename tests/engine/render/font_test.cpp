// UI text without GL: UTF-8 decoding, atlas baking and the layout of a text block in its rect.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/render/font.hpp"

namespace engine::render {
namespace {

// Feeds text through the stages that come before drawing: bytes to code points, a font file to a
// baked atlas, and a string to placed glyph quads. The layout tests share one font and one atlas
// baked at 24, made anew for each test, and are skipped if the font can't be loaded. Separate
// tests cover the choice of baked size and the errors for unusable files.
TEST(Utf8Decoding, TurnsEveryBrokenSequenceIntoOneQuestionMarkPerByte) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<uint32_t> expected;
  };
  // Valid sequences join their payload bits: E2 80 94 gives 0x2014. C0 AF would come to 0x2F, a
  // slash in two bytes where one is enough, so both bytes are refused. The "a\x80" "b" literal is
  // split because b is a hex digit and would otherwise join the escape.
  const Case cases[] = {
      {"ascii", "Go", {'G', 'o'}},
      {"two bytes", "\xC3\xBC", {0xFC}},
      {"three bytes", "\xE2\x80\x94", {0x2014}},
      {"four bytes", "\xF0\x9F\x94\xAB", {0x1F52B}},
      {"stray continuation", "a\x80" "b", {'a', '?', 'b'}},
      {"cut short", "\xE2\x80", {'?', '?'}},
      {"overlong slash", "\xC0\xAF", {'?', '?'}},
      {"surrogate", "\xED\xA0\x80", {'?', '?', '?'}},
  };
  for (const Case& c : cases) EXPECT_EQ(decodeUtf8(c.text), c.expected) << c.what;
}

class TextLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    font_ = Font::load(kDefaultFontFile, error);
    // The skip returns from here before the bake, and the test body doesn't run, so no layout test
    // meets a null font.
    if (!font_) GTEST_SKIP() << "the DejaVu font is not installed (fonts-dejavu-core): " << error;
    atlas_ = font_->bake(24);
  }
  TextLayout layout(const std::string& text, Vec2 rect, Vec2 alignment = {0.5f, 0.5f}) const {
    return font_->layout(text, atlas_, 24.0f, rect, alignment);
  }
  static Vec2 lowest(const TextLayout& l) {
    // Starts beyond any real coordinate so that the first quad always wins; a layout without quads
    // would return this start value.
    Vec2 lo(1e9f);
    for (const GlyphQuad& q : l.quads) lo = glm::min(lo, q.min);
    return lo;
  }
  static Vec2 highest(const TextLayout& l) {
    Vec2 hi(-1e9f);
    for (const GlyphQuad& q : l.quads) hi = glm::max(hi, q.max);
    return hi;
  }
  std::unique_ptr<Font> font_;
  FontAtlas atlas_;
};

TEST_F(TextLayoutTest, BakesEveryGlyphTheGameWritesIntoTheAtlas) {
  ASSERT_GT(atlas_.width, 0);
  for (uint32_t cp : {uint32_t('A'), uint32_t('g'), 0xE9u, 0x2014u, 0x20ACu}) {
    const AtlasGlyph& g = atlas_.glyph(cp);
    // A code point the atlas lacks comes back as the question mark's entry, so this comparison
    // proves the glyph is its own and not the fallback.
    EXPECT_EQ(g.codepoint, cp);
    EXPECT_GT(g.x1, g.x0);
    EXPECT_LE(g.x1, atlas_.width);
    EXPECT_LE(g.y1, atlas_.height);
  }
  EXPECT_EQ(atlas_.glyph(0x4E2D).codepoint, uint32_t('?'));  // no CJK in the atlas
}

TEST_F(TextLayoutTest, BreaksLinesAtNewlinesAndAtSpacesWhenTooWide) {
  struct Case {
    std::string text;
    float width;
    int lines;
  };
  // A blank line counts, so "a\nb\n\nc" makes four lines, and empty text still counts as one.
  const Case cases[] = {
      {"Play", 300, 1},
      {"Select level", 300, 1},
      {"Select level", 80, 2},
      {"one two three four", 60, 4},
      {"Unbreakable", 10, 1},  // a single word overflows rather than break
      {"a\nb\n\nc", 300, 4},
      {"", 300, 1},
  };
  for (const Case& c : cases) {
    const TextLayout l = layout(c.text, {c.width, 200});
    EXPECT_EQ(l.lines, c.lines) << '"' << c.text << "\" in " << c.width;
    // Width is checked only where lines were broken at spaces, since a lone word may overflow.
    if (c.lines > 1 && c.text.find('\n') == std::string::npos && c.text.find(' ') != std::string::npos) {
      EXPECT_LE(l.size.x, c.width) << c.text;
    }
  }
}

TEST_F(TextLayoutTest, PlacesTheBlockInItsRectByItsAlignment) {
  const Vec2 rect{400, 100};
  struct Case {
    Vec2 alignment;
    bool left, right, bottom, top;  // which rect edges the glyphs hug (within 4 px)
  };
  // Alignment runs from 0 at the left and bottom to 1 at the right and top, with y growing
  // upwards.
  const Case cases[] = {
      {{0, 0}, true, false, true, false},
      {{1, 1}, false, true, false, true},
      {{0, 1}, true, false, false, true},
      {{0.5f, 0.5f}, false, false, false, false},
  };
  for (const Case& c : cases) {
    const TextLayout l = layout("Mission", rect, c.alignment);
    const Vec2 lo = lowest(l), hi = highest(l);
    SCOPED_TRACE(::testing::Message() << c.alignment.x << ", " << c.alignment.y);
    EXPECT_EQ(lo.x < 4, c.left);
    EXPECT_EQ(hi.x > rect.x - 4, c.right);
    EXPECT_EQ(lo.y < 6, c.bottom);
    EXPECT_EQ(hi.y > rect.y - 6, c.top);
    EXPECT_GE(lo.x, -1.0f);
    EXPECT_LE(hi.x, rect.x + 1.0f);
  }
  // Centred: as much room left as right.
  const TextLayout centred = layout("Mission", rect);
  // The left gap is the lowest x and the right gap is 400 minus the highest x.
  EXPECT_NEAR(lowest(centred).x, rect.x - highest(centred).x, 3.0f);
}

TEST_F(TextLayoutTest, StacksLinesTopToBottom) {
  const TextLayout l = layout("A\nB", {200, 200});
  // The newline yields no quad of its own, leaving one for each letter.
  ASSERT_EQ(l.quads.size(), 2u);
  EXPECT_GT(l.quads[0].min.y, l.quads[1].max.y);
  // A and B both stand on their baselines, so the gap between their lower edges is the line
  // height.
  EXPECT_NEAR(l.quads[0].min.y - l.quads[1].min.y, font_->lineHeight(24.0f), 1.0f);
}

TEST(FontBaking, RoundsSizesToAFewAtlasesAndCapsThem) {
  int previous = 0;
  for (float h = 1; h < 400; h += 0.5f) {
    const int baked = Font::bakedHeightFor(h);
    EXPECT_GE(baked, previous);
    EXPECT_LE(baked, Font::kMaxBakedHeight);
    if (h <= 32) {
      // Up to 32 the baked size stays within half a unit of the request, with a floor of 6: a
      // request of 1 bakes at 6.
      EXPECT_NEAR(baked, std::max(6.0f, h), 0.5f + 1e-3f);
    }
    previous = baked;
  }
  std::vector<int> sizes;
  // Asks for 640 sizes in quarter steps; fewer than 20 distinct results means nearby sizes share
  // an atlas.
  for (float h = 40; h < 200; h += 0.25f) sizes.push_back(Font::bakedHeightFor(h));
  std::sort(sizes.begin(), sizes.end());
  sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
  EXPECT_LT(sizes.size(), 20u);
}

TEST(FontLoading, RefusesFilesThatAreNoFont) {
  std::string error;
  EXPECT_EQ(Font::load("/no/such/font.ttf", error), nullptr);
  EXPECT_NE(error.find("font.ttf"), std::string::npos);
  const auto junk = std::filesystem::temp_directory_path() / "talon-font-test-junk.ttf";
  {
    // The inner scope closes the stream, so the bytes are on disk before the load reads them.
    std::ofstream out(junk);
    out << "not a font at all";
  }
  EXPECT_EQ(Font::load(junk, error), nullptr);
  std::filesystem::remove(junk);
  EXPECT_NE(error.find("TrueType"), std::string::npos);
}

}  // namespace
}  // namespace engine::render
