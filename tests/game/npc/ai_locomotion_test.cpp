// A soldier's set-up and legs: the animation and step rhythm chosen from the speed, the order of
// waypoints, patrolling once, the spawn roll, and the faults of a scene (no navigation mesh
// under him, a first waypoint outside the route).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "npc_world.hpp"

namespace game::npc {
namespace {

using testing::NpcWorld;

// Builds the same animator as the combat tests but also assigns it to AnimStateComponent, so that
// SetSpeed drives the animator the test reads.
engine::anim::Animator& locomotionAnimator(AI& ai) {
  auto& anim = ai.gameObject().addComponent<engine::anim::Animator>();
  anim.parameters = {"int AnimState = 0", "trigger Attack"};
  anim.states = {"Idle default"};
  anim.rebuild();
  ai.AnimStateComponent = &anim;
  return anim;
}

TEST(AiLocomotion, TheSpeedChoosesRunWalkOrIdleAndTheStepRhythm) {
  struct Case {
    const char* name;
    float speed;
    bool withPath;
    bool shotJustNow;
    int animState;  // -1: left as it was (2)
    // Time between footsteps; -1 means he is not stepping. The two moving values are the
    // runStepTime and walkStepTime set below.
    float stepInterval;
  };
  const Case cases[] = {
      {"above walking speed", 1.5f, true, false, kAnimRun, 0.7f},
      {"exactly walking speed walks", 1.0f, true, false, kAnimWalk, 0.9f},
      {"slow", 0.2f, true, false, kAnimWalk, 0.9f},
      {"a positive speed without a path stops", 3.0f, false, false, kAnimIdle, -1.0f},
      {"stopped", 0.0f, true, false, kAnimIdle, -1.0f},
      {"stopped within 2 s of a shot keeps the animation", 0.0f, true, true, -1, -1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NpcWorld w;
    AI& ai = w.soldier({0.0f, 0.0f, 0.0f}, [](AI& a) {
      a.spawned = true;
      a.runStepTime = 0.7f;
      a.walkStepTime = 0.9f;
    });
    engine::anim::Animator& anim = locomotionAnimator(ai);
    w.step();
    if (c.withPath) {
      // Asserted, because a path that failed to form would quietly turn the case into the one
      // without a path and expect the wrong animation.
      ASSERT_TRUE(ai.agent->setDestination({0.0f, 0.0f, -20.0f}));
    }
    // Starts from running, so idle or walking has to be written by SetSpeed, and a case that
    // leaves the animation alone can be told from one that stops him.
    anim.setInteger("AnimState", kAnimRun);
    if (c.shotJustNow) ai.attackTime = w.now() + 2.0f;
    // Called directly with a chosen speed and checked without another step, so the agent's real
    // velocity plays no part in the choice.
    AiProbe(ai).SetSpeed(c.speed);
    EXPECT_EQ(anim.getInteger("AnimState"), c.animState < 0 ? kAnimRun : c.animState);
    EXPECT_FLOAT_EQ(ai.stepInterval, c.stepInterval);
  }
}

TEST(AiLocomotion, RoutesAreWalkedBackAndForth) {
  struct Case {
    int waypoints;
    // The route turns round at its ends and does not wrap: three waypoints give 0, 1, 2, 1, 0, 1,
    // 2, and two simply alternate.
    std::vector<int> order;  // from waypoint 0
  };
  const Case cases[] = {{2, {1, 0, 1, 0}}, {3, {1, 2, 1, 0, 1, 2}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.waypoints);
    NpcWorld w;
    auto& route = w.scene->createObject("Route").addComponent<framework::WaypointRoute>();
    for (int i = 0; i < c.waypoints; ++i) route.waypoints.emplace_back(&w.scene->createObject("W" + std::to_string(i)));
    AI& ai = w.soldier({0.0f, 0.0f, 0.0f}, [&](AI& a) {
      a.spawned = true;
      a.waypointRoute = &route;
    });
    std::vector<int> order;
    int at = 0;
    for (size_t i = 0; i < c.order.size(); ++i) {
      engine::GameObject* next = AiProbe(ai).PickNextWaypoint(at);
      ASSERT_NE(next, nullptr);
      // Each answer is turned back into an index and passed to the next call, as the choice
      // depends on the waypoint he is at.
      at = route.indexOf(&next->transform());
      order.push_back(at);
    }
    EXPECT_EQ(order, c.order);
  }
}

TEST(AiLocomotion, APatrolOnceWalksTheRouteAndStandsWatchAtItsEnd) {
  NpcWorld w;
  // About 42 from the start and roughly 40 at the nearest point of the route, beyond a reach of
  // 30, so no fight interrupts the patrol.
  w.playerAt({30.0f, 0.9f, -30.0f});
  auto& route = w.scene->createObject("Route").addComponent<framework::WaypointRoute>();
  const engine::Vec3 points[] = {{0.0f, 0.0f, 4.0f}, {4.0f, 0.0f, 4.0f}, {4.0f, 0.0f, 0.0f}};
  for (const auto& p : points) {
    engine::GameObject& wp = w.scene->createObject("W");
    wp.transform().setPosition(p);
    route.waypoints.emplace_back(&wp);
  }
  AI& ai = w.soldier({0.0f, 0.0f, 0.0f}, [&](AI& a) {
    a.waypointRoute = &route;
    a.patrolOnce = true;
    // The route is about 12 units long, some 4 s at this speed. The rest of the 30 s shows that he
    // does not begin again.
    a.walkSpeed = 3.0f;
  });
  std::vector<int> visited;
  for (int i = 0; i < testing::framesIn(30.0f); ++i) {
    w.step();
    const int n = route.indexOf(ai.curWayPoint ? &ai.curWayPoint->transform() : nullptr);
    // Records changes, not frames, so a second lap or a step back would show up as an extra entry
    // after 0, 1, 2.
    if (visited.empty() || visited.back() != n) visited.push_back(n);
  }
  EXPECT_EQ(visited, (std::vector<int>{0, 1, 2}));
  EXPECT_LT(glm::distance(ai.startPosition, points[2]), 0.01f) << "his post is the last waypoint";
  // His post is exact but his own position is not: he may stop a little short of the waypoint.
  EXPECT_LT(glm::distance(ai.transform().position(), points[2]), 2.5f);
}

TEST(AiLocomotion, TheSpawnRollKeepsOrRemovesAndTheRosterForgetsTheRemoved) {
  struct Case {
    float chance;
    bool kept;
  };
  // The two extremes give a fixed result whatever number the roll draws.
  for (const Case c : {Case{1.0f, true}, Case{0.0f, false}}) {
    SCOPED_TRACE(c.chance);
    engine::seedRandom(7);
    NpcWorld w;
    // Held through a Ref, since a soldier who fails the roll is destroyed and must read as empty,
    // not dangle.
    engine::Ref<AI> ai(&w.soldier({0.0f, 0.0f, 0.0f}, [&](AI& a) { a.randomSpawnChance = c.chance; }));
    w.step(2);
    EXPECT_EQ(static_cast<bool>(ai), c.kept);
    EXPECT_EQ(w.roster->agents().size(), c.kept ? 1u : 0u);
  }
}

TEST(AiLocomotion, ASoldierOffTheNavigationMeshSaysSoOncePerSpawnAndStaysInert) {
  NpcWorld w;
  // The history is shared by the tests in this program, so it is emptied to make sure the message
  // comes from this soldier.
  engine::log::clearHistory();
  AI& ai = w.soldier({200.0f, 0.0f, 0.0f});
  w.run(2.0f);
  EXPECT_TRUE(engine::log::historyContains(kNoNavMeshMessage));
  EXPECT_EQ(w.engine.scheduler().routineCount(&ai), 0u) << "no routine runs";
  // Spawning him again from the same place must not start his routines either.
  ai.SpawnNPC();
  EXPECT_EQ(w.engine.scheduler().routineCount(&ai), 0u);
}

TEST(AiLocomotion, AFirstWaypointOutsideTheRouteIsLoggedAndTheSoldierStandsWatch) {
  // Waypoint numbers count from 1, so a route of two accepts 1 and 2. The cases take the number
  // just below, the number just above and a negative one.
  for (int first : {0, 3, -1}) {
    SCOPED_TRACE(first);
    NpcWorld w;
    auto& route = w.scene->createObject("Route").addComponent<framework::WaypointRoute>();
    for (int i = 0; i < 2; ++i) route.waypoints.emplace_back(&w.scene->createObject("W"));
    engine::log::clearHistory();
    AI& ai = w.soldier({1.0f, 0.0f, 1.0f}, [&](AI& a) {
      a.waypointRoute = &route;
      a.firstWaypoint = first;
    }, "Guard7");
    EXPECT_TRUE(engine::log::historyContains("\"Guard7\": firstWaypoint " + std::to_string(first)));
    EXPECT_FALSE(ai.curWayPoint);
    // With no usable waypoint, the spot where he was placed becomes his post.
    EXPECT_LT(glm::distance(ai.startPosition, engine::Vec3(1.0f, 0.0f, 1.0f)), 0.01f);
  }
}

}  // namespace
}  // namespace game::npc

namespace game::npc {
namespace {

TEST(AiLocomotion, AGoneRouteWaypointOrTargetReadsAsMissing) {
  struct Case {
    const char* name;
    bool destroyRoute;
  };
  for (const Case c : {Case{"the waypoint walked to", false}, Case{"the route", true}}) {
    SCOPED_TRACE(c.name);
    NpcWorld w;
    w.playerAt({30.0f, 0.9f, -30.0f});
    auto& route = w.scene->createObject("Route").addComponent<framework::WaypointRoute>();
    for (float x : {0.0f, 6.0f}) {
      engine::GameObject& wp = w.scene->createObject("W");
      wp.transform().setPosition({x, 0.0f, 6.0f});
      route.waypoints.emplace_back(&wp);
    }
    AI& ai = w.soldier({0.0f, 0.0f, 0.0f}, [&](AI& a) { a.waypointRoute = &route; });
    engine::GameObject& gone = w.scene->createObject("Gone");
    // A stand-alone object as target, so that it can be destroyed without touching the player or
    // the route.
    ai.target = &gone;
    w.run(1.0f);
    // Cleared after he has started walking, so a "failed" found later must come from the objects
    // destroyed next.
    engine::log::clearHistory();
    // One case takes away the waypoint he is heading for and leaves the route with a dead entry;
    // the other takes the whole route.
    w.engine.destroy(c.destroyRoute ? route.gameObject() : *ai.curWayPoint);
    w.engine.destroy(gone);
    w.run(2.0f);
    EXPECT_FALSE(engine::log::historyContains("failed"));
    EXPECT_FALSE(ai.target);
    EXPECT_EQ(w.engine.scheduler().routineCount(&ai), 3u) << "standing watch (waiting out a pass) beside his footsteps";
  }
}

}  // namespace
}  // namespace game::npc
