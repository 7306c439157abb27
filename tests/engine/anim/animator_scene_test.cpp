// Animators written in scene files: the machine as the loader fills it in, its operations by
// name, and a broken line reported when the scene comes alive.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/animator.hpp"
#include "engine/anim/register.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/scene_io/scene_file.hpp"

namespace engine::anim {
namespace {

using scene_io::Json;

/// One scene, built from a JSON document held in memory.
class JsonScene : public PreparedScene {
 public:
  JsonScene(Engine& engine, Json document) : engine_(engine), document_(std::move(document)) {}
  // The first call builds the whole scene and later calls skip the work, because by then either
  // scene_ or failed_ is set. It returns 1 after a failure too, so the caller has to ask failed()
  // whether there is a scene to take. Call it before takeScene, which empties scene_ and would let
  // another call build again.
  float advance() override {
    if (!scene_ && !failed_) {
      scene_ = std::make_unique<Scene>(engine_, 0, "Test");
      scene_io::SceneBuilder builder(engine_, "test.json", nullptr);
      if (!builder.build(document_, *scene_)) {
        // The message is copied out here because the builder, a local, is gone once this block
        // ends.
        error_ = builder.error();
        failed_ = true;
        // A half-built scene is dropped, so takeScene hands out null after a failure.
        scene_.reset();
      }
    }
    return 1.0f;
  }
  bool failed() const override { return failed_; }
  const std::string& error() const override { return error_; }
  std::unique_ptr<Scene> takeScene() override { return std::move(scene_); }

 private:
  Engine& engine_;
  Json document_;
  std::unique_ptr<Scene> scene_;
  bool failed_ = false;
  std::string error_;
};

class JsonSource : public SceneSource {
 public:
  explicit JsonSource(Json document) : document_(std::move(document)) {}
  int sceneCount() const override { return 1; }
  // Each call gives the new scene its own copy of the document, so index 0 can be prepared more
  // than once; other indexes give null.
  std::unique_ptr<PreparedScene> prepare(Engine& engine, int index) override {
    return index == 0 ? std::make_unique<JsonScene>(engine, document_) : nullptr;
  }

 private:
  Json document_;
};

constexpr float kSceneStep = 0.1f;

class AnimatorSceneFile : public ::testing::Test {
 protected:
  // The scene text names its component only by the string "Animator", so the types must be
  // registered before a test calls load.
  AnimatorSceneFile() { registerComponents(engine.registry()); }

  /// Loads a scene of one object "Soldier" holding an Animator with `fields`.
  Animator* load(const char* fields) {
    // `fields` is pasted in as JSON text, so it must be a complete object with its own braces; the
    // tail closes only what this string opened.
    Json document = Json::parse(R"({"objects": [{"name": "Soldier", "components": [
        {"type": "Animator", "fields": )" + std::string(fields) + "}]}]}");
    engine.setSceneSource(std::make_unique<JsonSource>(document));
    if (!engine.loadSceneNow(0)) return nullptr;
    GameObject* o = engine.find("Soldier");
    return o ? o->getComponent<Animator>() : nullptr;
  }

  Engine engine;
};

TEST_F(AnimatorSceneFile, RunsTheMachineItDescribes) {
  Animator* a = load(R"({
      "parameters": ["int AnimState = 0", "trigger Attack"],
      "states": ["Idle length=2 loop clip=soldier_idle", "Walk length=1.2 loop",
                 "Shoot length=0.5", "'Look Around' length=3 default"],
      "transitions": ["any -> Shoot when Attack", "Idle -> Walk when AnimState == 1",
                      "Shoot -> Idle exit=1", "'Look Around' -> Idle exit=1"],
      "speed": 2})");
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->isInState("Look Around"));
  EXPECT_FLOAT_EQ(a->stateLength("Walk"), 1.2f);
  EXPECT_EQ(a->machine().definition().states[0].clip, "soldier_idle");

  // Look Around lasts 3 s and leaves at exit=1. The 0.2 s left over carries into Idle, whose
  // length is 2 s: 0.2 / 2 = 0.1.
  for (int i = 0; i < 16; ++i) engine.step(kSceneStep);  // 3.2 s of state time at speed 2
  EXPECT_TRUE(a->isInState("Idle"));
  EXPECT_NEAR(a->normalizedTime(), 0.1f, 1e-3f);  // the 0.2 s past the end of Look Around

  a->setInteger("AnimState", 1);
  engine.step(kSceneStep);
  EXPECT_TRUE(a->isInState("Walk"));
}

TEST_F(AnimatorSceneFile, OffersPlayAndSetTriggerByName) {
  Animator* a = load(R"({"parameters": ["trigger Attack"], "states": ["Hidden", "Pause_Animation", "Shoot"],
                         "transitions": ["any -> Shoot when Attack"]})");
  ASSERT_NE(a, nullptr);
  // Play changes the state within the call, whereas SetTrigger only sets the parameter: Shoot
  // needs a step before it is entered.
  EXPECT_TRUE(a->call("Play", std::string("Pause_Animation")));
  EXPECT_TRUE(a->isInState("Pause_Animation"));
  EXPECT_TRUE(a->call("SetTrigger", std::string("Attack")));
  engine.step(kSceneStep);
  EXPECT_TRUE(a->isInState("Shoot"));
}

TEST_F(AnimatorSceneFile, ReportsABrokenLineWhenTheSceneComesAlive) {
  // The capture has to exist before load, since the broken line is logged while the scene is being
  // loaded.
  log::Capture capture;
  Animator* a = load(R"({"states": ["Idle", "Walk length=0"]})");
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(
      capture.contains(R"(Animator on "Soldier": states[1] "Walk length=0": the length must be above 0 seconds)"));
  EXPECT_TRUE(a->isInState("Idle"));
}

TEST_F(AnimatorSceneFile, ACopyRunsAMachineOfItsOwn) {
  Animator* a = load(R"({"parameters": ["int AnimState"], "states": ["Idle loop", "Walk loop"],
                         "transitions": ["Idle -> Walk when AnimState == 1"]})");
  ASSERT_NE(a, nullptr);
  a->setInteger("AnimState", 1);
  engine.step(kSceneStep);
  ASSERT_TRUE(a->isInState("Walk"));
  // The original is in Walk with AnimState 1 at this point, yet the copy starts in Idle with 0: it
  // takes over the machine's lines, not its progress.
  Animator* copy = engine.instantiate(a->gameObject()).getComponent<Animator>();
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->isInState("Idle"));
  EXPECT_EQ(copy->getInteger("AnimState"), 0);
  // The two now swap roles, the copy sent to Walk and the original back to Idle. With a shared
  // parameter or current state, one of the last two checks would fail. AnimState must be 0 on the
  // original, or its own transition would take it to Walk again.
  copy->setInteger("AnimState", 1);
  a->play("Idle");
  a->setInteger("AnimState", 0);
  engine.step(kSceneStep);
  EXPECT_TRUE(copy->isInState("Walk"));
  EXPECT_TRUE(a->isInState("Idle"));
}

}  // namespace
}  // namespace engine::anim
