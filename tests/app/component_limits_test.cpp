// The limits the game's component types declare on their fields, checked over the whole
// registry talon starts with.

#include <gtest/gtest.h>

#include <string>

#include "app/game_app.hpp"
#include "engine/core/component.hpp"
#include "engine/scene_io/field_io.hpp"

namespace app {
namespace {

// A default outside its own field's range would be refused the moment a scene wrote it back,
// and means the limit or the default is wrong.
TEST(ComponentLimits, EveryDefaultLiesWithinItsFieldsDeclaredRange) {
  engine::ComponentRegistry registry;
  registerComponents(registry);
  int ranged = 0;
  for (const engine::ComponentType* type : registry.all()) {
    if (type->isAbstract()) continue;
    std::unique_ptr<engine::Component> component = type->create();
    for (const engine::FieldInfo* field : type->allFields()) {
      const engine::FieldLimits& limits = field->limits;
      if (!limits.min && !limits.above && !limits.max) continue;
      ++ranged;
      const engine::scene_io::Json value = engine::scene_io::readField(*component, *field);
      for (const auto& number : field->isArray ? value : engine::scene_io::Json::array({value})) {
        std::string problem;
        EXPECT_TRUE(engine::withinLimits(limits, number.get<double>(), problem))
            << type->name() << "." << field->name << " defaults to " << number.dump() << ": " << problem;
      }
    }
  }
  EXPECT_GT(ranged, 0) << "no registered field declares a range";
}

}  // namespace
}  // namespace app
