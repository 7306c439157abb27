#pragma once
// The real game scene (content/scenes/game.json) in an engine of the test's own: every component
// type the game's scenes use registered, the audio silent, the pose clips read and the navigation
// service made before any scene, as the app does at start-up.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/anim/clip_library.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/nav/nav_world.hpp"
#include "engine/scene_io/scene_file.hpp"
#include "game/level/game_manager.hpp"
#include "game/level/level_content.hpp"
#include "game/progress/levels.hpp"
#include "game/register.hpp"

namespace game::level::testing {

inline const std::filesystem::path kContent =
    std::filesystem::path(__FILE__).parent_path() / ".." / ".." / ".." / "content";

/// Readies `engine` for the game's content: silent audio, the pose clips, every component type
/// registered, the navigation service made.
inline void prepareForGameContent(engine::Engine& engine) {
  engine::audio::startAudio(engine, engine::audio::AudioMode::Silent);
  engine::anim::startClips(engine, kContent);
  game::registerContentComponents(engine.registry());
  engine::nav::navWorld(engine);
}

/// prepareForGameContent, then loads the game scene at once. The templates the scene copies from
/// (and the levels' content files) are the engine's, as in the app.
inline ::testing::AssertionResult loadGameScene(engine::Engine& engine) {
  prepareForGameContent(engine);
  auto& templates =
      engine.provide(std::make_shared<engine::scene_io::TemplateLibrary>(engine, kContent / "templates"));
  auto source = std::make_unique<engine::scene_io::SceneFileSource>(kContent, &templates);
  if (!source->ok()) return ::testing::AssertionFailure() << source->error();
  engine.setSceneSource(std::move(source));
  if (!engine.loadSceneNow(1)) return ::testing::AssertionFailure() << "the game scene did not load";
  return ::testing::AssertionSuccess();
}

/// A suite over the game scene, loaded once for all its tests with mission 1 stored and its first
/// frame run; every other level's root is at hand, its content built on first use. `Suite` is the
/// suite itself, so that each suite has a scene of its own.
template <class Suite>
class GameSceneSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    engine_ = std::make_unique<engine::Engine>();
    engine_->settings().setInt("Level", 1);
    loaded_ = loadGameScene(*engine_);
    if (!loaded_) return;
    engine_->step(1.0f / 60.0f);
    manager_ = engine_->findObjectOfType<GameManager>(true);
    played_ = manager_ ? manager_->Levels[0].get() : nullptr;
  }
  static void TearDownTestSuite() {
    manager_ = nullptr;
    played_ = nullptr;
    engine_.reset();
  }
  void SetUp() override {
    ASSERT_TRUE(loaded_);
    ASSERT_NE(manager_, nullptr);
    ASSERT_EQ(manager_->Levels.size(), static_cast<size_t>(progress::kLevelCount));
    ASSERT_EQ(manager_->LevelPosition.size(), static_cast<size_t>(progress::kLevelCount));
  }

  /// A level's root, its content built (only the played level's is, by the level manager).
  static engine::GameObject& root(int level) {
    engine::GameObject& root = *manager_->Levels[static_cast<size_t>(level - 1)];
    if (auto* content = root.getComponent<LevelContent>()) content->Build();
    return root;
  }
  static engine::Vec3 start(int level) {
    return manager_->LevelPosition[static_cast<size_t>(level - 1)]->transform().position();
  }
  /// As the level set-up does it: the mesh of this root first, then the root comes alive alone.
  static void play(int level) {
    if (played_ == &root(level)) return;
    if (played_) played_->setActive(false);
    ASSERT_TRUE(engine::nav::navWorld(*engine_).rebuild(&root(level)));
    root(level).setActive(true);
    played_ = &root(level);
  }

  static inline std::unique_ptr<engine::Engine> engine_;
  static inline ::testing::AssertionResult loaded_ = ::testing::AssertionFailure();
  static inline GameManager* manager_ = nullptr;
  static inline engine::GameObject* played_ = nullptr;
};

}  // namespace game::level::testing
