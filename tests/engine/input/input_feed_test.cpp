// The input feed: a frame's input taken as the game read it, fed back into another engine,
// gives the game the same buttons, edges and axes; while a feed is set the devices are not heard.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "input_rig.hpp"

namespace engine::input {
namespace {

using testkit::InputRig;
using testkit::Seen;
using namespace testkit;  // the SDL events

// What a frame's update saw, as one line to compare and print.
std::string describe(const Seen& seen) {
  std::ostringstream out;
  for (const auto& [name, b] : seen.buttons)
    if (b.held || b.down || b.up) out << name << (b.held ? "+" : "") << (b.down ? "v" : "") << (b.up ? "^" : "") << " ";
  for (const auto& [name, value] : seen.axes)
    if (value != 0.0f) out << name << "=" << value << " ";
  return out.str();
}

// Keeps what the input layer delivers at the start of each frame, as a recording does.
class FrameTaker final : public EngineSystem {
 public:
  explicit FrameTaker(const Input& input) : input_(input) {}
  void beginFrame() override { frames.push_back(input_.currentFrame()); }
  std::vector<InputFrame> frames;

 private:
  const Input& input_;
};

using Events = std::vector<SDL_Event>;

TEST(InputFeed, FramesTakenFromTheDevicesFeedAnotherEngineTheSameInput) {
  struct Case {
    const char* what;
    std::vector<Events> beforeEachFrame;
  };
  const Case cases[] = {
      {"a key held over frames", {{keyEvent(SDL_SCANCODE_W, true)}, {}, {}, {keyEvent(SDL_SCANCODE_W, false)}, {}}},
      {"a press and release between two frames",
       {{keyEvent(SDL_SCANCODE_SPACE, true), keyEvent(SDL_SCANCODE_SPACE, false)}, {}, {}}},
      {"mouse movement for one frame", {{mouseMotionEvent(10, 10, 7, -3)}, {}, {mouseMotionEvent(12, 9, 2, 1)}}},
      {"two keys on one axis", {{keyEvent(SDL_SCANCODE_A, true)}, {keyEvent(SDL_SCANCODE_D, true)}, {keyEvent(SDL_SCANCODE_A, false)}, {}}},
      {"a wheel notch and a mouse button", {{wheelEvent(1), mouseButtonEvent(SDL_BUTTON_RIGHT, true)}, {}, {mouseButtonEvent(SDL_BUTTON_RIGHT, false)}, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InputRig recorded;
    FrameTaker taker(recorded.input);
    recorded.engine.addSystem(taker);
    std::vector<std::string> seen;
    for (const Events& events : c.beforeEachFrame) {
      for (const SDL_Event& e : events) recorded.send(e);
      seen.push_back(describe(recorded.frame()));
    }

    InputRig replayed;
    size_t next = 0;
    replayed.input.setFeed([&](InputFrame& frame) { frame = taker.frames.at(next++); });
    for (size_t i = 0; i < seen.size(); ++i) {
      // The devices of the replaying engine are ignored while it is fed.
      replayed.send(keyEvent(SDL_SCANCODE_R, i % 2 == 0));
      replayed.send(mouseMotionEvent(1, 1, 50, 50));
      EXPECT_EQ(describe(replayed.frame()), seen[i]) << "frame " << i + 1;
    }
  }
}

TEST(InputFeed, WithoutTheFeedTheDevicesAreHeardAgain) {
  InputRig rig;
  rig.input.setFeed([](InputFrame& frame) { frame.buttons["Jump"] = true; });
  rig.send(keyEvent(SDL_SCANCODE_R, true));
  Seen seen = rig.frame();
  EXPECT_TRUE(seen.down("Jump"));
  EXPECT_FALSE(seen.held("Reload"));
  rig.input.setFeed({});
  seen = rig.frame();
  EXPECT_TRUE(seen.up("Jump"));
  EXPECT_TRUE(seen.down("Reload"));
}

}  // namespace
}  // namespace engine::input
