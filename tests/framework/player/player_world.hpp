#pragma once
// A small level for the player's movement tests: a floor of BoxColliders with its top at y = 0,
// the player (capsule, input, motor) standing on it, and the look pivot, driven through the
// engine's named input axes and buttons at 60 frames per second.

#include <memory>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/collider.hpp"
#include "framework/player/input_state.hpp"
#include "framework/player/look_controller.hpp"
#include "framework/player/player_motor.hpp"

namespace framework::testing {

inline constexpr float kFrame = 1.0f / 60.0f;
// A resting capsule keeps a thin gap from the ground; positions are checked within this.
inline constexpr float kGap = 0.03f;

struct PlayerWorld {
  PlayerWorld() {
    engine.provide(input);
    engine.addSystem(*input);
    box("Floor", engine::Vec3(0, -0.5f, 0), engine::Vec3(80, 1, 80));
    player = &scene.createObject("Player");
    player->setTag("Player");
    player->transform().setPosition(engine::Vec3(0, 0.91f, 0));
    capsule = &player->addComponent<engine::physics::CapsuleCollider>();
    capsule->radius = 0.4f;
    capsule->height = 1.8f;
    state = &player->addComponent<InputState>();
    motor = &player->addComponent<PlayerMotor>();
    pivot = &scene.createObject("LookPivot");
    look = &pivot->addComponent<LookController>();
    look->input = state;
    motor->look = look;
  }

  engine::physics::BoxCollider& box(const std::string& name, engine::Vec3 position, engine::Vec3 size) {
    engine::GameObject& o = scene.createObject(name);
    o.transform().setPosition(position);
    auto& c = o.addComponent<engine::physics::BoxCollider>();
    c.size = size;
    return c;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.step(kFrame);
  }
  void run(float seconds) { frames(static_cast<int>(seconds * 60.0f + 0.5f)); }
  /// Presses `button` for one frame (it is down in the next frame).
  void tap(const std::string& button) {
    input->setButton(button, true);
    frames(1);
    input->setButton(button, false);
    frames(1);
  }
  /// Height of the capsule's bottom above the floor.
  float feet() const { return capsule->worldCenter().y - 0.5f * capsule->worldHeight(); }
  engine::Vec3 at() const { return player->transform().position(); }

  engine::Engine engine;
  std::shared_ptr<engine::input::Input> input = std::make_shared<engine::input::Input>();
  engine::Scene& scene = engine.createScene("level");
  engine::GameObject* player = nullptr;
  engine::physics::CapsuleCollider* capsule = nullptr;
  InputState* state = nullptr;
  PlayerMotor* motor = nullptr;
  engine::GameObject* pivot = nullptr;
  LookController* look = nullptr;
};

}  // namespace framework::testing
