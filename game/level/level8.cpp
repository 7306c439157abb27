/*
 * Keeps the general inactive from start until General_Run, registered as a named operation,
 * switches him on. Callers reach the script through instance, which is empty until start has run.
 */
#include "game/level/level8.hpp"

#include "engine/core/log.hpp"
#include "engine/core/type_builder.hpp"

namespace game::level {

engine::Ref<Level8> Level8::instance;

TALON_DEFINE_COMPONENT(Level8) {
  b.field("General", &Level8::General);
  b.field("TipLevel8", &Level8::TipLevel8);
  b.op("General_Run", &Level8::General_Run);
}

void Level8::start() {
  instance = this;
  // Only the general is hidden here; TipLevel8 keeps its state from the scene.
  if (engine::GameObject* general = General.get()) general->setActive(false);
}

void Level8::General_Run() {
  if (engine::GameObject* general = General.get())
    general->setActive(true);
  else
    engine::log::warning("Level8: the player was spotted, but there is no general to show");
  if (engine::GameObject* tip = TipLevel8.get()) tip->setActive(true);
}

}  // namespace game::level
