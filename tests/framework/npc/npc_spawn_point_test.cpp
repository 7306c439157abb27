// A spawn point's soldiers: copies of its template, marked as spawned before they come alive,
// sent into their mode once each, kept in a list that loses the dead.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "framework/combat/character_health.hpp"
#include "framework/npc/npc_spawn_point.hpp"
#include "framework/npc/stub_brain.hpp"

namespace framework {
namespace {

using testing::StubBrain;

TEST(NpcSpawnPoint, ItsSoldiersComeMarkedAndSpawnedOnceAndTheDeadLeaveItsList) {
  engine::Engine engine;
  engine::Scene& scene = engine.createScene("Spawns");
  engine::GameObject& original = scene.createObject("Trooper");
  original.addComponent<StubBrain>();
  original.addComponent<CharacterHealth>().hitPoints = 10.0f;
  // Switched off before the first step, so the template does not take part as a soldier himself.
  // Its copies must still come up active, which the loop below checks.
  original.setActive(false);
  engine::GameObject& pointObject = scene.createObject("Spawn");
  pointObject.transform().setPosition({5.0f, 0.0f, 5.0f});
  auto& point = pointObject.addComponent<NpcSpawnPoint>();
  point.npcTemplate = &original;
  point.count = 2;
  // Nothing asks for a spawn: the point fills itself to its count during this first step.
  engine.step(0.1f);

  ASSERT_EQ(point.agents().size(), 2u);
  for (const auto& ref : point.agents()) {
    // The list holds a more general type. The cast is valid because every copy carries the
    // template's StubBrain.
    auto* brain = static_cast<StubBrain*>(ref.get());
    ASSERT_NE(brain, nullptr);
    EXPECT_TRUE(brain->spawned);
    EXPECT_EQ(brain->spawnPoint, &point);
    EXPECT_EQ(std::count(brain->writes.begin(), brain->writes.end(), "spawn"), 1);
    EXPECT_TRUE(brain->gameObject().activeInHierarchy());
  }
  EXPECT_FALSE(original.activeSelf()) << "the template stays as it was";

  StubBrain* first = static_cast<StubBrain*>(point.agents()[0].get());
  // 20 against the template's 10 hit points kills him. `first` must not be used after the next
  // step, when he may be gone.
  first->gameObject().getComponent<CharacterHealth>()->ApplyDamage(20.0f);
  engine.step(0.1f);
  ASSERT_EQ(point.agents().size(), 1u);
  EXPECT_NE(point.agents()[0].get(), nullptr);
}

}  // namespace
}  // namespace framework
