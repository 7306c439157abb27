#include "framework/register.hpp"

namespace framework {

void registerComponents(engine::ComponentRegistry& registry) { (void)registry; }

}  // namespace framework
