#include "game/register.hpp"

#include "framework/register.hpp"
#include "game/ads/register.hpp"
#include "game/camera/register.hpp"
#include "game/level/register.hpp"
#include "game/menu/register.hpp"
#include "game/npc/register.hpp"
#include "game/props/register.hpp"
#include "game/options/register.hpp"

namespace game {

void registerComponents(engine::ComponentRegistry& registry) {
  framework::registerComponents(registry);
  ads::registerComponents(registry);
  camera::registerComponents(registry);
  level::registerComponents(registry);
  menu::registerComponents(registry);
  npc::registerComponents(registry);
  props::registerComponents(registry);
  options::registerComponents(registry);
}

}  // namespace game
