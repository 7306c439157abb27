/*
 * Runs one mission from set-up to its end. awake settles the level number and builds that level's
 * content; start then switches on the level's root, places the player and fills the HUD. During
 * play the report methods receive shots, hits, kills and deaths, update the run's figures and
 * scores, and pass wins and losses to UIManager, which ends the level. Per-level values come from
 * tables read through levelEntry, while the auto-fire choice and the lasting totals live in the
 * settings store.
 */
#include "game/level/game_manager.hpp"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "engine/audio/audio_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/core/type_builder.hpp"
#include "engine/input/input.hpp"
#include "engine/nav/nav_world.hpp"
#include "game/level/level_content.hpp"
#include "framework/combat/character_health.hpp"
#include "framework/player/look_controller.hpp"
#include "framework/start_order.hpp"
#include "framework/weapons/firearm.hpp"
#include "game/camera/color_crosshair_by_target.hpp"
#include "game/level/ui_manager.hpp"
#include "game/progress/levels.hpp"
#include "game/progress/stored_keys.hpp"

namespace game::level {

namespace log = engine::log;
namespace keys = progress::keys;

engine::Ref<GameManager> GameManager::instance;

// Gives the registration pointers to private counters, which a nested type may name.
struct GameManager::Fields {
  static constexpr int GameManager::*CurrentScore = &GameManager::currentScore_;
  static constexpr int GameManager::*x = &GameManager::x_;
  static constexpr int GameManager::*y = &GameManager::y_;
};

TALON_DEFINE_COMPONENT(GameManager) {
  b.executionOrder(framework::kLevelSetUpOrder);
  b.field("PlayerPosition", &GameManager::PlayerPosition);
  b.field("LevelNumber", &GameManager::LevelNumber);
  b.field("Levels", &GameManager::Levels);
  b.field("LevelPosition", &GameManager::LevelPosition);
  b.field("LevelRotation", &GameManager::LevelRotation);
  b.field("TimerPerLevel", &GameManager::TimerPerLevel);
  b.field("BulletsPerLevel", &GameManager::BulletsPerLevel, {.min = 0});
  b.field("EnemiesCounter", &GameManager::EnemiesCounter);
  b.field("EnemyCounterText", &GameManager::EnemyCounterText);
  b.field("ScoresText", &GameManager::ScoresText);
  b.field("CurrentScore", GameManager::Fields::CurrentScore);
  b.field("ParentAudioSource", &GameManager::ParentAudioSource);
  b.field("ParentAudioClips", &GameManager::ParentAudioClips);
  b.field("x", GameManager::Fields::x);
  b.field("y", GameManager::Fields::y);
  b.field("AutoFireBtnObj", &GameManager::AutoFireBtnObj);
  b.field("MessageLine", &GameManager::MessageLine);
  b.op("CountEnemies", &GameManager::CountEnemies);
  b.op("GameCompleteAfterTime", &GameManager::GameCompleteAfterTime);
  b.op("CountEnemiesForSurvival", &GameManager::CountEnemiesForSurvival);
  b.op("ScoreAddForBody", &GameManager::ScoreAddForBody);
  b.op("ScoreAddForHead", &GameManager::ScoreAddForHead);
  b.op("ScoreAddForLevel", &GameManager::ScoreAddForLevel);
  b.op("BulletsCounter", &GameManager::BulletsCounter);
  b.op("GiveHealthAsReward", &GameManager::GiveHealthAsReward);
  b.op("UseAutoFire", &GameManager::UseAutoFire);
  b.op("ApplyAutoFire", &GameManager::ApplyAutoFire);
  b.op("ShowMessage", &GameManager::ShowMessage);
  b.op("SoundOff", &GameManager::SoundOff);
  b.op("SoundOn", &GameManager::SoundOn);
  b.op("ToggleSound", &GameManager::ToggleSound);
}

// Levels count from 1 and tables from 0, so level 7 reads entry 6. A table too short for the level
// gives null, and every caller has to cope with that.
template <class T>
const T* GameManager::levelEntry(const std::vector<T>& table, const char* name) const {
  const int index = LevelNumber - 1;
  if (index >= 0 && index < static_cast<int>(table.size())) return &table[static_cast<size_t>(index)];
  // insert reports true only for a name not yet in the set, so a table read again and again logs
  // its gap once.
  if (reportedTables_.insert(name).second)
    log::error("GameManager: " + std::string(name) + " has no entry for level " + std::to_string(LevelNumber) +
               " (it holds " + std::to_string(table.size()) + ")");
  return nullptr;
}

// The cast only takes back the const added for the call; the table came in as non-const.
template <class T>
T* GameManager::levelEntry(std::vector<T>& table, const char* name) const {
  return const_cast<T*>(levelEntry(static_cast<const std::vector<T>&>(table), name));
}

void GameManager::awake() {
  // Other components reach the mission through this reference, and several of them read
  // LevelNumber, which is settled just below.
  instance = this;
  const int stored = engine().settings().getInt(keys::kLevel, 0);
  // Only the menu's level buttons store a level; any other way in plays the first mission.
  LevelNumber = progress::playableLevel(stored, progress::kFirstMission);
  if (LevelNumber != stored)
    log::warning("stored \"Level\" " + std::to_string(stored) + " is outside " +
                 std::to_string(progress::kFirstMission) + " to " + std::to_string(progress::kLevelCount) +
                 "; playing level " + std::to_string(LevelNumber));
  // Only the played level's content is built, as the scene comes alive, so that everything else
  // in the scene may reach it before the first frame.
  if (auto* root = levelEntry(Levels, "Levels"); root && root->get())
    if (auto* content = (*root)->getComponent<LevelContent>()) content->Build();
}

void GameManager::start() {
  // Every root goes off first, whatever state the scene was saved in, so that only the played
  // level's root is on afterwards.
  for (const auto& root : Levels)
    if (engine::GameObject* o = root.get()) o->setActive(false);
  // Settled before the HUD is filled and before any kill or shot is counted, since all three
  // depend on it.
  isSurvivalMode = LevelNumber == progress::kSurvivalLevel;
  if (auto* root = levelEntry(Levels, "Levels"); root && root->get()) {
    // The level's navigation mesh comes from its own root, built before the root comes alive:
    // its soldiers look for the mesh as soon as they are switched on. The content holds it baked
    // ("level_07"), taken as long as the level is still the one it was baked from.
    char bakedName[16];
    std::snprintf(bakedName, sizeof bakedName, "level_%02d", LevelNumber);
    engine::nav::navWorld(engine()).rebuild(root->get(), bakedName);
    (*root)->setActive(true);
  }

  if (auto* startPoint = levelEntry(LevelPosition, "LevelPosition"); startPoint && startPoint->get()) {
    if (engine::GameObject* player = PlayerPosition.get())
      player->transform().setPosition((*startPoint)->transform().position());
  }
  // The entry comes as a pointer, so a missing one is told apart from a real angle of 0.
  if (const float* angle = levelEntry(LevelRotation, "LevelRotation")) {
    if (framework::LookController* look = framework::LookController::instance.get())
      look->horizontalAngle = *angle;
    else
      log::warning("GameManager: no LookController has registered; the level's look angle is not applied");
  }

  // Survival counts kills up from 0; the other levels count the remaining enemies down from the
  // table's value.
  if (EnemyCounterText) EnemyCounterText->text = isSurvivalMode ? "0" : std::to_string(remainingEnemies());
  if (ScoresText) ScoresText->text = std::to_string(currentScore_);

  if (engine::audio::AudioSource* music = ParentAudioSource.get()) {
    if (ParentAudioClips.empty()) {
      log::warning("GameManager: ParentAudioClips is empty; the level plays without music");
    } else {
      // The result is used as an index: with three clips it must be 0, 1 or 2, so the upper bound
      // is relied on to be exclusive.
      const int track = engine::random().range(0, static_cast<int>(ParentAudioClips.size()));
      music->loop = true;
      music->setClip(ParentAudioClips[static_cast<size_t>(track)]);
      music->play();
    }
  }

  // Looked up before showAutoFire, which reaches the player's aid through this reference.
  shooterPlayer_ = engine().findObjectOfType<framework::ShooterPlayer>();
  showAutoFire(engine().settings().getInt(keys::kAuto, 0) != 0);
}

// A level without an entry starts with 0 rounds.
int GameManager::startingRounds() const {
  const int* rounds = levelEntry(BulletsPerLevel, "BulletsPerLevel");
  return rounds ? *rounds : 0;
}

// Gives -1 when nothing was fired, which keeps "no shots" apart from 0 percent. Adding half the
// divisor rounds to the nearest whole number: 2 hits of 3 shots give (200 + 1) / 3 = 67, where
// plain division would give 66.
int GameManager::RunFigures::accuracyPercent() const {
  if (shotsFired <= 0) return -1;
  // A melee strike hits without a round fired; the percentage never goes past 100.
  return std::min(100, (std::min(shotsHit, shotsFired) * 100 + shotsFired / 2) / shotsFired);
}

// Adds only the head bonus. If the same victim's death also comes through reportKill, the body
// points are added on top: 20 + 10 = 30 for the level score.
void GameManager::reportHeadShot() {
  ++figures_.headShots;
  ScoreAddForHead();
}

void GameManager::reportShot() {
  // Counted before BulletsCounter, which may end the level, so the figures already include the
  // last round.
  ++figures_.shotsFired;
  BulletsCounter();
}

// The killed flag only goes to the HUD's marker; kills are counted in reportKill.
void GameManager::reportTargetHit(bool killed) {
  ++figures_.shotsHit;
  if (UIManager* hud = UIManager::instance.get()) hud->ShowHitMarker(killed);
}

void GameManager::reportPlayerDamage(float /*amount*/, engine::Vec3 attackerPosition) {
  if (UIManager* hud = UIManager::instance.get()) hud->ShowDamageFrom(attackerPosition);
}

// The name check stands apart from the faction check, so the delayed win is scheduled whichever
// side the victim is on.
void GameManager::reportKill(framework::CharacterHealth& victim) {
  // An ally's death is no enemy down.
  if (victim.faction() != framework::kPlayerFaction) countKill();
  // The General's object goes with his death: the level keeps the delayed win itself.
  if (victim.gameObject().name() == kGeneralName) invoke("GameCompleteAfterTime", kGeneralDownDelay);
}

// A registered operation, so that reportKill can schedule it by name.
void GameManager::GameCompleteAfterTime() { completeLevel(); }

// Figures and score come first because CountEnemies may complete the level, and the final kill has
// to be in them by then.
void GameManager::countKill() {
  ++figures_.kills;
  ScoreAddForBody();
  if (isSurvivalMode)
    CountEnemiesForSurvival();
  else
    CountEnemies();
}

void GameManager::reportPlayerDeath() {
  if (UIManager* hud = UIManager::instance.get())
    hud->Game_LossWithReason(kLostKilled);
  else
    log::warning("GameManager: the player died but there is no UIManager to end the level");
}

void GameManager::completeLevel() {
  if (UIManager* hud = UIManager::instance.get())
    hud->Game_Complete();
  else
    log::warning("GameManager: a mission object completed the level but there is no UIManager");
}

int GameManager::timeLimit() const {
  const int* seconds = levelEntry(TimerPerLevel, "TimerPerLevel");
  return seconds ? *seconds : 0;
}

// The count is kept in the table entry itself, which CountEnemies lowers. Without an entry it is
// 0, and BulletsCounter then reports no loss for an empty gun.
int GameManager::remainingEnemies() const {
  const int* left = levelEntry(EnemiesCounter, "EnemiesCounter");
  return left ? *left : 0;
}

void GameManager::CountEnemies() {
  if (int* left = levelEntry(EnemiesCounter, "EnemiesCounter")) {
    // Changes the level's own table entry, so remainingEnemies sees the new count at once.
    --*left;
    if (EnemyCounterText) EnemyCounterText->text = std::to_string(*left);
    // Only the kill that lands on 0 wins; later ones (breakable props keep counting) do not.
    if (*left == 0) {
      if (UIManager* hud = UIManager::instance.get())
        hud->Game_Complete();
      else
        log::warning("GameManager: the last enemy is down but there is no UIManager to complete the level");
    }
  }
  // This stored total grows with every call, also when the level has no entry in the table or its
  // count is already below 0.
  auto& settings = engine().settings();
  settings.setInt(keys::kAchievementKill, settings.getInt(keys::kAchievementKill, 0) + 1);
}

// Two counters run side by side: y_ is the total shown on the HUD, while x_ counts the kills since
// the last refill.
void GameManager::CountEnemiesForSurvival() {
  ++x_;
  ++y_;
  if (EnemyCounterText) EnemyCounterText->text = std::to_string(y_);
  if (x_ == kKillsPerRefill) {
    if (framework::Firearm* gun = framework::Firearm::instance.get())
      gun->roundsLeft = kRefillRounds;
    else
      log::warning("GameManager: no current Firearm to refill");
    // Reset even when there was no gun to refill, so the next attempt comes after another full set
    // of kKillsPerRefill kills.
    x_ = 0;
  }
}

// Keeps two tallies apart: levelPoints go to the score shown in this mission, balancePoints to the
// run's figures and the stored total.
void GameManager::addScore(int levelPoints, int balancePoints) {
  currentScore_ += levelPoints;
  figures_.pointsEarned += balancePoints;
  if (ScoresText) ScoresText->text = std::to_string(currentScore_);
  auto& settings = engine().settings();
  // The value under kHighScore is a running sum, not a best result: a body kill turns a stored 100
  // into 120, while the level score rises by 10.
  settings.setInt(keys::kHighScore, settings.getInt(keys::kHighScore, 0) + balancePoints);
}

void GameManager::ScoreAddForBody() { addScore(10, 20); }
void GameManager::ScoreAddForHead() { addScore(20, 40); }
void GameManager::ScoreAddForLevel() { addScore(250, 250); }

// Does nothing without a HUD or its text, so callers need not check for either.
void GameManager::showRounds(int rounds) {
  UIManager* hud = UIManager::instance.get();
  if (hud && hud->BulletsLeft) hud->BulletsLeft->text = std::to_string(rounds);
}

// Decides what follows a shot from the gun's current count, so the fired round must already be
// taken off when this is called. Rounds left end it there; an empty magazine leads to a reload if
// there is a reserve, and otherwise to a loss while enemies remain. Survival leaves at once, so
// running dry never loses that mode here.
void GameManager::BulletsCounter() {
  if (isSurvivalMode) return;
  framework::Firearm* gun = framework::Firearm::instance.get();
  if (!gun) {
    log::warning("GameManager: a shot was counted without a current Firearm");
    return;
  }
  showRounds(gun->roundsLeft);
  if (gun->roundsLeft > 0) return;
  // An empty magazine with reserve rounds behind it is a reload, not the end: the player can
  // still fire (a mission that hands out the rack gives reserves).
  if (gun->reloads && gun->reserveAmmo > 0) {
    gun->Reload();
    return;
  }
  // Out of rounds with any enemy left, the mission cannot be won any more. With none left the
  // final shot also made the final kill, and the win is already on its way.
  if (remainingEnemies() > 0) {
    if (UIManager* hud = UIManager::instance.get())
      hud->Game_LossWithReason(kLostOutOfRounds);
    else
      log::warning("GameManager: the gun is empty but there is no UIManager to end the level");
  }
}

// Changes no health: it sets the gun's rounds to kRefillRounds, switches the look control back on
// and shows the new count. The look control is enabled even when there is no gun.
void GameManager::GiveHealthAsReward() {
  framework::Firearm* gun = framework::Firearm::instance.get();
  if (gun) gun->roundsLeft = kRefillRounds;
  else log::warning("GameManager: no current Firearm to refill");
  if (framework::LookController* look = framework::LookController::instance.get()) look->setEnabled(true);
  if (gun) showRounds(gun->roundsLeft);
}

void GameManager::UseAutoFire() {
  auto& settings = engine().settings();
  // Any stored value but 0 counts as on, so the switch always writes back a plain 0 or 1.
  const int now = settings.getInt(keys::kAuto, 0) != 0 ? 0 : 1;
  settings.setInt(keys::kAuto, now);
  showAutoFire(now == 1);
}

// Shows the stored choice without flipping it, for callers such as AssistOffer that have just had
// the settings changed.
void GameManager::ApplyAutoFire() { showAutoFire(engine().settings().getInt(keys::kAuto, 0) != 0); }

// Brings the button's indicator and the player's aid to the same state. The two halves are
// independent, so a missing button does not keep the aid from switching. Each half has its own
// flag that limits its warning to one, as this runs again on every toggle.
void GameManager::showAutoFire(bool on) {
  engine::GameObject* button = AutoFireBtnObj.get();
  // Children count from 0, so this is the button's second child; reordering them in the scene
  // changes which object lights up.
  engine::Transform* indicator = button ? button->transform().child(1) : nullptr;
  if (indicator) {
    indicator->gameObject().setActive(on);
  } else if (!autoFireIndicatorReported_) {
    autoFireIndicatorReported_ = true;
    log::warning(button ? "GameManager: AutoFireBtnObj \"" + button->name() + "\" has no indicator (child 1)"
                        : std::string("GameManager: no AutoFireBtnObj; the auto-fire indicator is not shown"));
  }

  framework::ShooterPlayer* player = shooterPlayer_.get();
  auto* aid = player ? player->gameObject().getComponent<camera::ColorCrosshairByTarget>() : nullptr;
  if (aid) {
    aid->Switch(on);
  } else if (!autoFireAidReported_) {
    autoFireAidReported_ = true;
    log::warning(player ? "GameManager: the player \"" + player->gameObject().name() +
                              "\" has no ColorCrosshairByTarget; auto-fire has nothing to switch"
                        : std::string("GameManager: no ShooterPlayer in the scene; auto-fire has nothing to switch"));
  }
}

void GameManager::ShowMessage(std::string text) {
  engine::ui::Text* line = MessageLine.get();
  if (!line) {
    log::info("GameManager: no MessageLine to show \"" + text + "\"");
    return;
  }
  line->text = std::move(text);
  // The earlier message's timer has to go first. Otherwise a message shown one second after
  // another would be wiped by the old timer, one second too early.
  stopRoutines("Message");
  startRoutine("Message", clearMessageAfter(kMessageSeconds));
}

engine::Routine GameManager::clearMessageAfter(float seconds) {
  co_await engine::Seconds(seconds);
  // Looked up again after the wait, since the text object may be gone by then.
  if (engine::ui::Text* line = MessageLine.get()) line->text.clear();
}

// These act on the whole audio system, so music and effects pause and resume together.
void GameManager::SoundOff() { engine::audio::audioSystem(engine()).setPaused(true); }
void GameManager::SoundOn() { engine::audio::audioSystem(engine()).setPaused(false); }
void GameManager::ToggleSound() { engine::audio::audioSystem(engine()).togglePaused(); }

void GameManager::update() {
  // The input service may be absent; the sound button then does nothing.
  const auto* input = engine().service<engine::input::Input>();
  if (input && input->buttonDown("Sound")) ToggleSound();
}

}  // namespace game::level
