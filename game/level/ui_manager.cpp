/*
 * Runs a level's HUD and its ways to end. start() resets the panels and begins the countdown;
 * update() then reads the pause key and refreshes the feedback. Pausing, winning and losing put up
 * a panel and hide the HUD, which freezes game time after a delay. Delayed calls are not cancelled
 * here: when they fire they check flags and time stamps, so code that changes the state must keep
 * `hudHidden_`, `resumed_`, `lossStanding_` and `leaving_` correct.
 */
#include "game/level/ui_manager.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/core/type_builder.hpp"
#include "engine/input/input.hpp"
#include "game/ads/ads_manager.hpp"
#include "game/level/game_manager.hpp"
#include "game/level/level8.hpp"
#include "game/progress/assist.hpp"
#include "game/progress/difficulty.hpp"
#include "game/progress/scenes.hpp"
#include "game/progress/stored_keys.hpp"
#include "services/platform_screen.hpp"

namespace game::level {

namespace log = engine::log;
namespace keys = progress::keys;

// Empty until start() has set it, so code that reaches the HUD through it checks for null first.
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
  b.field("FailReason", &UIManager::FailReason);
  b.field("CompleteFigures", &UIManager::CompleteFigures);
  b.field("HealthFill", &UIManager::HealthFill);
  b.field("HitMarker", &UIManager::HitMarker);
  b.field("KillMarker", &UIManager::KillMarker);
  b.field("DamageEdges", &UIManager::DamageEdges);
  b.field("FlashingCounters", &UIManager::FlashingCounters);
  // These names are used as strings: invoke() below delays operations by name, and
  // RewardedVideoButton calls the one named in its Reward. Renaming one means changing those
  // strings and the scene's bindings too.
  b.op("Game_Complete", &UIManager::Game_Complete);
  b.op("Game_Loss", &UIManager::Game_Loss);
  b.op("Game_LossWithReason", &UIManager::Game_LossWithReason);
  b.op("Game_Paused", &UIManager::Game_Paused);
  b.op("Spotted", &UIManager::Spotted);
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

// "m:ss" for a duration in whole seconds.
std::string minutesAndSeconds(int seconds) {
  // Negative durations count as 0, and seconds below 10 get a leading zero: 125 gives "2:05".
  const int s = std::max(0, seconds) % 60;
  return std::to_string(std::max(0, seconds) / 60) + (s < 10 ? ":0" : ":") + std::to_string(s);
}

}  // namespace

// Compares directions on the ground plane only, so height plays no part. With the view along +Z
// and an attacker at offset (3, 0, 1), front is 1 and side is 3, which gives Right. A view
// straight up or down, or an attacker directly above, has no usable direction and gives Around.
DamageSide damageSide(engine::Vec3 viewForward, engine::Vec3 toAttacker) {
  const engine::Vec2 ahead{viewForward.x, viewForward.z};
  const engine::Vec2 toward{toAttacker.x, toAttacker.z};
  if (glm::length(ahead) < 1e-4f || glm::length(toward) < 1e-4f) return DamageSide::Around;
  const engine::Vec2 forward = glm::normalize(ahead);
  // +X is right of +Z, seen from above with +Y up.
  const engine::Vec2 right{forward.y, -forward.x};
  const float front = glm::dot(toward, forward);
  const float side = glm::dot(toward, right);
  // An exact diagonal goes to Front or Back, because equal amounts pass this test.
  if (std::abs(front) >= std::abs(side)) return front >= 0.0f ? DamageSide::Front : DamageSide::Back;
  return side >= 0.0f ? DamageSide::Right : DamageSide::Left;
}

// Without a GameManager the level is 0, which unlockIfFrontier() turns away.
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
  progress::Mainpanel = false;
  // The same screen as the menu's; headless runs and tests have no screen to ask.
  if (auto* screen = engine().service<services::PlatformScreen>()) {
    screen->requestResolution(1280, 800, true, 0);
    screen->setSleepTimeout(services::PlatformScreen::kNeverSleep);
  } else {
    log::debug("no screen service: the HUD keeps the screen as it is");
  }
  instance = this;
  startNs_ = time().nowNs();
  player_ = engine().findObjectOfType<framework::ShooterPlayer>();
  setActive(Pause_Panel, false);
  setActive(Complete_Panel, false);
  setActive(Fail_Panel, false);
  GameManager* manager = level();
  if (BulletsLeft && manager) BulletsLeft->text = std::to_string(manager->startingRounds());
  // Set before the countdown starts, because the routine reads `x_` to decide whether there is
  // time to count.
  x_ = manager ? manager->timeLimit() : 0;
  if (Timer) Timer->text = std::to_string(x_);
  startLevelTimer();
  report(services::LevelEvent::Start);
  // The difficulty the level is played on, beside the level events (whose data stay as they are).
  if (auto* analytics = engine().service<services::AnalyticsClient>()) {
    std::string name = progress::difficultyName(progress::storedDifficulty(engine().settings()));
    // tolower is undefined for negative char values, hence the cast to unsigned char first.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    analytics->customEvent("difficulty_" + name);
  }
}

// The old countdown is stopped first; two running at once would take two seconds off `x_` for each
// one that passes.
void UIManager::startLevelTimer() {
  stopRoutines("LevelTimeUpdate");
  startRoutine("LevelTimeUpdate", LevelTimeUpdate());
}

// `x_` is read afresh on each pass, so PlayerRewards() can extend a running countdown just by
// writing to it. When it reaches 0 the routine ends, and more time then needs startLevelTimer().
engine::Routine UIManager::LevelTimeUpdate() {
  while (x_ > 0) {
    co_await engine::Seconds(1.0f);
    --x_;
    if (Timer) Timer->text = std::to_string(x_);
  }
  // Time running out is a loss only while enemies remain.
  GameManager* manager = level();
  if (manager && manager->remainingEnemies() != 0) Game_LossWithReason(kLostTimeUp);
}

void UIManager::Hide_HUD() {
  hudHidden_ = true;
  // Lets AppTimeStop() tell the call that belongs to this hiding from one left over from an
  // earlier hiding.
  lastHideNs_ = time().nowNs();
  invoke("AppTimeStop", kFreezeDelay);
  for (const auto& item : HUD_item) setActive(item, false);
}

// Clearing `hudHidden_` also disarms a freeze that is still pending from Hide_HUD().
void UIManager::Show_HUD() {
  hudHidden_ = false;
  engine().time().setTimeScale(1.0f);
  for (const auto& item : HUD_item) setActive(item, true);
}

// If the HUD is hidden, shown and hidden again half a delay later, the first call arrives too
// early for the second hiding and returns; the second call does the freezing.
void UIManager::AppTimeStop() {
  // The freeze belongs to the latest hiding of the HUD, and only while it is still hidden.
  if (leaving_ || !hudHidden_ || time().nowNs() < lastHideNs_ + engine::secondsToNanos(kFreezeDelay)) return;
  engine().time().setTimeScale(0.0f);
}

// A new pause clears `resumed_`, so a call left over from the last resume does not take the new
// panel away. After a second resume the time check makes the older call give way to the newer one.
void UIManager::Switch_Panel_OFF() {
  if (!resumed_ || time().nowNs() < lastResumeNs_ + engine::secondsToNanos(kPausePanelHideDelay)) return;
  engine().time().setTimeScale(1.0f);
  setActive(Pause_Panel, false);
}

void UIManager::update() {
  readPauseInput();
  showFeedback();
}

// The key works as a toggle. With the HUD up it pauses; with the HUD hidden it resumes, but only
// if the pause panel is what is showing and has not been resumed already. On a win or loss panel,
// with the pause panel off, it does nothing.
void UIManager::readPauseInput() {
  const auto* input = engine().service<engine::input::Input>();
  if (!input || !input->buttonDown("Pause")) return;
  if (!hudHidden_ && !leaving_) {
    Game_Paused();
  } else if (const engine::GameObject* panel = Pause_Panel.get(); panel && panel->activeSelf() && !resumed_) {
    PanelButtons("Resume");
  }
}

// One marker replaces the other, and a new hit restarts the time. A kill shows the kill marker
// even if a hit marker was still up.
void UIManager::ShowHitMarker(bool killed) {
  setActive(HitMarker, !killed);
  setActive(KillMarker, killed);
  markerUntil_ = time().time() + (killed ? kKillMarkerSeconds : kHitMarkerSeconds);
}

void UIManager::ShowDamageFrom(engine::Vec3 attackerPosition) {
  const framework::ShooterPlayer* player = player_.get();
  DamageSide side = DamageSide::Around;
  if (player) {
    // The screen's sides are the view's: the camera's in third person as in first.
    const engine::GameObject* view = player->viewOrigin.get();
    const engine::Vec3 forward = view ? view->transform().forward() : player->transform().forward();
    side = damageSide(forward, attackerPosition - player->transform().position());
  }
  // Around lights every edge; any other side lights the one whose index equals its enum value, so
  // DamageEdges must follow the order of DamageSide.
  for (size_t i = 0; i < edgeLit_.size(); ++i)
    edgeLit_[i] = side == DamageSide::Around || static_cast<size_t>(side) == i;
  edgeAt_ = time().time();
}

void UIManager::showFeedback() {
  const float now = time().time();

  // The health bar.
  if (engine::ui::Image* fill = HealthFill.get()) {
    const framework::ShooterPlayer* player = player_.get();
    // The check on the maximum avoids a division by zero; 30 of 120 points fills a quarter of the
    // bar.
    if (player && player->maxHitPoints > 0.0f)
      fill->fillAmount = std::clamp(player->hitPoints / player->maxHitPoints, 0.0f, 1.0f);
  }

  // The markers on the crosshair go when their time is up.
  if (markerUntil_ >= 0.0f && now >= markerUntil_ - 1e-4f) {
    setActive(HitMarker, false);
    setActive(KillMarker, false);
    // A negative time means no marker is waiting to be hidden.
    markerUntil_ = -1.0f;
  }

  // The red edges fade from kDamageEdgeAlpha to nothing.
  const float fade = edgeAt_ < 0.0f ? 0.0f : std::clamp(1.0f - (now - edgeAt_) / kDamageEdgeSeconds, 0.0f, 1.0f);
  for (size_t i = 0; i < DamageEdges.size(); ++i) {
    engine::ui::Image* edge = DamageEdges[i].get();
    if (!edge) continue;
    const bool lit = i < edgeLit_.size() && edgeLit_[i];
    // Halfway through kDamageEdgeSeconds a lit edge has half of kDamageEdgeAlpha. Edges that are
    // not lit, or lie beyond the end of `edgeLit_`, are fully transparent.
    edge->color.w = lit ? kDamageEdgeAlpha * fade : 0.0f;
  }

  // A counter whose text changed since the last frame flashes; its first text is its start.
  if (flashes_.size() != FlashingCounters.size()) {
    // Keeps one record per counter, which the loop below relies on when it indexes `flashes_`.
    // Taking the present text as seen keeps a counter from flashing on the first pass.
    flashes_.assign(FlashingCounters.size(), Flash{});
    for (size_t i = 0; i < FlashingCounters.size(); ++i) {
      if (const engine::ui::Text* counter = FlashingCounters[i].get()) {
        flashes_[i].seen = counter->text;
        flashes_[i].color = counter->color;
      }
    }
  }
  for (size_t i = 0; i < FlashingCounters.size(); ++i) {
    engine::ui::Text* counter = FlashingCounters[i].get();
    if (!counter) continue;
    Flash& flash = flashes_[i];
    if (counter->text != flash.seen) {
      flash.seen = counter->text;
      // The normal colour is saved only when no flash is running. A second change during a flash
      // would otherwise save the flash colour, and the counter would keep it for good.
      if (flash.until < 0.0f) flash.color = counter->color;
      counter->color = kCounterFlashColor;
      flash.until = now + kCounterFlashSeconds;
    } else if (flash.until >= 0.0f && now >= flash.until - 1e-4f) {
      counter->color = flash.color;
      flash.until = -1.0f;
    }
  }
}

void UIManager::Game_Paused() {
  play("Pause_Animation");
  log::debug("Game Paused");
  // Cleared so that a pending Switch_Panel_OFF() leaves the panel shown below alone.
  resumed_ = false;
  Hide_HUD();
  setActive(Pause_Panel, true);
  progress::Mainpanel = false;
  if (auto* ads = ads::AdsManager::Instance(engine())) ads->ShowOvaroAds();
}

// Moves progress on only when this level is the furthest one open. With 2 stored, level 3 passes
// (3 - 1 is not below 2), stores 3 and adds the level's score; played again, 2 is below 3 and
// nothing is added.
void UIManager::unlockIfFrontier() {
  auto& settings = engine().settings();
  const int unlocked = settings.getInt(keys::kUnlock, 0);
  if (levelNumber() - 1 < unlocked) return;
  settings.setInt(keys::kUnlock, unlocked + 1);
  if (GameManager* manager = level()) manager->ScoreAddForLevel();
}

void UIManager::Game_Complete() {
  // Measured now, so that the wait for the panel is not counted in the player's time; 94.6 s is
  // kept as 95 and shown as "1:35".
  wonAfterSeconds_ = static_cast<int>(std::lround(engine::nanosToSeconds(time().nowNs() - startNs_)));
  invoke("Game_Complete_AfterTime", kWinPanelDelay);
  report(services::LevelEvent::Complete);
  // The win is recorded at once, without waiting for the delayed panel.
  progress::recordWin(engine().settings(), levelNumber());
  unlockIfFrontier();
  progress::Mainpanel = true;
  if (auto* ads = ads::AdsManager::Instance(engine())) ads->ShowOvaroAds();
}

// Writes five lines in a fixed order: time, kills, head shots, accuracy and points. A negative
// accuracy is written as "-" instead of a percentage.
void UIManager::writeFigures() {
  engine::ui::Text* figures = CompleteFigures.get();
  const GameManager* manager = GameManager::instance.get();
  if (!figures || !manager) return;
  const GameManager::RunFigures& run = manager->runFigures();
  const int accuracy = run.accuracyPercent();
  figures->text = minutesAndSeconds(wonAfterSeconds_) + "\n" + std::to_string(run.kills) + "\n" +
                  std::to_string(run.headShots) + "\n" + (accuracy < 0 ? "-" : std::to_string(accuracy) + "%") +
                  "\n" + std::to_string(run.pointsEarned);
}

void UIManager::Game_Complete_AfterTime() {
  log::debug("Game Complete");
  // By now the shot that made the final kill has been counted as well.
  writeFigures();
  Hide_HUD();
  setActive(Complete_Panel, true);
  play("GameWin_Animation");
}

// Opens the next level as a win would, but records no win.
void UIManager::Skip_Level() {
  unlockIfFrontier();
  progress::Mainpanel = true;
}

void UIManager::Game_Loss() { Game_LossWithReason(kLostMissionFailed); }

void UIManager::Spotted() {
  // Two soldiers may spot the player in the same moment: the mission is lost once.
  if (lossStanding_) {
    log::debug("UIManager: spotted again while the mission is lost; nothing more");
    return;
  }
  // A missing Level8 costs only the general's appearance; the loss below follows either way.
  if (Level8* script = Level8::instance.get())
    script->General_Run();
  else
    log::warning("UIManager: the player was spotted, but the level has no Level8 to show the general");
  Game_LossWithReason(kLostSpotted);
}

void UIManager::Game_LossWithReason(std::string reason) {
  if (engine::ui::Text* text = FailReason.get()) text->text = reason;
  play("GameLose_Animation");
  // Game_Fail_AfterTime() hides the HUD only while this is set, and Spotted() uses it to ignore a
  // second sighting. PlayerRewards() clears it.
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

// Called before a scene is loaded. Time may be frozen by a panel, so it is set running again, and
// `leaving_` keeps a pending AppTimeStop() from freezing it once more during the load.
void UIManager::leaveLevel() {
  leaving_ = true;
  engine().time().setTimeScale(1.0f);
}

// Names are compared exactly, and an unknown one does nothing.
void UIManager::PanelButtons(std::string Name) {
  if (Name == "Resume") {
    Show_HUD();
    play("Resume_Animation");
    resumed_ = true;
    lastResumeNs_ = time().nowNs();
    // The panel stays active for this delay after the resume, while game time already runs.
    invoke("Switch_Panel_OFF", kPausePanelHideDelay);
  }
  if (Name == "Home") {
    leaveLevel();
    engine().loadScene(progress::kMenuScene);
    report(services::LevelEvent::Quit);
  }
  if (Name == "Restart") {
    leaveLevel();
    engine().loadSceneAsync(progress::kGameScene);
  }
  if (Name == "Next") {
    leaveLevel();
    // The next level is stored before the menu scene loads: finishing level 4 stores 5.
    engine().settings().setInt(keys::kLevel, levelNumber() + 1);
    progress::Mainpanel = true;
    engine().loadSceneAsync(progress::kMenuScene);
  }
  if (Name == "Skip") skip = true;
  if (Name == "Health") skip = false;
}

// Continues a lost run in place: health is given, the clock is set to kContinueSeconds and the HUD
// comes back.
void UIManager::PlayerRewards() {
  if (GameManager* manager = level()) manager->GiveHealthAsReward();
  const int before = x_;
  x_ = kContinueSeconds;
  // At 0 the countdown routine has ended and has to be started anew; with time left it is still
  // running and carries on from the new value.
  if (before <= 0) startLevelTimer();
  // Cleared so that a Game_Fail_AfterTime() still pending does not hide the HUD again.
  lossStanding_ = false;
  engine().time().setTimeScale(1.0f);
  Show_HUD();
  setActive(Fail_Panel, false);
}

// Reports the skip and opens the next level before leaving, while the GameManager that supplies
// the level number is still at hand.
void UIManager::PlayerSkipRewards() {
  report(services::LevelEvent::Skip);
  Skip_Level();
  leaveLevel();
  engine().loadScene(progress::kMenuScene);
}

}  // namespace game::level
