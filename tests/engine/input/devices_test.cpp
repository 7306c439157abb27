// The keyboard, mouse, wheel and gamepad as SDL reports them, through to the named buttons and
// axes a frame later.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input_rig.hpp"

namespace engine::input {
namespace {

using namespace testkit;

// A whole press as two SDL events, and the one named button it should hold under the default
// bindings.
struct PressCase {
  const char* what;
  SDL_Event down;
  SDL_Event up;
  const char* button;
};

// A trigger is an axis to SDL, so its row has no button events: 30000 of 32767, about 0.92, counts
// as pressed, and 1000, about 0.03, as let go. The release need not reach 0.
const PressCase kPresses[] = {
    {"R", keyEvent(SDL_SCANCODE_R, true), keyEvent(SDL_SCANCODE_R, false), "Reload"},
    {"Space", keyEvent(SDL_SCANCODE_SPACE, true), keyEvent(SDL_SCANCODE_SPACE, false), "Jump"},
    {"C", keyEvent(SDL_SCANCODE_C, true), keyEvent(SDL_SCANCODE_C, false), "Crouch"},
    {"left Ctrl", keyEvent(SDL_SCANCODE_LCTRL, true), keyEvent(SDL_SCANCODE_LCTRL, false), "Crouch"},
    {"Z", keyEvent(SDL_SCANCODE_Z, true), keyEvent(SDL_SCANCODE_Z, false), "Prone"},
    {"left Shift", keyEvent(SDL_SCANCODE_LSHIFT, true), keyEvent(SDL_SCANCODE_LSHIFT, false), "Sprint"},
    {"Q", keyEvent(SDL_SCANCODE_Q, true), keyEvent(SDL_SCANCODE_Q, false), "LeanLeft"},
    {"E", keyEvent(SDL_SCANCODE_E, true), keyEvent(SDL_SCANCODE_E, false), "LeanRight"},
    {"F", keyEvent(SDL_SCANCODE_F, true), keyEvent(SDL_SCANCODE_F, false), "Use"},
    {"V", keyEvent(SDL_SCANCODE_V, true), keyEvent(SDL_SCANCODE_V, false), "CameraToggle"},
    {"3", keyEvent(SDL_SCANCODE_3, true), keyEvent(SDL_SCANCODE_3, false), "NextWeapon"},
    {"Escape", keyEvent(SDL_SCANCODE_ESCAPE, true), keyEvent(SDL_SCANCODE_ESCAPE, false), "Pause"},
    {"M", keyEvent(SDL_SCANCODE_M, true), keyEvent(SDL_SCANCODE_M, false), "Sound"},
    {"T", keyEvent(SDL_SCANCODE_T, true), keyEvent(SDL_SCANCODE_T, false), "AutoFire"},
    {"left click on nothing", mouseButtonEvent(SDL_BUTTON_LEFT, true, 640, 400),
     mouseButtonEvent(SDL_BUTTON_LEFT, false, 640, 400), "Fire"},
    {"right click", mouseButtonEvent(SDL_BUTTON_RIGHT, true), mouseButtonEvent(SDL_BUTTON_RIGHT, false), "Aim"},
    {"pad A", padButtonEvent(SDL_CONTROLLER_BUTTON_A, true), padButtonEvent(SDL_CONTROLLER_BUTTON_A, false), "Jump"},
    {"pad start", padButtonEvent(SDL_CONTROLLER_BUTTON_START, true),
     padButtonEvent(SDL_CONTROLLER_BUTTON_START, false), "Pause"},
    {"right trigger", padAxisEvent(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000),
     padAxisEvent(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1000), "Fire"},
};

// Each row gets a new rig, so no press carries over. Four frames follow the press through its
// life: down and held, held alone, up, and then nothing.
TEST(InputDevices, EachDefaultControlHoldsItsButtonWithOneFrameEdges) {
  for (const PressCase& c : kPresses) {
    SCOPED_TRACE(c.what);
    InputRig rig;
    rig.frame();
    rig.send(c.down);
    Seen seen = rig.frame();
    // Compares the whole list of held buttons, so a control that also held a second button would
    // fail here.
    EXPECT_EQ(seen.heldButtons(), std::vector<std::string>{c.button});
    EXPECT_TRUE(seen.down(c.button));
    // No event is sent before this frame. The button has to stay held from remembered state,
    // because SDL reports changes and not what is still down.
    seen = rig.frame();
    EXPECT_TRUE(seen.held(c.button));
    EXPECT_FALSE(seen.down(c.button)) << "down lasts one frame";
    rig.send(c.up);
    seen = rig.frame();
    EXPECT_FALSE(seen.held(c.button));
    EXPECT_TRUE(seen.up(c.button));
    seen = rig.frame();
    EXPECT_FALSE(seen.up(c.button)) << "up lasts one frame";
  }
}

// Both events arrive before any frame looks at the devices, so reading only the final state would
// miss the press. It has to be held for one full frame and go up in the next. A wheel notch has no
// release event and follows the same course, and two taps in one gap merge into a single press.
TEST(InputDevices, APressAndReleaseBetweenTwoFramesStillGetsItsFrame) {
  struct Case {
    const char* what;
    std::vector<SDL_Event> events;
    const char* button;
  };
  const Case cases[] = {
      {"a key tapped", {keyEvent(SDL_SCANCODE_R, true), keyEvent(SDL_SCANCODE_R, false)}, "Reload"},
      {"a click", {mouseButtonEvent(SDL_BUTTON_RIGHT, true), mouseButtonEvent(SDL_BUTTON_RIGHT, false)}, "Aim"},
      {"a wheel notch up", {wheelEvent(1)}, "NextWeapon"},
      {"a wheel notch down", {wheelEvent(-1)}, "NextWeapon"},
      {"tapped twice", {keyEvent(SDL_SCANCODE_R, true), keyEvent(SDL_SCANCODE_R, false),
                        keyEvent(SDL_SCANCODE_R, true), keyEvent(SDL_SCANCODE_R, false)}, "Reload"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InputRig rig;
    for (const SDL_Event& e : c.events) rig.send(e);
    Seen seen = rig.frame();
    EXPECT_TRUE(seen.down(c.button));
    EXPECT_TRUE(seen.held(c.button));
    seen = rig.frame();
    EXPECT_TRUE(seen.up(c.button));
    EXPECT_FALSE(seen.held(c.button));
  }
}

// A button goes up when the last of its controls lets go, not the first. The mouse button and the
// trigger both hold Fire, so releasing the mouse must cause no up edge.
TEST(InputDevices, AButtonStaysHeldWhileAnyOfItsControlsHoldsIt) {
  InputRig rig;
  rig.send(mouseButtonEvent(SDL_BUTTON_LEFT, true, 640, 400));
  rig.send(padAxisEvent(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767));
  EXPECT_TRUE(rig.frame().down("Fire"));
  rig.send(mouseButtonEvent(SDL_BUTTON_LEFT, false, 640, 400));
  Seen seen = rig.frame();
  EXPECT_TRUE(seen.held("Fire")) << "the trigger still holds it";
  EXPECT_FALSE(seen.up("Fire"));
  rig.send(padAxisEvent(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0));
  EXPECT_TRUE(rig.frame().up("Fire"));
}

TEST(InputDevices, AKeyRepeatingWhileHeldDoesNotPressAgain) {
  InputRig rig;
  rig.send(keyEvent(SDL_SCANCODE_SPACE, true));
  rig.frame();
  // While a key is down the system sends further key-down events marked as repeats. Taken as new
  // presses, they would make Jump fire again and again.
  rig.send(keyEvent(SDL_SCANCODE_SPACE, true, /*repeat=*/true));
  rig.send(keyEvent(SDL_SCANCODE_SPACE, true, /*repeat=*/true));
  const Seen& seen = rig.frame();
  EXPECT_TRUE(seen.held("Jump"));
  EXPECT_FALSE(seen.down("Jump"));
}

// The sides of an axis are added and the sum is kept within -1 and 1: D and A give 0, W and the up
// arrow still give 1. A stick at 0.6 reads 0.5, which is (0.6 - 0.2) / (1 - 0.2), so output starts
// from 0 at the edge of the dead zone instead of jumping. Half left with D is -0.5 + 1 = 0.5.
TEST(InputDevices, KeysAndSticksSetTheMovementAxes) {
  constexpr int16_t kFull = 32767;
  struct Case {
    const char* what;
    std::vector<SDL_Event> events;
    float horizontal;
    float vertical;
  };
  const Case cases[] = {
      {"D", {keyEvent(SDL_SCANCODE_D, true)}, 1, 0},
      {"left arrow", {keyEvent(SDL_SCANCODE_LEFT, true)}, -1, 0},
      {"D and A cancel", {keyEvent(SDL_SCANCODE_D, true), keyEvent(SDL_SCANCODE_A, true)}, 0, 0},
      {"W and up arrow stay at 1", {keyEvent(SDL_SCANCODE_W, true), keyEvent(SDL_SCANCODE_UP, true)}, 0, 1},
      {"S", {keyEvent(SDL_SCANCODE_S, true)}, 0, -1},
      {"D pressed and let go", {keyEvent(SDL_SCANCODE_D, true), keyEvent(SDL_SCANCODE_D, false)}, 0, 0},
      {"stick full right", {padAxisEvent(SDL_CONTROLLER_AXIS_LEFTX, kFull)}, 1, 0},
      {"stick full up (SDL's y grows down)", {padAxisEvent(SDL_CONTROLLER_AXIS_LEFTY, -32768)}, 0, 1},
      {"stick inside the dead zone", {padAxisEvent(SDL_CONTROLLER_AXIS_LEFTX, kFull / 10)}, 0, 0},
      {"stick 60% over: rescaled past the dead zone", {padAxisEvent(SDL_CONTROLLER_AXIS_LEFTX, kFull * 6 / 10)}, 0.5f, 0},
      {"stick half left and D", {padAxisEvent(SDL_CONTROLLER_AXIS_LEFTX, -kFull * 6 / 10), keyEvent(SDL_SCANCODE_D, true)},
       0.5f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InputRig rig;
    for (const SDL_Event& e : c.events) rig.send(e);
    // This frame is passed over so that anything lasting a single frame is gone, and the next one
    // shows only what the devices still hold.
    rig.frame();
    const Seen& seen = rig.frame();  // held values last
    EXPECT_NEAR(seen.axis("Horizontal"), c.horizontal, 1e-3f);
    EXPECT_NEAR(seen.axis("Vertical"), c.vertical, 1e-3f);
  }
}

// Movements within a frame add up and are then scaled by 0.1: 10 and 5 pixels make 15, which reads
// 1.5. The value comes from the relative motion and not from the pointer's position, which stays
// at 0 in the row that moves 20 pixels left.
TEST(InputDevices, MouseMovementAndTheWheelCountForOneFrame) {
  struct Case {
    const char* what;
    std::vector<SDL_Event> events;
    const char* axis;
    float value;
  };
  const Case cases[] = {
      {"10 then 5 pixels right", {mouseMotionEvent(10, 0, 10, 0), mouseMotionEvent(15, 0, 5, 0)}, "Mouse X", 1.5f},
      {"20 pixels left", {mouseMotionEvent(0, 0, -20, 0)}, "Mouse X", -2.0f},
      {"20 pixels up (SDL's y grows down)", {mouseMotionEvent(0, 0, 0, -20)}, "Mouse Y", 2.0f},
      {"a notch away from the player", {wheelEvent(1)}, "Mouse Scroll Wheel", 0.1f},
      {"two notches back", {wheelEvent(-2)}, "Mouse Scroll Wheel", -0.2f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InputRig rig;
    for (const SDL_Event& e : c.events) rig.send(e);
    EXPECT_NEAR(rig.frame().axis(c.axis), c.value, 1e-4f);
    // A second frame without events must read exactly 0, or the view would go on turning after the
    // mouse has stopped.
    EXPECT_EQ(rig.frame().axis(c.axis), 0.0f);
  }
}

TEST(InputDevices, WhereLookingNeedsACapturedPointerOnlyTheCapturedMouseTurnsTheView) {
  struct Case {
    const char* what;
    bool lookNeedsCapture;
    bool captured;
    float mouseX;
  };
  const Case cases[] = {
      {"a free mouse where no capture is needed", false, false, 1.0f},
      {"a free mouse where looking needs a capture: it only points", true, false, 0.0f},
      {"a captured mouse", true, true, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InputRig rig;
    // Both settings are made before the motion is sent, so they are in force when it arrives. The
    // motion of 10 pixels is the same in each row, and only the settings decide between 1 and 0.
    rig.devices.setLookNeedsCapture(c.lookNeedsCapture);
    rig.devices.setPointerLocked(c.captured);
    rig.send(mouseMotionEvent(650, 400, 10, 0));
    EXPECT_NEAR(rig.frame().axis("Mouse X"), c.mouseX, 1e-4f);
  }
}

// A stick gives a rate while a mouse gives a distance, so its reading is multiplied by the length
// of the frame. That makes the turn per second independent of the frame rate.
TEST(InputDevices, TheLookStickTurnsAtItsRateEveryFrameItIsHeld) {
  InputRig rig;
  rig.send(padAxisEvent(SDL_CONTROLLER_AXIS_RIGHTX, 32767));
  rig.send(padAxisEvent(SDL_CONTROLLER_AXIS_RIGHTY, -32768));
  rig.frame();
  // The stick sends nothing while it is held still, so its last position has to count again in
  // each of these frames.
  for (int i = 0; i < 3; ++i) {
    const Seen& seen = rig.frame();
    // 30 units a second at full tilt.
    EXPECT_NEAR(seen.axis("Mouse X"), 30.0f * InputRig::kFrame, 1e-4f);
    EXPECT_NEAR(seen.axis("Mouse Y"), 30.0f * InputRig::kFrame, 1e-4f);
  }
  rig.send(padAxisEvent(SDL_CONTROLLER_AXIS_RIGHTX, 0));
  rig.frame();
  const Seen& seen = rig.frame();
  // The two directions are kept apart: centring x brings its axis to exactly 0 while y, still
  // tilted, goes on turning.
  EXPECT_EQ(seen.axis("Mouse X"), 0.0f);
  EXPECT_GT(seen.axis("Mouse Y"), 0.0f);
}

TEST(InputDevices, LosingFocusOrAGamepadLetsGoOfWhatItHeld) {
  InputRig rig;
  rig.send(keyEvent(SDL_SCANCODE_D, true));
  rig.send(mouseButtonEvent(SDL_BUTTON_RIGHT, true));
  // Two gamepads hold the same button, so what is held must be remembered for each gamepad.
  // Otherwise removing one would also let go of the other's A.
  rig.send(padButtonEvent(SDL_CONTROLLER_BUTTON_A, true, /*pad=*/3));
  rig.send(padButtonEvent(SDL_CONTROLLER_BUTTON_A, true, /*pad=*/4));
  rig.send(padButtonEvent(SDL_CONTROLLER_BUTTON_X, true, /*pad=*/3));
  rig.send(padAxisEvent(SDL_CONTROLLER_AXIS_LEFTY, 32767, /*pad=*/3));
  Seen seen = rig.frame();
  EXPECT_EQ(seen.axis("Horizontal"), 1.0f);
  EXPECT_EQ(seen.axis("Vertical"), -1.0f);

  rig.send(padRemovedEvent(3));
  seen = rig.frame();
  // Removing the gamepad counts as a release, with its up edge: Reload was held by that gamepad's
  // X alone. Its stick returns to 0 as well, while the keyboard's D still moves.
  EXPECT_TRUE(seen.up("Reload"));
  EXPECT_TRUE(seen.held("Jump")) << "the other gamepad still holds A";
  EXPECT_EQ(seen.axis("Vertical"), 0.0f);
  EXPECT_EQ(seen.axis("Horizontal"), 1.0f);

  rig.send(focusLostEvent());
  seen = rig.frame();
  // Losing focus lets go of everything, including the A held on the gamepad that is still
  // connected.
  EXPECT_EQ(seen.heldButtons(), std::vector<std::string>{});
  EXPECT_EQ(seen.axis("Horizontal"), 0.0f);
  // The keys coming up later change nothing more.
  rig.send(keyEvent(SDL_SCANCODE_D, false));
  rig.send(mouseButtonEvent(SDL_BUTTON_RIGHT, false));
  seen = rig.frame();
  // Aim was already let go when the focus was lost, so the late release must not give it another
  // up edge.
  EXPECT_FALSE(seen.up("Aim"));
}

}  // namespace
}  // namespace engine::input
