#pragma once
// An engine with Input and the device layer in its frame, and one scene, for the input tests.
// Edges and per-frame movement exist only inside a frame, so a probe component reads Input
// during each frame's update and the rig keeps what it saw.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/input/devices.hpp"
#include "engine/input/input.hpp"
#include "sdl_events.hpp"

namespace engine::input::testkit {

/// What the game saw of the default buttons and axes (and `extraAxes`) in one frame's update.
struct Seen {
  struct Button {
    bool held = false;
    bool down = false;
    bool up = false;
  };
  std::map<std::string, Button, std::less<>> buttons;
  std::map<std::string, float, std::less<>> axes;

  bool held(const std::string& b) const { return buttons.at(b).held; }
  bool down(const std::string& b) const { return buttons.at(b).down; }
  bool up(const std::string& b) const { return buttons.at(b).up; }
  float axis(const std::string& a) const { return axes.at(a); }
  std::vector<std::string> heldButtons() const;
};

class InputProbe : public Component {
  TALON_COMPONENT(InputProbe, Component)
 public:
  void update() override;
  std::vector<std::string> extraAxes;
  Seen seen;
};

Input& addInput(Engine& engine);

struct InputRig {
  explicit InputRig(Bindings bindings = Bindings::defaults());

  static constexpr float kFrame = 1.0f / 60.0f;
  /// Runs one frame; returns what the game saw in it.
  const Seen& frame();
  void send(const SDL_Event& e) { devices.handle(e); }

  Engine engine;
  Input& input = addInput(engine);
  InputDevices& devices;
  Scene& scene = engine.createScene("test");
  InputProbe& probe;
};

}  // namespace engine::input::testkit
