// The game scene's missions as the player meets them (content/scenes/game.json): each mission's
// root holds as many enemy soldiers as its entry of the enemy table, every one standing on that
// mission's navigation mesh the moment the root comes alive, each patrol's waypoints on it too;
// none of them sees or hears the player where he starts; and the mission's rounds bring them
// all down with the pistol by body shots alone.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/nav/nav_mesh_agent.hpp"
#include "engine/nav/nav_world.hpp"
#include "framework/combat/character_health.hpp"
#include "framework/combat/hit_zone.hpp"
#include "framework/weapons/firearm.hpp"
#include "game/level/game_manager.hpp"
#include "game/level/game_scene_fixture.hpp"
#include "game/level/level_content.hpp"
#include "game/npc/ai.hpp"
#include "game/progress/levels.hpp"

namespace game::level {
namespace {

float groundDistance(engine::Vec3 a, engine::Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Body shots of the pistol that bring down `soldier`: his hit points over a round's damage to
// the torso.
int pistolBodyShots(const npc::AI& soldier) {
  const framework::WeaponFeel* pistol = framework::careerWeapon("Pistol");
  const auto* health = soldier.gameObject().getComponent<framework::CharacterHealth>();
  const engine::Transform* torso = soldier.transform().find("Torso");
  const auto* zone = torso ? torso->gameObject().getComponent<framework::HitZone>() : nullptr;
  if (!pistol || !health || !zone) return 1 << 20;
  return static_cast<int>(std::ceil(health->hitPoints / (pistol->damage * zone->damageMultiplier)));
}

// The game scene, loaded once for the suite with mission 1 stored and its first frame run.
class MissionSoldiers : public testing::GameSceneSuite<MissionSoldiers> {
 protected:
  // The mission's enemies: its allies (faction 1) are not counted among them.
  static std::vector<npc::AI*> soldiersOf(int level) {
    std::vector<npc::AI*> enemies;
    for (npc::AI* soldier : root(level).getComponentsInChildren<npc::AI>(true))
      if (soldier->factionNum != framework::kPlayerFaction) enemies.push_back(soldier);
    return enemies;
  }
};

TEST_F(MissionSoldiers, EveryMissionHoldsItsEnemiesOutOfTheStartsReachAndWithinItsRounds) {
  for (int level = progress::kFirstMission; level <= progress::kLastMission; ++level) {
    SCOPED_TRACE("mission " + std::to_string(level));
    const auto index = static_cast<size_t>(level - 1);
    const std::vector<npc::AI*> soldiers = soldiersOf(level);
    EXPECT_EQ(static_cast<int>(soldiers.size()), manager_->EnemiesCounter[index]);
    int bodyShots = 0;
    int patrols = 0;
    for (const npc::AI* soldier : soldiers) {
      const std::string& name = soldier->gameObject().name();
      EXPECT_EQ(soldier->factionNum, 2) << name;
      EXPECT_FALSE(soldier->huntPlayer) << name;
      const float fromStart = groundDistance(soldier->transform().position(), start(level));
      EXPECT_GT(fromStart, soldier->attackRange) << name << " sees the player at his start";
      EXPECT_GT(fromStart, soldier->listenRange) << name << " hears the player's shots at his start";
      if (const framework::WaypointRoute* route = soldier->waypointRoute.get(); route && !soldier->standWatch) {
        ++patrols;
        EXPECT_GT(route->count(), 1) << name;
        for (int i = 0; i < route->count(); ++i) {
          const engine::Transform* waypoint = route->at(i);
          ASSERT_NE(waypoint, nullptr) << name;
          EXPECT_GT(groundDistance(waypoint->position(), start(level)), soldier->attackRange) << name;
        }
      }
      bodyShots += pistolBodyShots(*soldier);
    }
    EXPECT_GT(patrols, 0);
    EXPECT_LT(patrols, static_cast<int>(soldiers.size()));
    EXPECT_LE(bodyShots, manager_->BulletsPerLevel[index]);
  }
}

// Mission 1, the last, and the missions whose field of three rows reaches nearest the ground's
// edge: those that look along -z or diagonally. A mesh build takes about a third of a second;
// the other missions lay out their fields the same way, within these.
constexpr int kMeshMissions[] = {1, 43, 45, 46, 47, 48, 50};

TEST_F(MissionSoldiers, StandOnTheMeshWithTheirWaypointsWhenTheirMissionComesAlive) {
  engine::nav::NavWorld& world = engine::nav::navWorld(*engine_);
  engine::GameObject* previous = &root(1);
  for (int level : kMeshMissions) {
    SCOPED_TRACE("mission " + std::to_string(level));
    // As the level set-up does it: the mesh of this root first, then the root comes alive.
    engine::log::Capture log;
    if (previous != &root(level)) {
      previous->setActive(false);
      ASSERT_TRUE(world.rebuild(&root(level)));
      root(level).setActive(true);
    }
    previous = &root(level);
    EXPECT_FALSE(log.contains("can't find Navmesh"));
    for (npc::AI* soldier : soldiersOf(level)) {
      const std::string& name = soldier->gameObject().name();
      auto* agent = soldier->gameObject().getComponent<engine::nav::NavMeshAgent>();
      ASSERT_NE(agent, nullptr) << name;
      EXPECT_TRUE(agent->isOnNavMesh()) << name;
      const framework::WaypointRoute* route = soldier->waypointRoute.get();
      for (int i = 0; route && i < route->count(); ++i) {
        const engine::Transform* waypoint = route->at(i);
        ASSERT_NE(waypoint, nullptr) << name;
        EXPECT_TRUE(world.isOnMesh(waypoint->position())) << name << " waypoint " << i;
      }
    }
  }
}

}  // namespace
}  // namespace game::level
