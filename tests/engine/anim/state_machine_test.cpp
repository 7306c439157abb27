// Reading animation state machines from their text lines: what each problem reports, and what
// is kept around a broken entry.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/state_machine.hpp"

namespace engine::anim {
namespace {

using Lines = std::vector<std::string>;

// The lines here are added after the shared ones below, so a case spells out just what it breaks.
struct BadLine {
  const char* what;
  Lines parameters;
  Lines states;
  Lines transitions;
  const char* problem;  // a part of the one problem reported
};

// The machine every case starts from, plus its own lines.
const Lines kMachineParameters = {"int AnimState", "float Aim", "bool Crouch", "trigger Attack"};
// Three states, so a state added by a case is reported as states[3]. Breathe sits on layer 1 to
// give the cross-layer case a target, and no state is marked default, which leaves that free for
// the case with two defaults.
const Lines kMachineStates = {"Idle loop", "Walk loop", "Breathe layer=1"};

TEST(StateMachineDefinition, NamesTheEntryAndTheProblemOfEachBadLine) {
  // Transitions have no shared lines, so a case's own is transitions[0]. Where the expected text
  // starts with such a place, the index and the quoted line are checked along with the reason.
  const BadLine cases[] = {
      {"misspelt option", {}, {"Run lenght=1"}, {}, R"(states[3] "Run lenght=1": unknown word "lenght")"},
      {"zero length", {}, {"Run length=0"}, {}, "above 0 seconds"},
      {"length not a number", {}, {"Run length=fast"}, {}, R"(a length in seconds (a number), got "fast")"},
      {"layer out of range", {}, {"Run layer=16"}, {}, "layer must be 0 to 15"},
      {"state twice", {}, {"Walk"}, {}, R"(a state "Walk" is already defined)"},
      {"second default", {}, {"Run default", "Jog default"}, {}, R"(already has the default state "Run")"},
      {"unknown kind", {"integer Speed"}, {}, {}, R"(expected int, float, bool or trigger, got "integer")"},
      {"int given a fraction", {"int Speed = 1.5"}, {}, {}, "(a whole number)"},
      {"parameter twice", {"bool Crouch"}, {}, {}, R"(a parameter "Crouch" is already defined)"},
      {"words after a parameter", {"int Speed = 1 2"}, {}, {}, R"(unexpected "2")"},
      {"unknown state", {}, {}, {"Idle -> Wlk when AnimState == 1"},
       R"(transitions[0] "Idle -> Wlk when AnimState == 1": no state "Wlk")"},
      {"missing arrow", {}, {}, {"Idle Walk when Crouch"}, R"(expected "->" after the state it leaves, got "Walk")"},
      {"unknown parameter", {}, {}, {"Idle -> Walk when Speed > 1"}, R"(no parameter "Speed")"},
      {"float equality", {}, {}, {"Idle -> Walk when Aim == 1"}, "compares with > or < only"},
      {"bare int", {}, {}, {"Idle -> Walk when AnimState"}, "needs a comparison"},
      {"compared trigger", {}, {}, {"Idle -> Walk when Attack == true"}, "takes no comparison"},
      {"negated int", {}, {}, {"Idle -> Walk when !AnimState"}, "only a bool can be negated"},
      {"bool against a number", {}, {}, {"Idle -> Walk when Crouch == 1"}, "(true or false)"},
      {"never fires on its own", {}, {}, {"Idle -> Walk"}, "needs a condition (when ...) or an exit time"},
      {"any state without condition", {}, {}, {"any -> Walk"}, "needs a condition"},
      {"any state with exit time", {}, {}, {"any -> Walk when Attack exit=0.5"}, "cannot wait for an exit time"},
      {"zero exit time", {}, {}, {"Idle -> Walk exit=0"}, "exit time must be above 0"},
      {"negative blend time", {}, {}, {"Idle -> Walk when Crouch blend=-0.1"}, "the blend time must be 0 seconds or more"},
      {"blend time not a number", {}, {}, {"Idle -> Walk when Crouch blend=slow"}, "expected a blend time in seconds"},
      {"across layers", {}, {}, {"Idle -> Breathe when Crouch"}, R"("Idle" is on layer 0 and "Breathe" on layer 1)"},
      {"self on a state's own", {}, {}, {"Idle -> Walk when Crouch self"}, "self is for transitions from any state"},
      {"open quote", {}, {}, {"'Idle -> Walk when Crouch"}, "a quote ' is not closed"},
      {"misspelt clause", {}, {}, {"Idle -> Walk wen Crouch"}, R"(unknown word "wen")"},
  };
  for (const BadLine& c : cases) {
    // Fresh copies for each case, so one case's bad lines do not reach the next.
    Lines parameters = kMachineParameters, states = kMachineStates;
    parameters.insert(parameters.end(), c.parameters.begin(), c.parameters.end());
    states.insert(states.end(), c.states.begin(), c.states.end());
    std::vector<std::string> problems;
    parseDefinition(parameters, states, c.transitions, problems);
    // Exactly one problem: a bad line must not set off follow-on reports. Asserting it also keeps
    // the next line from indexing an empty list.
    ASSERT_EQ(problems.size(), 1u) << c.what;
    EXPECT_NE(problems[0].find(c.problem), std::string::npos) << c.what << ": " << problems[0];
  }
}

TEST(StateMachineDefinition, LeavesOutOnlyTheBrokenEntries) {
  std::vector<std::string> problems;
  // Three problems are expected from two faulty lines: the value x, the length -1, and the first
  // transition, whose target Walk was dropped with its bad length.
  const Definition d = parseDefinition({"int AnimState", "int Broken = x"}, {"Idle", "Walk length=-1", "Run"},
                                       {"Idle -> Walk when AnimState == 1", "Idle -> Run when AnimState == 2"},
                                       problems);
  // The broken state takes the transition naming it down with it; everything else stays.
  EXPECT_EQ(problems.size(), 3u);
  ASSERT_EQ(d.parameters.size(), 1u);
  ASSERT_EQ(d.states.size(), 2u);
  // Run was written third but is now at index 1, because dropped entries leave no gap.
  EXPECT_EQ(d.states[1].name, "Run");
  ASSERT_EQ(d.transitions.size(), 1u);
  // Transitions refer to states by index in the kept list, so the index must match what findState
  // gives after the drop.
  EXPECT_EQ(d.transitions[0].to, d.findState("Run"));
}

TEST(StateMachineDefinition, StartsEachLayerInItsMarkedStateElseItsFirst) {
  std::vector<std::string> problems;
  // Layer 0 has its default marked on the second state, layer 2 has none marked, and layer 1 is
  // skipped. Single quotes let a name or an option's value contain spaces.
  const Definition d = parseDefinition({}, {"Hidden", "'Pause Animation' length=0.5 default clip='pause in'",
                                            "Wave layer=2", "Nod layer=2"},
                                       {}, problems);
  EXPECT_TRUE(problems.empty());
  // The count is the highest layer used plus one, so the empty layer 1 is included.
  ASSERT_EQ(d.layerCount(), 3);
  EXPECT_EQ(d.defaultStates[0], d.findState("Pause Animation"));
  EXPECT_EQ(d.defaultStates[1], -1);  // a layer nothing is on
  EXPECT_EQ(d.defaultStates[2], d.findState("Wave"));
  // The quotes are stripped from the value.
  EXPECT_EQ(d.states[1].clip, "pause in");
  EXPECT_FLOAT_EQ(d.states[1].length, 0.5f);
}

TEST(StateMachineDefinition, ReadsOperatorsWrittenWithoutSpaces) {
  std::vector<std::string> problems;
  // The reader has to split X->Y at the arrow, take != as one operator with -2 as its operand, and
  // still read the ! before B as a negation.
  const Definition d = parseDefinition({"int A=-2", "bool B"}, {"X", "Y"}, {"X->Y when A!=-2 and !B"}, problems);
  ASSERT_TRUE(problems.empty()) << problems[0];
  EXPECT_EQ(d.parameters[0].initial.integer, -2);
  ASSERT_EQ(d.transitions.size(), 1u);
  const Transition& t = d.transitions[0];
  ASSERT_EQ(t.conditions.size(), 2u);
  EXPECT_EQ(t.conditions[0].comparison, Comparison::NotEquals);
  EXPECT_EQ(t.conditions[0].operand.integer, -2);
  // A negated bool is stored as a comparison of its own, not as a flag beside the condition.
  EXPECT_EQ(t.conditions[1].comparison, Comparison::IsFalse);
}

// Exit times on the bare machine, where steps are exact.
TEST(StateMachineExitTime, AnExitBelowOneRecursOnEveryPassAnExitFromOneUpComesOnce) {
  struct Case {
    const char* transition;
    // A time past the exit moment makes the transition miss it.
    double boolSetAt;  // seconds into Idle (length 1, looping) at which Go becomes true
    double checkAt;
    // Whether the machine is expected to be in Done at checkAt.
    bool left;
  };
  // An exit of 0.5 comes round at 0.5, 1.5 and so on: with Go set at 0.7 the machine is still in
  // Idle at 1.4 and gone by 1.6. An exit of 1.5 does not return at 2.5, so Go set at 1.7 leaves it
  // in Idle even at 4.0.
  const Case cases[] = {
      {"Idle -> Done exit=0.5 when Go", 0.0, 0.6, true},
      {"Idle -> Done exit=0.5 when Go", 0.7, 1.4, false},  // missed 0.5: waits for 1.5
      {"Idle -> Done exit=0.5 when Go", 0.7, 1.6, true},
      {"Idle -> Done exit=1.5 when Go", 0.0, 1.4, false},
      {"Idle -> Done exit=1.5 when Go", 0.0, 1.6, true},
      {"Idle -> Done exit=1.5 when Go", 1.7, 4.0, false},  // missed its only moment
  };
  for (const Case& c : cases) {
    std::vector<std::string> problems;
    StateMachine m(parseDefinition({"bool Go"}, {"Idle loop", "Done"}, {c.transition}, problems));
    ASSERT_TRUE(problems.empty());
    const double step = 0.05;
    // Adding 0.05 repeatedly drifts a little from the exact sum; the small margin keeps that from
    // adding a step or setting Go one step late.
    for (double t = 0.0; t < c.checkAt - 1e-9; t += step) {
      // Set before advancing, so the step that starts at this time already sees it. Go is the one
      // parameter, hence index 0.
      if (t >= c.boolSetAt - 1e-9) m.value(0).flag = true;
      m.advance(step);
    }
    EXPECT_EQ(m.currentState(0) == m.definition().findState("Done"), c.left)
        << c.transition << ", Go from " << c.boolSetAt << " s, at " << c.checkAt << " s";
  }
}

TEST(StateMachineExitTime, ALongStepCarriesTheRestIntoTheStatesThatFollow) {
  std::vector<std::string> problems;
  // With no conditions, each transition fires on its exit time alone, at the end of one full pass
  // of the state it leaves.
  StateMachine m(parseDefinition({}, {"Draw length=0.5", "Aim length=0.25", "Hold length=2 loop"},
                                 {"Draw -> Aim exit=1", "Aim -> Hold exit=1"}, problems));
  ASSERT_TRUE(problems.empty());
  m.advance(1.25);  // 0.5 s of Draw, 0.25 s of Aim, then 0.5 s of Hold
  EXPECT_EQ(m.currentState(0), m.definition().findState("Hold"));
  // The 0.5 s left over is a quarter of Hold's 2 s. If a transition dropped the rest of the step,
  // the machine would not get this far in one call.
  EXPECT_NEAR(m.normalizedTime(0), 0.25, 1e-9);
}

}  // namespace
}  // namespace engine::anim
