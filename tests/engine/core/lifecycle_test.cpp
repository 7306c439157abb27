// The order in which the engine calls a component's lifecycle entries, and when it skips them.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/type_builder.hpp"
#include "test_components.hpp"

namespace engine {
namespace {

using testkit::EarlyProbe;
using testkit::journal;
using testkit::journalCount;
using testkit::journalEndingWith;
using testkit::journalExcept;
using testkit::kFrame;
using testkit::LateProbe;
using testkit::Lines;
using testkit::Probe;

/// Switches itself off as soon as it wakes, as a component does that waits to be turned on.
class ShyProbe : public Probe {
  TALON_COMPONENT(ShyProbe, Probe)
 public:
  void awake() override {
    // Runs first so that the waking is still written to the journal.
    Probe::awake();
    // At this point onEnable has not been called, so the component is already off when its turn to
    // be enabled comes.
    setEnabled(false);
  }
};
// Adds no fields or operations of its own to those of Probe.
TALON_DEFINE_COMPONENT(ShyProbe) {}

// Physics steps fall due at their own pace; most checks here leave them out.
using Lifecycle = testkit::EngineTest;

// The frames end at 16.7, 33.3 and 83.3 ms in all. With physics steps due every 20 ms they run
// none, then the one at 20 ms, then those at 40, 60 and 80 ms.
TEST_F(Lifecycle, RunsAwakeEnableStartThenFixedUpdateUpdateAndLateUpdate) {
  scene.createObject("A").addComponent<Probe>();
  // Creation steps run at once in a live scene; the start step waits for the frame.
  EXPECT_EQ(journal(), (Lines{"A.awake", "A.onEnable"}));

  engine.step(kFrame);  // 16.7 ms: no physics step is due yet
  EXPECT_EQ(journal(), (Lines{"A.awake", "A.onEnable", "A.start", "A.update", "A.lateUpdate"}));

  journal().clear();
  engine.step(kFrame);  // 33.3 ms: the first 20 ms physics step falls due
  EXPECT_EQ(journal(), (Lines{"A.fixedUpdate", "A.update", "A.lateUpdate"}));

  // An object created between frames starts before the physics steps of its first frame.
  journal().clear();
  scene.createObject("B").addComponent<Probe>();
  engine.step(0.05f);  // 83.3 ms in all: physics steps at 40, 60 and 80 ms
  // Every object gets one physics step before the next step begins, so A and B alternate instead
  // of A running three in a row. In the same way all updates come before the first lateUpdate.
  EXPECT_EQ(journal(), (Lines{"B.awake", "B.onEnable", "B.start", "A.fixedUpdate", "B.fixedUpdate", "A.fixedUpdate",
                              "B.fixedUpdate", "A.fixedUpdate", "B.fixedUpdate", "A.update", "B.update", "A.lateUpdate",
                              "B.lateUpdate"}));
}

// Picks the component type to create: Probe, EarlyProbe or LateProbe, which differ in execution
// order.
enum class Kind { Plain, Early, Late };

// One scene to build and the exact start lines its first frame must give. In rows that hold no
// object back, wokenLast matches none of the created names.
struct StartOrderCase {
  const char* what;
  std::vector<std::pair<std::string, Kind>> created;  // in creation order
  Lines starts;
  std::string wokenLast;  // an object created inactive and activated after all the others
};

TEST_F(Lifecycle, StartStepsFollowTheTypeExecutionOrderThenCreationOrder) {
  const StartOrderCase cases[] = {
      {"an early type created later starts first",
       {{"A", Kind::Plain}, {"B", Kind::Early}},
       {"B.start", "A.start"},
       ""},
      {"equal orders keep creation order",
       {{"A", Kind::Plain}, {"B", Kind::Plain}, {"C", Kind::Plain}},
       {"A.start", "B.start", "C.start"},
       ""},
      {"late, plain and early types mixed",
       {{"A", Kind::Late}, {"B", Kind::Plain}, {"C", Kind::Early}, {"D", Kind::Early}, {"E", Kind::Late}},
       {"C.start", "D.start", "B.start", "A.start", "E.start"},
       ""},
      {"equal orders keep creation order even when the first is woken last",
       {{"A", Kind::Plain}, {"B", Kind::Plain}, {"C", Kind::Early}},
       {"C.start", "A.start", "B.start"},
       "A"},
  };
  for (const StartOrderCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row gets an engine of its own, so objects left from an earlier row cannot add start
    // lines to this one.
    Engine local;
    Scene& s = local.createScene("Order");
    GameObject* wokenLast = nullptr;
    for (const auto& [name, kind] : c.created) {
      GameObject& o = s.createObject(name);
      if (name == c.wokenLast) {
        wokenLast = &o;
        // Must come before the component is added, since adding it to an active object would wake
        // it at once.
        o.setActive(false);
      }
      switch (kind) {
        case Kind::Plain: o.addComponent<Probe>(); break;
        case Kind::Early: o.addComponent<EarlyProbe>(); break;
        case Kind::Late: o.addComponent<LateProbe>(); break;
      }
    }
    // In the last row A was created first but wakes here, after B and C. The expected order is C
    // for its early type, then A before B, so the place among equals must come from creation and
    // not from waking.
    if (wokenLast) wokenLast->setActive(true);
    // Drops the lines written while the objects were created and woken, so only those of the frame
    // below remain.
    journal().clear();
    local.step(kFrame);
    EXPECT_EQ(journalEndingWith(".start"), c.starts);
  }
}

// A and B leave the update pass in different ways and come back in reverse, B before A. The order
// must still be C, whose type is early, then A, then B, so a returning component may not simply be
// put at the end of the pass.
TEST_F(Lifecycle, UpdatesKeepExecutionOrderThenCreationOrderAcrossReenabling) {
  Probe& a = scene.createObject("A").addComponent<Probe>();
  Probe& b = scene.createObject("B").addComponent<Probe>();
  scene.createObject("C").addComponent<EarlyProbe>();
  engine.step(kFrame);
  // Off and on again, by the component and by its object.
  a.setEnabled(false);
  b.gameObject().setActive(false);
  // A whole frame runs with both switched off, so they are really missing from one pass before
  // they return.
  engine.step(kFrame);
  b.gameObject().setActive(true);
  a.setEnabled(true);
  journal().clear();
  engine.step(kFrame);
  // Physics steps are filtered out because how many fall into this frame depends on the time
  // gathered by the frames before it.
  EXPECT_EQ(journalExcept(".fixedUpdate"),
            (Lines{"C.update", "A.update", "B.update", "C.lateUpdate", "A.lateUpdate", "B.lateUpdate"}));
}

TEST_F(Lifecycle, AComponentThatSwitchesItselfOffWhileWakingGetsNoOnEnableOrOnDisable) {
  // The component wakes either inside addComponent, on an active object, or later inside
  // setActive. Switching itself off in awake must have the same effect on both ways.
  for (const bool objectStartsInactive : {false, true}) {
    SCOPED_TRACE(objectStartsInactive ? "woken by activation" : "woken when added");
    journal().clear();
    GameObject& a = scene.createObject("A");
    if (objectStartsInactive) a.setActive(false);
    ShyProbe& probe = a.addComponent<ShyProbe>();
    // Changes nothing when the object is already active; in the other case this is the call that
    // wakes the probe.
    a.setActive(true);
    frames(2);
    a.setActive(false);  // not enabled, so nothing to disable
    a.setActive(true);
    // After two frames and a full round of switching the object off and on, awake is still the
    // only entry: onEnable and onDisable belong to the component's enabled state, not to the
    // object's alone.
    EXPECT_EQ(journal(), (Lines{"A.awake"}));

    // Enabling by hand brings what was held back: onEnable at once, start and the updates in the
    // next frame. Now that an onEnable has run, switching off gives its onDisable too.
    probe.setEnabled(true);
    engine.step(kFrame);
    probe.setEnabled(false);
    EXPECT_EQ(journalExcept(".fixedUpdate"),
              (Lines{"A.awake", "A.onEnable", "A.start", "A.update", "A.lateUpdate", "A.onDisable"}));
    engine.destroyImmediate(a);
  }
}

TEST_F(Lifecycle, StartRunsOnceWhileOnEnableAndOnDisableRunOnEveryActivation) {
  // Deactivating the object itself or its parent must behave the same.
  for (const bool viaParent : {false, true}) {
    SCOPED_TRACE(viaParent ? "parent toggled" : "object toggled");
    journal().clear();
    GameObject& parent = scene.createObject("Parent");
    GameObject& a = scene.createObject("A", &parent.transform());
    Probe& probe = a.addComponent<Probe>();
    // Either the object itself or its parent is switched, while the entries are counted on A in
    // both cases.
    GameObject& toggled = viaParent ? parent : a;
    for (int cycle = 0; cycle < 3; ++cycle) {
      engine.step(kFrame);
      toggled.setActive(false);
      engine.step(kFrame);  // inactive: no entries at all
      toggled.setActive(true);
    }
    engine.step(kFrame);
    EXPECT_EQ(journalCount("A.awake"), 1);
    EXPECT_EQ(journalCount("A.start"), 1);
    // One onEnable comes from creation and one from each of the three reactivations, which makes
    // 4, against 3 onDisable calls.
    EXPECT_EQ(journalCount("A.onEnable"), 4);
    EXPECT_EQ(journalCount("A.onDisable"), 3);
    // Each of the three cycles has one active frame, and the step after the loop adds the fourth.
    // The frames run while inactive must not count.
    EXPECT_EQ(probe.updates, 4);
    EXPECT_EQ(probe.lateUpdates, 4);
    engine.destroyImmediate(parent);
  }
}

TEST_F(Lifecycle, ComponentsOfAnInactiveObjectAwakeOnlyWhenItIsActivated) {
  for (const bool viaParent : {false, true}) {
    SCOPED_TRACE(viaParent ? "inactive parent" : "inactive object");
    journal().clear();
    GameObject& parent = scene.createObject("Parent");
    GameObject& a = scene.createObject("A", &parent.transform());
    GameObject& held = viaParent ? parent : a;
    // Switched off before the Probe is added, so that addComponent has no reason to wake it.
    held.setActive(false);
    a.addComponent<Probe>();
    frames(3);
    EXPECT_TRUE(journal().empty());

    held.setActive(true);
    // Waking happens inside setActive itself, also when it is the parent that is switched on; only
    // the start step waits for a frame.
    EXPECT_EQ(journal(), (Lines{"A.awake", "A.onEnable"}));
    engine.step(kFrame);
    EXPECT_EQ(journalExcept(".fixedUpdate"), (Lines{"A.awake", "A.onEnable", "A.start", "A.update", "A.lateUpdate"}));
    engine.destroyImmediate(parent);
  }
}

// beforeEnabling is everything the journal may hold, apart from physics steps, until the component
// is enabled again.
struct DisabledCase {
  const char* what;
  bool objectStartsInactive;
  Lines beforeEnabling;
};

TEST_F(Lifecycle, ADisabledComponentGetsNoStartOrUpdateUntilEnabled) {
  const DisabledCase cases[] = {
      {"disabled after its creation steps", false, {"A.awake", "A.onEnable", "A.onDisable"}},
      {"disabled before its object is activated", true, {"A.awake"}},
  };
  for (const DisabledCase& c : cases) {
    SCOPED_TRACE(c.what);
    journal().clear();
    GameObject& a = scene.createObject("A");
    if (c.objectStartsInactive) a.setActive(false);
    Probe& probe = a.addComponent<Probe>();
    // In the first row the Probe is already awake and enabled, so this gives an onDisable. In the
    // second it is still asleep, so the later activation gives awake alone, without onEnable or
    // onDisable.
    probe.setEnabled(false);
    a.setActive(true);
    frames(3);
    EXPECT_EQ(journalExcept(".fixedUpdate"), c.beforeEnabling);
    // Three frames have passed and the component is awake, yet start was not used up: it waits for
    // the first frame in which the component is enabled.
    EXPECT_FALSE(probe.started());

    journal().clear();
    probe.setEnabled(true);
    engine.step(kFrame);
    EXPECT_EQ(journalExcept(".fixedUpdate"), (Lines{"A.onEnable", "A.start", "A.update", "A.lateUpdate"}));
    engine.destroyImmediate(a);
  }
}

TEST_F(Lifecycle, ObjectsCreatedDuringAnUpdateStartInTheNextFrame) {
  // Copied from a template, or built in place: both wait for the next frame's start steps.
  for (const bool copied : {true, false}) {
    SCOPED_TRACE(copied ? "instantiated" : "created in place");
    Engine local;
    Scene& s = local.createScene("Spawn");
    // The expected lists below hold the entries of a single Shot, so the template itself must
    // neither start nor update when the engine steps.
    GameObject& shotTemplate = local.templateScene().createObject("Shot");
    shotTemplate.addComponent<Probe>();
    Probe& spawner = s.createObject("Spawner").addComponent<Probe>();
    bool spawned = false;
    spawner.onUpdate = [&](Probe&) {
      // Limits the spawning to one Shot. Without it every update would make another, and the
      // second frame's list would hold more than expected.
      if (spawned) return;
      spawned = true;
      if (copied)
        local.instantiate(shotTemplate);
      else
        s.createObject("Shot").addComponent<Probe>();
    };
    journal().clear();
    local.step(kFrame);
    // Shot wakes in the middle of Spawner's update but gets no update or lateUpdate in this frame.
    // The frame's start steps are already over, and no component is updated before it has started.
    EXPECT_EQ(journalExcept(".fixedUpdate"),
              (Lines{"Spawner.start", "Spawner.update", "Shot.awake", "Shot.onEnable", "Spawner.lateUpdate"}));

    journal().clear();
    local.step(kFrame);
    // The start step of Shot now comes ahead of all updates, and in the update pass it follows
    // Spawner, which was created earlier.
    EXPECT_EQ(journalExcept(".fixedUpdate"),
              (Lines{"Shot.start", "Spawner.update", "Shot.update", "Spawner.lateUpdate", "Shot.lateUpdate"}));
  }
}

// The expected count is the number of frames times their length times the scale times 50. At half
// speed, 60 frames of 1/60 s give 0.5 s of scaled time and so 25 steps.
struct FixedCase {
  const char* what;
  float timeScale;
  float frameSeconds;
  int frameCount;
  int fixedUpdates;
};

TEST_F(Lifecycle, FixedUpdateRunsFiftyTimesPerSecondOfScaledTime) {
  const FixedCase cases[] = {
      {"1 s at 60 fps", 1.0f, 1.0f / 60, 60, 50},    {"1 s at 30 fps", 1.0f, 1.0f / 30, 30, 50},
      {"1 s at 120 fps", 1.0f, 1.0f / 120, 120, 50}, {"1 s at 50 fps", 1.0f, 1.0f / 50, 50, 50},
      {"3 s at 60 fps", 1.0f, 1.0f / 60, 180, 150},  {"1 s at half speed", 0.5f, 1.0f / 60, 60, 25},
      {"1 s frozen", 0.0f, 1.0f / 60, 60, 0},        {"one long frame catches up", 1.0f, 0.2f, 1, 10},
  };
  for (const FixedCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh engine starts with no time gathered, so nothing left from an earlier row can add a
    // physics step.
    Engine local;
    Probe& probe = local.createScene("Physics").createObject("Body").addComponent<Probe>();
    local.time().setTimeScale(c.timeScale);
    for (int i = 0; i < c.frameCount; ++i) local.step(c.frameSeconds);
    // The counts are compared exactly although lengths such as 1/60 have no exact float value. The
    // step due right at the end of the last frame must therefore not be lost to rounding, and the
    // frame of 0.2 s must run all 10 of its steps.
    EXPECT_EQ(probe.fixedUpdates, c.fixedUpdates);
  }
}

TEST_F(Lifecycle, DestroyingAnotherObjectAtOnceDuringAnUpdateLeavesTheRestOfThePassIntact) {
  // Ahead of the destroyer in the pass, right after it, and further on.
  GameObject& before = scene.createObject("Before");
  before.addComponent<Probe>();
  Probe& destroyer = scene.createObject("Destroyer").addComponent<Probe>();
  GameObject& next = scene.createObject("Next");
  next.addComponent<Probe>();
  Probe& last = scene.createObject("Last").addComponent<Probe>();
  // Gets the start steps out of the way and gives each probe its first update, which is included
  // in the totals checked at the end.
  engine.step(kFrame);
  // Next is destroyed before Before, which is why its lines come first. Both removals happen while
  // the engine is still going through the update pass.
  destroyer.onUpdate = [&](Probe& self) {
    engine.destroyImmediate(next);
    engine.destroyImmediate(before);
    self.onUpdate = nullptr;
  };
  journal().clear();
  engine.step(kFrame);
  // Before had its update ahead of the destroyer and Next is gone before its turn, so only
  // Before.update appears. Neither gets a lateUpdate, and their onDisable and onDestroy run at
  // once, in the middle of the pass.
  EXPECT_EQ(journalExcept(".fixedUpdate"),
            (Lines{"Before.update", "Destroyer.update", "Next.onDisable", "Next.onDestroy", "Before.onDisable",
                   "Before.onDestroy", "Last.update", "Destroyer.lateUpdate", "Last.lateUpdate"}));
  // Two frames, two updates: taking out entries on both sides of the one being run must neither
  // skip Last nor run it twice.
  EXPECT_EQ(last.updates, 2);
  EXPECT_EQ(last.lateUpdates, 2);
}

TEST_F(Lifecycle, ADestroyedObjectFinishesItsFrameThenGetsOnDisableAndOnDestroy) {
  GameObject& a = scene.createObject("A");
  Probe& probe = a.addComponent<Probe>();
  scene.createObject("B").addComponent<Probe>();
  engine.step(kFrame);
  // Unlike destroyImmediate, this only asks for the removal, so the object may ask for its own
  // while its update is running.
  probe.onUpdate = [&](Probe&) { engine.destroy(a); };
  journal().clear();
  engine.step(kFrame);
  // A still gets its lateUpdate, and its onDisable and onDestroy come only after every lateUpdate
  // of the frame.
  EXPECT_EQ(journalExcept(".fixedUpdate"),
            (Lines{"A.update", "B.update", "A.lateUpdate", "B.lateUpdate", "A.onDisable", "A.onDestroy"}));
  // findAny counts inactive objects too, so a null result means A is gone and not merely switched
  // off.
  EXPECT_EQ(engine.findAny("A"), nullptr);

  journal().clear();
  engine.step(kFrame);
  EXPECT_EQ(journalExcept(".fixedUpdate"), (Lines{"B.update", "B.lateUpdate"}));
}

}  // namespace
}  // namespace engine
