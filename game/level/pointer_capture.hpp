#pragma once
// PointerCapture: whether a mission is being played with its HUD up, decided once a frame before
// the player reads his input, and what that means for the pointer. While it is, the engine is
// asked to capture the pointer for mouse look (hidden cursor, relative motion: turning never
// stops at the screen's edge) and the HUD's AUTO button has its key ("AutoFire"). While anything
// else is on screen (the pause panel, a result panel, an ad, a HUD hidden) the pointer is let go
// so that the player can point at buttons, and the look input is ignored meanwhile: pointing at
// an ad's Close as a mission starts leaves the view level. The app decides whether it can
// capture (not while its own debug panel or the on-screen controls need the pointer); the
// game only says that it wants to. It belongs to the level, on the level manager's object (not
// on the player's rig, which scenes without a level place too): what it decides by is the HUD's
// state.

#include "engine/core/component.hpp"
#include "framework/player/input_state.hpp"

namespace game::level {

/// Before the player's InputState reads the frame's input (framework::kInputStateOrder).
inline constexpr int kPointerCaptureOrder = -450;

class PointerCapture : public engine::Component {
  TALON_COMPONENT(PointerCapture, engine::Component)
 public:
  /// The player's input; taken from the object tagged "Player" when empty.
  engine::Ref<framework::InputState> input;
  /// This frame's decision: a mission is being played with its HUD up (read by scenarios).
  bool playing = false;

  void start() override;
  /// Decides, tells the engine's input whether the pointer is wanted captured, lets the player's
  /// look input through or not, and gives the "AutoFire" key the AUTO button's operation.
  void update() override;
  /// The scene is going (or the component switched off): nothing is played any more.
  void onDisable() override;

  /// True while the game scene's HUD is up with no panel over it, no ad is on screen and game
  /// time runs.
  bool missionPlayed() const;
};

}  // namespace game::level
