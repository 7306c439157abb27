// The UI over the scene: images, buttons in each state, text, turns, fills, drawing order and
// sprites, all where the UI's own layout says they are.

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "render_fixture.hpp"

namespace engine::render::testing {
namespace {

// Adds a canvas to the offscreen scene and compares the drawn UI with the rects the UI's own
// layout computes. A test builds elements under canvas_, asks rectOf where they lie, calls frame()
// and samples the picture at points derived from those rects. Screen points count from the bottom
// left with y going up, while rows of Pixels count from the top, so code that walks the rows has
// to convert. Both sides use the fixture's 320 × 200 size, which keeps layout and picture
// comparable.
class UiRendering : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    // A skip in the base SetUp only returns from that function, so without this check the canvas
    // would still be set up after it.
    if (IsSkipped()) return;
    canvas_ = &scene_.createObject("Canvas");
    ui::Canvas& canvas = canvas_->addComponent<ui::Canvas>();
    // One canvas unit per pixel, so the cases read in pixels.
    canvas.scaleWithScreenSize = false;
    canvas.scaleFactor = 1.0f;
  }

  /// An element centred `offset` pixels from the screen's centre, `size` pixels big.
  GameObject& element(const std::string& name, Vec2 offset, Vec2 size, GameObject* parent = nullptr) {
    // With a parent the element hangs below it instead of directly below the canvas, and its
    // offset is then relative to that parent.
    GameObject& o = scene_.createObject(name, parent ? &parent->transform() : &canvas_->transform());
    ui::RectTransform& rect = o.addComponent<ui::RectTransform>();
    rect.anchoredPosition = offset;
    rect.sizeDelta = size;
    return o;
  }
  ui::Image& image(const std::string& name, Vec2 offset, Vec2 size, Color color) {
    ui::Image& i = element(name, offset, size).addComponent<ui::Image>();
    i.color = color;
    return i;
  }
  ui::ScreenRect rectOf(const Component& c) const { return ui::screenRectOf(c.gameObject(), screen()); }

  /// Pixels brighter than half in the picture, inside and outside `rect` (grown by `margin`).
  static std::pair<int, int> brightPixels(const Pixels& p, const ui::ScreenRect& rect, float margin) {
    int inside = 0, outside = 0;
    for (int y = 0; y < p.height; ++y) {
      for (int x = 0; x < p.width; ++x) {
        // The half moves to the pixel's centre, and the subtraction turns the row around: row 0 of
        // 200 lies at y = 199.5.
        const Vec2 point{x + 0.5f, p.height - y - 0.5f};
        const auto px = p.at(x, y);
        // The three channels together must reach 384, an average of 128. A pure red pixel sums to
        // 255 and counts as dark, so this suits white or pale content.
        if (px[0] + px[1] + px[2] < 3 * 128) continue;
        const bool in = point.x >= rect.min.x - margin && point.x <= rect.max().x + margin &&
                        point.y >= rect.min.y - margin && point.y <= rect.max().y + margin;
        ++(in ? inside : outside);
      }
    }
    return {inside, outside};
  }

  // Points to an object of scene_, which owns it; stays null when the test is skipped.
  GameObject* canvas_ = nullptr;
};

TEST_F(UiRendering, DrawsImagesWhereTheirScreenRectsSayOverTheScene) {
  addCamera({0, 0, -10}, {0, 0, 0, 1});
  addFlatLight();
  addMesh("Box", Shape::Box, {0, 0, 0}, {1, 1, 1, 1});  // behind the middle image
  struct Case {
    Vec2 offset, size;
    Color color;
  };
  const Case cases[] = {
      {{0, 0}, {40, 30}, {1, 0, 0, 1}},
      {{-110, 60}, {60, 40}, {0, 1, 0, 1}},
      {{120, -70}, {50, 20}, {0, 0, 1, 1}},
  };
  // Kept in the order of the cases, so index i finds both the image and its expected colour. The
  // pointers must stay valid while further objects are created.
  std::vector<ui::Image*> images;
  for (const Case& c : cases) images.push_back(&image("Image", c.offset, c.size, c.color));
  const Pixels picture = frame();
  for (size_t i = 0; i < images.size(); ++i) {
    // The second case is centred at (160 - 110, 100 + 60) = (50, 160), so its rect runs from (20,
    // 140) to (80, 180). The samples at (21, 141) and (79, 179) are inside it, those at (18, 138)
    // and (82, 182) outside.
    const ui::ScreenRect rect = rectOf(*images[i]);
    SCOPED_TRACE(::testing::Message() << "image " << i);
    EXPECT_LT(colorDistance(picture.colorAtScreen(rect.center()), cases[i].color), 0.01f);
    // Just inside each corner it is the image; just outside, what lies beneath.
    EXPECT_LT(colorDistance(picture.colorAtScreen(rect.min + 1.0f), cases[i].color), 0.01f);
    EXPECT_LT(colorDistance(picture.colorAtScreen(rect.max() - 1.0f), cases[i].color), 0.01f);
    EXPECT_GT(colorDistance(picture.colorAtScreen(rect.min - 2.0f), cases[i].color), 0.5f);
    EXPECT_GT(colorDistance(picture.colorAtScreen(rect.max() + 2.0f), cases[i].color), 0.5f);
  }
  // The renderer laid the UI out for the picture it drew: a press there finds the image.
  EXPECT_EQ(ui::eventSystem(engine_).screenSize(), screen());
  EXPECT_EQ(ui::eventSystem(engine_).raycast(rectOf(*images[1]).center()), &images[1]->gameObject());
}

TEST_F(UiRendering, DrawsEachButtonStateInItsOwnLook) {
  // The graphic is white so that the state's colour shows unchanged.
  ui::Image& graphic = image("Button", {0, 0}, {80, 40}, {1, 1, 1, 1});
  ui::Button& button = graphic.gameObject().addComponent<ui::Button>();
  button.normalColor = {1, 1, 1, 1};
  button.highlightedColor = {0, 1, 0, 1};
  button.pressedColor = {1, 0, 0, 1};
  button.disabledColor = {0, 0, 1, 1};
  ui::EventSystem& events = ui::eventSystem(engine_);
  // The pointer positions below are in pixels of this screen, so the event system must know its
  // size before it can find the button under them.
  events.setScreenSize(screen());
  const Vec2 centre = rectOf(graphic).center();
  const Vec2 away{5, 5};

  struct Step {
    const char* what;
    std::function<void()> act;
    Color expected;
  };
  // The steps build on each other and must run in this order: the press needs the pointer over the
  // button, and the release moves away first so that neither hover nor press remains. The colours
  // are copied into the table, so they have to be set before it.
  const Step steps[] = {
      {"normal", [] {}, button.normalColor},
      {"hovered", [&] { events.pointerMove(centre); }, button.highlightedColor},
      {"pressed", [&] { events.pointerDown(centre); }, button.pressedColor},
      {"released elsewhere", [&] { events.pointerMove(away); events.pointerUp(away); }, button.normalColor},
      {"not interactable", [&] { button.interactable = false; }, button.disabledColor},
  };
  for (const Step& step : steps) {
    step.act();
    // frame() advances the engine by a single sixtieth of a second, so the new look must be
    // complete by then, without a slow fade.
    EXPECT_LT(colorDistance(frame().colorAtScreen(centre), step.expected), 0.01f) << step.what;
  }
}

TEST_F(UiRendering, DrawsALockedButtonUnlikeAnOpenOne) {
  // Default state colours, as a level-select panel has them.
  ui::Image& open = image("Open", {-60, 0}, {80, 40}, {0.9f, 0.6f, 0.2f, 1});
  open.gameObject().addComponent<ui::Button>();
  ui::Image& locked = image("Locked", {60, 0}, {80, 40}, {0.9f, 0.6f, 0.2f, 1});
  locked.gameObject().addComponent<ui::Button>().interactable = false;
  const Pixels picture = frame();
  const Color a = picture.colorAtScreen(rectOf(open).center());
  const Color b = picture.colorAtScreen(rectOf(locked).center());
  // The open button shows its image's own colour, so the default normal state must not tint it.
  // The locked one only has to differ by more than 0.1 in some channel, which leaves its exact
  // look free.
  EXPECT_LT(colorDistance(a, open.color), 0.01f);
  EXPECT_GT(colorDistance(a, b), 0.1f);
}

TEST_F(UiRendering, DrawsTextInsideItsRectWhereItsAlignmentPutsIt) {
  struct Case {
    float alignment;
    float from, to;  // where the lit pixels' middle lies, as fractions of the rect's width
  };
  const Case cases[] = {{0.0f, 0.0f, 0.35f}, {0.5f, 0.4f, 0.6f}, {1.0f, 0.65f, 1.0f}};
  GameObject& label = element("Label", {0, 0}, {260, 60});
  ui::Text& text = label.addComponent<ui::Text>();
  text.text = "Play";
  text.fontSize = 32;
  // Alignment moves the text within the rect and not the rect itself, so one rect serves all the
  // cases.
  const ui::ScreenRect rect = rectOf(text);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "alignment " << c.alignment);
    text.alignment = {c.alignment, 0.5f};
    const Pixels picture = frame();
    const auto [inside, outside] = brightPixels(picture, rect, 1.0f);
    // Without this lower limit a picture with no text at all would pass the check that nothing is
    // lit outside.
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);
    double sum = 0;
    int count = 0;
    for (int x = 0; x < picture.width; ++x)
      for (int y = 0; y < picture.height; ++y)
        if (picture.at(x, y)[0] > 128) sum += x, ++count;
    ASSERT_GT(count, 0);
    // Averages the lit columns and expresses the result as a fraction of the rect, which is 260
    // wide and starts at x = 30. An average column of 159.5 gives (160 - 30) / 260 = 0.5, the
    // exact middle.
    const double middle = (sum / count + 0.5 - rect.min.x) / rect.size.x;
    EXPECT_GE(middle, c.from);
    EXPECT_LE(middle, c.to);
  }
}

TEST_F(UiRendering, TurnsElementsAboutTheirPivot) {
  ui::Image& bar = image("Bar", {0, 0}, {160, 20}, {1, 1, 0, 1});
  const Vec2 centre = rectOf(bar).center();
  bar.gameObject().getComponent<ui::RectTransform>()->setRotation(90.0f);
  const Pixels picture = frame();
  // Turned a quarter: the bar stands upright through the same centre.
  EXPECT_LT(colorDistance(picture.colorAtScreen(centre + Vec2(0, 60)), bar.color), 0.01f);
  EXPECT_LT(colorDistance(picture.colorAtScreen(centre - Vec2(0, 60)), bar.color), 0.01f);
  // Lying flat, the bar covered x from 80 to 240 and so this point at 220. Upright it covers only
  // 150 to 170, which proves that it turned and did not merely grow.
  EXPECT_GT(colorDistance(picture.colorAtScreen(centre + Vec2(60, 0)), bar.color), 0.5f);
}

TEST_F(UiRendering, FillsBarsFromTheLeftByTheirFillAmount) {
  ui::Image& bar = image("Bar", {0, 0}, {200, 20}, {0, 1, 1, 1});
  bar.fillAmount = 0.25f;
  const ui::ScreenRect rect = rectOf(bar);
  const Pixels picture = frame();
  const float y = rect.center().y;
  // The bar spans x from 60 to 260, and a quarter of it ends at 110. The sample at 80 is therefore
  // filled, while those at 140 and 240 are not.
  EXPECT_LT(colorDistance(picture.colorAtScreen({rect.min.x + 20, y}), bar.color), 0.01f);
  EXPECT_GT(colorDistance(picture.colorAtScreen({rect.min.x + 80, y}), bar.color), 0.5f);
  EXPECT_GT(colorDistance(picture.colorAtScreen({rect.min.x + 180, y}), bar.color), 0.5f);
}

TEST_F(UiRendering, DrawsLaterElementsOverEarlierOnes) {
  ui::Image& back = image("Back", {0, 0}, {120, 80}, {1, 0, 0, 1});
  ui::Image& front = image("Front", {20, 0}, {120, 80}, {0, 0, 1, 0.5f});
  const Pixels picture = frame();
  // There is no camera here, so the backdrop is read from a corner instead of being assumed.
  const Color backdrop = picture.colorAtScreen({1, 1});
  EXPECT_LT(colorDistance(picture.colorAtScreen(rectOf(back).min + 5.0f), back.color), 0.01f);
  // Where they overlap, the later, half see-through image lies over the earlier one.
  EXPECT_LT(colorDistance(picture.colorAtScreen(rectOf(back).center()), {0.5f, 0, 0.5f, 1}), 0.02f);
  // The back image ends at x = 220 and this point is at 235, so the half see-through front image
  // mixes with the backdrop alone.
  EXPECT_LT(colorDistance(picture.colorAtScreen(rectOf(front).max() - 5.0f), (backdrop + front.color) * 0.5f), 0.02f);
}

TEST_F(UiRendering, DrawsSpritesUprightFromTheContentFolder) {
  // A 2 × 2 picture: red, green over blue, white.
  Pixels sprite;
  sprite.width = sprite.height = 2;
  // The first row of bytes is the top of the picture, which the checks below rely on to catch a
  // sprite drawn upside down.
  sprite.rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  std::filesystem::create_directories(content_ / "ui");
  std::string error;
  ASSERT_TRUE(writePng(content_ / "ui" / "quad.png", sprite, error)) << error;
  ui::Image& picture = image("Sprite", {0, 0}, {100, 100}, {1, 1, 1, 1});
  picture.sprite = "ui/quad.png";
  const ui::ScreenRect rect = rectOf(picture);
  const Pixels shot = frame();
  // Takes fractions of the rect counted from its lower left corner. With the rect starting at
  // (110, 50), at(0.1, 0.9) reads the point (120, 140), near the top left.
  auto at = [&](float fx, float fy) { return shot.colorAtScreen(rect.min + rect.size * Vec2(fx, fy)); };
  // Near the corners, where smooth sampling leaves each texel's colour pure.
  EXPECT_LT(colorDistance(at(0.1f, 0.9f), {1, 0, 0, 1}), 0.01f);  // top left
  EXPECT_LT(colorDistance(at(0.9f, 0.9f), {0, 1, 0, 1}), 0.01f);  // top right
  EXPECT_LT(colorDistance(at(0.1f, 0.1f), {0, 0, 1, 1}), 0.01f);  // bottom left
  EXPECT_LT(colorDistance(at(0.9f, 0.1f), {1, 1, 1, 1}), 0.01f);  // bottom right
}

TEST_F(UiRendering, DrawsAPanelOfButtonsAndLabelsInAFewDrawCalls) {
  for (int i = 0; i < 24; ++i) {
    // Six columns and four rows: i % 6 picks the column and the whole-number division i / 6 the
    // row. Steps of 48 and 40 leave gaps between the 44 × 34 buttons.
    ui::Image& button = image("Button", {-120.0f + (i % 6) * 48.0f, -60.0f + (i / 6) * 40.0f}, {44, 34}, {0.3f, 0.3f, 0.8f, 1});
    // Every third button is locked, so differing state colours must not split the batch.
    button.gameObject().addComponent<ui::Button>().interactable = i % 3 != 0;
    GameObject& label = element("Label", {0, 0}, {44, 34}, &button.gameObject());
    ui::Text& text = label.addComponent<ui::Text>();
    text.text = std::to_string(i + 1);
    text.fontSize = 18;
  }
  frame();
  const FrameStats& stats = view_->renderer().stats();
  // 24 images and 24 labels make 48 items; the Button components add none of their own.
  EXPECT_EQ(stats.uiItems, 48);
  // The first plain rect comes before any text; after that, rects share the text's atlas.
  EXPECT_LE(stats.uiDrawCalls, 2);
}

}  // namespace
}  // namespace engine::render::testing
