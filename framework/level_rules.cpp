#include "framework/level_rules.hpp"

#include <memory>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/type_builder.hpp"

namespace framework {

TALON_DEFINE_COMPONENT(LevelRules) {}

namespace {

// The level being played in one engine. A checked reference: it reads empty once the level's
// object is destroyed, even if it never got to step down.
struct PlayedLevel {
  engine::Ref<LevelRules> rules;
};

PlayedLevel& playedLevel(engine::Engine& engine) {
  if (PlayedLevel* level = engine.service<PlayedLevel>()) return *level;
  return engine.provide(std::make_shared<PlayedLevel>());
}

}  // namespace

void LevelRules::onEnable() {
  PlayedLevel& level = playedLevel(engine());
  if (LevelRules* current = level.rules.get(); current && current != this)
    engine::log::warning("LevelRules on \"" + gameObject().name() + "\" takes over from \"" +
                         current->gameObject().name() + "\"");
  level.rules = this;
}

void LevelRules::onDisable() {
  PlayedLevel& level = playedLevel(engine());
  if (level.rules.get() == this) level.rules.reset();
}

LevelRules* levelRules(engine::Engine& engine) {
  const PlayedLevel* level = engine.service<PlayedLevel>();
  return level ? level->rules.get() : nullptr;
}

}  // namespace framework
