// The player's move orders through the roster (who goes, who answers, the mark on the ground)
// and the move triggers that lead a soldier from point to point.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/collider.hpp"
#include "framework/combat/damage.hpp"
#include "framework/npc/move_trigger.hpp"
#include "framework/npc/npc_roster.hpp"
#include "framework/npc/stub_brain.hpp"

namespace framework {
namespace {

using engine::Vec3;
using testing::StubBrain;

// A small world for orders and triggers, built afresh by each test so that no mark, list or fired
// trigger carries over. A test sets flags on its stub soldiers, calls MoveOrder or moves the
// player into a box, steps the engine, and compares what the stubs wrote. The stubs do not walk: a
// test puts a soldier where he should have arrived.
struct OrderWorld {
  OrderWorld() {
    scene = &engine.createScene("Orders");
    roster = &scene->createObject(kNpcManagerName).addComponent<NpcRoster>();
    marker = &scene->createObject("Marker");
    // Starts inactive, so a test that later finds it active knows that an order switched it on.
    marker->setActive(false);
    roster->orderMarker = marker;
    player = &scene->createObject("Player");
    player->setTag("Player");
    // Half the capsule's height of 1.8 is 0.9, so his feet are on the ground. At z = -50 he is
    // outside every trigger box until playerAt moves him.
    player->transform().setPosition({0.0f, 0.9f, -50.0f});
    auto& capsule = player->addComponent<engine::physics::CapsuleCollider>();
    capsule.radius = 0.4f;
    capsule.height = 1.8f;
  }
  StubBrain& soldier(const std::string& name, Vec3 at, int faction = kPlayerFaction) {
    engine::GameObject& o = scene->createObject(name);
    o.transform().setPosition(at);
    auto& brain = o.addComponent<StubBrain>();
    brain.faction = faction;
    // Soldiers join the roster in the order a test creates them; the test of who answers relies on
    // that.
    roster->add(brain);
    return brain;
  }
  /// A trigger box 3 × 3 × 3 standing on `at`, leading `who` to a point at `to`.
  MoveTrigger& trigger(const std::string& name, Vec3 at, StubBrain* who, Vec3 to, bool first) {
    engine::GameObject& o = scene->createObject(name);
    o.transform().setPosition(at);
    auto& box = o.addComponent<engine::physics::BoxCollider>();
    box.isTrigger = true;
    box.size = Vec3(3.0f);
    // Raising the centre by half the height rests the box on its object. A trigger at z = 12
    // covers z 10.5 to 13.5, so a player at 12.5 is inside it and one at 0.5 is not.
    box.center = {0.0f, 1.5f, 0.0f};
    auto& t = o.addComponent<MoveTrigger>();
    t.npcToMove = who;
    engine::GameObject& point = scene->createObject(name + "Point");
    point.transform().setPosition(to);
    t.movePosition = &point;
    t.replyFx = {"sounds/this_way.ogg"};
    t.replyVolume = 0.8f;
    t.isStartTrigger = first;
    // nextTrigger stays unset; a test links a chain itself once all its triggers exist, and before
    // the first step.
    return t;
  }
  void playerAt(Vec3 feet) { player->transform().setPosition(feet + Vec3(0.0f, 0.9f, 0.0f)); }
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.step(0.05f);
  }

  // The one member held by value. The pointers below lead to objects made through it and own
  // nothing.
  engine::Engine engine;
  engine::Scene* scene = nullptr;
  NpcRoster* roster = nullptr;
  engine::GameObject* marker = nullptr;
  engine::GameObject* player = nullptr;
};

// Drops the entries that begin with `word` and keeps the others in order. Searching backwards from
// position 0 matches only a prefix: with "say", the entry "say sounds/this_way.ogg ..." goes and
// "turn" stays. Tests use it where speech is not what they check.
std::vector<std::string> without(const std::vector<std::string>& writes, const std::string& word) {
  std::vector<std::string> kept;
  for (const std::string& w : writes)
    if (w.rfind(word, 0) != 0) kept.push_back(w);
  return kept;
}

TEST(MoveOrder, OnlyFollowersAndAlliesOnAnOrderedMoveWhomNoTriggerLeadsAreSent) {
  struct Case {
    const char* what;
    int faction;
    bool following;
    bool orderedMove;
    bool led;
    bool sent;
  };
  // Each refusal is one change away from a row that is sent: the same follower stays when a
  // trigger leads him, or when his faction is 2 instead of 1.
  const Case cases[] = {
      {"a follower", 1, true, false, false, true},
      {"an ally on an ordered move", 1, false, true, false, true},
      {"an ally holding his post", 1, false, false, false, false},
      {"a follower a trigger leads", 1, true, false, true, false},
      {"an enemy who follows", 2, true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OrderWorld w;
    StubBrain& s = w.soldier("Ally", {0.0f, 0.0f, 0.0f}, c.faction);
    s.following = c.following;
    s.orderedMove = c.orderedMove;
    s.led = c.led;
    // hasFollowers has to agree with MoveOrder: it is true exactly when an order would send
    // somebody. No step runs in between, so the order reaches the soldier within the call.
    EXPECT_EQ(w.roster->hasFollowers(), c.sent);
    EXPECT_EQ(w.roster->MoveOrder({10.0f, 0.0f, 20.0f}), c.sent ? 1 : 0);
    EXPECT_EQ(s.writes, c.sent ? std::vector<std::string>{"move 10 20"} : std::vector<std::string>{});
  }
}

TEST(MoveOrder, TheFirstSoldierSentWithAReplyAnswersAsIfBesideThePlayer) {
  OrderWorld w;
  StubBrain& quiet = w.soldier("Quiet", {0.0f, 0.0f, 0.0f});
  StubBrain& first = w.soldier("First", {1.0f, 0.0f, 0.0f});
  StubBrain& second = w.soldier("Second", {2.0f, 0.0f, 0.0f});
  StubBrain& holding = w.soldier("Holding", {3.0f, 0.0f, 0.0f});
  for (StubBrain* s : {&quiet, &first, &second}) s->following = true;
  // Quiet is sent without a reply, so the answer falls to First. Holding has a reply but does not
  // follow, so he must neither move nor speak.
  for (StubBrain* s : {&first, &second, &holding}) s->moveToReply = "sounds/on_my_way.ogg";
  EXPECT_EQ(w.roster->MoveOrder({5.0f, 0.0f, 5.0f}), 3);
  EXPECT_EQ(quiet.writes, (std::vector<std::string>{"move 5 5"}));
  // The entry ends in 2d, the answer heard as if beside the player; a trigger's reply is written
  // with 3d.
  EXPECT_EQ(first.writes, (std::vector<std::string>{"move 5 5", "say sounds/on_my_way.ogg -1.0 2d"}));
  EXPECT_EQ(second.writes, (std::vector<std::string>{"move 5 5"}));
  EXPECT_TRUE(holding.writes.empty());
}

TEST(MoveOrder, WithNobodyFollowingNothingIsSentOrMarked) {
  OrderWorld w;
  StubBrain& ally = w.soldier("Ally", {0.0f, 0.0f, 0.0f});
  ally.moveToReply = "sounds/on_my_way.ogg";
  w.step();
  EXPECT_EQ(w.roster->MoveOrder({5.0f, 0.0f, 5.0f}), 0);
  EXPECT_FALSE(w.marker->activeSelf());
  EXPECT_FALSE(w.roster->marking());
  // In the other tests the mark is looked for after a step, so one more frame shows that the
  // refused order left nothing behind to be marked later.
  w.step();
  EXPECT_FALSE(w.marker->activeSelf());
  EXPECT_FALSE(w.roster->marking());
  EXPECT_TRUE(ally.writes.empty());
}

TEST(MoveOrder, ThePointIsMarkedUntilTheFirstSoldierSentArrives) {
  OrderWorld w;
  StubBrain& near = w.soldier("Near", {0.0f, 0.0f, 10.0f});
  StubBrain& far = w.soldier("Far", {0.0f, 0.0f, -30.0f});
  // Near starts 10 from the point and Far 50, so only Near can come close enough to clear the
  // mark.
  near.following = far.following = true;
  w.roster->MoveOrder({0.0f, 0.0f, 20.0f});
  w.step();
  ASSERT_TRUE(w.marker->activeSelf());
  EXPECT_EQ(w.marker->transform().position(), Vec3(0.0f, 0.0f, 20.0f));
  // Still 2.6 away: not there yet.
  near.transform().setPosition({0.0f, 0.0f, 17.4f});
  w.step();
  EXPECT_TRUE(w.marker->activeSelf());
  // Now 2.4 away, which counts as arrived where 2.6 did not. Far is still 50 away, so one arrival
  // is enough.
  near.transform().setPosition({0.0f, 0.0f, 17.6f});
  w.step();
  EXPECT_FALSE(w.marker->activeSelf());
  EXPECT_FALSE(w.roster->marking());
}

TEST(MoveOrder, TheMarkGoesWhenNoSoldierSentIsStillOnHisWay) {
  struct Case {
    const char* what;
    bool destroyed;
  };
  for (const Case c : {Case{"told to follow again", false}, Case{"killed", true}}) {
    SCOPED_TRACE(c.what);
    OrderWorld w;
    StubBrain& ally = w.soldier("Ally", {0.0f, 0.0f, 0.0f});
    ally.following = true;
    // He is the only one sent, so nobody else can keep the mark up once he drops out.
    w.roster->MoveOrder({0.0f, 0.0f, 20.0f});
    w.step();
    ASSERT_TRUE(w.marker->activeSelf());
    if (c.destroyed)
      w.engine.destroy(ally.gameObject());
    else
      ally.orderedMove = false;
    // destroy is not the immediate form, so the frames give the removal time to happen and the
    // roster time to notice it. The same wait serves the soldier whose orderedMove was cleared.
    w.step(2);
    EXPECT_FALSE(w.marker->activeSelf());
  }
}

TEST(MoveTrigger, AChainLeadsItsSoldierFromPointToPointOneStepAtATime) {
  OrderWorld w;
  StubBrain& ally = w.soldier("Ally", {0.0f, 0.0f, 0.0f});
  MoveTrigger& t1 = w.trigger("T1", {0.0f, 0.0f, 0.0f}, &ally, {0.0f, 0.0f, 10.0f}, true);
  MoveTrigger& t2 = w.trigger("T2", {0.0f, 0.0f, 12.0f}, &ally, {0.0f, 0.0f, 20.0f}, false);
  MoveTrigger& t3 = w.trigger("T3", {0.0f, 0.0f, 22.0f}, &ally, {10.0f, 0.0f, 20.0f}, false);
  // The links must be in place before the first step, in which the later triggers switch
  // themselves off. From then on a trigger that fires wakes the one it is linked to.
  t1.nextTrigger = &t2.gameObject();
  t2.nextTrigger = &t3.gameObject();
  w.step();
  // Each trigger takes the soldier over; all but the first switch themselves off.
  EXPECT_EQ(ally.writes, (std::vector<std::string>{"led", "led", "led"}));
  EXPECT_TRUE(t1.gameObject().activeSelf());
  EXPECT_FALSE(t2.gameObject().activeSelf());
  EXPECT_FALSE(t3.gameObject().activeSelf());
  ally.writes.clear();

  // The player steps in: off the soldier goes, with a word, and the next trigger waits.
  w.playerAt({0.0f, 0.0f, 0.5f});
  w.step(3);
  EXPECT_EQ(ally.writes, (std::vector<std::string>{"go 0 10 run", "say sounds/this_way.ogg 0.80 3d"}));
  EXPECT_TRUE(ally.followed);
  EXPECT_TRUE(t2.gameObject().activeSelf());
  ally.writes.clear();

  // The player runs ahead into the next one: it waits while the soldier is still led.
  w.playerAt({0.0f, 0.0f, 12.5f});
  w.step(3);
  EXPECT_TRUE(ally.writes.empty());

  // He arrives: turns to the player; the first step is done and the second fires.
  ally.transform().setPosition({0.0f, 0.0f, 8.0f});
  w.step(3);
  // The order matters: the first trigger finishes with the turn before the second sends him on.
  EXPECT_EQ(without(ally.writes, "say"), (std::vector<std::string>{"turn", "go 0 20 run"}));
  EXPECT_FALSE(t1.gameObject().activeSelf());
  EXPECT_TRUE(t3.gameObject().activeSelf());
  ally.writes.clear();

  // Played through once: the fired triggers do not fire again.
  w.playerAt({0.0f, 0.0f, 0.5f});
  w.step(3);
  EXPECT_TRUE(without(ally.writes, "say").empty());
}

TEST(MoveTrigger, ASoldierSwitchedOffIsNotSentUntilHeIsBack) {
  OrderWorld w;
  StubBrain& ally = w.soldier("Ally", {0.0f, 0.0f, 0.0f});
  w.trigger("T1", {0.0f, 0.0f, 0.0f}, &ally, {0.0f, 0.0f, 10.0f}, true);
  w.step();
  ally.writes.clear();
  // Only the brain is disabled; his object stays active, and the trigger must still hold back.
  ally.setEnabled(false);
  w.playerAt({0.0f, 0.0f, 0.5f});
  w.step(3);
  EXPECT_TRUE(ally.writes.empty());
  ally.setEnabled(true);
  // The player has stood in the box all along, so the send was put off and not lost.
  w.step(2);
  EXPECT_EQ(without(ally.writes, "say"), (std::vector<std::string>{"go 0 10 run"}));
}

TEST(MoveTrigger, ATriggerWhoseSoldierIsMissingOrGoneDoesNothingAndSaysSoOnce) {
  struct Case {
    const char* what;
    bool destroyedAfterStart;
  };
  for (const Case c : {Case{"missing", false}, Case{"destroyed", true}}) {
    SCOPED_TRACE(c.what);
    OrderWorld w;
    // Capturing starts before the first step, so a complaint made at start-up is counted as well.
    engine::log::Capture log;
    StubBrain& ally = w.soldier("Ally", {0.0f, 0.0f, 0.0f});
    MoveTrigger& t1 = w.trigger("Gate Trigger", {0.0f, 0.0f, 0.0f}, c.destroyedAfterStart ? &ally : nullptr,
                                {0.0f, 0.0f, 10.0f}, true);
    MoveTrigger& t2 = w.trigger("Next", {0.0f, 0.0f, 12.0f}, nullptr, {0.0f, 0.0f, 20.0f}, true);
    t1.nextTrigger = &t2.gameObject();
    // Made with `first` set, it would not switch itself off, so the test does. Only the first
    // trigger could then wake it.
    t2.gameObject().setActive(false);
    w.step();
    if (c.destroyedAfterStart) w.engine.destroy(ally.gameObject());
    w.step();
    w.playerAt({0.0f, 0.0f, 0.5f});
    // Ten frames with the player inside: a complaint repeated each frame would give far more than
    // one line.
    w.step(10);
    int lines = 0;
    for (const std::string& line : log.lines()) lines += line.find("\"Gate Trigger\"") != std::string::npos ? 1 : 0;
    EXPECT_EQ(lines, 1);
    EXPECT_FALSE(t1.fired());
    EXPECT_FALSE(t2.gameObject().activeSelf()) << "the chain goes no further";
  }
}

}  // namespace
}  // namespace framework
