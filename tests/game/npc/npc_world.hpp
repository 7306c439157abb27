#pragma once
// A small range for the soldiers' tests: a floor with its navigation mesh, the player (capsule,
// motor, lean point, a gun in his inventory) and the "NPC Manager" with its roster. Soldiers
// are made inactive, configured, then activated, as a scene file would.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/audio/audio_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/nav/nav_mesh_agent.hpp"
#include "engine/nav/nav_world.hpp"
#include "engine/physics/collider.hpp"
#include "framework/combat/character_health.hpp"
#include "framework/npc/npc_gun.hpp"
#include "framework/npc/npc_roster.hpp"
#include "framework/player/player_motor.hpp"
#include "framework/player/shooter_player.hpp"
#include "framework/weapons/firearm.hpp"
#include "framework/weapons/weapon_inventory.hpp"
#include "game/npc/ai.hpp"

namespace game::npc {

/// The tests' view of a soldier's private steps.
class AiProbe {
 public:
  explicit AiProbe(AI& ai) : ai_(ai) {}
  void SetSpeed(float speed) { ai_.SetSpeed(speed); }
  engine::GameObject* PickNextWaypoint(int n) { return ai_.PickNextWaypoint(n); }
  void CanSeeTarget() { ai_.CanSeeTarget(); }
  void InitializeAnim() { ai_.InitializeAnim(); }
  void TravelToPoint(engine::Vec3 p) { ai_.TravelToPoint(p); }
  bool hitsBlockSight(const engine::GameObject& aimed) { return ai_.hitsBlockSight(aimed); }

 private:
  AI& ai_;
};

namespace testing {

inline constexpr float kStep = 0.05f;
inline int framesIn(float seconds) { return static_cast<int>(seconds / kStep + 0.5f); }

struct NpcWorld {
  NpcWorld() {
    engine::audio::startAudio(engine, engine::audio::AudioMode::Silent);
    scene = &engine.createScene("Range");
    engine::GameObject& floor = scene->createObject("Floor");
    floor.transform().setPosition({0.0f, -0.1f, 0.0f});
    floor.addComponent<engine::physics::BoxCollider>().size = {80.0f, 0.2f, 80.0f};
    EXPECT_TRUE(engine::nav::navWorld(engine).rebuild());
    roster = &scene->createObject(framework::kNpcManagerName).addComponent<framework::NpcRoster>();

    player = &scene->createObject("Player");
    player->setTag("Player");
    player->transform().setPosition({0.0f, 0.9f, 10.0f});
    capsule = &player->addComponent<engine::physics::CapsuleCollider>();
    capsule->radius = 0.4f;
    capsule->height = 1.8f;
    shooter = &player->addComponent<framework::ShooterPlayer>();
    motor = &player->addComponent<framework::PlayerMotor>();
    motor->setEnabled(false);  // the player stands where a test puts him
    lean = &scene->createObject("Lean", &player->transform());
    lean->transform().setLocalPosition({0.0f, 0.7f, 0.0f});
    motor->leanObject = lean;
    motor->capsule = capsule;
    motor->dropTime = -100.0f;
    engine::GameObject& weapons = scene->createObject("Weapons", &player->transform());
    gun = &scene->createObject("Gun", &weapons.transform()).addComponent<framework::Firearm>();
    inventory = &weapons.addComponent<framework::WeaponInventory>();
    inventory->weapons = {gun};
    inventory->currentWeapon = 0;
  }

  /// A soldier at `at` facing +Z (toward the player by default), set up by `configure` before
  /// its activation.
  AI& soldier(engine::Vec3 at, const std::function<void(AI&)>& configure = {}, const std::string& name = "Soldier") {
    engine::GameObject& o = scene->createObject(name);
    o.setActive(false);
    o.transform().setPosition(at);
    o.addComponent<engine::nav::NavMeshAgent>();
    o.addComponent<engine::physics::CapsuleCollider>().height = 1.8f;
    o.addComponent<framework::CharacterHealth>();
    o.addComponent<framework::NpcGun>().spreadDegrees = 0.0f;
    AI& ai = o.addComponent<AI>();
    ai.factionNum = 2;
    if (configure) configure(ai);
    o.setActive(true);
    return ai;
  }

  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.step(kStep);
  }
  void run(float seconds) { step(framesIn(seconds)); }
  float now() const { return engine.time().time(); }
  void playerAt(engine::Vec3 p) { player->transform().setPosition(p); }

  engine::Engine engine;
  engine::Scene* scene = nullptr;
  framework::NpcRoster* roster = nullptr;
  engine::GameObject* player = nullptr;
  engine::physics::CapsuleCollider* capsule = nullptr;
  framework::ShooterPlayer* shooter = nullptr;
  framework::PlayerMotor* motor = nullptr;
  engine::GameObject* lean = nullptr;
  framework::Firearm* gun = nullptr;
  framework::WeaponInventory* inventory = nullptr;
};

}  // namespace testing
}  // namespace game::npc
