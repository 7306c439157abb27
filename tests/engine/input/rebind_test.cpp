// Rebinding an action on one device: a free control, a clash swapped, a clash refused, a
// control of the other device, and the defaults of one device restored.

#include "engine/input/rebind.hpp"

#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

namespace engine::input {
namespace {

// Each test copies the default bindings into a local value, changes that copy with rebind or
// restoreDevice, and reads it back through controlsOf or by comparing whole Bindings values. The
// outcome of rebind is part of what is checked: done tells whether the change was made,
// swappedWith names the action that received a control in exchange, and heldBy names the one that
// blocked a refusal. kActions is handed to those calls as the list of actions they may work on. No
// state passes from one test to the next.
const std::vector<Action> kActions = {
    {"Fire"}, {"Aim"}, {"Jump"}, {"LeanLeft"}, {"AutoFire"}, {"Vertical", 1}, {"Vertical", -1},
};

Control key(SDL_Scancode code) { return {Control::Device::Key, code}; }
Control pad(SDL_GameControllerButton button) { return {Control::Device::PadButton, button}; }
const Control kLeftMouse{Control::Device::Mouse, SDL_BUTTON_LEFT};
const Control kRightTrigger{Control::Device::PadTrigger, SDL_CONTROLLER_AXIS_TRIGGERRIGHT};

std::vector<Control> kbm(const Bindings& b, const Action& a) { return controlsOf(b, a, ControlDevice::KeyboardMouse); }
std::vector<Control> gamepad(const Bindings& b, const Action& a) { return controlsOf(b, a, ControlDevice::Gamepad); }

// G clashes with no listed action, so the call succeeds without a swap partner. The exact
// one-element list shows that the old mouse button is gone, not kept beside G.
TEST(Rebind, AFreeKeyReplacesTheActionsKeysAndLeavesItsGamepadButton) {
  Bindings b = Bindings::defaults();
  const RebindOutcome out = rebind(b, kActions, {"Fire"}, ControlDevice::KeyboardMouse, key(SDL_SCANCODE_G));
  EXPECT_TRUE(out.done);
  EXPECT_EQ(out.swappedWith, nullptr);
  EXPECT_EQ(kbm(b, {"Fire"}), std::vector<Control>{key(SDL_SCANCODE_G)});
  EXPECT_EQ(gamepad(b, {"Fire"}), std::vector<Control>{kRightTrigger});
}

struct SwapCase {
  const char* what;
  Action action;
  ControlDevice device;
  Control control;
  Action other;
  std::vector<Control> otherGets;  // the other action's controls of the device afterwards
};

// Only the contested control changes hands. Vertical +1 starts with W and Up; when Vertical -1
// takes W, it gets S in W's place and keeps Up. The two directions of one axis count as separate
// actions here.
TEST(Rebind, AControlAnotherActionHoldsIsSwapped) {
  const SwapCase cases[] = {
      {"fire to Space", {"Fire"}, ControlDevice::KeyboardMouse, key(SDL_SCANCODE_SPACE), {"Jump"}, {kLeftMouse}},
      {"forward to Q", {"Vertical", 1}, ControlDevice::KeyboardMouse, key(SDL_SCANCODE_Q), {"LeanLeft"},
       {key(SDL_SCANCODE_W)}},
      {"back to W: the key it swaps is not its own", {"Vertical", -1}, ControlDevice::KeyboardMouse,
       key(SDL_SCANCODE_W), {"Vertical", 1}, {key(SDL_SCANCODE_S), key(SDL_SCANCODE_UP)}},
      {"jump to the pad's fire", {"Jump"}, ControlDevice::Gamepad, kRightTrigger, {"Fire"},
       {pad(SDL_CONTROLLER_BUTTON_A)}},
  };
  for (const SwapCase& c : cases) {
    SCOPED_TRACE(c.what);
    Bindings b = Bindings::defaults();
    const RebindOutcome out = rebind(b, kActions, c.action, c.device, c.control);
    ASSERT_TRUE(out.done);
    // Must be an assertion that ends the test, because the pointer is dereferenced next.
    ASSERT_NE(out.swappedWith, nullptr);
    EXPECT_EQ(*out.swappedWith, c.other);
    EXPECT_EQ(controlsOf(b, c.action, c.device), std::vector<Control>{c.control});
    EXPECT_EQ(controlsOf(b, c.other, c.device), c.otherGets);
  }
}

TEST(Rebind, AClashTheActionCannotPayForIsRefusedAndChangesNothing) {
  // AutoFire has no gamepad button to give Jump in return for A.
  Bindings b = Bindings::defaults();
  const RebindOutcome out = rebind(b, kActions, {"AutoFire"}, ControlDevice::Gamepad, pad(SDL_CONTROLLER_BUTTON_A));
  EXPECT_FALSE(out.done);
  ASSERT_NE(out.heldBy, nullptr);
  EXPECT_EQ(*out.heldBy, (Action{"Jump"}));
  // Comparing the whole value also catches a half-made swap, such as Jump losing A before the
  // refusal.
  EXPECT_EQ(b, Bindings::defaults());
}

// The first two calls pair a control with the wrong device; the last two use a free key but
// actions absent from kActions. All four work on the same b, so the single comparison at the end
// covers them together.
TEST(Rebind, AControlOfTheOtherDeviceOrAnUnlistedActionIsRefused) {
  Bindings b = Bindings::defaults();
  EXPECT_FALSE(rebind(b, kActions, {"Fire"}, ControlDevice::KeyboardMouse, pad(SDL_CONTROLLER_BUTTON_X)).done);
  EXPECT_FALSE(rebind(b, kActions, {"Fire"}, ControlDevice::Gamepad, key(SDL_SCANCODE_G)).done);
  EXPECT_FALSE(rebind(b, kActions, {"Reload"}, ControlDevice::KeyboardMouse, key(SDL_SCANCODE_G)).done);
  EXPECT_FALSE(rebind(b, kActions, {"NoSuchButton"}, ControlDevice::KeyboardMouse, key(SDL_SCANCODE_G)).done);
  EXPECT_EQ(b, Bindings::defaults());
}

TEST(Rebind, RestoringOneDeviceKeepsTheOthersChanges) {
  Bindings b = Bindings::defaults();
  ASSERT_TRUE(rebind(b, kActions, {"Fire"}, ControlDevice::KeyboardMouse, key(SDL_SCANCODE_G)).done);
  ASSERT_TRUE(rebind(b, kActions, {"Fire"}, ControlDevice::Gamepad, pad(SDL_CONTROLLER_BUTTON_Y)).done);
  // Only the keyboard and mouse side goes back, so Fire must still be on the gamepad's Y until the
  // second restore.
  restoreDevice(b, kActions, ControlDevice::KeyboardMouse);
  EXPECT_EQ(kbm(b, {"Fire"}), std::vector<Control>{kLeftMouse});
  EXPECT_EQ(gamepad(b, {"Fire"}), std::vector<Control>{pad(SDL_CONTROLLER_BUTTON_Y)});
  restoreDevice(b, kActions, ControlDevice::Gamepad);
  EXPECT_EQ(b, Bindings::defaults());
}

// Space belongs to Jump, so this rebind is a swap and the written text has to carry two changed
// actions, Fire and Jump.
TEST(Rebind, AReboundFileReadsBackTheSame) {
  Bindings b = Bindings::defaults();
  ASSERT_TRUE(rebind(b, kActions, {"Fire"}, ControlDevice::KeyboardMouse, key(SDL_SCANCODE_SPACE)).done);
  std::string error;
  const auto again = parseBindings(bindingsJson(b), error);
  ASSERT_TRUE(again) << error;
  EXPECT_EQ(*again, b);
}

TEST(Rebind, ControlsReadAsThePlayerNamesThem) {
  // Several controls of one action are joined with a slash in their bound order.
  EXPECT_EQ(displayNames(controlsOf(Bindings::defaults(), {"Vertical", 1}, ControlDevice::KeyboardMouse)), "W / Up");
  EXPECT_EQ(displayName(kLeftMouse), "Left mouse");
  EXPECT_EQ(displayName(kRightTrigger), "Right trigger");
  EXPECT_EQ(displayName(pad(SDL_CONTROLLER_BUTTON_A)), "A");
  EXPECT_EQ(displayName(pad(SDL_CONTROLLER_BUTTON_DPAD_UP)), "D-pad up");
}

}  // namespace
}  // namespace engine::input
