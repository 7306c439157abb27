// The game scene's levels as places (content/scenes/game.json, laid out from content/levels):
// each level's own sky and fog are drawn while it is played; whatever a mission asks the player
// to reach (its soldiers, their patrols' waypoints, its allies and scripted goals) can be walked
// to from its start; and the buildings missions 6, 7 and 10 switch off are buildings of the
// layout, with a doorway and a roof.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/nav/nav_world.hpp"
#include "engine/render/components.hpp"
#include "framework/medkit_pickup.hpp"
#include "game/level/check_point_manager.hpp"
#include "game/level/environment_settings.hpp"
#include "game/level/game_manager.hpp"
#include "game/level/game_scene_fixture.hpp"
#include "game/level/level_content.hpp"
#include "game/level/plant_explosives.hpp"
#include "game/level/use_btn_script.hpp"
#include "game/npc/ai.hpp"
#include "game/progress/levels.hpp"

namespace game::level {
namespace {

class LevelPlaces : public testing::GameSceneSuite<LevelPlaces> {};

TEST_F(LevelPlaces, EachLevelsOwnSkyAndFogAreDrawnWhileItIsPlayed) {
  using engine::render::RenderSettings;
  // A village by day, a camp at dusk, the docks at dusk, the survival arena.
  const int levels[] = {1, 8, 12, progress::kSurvivalLevel};
  const RenderSettings* seen[std::size(levels)] = {};
  for (size_t i = 0; i < std::size(levels); ++i) {
    SCOPED_TRACE("level " + std::to_string(levels[i]));
    play(levels[i]);
    const RenderSettings* own = root(levels[i]).getComponent<RenderSettings>();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(RenderSettings::main(*engine_), own);
    seen[i] = own;
  }
  EXPECT_NE(seen[0]->skyHorizon, seen[1]->skyHorizon) << "day and dusk look alike";
}

TEST_F(LevelPlaces, EverythingAMissionSendsThePlayerToCanBeWalkedToFromTheStart) {
  engine::nav::NavWorld& world = engine::nav::navWorld(*engine_);
  // Every mission (a mesh build takes a fifth of a second).
  for (int level = progress::kFirstMission; level <= progress::kLastMission; ++level) {
    SCOPED_TRACE("mission " + std::to_string(level));
    play(level);
    std::vector<std::pair<std::string, engine::Vec3>> goals;
    for (npc::AI* soldier : root(level).getComponentsInChildren<npc::AI>(true)) {
      goals.emplace_back(soldier->gameObject().name(), soldier->transform().position());
      const framework::WaypointRoute* route = soldier->waypointRoute.get();
      for (int i = 0; route && i < route->count(); ++i)
        if (const engine::Transform* waypoint = route->at(i))
          goals.emplace_back(soldier->gameObject().name() + " waypoint " + std::to_string(i), waypoint->position());
    }
    for (CheckPointManager* chain : root(level).getComponentsInChildren<CheckPointManager>(true))
      for (const auto& point : chain->Points) goals.emplace_back("checkpoint", point->transform().position());
    for (auto* zone : root(level).getComponentsInChildren<PlantExplosives>(true))
      goals.emplace_back("bomb zone", zone->transform().position());
    for (auto* zone : root(level).getComponentsInChildren<UseBtnScript>(true))
      goals.emplace_back("use zone", zone->transform().position());
    for (auto* goal : root(level).getComponentsInChildren<framework::MedkitPickup>(true))
      goals.emplace_back("goal", goal->transform().position());
    ASSERT_GT(goals.size(), 2u);
    for (const auto& [what, at] : goals) {
      const engine::nav::NavPath path = world.findPath(start(level), at);
      EXPECT_EQ(path.status, engine::nav::NavPath::Status::Complete) << what << " cannot be walked to";
    }
  }
}

TEST_F(LevelPlaces, TheBuildingsMissionsSixSevenAndTenSwitchOffAreBuildingsOfTheLayout) {
  for (int level : {6, 7, 10}) {
    SCOPED_TRACE("mission " + std::to_string(level));
    const auto* settings = root(level).getComponentInChildren<EnvironmentSettings>(true);
    ASSERT_NE(settings, nullptr);
    const auto& buildings = level == 6 ? settings->BuildingLevel6 : level == 7 ? settings->BuildingLevel7
                                                                                : settings->BuildingLevel10;
    ASSERT_EQ(buildings.size(), 3u);
    for (const auto& building : buildings) {
      ASSERT_NE(building.get(), nullptr);
      EXPECT_EQ(building->transform().parent(), &root(level).transform()) << building->name();
      EXPECT_NE(building->transform().find("Lintel"), nullptr) << building->name() << " has no doorway";
      EXPECT_NE(building->transform().find("Roof"), nullptr) << building->name() << " has no roof";
    }
  }
}

}  // namespace
}  // namespace game::level
