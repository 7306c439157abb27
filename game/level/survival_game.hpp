#pragma once
// SurvivalGame: the survival arena's spawner and the player's chances. From its start it copies
// one of its bottle templates at its own placement, then one every five seconds of running game
// time for as long as the scene lives (the wait stands still while game time is frozen). The
// scene binds a bottle that lands unbroken to ChanceLoss; the tenth loss ends the run.
//
//   start ──► SpawnBottle: copy a bottle, wait 5 s ──► a new SpawnBottle, "Send It", end
//
// Exactly one spawning routine is waiting at any time.

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/routine.hpp"
#include "engine/ui/text.hpp"

namespace game::level {

/// Seconds of game time between two bottles, and the chances a run starts with.
inline constexpr float kBottleInterval = 5.0f;
inline constexpr int kStartingChances = 10;
/// RefillChances calls after which the stored chances are set back to kStartingChances.
inline constexpr int kRefillCalls = 10;

class SurvivalGame : public engine::Component {
  TALON_COMPONENT(SurvivalGame, engine::Component)
 public:
  /// The bottle templates; each spawn copies one drawn at random.
  std::vector<engine::Ref<engine::GameObject>> Bottles;
  /// Shows the remaining chances once the first one is lost.
  engine::Ref<engine::ui::Text> ChancesText;

  /// Ten chances, and the spawning routine started (its first bottle at once).
  void start() override;
  /// One chance less: the new count is shown (below 0 too); landing on exactly 0 loses the level.
  void ChanceLoss();
  /// Counts its calls; the tenth sets the stored chances back to 10 (the shown count is left).
  void RefillChances();

  /// Copies a bottle, waits kBottleInterval seconds, starts the next spawn and ends. Without a
  /// bottle template it logs once and spawns nothing.
  engine::Routine SpawnBottle();

  /// The chances shown (x).
  int chancesLeft() const { return x_; }

  struct Fields;

 private:
  int Chances_ = 0;
  int z_ = 0;  // RefillChances calls
  int x_ = 0;  // the chances shown
  bool reportedNoBottles_ = false;
};

}  // namespace game::level
