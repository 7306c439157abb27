// The soldiers' templates (content/templates/soldier_*.json) and the route's, loaded through the
// template library: a soldier's parts, his animation states, a copy standing on a navigation mesh,
// and the player's shots taking him down by his zones into his ragdoll.

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/nav/nav_mesh_agent.hpp"
#include "engine/nav/nav_world.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/joint.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/scene_io/scene_file.hpp"
#include "framework/combat/character_health.hpp"
#include "framework/combat/hit_zone.hpp"
#include "framework/npc/npc_gun.hpp"
#include "framework/npc/waypoint_route.hpp"
#include "framework/player/shooter_player.hpp"
#include "framework/weapons/shot.hpp"
#include "game/level/game_scene_fixture.hpp"
#include "game/templates/player_shot.hpp"
#include "game/npc/ai.hpp"
#include "game/register.hpp"

namespace game {
namespace {

using framework::CharacterHealth;
using framework::HitZone;

constexpr float kTemplateStep = 1.0f / 60.0f;
// The soldier's eye height above his feet, as his brain reads it.
constexpr float kEyeHeight = 1.6f;

// An engine with every component type of the game's content and a scene of a floor, 40 x 40
// units with its top at y = 0, its navigation mesh built.
class SoldierTemplate : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    level::testing::prepareForGameContent(engine);
    templates = std::make_unique<engine::scene_io::TemplateLibrary>(engine, level::testing::kContent / "templates");
    scene = &engine.createScene("Range");
    engine::GameObject& floor = scene->createObject("Floor");
    floor.transform().setPosition({0, -0.5f, 0});
    floor.transform().setLocalScale({40, 1, 40});
    floor.addComponent<engine::physics::BoxCollider>();
    player = &scene->createObject("Player");
    player->setTag("Player");
    player->transform().setPosition({0, 1, -5});
    player->addComponent<framework::ShooterPlayer>();
  }

  engine::GameObject& original() {
    std::string error;
    engine::GameObject* root = templates->get(GetParam(), error);
    EXPECT_NE(root, nullptr) << error;
    if (!root) throw std::runtime_error(error);
    return *root;
  }

  // A copy standing with his feet at `feet`, facing -z (towards the player), alive.
  engine::GameObject& soldier(engine::Vec3 feet = {0, 0, 0}) {
    engine::GameObject& copy = engine.instantiate(original(), feet, engine::math::euler(0, 180, 0));
    engine.step(kTemplateStep);
    return copy;
  }

  // A copy whose brain is switched off, for what his body does on its own.
  engine::GameObject& body(engine::Vec3 feet = {0, 0, 0}) {
    engine::GameObject& copy = engine.instantiate(original(), feet, engine::math::euler(0, 180, 0));
    auto* brain = copy.getComponent<npc::AI>();
    brain->stopAllRoutines();
    brain->setEnabled(false);
    engine.step(kTemplateStep);
    return copy;
  }

  engine::GameObject* part(engine::GameObject& soldier, const std::string& name) {
    engine::Transform* found = soldier.transform().find(name);
    return found && found->gameObject().getComponent<HitZone>() ? &found->gameObject() : nullptr;
  }

  // One of the player's pistol-like shots from where he stands at `target`.
  framework::ShotOutcome playerShot(engine::Vec3 target, float damage, float hitForce = 0.0f) {
    return testing::playerShot(engine, *player, target, damage, hitForce);
  }

  engine::Engine engine;
  std::unique_ptr<engine::scene_io::TemplateLibrary> templates;
  engine::Scene* scene = nullptr;
  engine::GameObject* player = nullptr;
};

TEST_P(SoldierTemplate, HasItsZonesRagdollAgentRifleAndEye) {
  engine::GameObject& root = original();
  auto* health = root.getComponent<CharacterHealth>();
  ASSERT_NE(health, nullptr);
  EXPECT_GT(health->hitPoints, 0.0f);
  EXPECT_GT(health->ragdollBodyCount(), 1);
  // Every ragdoll body is a part of this soldier, kinematic while he lives, and every body but
  // the torso is held to another by a joint.
  int joints = 0;
  for (const auto& ref : health->ragdollBodies) {
    ASSERT_TRUE(ref);
    EXPECT_TRUE(ref->isKinematic) << ref->gameObject().name();
    EXPECT_TRUE(ref->transform().isChildOf(root.transform())) << ref->gameObject().name();
    if (auto* joint = ref->gameObject().getComponent<engine::physics::Joint>()) {
      ++joints;
      EXPECT_TRUE(joint->connectedBody) << ref->gameObject().name();
    }
  }
  EXPECT_EQ(joints, health->ragdollBodyCount() - 1);

  // Head, arms and legs: each a solid collider with its zone linked to this soldier's health.
  for (const char* name : {"Head", "Torso", "ArmLeft", "ArmRight", "LegLeft", "LegRight"}) {
    engine::GameObject* zoneObject = part(root, name);
    ASSERT_NE(zoneObject, nullptr) << name;
    auto* collider = zoneObject->getComponent<engine::physics::Collider>();
    ASSERT_NE(collider, nullptr) << name;
    EXPECT_FALSE(collider->isTrigger) << name;
    EXPECT_EQ(zoneObject->getComponent<HitZone>()->characterHealth(), health) << name;
  }
  // Only the head scores head shots, and it is worth the most.
  auto* head = part(root, "Head")->getComponent<HitZone>();
  EXPECT_FALSE(head->headShotSound.empty());
  for (auto* zone : root.getComponentsInChildren<HitZone>(true)) {
    if (zone == head) continue;
    EXPECT_TRUE(zone->headShotSound.empty()) << zone->gameObject().name();
    EXPECT_LT(zone->damageMultiplier, head->damageMultiplier) << zone->gameObject().name();
  }
  // The head shot is heard from the soldier.
  EXPECT_NE(head->gameObject().getComponentInParent<engine::audio::AudioSource>(), nullptr);

  auto* agent = root.getComponent<engine::nav::NavMeshAgent>();
  ASSERT_NE(agent, nullptr);
  EXPECT_GT(agent->radius, 0.0f);
  EXPECT_GT(agent->height, kEyeHeight);
  EXPECT_GT(agent->speed, 0.0f);

  auto guns = root.getComponentsInChildren<framework::NpcGun>(true);
  ASSERT_EQ(guns.size(), 1u);
  EXPECT_FALSE(guns[0]->shotSound.empty());
  EXPECT_NE(guns[0]->gameObject().getComponent<engine::audio::AudioSource>(), nullptr);

  // The brain sits with the gun, on the soldier's own object, on his side, with his eyes.
  auto* brain = root.getComponent<npc::AI>();
  ASSERT_NE(brain, nullptr);
  EXPECT_EQ(&guns[0]->gameObject(), &root);
  EXPECT_EQ(brain->factionNum, std::string(GetParam()) == "soldier_ally" ? 1 : 2);
  EXPECT_FLOAT_EQ(brain->eyeHeight, kEyeHeight);
  EXPECT_TRUE(brain->vocalFx);
  EXPECT_TRUE(brain->footstepsFx);
  EXPECT_NE(brain->vocalFx.get(), brain->footstepsFx.get());

  // The eye point is in the head, at the eye height above the feet.
  engine::Transform* eye = root.transform().find("Eye");
  ASSERT_NE(eye, nullptr);
  EXPECT_NEAR(eye->localPosition().y, kEyeHeight, 1e-4f);
  auto* skull = head->gameObject().getComponent<engine::physics::SphereCollider>();
  ASSERT_NE(skull, nullptr);
  EXPECT_LT(glm::distance(eye->localPosition(), head->transform().localPosition()), skull->radius);
}

struct AnimCase {
  int animState;
  bool attack;
  const char* state;
};

TEST_P(SoldierTemplate, AnimStateAndAttackPlayTheirStates) {
  const AnimCase cases[] = {
      {0, false, "Idle"}, {1, false, "Walk"}, {2, false, "Run"}, {3, false, "Attack"}, {0, true, "Attack"},
  };
  for (const AnimCase& c : cases) {
    engine::GameObject& copy = body();
    auto* animator = copy.getComponent<engine::anim::Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->currentStateName(), "Idle");
    animator->setInteger("AnimState", c.animState);
    if (c.attack) animator->setTrigger("Attack");
    engine.step(kTemplateStep);
    EXPECT_EQ(animator->currentStateName(), c.state) << "AnimState " << c.animState << (c.attack ? " + Attack" : "");
    engine.destroy(copy);
    engine.step(kTemplateStep);
  }
}

// The trigger plays the attack to the end of its pass, then the soldier goes back to what his
// AnimState says; an AnimState of 3 keeps him attacking.
TEST_P(SoldierTemplate, AttackPlaysThroughThenReturns) {
  struct Case {
    int animState;
    const char* after;
  };
  for (const Case& c : {Case{0, "Idle"}, Case{1, "Walk"}, Case{3, "Attack"}}) {
    engine::GameObject& copy = body();
    auto* animator = copy.getComponent<engine::anim::Animator>();
    ASSERT_NE(animator, nullptr);
    const float length = animator->stateLength("Attack");
    ASSERT_GT(length, 0.1f);
    animator->setInteger("AnimState", c.animState);
    animator->setTrigger("Attack");
    engine.step(kTemplateStep);
    for (float t = kTemplateStep; t < 0.5f * length; t += kTemplateStep) engine.step(kTemplateStep);
    EXPECT_EQ(animator->currentStateName(), "Attack") << c.animState;
    for (float t = 0.0f; t < length; t += kTemplateStep) engine.step(kTemplateStep);
    EXPECT_EQ(animator->currentStateName(), c.after) << c.animState;
    engine.destroy(copy);
    engine.step(kTemplateStep);
  }
}

TEST_P(SoldierTemplate, ACopyStandsOnTheNavMesh) {
  engine::GameObject& copy = soldier({3, 0, 4});
  auto* agent = copy.getComponent<engine::nav::NavMeshAgent>();
  ASSERT_NE(agent, nullptr);
  for (int i = 0; i < 10; ++i) engine.step(kTemplateStep);
  EXPECT_TRUE(agent->isOnNavMesh());
  // The mesh lies within a voxel of the floor's top.
  EXPECT_NEAR(copy.transform().position().y, 0.0f, 0.2f);
  EXPECT_NEAR(copy.transform().position().x, 3.0f, 0.05f);
}

struct ShotCase {
  const char* zone;
  float damage;
  bool killed;
};

// The player's hits count by zone: 30 in the head kills, 30 in the body does not.
TEST_P(SoldierTemplate, PlayersShotsKillByZoneThroughTheRagdoll) {
  const ShotCase cases[] = {{"Head", 30.0f, true}, {"Torso", 30.0f, false}, {"LegLeft", 30.0f, false},
                            {"Torso", 150.0f, true}};
  for (const ShotCase& c : cases) {
    engine::GameObject& copy = soldier();
    // Kept apart: the soldier's object is gone once he has died.
    const std::string name = copy.name();
    auto* health = copy.getComponent<CharacterHealth>();
    engine::GameObject* target = part(copy, c.zone);
    ASSERT_NE(target, nullptr);
    const framework::ShotOutcome outcome = playerShot(target->transform().position(), c.damage);
    EXPECT_TRUE(outcome.reachedTarget) << c.zone;
    EXPECT_EQ(outcome.killed, c.killed) << c.zone << " " << c.damage;
    EXPECT_EQ(health->dead(), c.killed) << c.zone << " " << c.damage;
    if (c.killed) {
      EXPECT_TRUE(health->ragdollActive()) << c.zone;
      for (const auto& body : health->ragdollBodies) {
        ASSERT_TRUE(body);
        EXPECT_FALSE(body->isKinematic) << body->gameObject().name();
      }
      // The parts lie as a body of their own; the soldier goes.
      engine::GameObject* corpse = engine.find(name + "-ragdoll");
      ASSERT_NE(corpse, nullptr) << c.zone;
      engine::GameObject* head = part(*corpse, "Head");
      ASSERT_NE(head, nullptr) << c.zone;
      // The head shot is scored by the head alone.
      EXPECT_EQ(head->getComponent<HitZone>()->headShotDone, std::string(c.zone) == "Head");
      // The copy is freed in this step: ask after its name, not after it.
      const std::string name = copy.name();
      engine.step(kTemplateStep);
      EXPECT_FALSE(engine.find(name)) << c.zone;
      engine.destroy(*corpse);
    } else {
      engine.destroy(copy);
    }
    engine.step(kTemplateStep);
  }
}


// A corpse comes to rest on the floor and sleeps, so it costs the physics step nothing; a shot
// into it wakes it.
TEST_P(SoldierTemplate, ACorpseFallsAsleepAndAShotWakesIt) {
  engine::GameObject& copy = soldier();
  const std::string name = copy.name();
  auto* health = copy.getComponent<CharacterHealth>();
  ASSERT_NE(part(copy, "Torso"), nullptr);
  ASSERT_TRUE(playerShot(part(copy, "Torso")->transform().position(), 150.0f).killed);
  std::vector<engine::physics::Rigidbody*> bodies;
  for (const auto& ref : health->ragdollBodies) bodies.push_back(ref.get());
  for (int i = 0; i < 6 * 60; ++i) engine.step(kTemplateStep);
  engine::GameObject* corpse = engine.find(name + "-ragdoll");
  ASSERT_NE(corpse, nullptr);
  for (const auto* body : bodies) EXPECT_TRUE(body->isSleeping()) << body->gameObject().name();
  // Frames go by and nothing of the game's wakes it.
  for (int i = 0; i < 30; ++i) engine.step(kTemplateStep);
  for (const auto* body : bodies) EXPECT_TRUE(body->isSleeping()) << body->gameObject().name();

  engine::GameObject* torso = part(*corpse, "Torso");
  ASSERT_NE(torso, nullptr);
  // The push of the player's rifles.
  playerShot(torso->transform().position(), 10.0f, 1.0f);
  engine.step(kTemplateStep);
  for (const auto* body : bodies) EXPECT_FALSE(body->isSleeping()) << body->gameObject().name();
}

// A soldier's rifle fires from his eyes, inside his own head: his own parts never take his shots,
// even aimed low past his own legs; whoever stands in front of him does.
TEST_P(SoldierTemplate, RifleShotsLeaveTheShootersOwnBody) {
  struct Case {
    engine::Vec3 aim;
    bool reachesTarget;
  };
  const Case cases[] = {{{0, 1.2f, -4}, true}, {{0, 1.6f, -4}, true}, {{0.12f, 0.5f, -4}, true},
                        {{0.1f, 0.0f, -0.2f}, false}, {{0.0f, 0.0f, 0.0f}, false}};
  for (const Case& c : cases) {
    engine::GameObject& shooter = soldier({0, 0, 0});
    engine::GameObject& target = soldier({0, 0, -4});
    auto* brain = shooter.getComponent<npc::AI>();
    ASSERT_NE(brain, nullptr);
    brain->lastVisibleTargetPosition = c.aim;
    auto* gun = shooter.getComponent<framework::NpcGun>();
    ASSERT_NE(gun, nullptr);
    gun->spreadDegrees = 0.0f;
    gun->Fire();
    EXPECT_EQ(gun->shotsFired(), 1);
    EXPECT_FLOAT_EQ(shooter.getComponent<CharacterHealth>()->hitPoints, 100.0f) << c.aim.y << " " << c.aim.z;
    EXPECT_EQ(target.getComponent<CharacterHealth>()->hitPoints < 100.0f, c.reachesTarget) << c.aim.y;
    engine.destroy(shooter);
    engine.destroy(target);
    engine.step(kTemplateStep);
  }
}

INSTANTIATE_TEST_SUITE_P(BothSides, SoldierTemplate, ::testing::Values("soldier_enemy", "soldier_ally"));

TEST(RouteTemplates, LoadAsEmptyPlacementAndRoute) {
  engine::Engine engine;
  game::registerContentComponents(engine.registry());
  engine::scene_io::TemplateLibrary templates(engine, level::testing::kContent / "templates");
  std::string error;
  engine::GameObject* waypoint = templates.get("waypoint", error);
  ASSERT_NE(waypoint, nullptr) << error;
  EXPECT_EQ(waypoint->transform().childCount(), 0);
  engine::GameObject* route = templates.get("route", error);
  ASSERT_NE(route, nullptr) << error;
  auto* list = route->getComponent<framework::WaypointRoute>();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->count(), 0);
}

}  // namespace
}  // namespace game
