// UI layout: anchors, pivot and size to screen pixels, canvas scaling, turns about the screen
// axis and hit tests on turned rects.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/rect_transform.hpp"

namespace engine::ui {
namespace {

// Places elements on a canvas and compares the screen rects computed for them with numbers worked
// out by hand. A Placement is copied into a RectTransform by element(), and the rect is then read
// back through screenRect() or screenRectOf(), which take in the parents, the canvas scale and the
// turn. The tests build up from single rects to nested ones, then to scaling by screen size,
// turning, hit tests and local scale. Positions are in pixels with y pointing up, and the
// tolerance absorbs the rounding that scaling and turning bring in.
constexpr float kPixelTolerance = 1e-2f;

// The defaults describe a 100 × 100 rect centred in its parent, so `{}` is a usable case. The
// tables fill this by position, so reordering the fields would silently change their meaning.
struct Placement {
  Vec2 anchorMin{0.5f};
  Vec2 anchorMax{0.5f};
  Vec2 pivot{0.5f};
  Vec2 position{0.0f};
  Vec2 sizeDelta{100.0f};
};

// One canvas on a 1280 × 800 screen with a 1280 × 800 reference: one canvas unit per pixel.
class UiLayout : public ::testing::Test {
 protected:
  GameObject& element(const std::string& name, const Placement& p, Transform* parent = nullptr) {
    // A null parent means the fixture's canvas, not the scene root; a rect outside a canvas cannot
    // be made by this helper.
    GameObject& o = scene_.createObject(name, parent ? parent : &canvas_.transform());
    auto& rt = o.addComponent<RectTransform>();
    rt.anchorMin = p.anchorMin;
    rt.anchorMax = p.anchorMax;
    rt.pivot = p.pivot;
    rt.anchoredPosition = p.position;
    rt.sizeDelta = p.sizeDelta;
    return o;
  }
  static void expectNear(Vec2 got, Vec2 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, kPixelTolerance) << what << " x";
    EXPECT_NEAR(got.y, want.y, kPixelTolerance) << what << " y";
  }

  Engine engine_;
  Scene& scene_ = engine_.createScene("ui");
  // makeCanvas() uses scene_, so this member has to be declared after it.
  GameObject& canvas_ = makeCanvas();

 private:
  GameObject& makeCanvas() {
    GameObject& o = scene_.createObject("Canvas");
    o.addComponent<Canvas>();
    return o;
  }
};

TEST_F(UiLayout, AnchorsPivotAndSizePlaceTheRectOnTheScreen) {
  struct Case {
    const char* name;
    Placement placement;
    Vec2 min;
    Vec2 size;
  };
  // Size is the anchor span times the parent's size, plus sizeDelta. The pivot point lies between
  // the anchors at the pivot's fraction, plus the position. For the row stretched on one axis:
  // width 0.5 * 1280 - 20 = 620, pivot x 320 + 320 + 30 = 670, left edge 670 - 310 = 360.
  const Case cases[] = {
      {"centred", {}, {590, 350}, {100, 100}},
      {"stretched over the whole canvas", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, {0, 0}, {1280, 800}},
      {"stretched with an inset", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}}, {20, 10}, {1240, 780}},
      {"pinned to the bottom-left corner", {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {200, 50}}, {10, 20}, {200, 50}},
      {"pinned to the top-right corner", {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 40}}, {1170, 750}, {100, 40}},
      {"a bar across the top", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 60}}, {0, 740}, {1280, 60}},
      {"a pivot at its top-left corner", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {100, 50}}, {640, 350}, {100, 50}},
      {"stretched on one axis and offset",
       {{0.25f, 0.5f}, {0.75f, 0.5f}, {0.5f, 0.5f}, {30, -100}, {-20, 80}}, {360, 260}, {620, 80}},
      {"stretched with its pivot on the left edge",
       {{0, 0.5f}, {1, 0.5f}, {0, 0.5f}, {10, 0}, {-100, 50}}, {10, 375}, {1180, 50}},
  };
  for (const Case& c : cases) {
    // Elements from earlier rows stay on the canvas; that is harmless, as siblings do not affect
    // each other's rects.
    const ScreenRect r = element(c.name, c.placement).getComponent<RectTransform>()->screenRect();
    expectNear(r.min, c.min, std::string(c.name) + " min");
    expectNear(r.size, c.size, std::string(c.name) + " size");
    EXPECT_EQ(r.rotation, 0.0f) << c.name;
  }
}

TEST_F(UiLayout, ChildrenAreLaidOutInTheirParentsRect) {
  GameObject& panel = element("Panel", {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {200, 50}});
  // Pinned to the panel's right edge, half-way up, pivot on its own left edge.
  GameObject& badge = element("Badge", {{1, 0.5f}, {1, 0.5f}, {0, 0.5f}, {5, 0}, {20, 20}}, &panel.transform());
  // No RectTransform: fills the badge.
  GameObject& fill = scene_.createObject("Fill", &badge.transform());

  // The panel spans x 10 to 210 and y 20 to 70, so the anchor is at (210, 45). Five units to the
  // right gives 215, and half the badge's height below 45 gives 35.
  expectNear(screenRectOf(badge).min, {215, 35}, "badge");
  const ScreenRect f = screenRectOf(fill);
  expectNear(f.min, {215, 35}, "fill min");
  expectNear(f.size, {20, 20}, "fill size");
}

TEST_F(UiLayout, CanvasScaleFollowsTheScreenSize) {
  struct Case {
    const char* name;
    Vec2 screen;
    float match;
    float scale;
  };
  // The match blends the width and height ratios by powers, not linearly: for 1280 × 400 the
  // ratios are 1 and 0.5, and half-way gives the square root of 0.5, about 0.707, where an average
  // would give 0.75. At a match of 1 the phone uses height alone, 1080 / 800 = 1.35.
  const Case cases[] = {
      {"reference size", {1280, 800}, 0.5f, 1.0f},
      {"twice the reference", {2560, 1600}, 0.5f, 2.0f},
      {"half as tall, matching width", {1280, 400}, 0.0f, 1.0f},
      {"half as tall, matching height", {1280, 400}, 1.0f, 0.5f},
      {"half as tall, matching half-way", {1280, 400}, 0.5f, 0.70710678f},
      {"wider phone, matching height", {2400, 1080}, 1.0f, 1.35f},
  };
  auto& canvas = *canvas_.getComponent<Canvas>();
  for (const Case& c : cases) {
    canvas.matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas.scaleFor(c.screen), c.scale, 1e-5f) << c.name;
  }
  // With this off, scaleFactor is returned as it stands, so the check can be exact.
  canvas.scaleWithScreenSize = false;
  canvas.scaleFactor = 1.5f;
  EXPECT_EQ(canvas.scaleFor({2560, 1600}), 1.5f) << "a fixed scale ignores the screen";
}

TEST_F(UiLayout, ACornerButtonKeepsItsPlaceAtTwoScreenSizes) {
  // The pause button of the HUD: 100 × 50 units, 20 units in from the top-right corner.
  GameObject& pause = element("Pause", {{1, 1}, {1, 1}, {1, 1}, {-20, -20}, {100, 50}});
  GameObject& centre = element("Centre", {});

  struct Case {
    Vec2 screen;
    Vec2 pauseMin;
    Vec2 pauseSize;
    Vec2 centreMin;
  };
  const Case cases[] = {
      {{1280, 800}, {1160, 730}, {100, 50}, {590, 350}},
      {{2560, 1600}, {2320, 1460}, {200, 100}, {1180, 700}},
  };
  for (const Case& c : cases) {
    // The elements are not touched between rows: the new size alone has to move them. At 2560 ×
    // 1600 the inset of 20 becomes 40 and the button 200 × 100, so its left edge is at 2560 - 40 -
    // 200 = 2320.
    eventSystem(engine_).setScreenSize(c.screen);
    const std::string at = std::to_string(int(c.screen.x)) + "x" + std::to_string(int(c.screen.y));
    const ScreenRect p = screenRectOf(pause);
    expectNear(p.min, c.pauseMin, "pause min at " + at);
    expectNear(p.size, c.pauseSize, "pause size at " + at);
    expectNear(screenRectOf(centre).min, c.centreMin, "centre min at " + at);
    // Width and height grow by the same factor in both rows, so the result does not depend on the
    // canvas's match setting.
    const float scale = c.screen.x / 1280.0f;
    EXPECT_NEAR(p.scale.x, scale, 1e-5f) << at;
    EXPECT_NEAR(p.scale.y, scale, 1e-5f) << at;
  }
}

TEST_F(UiLayout, TheTurnIsTheObjectsLocalEulerZAboutThePivot) {
  GameObject& button = element("LevelButton", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}});
  auto& rt = *button.getComponent<RectTransform>();

  // The level button spins half a degree a frame through its placement.
  for (int frame = 0; frame < 4; ++frame) rt.rotate(0.5f);
  // Four steps of 0.5 must add up to 2 on the transform itself; the rect has no separate angle
  // that could drift from it.
  EXPECT_NEAR(button.transform().localEulerAngles().z, 2.0f, 1e-3f);
  EXPECT_NEAR(rt.screenRect().rotation, 2.0f, 1e-3f);

  // Whoever sets the placement turns the rect too.
  button.transform().setLocalEulerAngles({0, 0, 90});
  const ScreenRect r = rt.screenRect();
  EXPECT_NEAR(r.rotation, 90.0f, 1e-3f);
  expectNear(r.pivot, {640, 400}, "pivot");
  // Turned counter-clockwise a quarter: the unrotated bottom-left corner is now bottom-right.
  const auto corners = r.corners();
  // The bottom-left corner is (-100, -50) from the pivot. A quarter turn maps (x, y) to (-y, x),
  // giving (50, -100) and so (690, 300). The opposite corner (100, 50) goes to (-50, 100), so
  // (590, 500).
  expectNear(corners[0], {690, 300}, "first corner");
  expectNear(corners[2], {590, 500}, "third corner");
}

TEST_F(UiLayout, HitTestsFollowTheTurnedRect) {
  // 200 × 100 at the centre of the screen (640, 400), turned about its centre.
  GameObject& wide = element("Wide", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}});
  // 100 × 40 with its pivot on its bottom-left corner at (100, 100).
  GameObject& hinged = element("Hinged", {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {100, 40}});

  struct Case {
    const char* name;
    GameObject* object;
    float degrees;
    Vec2 point;
    bool inside;
  };
  // A point is inside if, turned back about the pivot, it falls in the unturned rect, edges
  // included. In the eighth-turn rows (60, 60) from the centre turns back to about (85, 0), within
  // the half-width of 100, while (100, 50) turns back to about 106 along and is out. For the hinge
  // at 90, (-20, 50) becomes (50, 20), inside 100 × 40.
  const Case cases[] = {
      {"unturned: right end", &wide, 0, {730, 400}, true},
      {"unturned: above the top edge", &wide, 0, {640, 480}, false},
      {"unturned: on the edge", &wide, 0, {740, 450}, true},
      {"quarter turn: the right end has left", &wide, 90, {730, 400}, false},
      {"quarter turn: now reaches up", &wide, 90, {640, 480}, true},
      {"eighth turn: along the long diagonal", &wide, 45, {640 + 60, 400 + 60}, true},
      {"eighth turn: an old corner is out", &wide, 45, {740, 450}, false},
      {"half turn: the same rect", &wide, 180, {730, 400}, true},
      {"hinge unturned: right of the pivot", &hinged, 0, {150, 120}, true},
      {"hinge quarter turn: swung above the pivot", &hinged, 90, {80, 150}, true},
      {"hinge quarter turn: right of the pivot is empty", &hinged, 90, {150, 120}, false},
      {"hinge turned back: below the pivot", &hinged, -90, {120, 50}, true},
  };
  for (const Case& c : cases) {
    auto& rt = *c.object->getComponent<RectTransform>();
    // This sets the angle outright, so rows that share an object do not add up their turns.
    rt.setRotation(c.degrees);
    EXPECT_EQ(rt.containsScreenPoint(c.point), c.inside) << c.name;
  }
}

TEST_F(UiLayout, ChildrenTurnWithTheirParent) {
  GameObject& dial = element("Dial", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200}});
  // A marker 80 units right of the dial's centre, in the dial's own frame.
  GameObject& marker = element("Marker", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {80, 0}, {20, 10}},
                               &dial.transform());
  dial.getComponent<RectTransform>()->setRotation(90);
  marker.getComponent<RectTransform>()->setRotation(30);

  const ScreenRect r = screenRectOf(marker);
  // The offset (80, 0) is in the dial's frame, so the quarter turn makes it (0, 80) on the screen
  // and the pivot lands at (640, 480).
  expectNear(r.pivot, {640, 480}, "the marker swung up with the dial");
  // Turns add down the hierarchy: the dial's 90 plus the marker's own 30.
  EXPECT_NEAR(r.rotation, 120.0f, 1e-3f);
  EXPECT_TRUE(r.contains({640, 480}));
  EXPECT_FALSE(r.contains({720, 400})) << "where the marker was before the dial turned";
}

TEST_F(UiLayout, ScaleActsAboutThePivot) {
  GameObject& badge = element("Badge", {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {40, 20}});
  // The axes differ on purpose, so that a swap or a single shared factor would show: 40 * 2 = 80
  // and 20 * 3 = 60. The pivot is the bottom-left corner, so that corner stays at (100, 100) while
  // the rect grows up and to the right.
  badge.transform().setLocalScale({2, 3, 1});
  const ScreenRect r = screenRectOf(badge);
  expectNear(r.min, {100, 100}, "min");
  expectNear(r.size, {80, 60}, "size");
  // The canvas scale is 1 at this screen size, so what remains is the object's own scale.
  expectNear(r.scale, {2, 3}, "scale");
}

}  // namespace
}  // namespace engine::ui
