// The order hint names what gives the use command: the key bound to "Use" as the player has
// bound it, or the on-screen USE button while the touch controls show.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/bindings.hpp"
#include "engine/input/devices.hpp"
#include "engine/input/input.hpp"
#include "engine/input/touch_controls.hpp"
#include "game/level/order_hint.hpp"

namespace game::level {
namespace {

TEST(OrderHint, TheHintNamesTheControlThatGivesTheUseCommand) {
  struct Case {
    const char* what;
    const char* useKey;  // nullptr: the default bindings
    bool touch;
    const char* hint;
  };
  const Case cases[] = {
      {"the default key", nullptr, false, "[F] Follow me"},
      {"a key the player bound", "Key:G", false, "[G] Follow me"},
      {"the touch controls shown", "Key:G", true, "[USE] Follow me"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Engine engine;
    auto& input = engine.provide(std::make_shared<engine::input::Input>());
    engine.addSystem(input);
    engine::input::Bindings bindings = engine::input::Bindings::defaults();
    if (c.useKey) bindings.buttons["Use"] = {*engine::input::parseControl(c.useKey)};
    engine::input::startInputDevices(engine, input, bindings);
    engine::Scene& scene = engine.createScene("HUD");
    if (c.touch) engine::input::createTouchControls(engine);
    auto& hint = scene.createObject("OrderHint").addComponent<OrderHint>();
    engine.step(1.0f / 60.0f);
    EXPECT_EQ(OrderHint::words(framework::UseAim::Action::Follow, hint.useControl()), c.hint);
  }
}

}  // namespace
}  // namespace game::level
