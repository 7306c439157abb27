#pragma once

#include "engine/core/component_type.hpp"

namespace game::options {

/// Registers the options and controls screens' components.
void registerComponents(engine::ComponentRegistry& registry);

}  // namespace game::options
