// Delayed calls (Component::invoke): public operations called by name after some scaled time.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "test_components.hpp"

namespace engine {
namespace {

using testkit::Host;
using testkit::journal;
using testkit::kFrame;
using testkit::Lines;

// Never ends by itself, so a component that started it still has a live routine when
// stopAllRoutines is called.
Routine idle() {
  for (;;) co_await NextFrame();
}

// Offers one Host on an object named Gun. Hosts write a journal line such as "Gun.A" when an
// operation is called, so a test can read from the journal which calls arrived, for whom and in
// what order.
class DelayedCalls : public testkit::EngineTest {
 protected:
  /// Steps frame by frame for `count` frames and notes, per journal line, the frame that wrote it.
  std::vector<std::string> framesOfCalls(int count) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) {
      // The journal keeps growing over the calls of a test, so the size before the step marks
      // where this frame's lines begin.
      const size_t before = journal().size();
      engine.step(kFrame);
      // The frame number is read after the step, so a call that runs in a fresh engine's first
      // step is labelled @1.
      for (size_t k = before; k < journal().size(); ++k)
        out.push_back(journal()[k] + "@" + std::to_string(engine.time().frameCount()));
    }
    return out;
  }

  // Must stay declared before host: members are initialised in declaration order, and host is
  // added to this object.
  GameObject& object = scene.createObject("Gun");
  Host& host = object.addComponent<Host>();
};

TEST_F(DelayedCalls, SeveralPendingCallsRunInTimeOrderEachOnItsFrame) {
  // A second owner makes the tie at 0.25 s run across components: Turret.B was asked for before
  // Gun.B, so it comes first on frame 15.
  Host& other = scene.createObject("Turret").addComponent<Host>();
  host.invoke("C", 0.5f);
  host.invoke("A", 0.1f);
  other.invoke("B", 0.25f);
  host.invoke("B", 0.25f);  // same time: the one asked for first runs first
  host.invoke("A", 0.0f);   // no delay still waits for a frame
  // 0.1 s is due on frame 6 at 60 fps, 0.25 s on frame 15, 0.5 s on frame 30.
  EXPECT_EQ(framesOfCalls(40), (Lines{"Gun.A@1", "Gun.A@6", "Turret.B@15", "Gun.B@15", "Gun.C@30"}));
  EXPECT_EQ(engine.scheduler().pendingInvokeCount(), 0u);
}

enum class Interruption { DeactivateObject, DeactivateParent, DisableComponent, StopAllRoutines };

struct InterruptionCase {
  const char* what;
  Interruption interruption;
};

// In each case the call is asked for, the owner is interrupted one frame later, and ten more
// frames run. The delay of 0.1 s ends on frame 6, well inside that wait, so the call must arrive
// exactly once although its owner is off or its routines are stopped.
TEST_F(DelayedCalls, NothingButDestructionCancelsAPendingCall) {
  const InterruptionCase cases[] = {
      {"object deactivated", Interruption::DeactivateObject},
      {"parent deactivated", Interruption::DeactivateParent},
      {"component disabled", Interruption::DisableComponent},
      {"all routines stopped", Interruption::StopAllRoutines},
  };
  for (const InterruptionCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The journal carries over from one case to the next, so lines of the case before would spoil
    // the exact comparison.
    journal().clear();
    GameObject& parent = scene.createObject("Parent");
    GameObject& child = scene.createObject("Child", &parent.transform());
    Host& owner = child.addComponent<Host>();
    owner.startRoutine(idle());
    owner.invoke("A", 0.1f);
    engine.step(kFrame);
    switch (c.interruption) {
      case Interruption::DeactivateObject: child.setActive(false); break;
      case Interruption::DeactivateParent: parent.setActive(false); break;
      case Interruption::DisableComponent: owner.setEnabled(false); break;
      case Interruption::StopAllRoutines: owner.stopAllRoutines(); break;
    }
    frames(10);
    EXPECT_EQ(journal(), (Lines{"Child.A"}));
    // Takes Child along with it, so the next case starts without this one's objects.
    engine.destroyImmediate(parent);
  }
}

// The first 15 frames use up 0.25 s of the delay and the 300 frozen ones use none. The remaining
// 0.25 s takes 15 more, which gives frame 15 + 300 + 15 = 330, as frameCount goes on counting
// while time stands still.
TEST_F(DelayedCalls, PendingCallsStandStillWhileTheTimeScaleIsZero) {
  host.invoke("A", 0.5f);
  frames(15);  // 0.25 s
  engine.time().setTimeScale(0.0f);
  frames(300);
  EXPECT_TRUE(journal().empty());

  engine.time().setTimeScale(1.0f);
  EXPECT_EQ(framesOfCalls(20), (Lines{"Gun.A@330"}));
}

enum class Removal { Component, Object, Parent };

struct RemovalCase {
  const char* what;
  Removal removal;
};

TEST_F(DelayedCalls, ACallWhoseComponentWasDestroyedIsSkipped) {
  const RemovalCase cases[] = {
      {"component destroyed", Removal::Component},
      {"object destroyed", Removal::Object},
      {"parent destroyed", Removal::Parent},
  };
  for (const RemovalCase& c : cases) {
    SCOPED_TRACE(c.what);
    journal().clear();
    GameObject& parent = scene.createObject("Parent");
    GameObject& child = scene.createObject("Doomed", &parent.transform());
    Host& owner = child.addComponent<Host>();
    // These fall due on frames 6 and 12, both within the 21 frames run below. An empty journal
    // therefore means the calls were skipped, not that they were still waiting.
    owner.invoke("A", 0.1f);
    owner.invoke("B", 0.2f);
    switch (c.removal) {
      case Removal::Component: engine.destroy(owner); break;
      case Removal::Object: engine.destroy(child); break;
      case Removal::Parent: engine.destroy(parent); break;
    }
    // engine.destroy leaves its target alive until the end of the frame, so this step has to pass
    // before the newcomers are made; otherwise no handle slot would be free for them to reuse.
    engine.step(kFrame);
    // Components made now may reuse the freed handle slots; the calls must not reach them.
    std::vector<Host*> newcomers;
    for (int i = 0; i < 4; ++i) newcomers.push_back(&scene.createObject("Newcomer").addComponent<Host>());
    frames(20);
    EXPECT_TRUE(journal().empty());
    // A skipped call must also leave the queue, not just stay silent.
    EXPECT_EQ(engine.scheduler().pendingInvokeCount(), 0u);
    for (Host* h : newcomers) engine.destroyImmediate(h->gameObject());
    if (c.removal == Removal::Component) engine.destroyImmediate(parent);
  }
}

}  // namespace
}  // namespace engine
