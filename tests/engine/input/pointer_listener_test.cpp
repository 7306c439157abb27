// The pointer listener a recording hangs on: it hears each call made on the pointers from
// outside the layer once, and none of the calls the layer makes on itself.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input_rig.hpp"

namespace engine::input {
namespace {

using namespace testkit;

std::string heard(const PointerEvent& e) {
  switch (e.action) {
    case PointerEvent::Action::Down: return "down " + std::to_string(int(e.point.x)) + "," + std::to_string(int(e.point.y));
    case PointerEvent::Action::Move: return "move " + std::to_string(int(e.point.x)) + "," + std::to_string(int(e.point.y));
    case PointerEvent::Action::Up: return "up " + std::to_string(int(e.point.x)) + "," + std::to_string(int(e.point.y));
    case PointerEvent::Action::ReleaseAll: return "release-all";
  }
  return "";
}

TEST(PointerListener, HearsEachOutsideCallOnceAndNotTheLayersOwn) {
  struct Case {
    const char* what;
    std::vector<SDL_Event> events;
    std::vector<std::string> expected;
  };
  // Window pixels from the top-left; the screen's y runs up from the bottom (800 high).
  const Case cases[] = {
      {"a click", {mouseButtonEvent(SDL_BUTTON_LEFT, true, 10, 20), mouseButtonEvent(SDL_BUTTON_LEFT, false, 10, 20)},
       {"down 10,780", "up 10,780"}},
      {"a press whose lift was lost", {mouseButtonEvent(SDL_BUTTON_LEFT, true, 10, 20), mouseButtonEvent(SDL_BUTTON_LEFT, true, 30, 40)},
       {"down 10,780", "down 30,760"}},
      {"a drag", {mouseButtonEvent(SDL_BUTTON_LEFT, true, 10, 20), mouseMotionEvent(15, 20, 5, 0),
                  mouseButtonEvent(SDL_BUTTON_LEFT, false, 15, 20)},
       {"down 10,780", "move 15,780", "up 15,780"}},
      {"focus lost while held", {mouseButtonEvent(SDL_BUTTON_LEFT, true, 10, 20), focusLostEvent()},
       {"down 10,780", "release-all"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InputRig rig;
    std::vector<std::string> calls;
    rig.devices.setPointerListener([&](const PointerEvent& e) { calls.push_back(heard(e)); });
    for (const SDL_Event& e : c.events) rig.send(e);
    EXPECT_EQ(calls, c.expected);
  }
}

TEST(PointerListener, ALockedPointerLetsGoOfItsPressAsAnOutsideLift) {
  InputRig rig;
  std::vector<std::string> calls;
  rig.devices.setPointerListener([&](const PointerEvent& e) { calls.push_back(heard(e)); });
  rig.send(mouseButtonEvent(SDL_BUTTON_LEFT, true, 10, 20));
  rig.devices.setPointerLocked(true);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].substr(0, 3), "up ");
  EXPECT_EQ(rig.devices.dragged(kMousePointer), nullptr);
}

}  // namespace
}  // namespace engine::input
