#include "game/register.hpp"

#include "game/ads/register.hpp"

namespace game {

void registerComponents(engine::ComponentRegistry& registry) { ads::registerComponents(registry); }

}  // namespace game
