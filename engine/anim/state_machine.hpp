#pragma once
// Animation state machines without the scene around them: the definition read from its text
// lines (parameters, states, transitions) and the running machine that steps through it. The
// Animator component (animator.hpp) owns one and documents the text form.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::anim {

/// Layers a machine may use: 0 to kMaxLayers - 1.
inline constexpr int kMaxLayers = 16;

enum class ParameterKind { Int, Float, Bool, Trigger };
/// "int", "float", "bool" or "trigger".
const char* parameterKindName(ParameterKind kind);

/// A parameter value; only the member of the parameter's kind is meaningful (`flag` for bools and
/// triggers, where true means the trigger is set).
struct ParameterValue {
  int integer = 0;
  float number = 0.0f;
  bool flag = false;
};

struct Parameter {
  std::string name;
  ParameterKind kind = ParameterKind::Int;
  ParameterValue initial;
};

struct State {
  std::string name;
  /// Seconds of one pass; always above 0.
  float length = 1.0f;
  /// Whether the clip repeats. Normalised time counts passes either way.
  bool loop = false;
  int layer = 0;
  /// The clip a renderer shows for this state; empty when none is named.
  std::string clip;
};

enum class Comparison { Equals, NotEquals, Greater, Less, IsTrue, IsFalse, TriggerSet };

struct Condition {
  int parameter = -1;  // index into Definition::parameters
  Comparison comparison = Comparison::TriggerSet;
  /// The right-hand side (`integer` for ints, `number` for floats).
  ParameterValue operand;
};

struct Transition {
  /// Index of the source state, or kAnyState.
  int from = -1;
  int to = -1;
  int layer = 0;
  /// All must hold.
  std::vector<Condition> conditions;
  /// Normalised time of the source state at which the transition may fire: below 1 it recurs on
  /// every pass (0.9, 1.9, 2.9, ...), from 1 up it comes once. Empty: fires whenever the
  /// conditions hold.
  std::optional<float> exitTime;
  /// Any-state transitions only: may re-enter the state that is already playing.
  bool allowSelf = false;
  /// Seconds the pose takes to cross-fade into the state entered; empty: the Animator's own
  /// blend time.
  std::optional<float> blend;
  /// The line it was read from, for messages.
  std::string text;

  static constexpr int kAnyState = -1;
};

struct Definition {
  std::vector<Parameter> parameters;
  std::vector<State> states;
  std::vector<Transition> transitions;
  /// Default state of each layer (index into states, or -1 for a layer without states); at least
  /// one layer.
  std::vector<int> defaultStates{-1};

  int findParameter(std::string_view name) const;
  int findState(std::string_view name) const;
  int layerCount() const { return static_cast<int>(defaultStates.size()); }
};

/// Reads a machine from its text lines (one entry per line, in the form animator.hpp describes).
/// Each problem is appended to `problems` as `states[2] "Walk lenght=1": unknown word "lenght"`;
/// the entry at fault is left out and the rest is kept. Returns the definition read.
Definition parseDefinition(const std::vector<std::string>& parameters, const std::vector<std::string>& states,
                           const std::vector<std::string>& transitions, std::vector<std::string>& problems);

/// A running machine: the current state and its time on each layer, and the parameter values.
class StateMachine {
 public:
  StateMachine() : StateMachine(Definition{}) {}
  explicit StateMachine(Definition definition);

  const Definition& definition() const { return definition_; }
  int layerCount() const { return definition_.layerCount(); }

  /// Every layer back in its default state at time 0, every parameter at its initial value.
  void reset();

  /// Index of the state playing on `layer` (valid), or -1 when the layer has no states.
  int currentState(int layer) const { return layers_[static_cast<size_t>(layer)].state; }
  /// Seconds the current state of `layer` (valid) has played, all passes counted.
  double stateTime(int layer) const { return layers_[static_cast<size_t>(layer)].time; }
  /// Passes of the current state of `layer` (valid) played: 2.5 after two and a half; keeps
  /// growing past 1 for a state that does not loop. 0 when the layer has no states.
  double normalizedTime(int layer) const;

  /// Starts `state` (a valid index) on its own layer at `normalizedTime` passes (below 0 taken as 0).
  void play(int state, double normalizedTime);

  /// How many times a state has been entered on `layer` (valid), by a transition or play(), since
  /// the machine was made or reset; it moves on even when a state enters itself again.
  uint32_t entries(int layer) const { return layers_[static_cast<size_t>(layer)].entries; }
  /// The blend time of the transition that entered the current state of `layer` (valid); empty
  /// when it named none, or the state was entered by play() or as the default.
  std::optional<float> entryBlend(int layer) const { return layers_[static_cast<size_t>(layer)].blend; }

  /// Value of parameter `index` (valid).
  ParameterValue& value(int index) { return values_[static_cast<size_t>(index)]; }
  const ParameterValue& value(int index) const { return values_[static_cast<size_t>(index)]; }

  /// Advances every layer by `seconds` of state time (> 0). Transitions without an exit time are
  /// taken at the start of the step, from the parameters as they stand; those with an exit time
  /// when the step reaches it, the rest of the step going to the new state. At most one
  /// transition without exit time per layer and step.
  void advance(double seconds);

 private:
  struct Layer {
    int state = -1;
    double time = 0.0;  // seconds into the current state
    uint32_t entries = 0;
    std::optional<float> blend;  // of the transition that entered the state
  };
  bool conditionsHold(const Transition& t) const;
  bool mayLeave(const Transition& t, const Layer& layer) const;
  void enter(Layer& layer, const Transition& t);
  void advanceLayer(int layerIndex, double seconds);

  Definition definition_;
  std::vector<ParameterValue> values_;
  std::vector<Layer> layers_;
  // Per layer, the indices of its any-state transitions; per state, its own. Both in listed order.
  std::vector<std::vector<int>> anyTransitions_;
  std::vector<std::vector<int>> stateTransitions_;
};

}  // namespace engine::anim
