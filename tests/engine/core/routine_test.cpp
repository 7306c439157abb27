// Routines: waits in scaled and unscaled time, child routines, stopping, and how a routine ends
// when its object goes inactive or away.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "test_components.hpp"

namespace engine {
namespace {

using testkit::Counted;
using testkit::Host;
using testkit::kFrame;
using testkit::Lines;
using testkit::Probe;

// Routines take what they touch by pointer: the test outlives every routine it starts.

Routine waitScaled(float seconds, bool* done) {
  co_await Seconds(seconds);
  *done = true;
}

Routine waitUnscaled(float seconds, bool* done) {
  co_await RealSeconds(seconds);
  *done = true;
}

// Records the frame number at each resume, so the list shows exactly which frames ran the routine.
// The loop has no exit; the routine ends only when it is stopped or its owner goes.
Routine countFrames(const Time* time, std::vector<int>* frames) {
  for (;;) {
    co_await NextFrame();
    frames->push_back(time->frameCount());
  }
}

Routine tick(int* ticks) {
  for (;;) {
    co_await NextFrame();
    ++*ticks;
  }
}

Routine holdForever(int* destroyed) {
  // The loop below never finishes, so this local can only be destroyed along with the suspended
  // routine. The counter therefore shows when the routine's frame was really freed.
  Counted local(destroyed);
  for (;;) co_await NextFrame();
}

// Holds one counted local here and one in the child, so ending this routine adds 2 to the counter,
// and a child left behind would show as 1.
Routine holdInChild(int* destroyed) {
  Counted local(destroyed);
  co_await holdForever(destroyed);
}

// The host is added to the object, so the object must stay declared first: members are initialised
// in declaration order.
class Routines : public testkit::EngineTest {
 protected:
  GameObject& object = scene.createObject("Owner");
  Host& host = object.addComponent<Host>();
};

struct SecondsCase {
  const char* what;
  float seconds;
  float frameSeconds;
  int dueFrame;  // the frame whose routine pass resumes the wait
};

TEST_F(Routines, ASecondsWaitResumesOnTheFrameItsTimeIsReached) {
  const SecondsCase cases[] = {
      {"1 s at 60 fps", 1.0f, 1.0f / 60, 60},
      {"1 s at 30 fps", 1.0f, 1.0f / 30, 30},
      {"0.25 s at 60 fps", 0.25f, 1.0f / 60, 15},
      {"0.1 s at 60 fps", 0.1f, 1.0f / 60, 6},
      {"no time at all still waits for the next frame", 0.0f, 1.0f / 60, 1},
      {"a negative time is no time", -3.0f, 1.0f / 60, 1},
  };
  for (const SecondsCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh engine per case starts the frame count and clock from zero, and lets each case use
    // its own frame length.
    Engine local;
    Host& owner = local.createScene("Waits").createObject("Owner").addComponent<Host>();
    bool done = false;
    owner.startRoutine(waitScaled(c.seconds, &done));
    // Stops one frame short, so a wait that ends early or late by a single frame fails. With a due
    // frame of 1 the loop does not run, and the next check shows that starting the routine did not
    // finish the wait.
    for (int frame = 1; frame < c.dueFrame; ++frame) local.step(c.frameSeconds);
    EXPECT_FALSE(done);
    local.step(c.frameSeconds);
    EXPECT_TRUE(done);
  }
}

TEST_F(Routines, ASecondsWaitStandsStillWhileTheTimeScaleIsZero) {
  bool done = false;
  host.startRoutine(waitScaled(1.0f, &done));
  frames(30);  // half way
  engine.time().setTimeScale(0.0f);
  frames(600);
  EXPECT_FALSE(done);

  engine.time().setTimeScale(1.0f);
  // The 30 frames before the pause still count: 30 + 29 leaves the wait one frame short of its 60,
  // and the next frame completes it.
  frames(29);
  EXPECT_FALSE(done);
  frames(1);
  EXPECT_TRUE(done);
}

TEST_F(Routines, ARealSecondsWaitRunsOnWhileTheTimeScaleIsZero) {
  bool done = false;
  host.startRoutine(waitUnscaled(1.0f, &done));
  // The scale is zero before the first frame, so a wait that counted scaled time would make no
  // progress at all.
  engine.time().setTimeScale(0.0f);
  frames(59);
  EXPECT_FALSE(done);
  frames(1);
  EXPECT_TRUE(done);
}

TEST_F(Routines, NextFrameResumesOncePerFrameAndNeverInTheFrameThatStartedIt) {
  std::vector<int> early;
  host.startRoutine(countFrames(&engine.time(), &early));

  // One started from an update has already missed that frame's routine pass.
  std::vector<int> late;
  Probe& probe = scene.createObject("Starter").addComponent<Probe>();
  probe.onUpdate = [&](Probe& p) {
    // Starts the second routine during frame 2, so its first entry must be 3.
    if (engine.time().frameCount() == 2) p.startRoutine(countFrames(&engine.time(), &late));
  };
  frames(5);
  EXPECT_EQ(early, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(late, (std::vector<int>{3, 4, 5}));
}

// With zero waits the body runs to its end without suspending, which covers a child that is
// already finished when its parent awaits it.
Routine childSteps(const Time* time, Lines* log, int waits) {
  log->push_back("child begins @" + std::to_string(time->frameCount()));
  for (int i = 0; i < waits; ++i) co_await NextFrame();
  log->push_back("child ends @" + std::to_string(time->frameCount()));
}

Routine parentSteps(const Time* time, Lines* log) {
  log->push_back("parent begins @" + std::to_string(time->frameCount()));
  co_await childSteps(time, log, 2);
  log->push_back("parent resumes @" + std::to_string(time->frameCount()));
  // A child that never waits hands control straight back.
  co_await childSteps(time, log, 0);
  log->push_back("parent ends @" + std::to_string(time->frameCount()));
}

TEST_F(Routines, AwaitingAChildRoutineResumesTheParentInTheFrameTheChildEnds) {
  Lines log;
  const RoutineId id = host.startRoutine(parentSteps(&engine.time(), &log));
  // Started routines run up to their first wait before startRoutine returns.
  EXPECT_EQ(log, (Lines{"parent begins @0", "child begins @0"}));
  EXPECT_TRUE(engine.scheduler().running(id));

  frames(1);
  // The child has used the first of its two waits and is suspended on the second, so nothing new
  // is logged.
  EXPECT_EQ(log.size(), 2u);
  frames(1);
  // All of this happens in frame 2: the first child ends, the parent resumes, the second child
  // runs straight through and the parent ends. An extra frame lost at either handover would show
  // as @3.
  EXPECT_EQ(log, (Lines{"parent begins @0", "child begins @0", "child ends @2", "parent resumes @2", "child begins @2",
                        "child ends @2", "parent ends @2"}));
  EXPECT_FALSE(engine.scheduler().running(id));
  EXPECT_EQ(engine.scheduler().routineCount(&host), 0u);
}

TEST_F(Routines, StopAllRoutinesEndsEveryRoutineOfThatComponentOnly) {
  Host& other = scene.createObject("Other").addComponent<Host>();
  int mine = 0, mineToo = 0, theirs = 0, childDestroyed = 0;
  host.startRoutine(tick(&mine));
  host.startRoutine("named", tick(&mineToo));
  host.startRoutine(holdInChild(&childDestroyed));
  other.startRoutine(tick(&theirs));
  frames(2);

  host.stopAllRoutines();
  // Checked before another frame is stepped: stopping frees suspended routines at once, including
  // a child reached through its parent.
  EXPECT_EQ(childDestroyed, 2);  // the parent's local and the child's
  EXPECT_EQ(engine.scheduler().routineCount(&host), 0u);
  frames(3);
  EXPECT_EQ(mine, 2);
  EXPECT_EQ(mineToo, 2);
  // The other component's routine ticks through both stretches, 2 + 3 frames, while the stopped
  // ones stay at 2.
  EXPECT_EQ(theirs, 5);
}

TEST_F(Routines, StopRoutinesByNameLeavesTheOthersRunning) {
  int walkA = 0, walkB = 0, talk = 0, unnamed = 0, walkChild = 0;
  // Names need not be unique on a component; stopping by name ends every routine that carries it.
  host.startRoutine("walk", tick(&walkA));
  host.startRoutine("walk", tick(&walkB));
  host.startRoutine("talk", tick(&talk));
  host.startRoutine(tick(&unnamed));
  // A child runs under its parent's name, so it stops with it.
  host.startRoutine("walk", holdInChild(&walkChild));
  frames(2);

  host.stopRoutines("walk");
  EXPECT_EQ(walkChild, 2);
  frames(3);
  EXPECT_EQ(walkA, 2);
  EXPECT_EQ(walkB, 2);
  EXPECT_EQ(talk, 5);
  EXPECT_EQ(unnamed, 5);
  // The two left are "talk" and the unnamed routine, which a stop by name does not match.
  EXPECT_EQ(engine.scheduler().routineCount(&host), 2u);
}

TEST_F(Routines, DeactivatingTheObjectEndsItsRoutinesForGood) {
  for (const bool viaParent : {false, true}) {
    SCOPED_TRACE(viaParent ? "parent deactivated" : "object deactivated");
    GameObject& parent = scene.createObject("Parent");
    GameObject& child = scene.createObject("Child", &parent.transform());
    Host& owner = child.addComponent<Host>();
    int ticks = 0, destroyed = 0;
    owner.startRoutine(tick(&ticks));
    owner.startRoutine(holdForever(&destroyed));
    frames(2);

    (viaParent ? parent : child).setActive(false);
    // The routines are freed before setActive returns, with no frame stepped in between.
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(engine.scheduler().routineCount(&owner), 0u);
    (viaParent ? parent : child).setActive(true);
    frames(3);
    // Reactivating the object does not revive the routine, so the count stays at the two frames
    // before deactivation.
    EXPECT_EQ(ticks, 2);
    engine.destroyImmediate(parent);
  }
}

enum class Ending { DestroyObject, DestroyParent, DestroyComponent, EngineGoes };

struct EndingCase {
  const char* what;
  Ending ending;
};

TEST_F(Routines, SuspendedRoutinesAreDestroyedWithTheirOwnerLocalsAndAll) {
  const EndingCase cases[] = {
      {"object destroyed", Ending::DestroyObject},
      {"parent object destroyed", Ending::DestroyParent},
      {"component destroyed", Ending::DestroyComponent},
      {"engine shut down", Ending::EngineGoes},
  };
  for (const EndingCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Declared outside the engine's block because routines still write to the counter while the
    // engine is being destroyed.
    int destroyed = 0;
    bool never = false;
    {
      Engine local;
      Scene& s = local.createScene("Doomed");
      GameObject& parent = s.createObject("Parent");
      GameObject& child = s.createObject("Child", &parent.transform());
      Host& owner = child.addComponent<Host>();
      owner.startRoutine(holdForever(&destroyed));
      owner.startRoutine(holdInChild(&destroyed));
      owner.startRoutine(waitScaled(100.0f, &never));
      local.step(kFrame);
      ASSERT_EQ(local.scheduler().routineCount(), 4u);  // the child of holdInChild counts too

      switch (c.ending) {
        case Ending::DestroyObject: local.destroy(child); break;
        case Ending::DestroyParent: local.destroy(parent); break;
        case Ending::DestroyComponent: local.destroy(owner); break;
        case Ending::EngineGoes: break;
      }
      if (c.ending != Ending::EngineGoes) {
        EXPECT_EQ(destroyed, 0);  // destruction waits for the end of the frame
        local.step(kFrame);
        // One local comes from holdForever and two from holdInChild; the 100-second wait holds
        // none, so four routines give a count of 3.
        EXPECT_EQ(destroyed, 3);
        EXPECT_EQ(local.scheduler().routineCount(), 0u);
      }
    }
    // For the shutdown case this is the first check after the engine's destructor ran. For the
    // others it shows that shutdown did not destroy a local a second time.
    EXPECT_EQ(destroyed, 3);
  }
}

enum class StopFromInside { StopAll, StopByOwnName, DeactivateOwnObject, DestroyOwnObject };

struct InsideCase {
  const char* what;
  StopFromInside how;
  bool waitsAfterwards;  // carries on to another wait, or returns at once
  int siblingTicks;      // of a routine started after it under another name
  bool asChild;          // runs as the child a parent routine waits for
};

// Ends its own routine while it is running, so its frame cannot be freed until it next suspends or
// returns. Both ways out are tested, since either one hands control back to the scheduler with the
// stop already made.
Routine stopFromInside(Ref<Host> owner, StopFromInside how, bool waitsAfterwards, int* destroyed, int* ranOn) {
  Counted local(destroyed);
  co_await NextFrame();
  switch (how) {
    case StopFromInside::StopAll: owner->stopAllRoutines(); break;
    case StopFromInside::StopByOwnName: owner->stopRoutines("self"); break;
    case StopFromInside::DeactivateOwnObject: owner->gameObject().setActive(false); break;
    case StopFromInside::DestroyOwnObject: owner->engine().destroy(owner->gameObject()); break;
  }
  ++*ranOn;  // the rest of this slice still runs
  if (!waitsAfterwards) co_return;
  // A routine that was stopped must not come back from this wait; if it did, ranOn would reach 2.
  co_await NextFrame();
  ++*ranOn;
}

// Raises ranOn only if it is resumed after the child, so a stopped parent that is wrongly woken by
// its returning child shows up in the same counter.
Routine parentOf(Routine child, int* destroyed, int* ranOn) {
  Counted local(destroyed);
  co_await std::move(child);
  ++*ranOn;
}

TEST_F(Routines, ARoutineMayStopItselfAndItsOwnersRoutinesFromInside) {
  const InsideCase cases[] = {
      {"stop all, then wait", StopFromInside::StopAll, true, 0, false},
      {"stop all, then return", StopFromInside::StopAll, false, 0, false},
      {"stop by its own name, then wait", StopFromInside::StopByOwnName, true, 3, false},
      {"deactivate its object, then wait", StopFromInside::DeactivateOwnObject, true, 0, false},
      {"deactivate its object, then return", StopFromInside::DeactivateOwnObject, false, 0, false},
      // Destruction waits for the end of the frame, so the sibling's turn in it still comes.
      {"destroy its object, then wait", StopFromInside::DestroyOwnObject, true, 1, false},
      {"a child stops all, then waits", StopFromInside::StopAll, true, 0, true},
      {"a child stops all, then returns", StopFromInside::StopAll, false, 0, true},
      {"a child stops its parent's name", StopFromInside::StopByOwnName, true, 3, true},
      {"a child deactivates the object, then returns", StopFromInside::DeactivateOwnObject, false, 0, true},
  };
  for (const InsideCase& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject& o = scene.createObject("Self");
    const Ref<GameObject> self(&o);
    Host& owner = o.addComponent<Host>();
    int destroyed = 0, ranOn = 0, sibling = 0;
    Routine inside = stopFromInside(Ref<Host>(&owner), c.how, c.waitsAfterwards, &destroyed, &ranOn);
    // Started before the sibling, so it acts first in frame 1. Stopping all or deactivating leaves
    // the sibling 0 ticks, stopping "self" leaves it all 3, and destroying the object still allows
    // 1.
    owner.startRoutine("self", c.asChild ? parentOf(std::move(inside), &destroyed, &ranOn) : std::move(inside));
    owner.startRoutine("self", holdForever(&destroyed));
    owner.startRoutine("other", tick(&sibling));
    frames(3);

    EXPECT_EQ(ranOn, 1);  // never the parent's part after the child
    // One local belongs to the routine that stops itself and one to the other "self" routine; a
    // waiting parent adds the third.
    EXPECT_EQ(destroyed, c.asChild ? 3 : 2);
    EXPECT_EQ(sibling, c.siblingTicks);
    // The destroy case has already removed the object, so the reference is empty there; the other
    // cases still need cleaning up before the next one.
    if (self) engine.destroyImmediate(*self);
  }
}

Routine throwAfterAFrame(int* destroyed) {
  Counted local(destroyed);
  co_await NextFrame();
  throw std::runtime_error("the patrol lost its path");
}

Routine throwAtOnce() {
  throw std::runtime_error("no path at all");
  // Never reached, but its presence makes the function a coroutine; without it the throw would be
  // an ordinary exception at the call.
  co_return;
}

TEST_F(Routines, AnExceptionIsLoggedAndEndsOnlyThatRoutine) {
  Probe& bystander = scene.createObject("Bystander").addComponent<Probe>();
  int ticks = 0, destroyed = 0;
  log::Capture capture;
  host.startRoutine(tick(&ticks));
  host.startRoutine("patrol", throwAfterAFrame(&destroyed));
  // The routine fails before its first wait, so startRoutine has nothing left running and returns
  // an id that tests false instead of letting the exception out.
  EXPECT_FALSE(host.startRoutine(throwAtOnce()));
  EXPECT_TRUE(capture.contains("no path at all"));

  frames(3);
  EXPECT_TRUE(capture.contains("routine \"patrol\" failed: the patrol lost its path"));
  // Unwinding destroys the local exactly once; freeing the failed routine must not do so again.
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(bystander.updates, 3);
  // Only the ticking routine remains. Its 3 ticks include frame 1, the one in which the patrol
  // routine threw.
  EXPECT_EQ(engine.scheduler().routineCount(&host), 1u);
}

}  // namespace
}  // namespace engine
