/*
 * Applies scenery changes once at start, chosen by the level number that GameManager settles in
 * its awake. The chosen list's objects are switched off, and the main camera then stops using
 * occlusion culling.
 */
#include "game/level/environment_settings.hpp"

#include "engine/core/log.hpp"
#include "engine/core/type_builder.hpp"
#include "engine/render/components.hpp"
#include "game/level/game_manager.hpp"

namespace game::level {

TALON_DEFINE_COMPONENT(EnvironmentSettings) {
  b.field("BuildingLevel6", &EnvironmentSettings::BuildingLevel6);
  b.field("BuildingLevel7", &EnvironmentSettings::BuildingLevel7);
  b.field("BuildingLevel10", &EnvironmentSettings::BuildingLevel10);
}

void EnvironmentSettings::start() {
  GameManager* manager = GameManager::instance.get();
  if (!manager) {
    engine::log::warning("EnvironmentSettings: there is no GameManager to read the level from");
    return;
  }
  // Never null after the switch, since the default case leaves the method.
  const std::vector<engine::Ref<engine::GameObject>>* hidden = nullptr;
  switch (manager->LevelNumber) {
    case 6: hidden = &BuildingLevel6; break;
    case 7: hidden = &BuildingLevel7; break;
    case 10: hidden = &BuildingLevel10; break;
    default: return;
  }
  // Unset entries are skipped, and an empty list still goes on to the camera change below.
  for (const auto& building : *hidden)
    if (engine::GameObject* b = building.get()) b->setActive(false);
  if (engine::render::Camera* camera = engine::render::Camera::main(engine()))
    camera->useOcclusionCulling = false;
  else
    engine::log::warning("EnvironmentSettings: no main camera to switch occlusion culling off on");
}

}  // namespace game::level
