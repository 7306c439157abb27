/*
 * Steps an engine frame by frame and hands back the input a probe component read during that
 * frame's update.
 */
#include "input_rig.hpp"

#include "engine/core/type_builder.hpp"

namespace engine::input::testkit {

TALON_DEFINE_COMPONENT(InputProbe) {}

// Names come out sorted, in the map's order, not in order of pressing.
std::vector<std::string> Seen::heldButtons() const {
  std::vector<std::string> out;
  for (const auto& [name, b] : buttons)
    if (b.held) out.push_back(name);
  return out;
}

void InputProbe::update() {
  const Input& input = *engine().service<Input>();
  // The names are the defaults even when the rig has other bindings; looking up any other button
  // in Seen throws.
  const Bindings defaults = Bindings::defaults();
  seen = {};
  for (const auto& [name, controls] : defaults.buttons)
    seen.buttons[name] = {input.button(name), input.buttonDown(name), input.buttonUp(name)};
  for (const auto& [name, axis] : defaults.axes) seen.axes[name] = input.axis(name);
  for (const std::string& name : extraAxes) seen.axes[name] = input.axis(name);
}

Input& addInput(Engine& engine) {
  Input& input = engine.provide(std::make_shared<Input>());
  engine.addSystem(input);
  return input;
}

// Members initialise in declaration order, so engine and input exist before devices uses them.
InputRig::InputRig(Bindings bindings)
    : devices(startInputDevices(engine, input, std::move(bindings))),
      probe(scene.createObject("Probe").addComponent<InputProbe>()) {}

// The reference is to the probe's own record, which the next frame overwrites; copy it to compare
// frames.
const Seen& InputRig::frame() {
  engine.step(kFrame);
  return probe.seen;
}

}  // namespace engine::input::testkit
