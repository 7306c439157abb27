// The look speeds of each device and the inverted vertical look, and listening for a control
// to bind: the control heard drives nothing.

#include <gtest/gtest.h>

#include "input_rig.hpp"

namespace engine::input {
namespace {

using namespace testkit;

struct LookCase {
  const char* what;
  LookSpeeds speeds;
  float x;  // Mouse X and Mouse Y after a mouse movement of 10 right and 10 up
  float y;
};

TEST(LookSpeeds, TheMouseTurnsByItsSpeedAndTheVerticalTurnsRoundWhenInverted) {
  const LookCase cases[] = {
      {"standard", {}, 1.0f, 1.0f},
      {"mouse twice as fast", {.mouse = 2.0f}, 2.0f, 2.0f},
      {"the pad's speed leaves the mouse alone", {.gamepad = 3.0f, .touch = 3.0f}, 1.0f, 1.0f},
      {"inverted", {.mouse = 0.5f, .invertVertical = true}, 0.5f, -0.5f},
  };
  for (const LookCase& c : cases) {
    SCOPED_TRACE(c.what);
    InputRig rig;
    rig.devices.setLookSpeeds(c.speeds);
    rig.send(mouseMotionEvent(100, 100, 10, -10));  // SDL's y grows downwards: -10 is up
    const Seen& seen = rig.frame();
    EXPECT_FLOAT_EQ(seen.axis("Mouse X"), c.x);
    EXPECT_FLOAT_EQ(seen.axis("Mouse Y"), c.y);
  }
}

TEST(LookSpeeds, TheLookStickTurnsByTheGamepadsSpeed) {
  auto turned = [](LookSpeeds speeds) {
    InputRig rig;
    rig.devices.setLookSpeeds(speeds);
    rig.send(padAxisEvent(SDL_CONTROLLER_AXIS_RIGHTX, 32767));
    rig.send(padAxisEvent(SDL_CONTROLLER_AXIS_RIGHTY, 32767));  // held down
    rig.frame();
    const Seen& seen = rig.frame();
    return std::pair{seen.axis("Mouse X"), seen.axis("Mouse Y")};
  };
  const auto [x, y] = turned({});
  ASSERT_GT(x, 0.0f);
  ASSERT_LT(y, 0.0f);
  const auto [fastX, fastY] = turned({.mouse = 5.0f, .gamepad = 2.0f});
  EXPECT_FLOAT_EQ(fastX, 2.0f * x);
  EXPECT_FLOAT_EQ(fastY, 2.0f * y);
  const auto [invX, invY] = turned({.invertVertical = true});
  EXPECT_FLOAT_EQ(invX, x);
  EXPECT_FLOAT_EQ(invY, -y);
}

TEST(ListenForControl, TheControlHeardIsKeptAndDrivesNothing) {
  struct Case {
    const char* what;
    SDL_Event press;
    const char* button;  // what the press drives when nobody listens
  };
  const Case cases[] = {
      {"a key", keyEvent(SDL_SCANCODE_SPACE, true), "Jump"},
      {"a mouse button", mouseButtonEvent(SDL_BUTTON_RIGHT, true), "Aim"},
      {"a pad button", padButtonEvent(SDL_CONTROLLER_BUTTON_X, true), "Reload"},
      {"a trigger", padAxisEvent(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767), "Fire"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InputRig rig;
    rig.devices.listenForControl();
    rig.send(c.press);
    EXPECT_FALSE(rig.frame().held(c.button));
    EXPECT_FALSE(rig.devices.listening());
    const auto heard = rig.devices.takeHeardControl();
    ASSERT_TRUE(heard);
    EXPECT_EQ(rig.devices.bindings().buttons.at(c.button).size() > 0, true);
    const auto& controls = rig.devices.bindings().buttons.at(c.button);
    EXPECT_NE(std::find(controls.begin(), controls.end(), *heard), controls.end());
    EXPECT_FALSE(rig.devices.takeHeardControl());  // once
  }
}

TEST(ListenForControl, EscapeEndsTheListeningWithoutAControlOrAPause) {
  InputRig rig;
  rig.devices.listenForControl();
  rig.send(keyEvent(SDL_SCANCODE_ESCAPE, true));
  EXPECT_FALSE(rig.frame().held("Pause"));
  EXPECT_FALSE(rig.devices.listening());
  EXPECT_FALSE(rig.devices.takeHeardControl());
  // Listening over, keys drive their buttons again.
  rig.send(keyEvent(SDL_SCANCODE_SPACE, true));
  EXPECT_TRUE(rig.frame().held("Jump"));
}

TEST(LastDevice, FollowsTheLatestPress) {
  InputRig rig;
  EXPECT_EQ(rig.devices.lastDevice(), PlayerDevice::KeyboardMouse);
  rig.send(padButtonEvent(SDL_CONTROLLER_BUTTON_A, true));
  EXPECT_EQ(rig.devices.lastDevice(), PlayerDevice::Gamepad);
  rig.send(keyEvent(SDL_SCANCODE_W, true));
  EXPECT_EQ(rig.devices.lastDevice(), PlayerDevice::KeyboardMouse);
  // A resting stick's drift inside the dead zone is no use of the gamepad; a push is.
  rig.send(padAxisEvent(SDL_CONTROLLER_AXIS_LEFTX, 3000));
  EXPECT_EQ(rig.devices.lastDevice(), PlayerDevice::KeyboardMouse);
  rig.send(padAxisEvent(SDL_CONTROLLER_AXIS_LEFTX, 30000));
  EXPECT_EQ(rig.devices.lastDevice(), PlayerDevice::Gamepad);
}

}  // namespace
}  // namespace engine::input
