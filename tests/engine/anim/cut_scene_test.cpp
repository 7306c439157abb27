// The cut-scene player: keys run at their times in time order, a glide lands on its placement,
// a skip applies what is left at once, and switching the cut-scene on again plays it again.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/cut_scene.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/math.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/input.hpp"

namespace engine::anim {
namespace {

constexpr float kCutSceneStep = 0.1f;

/// A cut-scene that glides a camera from the origin to (0, 0, 10) over 2 s from 1 s on, shows
/// a sign at 0.5 s, hides the crate at 2 s and switches the ending on at 3 s (the keys listed
/// out of time order).
struct CutSceneWorld {
  CutSceneWorld() : scene(engine.createScene("Level", 1)) {
    Input();
    camera = &scene.createObject("CutCamera");
    end = &scene.createObject("CameraEnd");
    end->transform().setPosition({0.0f, 0.0f, 10.0f});
    end->transform().setEulerAngles({0.0f, 90.0f, 0.0f});
    sign = &scene.createObject("Sign");
    sign->setActive(false);
    crate = &scene.createObject("Crate");
    ending = &scene.createObject("Ending");
    ending->setActive(false);
    object = &scene.createObject("CutScene");
    object->setActive(false);
    player = &object->addComponent<CutScene>();
    player->keyTimes = {3.0f, 1.0f, 0.5f, 2.0f};
    player->keyActions = {"Activate", "Move", "Activate", "Deactivate"};
    player->keyTargets = {ending, camera, sign, crate};
    player->keyPlacements = {{}, end, {}, {}};
    player->keyDurations = {0.0f, 2.0f, 0.0f, 0.0f};
    player->onFinished.addListener([this] { ++finished; });
  }
  void Input() {
    input = &engine.provide(std::make_shared<input::Input>());
    engine.addSystem(*input);
  }
  void run(float seconds) {
    for (int i = 0, n = static_cast<int>(seconds / kCutSceneStep + 0.5f); i < n; ++i) engine.step(kCutSceneStep);
  }
  float cameraZ() const { return camera->transform().position().z; }

  Engine engine;
  Scene& scene;
  input::Input* input = nullptr;
  GameObject *camera, *end, *sign, *crate, *ending, *object;
  CutScene* player;
  int finished = 0;
};

TEST(CutScene, RunsItsKeysAtTheirTimesAndGlidesOntoThePlacement) {
  CutSceneWorld w;
  w.engine.step(kCutSceneStep);
  EXPECT_FALSE(w.player->playing()) << "it waits to be switched on";
  w.object->setActive(true);
  EXPECT_TRUE(w.player->playing());
  w.run(0.6f);
  EXPECT_TRUE(w.sign->activeSelf());
  EXPECT_NEAR(w.cameraZ(), 0.0f, 1e-4f) << "the glide starts at 1 s";
  w.run(1.0f);  // 1.6 s: 0.6 of 2 s into the glide
  EXPECT_NEAR(w.cameraZ(), 3.0f, 1e-3f);
  EXPECT_TRUE(w.crate->activeSelf());
  w.run(0.5f);  // 2.1 s
  EXPECT_FALSE(w.crate->activeSelf());
  EXPECT_FALSE(w.ending->activeSelf());
  w.run(1.0f);  // 3.1 s
  EXPECT_NEAR(w.cameraZ(), 10.0f, 1e-4f);
  EXPECT_NEAR(math::angle(w.camera->transform().rotation(), w.end->transform().rotation()), 0.0f, 1e-2f);
  EXPECT_TRUE(w.ending->activeSelf());
  EXPECT_FALSE(w.player->playing());
  EXPECT_EQ(w.finished, 1);
}

TEST(CutScene, FrozenTimeHoldsItStill) {
  CutSceneWorld w;
  w.object->setActive(true);
  w.run(1.5f);
  const float z = w.cameraZ();
  w.engine.time().setTimeScale(0.0f);
  w.run(5.0f);
  EXPECT_NEAR(w.cameraZ(), z, 1e-5f);
  EXPECT_FALSE(w.ending->activeSelf());
}

TEST(CutScene, UseOrATapSkipsToTheEndWithEveryKeyApplied) {
  for (const char* button : {"Use", "Fire"}) {
    SCOPED_TRACE(button);
    CutSceneWorld w;
    w.object->setActive(true);
    w.run(1.2f);
    w.input->setButton(button, true);
    w.engine.step(kCutSceneStep);
    EXPECT_FALSE(w.player->playing());
    EXPECT_NEAR(w.cameraZ(), 10.0f, 1e-4f);
    EXPECT_FALSE(w.crate->activeSelf());
    EXPECT_TRUE(w.ending->activeSelf());
    EXPECT_EQ(w.finished, 1);
    w.run(5.0f);
    EXPECT_EQ(w.finished, 1) << "ended once";
  }
}

TEST(CutScene, SwitchedOnAgainItPlaysAgainFromTheStart) {
  CutSceneWorld w;
  w.object->setActive(true);
  w.run(3.5f);
  w.object->setActive(false);
  w.ending->setActive(false);
  w.object->setActive(true);
  EXPECT_TRUE(w.player->playing());
  EXPECT_NEAR(w.player->elapsed(), 0.0f, 1e-6f);
  w.run(3.5f);
  EXPECT_TRUE(w.ending->activeSelf());
  EXPECT_EQ(w.finished, 2);
}

TEST(CutScene, KeysWithoutATargetOrAKnownActionAreSkippedAndTheRestPlays) {
  CutSceneWorld w;
  w.player->keyActions = {"Activate", "Fly", "Activate"};  // shorter than the times
  w.player->keyTargets = {w.ending, w.camera};              // the third key has none
  w.object->setActive(true);
  w.run(3.5f);
  EXPECT_TRUE(w.ending->activeSelf());
  EXPECT_NEAR(w.cameraZ(), 0.0f, 1e-5f);
  EXPECT_FALSE(w.sign->activeSelf());
  EXPECT_EQ(w.finished, 1);
}

TEST(CutScene, KeysChangedInNumberWhilePlayingStartItAgainInsteadOfReadingPastThem) {
  CutSceneWorld w;
  w.object->setActive(true);
  w.run(1.2f);
  w.player->keyTimes = {0.0f};
  w.player->keyActions = {"Activate"};
  w.player->keyTargets = {w.ending};
  w.engine.step(kCutSceneStep);
  EXPECT_TRUE(w.ending->activeSelf());
  EXPECT_FALSE(w.player->playing());
  w.player->Play();
  w.player->keyTimes.clear();
  w.player->Skip();
  EXPECT_FALSE(w.player->playing());
}

}  // namespace
}  // namespace engine::anim
