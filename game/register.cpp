#include "game/register.hpp"

#include "framework/register.hpp"
#include "game/ads/register.hpp"

namespace game {

void registerComponents(engine::ComponentRegistry& registry) {
  framework::registerComponents(registry);
  ads::registerComponents(registry);
}

}  // namespace game
