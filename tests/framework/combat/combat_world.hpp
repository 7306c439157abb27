#pragma once
// A small world for the framework's weapons and damage: level rules that write down every report
// in order, a target that keeps the damage records it takes, a gun at the origin aiming down +Z,
// and helpers that put targets (props, characters with or without a ragdoll, explosives) on
// chosen layers and distances.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "framework/combat/breakable_prop.hpp"
#include "framework/combat/character_health.hpp"
#include "framework/combat/explosive_prop.hpp"
#include "framework/combat/hit_zone.hpp"
#include "framework/level_rules.hpp"
#include "framework/player/shooter_player.hpp"
#include "framework/weapons/firearm.hpp"

namespace framework::testing {

/// Level rules that answer with set values and keep the reports: "kill" (its victim's name in
/// `victims`), "head", "hit",
/// "shot <rounds left at the report>", "death", "complete", "message <text>". The player's feedback is kept
/// apart: each target hit as "hit" or "kill" in `targetHits`, each hurt in `hurts`.
class RecordingRules : public LevelRules {
  TALON_COMPONENT(RecordingRules, LevelRules)
 public:
  bool survival = false;
  int rounds = 30;
  std::vector<std::string> reports;
  std::vector<std::string> victims;
  Firearm* watched = nullptr;

  bool survivalMode() const override { return survival; }
  int startingRounds() const override { return rounds; }
  void reportKill(CharacterHealth& victim) override {
    reports.push_back("kill");
    victims.push_back(victim.gameObject().name());
  }
  void reportHeadShot() override { reports.push_back("head"); }
  void reportBreakableHit() override { reports.push_back("hit"); }
  void reportShot() override {
    reports.push_back("shot " + std::to_string(Firearm::instance ? Firearm::instance->roundsLeft : -1));
  }
  void reportPlayerDeath() override { reports.push_back("death"); }
  void completeLevel() override { reports.push_back("complete"); }
  void showMessage(const std::string& text) override { reports.push_back("message " + text); }
  void reportTargetHit(bool killed) override { targetHits.push_back(killed ? "kill" : "hit"); }
  struct Hurt {
    float amount;
    engine::Vec3 from;
    float hitPointsAtReport;
    size_t reportsBefore;  // the other reports made before this one
  };
  void reportPlayerDamage(float amount, engine::Vec3 attackerPosition) override {
    ShooterPlayer* player = engine().findObjectOfType<ShooterPlayer>();
    hurts.push_back({amount, attackerPosition, player ? player->hitPoints : -1.0f, reports.size()});
  }
  std::vector<std::string> targetHits;
  std::vector<Hurt> hurts;

  int count(const std::string& what) const {
    int n = 0;
    for (const auto& r : reports) n += r == what ? 1 : 0;
    return n;
  }
};

/// Something that takes damage of its own kind and keeps every record it was given.
class RecordingTarget : public DamageReceiver {
  TALON_COMPONENT(RecordingTarget, DamageReceiver)
 public:
  std::vector<Damage> taken;
  void takeDamage(const Damage& damage) override { taken.push_back(damage); }
  bool canTakeDamage() const override { return true; }
};

inline constexpr float kStep = 0.1f;

struct CombatWorld {
  explicit CombatWorld(bool withRules = true) {
    scene = &engine.createScene("Combat");
    if (withRules) rules = &scene->createObject("Level").addComponent<RecordingRules>();
    playerObject = &scene->createObject("Player");
    playerObject->setTag("Player");
    player = &playerObject->addComponent<ShooterPlayer>();
    gunObject = &scene->createObject("Gun", &playerObject->transform());
  }

  /// A gun at the origin facing +Z, ready at once, fully set-up after one frame.
  Firearm& addGun(float fireRate = 10.0f, bool semi = false) {
    gun = &gunObject->addComponent<Firearm>();
    gun->fireRate = fireRate;
    gun->semiAutomatic = semi;
    gun->readyTime = 0.0f;
    gun->readyAt = 0.0f;
    gun->damage = 25.0f;
    return *gun;
  }

  engine::GameObject& box(const std::string& name, float z, int layer = 0, engine::Transform* parent = nullptr) {
    engine::GameObject& o = scene->createObject(name, parent);
    o.transform().setPosition({0.0f, 0.0f, z});
    o.setLayer(layer);
    o.addComponent<engine::physics::BoxCollider>();
    return o;
  }

  BreakableProp& prop(float z, int layer = 0, float hitPoints = 100.0f) {
    BreakableProp& p = box("Prop", z, layer).addComponent<BreakableProp>();
    p.hitPoints = hitPoints;
    return p;
  }

  /// A character at distance z whose head zone (a box at its place) carries a head-shot sound.
  /// `ragdollBodies` bodies hang under it, kinematic while it lives.
  struct Character {
    CharacterHealth* health;
    HitZone* head;
  };
  Character character(float z, int ragdollBodies, float hitPoints = 20.0f, const std::string& name = "Soldier") {
    engine::GameObject& root = scene->createObject(name);
    root.transform().setPosition({0.0f, 0.0f, z});
    auto& health = root.addComponent<CharacterHealth>();
    health.hitPoints = hitPoints;
    for (int i = 0; i < ragdollBodies; ++i) {
      engine::GameObject& bone = scene->createObject("Bone" + std::to_string(i), &root.transform());
      bone.transform().setLocalPosition({3.0f, 0.5f * static_cast<float>(i), 0.0f});
      bone.addComponent<engine::physics::SphereCollider>().radius = 0.2f;
      auto& body = bone.addComponent<engine::physics::Rigidbody>();
      body.isKinematic = true;
      health.ragdollBodies.emplace_back(&body);
    }
    engine::GameObject& headObject = box("Head", z, 0, &root.transform());
    auto& head = headObject.addComponent<HitZone>();
    head.damageMultiplier = 2.0f;
    head.headShotSound = "sounds/headshot.wav";
    return {&health, &head};
  }

  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.step(kStep);
  }
  /// Holds the trigger for `frames` frames; returns the shots fired.
  int hold(int frames) {
    const int before = gun->shotsFired();
    for (int i = 0; i < frames; ++i) {
      gun->holdTrigger();
      step();
    }
    return gun->shotsFired() - before;
  }
  std::vector<std::string> reports() const { return rules ? rules->reports : std::vector<std::string>{}; }

  engine::Engine engine;
  engine::Scene* scene = nullptr;
  RecordingRules* rules = nullptr;
  engine::GameObject* playerObject = nullptr;
  ShooterPlayer* player = nullptr;
  engine::GameObject* gunObject = nullptr;
  Firearm* gun = nullptr;
};

}  // namespace framework::testing
