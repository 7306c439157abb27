// The game scene (content/scenes/game.json) sets up the stored level with a navigation mesh of
// that level's own floor, in place before the level's root comes alive: the soldiers of a level
// ask for the mesh as soon as they are switched on.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/core/type_builder.hpp"
#include "engine/nav/nav_mesh_agent.hpp"
#include "engine/nav/nav_world.hpp"
#include "game/level/game_manager.hpp"
#include "game/level/game_scene_fixture.hpp"

namespace game::level {
namespace {

// Asks its object's agent whether it stands on the mesh the moment it is switched on.
class MeshProbe : public engine::Component {
  TALON_COMPONENT(MeshProbe, Component)
 public:
  void onEnable() override {
    asked = true;
    auto* agent = gameObject().getComponent<engine::nav::NavMeshAgent>();
    onMesh = agent && agent->isOnNavMesh();
  }
  bool asked = false;
  bool onMesh = false;
};
TALON_DEFINE_COMPONENT(MeshProbe) {}

struct LevelCase {
  int level;
};

class LevelNavMesh : public ::testing::TestWithParam<LevelCase> {
 protected:
  void SetUp() override {
    engine.settings().setInt("Level", GetParam().level);
    ASSERT_TRUE(testing::loadGameScene(engine));
    manager = engine.findObjectOfType<GameManager>(true);
    ASSERT_NE(manager, nullptr);
    const auto index = static_cast<size_t>(GetParam().level - 1);
    ASSERT_LT(index, manager->Levels.size());
    root = manager->Levels[index].get();
    ASSERT_NE(root, nullptr);
  }

  engine::Engine engine;
  GameManager* manager = nullptr;
  engine::GameObject* root = nullptr;
};

TEST_P(LevelNavMesh, CoversTheLevelsFloorSoAPathCrossesIt) {
  engine.step(1.0f / 60.0f);
  ASSERT_TRUE(root->activeInHierarchy());
  engine::nav::NavWorld& world = engine::nav::navWorld(engine);
  EXPECT_GT(world.mesh().polygonCount(), 0);

  // The level's ground spans 200 x 200 units around its root, its top at the root's height.
  const engine::Vec3 origin = root->transform().position();
  const engine::Vec3 corners[] = {{-90, 0, -90}, {90, 0, 90}, {-90, 0, 90}, {90, 0, -90}};
  for (const engine::Vec3& corner : corners) EXPECT_TRUE(world.isOnMesh(origin + corner)) << corner.x << ", " << corner.z;
  const engine::nav::NavPath across = world.findPath(origin + corners[0], origin + corners[1]);
  EXPECT_EQ(across.status, engine::nav::NavPath::Status::Complete);
  EXPECT_GT(across.length(), 250.0f);

  // Another level's floor is not part of it: only the played level's content is built at all,
  // the others hold their start points alone.
  const size_t other = GetParam().level == 1 ? 1 : 0;
  EXPECT_FALSE(world.isOnMesh(manager->Levels[other]->transform().position()));
  EXPECT_EQ(manager->Levels[other]->transform().childCount(), 1);
}

TEST_P(LevelNavMesh, IsInPlaceWhenTheLevelsAgentsAreSwitchedOn) {
  engine::GameObject& soldier = root->scene().createObject("Soldier", &root->transform());
  soldier.transform().setLocalPosition({5, 0, 5});
  soldier.addComponent<engine::nav::NavMeshAgent>();
  MeshProbe& probe = soldier.addComponent<MeshProbe>();
  EXPECT_FALSE(probe.asked);
  engine.step(1.0f / 60.0f);
  EXPECT_TRUE(probe.asked);
  EXPECT_TRUE(probe.onMesh);
}

// The first mission, the last (the largest), and the survival arena.
INSTANTIATE_TEST_SUITE_P(Levels, LevelNavMesh, ::testing::Values(LevelCase{1}, LevelCase{50}, LevelCase{51}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

}  // namespace
}  // namespace game::level
