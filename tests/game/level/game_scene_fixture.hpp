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
#include "engine/nav/nav_world.hpp"
#include "engine/scene_io/scene_file.hpp"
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

}  // namespace game::level::testing
