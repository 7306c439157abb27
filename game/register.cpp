/*
 * Gathers the component types of the whole program into one registry by calling each folder's own
 * register function. registerContentComponents is the full set, engine first and then the game's,
 * while registerComponents covers only the game's part. A new folder with components needs its
 * call added here, or its types are not registered through these functions.
 */
#include "game/register.hpp"

#include "engine/anim/register.hpp"
#include "engine/audio/register.hpp"
#include "engine/fx/register.hpp"
#include "engine/input/register.hpp"
#include "engine/nav/register.hpp"
#include "engine/physics/register.hpp"
#include "engine/render/register.hpp"
#include "engine/ui/register.hpp"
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

void registerContentComponents(engine::ComponentRegistry& registry) {
  engine::ui::registerComponents(registry);
  engine::anim::registerComponents(registry);
  engine::fx::registerComponents(registry);
  engine::audio::registerComponents(registry);
  engine::physics::registerComponents(registry);
  engine::nav::registerComponents(registry);
  engine::input::registerComponents(registry);
  engine::render::registerComponents(registry);
  // The unqualified name is the function above, so a caller of this one need not call both.
  registerComponents(registry);
}

}  // namespace game
