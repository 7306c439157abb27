// The Animator on a scene object: transitions on parameters, triggers, exit times, normalised
// time, playing by name, playback speed and the time scale, warnings, and when in the frame the
// machine moves.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/type_builder.hpp"

namespace engine::anim {
namespace {

using Lines = std::vector<std::string>;

constexpr float kAnimatorStep = 0.1f;  // one frame, in seconds

// A soldier-like machine: the int "AnimState" picks the gait, the trigger "Attack" shoots from
// anywhere and the shot returns to Idle when it has played.
const Lines kParameters = {"int AnimState = 0", "trigger Attack", "bool Crouch", "float Aim"};
// No state is marked default, so the machine starts in the first, Idle. A length of 1 makes a
// state's normalised time equal the seconds spent in it, which the tests below rely on; Shoot, at
// 0.5, counts twice as fast.
const Lines kStates = {"Idle length=1 loop", "Walk length=1 loop", "Run length=1 loop",
                       "Shoot length=0.5",   "Crouch length=1 loop", "Aim length=1 loop"};
// Order matters: when several transitions out of a state hold, the one listed first is taken. Both
// Idle -> Walk and Idle -> Crouch can hold at once, and Walk wins.
const Lines kTransitions = {
    "any -> Shoot when Attack",
    "Idle -> Walk when AnimState == 1",
    "Idle -> Run when AnimState > 1",
    "Walk -> Idle when AnimState != 1",
    "Run -> Walk when AnimState < 2 and AnimState > 0",
    "Idle -> Crouch when Crouch",
    "Crouch -> Idle when !Crouch",
    "Idle -> Aim when Aim > 0.5",
    "Shoot -> Idle exit=1",
};

class AnimatorTest : public ::testing::Test {
 protected:
  // Each call adds another object to the same scene, and those of earlier cases stay there and go
  // on stepping. Tests therefore read only the Animator returned here.
  Animator& make(const Lines& parameters = kParameters, const Lines& states = kStates,
                 const Lines& transitions = kTransitions, const char* name = "Soldier") {
    Animator& a = scene.createObject(name).addComponent<Animator>();
    a.parameters = parameters;
    a.states = states;
    a.transitions = transitions;
    // The lines are assigned after the component was added to a live object, so the machine has to
    // be rebuilt from them. A true result means that no line was rejected.
    EXPECT_TRUE(a.rebuild());
    return a;
  }
  /// Runs frames of kAnimatorStep until `seconds` have passed.
  void run(float seconds) {
    // Adding 0.5 before the cast rounds to the nearest whole frame, so a quotient that falls just
    // short of a whole number does not lose one: 0.6 s gives 6 frames.
    for (int i = 0, n = static_cast<int>(seconds / kAnimatorStep + 0.5f); i < n; ++i) engine.step(kAnimatorStep);
  }

  Engine engine;
  // Must stay below `engine`: members are initialised in the order they are declared, and this one
  // calls into it.
  Scene& scene = engine.createScene("Test");
};

TEST_F(AnimatorTest, TakesTheTransitionWhoseConditionsHold) {
  struct Case {
    const char* what;
    const char* from;
    std::function<void(Animator&)> set;
    float seconds;
    const char* expected;
  };
  // Some rows sit on an edge. Run with AnimState 0 passes "< 2" but fails "> 0", so it stays; Aim
  // at exactly 0.5 is not above 0.5. Shoot lasts 0.5 s, so 0.4 s is 0.8 of a pass and short of
  // exit=1, while 0.6 s is 1.2 and past it.
  const Case cases[] = {
      {"int equals", "Idle", [](Animator& a) { a.setInteger("AnimState", 1); }, kAnimatorStep, "Walk"},
      {"int greater", "Idle", [](Animator& a) { a.setInteger("AnimState", 2); }, kAnimatorStep, "Run"},
      {"int not equals holds", "Walk", [](Animator& a) { a.setInteger("AnimState", 0); }, kAnimatorStep, "Idle"},
      {"int not equals fails", "Walk", [](Animator& a) { a.setInteger("AnimState", 1); }, kAnimatorStep, "Walk"},
      {"int less, both of two", "Run", [](Animator& a) { a.setInteger("AnimState", 1); }, kAnimatorStep, "Walk"},
      {"int less, one of two", "Run", [](Animator& a) { a.setInteger("AnimState", 0); }, kAnimatorStep, "Run"},
      {"bool true", "Idle", [](Animator& a) { a.setBool("Crouch", true); }, kAnimatorStep, "Crouch"},
      {"bool false", "Crouch", [](Animator& a) { a.setBool("Crouch", false); }, kAnimatorStep, "Idle"},
      {"float greater", "Idle", [](Animator& a) { a.setFloat("Aim", 0.75f); }, kAnimatorStep, "Aim"},
      {"float at the bound", "Idle", [](Animator& a) { a.setFloat("Aim", 0.5f); }, kAnimatorStep, "Idle"},
      {"trigger from any state", "Run", [](Animator& a) { a.setTrigger("Attack"); }, kAnimatorStep, "Shoot"},
      {"nothing holds", "Idle", [](Animator&) {}, 3.0f, "Idle"},
      {"exit time not reached", "Shoot", [](Animator&) {}, 0.4f, "Shoot"},
      {"exit time reached", "Shoot", [](Animator&) {}, 0.6f, "Idle"},
      {"one change per frame", "Idle", [](Animator& a) { a.setInteger("AnimState", 1); a.setBool("Crouch", true); },
       kAnimatorStep, "Walk"},  // listed first; Walk has no way to Crouch
  };
  for (const Case& c : cases) {
    Animator& a = make();
    // The state is forced first and the parameter set afterwards, with no frame between them, so
    // the step that follows judges both together. Walk would otherwise leave at once, as AnimState
    // starts at 0 and its way out asks for anything but 1.
    a.play(c.from);
    c.set(a);
    run(c.seconds);
    EXPECT_EQ(a.currentStateName(), c.expected) << c.what;
  }
}

TEST_F(AnimatorTest, ConsumesATriggerOnceWhenATransitionUsesIt) {
  Animator& a = make();
  a.setTrigger("Attack");
  run(kAnimatorStep);
  ASSERT_TRUE(a.isInState("Shoot"));
  // The frame that entered Shoot already played 0.1 s of it, so this brings it to 0.6 s, past its
  // 0.5 s length.
  run(0.5f);  // the shot plays out; a trigger left set would shoot again
  EXPECT_TRUE(a.isInState("Idle"));
  run(1.0f);
  EXPECT_TRUE(a.isInState("Idle"));
}

TEST_F(AnimatorTest, KeepsATriggerSetUntilATransitionCanUseIt) {
  // Only Idle can use the trigger here, and Walk is held by AnimState 1, since its single way out
  // needs 0.
  Animator& a = make(kParameters, kStates, {"Idle -> Shoot when Attack", "Walk -> Idle when AnimState == 0"});
  a.play("Walk");
  a.setInteger("AnimState", 1);
  a.setTrigger("Attack");
  run(1.0f);
  ASSERT_TRUE(a.isInState("Walk"));
  a.setInteger("AnimState", 0);
  // Each frame takes one change: this one goes from Walk to Idle with the trigger still waiting,
  // and the next one spends it on Shoot.
  run(kAnimatorStep);
  ASSERT_TRUE(a.isInState("Idle"));
  run(kAnimatorStep);
  EXPECT_TRUE(a.isInState("Shoot"));

  a.play("Idle");
  a.setTrigger("Attack");
  // A trigger withdrawn before the next step leaves nothing for Idle -> Shoot to use.
  a.resetTrigger("Attack");
  run(kAnimatorStep);
  EXPECT_TRUE(a.isInState("Idle"));
}

TEST_F(AnimatorTest, AnAnyStateTransitionRestartsItsStateOnlyWhenMarkedSelf) {
  // AnimState is 1 from the start, so the Walk transition's condition holds in every frame of the
  // first run. Lacking "self", it does not enter Walk again while Walk is playing, and five frames
  // add up to 0.5.
  Animator& a = make({"int AnimState = 1", "trigger Attack"}, kStates,
                     {"any -> Walk when AnimState == 1", "any -> Shoot when Attack self"});
  run(0.5f);
  ASSERT_TRUE(a.isInState("Walk"));
  EXPECT_NEAR(a.normalizedTime(), 0.5f, 1e-4f);  // entered at the start of the first frame, never restarted

  // Left at 1, this would make the any -> Walk transition, which is listed first, hold from Shoot
  // as well.
  a.setInteger("AnimState", 0);
  a.setTrigger("Attack");
  run(0.2f);
  ASSERT_TRUE(a.isInState("Shoot"));
  a.setTrigger("Attack");
  run(kAnimatorStep);
  // Before the second trigger Shoot stood at 0.2 / 0.5 = 0.4. A restart followed by one frame
  // gives 0.1 / 0.5 = 0.2; without the restart it would read 0.6.
  EXPECT_NEAR(a.normalizedTime(), kAnimatorStep / 0.5f, 1e-4f);  // shot again from its start
}

TEST_F(AnimatorTest, NormalizedTimeCountsEveryPass) {
  struct Case {
    const char* state;
    float seconds;
    float expected;
  };
  // Expected values are seconds over length: 5 / 2 = 2.5, 0.8 / 0.5 = 1.6 and 0.1 / 0.25 = 0.4.
  // Whole numbers count finished passes, so the value is not wrapped for looping states either.
  const Case cases[] = {
      {"Loop length=2 loop", 5.0f, 2.5f},
      {"Once length=0.5", 0.8f, 1.6f},  // keeps growing after a one-shot state has ended
      {"Short length=0.25 loop", 0.1f, 0.4f},
  };
  for (const Case& c : cases) {
    Animator& a = make({}, {c.state}, {});
    run(c.seconds);
    EXPECT_NEAR(a.normalizedTime(), c.expected, 1e-3f) << c.state;
  }
}

TEST_F(AnimatorTest, PlayingAStateByNameStartsItWhereAsked) {
  Animator& a = make();
  run(0.5f);
  ASSERT_NEAR(a.normalizedTime(), 0.5f, 1e-4f);
  a.play("Idle");
  EXPECT_TRUE(a.isInState("Idle"));
  EXPECT_EQ(a.normalizedTime(), 0.0f);
  // The arguments are state, layer and normalised start. Half a second in a state of length 1 then
  // adds 0.5 to the 0.25.
  a.play("Aim", 0, 0.25f);
  EXPECT_TRUE(a.isInState("Aim"));
  EXPECT_FLOAT_EQ(a.normalizedTime(), 0.25f);
  run(0.5f);
  EXPECT_NEAR(a.normalizedTime(), 0.75f, 1e-4f);
}

TEST_F(AnimatorTest, SpeedAndTimeScaleScaleTheStepAndZeroFreezesTheMachine) {
  struct Case {
    float speed;
    float timeScale;
    float expected;  // normalised time of Idle (length 1) after 1 s of frames
  };
  // Speed and time scale multiply: speed 2 over ten frames of 0.1 s gives 2.0 passes. A negative
  // speed acts like zero and does not play backwards.
  const Case cases[] = {{1.0f, 1.0f, 1.0f}, {2.0f, 1.0f, 2.0f}, {1.0f, 0.5f, 0.5f},
                        {0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {-1.0f, 1.0f, 0.0f}};
  for (const Case& c : cases) {
    Animator& a = make();
    a.speed = c.speed;
    // The time scale belongs to the engine the cases share, so each case has to set its own.
    engine.time().setTimeScale(c.timeScale);
    run(1.0f);
    EXPECT_NEAR(a.normalizedTime(), c.expected, 1e-4f) << "speed " << c.speed << ", time scale " << c.timeScale;
    EXPECT_TRUE(a.isInState("Idle"));
    a.setInteger("AnimState", 1);
    run(kAnimatorStep);
    // A machine that gets no time takes no transition either, even though the condition for Walk
    // now holds. That is why `expected` also decides this check.
    EXPECT_EQ(a.isInState("Walk"), c.expected > 0.0f) << "speed " << c.speed << ", time scale " << c.timeScale;
    a.speed = 1.0f;
  }
}

TEST_F(AnimatorTest, WarnsOnceAboutEachUnknownNameAndChangesNothing) {
  struct Case {
    std::function<void(Animator&)> call;
    const char* warning;
  };
  // Three kinds of mistake: a name that does not exist, a parameter used as another type, and a
  // layer out of range. Getters still answer, with 0 or an empty string.
  const Case cases[] = {
      {[](Animator& a) { a.setInteger("AnimStat", 1); }, R"(Animator on "Soldier": no parameter "AnimStat")"},
      {[](Animator& a) { EXPECT_EQ(a.getInteger("Speed"), 0); }, R"(no parameter "Speed")"},
      {[](Animator& a) { a.setTrigger("Atack"); }, R"(no parameter "Atack")"},
      {[](Animator& a) { a.setFloat("AnimState", 1.0f); }, R"(parameter "AnimState" is an int, not a float)"},
      {[](Animator& a) { a.setBool("Attack", true); }, R"(parameter "Attack" is a trigger, not a bool)"},
      {[](Animator& a) { a.play("Jump"); }, R"(play: no state "Jump")"},
      {[](Animator& a) { a.play("Walk", 1); }, "no layer 1 (it has 1)"},
      {[](Animator& a) { EXPECT_EQ(a.currentStateName(3), ""); }, "no layer 3"},
      {[](Animator& a) { EXPECT_EQ(a.stateLength("Jump"), 0.0f); }, R"(no state "Jump")"},
  };
  for (const Case& c : cases) {
    Animator& a = make();
    // Starting half way through Idle gives the last checks something to catch: a call that
    // restarted the state would put the time back to 0.
    a.play("Idle", 0, 0.5f);
    // Made after the Animator is set up, so that the line count covers only the two calls; the
    // second call must stay silent.
    log::Capture capture;
    c.call(a);
    c.call(a);
    ASSERT_EQ(capture.lines().size(), 1u) << c.warning;
    EXPECT_NE(capture.lines()[0].find(c.warning), std::string::npos) << capture.lines()[0];
    EXPECT_TRUE(a.isInState("Idle"));
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.5f);
    EXPECT_EQ(a.getInteger("AnimState"), 0);
  }
}

TEST_F(AnimatorTest, LogsEachBrokenLineNamingTheObject) {
  log::Capture capture;
  // Built by hand, as make() expects rebuild to succeed.
  Animator& a = scene.createObject("Panels").addComponent<Animator>();
  a.states = {"Hidden", "Pause_Animation lenght=0.5"};
  a.transitions = {"Hidden -> Pause_Animation when Paused"};
  EXPECT_FALSE(a.rebuild());
  EXPECT_TRUE(capture.contains(
      R"(Animator on "Panels": states[1] "Pause_Animation lenght=0.5": unknown word "lenght")"));
  // One misspelt word causes both reports: the state's line is rejected, so the transition that
  // names the state finds nothing to lead to.
  EXPECT_TRUE(capture.contains(
      R"(Animator on "Panels": transitions[0] "Hidden -> Pause_Animation when Paused": no state "Pause_Animation")"));
  EXPECT_TRUE(a.isInState("Hidden"));  // what was sound still runs
}

TEST_F(AnimatorTest, RunsEachLayerOnItsOwn) {
  // A state without a layer goes to layer 0, and without a length it lasts 1 s. On layer 1 Rest is
  // the start although Breathe is listed earlier, because it is marked default.
  Animator& a = make({"bool Wave"},
                     {"Idle loop", "Breathe length=4 loop layer=1", "Rest layer=1 default", "Wave layer=1"},
                     {"any -> Wave when Wave"});
  ASSERT_EQ(a.layerCount(), 2);
  EXPECT_EQ(a.currentStateName(1), "Rest");
  a.play("Breathe", 1);
  a.setBool("Wave", false);
  run(2.0f);
  EXPECT_NEAR(a.normalizedTime(0), 2.0f, 1e-4f);
  // Breathe takes 4 s a pass, so the 2 s that bring Idle to 2.0 bring it to 0.5.
  EXPECT_NEAR(a.normalizedTime(1), 0.5f, 1e-4f);
  a.setBool("Wave", true);
  run(kAnimatorStep);
  // The any-state transition acts on the layer its target belongs to, so Idle on layer 0 plays on
  // undisturbed.
  EXPECT_TRUE(a.isInState("Wave", 1));
  EXPECT_TRUE(a.isInState("Idle", 0));
}

// --- When in the frame the machine moves --------------------------------------------------------

/// Sets "AnimState" on its Animator from a routine, and records what a late update reads.
class Driver : public Component {
  TALON_COMPONENT(Driver, Component)
 public:
  void awake() override {
    // Before the Animator's own awake: the Animator on the same object comes after this one.
    if (Animator* a = gameObject().getComponent<Animator>()) a->setInteger("AnimState", 2);
  }
  // Adds one entry a frame, so seen[0] and seen[1] belong to the first and second step of the
  // test.
  void lateUpdate() override {
    if (Animator* a = gameObject().getComponent<Animator>()) {
      seen.push_back(a->currentStateName());
      seenTime.push_back(a->normalizedTime());
    }
  }
  std::vector<std::string> seen;
  std::vector<float> seenTime;
};

TALON_DEFINE_COMPONENT(Driver) {}

// The wait puts the change inside a later frame's routine pass; without it the value could be set
// as soon as the routine starts, before the step under test. The Animator must outlive the wait,
// as only a plain pointer to it is held.
Routine walkNextFrame(Animator* a) {
  co_await NextFrame();
  a->setInteger("AnimState", 1);
}

TEST_F(AnimatorTest, CountsParametersSetAnywhereInTheFrameAndLateUpdatesSeeTheResult) {
  GameObject& o = scene.createObject("Soldier");
  // While the object is inactive neither component awakes, which leaves time to add both and fill
  // in the machine's lines. No rebuild is called: the Animator reads them when it awakes.
  o.setActive(false);
  Driver& d = o.addComponent<Driver>();  // earlier in creation order than the Animator
  Animator& a = o.addComponent<Animator>();
  a.parameters = kParameters;
  a.states = kStates;
  a.transitions = {"Idle -> Run when AnimState == 2", "Run -> Walk when AnimState == 1"};
  o.setActive(true);  // the Driver's awake sets AnimState before the Animator's awake

  engine.step(kAnimatorStep);  // Idle -> Run on the value set at awake
  d.startRoutine(walkNextFrame(&a));
  engine.step(kAnimatorStep);  // Run -> Walk on the value the routine set in this frame's routine pass
  ASSERT_EQ(d.seen.size(), 2u);
  EXPECT_EQ(d.seen[0], "Run");
  EXPECT_EQ(d.seen[1], "Walk");
  // Walk lasts 1 s, so 0.1 is one whole frame: the state was entered and advanced in the same
  // step, before the late update read it.
  EXPECT_NEAR(d.seenTime[1], kAnimatorStep, 1e-4f);  // already moved this frame
}

}  // namespace
}  // namespace engine::anim
