#pragma once
// The autoplay bot: a player that plays a mission through the same named inputs a person uses
// ("Horizontal", "Vertical", "Mouse X", "Mouse Y", "Fire", "Reload", ...). It reads the world to
// decide (where the soldiers stand, the navigation mesh, what the view ray meets) but moves, aims
// and shoots only through those inputs: it never places, damages or refills anything.
//
// Each frame, before the engine steps, drive() picks a target (the nearest live enemy soldier,
// else the nearest breakable enemy prop), walks a navigation path towards it until it is in clear
// sight and in range, then stands, turns the view onto it with look input and pulls the trigger
// once the crosshair lies on it; an empty magazine with rounds in reserve is reloaded.
//
// Soldiers who must not notice the player (their spotting is bound to something: a lost mission,
// a courier's run for the exit) are taken out first, quietly, while they are calm: the bot keeps
// further from every live soldier than he hears a shot or looks for the player (crouching where
// it must come nearer, outside the crouching player's reach), walks to a spot from which such a
// soldier's head is in clear sight, and shoots at it from there, the aim raised so that a round
// the gun's scatter carries off the head goes over him rather than into his body: a miss is
// neither heard nor felt, a head shot kills.
//
// A level that asks for more than its enemies (a chain of checkpoints, a bomb zone) has that done
// first: the bot fights whoever shoots at it from clear sight or would see the objective's spot,
// walks to the spot (the chain's marker, wherever its manager has moved it; the middle of the
// zone, where it stands still until the bomb is planted), and leaves the last enemy standing until
// the objective is done, since his fall ends the level. While the bomb's cut-scene plays it waits.
//
// An ad on screen (the one the last level's end brought up may still show as the next one starts)
// is closed first, as a person closes it: the pointer presses and lifts on its Close button. The
// game runs on under it but ignores the look input meanwhile.

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/input/input.hpp"

namespace app {

class GameApp;

/// How one level played by the bot ended.
struct AutoplayReport {
  enum class Outcome { Won, Lost, TimedOut };
  int level = 0;
  Outcome outcome = Outcome::TimedOut;
  /// Why it was lost (the loss panel's reason), empty otherwise.
  std::string reason;
  /// Game seconds the level ran, of its time limit.
  float timeUsed = 0.0f;
  float timeLimit = 0.0f;
  /// Rounds fired, of the rounds the level handed out (magazines and reserve).
  int roundsUsed = 0;
  int roundsGiven = 0;
  int kills = 0;
  int hitsTaken = 0;
  double wallSeconds = 0.0;
  /// The level's checkpoint chains: points touched, of all their points (0 of 0: the level has
  /// none).
  int checkpointsWalked = 0;
  int checkpoints = 0;
  /// The level's bomb zones: planted, of all of them (0 of 0: the level has none).
  int bombsPlanted = 0;
  int bombZones = 0;

  bool won() const { return outcome == Outcome::Won; }
  /// "level 3: won, 41.2 s of 90 s, 9 of 25 rounds, 3 kills, 2 hits taken, 0.31 s wall", then, on
  /// a level that has them, ", checkpoints 3 of 3" and ", bomb planted" (or "bomb not planted").
  std::string line() const;
};

class AutoplayBot {
 public:
  AutoplayBot(engine::Engine& engine, engine::input::Input& input);

  /// Sets this frame's inputs from what the bot sees; call before each step of the engine.
  void drive();

  /// What the bot is doing, for the log and the tests ("seek", "aim", "fire", "reload", "idle",
  /// "sneak", "wait", "objective", "plant", "cut-scene", "close ad").
  const char* activity() const { return activity_; }
  int shotsPulled() const { return pulls_; }

 private:
  struct Target {
    engine::GameObject* object = nullptr;
    engine::Vec3 aimPoint{0.0f};
    /// Half the width the crosshair must fall within (units at the target).
    float halfWidth = 0.18f;
    /// A soldier who sees the player (and shoots at him).
    bool alerted = false;
  };
  /// What the level asks next besides its enemies.
  struct Objective {
    enum class Kind {
      Checkpoint,  // touch the chain's marker
      Plant,       // stand in the bomb zone until the bomb is planted
      CutScene,    // the bomb is planted and its cut-scene plays: the level's end is coming
    };
    Kind kind = Kind::Checkpoint;
    /// The marker or the zone.
    engine::GameObject* object = nullptr;
    /// Where to go: the marker's or the zone's position.
    engine::Vec3 spot{0.0f};
  };
  /// Where the bot goes to shoot a soldier quietly, and whom.
  struct QuietSpot {
    engine::Ref<engine::GameObject> soldier;
    engine::Vec3 point{0.0f};
    /// The walk there (units), and a penalty for a shot that may take several rounds.
    float cost = 0.0f;
    /// A sure shot from a crouch just outside his reach (else one from beyond his hearing).
    bool sure = false;
    float plannedAt = -1.0e9f;
    float keptSince = -1.0e9f;
    /// When the bot came to a sure shot's spot (0: not yet).
    float reachedAt = 0.0f;
  };

  /// Sets this frame's inputs for the quiet approach; false when no soldier needs one (or none
  /// can be reached unnoticed), and the bot fights instead.
  bool driveQuietly(engine::Vec3 eye);
  /// The best spot from which `soldier`'s head is in clear sight and no one else hears a shot,
  /// reached without coming into anyone's reach: a crouch just outside his own reach where the
  /// gun's whole scatter lands on his head from there, else beyond his hearing; the nearer by
  /// walking, the better. False when there is none.
  bool planQuietSpot(engine::GameObject& soldier, QuietSpot& spot);
  /// Whether `spot` still serves: no one else hears a shot from there, and the soldier is still
  /// within the reach of its kind of shot and out of his own reach for a crouching player.
  bool quietSpotHolds(const QuietSpot& spot);
  /// Presses "Crouch" for a frame when the stance is not `crouched`.
  void holdStance(bool crouched);

  /// Presses the pointer on the Close button of the ad on screen, or lifts it from there (the
  /// click); false when no ad shows and no press is to be lifted.
  bool closeAd();
  void refreshCandidates();
  /// The first objective of the level not yet done, or none.
  std::optional<Objective> nextObjective() const;
  /// Sets this frame's inputs for `objective`; false when the bot should fight as usual.
  bool driveObjective(engine::Vec3 eye, const Objective& objective);
  /// The target to fight now. With `objective`, only a soldier in its way (shooting at the player
  /// from clear sight, or one who would see its spot), and none while the level's last enemy
  /// stands; no target has a null object.
  Target pickTarget(engine::Vec3 eye, const Objective* objective = nullptr);
  /// Whether `candidate` stands in the way of `objective`: he shoots at the player from clear
  /// sight, or would see a player standing at its spot from within his reach.
  bool inTheWay(const Target& candidate, engine::Vec3 eye, const Objective& objective) const;
  /// Stands and shoots at `target` in clear sight within reach, else walks towards him.
  void fight(engine::Vec3 eye, const Target& target);
  /// Stands, turns the view onto `target` and pulls the trigger once it lies on him.
  void aimAndFire(engine::Vec3 eye, const Target& target);
  bool inClearSight(engine::Vec3 eye, const Target& target, float range) const;
  /// Look input that turns the view towards `direction`; returns the angle left to turn (deg).
  float lookTowards(engine::Vec3 direction, float gain);
  void walkTowards(engine::Vec3 goal);
  void releaseAll();

  engine::Engine& engine_;
  engine::input::Input& input_;
  const char* activity_ = "idle";
  // Soldiers and breakable props of the scene, listed every kCandidateRefresh seconds.
  std::vector<engine::Ref<engine::GameObject>> candidates_;
  // The objects carrying the level's checkpoint chains and bomb zones, listed with them, and the
  // objective last driven at (for the log).
  std::vector<engine::Ref<engine::GameObject>> objectives_;
  engine::Ref<engine::GameObject> objectiveObject_;
  Objective::Kind objectiveKind_ = Objective::Kind::Checkpoint;
  engine::Vec3 objectiveSpot_{0.0f};
  float candidatesTime_ = -1.0e9f;
  bool triggerHeld_ = false;
  // Where the pointer was pressed on an ad's Close button, to be lifted there the next frame.
  std::optional<engine::Vec2> closePressedAt_;
  int pulls_ = 0;
  // The path being walked and where it leads.
  std::vector<engine::Vec3> path_;
  size_t corner_ = 0;
  engine::Vec3 pathGoal_{0.0f};
  float pathTime_ = -1.0e9f;
  // Getting unstuck: where the player stood a while ago, and a sidestep until a time.
  engine::Vec3 lastPosition_{0.0f};
  float lastPositionTime_ = 0.0f;
  float sidestepUntil_ = -1.0f;
  float sidestepSign_ = 1.0f;
  // The quiet approach: the spot being walked to, and the crouch key's last state.
  QuietSpot quiet_;
  bool crouchHeld_ = false;
  bool quietGivenUp_ = false;
  // Soldiers for whom a sure shot was waited for in vain.
  std::vector<engine::Ref<engine::GameObject>> noSureShot_;
  engine::Vec3 lastEye_{0.0f};
};

/// Watches every soldier for being stuck: after a target (not calm) that he cannot see, while
/// standing within half a unit of the same spot for more than kStuckSeconds of game time.
class StuckSoldierWatch {
 public:
  static constexpr float kStuckSeconds = 10.0f;
  void sample(engine::Engine& engine);
  /// Soldiers seen stuck since the last clear(), by name.
  const std::vector<std::string>& stuck() const { return stuck_; }
  void clear();

 private:
  struct Seen {
    const void* soldier;
    engine::Vec3 spot;
    float since;
    bool reported;
  };
  std::vector<Seen> seen_;
  std::vector<std::string> stuck_;
};

/// Plays each of `levels` (1–51) with the bot from a fresh start of the game scene, printing one
/// report line per level to `out`; with `seconds`, each level for at most that much game time
/// (a level stopped so reports "timed out"). 0 when every level was won, 1 otherwise.
int runAutoplay(GameApp& game, const std::vector<int>& levels, std::ostream& out,
                std::optional<float> seconds = std::nullopt);

/// Plays one level; the game must have started. The level runs at most its time limit plus a
/// margin of game time, or `seconds` when given. With `watch`, every soldier is watched for
/// being stuck.
AutoplayReport playLevel(GameApp& game, int level, StuckSoldierWatch* watch = nullptr,
                         std::optional<float> seconds = std::nullopt);

}  // namespace app
