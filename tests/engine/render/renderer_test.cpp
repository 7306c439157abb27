// Frame pacing: the renderer never lets the GPU fall more than a couple of frames behind, so a
// long offscreen run (a screenshot after thousands of frames) holds steady memory.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "render_fixture.hpp"

namespace engine::render::testing {
namespace {

class FramePacing : public RenderTest {};

TEST_F(FramePacing, KeepsAtMostTwoFramesInFlightWhicheverWayFramesAreShown) {
  addCamera({0, 0, -10}, {0.2f, 0.3f, 0.4f, 1});
  addFlatLight();
  for (int i = 0; i < 20; ++i) addMesh("Box", Shape::Box, {-5.0f + i * 0.5f, 0, 5}, {1, 0, 0, 1});

  struct Case {
    std::string how;
    std::function<void(RenderContext&, Engine&)> show;
  };
  const Case cases[] = {
      {"render and present", [](RenderContext& view, Engine& engine) { view.renderFrame(engine); }},
      {"render, capture and present", [](RenderContext& view, Engine& engine) { view.captureFrame(engine); }},
      {"render only", [](RenderContext& view, Engine& engine) { view.renderer().render(engine); }},
  };
  for (const Case& c : cases) {
    for (int frame = 0; frame < 12; ++frame) {
      engine_.step(1.0f / 60.0f);
      c.show(*view_, engine_);
      EXPECT_GE(view_->renderer().framesInFlight(), 1) << c.how << ", frame " << frame;
      ASSERT_LE(view_->renderer().framesInFlight(), Renderer::kFramesInFlight) << c.how << ", frame " << frame;
    }
    view_->renderer().finish();
    EXPECT_EQ(view_->renderer().framesInFlight(), 0) << c.how;
  }
}

}  // namespace
}  // namespace engine::render::testing
