// The soak's watch for stuck soldiers, in a mission of the game: a guard who never noticed the
// player is not stuck, however long he keeps the roster's nearest target out of sight.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/app_test_support.hpp"
#include "app/autoplay.hpp"
#include "app/game_app.hpp"
#include "app/options.hpp"
#include "engine/core/engine.hpp"
#include "game/npc/ai.hpp"

namespace app {
namespace {

namespace fs = std::filesystem;

class StuckSoldiers : public ::testing::Test {
 protected:
  void SetUp() override {
    Options options = testing::headlessOptions("stuck-soldiers");
    dataDir_ = options.dataDir;
    options.seed = 1;
    // Mission 6: its guards stand behind the layout's cover, out of sight of the start.
    options.level = 6;
    options.startScene = 1;
    game_ = std::make_unique<GameApp>(options);
    std::string error;
    ASSERT_TRUE(game_->start(error)) << error;
    game_->runFrame();
    engine::GameObject* guard = game_->engine().findAny("Soldier3");
    ASSERT_NE(guard, nullptr);
    ai_ = guard->getComponent<game::npc::AI>();
    ASSERT_NE(ai_, nullptr);
    ASSERT_TRUE(ai_->standWatch);
    // Where the soak found the player: within the guard's reach, a building between them.
    engine::GameObject* player = game_->engine().findWithTag("Player");
    ASSERT_NE(player, nullptr);
    const engine::GameObject* level = guard->transform().parent() ? &guard->transform().parent()->gameObject() : guard;
    player->transform().setPosition(level->transform().position() + engine::Vec3(7.7f, 0.9f, -32.5f));
  }
  void TearDown() override {
    game_.reset();
    std::error_code ec;
    fs::remove_all(dataDir_, ec);
  }
  /// Twelve seconds of the player standing there, the watch sampling every frame.
  StuckSoldierWatch watchTwelveSeconds() {
    StuckSoldierWatch watch;
    for (int frame = 0; frame < 12 * 60; ++frame) {
      game_->runFrame();
      watch.sample(game_->engine());
    }
    return watch;
  }

  fs::path dataDir_;
  std::unique_ptr<GameApp> game_;
  game::npc::AI* ai_ = nullptr;
};

TEST_F(StuckSoldiers, ACalmGuardKeepingAnUnseenTargetIsNotStuck) {
  const StuckSoldierWatch watch = watchTwelveSeconds();
  EXPECT_NE(ai_->target.get(), nullptr) << "the roster hands the guard his nearest target";
  EXPECT_FALSE(ai_->targetVisible);
  EXPECT_TRUE(watch.stuck().empty());
}

}  // namespace
}  // namespace app
