// Scene loads: at the end of the frame, asynchronously behind a progress fraction, and the
// objects kept across loads.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "test_components.hpp"

namespace engine {
namespace {

using testkit::Counted;
using testkit::journal;
using testkit::journalCount;
using testkit::kFrame;
using testkit::Lines;
using testkit::Probe;

/// A scene built in code: root objects with a Probe each, one object per slice of work.
struct Recipe {
  std::string name;
  std::vector<std::string> objects;
};

class RecipeScene : public PreparedScene {
 public:
  RecipeScene(Engine& engine, int index, const Recipe& recipe)
      : recipe_(recipe), scene_(std::make_unique<Scene>(engine, index, recipe.name)) {}

  float advance() override {
    if (built_ < recipe_.objects.size()) {
      scene_->createObject(recipe_.objects[built_]).addComponent<Probe>();
      ++built_;
    }
    return recipe_.objects.empty() ? 1.0f : static_cast<float>(built_) / static_cast<float>(recipe_.objects.size());
  }
  bool failed() const override { return false; }
  const std::string& error() const override { return error_; }
  std::unique_ptr<Scene> takeScene() override { return std::move(scene_); }

 private:
  Recipe recipe_;
  std::unique_ptr<Scene> scene_;
  size_t built_ = 0;
  std::string error_;
};

class RecipeSource : public SceneSource {
 public:
  explicit RecipeSource(std::vector<Recipe> recipes) : recipes_(std::move(recipes)) {}
  int sceneCount() const override { return static_cast<int>(recipes_.size()); }
  std::unique_ptr<PreparedScene> prepare(Engine& engine, int index) override {
    if (index < 0 || index >= sceneCount()) return nullptr;
    return std::make_unique<RecipeScene>(engine, index, recipes_[static_cast<size_t>(index)]);
  }

 private:
  std::vector<Recipe> recipes_;
};

Routine holdInScene(int* destroyed) {
  Counted local(destroyed);
  for (;;) co_await NextFrame();
}

class SceneLoads : public ::testing::Test {
 protected:
  SceneLoads() {
    journal().clear();
    engine.setSceneSource(std::make_unique<RecipeSource>(std::vector<Recipe>{
        {"Menu", {"Camera"}},
        {"Level", {"Player", "Enemy 1", "Enemy 2", "Enemy 3"}},
        {"Empty", {}},
    }));
    EXPECT_TRUE(engine.loadSceneNow(0));
    engine.step(kFrame);
    menuCamera = engine.find("Camera")->getComponent<Probe>();
    journal().clear();
  }
  ~SceneLoads() override { journal().clear(); }

  int destroyed = 0;  // locals of routines, counted; outlives the engine
  Engine engine;
  Probe* menuCamera = nullptr;
};

struct HoldCase {
  const char* what;
  int sceneIndex;
  int preparingFrames;  // frames whose progress is below 0.9
  int heldFrames;       // frames at exactly 0.9 before activation is allowed
};

TEST_F(SceneLoads, AsyncProgressRisesThenHoldsAtNinetyPercentUntilActivationIsAllowed) {
  const HoldCase cases[] = {
      {"four slices held five frames", 1, 3, 5},
      {"four slices held one frame", 1, 3, 1},
      {"one slice held three frames", 0, 0, 3},
  };
  for (const HoldCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(engine.loadSceneNow(0));
    engine.step(kFrame);
    Probe& camera = *engine.find("Camera")->getComponent<Probe>();
    const int updatesBefore = camera.updates;

    std::shared_ptr<AsyncLoad> load = engine.loadSceneAsync(c.sceneIndex);
    load->setAllowSceneActivation(false);
    EXPECT_EQ(load->progress(), 0.0f);
    float previous = 0.0f;
    for (int frame = 0; frame < c.preparingFrames; ++frame) {
      engine.step(kFrame);
      EXPECT_GT(load->progress(), previous);
      EXPECT_LT(load->progress(), 0.9f);
      previous = load->progress();
    }
    for (int frame = 0; frame < c.heldFrames; ++frame) {
      engine.step(kFrame);
      EXPECT_EQ(load->progress(), 0.9f);
      EXPECT_FALSE(load->isDone());
      EXPECT_EQ(engine.activeScene()->name(), "Menu");
    }
    // The old scene plays on while the new one waits.
    EXPECT_EQ(camera.updates, updatesBefore + c.preparingFrames + c.heldFrames);

    // Allowed during a frame: still held while that frame runs, done at its end.
    bool doneDuringFrame = true;
    camera.onUpdate = [&](Probe&) { load->setAllowSceneActivation(true); };
    camera.onLateUpdate = [&](Probe&) { doneDuringFrame = load->isDone(); };
    journal().clear();
    engine.step(kFrame);
    EXPECT_FALSE(doneDuringFrame);
    EXPECT_TRUE(load->isDone());
    EXPECT_FALSE(load->failed());
    EXPECT_EQ(load->progress(), 1.0f);
    ASSERT_NE(engine.activeScene(), nullptr);
    EXPECT_EQ(engine.activeScene()->buildIndex(), c.sceneIndex);
    EXPECT_EQ(engine.scenes().size(), 2u);  // the new scene and the kept-objects scene
    EXPECT_EQ(journalCount("Camera.onDisable"), 1);
    EXPECT_EQ(journalCount("Camera.onDestroy"), 1);
  }
}

TEST_F(SceneLoads, AnAsyncLoadActivatesTheNewSceneAfterTheOldOneIsGone) {
  menuCamera->startRoutine(holdInScene(&destroyed));
  const Ref<Probe> oldCamera(menuCamera);
  std::shared_ptr<AsyncLoad> load = engine.loadSceneAsync(1);
  while (!load->isDone()) engine.step(kFrame);

  EXPECT_FALSE(oldCamera);
  EXPECT_EQ(destroyed, 1);
  // The old scene's objects leave before the new scene's wake; start steps come next frame.
  EXPECT_EQ(testkit::journalExcept(".fixedUpdate"),
            (Lines{"Camera.update", "Camera.lateUpdate", "Camera.update", "Camera.lateUpdate", "Camera.update",
                   "Camera.lateUpdate", "Camera.update", "Camera.lateUpdate", "Camera.onDisable", "Camera.onDestroy",
                   "Player.awake", "Player.onEnable", "Enemy 1.awake", "Enemy 1.onEnable", "Enemy 2.awake",
                   "Enemy 2.onEnable", "Enemy 3.awake", "Enemy 3.onEnable"}));
  journal().clear();
  engine.step(kFrame);
  EXPECT_EQ(testkit::journalEndingWith(".start"),
            (Lines{"Player.start", "Enemy 1.start", "Enemy 2.start", "Enemy 3.start"}));
  EXPECT_EQ(engine.activeScene()->objectCount(), 4u);
  EXPECT_LE(engine.time().timeSinceLevelLoad(), kFrame * 1.001f);
}

TEST_F(SceneLoads, LoadSceneDuringAFrameTakesEffectAtTheEndOfThatFrame) {
  Probe& other = engine.activeScene()->createObject("Light").addComponent<Probe>();
  engine.step(kFrame);  // the light's start step
  journal().clear();
  std::string activeInLateUpdate;
  menuCamera->onUpdate = [&](Probe&) { engine.loadScene(1); };
  menuCamera->onLateUpdate = [&](Probe&) { activeInLateUpdate = engine.activeScene()->name(); };
  other.onUpdate = [&](Probe&) { EXPECT_EQ(engine.activeScene()->name(), "Menu"); };

  engine.step(kFrame);
  EXPECT_EQ(activeInLateUpdate, "Menu");
  EXPECT_EQ(engine.activeScene()->name(), "Level");
  // Every component of the old scene finished the frame before it went.
  EXPECT_EQ(journalCount("Camera.lateUpdate"), 1);
  EXPECT_EQ(journalCount("Light.lateUpdate"), 1);
  EXPECT_EQ(journalCount("Light.onDestroy"), 1);
  EXPECT_EQ(journalCount("Player.start"), 0);
  EXPECT_EQ(engine.find("Camera"), nullptr);
  ASSERT_NE(engine.find("Player"), nullptr);
}

TEST_F(SceneLoads, AnObjectKeptAcrossLoadsSurvivesWithItsChildrenAndKeepsPlaying) {
  Scene& menu = *engine.activeScene();
  GameObject& music = menu.createObject("Music");
  GameObject& track = menu.createObject("Track", &music.transform());
  Probe& player = track.addComponent<Probe>();
  player.startRoutine(holdInScene(&destroyed));
  // Asking on a child keeps its whole root.
  engine.dontDestroyOnLoad(track);
  const Ref<GameObject> musicRef(&music), trackRef(&track);
  const Ref<Probe> camera(menuCamera);

  ASSERT_TRUE(engine.loadSceneNow(1));  // between frames
  engine.step(kFrame);
  menuCamera = nullptr;
  engine.activeScene()->createObject("Trigger").addComponent<Probe>().onUpdate = [&](Probe&) { engine.loadScene(2); };
  engine.step(kFrame);                                               // during a frame
  const std::shared_ptr<AsyncLoad> load = engine.loadSceneAsync(0);  // asynchronously
  while (!load->isDone()) engine.step(kFrame);
  engine.step(kFrame);

  EXPECT_FALSE(camera);
  EXPECT_TRUE(musicRef);
  EXPECT_TRUE(trackRef);
  EXPECT_EQ(track.transform().parent(), &music.transform());
  EXPECT_EQ(music.scene().buildIndex(), -1);
  EXPECT_EQ(engine.findPath("/Music/Track"), &track);
  EXPECT_EQ(engine.activeScene()->name(), "Menu");
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(journalCount("Track.onDisable"), 0);
  EXPECT_EQ(journalCount("Track.onDestroy"), 0);
  EXPECT_EQ(player.updates, 4);  // one per frame since it was made
  EXPECT_EQ(journalCount("Track.start"), 1);
}

TEST_F(SceneLoads, AnObjectMovedUnderAParentInAnotherSceneGoesWithThatScene) {
  // A kept player picks up a crate from the level, and drops a kept gem into the level.
  Scene& menu = *engine.activeScene();
  GameObject& player = menu.createObject("Player");
  GameObject& gem = menu.createObject("Gem");
  gem.addComponent<Probe>();
  engine.dontDestroyOnLoad(player);
  engine.dontDestroyOnLoad(gem);
  GameObject& crate = menu.createObject("Crate");
  GameObject& lid = menu.createObject("Lid", &crate.transform());
  lid.addComponent<Probe>();
  engine.step(kFrame);

  crate.transform().setParent(&player.transform());
  gem.transform().setParent(&engine.find("Camera")->transform());
  EXPECT_EQ(&crate.scene(), &player.scene());
  EXPECT_EQ(&lid.scene(), &player.scene());
  EXPECT_EQ(&gem.scene(), &menu);
  const Ref<GameObject> crateRef(&crate), lidRef(&lid), gemRef(&gem);

  engine.step(kFrame);
  ASSERT_TRUE(engine.loadSceneNow(1));
  engine.step(kFrame);
  EXPECT_TRUE(crateRef);
  EXPECT_TRUE(lidRef);
  EXPECT_EQ(lid.getComponent<Probe>()->updates, 3);
  EXPECT_EQ(player.transform().childCount(), 1);
  EXPECT_FALSE(gemRef);
  EXPECT_EQ(journalCount("Gem.onDestroy"), 1);
  EXPECT_EQ(journalCount("Lid.onDestroy"), 0);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST_F(SceneLoads, ALoadAskedForBetweenFramesWaitsForASafePointInsteadOfFreeingItsCaller) {
  // A bound call that loads a scene runs on the object the load frees: nothing may happen
  // until the caller has returned.
  engine.loadScene(1);
  EXPECT_EQ(engine.activeScene()->name(), "Menu");
  EXPECT_TRUE(engine.applyPendingLoad());
  EXPECT_EQ(engine.activeScene()->name(), "Level");
  EXPECT_FALSE(engine.applyPendingLoad());
}

}  // namespace
}  // namespace engine
