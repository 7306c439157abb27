// The pointer as SDL reports it (window pixels from the top-left corner): clicks reach the UI
// button under them and nothing else, and drags that begin on a collider, or on a UI view of
// one, reach its object.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/type_builder.hpp"
#include "engine/physics/collider.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/raw_image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "input_rig.hpp"

namespace engine::input {
namespace {

using namespace testkit;

/// Keeps every drag its object gets, with the "Mouse X" the game reads in that frame.
class DragProbe : public Component {
  TALON_COMPONENT(DragProbe, Component)
 public:
  struct Seen {
    Vec2 position;
    Vec2 delta;
    float mouseX;
  };
  void onDrag(const DragEvent& drag) override {
    drags.push_back({drag.position, drag.delta, engine().service<Input>()->axis("Mouse X")});
  }
  std::vector<Seen> drags;
};
TALON_DEFINE_COMPONENT(DragProbe) {}

constexpr float kScreenHeight = 800.0f;  // the event system's screen until a window says otherwise

/// A screen point (bottom-left origin) as SDL's window point (top-left origin).
int windowX(Vec2 screen) { return static_cast<int>(screen.x); }
int windowY(Vec2 screen) { return static_cast<int>(kScreenHeight - screen.y); }

class PointerRouting : public ::testing::Test {
 protected:
  GameObject& canvas() {
    GameObject& o = rig_.scene.createObject("Canvas");
    o.addComponent<ui::Canvas>();
    return o;
  }
  /// A 200 × 100 button with its bottom-left corner at `corner` (screen pixels).
  ui::Button& button(GameObject& parent, const std::string& name, Vec2 corner) {
    GameObject& o = rig_.scene.createObject(name, &parent.transform());
    auto& rt = o.addComponent<ui::RectTransform>();
    rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
    rt.anchoredPosition = corner;
    rt.sizeDelta = {200, 100};
    o.addComponent<ui::Image>();
    auto& b = o.addComponent<ui::Button>();
    b.onClick.addListener([this, name] { clicks_.push_back(name); });
    return b;
  }
  /// A box a unit in front of the camera plane; the fixed pointer ray below sees it at
  /// `screen` (its centre) with 100 pixels to a unit.
  DragProbe& box(const std::string& name, Vec2 screen, float size = 2.0f) {
    GameObject& o = rig_.scene.createObject(name);
    o.transform().setPosition(Vec3((screen.x - 640.0f) / 100.0f, (screen.y - 400.0f) / 100.0f, 10.0f));
    o.addComponent<physics::BoxCollider>().size = Vec3(size);
    return o.addComponent<DragProbe>();
  }
  void useStraightRays() {
    rig_.devices.setPointerRay([](Vec2 p) -> std::optional<Ray> {
      return Ray{Vec3((p.x - 640.0f) / 100.0f, (p.y - 400.0f) / 100.0f, 0.0f), Vec3(0, 0, 1)};
    });
  }

  void press(Vec2 screen) { rig_.send(mouseButtonEvent(SDL_BUTTON_LEFT, true, windowX(screen), windowY(screen))); }
  void release(Vec2 screen) { rig_.send(mouseButtonEvent(SDL_BUTTON_LEFT, false, windowX(screen), windowY(screen))); }
  void moveMouse(Vec2 from, Vec2 to) {
    rig_.send(mouseMotionEvent(windowX(to), windowY(to), windowX(to) - windowX(from), windowY(to) - windowY(from)));
  }
  void finger(uint32_t type, SDL_FingerID id, Vec2 screen) {
    rig_.send(fingerEvent(type, id, screen.x / 1280.0f, (kScreenHeight - screen.y) / kScreenHeight));
  }

  InputRig rig_;
  std::vector<std::string> clicks_;
};

using Clicks = std::vector<std::string>;

TEST_F(PointerRouting, AClickAtAButtonsScreenPositionPressesExactlyThatButton) {
  GameObject& ui = canvas();
  button(ui, "Play", {100, 100});  // x 100–300, y 100–200 from the bottom
  button(ui, "Shop", {100, 300});  // above it
  button(ui, "Quit", {400, 100});  // beside it

  struct Case {
    const char* what;
    Vec2 down;
    Vec2 up;
    Clicks clicks;
  };
  const Case cases[] = {
      {"on Play", {200, 150}, {200, 150}, {"Play"}},
      {"on Shop, above Play (the window counts from the top)", {200, 350}, {200, 350}, {"Shop"}},
      {"on Quit", {450, 120}, {450, 120}, {"Quit"}},
      {"between the buttons", {350, 150}, {350, 150}, {}},
      {"down on Play, up on Quit", {200, 150}, {450, 150}, {}},
      {"down on Play, moved about, up on Play", {200, 150}, {290, 110}, {"Play"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clicks_.clear();
    press(c.down);
    moveMouse(c.down, c.up);
    release(c.up);
    EXPECT_EQ(clicks_, c.clicks);
    const Seen& seen = rig_.frame();
    EXPECT_EQ(seen.down("Fire"), c.clicks.empty() && c.down.x == 350.0f)
        << "only a press on no UI element reaches the game";
  }
}

TEST_F(PointerRouting, AFingerTapPressesTheButtonUnderIt) {
  GameObject& ui = canvas();
  button(ui, "Play", {100, 100});
  button(ui, "Quit", {400, 100});
  finger(SDL_FINGERDOWN, 7, {450, 150});
  finger(SDL_FINGERUP, 7, {450, 150});
  EXPECT_EQ(clicks_, Clicks{"Quit"});
  EXPECT_FALSE(rig_.frame().down("Fire")) << "fingers hold no mouse bindings";
}

TEST_F(PointerRouting, ADragThatBeganOnAColliderReachesEveryComponentOfItsObject) {
  useStraightRays();
  DragProbe& first = box("Model", {640, 400});  // x 540–740, y 300–500 on the screen
  DragProbe& second = first.gameObject().addComponent<DragProbe>();
  DragProbe& disabled = first.gameObject().addComponent<DragProbe>();
  disabled.setEnabled(false);
  DragProbe& other = box("Other", {1000, 400});

  struct Case {
    const char* what;
    bool finger;
  };
  for (const Case& c : {Case{"the mouse", false}, Case{"a finger", true}}) {
    SCOPED_TRACE(c.what);
    first.drags.clear();
    other.drags.clear();
    Vec2 at{640, 400};
    auto moveTo = [&](Vec2 to) {
      if (c.finger) finger(SDL_FINGERMOTION, 1, to);
      else moveMouse(at, to);
      at = to;
    };
    if (c.finger) finger(SDL_FINGERDOWN, 1, at);
    else press(at);
    rig_.frame();
    EXPECT_TRUE(first.drags.empty()) << "a press alone is no drag";

    moveTo({650, 410});
    moveTo({670, 400});
    rig_.frame();
    ASSERT_EQ(first.drags.size(), 1u) << "one drag a frame, with the frame's whole movement";
    EXPECT_EQ(first.drags[0].position, Vec2(670, 400));
    EXPECT_EQ(first.drags[0].delta, Vec2(30, 0));
    EXPECT_NEAR(first.drags[0].mouseX, 3.0f, 1e-4f) << "the drag's frame reads its movement on Mouse X";

    moveTo({1000, 400});  // over the other collider: the drag stays with the first
    rig_.frame();
    rig_.frame();  // no movement, no drag
    ASSERT_EQ(first.drags.size(), 2u);
    EXPECT_EQ(first.drags[1].delta, Vec2(330, 0));

    moveTo({990, 400});
    if (c.finger) finger(SDL_FINGERUP, 1, at);
    else release(at);
    rig_.frame();
    EXPECT_EQ(first.drags.size(), 3u) << "the movement before the lift still counts";
    moveTo({900, 400});
    rig_.frame();
    EXPECT_EQ(first.drags.size(), 3u) << "nothing after the lift";
    EXPECT_TRUE(other.drags.empty());
  }
  EXPECT_EQ(second.drags.size(), 6u);
  EXPECT_TRUE(disabled.drags.empty());
}

TEST_F(PointerRouting, WhereLookingNeedsACapturedPointerAFreeMouseStillTurnsWhatItDrags) {
  useStraightRays();
  DragProbe& model = box("Model", {640, 400});
  rig_.devices.setLookNeedsCapture(true);
  moveMouse({600, 400}, {640, 400});
  EXPECT_EQ(rig_.frame().axis("Mouse X"), 0.0f) << "a hovering mouse only points";

  press({640, 400});
  rig_.frame();
  moveMouse({640, 400}, {670, 400});
  rig_.frame();
  ASSERT_EQ(model.drags.size(), 1u);
  EXPECT_NEAR(model.drags[0].mouseX, 3.0f, 1e-4f) << "the drag's frame reads its movement on Mouse X";
  release({670, 400});
  rig_.frame();
}

TEST_F(PointerRouting, ADragBeginsOnlyOnAColliderThatNoUiCovers) {
  useStraightRays();
  DragProbe& model = box("Model", {640, 400});
  GameObject& ui = canvas();
  GameObject& panel = rig_.scene.createObject("Panel", &ui.transform());
  auto& rt = panel.addComponent<ui::RectTransform>();
  rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
  rt.anchoredPosition = {600, 450};  // over the box's top edge
  rt.sizeDelta = {100, 100};
  panel.addComponent<ui::Image>();

  struct Case {
    const char* what;
    Vec2 down;
    bool drags;
  };
  const Case cases[] = {
      {"on the box", {640, 400}, true},
      {"beside the box", {800, 400}, false},
      {"on a panel over the box", {650, 480}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    model.drags.clear();
    press(c.down);
    moveMouse(c.down, c.down + Vec2(5, 0));
    rig_.frame();
    release(c.down + Vec2(5, 0));
    rig_.frame();
    EXPECT_EQ(model.drags.size(), c.drags ? 1u : 0u);
  }
}

// A view of a display stand in a shop panel: what its camera sees under the pointer is dragged,
// and the press stays the UI's (no button beneath it clicks, the gun's bindings stay down).
TEST_F(PointerRouting, APressOnAViewDragsWhatItsCameraSeesThereAndNothingBeneathIt) {
  constexpr int kStandLayer = 30;
  // The view's camera looks along +Z from (50, 0, 0), 100 view pixels to a unit, and sees the
  // stand's layer alone.
  rig_.devices.setViewRay([](const std::string& texture, Vec2 point, Vec2) -> std::optional<Ray> {
    if (texture != "Stand") return std::nullopt;
    return Ray{Vec3(50.0f + point.x / 100.0f, point.y / 100.0f, 0.0f), Vec3(0, 0, 1), 1u << kStandLayer};
  });
  GameObject& ui = canvas();
  button(ui, "Beneath", {450, 320});  // x 450–650, y 320–420: under the view
  auto view = [&](const std::string& name, const std::string& texture, Vec2 corner) -> GameObject& {
    GameObject& o = rig_.scene.createObject(name, &ui.transform());
    auto& rt = o.addComponent<ui::RectTransform>();
    rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
    rt.anchoredPosition = corner;
    rt.sizeDelta = {400, 200};
    o.addComponent<ui::RawImage>().texture = texture;
    return o;
  };
  view("StandView", "Stand", {400, 300});        // x 400–800, y 300–500
  view("EmptyView", "NoCamera", {400, 550});     // x 400–800, y 550–750
  // The stand is seen at view points x 150–250, y 50–150: the screen's x 550–650, y 350–450.
  GameObject& stand = rig_.scene.createObject("Stand");
  stand.setLayer(kStandLayer);
  stand.transform().setPosition({52, 1, 10});
  stand.addComponent<physics::BoxCollider>().size = Vec3(1.0f);
  DragProbe& turned = stand.addComponent<DragProbe>();
  // In front of it, on a layer the view's camera does not see.
  GameObject& glass = rig_.scene.createObject("Glass");
  glass.transform().setPosition({52, 1, 5});
  glass.addComponent<physics::BoxCollider>().size = Vec3(1.0f);
  DragProbe& unseen = glass.addComponent<DragProbe>();
  rig_.devices.setLookNeedsCapture(true);  // as in a window: a free mouse turns only what it drags

  struct Case {
    const char* what;
    Vec2 down;
    bool drags;
  };
  const Case cases[] = {
      {"on the stand in the view", {600, 400}, true},
      {"on the view beside the stand", {460, 330}, false},
      {"on a view that no camera draws", {600, 650}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    turned.drags.clear();
    clicks_.clear();
    press(c.down);
    EXPECT_FALSE(rig_.frame().held("Fire")) << "a press on a view is the UI's";
    moveMouse(c.down, c.down + Vec2(10, 0));
    const Seen seen = rig_.frame();
    release(c.down + Vec2(10, 0));
    rig_.frame();
    EXPECT_TRUE(clicks_.empty()) << "the view covers the button";
    ASSERT_EQ(turned.drags.size(), c.drags ? 1u : 0u);
    if (c.drags) {
      EXPECT_NEAR(turned.drags[0].mouseX, 1.0f, 1e-4f) << "the drag's frame reads its movement on Mouse X";
      EXPECT_NEAR(seen.axis("Mouse X"), 1.0f, 1e-4f);
    }
  }
  EXPECT_TRUE(unseen.drags.empty());
}

}  // namespace
}  // namespace engine::input
