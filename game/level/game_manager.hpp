#pragma once
// GameManager: the spine of a level in the game scene. It holds one table entry per level for
// every level (level N uses element N − 1; levels 1 to 50 are missions, 51 the survival arena),
// sets up the level the menu stored under "Level", and keeps the level's running counters: the
// enemies left in a mission or the kills of a survival run, the level score, and the rounds
// check that ends a mission once the gun is empty. Every score event also goes into the stored
// point balance "HighScore" that the weapon shops spend. The framework's hooks report kills,
// head shots and shots here; UIManager reads the tables and runs the win and the loss.

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_source.hpp"
#include "engine/core/component.hpp"
#include "engine/core/routine.hpp"
#include "engine/ui/text.hpp"
#include "framework/level_rules.hpp"
#include "framework/player/shooter_player.hpp"
#include "game/progress/levels.hpp"

namespace game::level {

/// Survival kills between two ammunition refills, and the rounds a refill (or a rewarded
/// continue) leaves in the gun.
inline constexpr int kKillsPerRefill = 50;
inline constexpr int kRefillRounds = 100;
/// Seconds of game time a HUD message stays up.
inline constexpr float kMessageSeconds = 2.0f;
/// The character whose death wins the mission, and the seconds from its death to the win.
inline constexpr std::string_view kGeneralName = "General";
inline constexpr float kGeneralDownDelay = 1.5f;

class GameManager : public framework::LevelRules {
  TALON_COMPONENT(GameManager, framework::LevelRules)
 public:
  /// The scene's level manager, set when it is created. Reads empty once the scene is gone.
  static engine::Ref<GameManager> instance;
  /// True while the level set up is the survival arena; set by the level set-up and kept after
  /// the scene is left until the next set-up.
  static inline bool isSurvivalMode = false;

  /// The player's rig, moved to the level's start point.
  engine::Ref<engine::GameObject> PlayerPosition;
  /// The level being played, 1 to progress::kLevelCount; read from "Level" when the component
  /// is created.
  int LevelNumber = 0;
  // Per-level tables, element N − 1 for level N.
  /// Content root of each level; only the current one is active.
  std::vector<engine::Ref<engine::GameObject>> Levels;
  /// The player's start point per level (its position only).
  std::vector<engine::Ref<engine::GameObject>> LevelPosition;
  /// The player's initial horizontal look angle per level, degrees.
  std::vector<float> LevelRotation;
  /// Time limit per level, whole seconds.
  std::vector<int> TimerPerLevel;
  /// Rounds the gun starts each level with.
  std::vector<int> BulletsPerLevel;
  /// Enemies to eliminate per level; the current level's entry is the live remaining count.
  std::vector<int> EnemiesCounter;
  /// Shows the enemies left (missions) or the survival kill count.
  engine::Ref<engine::ui::Text> EnemyCounterText;
  /// Shows the level score.
  engine::Ref<engine::ui::Text> ScoresText;
  /// Plays the background music.
  engine::Ref<engine::audio::AudioSource> ParentAudioSource;
  /// Music tracks (clip paths under the content folder), one drawn at random per level.
  std::vector<std::string> ParentAudioClips;
  /// The HUD's auto-fire toggle; child 1 is its on-indicator.
  engine::Ref<engine::GameObject> AutoFireBtnObj;
  /// The HUD's message line: a short word to the player ("No spare rounds"), empty otherwise.
  engine::Ref<engine::ui::Text> MessageLine;

  /// Creation step: registers `instance` and reads "Level". A stored value outside 1 to
  /// progress::kLevelCount (a path into the game scene that stored no level) plays level 1,
  /// with a warning line.
  void awake() override;
  /// The level set-up, in start order kLevelSetUpOrder: activates the level's root alone, places
  /// the player, writes the look angle, shows the counters, starts the music, finds the
  /// ShooterPlayer and, last, applies the stored "auto" (any value but 0 is on) to the auto-fire
  /// button's indicator and to the player's auto-fire aid.
  void start() override;

  /// One enemy less: shows the new count, starts the win when it lands on exactly 0, and adds
  /// one to the lifetime "AchievementKill". Later calls go below 0 and start nothing.
  void CountEnemies();
  /// One survival kill more: shows the kill count; every kKillsPerRefill-th kill sets the gun's
  /// rounds to kRefillRounds.
  void CountEnemiesForSurvival();
  /// Level score + 10, balance + 20.
  void ScoreAddForBody();
  /// Level score + 20, balance + 40.
  void ScoreAddForHead();
  /// Level score + 250, balance + 250: the bonus of a level completed or skipped first.
  void ScoreAddForLevel();
  /// After a shot of a mission: shows the rounds left; an empty magazine with reserve rounds
  /// starts a reload, and once the rounds and the reserve are gone while enemies are left, the
  /// loss starts. Nothing in survival.
  void BulletsCounter();
  /// The rewarded continue: the gun gets kRefillRounds rounds, the look control is enabled again
  /// and the HUD shows the rounds.
  void GiveHealthAsReward();
  /// The HUD's auto-fire button: stores "auto" as 1 when it held 0 (or nothing), else as 0, then
  /// shows the button's indicator and enables the player's auto-fire aid exactly when it is 1.
  /// A missing indicator or aid is logged once and the rest still applied.
  void UseAutoFire();
  /// Shows the indicator and switches the aid as the stored "auto" says now (the options
  /// screen changed it).
  void ApplyAutoFire();
  /// Shows `text` on MessageLine for kMessageSeconds of game time, then clears it; a new message
  /// replaces the one shown and gets the full time. Without a MessageLine the text is only logged.
  void ShowMessage(std::string text);
  /// Sets / lifts the engine's global audio pause (kept across scene loads, not stored).
  void SoundOff();
  void SoundOn();
  /// The pause panel's sound button and the "Sound" key: sound off while it is heard, on again
  /// while anything silences it (a result panel included).
  void ToggleSound();
  /// Reads the "Sound" key.
  void update() override;

  // LevelRules, for the framework's weapons.
  bool survivalMode() const override { return isSurvivalMode; }
  /// The current level's BulletsPerLevel entry (0 when the table has none).
  int startingRounds() const override;
  /// A character's ragdoll death: an enemy's (any faction but the player's side) is counted as
  /// countKill says, an ally's is not; the death of the character named "General" also schedules
  /// this manager's GameCompleteAfterTime kGeneralDownDelay seconds later (his object is gone
  /// by then).
  void reportKill(framework::CharacterHealth& victim) override;
  /// Wins the level; scheduled kGeneralDownDelay seconds after the General's death.
  void GameCompleteAfterTime();
  /// A breakable prop's hit: counted as countKill says.
  void reportBreakableHit() override { countKill(); }
  /// A qualifying head shot: ScoreAddForHead, and one head shot more for the win panel.
  void reportHeadShot() override;
  /// A magazine round used: one shot more for the accuracy, then BulletsCounter.
  void reportShot() override;
  /// One hit more for the accuracy, and the HUD's hit (or kill) marker.
  void reportTargetHit(bool killed) override;
  /// The HUD's red edge toward the attacker.
  void reportPlayerDamage(float amount, engine::Vec3 attackerPosition) override;
  /// The player died: UIManager's Game_Loss.
  void reportPlayerDeath() override;
  /// A mission object won the level: UIManager's Game_Complete.
  void completeLevel() override;
  /// A word to the player from the framework: ShowMessage.
  void showMessage(const std::string& text) override { ShowMessage(text); }

  /// The current level's TimerPerLevel entry, seconds (0 when the table has none).
  int timeLimit() const;
  /// The current level's EnemiesCounter entry: the enemies left (0 when the table has none).
  int remainingEnemies() const;
  /// The level score of this run.
  int currentScore() const { return currentScore_; }

  /// This run's figures for the win panel: enemies taken off the counter (characters down and
  /// hits on breakable targets), qualifying head shots, magazine rounds fired, shots that
  /// reached something that takes damage, and points added to the balance.
  struct RunFigures {
    int kills = 0;
    int headShots = 0;
    int shotsFired = 0;
    int shotsHit = 0;
    int pointsEarned = 0;
    /// Hits per shot fired, as a whole percentage (0 to 100); -1 when nothing was fired.
    int accuracyPercent() const;
  };
  const RunFigures& runFigures() const { return figures_; }

  /// Field access for the registry (private counters shown to scenarios).
  struct Fields;

 private:
  /// Element LevelNumber − 1 of `table`, or nullptr with an error line (once per table) when
  /// the table has no such element.
  template <class T>
  T* levelEntry(std::vector<T>& table, const char* name) const;
  template <class T>
  const T* levelEntry(const std::vector<T>& table, const char* name) const;
  /// ScoreAddForBody, then CountEnemiesForSurvival in survival or CountEnemies otherwise; one
  /// kill more for the win panel.
  void countKill();
  void addScore(int levelPoints, int balancePoints);
  void showRounds(int rounds);
  void showAutoFire(bool on);
  engine::Routine clearMessageAfter(float seconds);

  int currentScore_ = 0;
  RunFigures figures_;
  int x_ = 0;  // survival kills since the last refill
  int y_ = 0;  // survival kills in this run
  engine::Ref<framework::ShooterPlayer> shooterPlayer_;
  mutable std::set<std::string> reportedTables_;
  bool autoFireIndicatorReported_ = false;
  bool autoFireAidReported_ = false;
};

}  // namespace game::level
