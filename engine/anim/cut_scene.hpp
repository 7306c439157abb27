#pragma once
// CutScene: plays a list of timed keys on scene objects: glide an object (a camera, a vehicle)
// to a placement, switch an object on, switch one off. It plays when its object is switched on
// and ends once its last key has run; the "Use" button or a tap ("Fire") skips to that end at
// once, every key still to come applied in order and every glide landing where it ends.
//
// In a scene file the keys are parallel arrays, one element per key, in any order of times:
//
//   { "type": "CutScene", "fields": {
//       "keyTimes":      [0,        0,           3,            4],
//       "keyActions":    ["Activate", "Move",    "Deactivate", "Activate"],
//       "keyTargets":    ["cam",    "cam",       "bomb",       "win"],
//       "keyPlacements": [null,     "cam_end",   null,         null],
//       "keyDurations":  [0,        3,           0,            0] } }
//
// A Move glides its target from where it stands when the key starts to the placement's world
// position and rotation over the key's duration (0 jumps). Keys run in time order; keys of the
// same time in array order. The scene's scaled time drives it: frozen time holds it still.

#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"

namespace engine::anim {

class CutScene : public Component {
  TALON_COMPONENT(CutScene, Component)
 public:
  /// Seconds from the start at which each key begins (0 or more).
  std::vector<float> keyTimes;
  /// "Move", "Activate" or "Deactivate" (exact); any other word is logged and skipped.
  std::vector<std::string> keyActions;
  /// The object each key acts on.
  std::vector<Ref<GameObject>> keyTargets;
  /// For a Move, where its target ends; unused by the other actions.
  std::vector<Ref<GameObject>> keyPlacements;
  /// For a Move, the seconds of its glide; missing entries read 0.
  std::vector<float> keyDurations;
  /// Plays every time its object is switched on.
  bool playOnEnable = true;
  /// The skip inputs end it at once.
  bool skippable = true;
  /// Raised once when it ends, played out or skipped.
  Event onFinished;

  void onEnable() override;
  /// Reads the skip inputs, then runs every key due at the scene's time since the start.
  void update() override;

  /// Starts from the beginning (a playing cut-scene starts again).
  void Play();
  /// Every key still to come at once, then the end. Nothing when it is not playing.
  void Skip();

  bool playing() const { return playing_; }
  /// Seconds since the start.
  float elapsed() const { return elapsed_; }
  /// Seconds from the start to the end of its last key.
  float length() const;

  /// Field access for the registry (the playing state shown to scenarios).
  struct Fields;

 private:
  enum class Action { Move, Activate, Deactivate, Unknown };
  struct KeyState {
    bool begun = false;
    bool ended = false;
    Vec3 fromPosition{0.0f};
    Quat fromRotation{1.0f, 0.0f, 0.0f, 0.0f};
  };
  /// True (and playing from the start again) when the keys changed in number since Play.
  bool keysChanged();
  void advance(float seconds);
  void run(size_t key, bool toEnd);
  void finish();
  Action action(size_t key) const;
  float duration(size_t key) const;
  GameObject* target(size_t key) const;

  std::vector<size_t> order_;  // keys by time
  std::vector<KeyState> keys_;
  float elapsed_ = 0.0f;
  bool playing_ = false;
};

}  // namespace engine::anim
