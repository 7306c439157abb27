#pragma once
// The actions the player can rebind, as the controls screen lists them, with the bindings they
// stand for (looking stays on the mouse and the right stick, whose speeds are options). The help prompts and the pause panel's controls card name them the same way.

#include <array>

#include "engine/input/rebind.hpp"

namespace game::progress {

struct PlayerAction {
  const char* label;  ///< as the controls screen names it
  const char* binding;
  int direction = 0;  ///< 0: a button; +1 / -1: an axis's positive / negative controls
  engine::input::Action action() const { return {binding, direction}; }
};

inline constexpr std::array<PlayerAction, 19> kPlayerActions{{
    {"Move forward", "Vertical", 1},
    {"Move back", "Vertical", -1},
    {"Move left", "Horizontal", -1},
    {"Move right", "Horizontal", 1},
    {"Fire", "Fire"},
    {"Aim", "Aim"},
    {"Reload", "Reload"},
    {"Jump", "Jump"},
    {"Crouch", "Crouch"},
    {"Prone", "Prone"},
    {"Sprint", "Sprint"},
    {"Lean left", "LeanLeft"},
    {"Lean right", "LeanRight"},
    {"Use", "Use"},
    {"Switch view", "CameraToggle"},
    {"Next weapon", "NextWeapon"},
    {"Auto-fire aid", "AutoFire"},
    {"Pause", "Pause"},
    {"Sound on / off", "Sound"},
}};

}  // namespace game::progress
