/*
 * Parses an animation state machine from lines of text and runs it. parseDefinition() reads
 * parameters, then states, then transitions, since a transition stores the indices of the states
 * and parameters it names; a faulty line becomes a message and the others still count.
 * StateMachine groups the transitions by where they start and keeps the parameter values and one
 * current state per layer. advance() moves the layers on in turn: first at most one transition on
 * conditions alone, then the exit times the step reaches. The layers share the values, so a
 * trigger used up by one is gone for the next.
 */
#include "engine/anim/state_machine.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace engine::anim {

// The words are those readParameter() accepts, so a message built from them matches what the line
// said.
const char* parameterKindName(ParameterKind kind) {
  switch (kind) {
    case ParameterKind::Int: return "int";
    case ParameterKind::Float: return "float";
    case ParameterKind::Bool: return "bool";
    case ParameterKind::Trigger: return "trigger";
  }
  // Reached by a value outside the enumerators, which the switch lets through.
  return "?";
}

// Conditions store this index, and it also picks the parameter's value in StateMachine, so the
// order of `parameters` must not change once transitions are read.
int Definition::findParameter(std::string_view name) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name) return static_cast<int>(i);
  return -1;
}

// Transitions, default states and running layers refer to a state by this index, so `states` must
// keep its order as well.
int Definition::findState(std::string_view name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

// --- Reading the text lines --------------------------------------------------------------------

namespace {

// Thrown by the readers below and caught in parseDefinition(), which adds the list, the index and
// the text of the line.
struct Problem {
  std::string message;
};

// With both flags false the token is a bare word. Keywords and numbers must be bare, so a name in
// quotes is never taken for one.
struct Token {
  std::string text;
  bool quoted = false;
  bool symbol = false;
};

// A minus counts as a symbol just before '>', so "-5" and "walk-fast" stay words. `i` must be
// inside the text.
bool isSymbolStart(std::string_view s, size_t i) {
  const char c = s[i];
  return c == '=' || c == '!' || c == '<' || c == '>' || (c == '-' && i + 1 < s.size() && s[i + 1] == '>');
}

std::string quote(std::string_view text) { return "\"" + std::string(text) + "\""; }

/// The tokens of one line: words, 'quoted names' and the symbols -> == != > < = !.
class Line {
 public:
  // Splits the whole line up front, so a quote left open fails before a token is read. Symbols
  // need no spaces around them: "idle->run" gives idle, ->, run and "exit=0.9" gives exit, =, 0.9.
  explicit Line(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
      const char c = text[i];
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
        ++i;
      } else if (c == '\'') {
        const size_t end = text.find('\'', i + 1);
        if (end == std::string_view::npos) throw Problem{"a quote ' is not closed"};
        // The text between the quotes is kept as it is, spaces included. Two quotes with nothing
        // between them give an empty token, which name() refuses.
        tokens_.push_back({std::string(text.substr(i + 1, end - i - 1)), true, false});
        i = end + 1;
      } else if (isSymbolStart(text, i)) {
        // "->" (isSymbolStart saw the '>'), "==" and "!=" take two characters.
        const char d = i + 1 < text.size() ? text[i + 1] : '\0';
        // There is no symbol for "at most" or "at least": "speed <= 3" gives < and then =, and the
        // = fails as the value to compare with.
        const size_t n = (c == '-' || ((c == '=' || c == '!') && d == '=')) ? 2 : 1;
        tokens_.push_back({std::string(text.substr(i, n)), false, true});
        i += n;
      } else {
        // The branches above have ruled out a space, a quote and a symbol at `i`, so the word has
        // at least one character and the outer loop moves on.
        const size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r' && text[i] != '\n' &&
               text[i] != '\'' && !isSymbolStart(text, i))
          ++i;
        tokens_.push_back({std::string(text.substr(start, i - start)), false, false});
      }
    }
  }

  bool done() const { return next_ >= tokens_.size(); }
  const Token* peek() const { return done() ? nullptr : &tokens_[next_]; }

  // The reference stays valid as long as the Line does, since tokens_ is filled in the constructor
  // alone.
  const Token& take(const char* what) {
    if (done()) throw Problem{std::string("expected ") + what + " at the end"};
    return tokens_[next_++];
  }
  // Steps past the token only on a match, so a caller can try one word after another.
  bool acceptWord(std::string_view word) {
    const Token* t = peek();
    if (!t || t->quoted || t->symbol || t->text != word) return false;
    ++next_;
    return true;
  }
  bool acceptSymbol(std::string_view symbol) {
    const Token* t = peek();
    if (!t || !t->symbol || t->text != symbol) return false;
    ++next_;
    return true;
  }
  void expectSymbol(std::string_view symbol, const char* after) {
    if (acceptSymbol(symbol)) return;
    const Token* t = peek();
    throw Problem{"expected \"" + std::string(symbol) + "\" after " + after +
                  (t ? ", got " + quote(t->text) : std::string(" at the end"))};
  }
  /// A name: a word or a 'quoted name', not empty.
  std::string name(const char* what) {
    const Token& t = take(what);
    if (t.symbol) throw Problem{std::string("expected ") + what + ", got " + quote(t.text)};
    if (t.text.empty()) throw Problem{std::string("expected ") + what + ", got an empty name"};
    return t.text;
  }
  // Turns leftover text into an error, as in "int count 3", where the = is missing.
  void expectEnd() {
    if (const Token* t = peek()) throw Problem{"unexpected " + quote(t->text)};
  }

 private:
  std::vector<Token> tokens_;
  size_t next_ = 0;
};

// from_chars() stops at the first character it cannot use, so `ptr` must reach the end: "3.5"
// stops at the point and is refused. It takes no leading plus, and a number too large for an int
// comes back as an error in `ec`.
int toInt(const Token& t, const char* what) {
  int value = 0;
  const char* end = t.text.data() + t.text.size();
  const auto [ptr, ec] = std::from_chars(t.text.data(), end, value);
  if (t.quoted || t.symbol || ec != std::errc() || ptr != end)
    throw Problem{std::string("expected ") + what + " (a whole number), got " + quote(t.text)};
  return value;
}

float toFloat(const Token& t, const char* what) {
  float value = 0.0f;
  const char* end = t.text.data() + t.text.size();
  const auto [ptr, ec] = std::from_chars(t.text.data(), end, value);
  // from_chars() also reads "inf" and "nan", hence the test for a finite value.
  if (t.quoted || t.symbol || ec != std::errc() || ptr != end || !std::isfinite(value))
    throw Problem{std::string("expected ") + what + " (a number), got " + quote(t.text)};
  return value;
}

bool toBool(const Token& t, const char* what) {
  if (!t.quoted && !t.symbol && t.text == "true") return true;
  if (!t.quoted && !t.symbol && t.text == "false") return false;
  throw Problem{std::string("expected ") + what + " (true or false), got " + quote(t.text)};
}

// The form is kind, name and an optional start value, as in "float speed = 1.5"; without one
// `initial` keeps its default.
Parameter readParameter(std::string_view text) {
  Line line(text);
  Parameter p;
  const Token& kind = line.take("int, float, bool or trigger");
  if (kind.quoted || kind.symbol) throw Problem{"expected int, float, bool or trigger, got " + quote(kind.text)};
  if (kind.text == "int") p.kind = ParameterKind::Int;
  else if (kind.text == "float") p.kind = ParameterKind::Float;
  else if (kind.text == "bool") p.kind = ParameterKind::Bool;
  else if (kind.text == "trigger") p.kind = ParameterKind::Trigger;
  else throw Problem{"expected int, float, bool or trigger, got " + quote(kind.text)};
  p.name = line.name("a parameter name");
  if (line.acceptSymbol("=")) {
    const Token& v = line.take("an initial value");
    switch (p.kind) {
      case ParameterKind::Int: p.initial.integer = toInt(v, "an initial value"); break;
      case ParameterKind::Float: p.initial.number = toFloat(v, "an initial value"); break;
      case ParameterKind::Bool:
      case ParameterKind::Trigger: p.initial.flag = toBool(v, "an initial value"); break;
    }
  }
  line.expectEnd();
  return p;
}

// The name is taken first, so even a word like loop can be a name there. The options follow in any
// order, and one given twice keeps its last value. `isDefault` is passed back apart from the state
// because the default is recorded per layer.
State readState(std::string_view text, bool& isDefault) {
  Line line(text);
  State s;
  s.name = line.name("a state name");
  while (!line.done()) {
    if (line.acceptWord("loop")) {
      s.loop = true;
    } else if (line.acceptWord("default")) {
      isDefault = true;
    } else if (line.acceptWord("length")) {
      line.expectSymbol("=", "length");
      s.length = toFloat(line.take("a length in seconds"), "a length in seconds");
      // normalizedTime() and advanceLayer() divide by the length.
      if (!(s.length > 0.0f)) throw Problem{"the length must be above 0 seconds"};
    } else if (line.acceptWord("layer")) {
      line.expectSymbol("=", "layer");
      s.layer = toInt(line.take("a layer"), "a layer");
      // parseDefinition() uses the layer as an index into an array of kMaxLayers entries.
      if (s.layer < 0 || s.layer >= kMaxLayers)
        throw Problem{"the layer must be 0 to " + std::to_string(kMaxLayers - 1)};
    } else if (line.acceptWord("clip")) {
      line.expectSymbol("=", "clip");
      s.clip = line.name("a clip name");
    } else {
      // peek() is not null here: the loop runs while tokens remain, and a failed accept takes
      // none.
      throw Problem{"unknown word " + quote(line.peek()->text) + " (expected length=, loop, layer=, clip= or default)"};
    }
  }
  return s;
}

// Reads one test and leaves the line at whatever follows, so readTransition() can look for "and"
// or another option. The comparison stored depends on the parameter's kind: a bare name means
// IsTrue for a bool and TriggerSet for a trigger, while an int or a float must be compared with a
// value.
Condition readCondition(Line& line, const Definition& d) {
  Condition c;
  const bool negated = line.acceptSymbol("!");
  const std::string name = line.name("a parameter name");
  c.parameter = d.findParameter(name);
  if (c.parameter < 0) throw Problem{"no parameter " + quote(name)};
  const Parameter& p = d.parameters[static_cast<size_t>(c.parameter)];
  const std::string what = std::string(parameterKindName(p.kind)) + " parameter " + quote(name);
  // "!grounded" is complete as it stands. A comparison written after it is not read here and fails
  // in readTransition() as an unknown word.
  if (negated) {
    if (p.kind != ParameterKind::Bool) throw Problem{"only a bool can be negated with !, and " + what + " is not"};
    c.comparison = Comparison::IsFalse;
    return c;
  }
  const Token* op = line.peek();
  const bool compared =
      op && op->symbol && (op->text == "==" || op->text == "!=" || op->text == ">" || op->text == "<");
  if (!compared) {
    if (p.kind == ParameterKind::Bool) c.comparison = Comparison::IsTrue;
    else if (p.kind == ParameterKind::Trigger) c.comparison = Comparison::TriggerSet;
    else throw Problem{"the " + what + " needs a comparison (==, !=, > or <)"};
    return c;
  }
  const std::string symbol = line.take("a comparison").text;
  const Token& operand = line.take("a value to compare with");
  switch (p.kind) {
    case ParameterKind::Int:
      c.comparison = symbol == "==" ? Comparison::Equals
                     : symbol == "!=" ? Comparison::NotEquals
                     : symbol == ">"  ? Comparison::Greater
                                      : Comparison::Less;
      c.operand.integer = toInt(operand, "a value to compare with");
      break;
    case ParameterKind::Float:
      // Keeps equality away from floats, so conditionsHold() can test Equals and NotEquals on the
      // integers alone.
      if (symbol != ">" && symbol != "<") throw Problem{"the " + what + " compares with > or < only"};
      c.comparison = symbol == ">" ? Comparison::Greater : Comparison::Less;
      c.operand.number = toFloat(operand, "a value to compare with");
      break;
    case ParameterKind::Bool:
      if (symbol != "==" && symbol != "!=") throw Problem{"the " + what + " compares with == or != only"};
      // "== true" and "!= false" both mean IsTrue: for "!= false" the operand is false and so is
      // the symbol test, so the two match. For "== false" they are false and true, which gives
      // IsFalse.
      c.comparison = (toBool(operand, "a value to compare with") == (symbol == "==")) ? Comparison::IsTrue
                                                                                      : Comparison::IsFalse;
      break;
    case ParameterKind::Trigger: throw Problem{"the " + what + " takes no comparison"};
  }
  return c;
}

// Names are looked up in `d`, so its states and parameters must be complete by now. A state whose
// own line failed is not there, and a transition naming it is reported too.
Transition readTransition(std::string_view text, const Definition& d) {
  Line line(text);
  Transition t;
  t.text = std::string(text);
  auto stateNamed = [&](const std::string& name) {
    const int index = d.findState(name);
    if (index < 0) throw Problem{"no state " + quote(name)};
    return index;
  };
  // A state that is itself called any can still be named, as 'any' in quotes, because acceptWord()
  // takes bare words alone.
  if (!line.acceptWord("any")) t.from = stateNamed(line.name("a state name or any"));
  line.expectSymbol("->", "the state it leaves");
  t.to = stateNamed(line.name("the state it enters"));
  while (!line.done()) {
    if (line.acceptWord("when")) {
      // A second "when" adds to the same list. conditionsHold() wants all of them, so an "or" is
      // written as two transitions.
      do t.conditions.push_back(readCondition(line, d));
      while (line.acceptWord("and"));
    } else if (line.acceptWord("exit")) {
      line.expectSymbol("=", "exit");
      t.exitTime = toFloat(line.take("an exit time"), "an exit time");
      if (!(*t.exitTime > 0.0f)) throw Problem{"the exit time must be above 0"};
    } else if (line.acceptWord("self")) {
      t.allowSelf = true;
    } else if (line.acceptWord("blend")) {
      line.expectSymbol("=", "blend");
      t.blend = toFloat(line.take("a blend time in seconds"), "a blend time in seconds");
      if (*t.blend < 0.0f) throw Problem{"the blend time must be 0 seconds or more"};
    } else {
      throw Problem{"unknown word " + quote(line.peek()->text) + " (expected when, exit=, blend= or self)"};
    }
  }
  const State& to = d.states[static_cast<size_t>(t.to)];
  // For a transition from any state, the state it enters is what ties it to one layer.
  t.layer = to.layer;
  if (t.from == Transition::kAnyState) {
    // advanceLayer() looks for exit times among the current state's own transitions, where those
    // from any state are not listed.
    if (t.exitTime) throw Problem{"a transition from any state cannot wait for an exit time"};
    if (t.conditions.empty()) throw Problem{"a transition from any state needs a condition (when ...)"};
  } else {
    const State& from = d.states[static_cast<size_t>(t.from)];
    if (from.layer != to.layer)
      throw Problem{quote(from.name) + " is on layer " + std::to_string(from.layer) + " and " + quote(to.name) +
                    " on layer " + std::to_string(to.layer)};
    if (t.allowSelf) throw Problem{"self is for transitions from any state (a state may always name itself)"};
    // With neither, the empty list would count as holding and the state could be left on the first
    // step.
    if (t.conditions.empty() && !t.exitTime)
      throw Problem{"it needs a condition (when ...) or an exit time (exit=...)"};
  }
  return t;
}

}  // namespace

// A bad line is left out and adds one message to `problems`, so the result holds the good lines,
// and an index into it can differ from the position in the input list.
Definition parseDefinition(const std::vector<std::string>& parameters, const std::vector<std::string>& states,
                           const std::vector<std::string>& transitions, std::vector<std::string>& problems) {
  Definition d;
  auto report = [&](const char* list, size_t index, const std::string& line, const std::string& message) {
    problems.push_back(std::string(list) + "[" + std::to_string(index) + "] " + quote(line) + ": " + message);
  };

  for (size_t i = 0; i < parameters.size(); ++i) {
    try {
      Parameter p = readParameter(parameters[i]);
      if (d.findParameter(p.name) >= 0) throw Problem{"a parameter " + quote(p.name) + " is already defined"};
      d.parameters.push_back(std::move(p));
    } catch (const Problem& e) {
      report("parameters", i, parameters[i], e.message);
    }
  }

  // The index of the state marked default on each layer, -1 while there is none.
  std::vector<int> marked(static_cast<size_t>(kMaxLayers), -1);
  int layers = 1;
  for (size_t i = 0; i < states.size(); ++i) {
    try {
      bool isDefault = false;
      State s = readState(states[i], isDefault);
      if (d.findState(s.name) >= 0) throw Problem{"a state " + quote(s.name) + " is already defined"};
      int& mark = marked[static_cast<size_t>(s.layer)];
      if (isDefault && mark >= 0)
        throw Problem{"layer " + std::to_string(s.layer) + " already has the default state " +
                      quote(d.states[static_cast<size_t>(mark)].name)};
      // The index the state is about to get from push_back(). It is set after the checks that
      // throw, so a refused line leaves no mark behind.
      if (isDefault) mark = static_cast<int>(d.states.size());
      // Layers count up to the highest in use. States on layers 0 and 2 alone give three layers,
      // and layer 1 ends up with -1 as its default. With no states at all there is still layer 0.
      layers = std::max(layers, s.layer + 1);
      d.states.push_back(std::move(s));
    } catch (const Problem& e) {
      report("states", i, states[i], e.message);
    }
  }
  // A layer without a marked default starts in its first state.
  d.defaultStates.assign(static_cast<size_t>(layers), -1);
  for (int layer = 0; layer < layers; ++layer) {
    int chosen = marked[static_cast<size_t>(layer)];
    for (size_t i = 0; chosen < 0 && i < d.states.size(); ++i)
      if (d.states[i].layer == layer) chosen = static_cast<int>(i);
    d.defaultStates[static_cast<size_t>(layer)] = chosen;
  }

  for (size_t i = 0; i < transitions.size(); ++i) {
    try {
      d.transitions.push_back(readTransition(transitions[i], d));
    } catch (const Problem& e) {
      report("transitions", i, transitions[i], e.message);
    }
  }
  return d;
}

// --- The running machine -----------------------------------------------------------------------

namespace {

// A long step through short states with exit times could hop without end; past this many hops
// in one step the rest of the step stays in the state reached.
constexpr int kMaxHopsPerStep = 64;

/// The first normalised time after `from` at which an exit time `exit` comes due, or infinity.
double nextExitPoint(double exit, double from) {
  // The time counts on past 1 without wrapping, so an exit time of 1 or more comes due once per
  // entry, and one below 1 comes due in every pass.
  if (exit >= 1.0) return exit > from ? exit : std::numeric_limits<double>::infinity();
  if (from < exit) return exit;
  // The point in a later pass: exit 0.25 and from 1.5 give 0.25 + floor(1.25) + 1 = 2.25. A `from`
  // right on a point, such as 0.25, gives 1.25, so the same point is not used twice.
  return exit + std::floor(from - exit) + 1.0;
}

}  // namespace

// The lists keep the order in which the transitions were written. advanceLayer() takes the first
// whose conditions hold, so for transitions without an exit time that order is their priority.
StateMachine::StateMachine(Definition definition) : definition_(std::move(definition)) {
  anyTransitions_.resize(static_cast<size_t>(layerCount()));
  stateTransitions_.resize(definition_.states.size());
  for (size_t i = 0; i < definition_.transitions.size(); ++i) {
    const Transition& t = definition_.transitions[i];
    if (t.from == Transition::kAnyState) anyTransitions_[static_cast<size_t>(t.layer)].push_back(static_cast<int>(i));
    else stateTransitions_[static_cast<size_t>(t.from)].push_back(static_cast<int>(i));
  }
  reset();
}

void StateMachine::reset() {
  values_.clear();
  for (const Parameter& p : definition_.parameters) values_.push_back(p.initial);
  layers_.clear();
  // The state may be -1 on a layer without states; normalizedTime() and advanceLayer() check for
  // that before using it as an index.
  for (int state : definition_.defaultStates) layers_.push_back({state, 0.0, 0, {}});
}

double StateMachine::normalizedTime(int layer) const {
  const Layer& l = layers_[static_cast<size_t>(layer)];
  if (l.state < 0) return 0.0;
  // Not wrapped: 3 seconds into a state of length 2 gives 1.5.
  return l.time / definition_.states[static_cast<size_t>(l.state)].length;
}

// Goes to a state directly: no condition is looked at and set triggers stay set. `state` must be a
// valid index. The state's own layer changes and the other layers carry on.
void StateMachine::play(int state, double normalizedTime) {
  const State& s = definition_.states[static_cast<size_t>(state)];
  Layer& l = layers_[static_cast<size_t>(s.layer)];
  l.state = state;
  // A negative time counts as the start; 0.5 in a state of length 2 gives 1 second.
  l.time = std::max(0.0, normalizedTime) * s.length;
  // Counts up even when the same state is played again, a restart that `state` alone would not
  // show.
  ++l.entries;
  l.blend.reset();
}

// An empty list holds, which is what lets a transition with nothing but an exit time fire.
bool StateMachine::conditionsHold(const Transition& t) const {
  for (const Condition& c : t.conditions) {
    const ParameterValue& v = values_[static_cast<size_t>(c.parameter)];
    const bool isFloat = definition_.parameters[static_cast<size_t>(c.parameter)].kind == ParameterKind::Float;
    bool holds = false;
    switch (c.comparison) {
      case Comparison::Equals: holds = v.integer == c.operand.integer; break;
      case Comparison::NotEquals: holds = v.integer != c.operand.integer; break;
      case Comparison::Greater: holds = isFloat ? v.number > c.operand.number : v.integer > c.operand.integer; break;
      case Comparison::Less: holds = isFloat ? v.number < c.operand.number : v.integer < c.operand.integer; break;
      case Comparison::IsTrue:
      case Comparison::TriggerSet: holds = v.flag; break;
      case Comparison::IsFalse: holds = !v.flag; break;
    }
    if (!holds) return false;
  }
  return true;
}

// Holds back any-state transitions alone. A state's own transition to itself passes and restarts
// it.
bool StateMachine::mayLeave(const Transition& t, const Layer& layer) const {
  // An any-state transition whose condition keeps holding would otherwise restart its state
  // on every step.
  return t.from != Transition::kAnyState || t.to != layer.state || t.allowSelf;
}

void StateMachine::enter(Layer& layer, const Transition& t) {
  layer.state = t.to;
  layer.time = 0.0;
  ++layer.entries;
  layer.blend = t.blend;
  // Triggers are used up when a transition is taken, not when they are tested, so one that was
  // passed over leaves them set. Bools and numbers stay as they are.
  for (const Condition& c : t.conditions)
    if (c.comparison == Comparison::TriggerSet) values_[static_cast<size_t>(c.parameter)].flag = false;
}

void StateMachine::advance(double seconds) {
  // Layers go in index order, so a trigger that two of them wait for goes to the first one that
  // takes a transition on it.
  for (int layer = 0; layer < layerCount(); ++layer) advanceLayer(layer, seconds);
}

void StateMachine::advanceLayer(int layerIndex, double seconds) {
  Layer& layer = layers_[static_cast<size_t>(layerIndex)];
  if (layer.state < 0) return;

  // Transitions on conditions alone: any-state ones first, then the current state's.
  auto firstInstant = [&](const std::vector<int>& candidates) -> const Transition* {
    for (int i : candidates) {
      const Transition& t = definition_.transitions[static_cast<size_t>(i)];
      if (!t.exitTime && mayLeave(t, layer) && conditionsHold(t)) return &t;
    }
    return nullptr;
  };
  // At most one transition is taken this way per call. Those of the state entered wait for the
  // next advance(), even when the step has time left, so a chain of conditions moves one state per
  // step.
  const Transition* instant = firstInstant(anyTransitions_[static_cast<size_t>(layerIndex)]);
  if (!instant) instant = firstInstant(stateTransitions_[static_cast<size_t>(layer.state)]);
  if (instant) enter(layer, *instant);

  // Exit times reached within the step, earliest first (ties: the one listed first).
  double remaining = seconds;
  // A step of 0 seconds skips the loop, though a transition on conditions may already have been
  // taken above.
  for (int hops = 0; remaining > 0.0; ++hops) {
    const double length = definition_.states[static_cast<size_t>(layer.state)].length;
    // Both ends of the step are measured in passes of the current state, so they are worked out
    // again after each hop, when the length may differ.
    const double from = layer.time / length;
    const double to = (layer.time + remaining) / length;
    const Transition* due = nullptr;
    double dueAt = 0.0;
    for (int i : stateTransitions_[static_cast<size_t>(layer.state)]) {
      const Transition& t = definition_.transitions[static_cast<size_t>(i)];
      if (!t.exitTime) continue;
      const double at = nextExitPoint(*t.exitTime, from);
      // A point reached while the conditions fail is passed by. An exit time below 1 gets another
      // chance one pass later; one of 1 or more has to wait until the state is entered again.
      if (at <= to && (!due || at < dueAt) && conditionsHold(t)) {
        due = &t;
        dueAt = at;
      }
    }
    if (!due || hops == kMaxHopsPerStep) {
      layer.time += remaining;
      return;
    }
    // The time up to the exit point is spent in the old state and the rest carries into the new
    // one. With length 2, time 1.7, a step of 0.3 and exit 0.9, `from` is 0.85, the point is 0.05
    // of a pass or 0.1 s away, and 0.2 s remain.
    remaining -= (dueAt - from) * length;
    enter(layer, *due);
  }
}

}  // namespace engine::anim
