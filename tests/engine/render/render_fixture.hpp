#pragma once
// A small offscreen window and an engine with one empty scene, for the rendering tests.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/render/components.hpp"
#include "engine/render/render_loop.hpp"

namespace engine::render::testing {

/// The channels of a pixel as 0–1 colour.
inline Color toColor(const std::array<uint8_t, 4>& p) { return Color(p[0], p[1], p[2], p[3]) / 255.0f; }

/// Largest difference over the red, green and blue channels.
inline float colorDistance(Color a, Color b) {
  return std::fmax(std::fabs(a.x - b.x), std::fmax(std::fabs(a.y - b.y), std::fabs(a.z - b.z)));
}

class RenderTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 200;

  void SetUp() override {
    content_ = std::filesystem::temp_directory_path() /
               ("talon-render-test-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(content_);
    WindowError error;
    WindowOptions window;
    window.width = kWidth;
    window.height = kHeight;
    window.surface = Surface::Offscreen;
    RendererOptions renderer;
    renderer.contentRoot = content_;
    view_ = RenderContext::open(window, renderer, &error);
    if (!view_) GTEST_SKIP() << "no OpenGL 3.3 context can be made here, not even offscreen: " << error.message;
  }

  void TearDown() override {
    view_.reset();
    std::error_code ec;
    std::filesystem::remove_all(content_, ec);
  }

  Vec2 screen() const { return {static_cast<float>(kWidth), static_cast<float>(kHeight)}; }

  /// A camera at `position` looking along +Z, with a plain background of `clear`.
  Camera& addCamera(Vec3 position = {0, 0, -10}, Color clear = {0, 0, 0, 1}) {
    GameObject& object = scene_.createObject("Camera");
    object.setTag("MainCamera");
    object.transform().setPosition(position);
    Camera& camera = object.addComponent<Camera>();
    camera.clearColor = clear;
    camera.sky = false;
    return camera;
  }

  /// A light that leaves surfaces exactly their own colour: full ambient, no direct light.
  Light& addFlatLight() {
    Light& light = scene_.createObject("Light").addComponent<Light>();
    light.intensity = 0.0f;
    light.ambient = {1, 1, 1, 1};
    return light;
  }

  MeshRenderer& addMesh(const char* name, Shape shape, Vec3 position, Color color) {
    GameObject& object = scene_.createObject(name);
    object.transform().setPosition(position);
    MeshRenderer& mesh = object.addComponent<MeshRenderer>();
    mesh.shape = shapeName(shape);
    mesh.color = color;
    return mesh;
  }

  /// Runs a frame and returns its picture.
  Pixels frame() {
    engine_.step(1.0f / 60.0f);
    return view_->captureFrame(engine_);
  }

  Engine engine_;
  Scene& scene_ = engine_.createScene("render");
  std::filesystem::path content_;
  std::unique_ptr<RenderContext> view_;
};

}  // namespace engine::render::testing
