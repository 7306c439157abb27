#include "game/level/ui_manager.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/core/type_builder.hpp"
#include "engine/input/input.hpp"
#include "game/level/stored_keys.hpp"
#include "game/ads/ads_manager.hpp"
#include "game/level/game_manager.hpp"
#include "game/menu/canvas_main_menu.hpp"
#include "game/menu/platform_screen.hpp"

namespace game::level {

namespace log = engine::log;
using menu::CanvasMainMenu;

engine::Ref<UIManager> UIManager::instance;

struct UIManager::Fields {
  static constexpr int UIManager::*x = &UIManager::x_;
};

TALON_DEFINE_COMPONENT(UIManager) {
  b.field("HUD_item", &UIManager::HUD_item);
  b.field("Pause_Panel", &UIManager::Pause_Panel);
  b.field("Complete_Panel", &UIManager::Complete_Panel);
  b.field("Fail_Panel", &UIManager::Fail_Panel);
  b.field("Timer", &UIManager::Timer);
  b.field("BulletsLeft", &UIManager::BulletsLeft);
  b.field("x", UIManager::Fields::x);
  b.field("Panels_Animator", &UIManager::Panels_Animator);
  b.op("Game_Complete", &UIManager::Game_Complete);
  b.op("Game_Loss", &UIManager::Game_Loss);
  b.op("Game_Paused", &UIManager::Game_Paused);
  b.op("PanelButtons", &UIManager::PanelButtons);
  b.op("Skip_Level", &UIManager::Skip_Level);
  b.op("PlayerRewards", &UIManager::PlayerRewards);
  b.op("PlayerSkipRewards", &UIManager::PlayerSkipRewards);
  b.op("Hide_HUD", &UIManager::Hide_HUD);
  b.op("Show_HUD", &UIManager::Show_HUD);
  b.op("AppTimeStop", &UIManager::AppTimeStop);
  b.op("Switch_Panel_OFF", &UIManager::Switch_Panel_OFF);
  b.op("Game_Complete_AfterTime", &UIManager::Game_Complete_AfterTime);
  b.op("Game_Fail_AfterTime", &UIManager::Game_Fail_AfterTime);
}

namespace {

void setActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (engine::GameObject* o = object.get()) o->setActive(active);
}

GameManager* level() {
  GameManager* manager = GameManager::instance.get();
  if (!manager) log::warning("UIManager: there is no GameManager in the scene");
  return manager;
}

}  // namespace

int UIManager::levelNumber() const {
  GameManager* manager = level();
  return manager ? manager->LevelNumber : 0;
}

void UIManager::report(services::LevelEvent event) {
  if (auto* analytics = engine().service<services::AnalyticsClient>()) analytics->levelEvent(event, levelNumber());
}

void UIManager::play(const char* state) {
  if (engine::anim::Animator* animator = Panels_Animator.get()) animator->play(state);
}

void UIManager::start() {
  CanvasMainMenu::Mainpanel = false;
  // The same screen as the menu's; headless runs and tests have no screen to ask.
  if (auto* screen = engine().service<menu::PlatformScreen>()) {
    screen->requestResolution(1280, 800, true, 0);
    screen->setSleepTimeout(menu::PlatformScreen::kNeverSleep);
  } else {
    log::debug("no screen service: the HUD keeps the screen as it is");
  }
  instance = this;
  setActive(Pause_Panel, false);
  setActive(Complete_Panel, false);
  setActive(Fail_Panel, false);
  GameManager* manager = level();
  if (BulletsLeft && manager) BulletsLeft->text = std::to_string(manager->startingRounds());
  x_ = manager ? manager->timeLimit() : 0;
  if (Timer) Timer->text = std::to_string(x_);
  startLevelTimer();
  report(services::LevelEvent::Start);
}

void UIManager::startLevelTimer() {
  stopRoutines("LevelTimeUpdate");
  startRoutine("LevelTimeUpdate", LevelTimeUpdate());
}

engine::Routine UIManager::LevelTimeUpdate() {
  while (x_ > 0) {
    co_await engine::Seconds(1.0f);
    --x_;
    if (Timer) Timer->text = std::to_string(x_);
  }
  GameManager* manager = level();
  if (manager && manager->remainingEnemies() != 0) Game_Loss();
}

void UIManager::Hide_HUD() {
  hudHidden_ = true;
  lastHideNs_ = time().nowNs();
  invoke("AppTimeStop", kFreezeDelay);
  for (const auto& item : HUD_item) setActive(item, false);
}

void UIManager::Show_HUD() {
  hudHidden_ = false;
  engine().time().setTimeScale(1.0f);
  for (const auto& item : HUD_item) setActive(item, true);
}

void UIManager::AppTimeStop() {
  // The freeze belongs to the latest hiding of the HUD, and only while it is still hidden.
  if (leaving_ || !hudHidden_ || time().nowNs() < lastHideNs_ + engine::secondsToNanos(kFreezeDelay)) return;
  engine().time().setTimeScale(0.0f);
}

void UIManager::Switch_Panel_OFF() {
  if (!resumed_ || time().nowNs() < lastResumeNs_ + engine::secondsToNanos(kPausePanelHideDelay)) return;
  engine().time().setTimeScale(1.0f);
  setActive(Pause_Panel, false);
}

void UIManager::update() {
  const auto* input = engine().service<engine::input::Input>();
  if (!input || !input->buttonDown("Pause")) return;
  if (!hudHidden_ && !leaving_) {
    Game_Paused();
  } else if (const engine::GameObject* panel = Pause_Panel.get(); panel && panel->activeSelf() && !resumed_) {
    PanelButtons("Resume");
  }
}

void UIManager::Game_Paused() {
  play("Pause_Animation");
  log::debug("Game Paused");
  resumed_ = false;
  Hide_HUD();
  setActive(Pause_Panel, true);
  CanvasMainMenu::Mainpanel = false;
  if (auto* ads = ads::AdsManager::Instance(engine())) ads->ShowOvaroAds();
}

void UIManager::unlockIfFrontier() {
  auto& settings = engine().settings();
  const int unlocked = settings.getInt(keys::kUnlock, 0);
  if (levelNumber() - 1 < unlocked) return;
  settings.setInt(keys::kUnlock, unlocked + 1);
  if (GameManager* manager = level()) manager->ScoreAddForLevel();
}

void UIManager::Game_Complete() {
  invoke("Game_Complete_AfterTime", kWinPanelDelay);
  report(services::LevelEvent::Complete);
  unlockIfFrontier();
  CanvasMainMenu::Mainpanel = true;
  if (auto* ads = ads::AdsManager::Instance(engine())) ads->ShowOvaroAds();
}

void UIManager::Game_Complete_AfterTime() {
  log::debug("Game Complete");
  Hide_HUD();
  setActive(Complete_Panel, true);
  play("GameWin_Animation");
}

void UIManager::Skip_Level() {
  unlockIfFrontier();
  CanvasMainMenu::Mainpanel = true;
}

void UIManager::Game_Loss() {
  play("GameLose_Animation");
  lossStanding_ = true;
  invoke("Game_Fail_AfterTime", kLossHudHideDelay);
  report(services::LevelEvent::Fail);
  setActive(Fail_Panel, true);
  if (auto* ads = ads::AdsManager::Instance(engine())) ads->Showapplovininterstitial();
}

void UIManager::Game_Fail_AfterTime() {
  // A continue within the second after the loss keeps the HUD it brought back.
  if (!lossStanding_) return;
  log::debug("Game Failed");
  Hide_HUD();
}

void UIManager::leaveLevel() {
  leaving_ = true;
  engine().time().setTimeScale(1.0f);
}

void UIManager::PanelButtons(std::string Name) {
  if (Name == "Resume") {
    Show_HUD();
    play("Resume_Animation");
    resumed_ = true;
    lastResumeNs_ = time().nowNs();
    invoke("Switch_Panel_OFF", kPausePanelHideDelay);
  }
  if (Name == "Home") {
    leaveLevel();
    engine().loadScene(0);
    report(services::LevelEvent::Quit);
  }
  if (Name == "Restart") {
    leaveLevel();
    engine().loadSceneAsync(1);
  }
  if (Name == "Next") {
    leaveLevel();
    engine().settings().setInt(keys::kLevel, levelNumber() + 1);
    CanvasMainMenu::Mainpanel = true;
    engine().loadSceneAsync(0);
  }
  if (Name == "Skip") skip = true;
  if (Name == "Health") skip = false;
}

void UIManager::PlayerRewards() {
  if (GameManager* manager = level()) manager->GiveHealthAsReward();
  const int before = x_;
  x_ = kContinueSeconds;
  if (before <= 0) startLevelTimer();
  lossStanding_ = false;
  engine().time().setTimeScale(1.0f);
  Show_HUD();
  setActive(Fail_Panel, false);
}

void UIManager::PlayerSkipRewards() {
  report(services::LevelEvent::Skip);
  Skip_Level();
  leaveLevel();
  engine().loadScene(0);
}

}  // namespace game::level
