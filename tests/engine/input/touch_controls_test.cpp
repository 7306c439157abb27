// The on-screen controls: the stick writes the movement axes in proportion to the thumb's
// offset, buttons hold their named buttons, the look area turns the view, several fingers work
// at once, the mouse drives them too, and hidden controls take nothing.

#include <gtest/gtest.h>

#include <string>

#include "engine/input/touch_controls.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "input_rig.hpp"

namespace engine::input {
namespace {

using namespace testkit;

// The tests send hand-made SDL events through InputRig, run a frame, and read axes and buttons
// from the Seen it returns. Positions come from the live layout in pixels with the origin at the
// bottom left, and the helpers turn them into SDL's top-left coordinates for a 1280 x 800 window.
// Finger ids matter: a control follows the finger that pressed it until that finger lifts, so each
// press is paired with a release of the same id. Layout and visibility are changed directly on
// controls_, between frames.
class TouchControlsTest : public ::testing::Test {
 protected:
  /// The centre of a control on the screen (pixels, bottom-left origin).
  Vec2 centreOf(const std::string& name) const { return ui::screenRectOf(*rig_.engine.findAny(name)).center(); }
  // Offsets in the tests are multiples of this radius, so they hold whatever size the layout gives
  // the stick.
  float stickRadius() const { return 0.5f * ui::screenRectOf(*rig_.engine.findAny("MoveStick")).size.x; }

  // SDL reports fingers as fractions of the window with y running down. The point (70, 750)
  // becomes 70 / 1280 = 0.055 across and (800 - 750) / 800 = 0.0625 down.
  void finger(uint32_t type, SDL_FingerID id, Vec2 screen) {
    rig_.send(fingerEvent(type, id, screen.x / 1280.0f, (800.0f - screen.y) / 800.0f));
  }
  // Mouse events carry whole pixels, so the fraction is cut off here, unlike in finger().
  void mouse(bool down, Vec2 screen) {
    rig_.send(mouseButtonEvent(SDL_BUTTON_LEFT, down, static_cast<int>(screen.x), static_cast<int>(800.0f - screen.y)));
  }
  // The relative motion is flipped as well: going up from y = 100 to y = 130 sends yrel = -30.
  void mouseTo(Vec2 from, Vec2 to) {
    rig_.send(mouseMotionEvent(static_cast<int>(to.x), static_cast<int>(800.0f - to.y), static_cast<int>(to.x - from.x),
                               static_cast<int>(from.y - to.y)));
  }

  // Must be declared before controls_, because members are initialised in declaration order and
  // createTouchControls needs the rig's engine.
  InputRig rig_;
  TouchControls& controls_ = createTouchControls(rig_.engine);
};

TEST_F(TouchControlsTest, TheStickWritesTheThumbsOffsetAndReturnsToZeroOnRelease) {
  const Vec2 centre = centreOf("MoveStick");
  const float r = stickRadius();
  ASSERT_GT(r, 50.0f);
  auto* knob = rig_.engine.findAny("Knob")->getComponent<ui::RectTransform>();
  struct Case {
    const char* what;
    Vec2 offset;  // in stick radii
    Vec2 axes;
  };
  // Inside the rim the axes equal the offset; beyond it the offset is shortened to length 1 with
  // its direction kept. For (-3, 4) the length is 5, which gives (-0.6, 0.8).
  const Case cases[] = {
      {"half right", {0.5f, 0.0f}, {0.5f, 0.0f}},
      {"a quarter down", {0.0f, -0.25f}, {0.0f, -0.25f}},
      {"up and right on the rim", {0.6f, 0.8f}, {0.6f, 0.8f}},
      {"far right, past the rim", {2.0f, 0.0f}, {1.0f, 0.0f}},
      {"far up-left, past the rim", {-3.0f, 4.0f}, {-0.6f, 0.8f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    finger(SDL_FINGERDOWN, 1, centre);
    finger(SDL_FINGERMOTION, 1, centre + c.offset * r);
    Seen seen = rig_.frame();
    EXPECT_NEAR(seen.axis("Horizontal"), c.axes.x, 1e-3f);
    EXPECT_NEAR(seen.axis("Vertical"), c.axes.y, 1e-3f);
    // The knob is held to the same limit as the axes: with the finger two radii out, it sits one
    // radius from the centre.
    EXPECT_NEAR(glm::length(knob->anchoredPosition), glm::length(c.axes) * r, 0.5f) << "the knob follows, to the rim";
    finger(SDL_FINGERUP, 1, centre + c.offset * r);
    seen = rig_.frame();
    // Exact comparison is intended: letting go must clear the axis, not leave a small remainder.
    EXPECT_EQ(seen.axis("Horizontal"), 0.0f);
    EXPECT_EQ(seen.axis("Vertical"), 0.0f);
    EXPECT_EQ(knob->anchoredPosition, Vec2(0.0f));
  }
}

TEST_F(TouchControlsTest, TwoFingersAtOnceMoveAndFire) {
  const Vec2 stick = centreOf("MoveStick");
  const float r = stickRadius();
  finger(SDL_FINGERDOWN, 10, stick + Vec2(r, 0));
  finger(SDL_FINGERDOWN, 11, centreOf("FireButton"));
  Seen seen = rig_.frame();
  EXPECT_NEAR(seen.axis("Horizontal"), 1.0f, 1e-3f);
  EXPECT_TRUE(seen.down("Fire"));

  // The thumb moves while the finger fires; a third finger on the held stick takes nothing.
  finger(SDL_FINGERMOTION, 10, stick + Vec2(0, r));
  // If this finger took over the stick, Horizontal would read -1 instead of 0.
  finger(SDL_FINGERDOWN, 12, stick + Vec2(-r, 0));
  seen = rig_.frame();
  EXPECT_NEAR(seen.axis("Horizontal"), 0.0f, 1e-3f);
  EXPECT_NEAR(seen.axis("Vertical"), 1.0f, 1e-3f);
  EXPECT_TRUE(seen.held("Fire"));

  finger(SDL_FINGERUP, 11, centreOf("FireButton"));
  // The finger that was turned away must stay without effect when it moves: owning the stick, it
  // would drive Vertical to -1.
  finger(SDL_FINGERMOTION, 12, stick + Vec2(0, -r));
  seen = rig_.frame();
  EXPECT_TRUE(seen.up("Fire"));
  EXPECT_NEAR(seen.axis("Vertical"), 1.0f, 1e-3f) << "still the first thumb's";

  finger(SDL_FINGERUP, 10, stick);
  finger(SDL_FINGERUP, 12, stick);
  seen = rig_.frame();
  EXPECT_EQ(seen.axis("Vertical"), 0.0f);
}

TEST_F(TouchControlsTest, AFingerPressesTheGamesOwnButtonsWhileTheThumbSteers) {
  GameObject& hud = rig_.scene.createObject("Hud");
  hud.addComponent<ui::Canvas>();
  GameObject& pause = rig_.scene.createObject("Pause", &hud.transform());
  auto& rt = pause.addComponent<ui::RectTransform>();
  // Anchored and pivoted at the top-left corner, the button spans x 20 to 120 and y 720 to 780, so
  // its centre is the (70, 750) tapped below.
  rt.anchorMin = rt.anchorMax = rt.pivot = {0, 1};
  rt.anchoredPosition = {20, -20};
  rt.sizeDelta = {100, 60};
  pause.addComponent<ui::Image>();
  int clicks = 0;
  pause.addComponent<ui::Button>().onClick.addListener([&] { ++clicks; });

  const Vec2 stick = centreOf("MoveStick");
  finger(SDL_FINGERDOWN, 1, stick + Vec2(stickRadius(), 0));
  finger(SDL_FINGERDOWN, 2, {70, 750});
  finger(SDL_FINGERUP, 2, {70, 750});
  // The click is checked before any frame runs, so it has to happen while the events are being
  // sent.
  EXPECT_EQ(clicks, 1);
  EXPECT_NEAR(rig_.frame().axis("Horizontal"), 1.0f, 1e-3f);
}

TEST_F(TouchControlsTest, EachButtonHoldsItsNamedButtonWhileItsFingerIsDown) {
  struct Case {
    const char* object;
    const char* button;
  };
  const Case cases[] = {
      {"FireButton", "Fire"},     {"AimButton", "Aim"}, {"JumpButton", "Jump"},
      {"CrouchButton", "Crouch"}, {"UseButton", "Use"}, {"CameraButton", "CameraToggle"},
      {"ReloadButton", "Reload"}, {"WeaponButton", "NextWeapon"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object);
    ASSERT_NE(rig_.engine.findAny(c.object), nullptr) << "the layout has a " << c.object;
    const Vec2 at = centreOf(c.object);
    finger(SDL_FINGERDOWN, 3, at);
    // Comparing the whole list also proves that no second button is held by the same press.
    EXPECT_EQ(rig_.frame().heldButtons(), std::vector<std::string>{c.button});
    finger(SDL_FINGERMOTION, 3, at + Vec2(300, 300));  // slid off: still held
    EXPECT_TRUE(rig_.frame().held(c.button));
    finger(SDL_FINGERUP, 3, at + Vec2(300, 300));
    EXPECT_TRUE(rig_.frame().up(c.button));
  }
}

TEST_F(TouchControlsTest, TheLookAreaTurnsTheViewByTheFingersMovement) {
  const Vec2 open{1000, 650};  // right half, clear of the buttons
  finger(SDL_FINGERDOWN, 5, open);
  finger(SDL_FINGERMOTION, 5, open + Vec2(40, -20));
  Seen seen = rig_.frame();
  // The view turns by 0.1 per pixel: 40 pixels give 4.0, and 20 pixels downward give -2.0.
  EXPECT_NEAR(seen.axis("Mouse X"), 4.0f, 1e-4f);
  EXPECT_NEAR(seen.axis("Mouse Y"), -2.0f, 1e-4f);
  EXPECT_EQ(rig_.frame().axis("Mouse X"), 0.0f) << "movement, not a held value";
  finger(SDL_FINGERUP, 5, open + Vec2(40, -20));
  rig_.frame();

  const Vec2 leftHalf{500, 650};
  finger(SDL_FINGERDOWN, 6, leftHalf);
  finger(SDL_FINGERMOTION, 6, leftHalf + Vec2(40, 0));
  EXPECT_EQ(rig_.frame().axis("Mouse X"), 0.0f) << "the left half does not look";
}

TEST_F(TouchControlsTest, TheLookAreaTurnsByTheTouchLookSpeedAlone) {
  // Distinct speeds show which one is applied: 40 pixels x 0.1 x 0.5 = 2.0, while the mouse or
  // gamepad speed would give 12. The vertical -20 x 0.1 x 0.5 = -1.0 turns into +1.0 by the
  // inversion.
  rig_.devices.setLookSpeeds({.mouse = 3.0f, .gamepad = 3.0f, .touch = 0.5f, .invertVertical = true});
  const Vec2 open{1000, 650};
  finger(SDL_FINGERDOWN, 5, open);
  finger(SDL_FINGERMOTION, 5, open + Vec2(40, -20));
  const Seen seen = rig_.frame();
  EXPECT_NEAR(seen.axis("Mouse X"), 2.0f, 1e-4f);
  EXPECT_NEAR(seen.axis("Mouse Y"), 1.0f, 1e-4f) << "turned round";
}

TEST_F(TouchControlsTest, ThePlayersLayoutScalesFadesAndMirrorsFromTheOneMade) {
  const Vec2 fire = centreOf("FireButton");
  const Vec2 stick = centreOf("MoveStick");
  controls_.setLayout(0.8f, 0.5f, true);
  // If layouts built on each other, the 0.8 scale would remain and the mirrored positions below
  // would miss.
  controls_.setLayout(1.0f, 1.0f, true);  // each layout from the one made, not the last
  EXPECT_NEAR(centreOf("FireButton").x, 1280.0f - fire.x, 0.5f);
  EXPECT_NEAR(centreOf("MoveStick").x, 1280.0f - stick.x, 0.5f);
  // The height factor applies to the mirrored fire button only; the stick keeps its height.
  EXPECT_NEAR(centreOf("FireButton").y, fire.y * kLeftHandedHeight, 0.5f) << "lower at the left edge";
  EXPECT_NEAR(centreOf("MoveStick").y, stick.y, 0.5f);
  // The mirrored fire button still fires.
  finger(SDL_FINGERDOWN, 7, centreOf("FireButton"));
  EXPECT_TRUE(rig_.frame().held("Fire"));
  finger(SDL_FINGERUP, 7, centreOf("FireButton"));
  rig_.frame();

  controls_.setLayout(0.8f, 0.5f, false);
  // Scaling shrinks the distance to the right edge, so the button stays in its corner. A centre at
  // x = 1180, for example, would move to 1280 - 100 x 0.8 = 1200.
  EXPECT_NEAR(centreOf("FireButton").x, 1280.0f - (1280.0f - fire.x) * 0.8f, 0.5f);
  const auto* image = rig_.engine.findAny("MoveStick")->getComponent<ui::Image>();
  // The opacity multiplies the image's own alpha of 0.25, giving 0.125, and does not replace it.
  EXPECT_NEAR(image->color.w, 0.25f * 0.5f, 1e-4f);
}

TEST_F(TouchControlsTest, TheMouseDrivesTheControlsLikeAFinger) {
  const Vec2 jump = centreOf("JumpButton");
  mouse(true, jump);
  Seen seen = rig_.frame();
  EXPECT_TRUE(seen.held("Jump"));
  // A press taken by an on-screen control must not also reach the mouse binding, or every tap on
  // Jump would shoot.
  EXPECT_FALSE(seen.held("Fire")) << "the left button's own binding stays off";
  mouse(false, jump);
  EXPECT_TRUE(rig_.frame().up("Jump"));

  const Vec2 stick = centreOf("MoveStick");
  mouse(true, stick);
  mouseTo(stick, stick + Vec2(stickRadius() / 2, 0));
  seen = rig_.frame();
  // The tolerance is wider than in the finger tests because the mouse helpers drop fractions of a
  // pixel.
  EXPECT_NEAR(seen.axis("Horizontal"), 0.5f, 1e-2f);
  EXPECT_EQ(seen.axis("Mouse X"), 0.0f) << "steering does not turn the view";
  mouse(false, stick);
  rig_.frame();

  const Vec2 open{1000, 650};
  mouseTo(stick, open);
  EXPECT_EQ(rig_.frame().axis("Mouse X"), 0.0f) << "moving the mouse alone does not look";
  mouse(true, open);
  mouseTo(open, open + Vec2(30, 0));
  // A mouse drag turns the view at the same 0.1 per pixel as a finger.
  EXPECT_NEAR(rig_.frame().axis("Mouse X"), 3.0f, 1e-4f) << "dragging on the look area does";
  mouse(false, open + Vec2(30, 0));
}

TEST_F(TouchControlsTest, HiddenControlsLetGoAndTakeNothing) {
  const Vec2 stick = centreOf("MoveStick");
  finger(SDL_FINGERDOWN, 1, stick + Vec2(stickRadius(), 0));
  EXPECT_NEAR(rig_.frame().axis("Horizontal"), 1.0f, 1e-3f);

  controls_.setVisible(false);
  // No finger-up has been sent yet, so the axis can only fall to zero if hiding itself releases
  // the stick.
  EXPECT_EQ(rig_.frame().axis("Horizontal"), 0.0f) << "hiding lets go of the held stick";
  finger(SDL_FINGERUP, 1, stick);
  finger(SDL_FINGERDOWN, 2, centreOf("FireButton"));
  EXPECT_FALSE(rig_.frame().held("Fire"));
  finger(SDL_FINGERUP, 2, centreOf("FireButton"));

  // Shown only in a scene that is not the active one.
  controls_.setVisible(true);
  // The list holds build indices, and it works together with setVisible: the controls show only
  // when they are visible and the active scene is listed.
  controls_.scenes = {1};
  // A frame has to pass before the press so that the changed list takes effect.
  rig_.frame();
  mouse(true, centreOf("FireButton"));
  EXPECT_TRUE(rig_.frame().held("Fire")) << "the mouse is the mouse again: its left button fires";
  mouse(false, centreOf("FireButton"));
  finger(SDL_FINGERDOWN, 3, stick + Vec2(stickRadius(), 0));
  EXPECT_EQ(rig_.frame().axis("Horizontal"), 0.0f);
  finger(SDL_FINGERUP, 3, stick);

  controls_.scenes = {rig_.scene.buildIndex()};
  rig_.frame();
  finger(SDL_FINGERDOWN, 4, stick + Vec2(stickRadius(), 0));
  EXPECT_NEAR(rig_.frame().axis("Horizontal"), 1.0f, 1e-3f) << "shown again in the scene listed";
}

}  // namespace
}  // namespace engine::input
