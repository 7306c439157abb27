#pragma once
// A game scene built in code for the level flow's tests: the level manager with 51-entry tables,
// the HUD with its panels and texts, the player with a gun and the look controller, and (on
// request) the local outside services with the ad orchestrator. The objects are made in the
// reverse of their start order, so that every test also runs on the execution orders.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/ui/text.hpp"
#include "framework/player/look_controller.hpp"
#include "framework/player/shooter_player.hpp"
#include "framework/weapons/firearm.hpp"
#include "game/ads/ads_manager.hpp"
#include "game/level/game_manager.hpp"
#include "game/level/ui_manager.hpp"
#include "game/progress/levels.hpp"
#include "game/progress/scenes.hpp"
#include "services/simulated_services.hpp"

namespace game::level::testing {

// A frame step whose multiples reach 0.5 s, 1 s and 1.5 s exactly on frames.
constexpr float kStep = 0.1f;

/// Frames of kStep in `seconds`.
inline int framesIn(float seconds) { return static_cast<int>(seconds / kStep + 0.5f); }

/// Scenes 0 (menu) and 1 (game) as empty stand-ins, each prepared in `slices` slices (2 or
/// more), so that a load at once and an asynchronous one differ after a frame.
class StandInScenes : public engine::SceneSource {
 public:
  explicit StandInScenes(int slices) : slices_(slices) {}
  int sceneCount() const override { return 2; }
  std::unique_ptr<engine::PreparedScene> prepare(engine::Engine& engine, int index) override {
    if (index < 0 || index >= sceneCount()) return nullptr;
    return std::make_unique<Built>(engine, index, slices_);
  }

 private:
  class Built : public engine::PreparedScene {
   public:
    Built(engine::Engine& engine, int index, int slices)
        : scene_(std::make_unique<engine::Scene>(engine, index, index == 0 ? "Menu" : "Game")), total_(slices) {}
    float advance() override {
      ++slices_;
      return slices_ >= total_ ? 1.0f : static_cast<float>(slices_) / static_cast<float>(total_);
    }
    bool failed() const override { return false; }
    const std::string& error() const override { return error_; }
    std::unique_ptr<engine::Scene> takeScene() override { return std::move(scene_); }

   private:
    std::unique_ptr<engine::Scene> scene_;
    int total_;
    int slices_ = 0;
    std::string error_;
  };
  int slices_;
};

/// What the tests choose of the level; every other table entry is a plain mission.
struct LevelSetUp {
  int storedLevel = 1;
  int timeLimit = 90;
  int rounds = 30;
  int enemies = 3;
  float lookAngle = 0.0f;
  bool services = false;  // the local outside services and the ad orchestrator
  bool online = true;
  int loadSlices = 2;  // frames an asynchronous scene load takes
};

struct LevelWorld {
  explicit LevelWorld(const LevelSetUp& setUp = {}) {
    progress::Mainpanel = false;
    UIManager::skip = false;
    engine.setSceneSource(std::make_unique<StandInScenes>(setUp.loadSlices));
    if (setUp.services) startServices(setUp.online);
    engine.settings().setInt("Level", setUp.storedLevel);
    scene = &engine.createScene("Game", 1);

    // Start order is the reverse of this creation order.
    gun = &objectNamed("Pistol").addComponent<framework::Firearm>();
    hudObject = &objectNamed("HUDCanvas");
    hudItem = &child(*hudObject, "PauseButton");
    pausePanel = &child(*hudObject, "PausePanel");
    completePanel = &child(*hudObject, "CompletePanel");
    failPanel = &child(*hudObject, "FailPanel");
    timer = &child(*hudObject, "Timer").addComponent<engine::ui::Text>();
    rounds = &child(*hudObject, "Rounds").addComponent<engine::ui::Text>();
    enemiesText = &child(*hudObject, "Enemies").addComponent<engine::ui::Text>();
    scoreText = &child(*hudObject, "Score").addComponent<engine::ui::Text>();
    animator = &hudObject->addComponent<engine::anim::Animator>();
    animator->states = {"Idle default", "Pause_Animation length=0.4", "Resume_Animation length=0.4",
                        "GameWin_Animation", "GameLose_Animation"};
    animator->rebuild();
    hud = &hudObject->addComponent<UIManager>();
    hud->HUD_item = {hudItem};
    hud->Pause_Panel = pausePanel;
    hud->Complete_Panel = completePanel;
    hud->Fail_Panel = failPanel;
    hud->Timer = timer;
    hud->BulletsLeft = rounds;
    hud->Panels_Animator = animator;

    player = &objectNamed("Player");
    player->setTag("Player");
    player->addComponent<framework::ShooterPlayer>();
    for (int n = 1; n <= progress::kLevelCount; ++n) {
      engine::GameObject& root = objectNamed("Level" + std::to_string(n));
      root.transform().setPosition({static_cast<float>(n) * 100.0f, 0.0f, 0.0f});
      engine::GameObject& start = child(root, "StartPoint");
      start.transform().setLocalPosition({0.0f, 1.0f, -30.0f});
      roots.push_back(&root);
      starts.push_back(&start);
    }
    managerObject = &objectNamed("GameManager");
    manager = &managerObject->addComponent<GameManager>();
    manager->PlayerPosition = player;
    for (int n = 1; n <= progress::kLevelCount; ++n) {
      manager->Levels.emplace_back(roots[static_cast<size_t>(n - 1)]);
      manager->LevelPosition.emplace_back(starts[static_cast<size_t>(n - 1)]);
    }
    manager->LevelRotation.assign(progress::kLevelCount, 0.0f);
    manager->TimerPerLevel.assign(progress::kLevelCount, 120);
    manager->BulletsPerLevel.assign(progress::kLevelCount, 40);
    manager->EnemiesCounter.assign(progress::kLevelCount, 5);
    if (setUp.storedLevel >= 1 && setUp.storedLevel <= progress::kLevelCount) {
      const auto i = static_cast<size_t>(setUp.storedLevel - 1);
      manager->LevelRotation[i] = setUp.lookAngle;
      manager->TimerPerLevel[i] = setUp.timeLimit;
      manager->BulletsPerLevel[i] = setUp.rounds;
      manager->EnemiesCounter[i] = setUp.enemies;
    }
    manager->EnemyCounterText = enemiesText;
    manager->ScoresText = scoreText;

    look = &player->addComponent<framework::LookController>();
  }

  void startServices(bool online) {
    services::ServicesConfig config;
    config.identifiers.sdkKey = std::string(86, 'k');
    config.identifiers.interstitialAdUnitId = "0a1b2c3d4e5f6071";
    config.identifiers.bannerAdUnitId = "8192a3b4c5d6e7f8";
    config.identifiers.videoGameId = "1234567";
    config.mediation.loadSeconds = 0.0f;
    config.video.showSeconds = 0.0f;  // a video stays until the player closes it
    const std::filesystem::path analyticsFile =
        std::filesystem::path(::testing::TempDir()) / ("level_flow_" + std::to_string(++worlds()) + ".jsonl");
    std::filesystem::remove(analyticsFile);
    services = services::provideSimulatedServices(engine, config, analyticsFile);
    if (!online) services.reachability->set(services::NetworkReachability::NotReachable);
    // The orchestrator comes with the menu in the game and stays across loads.
    engine::Scene& menuScene = engine.createScene("Menu", 0);
    ads = &menuScene.createObject("AdsManager").addComponent<ads::AdsManager>();
  }

  static int& worlds() {
    static int count = 0;
    return count;
  }

  engine::GameObject& objectNamed(const std::string& name) { return scene->createObject(name); }
  engine::GameObject& child(engine::GameObject& parent, const std::string& name) {
    return scene->createObject(name, &parent.transform());
  }

  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.step(kStep);
  }
  void run(float seconds) { step(framesIn(seconds)); }
  /// Frames until another scene is active, at most `limit`.
  int framesUntilSceneChange(int limit = 100) {
    engine::Scene* before = engine.activeScene();
    int frames = 0;
    while (engine.activeScene() == before && frames < limit) {
      step();
      ++frames;
    }
    return frames;
  }

  float timeScale() const { return engine.time().timeScale(); }
  int storedInt(const char* key) { return engine.settings().getInt(key, 0); }
  int analytics(const char* name, int level) const {
    return services.analytics ? services.analytics->count(name, level) : 0;
  }
  int adRequests(const char* what) const {
    int n = 0;
    if (services.mediation) n += services.mediation->record().count(what);
    if (services.video) n += services.video->record().count(what);
    return n;
  }

  engine::Engine engine;
  services::SimulatedServices services;
  ads::AdsManager* ads = nullptr;
  engine::Scene* scene = nullptr;
  GameManager* manager = nullptr;
  engine::GameObject* managerObject = nullptr;
  UIManager* hud = nullptr;
  engine::GameObject* hudObject = nullptr;
  engine::GameObject* hudItem = nullptr;
  engine::GameObject* pausePanel = nullptr;
  engine::GameObject* completePanel = nullptr;
  engine::GameObject* failPanel = nullptr;
  engine::ui::Text* timer = nullptr;
  engine::ui::Text* rounds = nullptr;
  engine::ui::Text* enemiesText = nullptr;
  engine::ui::Text* scoreText = nullptr;
  engine::anim::Animator* animator = nullptr;
  engine::GameObject* player = nullptr;
  framework::Firearm* gun = nullptr;
  framework::LookController* look = nullptr;
  std::vector<engine::GameObject*> roots;
  std::vector<engine::GameObject*> starts;
};

}  // namespace game::level::testing
