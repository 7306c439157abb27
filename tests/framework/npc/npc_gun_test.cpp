// A soldier's gun: one shot per pull at the soldier's aim point, held back by its shooting mark
// and its fire rate, a reload when the magazine is empty, and hits that name the soldier.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/collider.hpp"
#include "framework/combat/combat_world.hpp"
#include "framework/npc/npc_gun.hpp"
#include "framework/npc/stub_brain.hpp"

namespace framework {
namespace {

struct GunWorld {
  GunWorld() {
    scene = &engine.createScene("Guns");
    soldier = &scene->createObject("Soldier");
    brain = &soldier->addComponent<testing::StubBrain>();
    brain->faction = 3;
    brain->aimPoint = {0.0f, 0.4f, 10.0f};
    gun = &soldier->addComponent<NpcGun>();
    gun->spreadDegrees = 0.0f;
    gun->fireRate = 2.0f;
    gun->magazineSize = 3;
    gun->roundsLeft = 3;
    gun->reloadTime = 1.0f;
    engine::GameObject& t = scene->createObject("Target");
    t.transform().setPosition({0.0f, 0.4f, 10.0f});
    t.addComponent<engine::physics::BoxCollider>();
    target = &t.addComponent<testing::RecordingTarget>();
    engine.step(0.1f);
  }
  engine::Engine engine;
  engine::Scene* scene = nullptr;
  engine::GameObject* soldier = nullptr;
  testing::StubBrain* brain = nullptr;
  NpcGun* gun = nullptr;
  testing::RecordingTarget* target = nullptr;
};

TEST(NpcGun, APullFiresAtTheAimPointNamingTheSoldierAndHisFaction) {
  GunWorld w;
  w.gun->Fire();
  ASSERT_EQ(w.target->taken.size(), 1u);
  EXPECT_EQ(w.target->taken[0].attacker.get(), w.soldier);
  EXPECT_EQ(w.target->taken[0].attackerFaction, 3);
  EXPECT_FLOAT_EQ(w.target->taken[0].amount, w.gun->damage);
  w.brain->aimPoint = {10.0f, 0.4f, 0.0f};
  w.engine.step(0.6f);
  w.gun->Fire();  // clears the mark
  w.gun->Fire();
  EXPECT_EQ(w.target->taken.size(), 1u) << "the second shot went where the soldier aimed, off the target";
  EXPECT_EQ(w.gun->shotsFired(), 2);
}

TEST(NpcGun, TheMarkHoldsFireUntilTheRateAllowsAndAnEmptyMagazineReloads) {
  GunWorld w;
  // Each pull at 0.3 s steps: fire, mark held (0.3 < 0.5), mark cleared (0.6), fire, ...
  std::vector<int> fired;
  for (int i = 0; i < 12; ++i) {
    w.gun->Fire();
    fired.push_back(w.gun->shotsFired());
    w.engine.step(0.3f);
  }
  // Three rounds, then a reload of 1 s during which pulls only clear the mark.
  const std::vector<int> expected{1, 1, 1, 2, 2, 2, 3, 3, 3, 3, 4, 4};
  EXPECT_EQ(fired, expected);
}

}  // namespace
}  // namespace framework
