// The courier: once sent running he leaves the fight and reaches the exit on the navigation
// mesh; without an exit he stays the soldier he was.

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/log.hpp"
#include "game/level/courier_escape.hpp"
#include "../npc/npc_world.hpp"

namespace game::level {
namespace {

using npc::testing::NpcWorld;

TEST(CourierEscape, RunsForTheExitAndLeavesTheFightBehind) {
  NpcWorld w;
  engine::GameObject& exit = w.scene->createObject("Exit");
  exit.transform().setPosition({12.0f, 0.0f, -8.0f});
  CourierEscape* courier = nullptr;
  npc::AI& ai = w.soldier({0.0f, 0.0f, 0.0f}, [&](npc::AI& a) {
    courier = &a.gameObject().addComponent<CourierEscape>();
    courier->Exit = &exit;
    courier->runSpeed = 5.0f;
  });
  w.run(1.0f);
  courier->RunForExit();
  w.step();
  EXPECT_FALSE(ai.enabled());
  w.run(5.0f);  // about 14.4 units at 5 units/s
  EXPECT_LT(glm::distance(ai.transform().position(), exit.transform().position()), 0.6f);
}

TEST(CourierEscape, WithoutAnExitLogsAndKeepsHisBrain) {
  engine::log::Capture log;
  NpcWorld w;
  CourierEscape* courier = nullptr;
  npc::AI& ai = w.soldier({0.0f, 0.0f, 0.0f}, [&](npc::AI& a) { courier = &a.gameObject().addComponent<CourierEscape>(); });
  w.run(0.5f);
  courier->RunForExit();
  w.step();
  EXPECT_TRUE(ai.enabled());
  EXPECT_FALSE(courier->running());
  EXPECT_TRUE(log.contains("no exit"));
}

}  // namespace
}  // namespace game::level
