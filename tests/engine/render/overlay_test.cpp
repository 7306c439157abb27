// The debug overlay (F3) and the debug panel (F1), and how window events reach them.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/log.hpp"
#include "engine/core/type_builder.hpp"
#include "render_fixture.hpp"

namespace engine::render::testing {

/// Draws a red line across the view and a sphere, or throws when asked to.
class GizmoMaker : public Component {
  TALON_COMPONENT(GizmoMaker, Component)
 public:
  bool fail = false;
  void onDrawGizmos(DebugDraw& draw) override {
    if (fail) throw std::runtime_error("broken gizmo");
    draw.line({-20, 0, 0}, {20, 0, 0}, {1, 0, 0, 1});
    draw.sphere({0, 3, 0}, 1.0f, {0, 1, 0, 1});
  }
};
TALON_DEFINE_COMPONENT(GizmoMaker) {}

namespace {

SDL_Event keyDown(SDL_Keycode key) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = key;
  return e;
}

/// The reddest of the pixels at `p` and just above and below it: a one-pixel line through a
/// point on a pixel boundary lands on either row.
float redNear(const Pixels& picture, Vec3 p) {
  float red = 0.0f;
  for (float dy : {-1.0f, 0.0f, 1.0f}) red = std::max(red, picture.colorAtScreen({p.x, p.y + dy}).x);
  return red;
}

using DebugOverlay = RenderTest;

TEST_F(DebugOverlay, DrawsGizmosOfActiveComponentsOnlyWhileF3HasItOn) {
  Camera& camera = addCamera({0, 0, -10}, {0, 0, 0, 1});
  scene_.createObject("Drawer").addComponent<GizmoMaker>();
  scene_.createObject("Off").addComponent<GizmoMaker>().setEnabled(false);
  GameObject& hidden = scene_.createObject("Hidden");
  hidden.addComponent<GizmoMaker>();
  hidden.setActive(false);
  const Vec3 onLine = camera.worldToScreenPoint({5, 0, 0}, screen());

  Renderer& renderer = view_->renderer();
  EXPECT_LT(redNear(frame(), onLine), 0.1f);
  EXPECT_TRUE(renderer.gizmos().lines.empty());

  EXPECT_TRUE(renderer.handleEvent(keyDown(SDLK_F3)));
  const Pixels on = frame();
  EXPECT_EQ(renderer.gizmos().lines.size(), 1u);
  EXPECT_EQ(renderer.gizmos().spheres.size(), 1u);
  EXPECT_GT(redNear(on, onLine), 0.9f);
  EXPECT_EQ(renderer.stats().overlayDrawCalls, 1);

  EXPECT_TRUE(renderer.handleEvent(keyDown(SDLK_F3)));
  EXPECT_LT(redNear(frame(), onLine), 0.1f);
  EXPECT_TRUE(renderer.gizmos().lines.empty());
}

TEST_F(DebugOverlay, LogsAFailingGizmoAndStillDrawsTheOthers) {
  addCamera();
  scene_.createObject("Broken").addComponent<GizmoMaker>().fail = true;
  scene_.createObject("Fine").addComponent<GizmoMaker>();
  view_->renderer().setDebugOverlay(true);
  log::Capture capture;
  frame();
  EXPECT_TRUE(capture.contains("broken gizmo"));
  EXPECT_EQ(view_->renderer().gizmos().lines.size(), 1u);
}

TEST_F(DebugOverlay, F1ShowsThePanelAndTheGameSeesNeitherToggle) {
  addCamera({0, 0, -10}, {0, 0, 0, 1});
  addMesh("Box", Shape::Box, {0, 0, 0}, {1, 1, 1, 1});
  const Pixels without = frame();

  std::vector<SDL_Keycode> seen;
  SDL_Event f1 = keyDown(SDLK_F1), space = keyDown(SDLK_SPACE);
  SDL_PushEvent(&f1);
  SDL_PushEvent(&space);
  EXPECT_TRUE(view_->pollEvents([&](const SDL_Event& e) {
    if (e.type == SDL_KEYDOWN) seen.push_back(e.key.keysym.sym);
  }));
  EXPECT_EQ(seen, std::vector<SDL_Keycode>{SDLK_SPACE});
  ASSERT_TRUE(view_->renderer().debugPanel());

  const Pixels with = frame();
  // The panel sits at the top left.
  int changed = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 120; ++x) changed += without.at(x, y) != with.at(x, y);
  EXPECT_GT(changed, 1000);
}

TEST_F(DebugOverlay, AQuitRequestEndsTheLoop) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_FALSE(view_->pollEvents({}));
  EXPECT_TRUE(view_->window().closeRequested());
}

}  // namespace
}  // namespace engine::render::testing
