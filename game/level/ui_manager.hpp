#pragma once
// UIManager: the in-level interface of the game scene and the end of a level. It owns the HUD
// elements, the rounds and time displays and the three panels (pause, level complete, level
// failed) with their animations; it runs the level timer; and it carries out the win (progress
// unlock, level bonus, result panel, ad), the loss (result panel, ad), the skip, the rewarded
// continue and the panel buttons that resume, restart, go home or go on.
//
// Game time freezes 1.5 s after the HUD is hidden (the pause, the win and the loss all hide it)
// and runs again when the HUD comes back or a button leaves the level. A freeze that falls due
// after the HUD came back does not happen, and the pause panel's delayed hiding after "Resume"
// does not hide a pause panel opened again since: the player never faces a frozen game that
// looks playable, nor a frozen game without a panel.

#include <array>
#include <string>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/core/component.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "framework/player/shooter_player.hpp"
#include "services/analytics_client.hpp"

namespace game::level {

/// Seconds of game time between hiding the HUD and freezing the game.
inline constexpr float kFreezeDelay = 1.5f;
/// Seconds from the win to the level-complete panel, from "Resume" to hiding the pause panel,
/// and from the loss to hiding the HUD.
inline constexpr float kWinPanelDelay = 0.5f;
inline constexpr float kPausePanelHideDelay = 1.0f;
inline constexpr float kLossHudHideDelay = 1.0f;
/// Seconds on the level timer after a rewarded continue.
inline constexpr int kContinueSeconds = 100;

/// Why a mission was lost, as the fail panel says it.
inline constexpr const char* kLostTimeUp = "Time is up";
inline constexpr const char* kLostOutOfRounds = "Out of rounds";
inline constexpr const char* kLostKilled = "You were killed";
inline constexpr const char* kLostSpotted = "You were spotted";
inline constexpr const char* kLostMissionFailed = "Mission failed";

/// Seconds of game time a hit marker (and a kill marker) stays on the crosshair.
inline constexpr float kHitMarkerSeconds = 0.2f;
inline constexpr float kKillMarkerSeconds = 0.4f;
/// Seconds the red edge of a hurt takes to fade out, and its opacity when it appears.
inline constexpr float kDamageEdgeSeconds = 0.8f;
inline constexpr float kDamageEdgeAlpha = 0.55f;
/// Seconds a HUD counter flashes after its value changed, and the colour it flashes in.
inline constexpr float kCounterFlashSeconds = 0.3f;
inline constexpr engine::Color kCounterFlashColor{1.0f, 0.78f, 0.25f, 1.0f};

/// The screen edge that lights up when the player is hurt: the one toward the attacker.
enum class DamageSide { Front, Right, Back, Left, Around };
/// The side of the view an attacker is on. `viewForward`: where the player looks (world);
/// `toAttacker`: from the player to the attacker (world). Heights are ignored; an attacker
/// straight above, below or on the player (no direction) is Around. The front is the top edge.
DamageSide damageSide(engine::Vec3 viewForward, engine::Vec3 toAttacker);

class UIManager : public engine::Component {
  TALON_COMPONENT(UIManager, engine::Component)
 public:
  /// The scene's HUD, set at its start. Reads empty once the scene is gone.
  static engine::Ref<UIManager> instance;
  /// Set by the panel buttons "Skip" (true) and "Health" (false); kept for the process.
  static inline bool skip = false;

  /// HUD elements shown during play.
  std::vector<engine::Ref<engine::GameObject>> HUD_item;
  engine::Ref<engine::GameObject> Pause_Panel;
  engine::Ref<engine::GameObject> Complete_Panel;
  engine::Ref<engine::GameObject> Fail_Panel;
  /// Seconds left on the level timer, as a whole number.
  engine::Ref<engine::ui::Text> Timer;
  /// Rounds left in the gun.
  engine::Ref<engine::ui::Text> BulletsLeft;
  /// Plays "Pause_Animation", "Resume_Animation", "GameWin_Animation", "GameLose_Animation".
  engine::Ref<engine::anim::Animator> Panels_Animator;

  // Feedback and figures. Every one is optional: a scene without it shows that much less.
  /// On the fail panel: why the mission was lost.
  engine::Ref<engine::ui::Text> FailReason;
  /// On the complete panel: the mission's time (m:ss), kills, head shots, accuracy and points
  /// earned, one a line, beside their captions.
  engine::Ref<engine::ui::Text> CompleteFigures;
  /// The health bar's fill: its fill amount is the player's share of hit points left.
  engine::Ref<engine::ui::Image> HealthFill;
  /// On the crosshair: shown briefly for a hit, and the kill marker for a kill.
  engine::Ref<engine::GameObject> HitMarker;
  engine::Ref<engine::GameObject> KillMarker;
  /// The red edges of a hurt, in DamageSide order: top (front), right, bottom (back), left.
  std::vector<engine::Ref<engine::ui::Image>> DamageEdges;
  /// HUD counters that flash when their value changes.
  std::vector<engine::Ref<engine::ui::Text>> FlashingCounters;

  /// Start-up: the menu will open on its main menu again, the panels are hidden, rounds and
  /// time are shown, the level timer starts and the level start is reported.
  void start() override;

  /// The win: the complete panel 0.5 s later, analytics, the unlock of the next level with the
  /// level bonus when this was the frontier level, the menu set to open on level selection,
  /// and the win ad. Each call repeats the whole sequence (the unlock applies once).
  void Game_Complete();
  /// The loss: the fail panel at once, the HUD hidden 1 s later, analytics and the loss ad.
  /// The panel says kLostMissionFailed.
  void Game_Loss();
  /// The loss, with the fail panel saying why (kLostTimeUp, kLostSpotted, ...).
  void Game_LossWithReason(std::string reason);
  /// A soldier spotted the player on level 8: the general and his hint are shown (Level8's
  /// General_Run), then the loss, its panel saying kLostSpotted. Without a Level8 it logs and
  /// still loses.
  void Spotted();
  /// The pause button: the pause panel, the HUD hidden (time freezes 1.5 s later), the pause ad.
  void Game_Paused();
  /// The "Pause" input (Escape, the pad's Start) does what the HUD's pause button does while the
  /// HUD is up, and what the pause panel's "Resume" does while that panel is up. Then the
  /// feedback: the health bar follows the player's hit points, markers and red edges fade on
  /// their time, and a counter whose text changed flashes.
  void update() override;
  /// A panel button by name: "Resume", "Home", "Restart", "Next", "Skip", "Health" (exact,
  /// case-sensitive); any other name does nothing.
  void PanelButtons(std::string Name);
  /// The unlock rule of the win and the menu set to open on level selection; nothing shown.
  void Skip_Level();
  /// The rewarded continue: 100 rounds, the look control back, 100 s on the timer (restarted
  /// if it had run out), the game running with its HUD and the fail panel closed.
  void PlayerRewards();
  /// The rewarded skip: analytics, Skip_Level, and the menu loaded at once.
  void PlayerSkipRewards();
  /// Hides every HUD item; game time freezes kFreezeDelay seconds later (see AppTimeStop).
  void Hide_HUD();
  /// Shows every HUD item with game time running.
  void Show_HUD();
  /// The hit marker on the crosshair for kHitMarkerSeconds, or for a kill the kill marker for
  /// kKillMarkerSeconds (either replaces the other).
  void ShowHitMarker(bool killed);
  /// Lights the screen edge toward an attacker at `attackerPosition` (world), seen from the
  /// player's view; all four edges when it has no direction. The edge fades out over
  /// kDamageEdgeSeconds.
  void ShowDamageFrom(engine::Vec3 attackerPosition);

  // Delayed steps, public only so that they can be scheduled by name.
  /// Freezes game time, unless the HUD came back (or was hidden again less than 1.5 s ago)
  /// since the hiding that scheduled it, or a button is leaving the level.
  void AppTimeStop();
  /// Hides the pause panel with the game running, unless the game was paused again since the
  /// "Resume" that scheduled it (or that resume was less than 1 s ago).
  void Switch_Panel_OFF();
  /// The win's panel, kWinPanelDelay seconds after Game_Complete: the HUD hidden, the complete
  /// panel shown with its animation.
  void Game_Complete_AfterTime();
  /// Hides the HUD after the loss, unless the player continued since.
  void Game_Fail_AfterTime();

  /// Seconds left on the level timer (the display may lag behind it after a continue).
  int secondsLeft() const { return x_; }

  /// Field access for the registry (the timer's seconds shown to scenarios).
  struct Fields;

 private:
  engine::Routine LevelTimeUpdate();
  void startLevelTimer();
  void unlockIfFrontier();
  void play(const char* state);
  void report(services::LevelEvent event);
  int levelNumber() const;
  void leaveLevel();
  void readPauseInput();
  void showFeedback();
  void writeFigures();

  struct Flash {
    std::string seen;  // the counter's text when last looked at
    engine::Color color{1.0f};  // its own colour
    float until = -1.0f;  // game time the flash ends; below 0 when not flashing
  };
  std::vector<Flash> flashes_;
  engine::Ref<framework::ShooterPlayer> player_;
  int64_t startNs_ = 0;  // game time the level started
  float markerUntil_ = -1.0f;
  float edgeAt_ = -1.0f;  // game time of the latest hurt
  std::array<bool, 4> edgeLit_{};  // in DamageSide order
  int wonAfterSeconds_ = 0;  // the mission's time when it was won

  int x_ = 0;  // seconds left on the level timer
  bool hudHidden_ = false;
  int64_t lastHideNs_ = 0;
  bool resumed_ = false;
  int64_t lastResumeNs_ = 0;
  bool lossStanding_ = false;  // a loss the player has not continued from
  bool leaving_ = false;       // a button asked for another scene
};

}  // namespace game::level
