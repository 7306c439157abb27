#pragma once
// Animator: an animation state machine on a scene object, and the pose it gives the object's
// parts. Game code drives it through parameters (setInteger, setTrigger, ...) and by playing
// states by name; readers ask which state plays and how far it has got (normalizedTime). A state
// that names a clip (clip_library.hpp) poses the parts the clip's tracks name, each frame, at
// the state's normalised time.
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
// transitions: `<from|any> -> <to> [when <condition> {and <condition>}] [exit=<t>] [blend=<s>] [self]`.
//   Conditions: `I == 3`, `I != 3`, `I > 3`, `I < 3` for ints; `F > 0.5`, `F < 0.5` for floats;
//   `B`, `!B`, `B == true`, `B != false` for bools; `T` for a trigger. A transition fires when all
//   of its conditions hold and, with `exit=<t>`, only in the step in which the state's normalised
//   time reaches t (t below 1: again on every pass, t + 1, t + 2, ...; t from 1 up: once). The
//   triggers it names are then consumed; a trigger no transition uses stays set. Transitions
//   from `any` state are tried first, then those of the current state, each in listed order;
//   they cannot wait for an exit time, and they do not restart the state already playing unless
//   marked `self`. A transition without exit time needs a condition. `blend=<s>` is the
//   seconds the pose takes to cross-fade into the state it enters (the Animator's blendTime
//   when left out; 0 cuts).
// Names are words without spaces, or 'quoted' (words reserved here: any, when, and). Every
// problem in these lines is logged as an error at awake naming the object, the line and what is
// wrong (`Animator on "Soldier": states[1] "Walk lenght=1": unknown word "lenght" ...`); the entry
// at fault is left out and the rest of the machine runs.
//
// The machine advances once per frame at the start of the late-update pass, after updates,
// routines and delayed calls, by the scaled frame step × speed: parameters set anywhere in a
// frame count in that frame, and a time scale or speed of 0 freezes it (no time, no transitions).
// Its state survives the object being deactivated and activated again.
//
// The pose. At its first late update the Animator finds the parts its states' clips name (paths
// below its object, each found once) and keeps each part's local placement then as its rest
// pose. After every advance it samples the playing state's clip on each layer (looping if the
// state loops; a higher layer's clip takes over the parts it names) and sets the parts' local
// placements: rest rotation × the clip's rotation, turned about the part's pivot, plus its
// offset; a part no playing clip names goes back to rest. A part has one pivot, its first track's
// (another clip naming another one is reported once). Whenever a layer enters a state the
// pose cross-fades from where the parts stand over the transition's blend time. Nothing is
// allocated per frame. A part is left alone while physics moves it (a Rigidbody on it that is not
// kinematic: the ragdoll of a dead soldier), once it is no longer below the Animator's object,
// and once it is destroyed. A clip no file holds, and a part a clip names that the object lacks,
// is one error for the whole run (ClipLibrary::reportOnce); the rest of the pose plays. With no
// clip library started (tools, tests of the machine alone), no pose is computed.

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/clip.hpp"
#include "engine/anim/state_machine.hpp"
#include "engine/core/component.hpp"

namespace engine::physics {
class Rigidbody;
}

namespace engine::anim {

class ClipLibrary;

class Animator : public Component {
  TALON_COMPONENT(Animator, Component)
 public:
  // The machine, read at awake (see the header comment for the line forms).
  std::vector<std::string> parameters;
  std::vector<std::string> states;
  std::vector<std::string> transitions;
  /// Playback speed factor: 1 normal, 2 twice as fast, 0 frozen. Negative values count as 0.
  float speed = 1.0f;
  /// Seconds of the pose's cross-fade into a state entered by a transition without its own
  /// blend=, or by play(). [Limit: >= 0]
  float blendTime = 0.15f;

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
  /// Parts the pose moves (0 before the first late update, or without clips).
  int posedPartCount() const { return static_cast<int>(bones_.size()); }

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

  // The pose.
  struct Bone {
    Ref<GameObject> object;
    Ref<physics::Rigidbody> body;  // empty when the part has none
    Vec3 restPosition{0.0f};
    Quat restRotation{1.0f, 0.0f, 0.0f, 0.0f};
    /// The point it turns about: the pivot of the first track found for it.
    Vec3 pivot{0.0f};
    BonePose pose;    // as last written
    BonePose from;    // where the cross-fade started
    BonePose target;  // this frame's, before the fade
  };
  struct BoundTrack {
    const Track* track;
    int bone;  // index into bones_
  };
  struct StateClip {
    const Clip* clip = nullptr;
    std::vector<BoundTrack> tracks;
  };
  /// Finds the clips and parts of the states (again after rebuild), keeping the rest poses of
  /// parts found before.
  void bindPose();
  /// Index of `part` in bones_, added with its rest pose when it is new.
  int boneFor(Transform& part, const Track& track, const Clip& clip, ClipLibrary& library);
  void writePose(double step);

  bool poseBound_ = false;
  std::vector<Bone> bones_;
  std::vector<StateClip> stateClips_;  // by state index
  std::vector<uint32_t> seenEntries_;  // by layer
  float fadeLength_ = 0.0f;
  float fadeElapsed_ = 0.0f;
};

}  // namespace engine::anim
