#pragma once
// A small level for the camera rig's tests, laid out as the game scene lays out the player: a
// floor with its top at y = 0; the player (capsule, input, motor, sights, shooter) standing on it
// facing +Z; the look pivot as the player's child with the main camera (CameraControl) under it;
// the weapon rig (inventory, sway, one pistol) on the camera. Input goes through the engine's
// named axes and buttons at 60 frames per second unless a test steps otherwise.

#include <memory>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/components.hpp"
#include "framework/player/input_state.hpp"
#include "framework/player/look_controller.hpp"
#include "framework/player/player_motor.hpp"
#include "framework/player/shooter_player.hpp"
#include "framework/player/sights_controller.hpp"
#include "framework/player/view_anim_holder.hpp"
#include "framework/weapons/firearm.hpp"
#include "framework/weapons/weapon_inventory.hpp"
#include "framework/weapons/weapon_sway.hpp"
#include "game/camera/camera_control.hpp"

namespace game::camera::testing {

inline constexpr float kFrame = 1.0f / 60.0f;

struct CameraWorld {
  CameraWorld() {
    engine.provide(input);
    engine.addSystem(*input);
    engine::GameObject& floor = scene.createObject("Floor");
    floor.transform().setPosition(engine::Vec3(0, -0.5f, 0));
    floor.addComponent<engine::physics::BoxCollider>().size = engine::Vec3(200, 1, 200);

    player = &scene.createObject("Player");
    player->setTag("Player");
    player->setLayer(kPlayerLayer);
    player->transform().setPosition(engine::Vec3(0, 0.91f, 0));
    auto& capsule = player->addComponent<engine::physics::CapsuleCollider>();
    capsule.radius = 0.4f;
    capsule.height = 1.8f;
    state = &player->addComponent<framework::InputState>();
    shooter = &player->addComponent<framework::ShooterPlayer>();
    motor = &player->addComponent<framework::PlayerMotor>();
    sights = &player->addComponent<framework::SightsController>();

    pivot = &scene.createObject("LookPivot", &player->transform());
    pivot->transform().setLocalPosition(engine::Vec3(0, 0.7f, 0));
    look = &pivot->addComponent<framework::LookController>();
    viewAnim = &pivot->addComponent<framework::ViewAnimHolder>();
    look->input = state;
    motor->look = look;
    motor->eyeObject = pivot;

    camera = &scene.createObject("Main Camera", &pivot->transform());
    camera->setTag("MainCamera");
    camera->addComponent<engine::render::Camera>();
    rig = &camera->addComponent<CameraControl>();
    rig->playerObj = player;

    weapons = &scene.createObject("Weapons", &camera->transform());
    inventory = &weapons->addComponent<framework::WeaponInventory>();
    sway = &weapons->addComponent<framework::WeaponSway>();
    engine::GameObject& pistol = scene.createObject("Pistol", &weapons->transform());
    gun = &pistol.addComponent<framework::Firearm>();
    gun->roundsLeft = 12;
    inventory->weapons.push_back(gun);
    shooter->weaponObject = weapons;
  }

  void frames(int n, float step = kFrame) {
    for (int i = 0; i < n; ++i) engine.step(step);
  }
  void run(float seconds, float step = kFrame) { frames(static_cast<int>(seconds / step + 0.5f), step); }
  /// Holds the camera toggle for `heldFrames` frames (at least one), then lets go for one frame.
  void toggle(int heldFrames = 1, float step = kFrame) {
    input->setButton("CameraToggle", true);
    frames(heldFrames, step);
    input->setButton("CameraToggle", false);
    frames(1, step);
  }
  /// Enters third person and lets the camera ease out to its distance.
  void settleInThirdPerson() {
    toggle();
    run(3.0f);
  }
  float now() const { return engine.time().time(); }
  engine::Vec3 cameraAt() const { return camera->transform().position(); }

  static constexpr int kPlayerLayer = 8;

  engine::Engine engine;
  std::shared_ptr<engine::input::Input> input = std::make_shared<engine::input::Input>();
  engine::Scene& scene = engine.createScene("level");
  engine::GameObject* player = nullptr;
  engine::GameObject* pivot = nullptr;
  engine::GameObject* camera = nullptr;
  engine::GameObject* weapons = nullptr;
  framework::InputState* state = nullptr;
  framework::ShooterPlayer* shooter = nullptr;
  framework::PlayerMotor* motor = nullptr;
  framework::SightsController* sights = nullptr;
  framework::LookController* look = nullptr;
  framework::ViewAnimHolder* viewAnim = nullptr;
  framework::WeaponInventory* inventory = nullptr;
  framework::WeaponSway* sway = nullptr;
  framework::Firearm* gun = nullptr;
  CameraControl* rig = nullptr;
};

}  // namespace game::camera::testing
