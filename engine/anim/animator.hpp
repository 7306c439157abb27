#pragma once
// Animator: an animation state machine on a scene object. Game code drives it through parameters
// (setInteger, setTrigger, ...) and by playing states by name; readers ask which state plays and
// how far it has got (normalizedTime). No pose is computed yet: each state may name the clip a
// renderer will show.
//
// In a scene file the machine is three arrays of short text lines, one entry per line, and a
// playback speed:
//
//   { "type": "Animator", "fields": {
//       "parameters": ["int AnimState = 0", "trigger Attack", "float Aim = 0.5", "bool Crouch"],
//       "states": [
//         "Idle length=2 loop clip=soldier_idle default",
//         "Walk length=1.1 loop",
//         "Run length=0.7 loop",
//         "Shoot length=0.5",
//         "'Look Around' length=3",
//         "Breathe length=4 loop layer=1"
//       ],
//       "transitions": [
//         "any -> Shoot when Attack",
//         "any -> Idle when AnimState == 0",
//         "any -> Walk when AnimState == 1",
//         "any -> Run when AnimState == 2 and !Crouch",
//         "Shoot -> Idle exit=1",
//         "Idle -> 'Look Around' exit=3 when AnimState == 0",
//         "'Look Around' -> Idle exit=1"
//       ],
//       "speed": 1 } }
//
// parameters: `<int|float|bool|trigger> <name> [= <initial value>]`. Initial values default to 0,
//   0, false and not set; `trigger T = true` starts with the trigger set.
// states: `<name> [length=<seconds>] [loop] [layer=<n>] [clip=<name>] [default]`. length is
//   above 0, 1 s when left out; layer 0 when left out, up to kMaxLayers - 1. Each layer starts in
//   its state marked `default`, else in its first state listed. State names are unique in the
//   whole machine. `loop` only tells the renderer to repeat the clip: normalised time counts
//   passes for every state (a one-shot state reads 1.5 half a length after it ended).
// transitions: `<from|any> -> <to> [when <condition> {and <condition>}] [exit=<t>] [self]`.
//   Conditions: `I == 3`, `I != 3`, `I > 3`, `I < 3` for ints; `F > 0.5`, `F < 0.5` for floats;
//   `B`, `!B`, `B == true`, `B != false` for bools; `T` for a trigger. A transition fires when all
//   of its conditions hold and, with `exit=<t>`, only in the step in which the state's normalised
//   time reaches t (t below 1: again on every pass, t + 1, t + 2, ...; t from 1 up: once). The
//   triggers it names are then consumed; a trigger no transition uses stays set. Transitions
//   from `any` state are tried first, then those of the current state, each in listed order;
//   they cannot wait for an exit time, and they do not restart the state already playing unless
//   marked `self`. A transition without exit time needs a condition.
// Names are words without spaces, or 'quoted' (words reserved here: any, when, and). Every
// problem in these lines is logged as an error at awake naming the object, the line and what is
// wrong (`Animator on "Soldier": states[1] "Walk lenght=1": unknown word "lenght" ...`); the entry
// at fault is left out and the rest of the machine runs.
//
// The machine advances once per frame at the start of the late-update pass, after updates,
// routines and delayed calls, by the scaled frame step × speed: parameters set anywhere in a
// frame count in that frame, and a time scale or speed of 0 freezes it (no time, no transitions).
// Its state survives the object being deactivated and activated again.

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/state_machine.hpp"
#include "engine/core/component.hpp"

namespace engine::anim {

class Animator : public Component {
  TALON_COMPONENT(Animator, Component)
 public:
  // The machine, read at awake (see the header comment for the line forms).
  std::vector<std::string> parameters;
  std::vector<std::string> states;
  std::vector<std::string> transitions;
  /// Playback speed factor: 1 normal, 2 twice as fast, 0 frozen. Negative values count as 0.
  float speed = 1.0f;

  void awake() override;
  void lateUpdate() override;

  /// Reads the machine again from the fields (after code changed them) and starts it afresh:
  /// default states at time 0, parameters at their initial values. Logs each problem as an error;
  /// returns true when there was none.
  bool rebuild();

  // Parameters. Naming a parameter the machine lacks, or one of another kind, logs a warning and
  // changes nothing; the getters then return 0 / false. Each distinct warning is logged once per
  // Animator, so a game that sets a missing parameter every frame does not flood the log.
  void setInteger(std::string_view name, int value);
  int getInteger(std::string_view name) const;
  void setFloat(std::string_view name, float value);
  float getFloat(std::string_view name) const;
  void setBool(std::string_view name, bool value);
  bool getBool(std::string_view name) const;
  /// Sets trigger `name`; it stays set until a transition that names it fires, or resetTrigger.
  void setTrigger(std::string_view name);
  void resetTrigger(std::string_view name);

  /// Switches `layer` to state `state` at once, `normalizedTime` passes in (0: its start; below 0
  /// counts as 0). An unknown state, one on another layer, or an unknown layer logs a warning
  /// and changes nothing.
  void play(std::string_view state, int layer = 0, float normalizedTime = 0.0f);

  /// Name of the state playing on `layer`; empty when the layer has no states or does not exist
  /// (the latter with a warning).
  const std::string& currentStateName(int layer = 0) const;
  /// True when state `name` plays on `layer`.
  bool isInState(std::string_view name, int layer = 0) const;
  /// Passes of the current state of `layer` played, all counted: 0.5 halfway through the first,
  /// 2.5 halfway through the third; past 1 for a one-shot state that has ended. 0 for a layer
  /// without states or an unknown layer (the latter with a warning).
  float normalizedTime(int layer = 0) const;
  /// Length in seconds of one pass of state `name`; 0 with a warning for an unknown state.
  float stateLength(std::string_view name) const;
  /// Number of layers (at least 1).
  int layerCount() const { return machine().layerCount(); }

  /// The running machine (definition, states, clip names), for renderers and tools.
  const StateMachine& machine() const;

  // Public operations by name for UI bindings and delayed calls: "Play" (state on layer 0 from its
  // start) and "SetTrigger".
  void playFromStart(const std::string& state) { play(state, 0, 0.0f); }
  void setTriggerNamed(const std::string& name) { setTrigger(name); }

 private:
  StateMachine& built() const;
  bool buildFromFields() const;
  /// Index of parameter `name` of `kind`, or -1 after a warning.
  int parameterFor(std::string_view name, ParameterKind kind) const;
  bool validLayer(int layer) const;
  void warnOnce(const std::string& message) const;

  // Built on first use, so that other components' awake steps may drive it before its own awake.
  mutable StateMachine machine_;
  mutable bool built_ = false;
  mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace engine::anim
