/*
 * Enters the options and controls menus, the options applier, the difficulty label and the
 * frame-rate counter in the registry, one add per type.
 */
#include "game/options/register.hpp"

#include "game/options/controls_menu.hpp"
#include "game/options/frame_rate_counter.hpp"
#include "game/options/options_menu.hpp"

namespace game::options {

void registerComponents(engine::ComponentRegistry& registry) {
  registry.add<OptionsMenu>();
  registry.add<OptionsApplier>();
  registry.add<DifficultyLabel>();
  registry.add<ControlsMenu>();
  registry.add<FrameRateCounter>();
}

}  // namespace game::options
