// Agents on the navigation mesh of a scene: the mesh built from the level's colliders, agents
// walking around obstacles, stopping, warping, and leaving the crowd.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/debug_draw.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/type_builder.hpp"
#include "engine/nav/nav_mesh_agent.hpp"
#include "engine/nav/nav_world.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"

namespace engine::nav {
namespace {

// The tests lay out scenes from box colliders, let NavWorld turn them into a mesh, then step the
// engine in fixed frames of kFrame seconds and watch position, velocity and path state. NavLevel
// gives each of its tests a fresh engine with the same floor and obstacles, already built;
// whatever scenery a test adds afterwards needs another rebuild to count. Agents are placed first
// and get their component second, and loops over cases destroy their agents so that no case meets
// the one before. The tests at the end use a bare Engine instead, to check when a mesh is built
// without an explicit request.
constexpr float kFrame = 1.0f / 60.0f;

// Asks its object's agent whether it stands on the mesh as soon as it is enabled, as soldiers do.
class AsksOnEnable : public Component {
  TALON_COMPONENT(AsksOnEnable, Component)
 public:
  // The answer is stored, not checked here, because the moment of the question is what matters:
  // the agent's own onEnable may not have run yet. An object without an agent leaves onMesh false.
  void onEnable() override {
    auto* agent = gameObject().getComponent<NavMeshAgent>();
    onMesh = agent && agent->isOnNavMesh();
  }
  bool onMesh = false;
};
TALON_DEFINE_COMPONENT(AsksOnEnable) {}

// A box seen from above; contains ignores height, so it suits agents whose y wavers slightly on
// the mesh.
struct Footprint {
  Vec3 center;
  Vec3 size;
  // The margin widens the box on each side. For the middle wall, 2 wide and 10 deep, a margin of
  // 0.1 covers x from -1.1 to 1.1 and z from -5.1 to 5.1. Points exactly on the border are
  // outside.
  bool contains(Vec3 p, float margin = 0.0f) const {
    return std::fabs(p.x - center.x) < size.x * 0.5f + margin && std::fabs(p.z - center.z) < size.z * 0.5f + margin;
  }
};

// Distance on the ground plane, so small height differences between mesh and goal don't count.
float flatDistance(Vec3 a, Vec3 b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

const Footprint kObstacles[] = {
    {{0, 1, 0}, {2, 2, 10}},  // a wall across the middle, open at both ends
    {{-8, 1, 6}, {3, 2, 3}},  // a block
    {{8, 1, -6}, {6, 2, 1}},  // a low wall
};

// A 40 x 40 floor with its top at y = 0 and the obstacles above.
class NavLevel : public ::testing::Test {
 protected:

  // The colliders must exist before rebuild, which reads them at that moment. The floor box is 0.2
  // thick and centred at -0.1, which puts its top at y = 0.
  void SetUp() override {
    box("Floor", {0, -0.1f, 0}, {40, 0.2f, 40});
    for (const Footprint& f : kObstacles) box("Obstacle", f.center, f.size);
    world = &navWorld(engine);
    ASSERT_TRUE(world->rebuild());
    ASSERT_FALSE(world->mesh().empty());
  }

  // The centre is a world position even with a parent: the level-root test passes x = 100 under a
  // parent that is itself at x = 100, and expects the floor at 100. The collider comes back by
  // reference so a case can alter it before the next rebuild.
  physics::BoxCollider& box(const std::string& name, Vec3 center, Vec3 size, GameObject* parent = nullptr) {
    GameObject& o = scene.createObject(name, parent ? &parent->transform() : nullptr);
    o.transform().setPosition(center);
    auto& b = o.addComponent<physics::BoxCollider>();
    b.size = size;
    return b;
  }

  // The position is set before the component is added, so the agent looks for the mesh where it is
  // meant to stand. Added first, it would start from the origin, inside the middle wall.
  NavMeshAgent& agentAt(Vec3 position, const std::string& name = "Agent") {
    GameObject& o = scene.createObject(name);
    o.transform().setPosition(position);
    return o.addComponent<NavMeshAgent>();
  }

  // Steps frames for up to `seconds`, calling `each` after every frame; stops early when it
  // returns true. Returns the simulated seconds run.
  float run(float seconds, const std::function<bool()>& each = [] { return false; }) {
    const int frames = static_cast<int>(std::ceil(seconds / kFrame));
    for (int i = 1; i <= frames; ++i) {
      engine.step(kFrame);
      if (each()) return static_cast<float>(i) * kFrame;
    }
    return seconds;
  }

  bool insideAnObstacle(Vec3 p, float margin = 0.0f) const {
    return std::any_of(std::begin(kObstacles), std::end(kObstacles), [&](const Footprint& f) { return f.contains(p, margin); });
  }

  // Must come before scene, whose initialiser calls the engine; members are initialised in
  // declaration order.
  Engine engine;
  Scene& scene = engine.createScene("level");
  NavWorld* world = nullptr;
};

using NavMeshAgents = NavLevel;

TEST_F(NavMeshAgents, ReachTheirGoalAroundObstaclesWithoutEverEnteringThem) {
  struct Trip {
    const char* what;
    Vec3 from, to;
  };
  // The trips are chosen so that a straight line will not do where the wall is concerned: from
  // (-4, 0) to (4, 0) the middle wall blocks x from -1 to 1, and the way leads round an end at z =
  // 5 or -5.
  const Trip trips[] = {
      {"around the end of the middle wall", {-4, 0, 0}, {4, 0, 0}},
      {"past the block", {-12, 0, 9}, {-4, 0, 3}},
      {"behind the low wall", {8, 0, -3}, {8, 0, -9}},
      {"corner to corner", {-17, 0, -17}, {17, 0, 17}},
  };
  for (const Trip& trip : trips) {
    SCOPED_TRACE(trip.what);
    NavMeshAgent& agent = agentAt(trip.from);
    ASSERT_TRUE(agent.isOnNavMesh());
    ASSERT_TRUE(agent.setDestination(trip.to));
    EXPECT_TRUE(agent.hasPath());
    float closest = 1e9f;
    run(30.0f, [&] {
      const Vec3 p = agent.transform().position();
      // The mesh keeps an agent's centre at least ~0.15 m (its radius less the outline's
      // simplification) from every obstacle face.
      EXPECT_FALSE(insideAnObstacle(p, 0.1f)) << "at " << p.x << ", " << p.z;
      closest = std::min(closest, flatDistance(p, trip.to));
      // Losing the path is how arrival shows, so the run ends there; the distance check below
      // tells a real arrival from a path that was dropped early.
      return !agent.hasPath();
    });
    const Vec3 end = agent.transform().position();
    EXPECT_FALSE(agent.hasPath());
    EXPECT_LT(flatDistance(end, trip.to), 0.1f);
    EXPECT_LT(std::fabs(end.y), 0.15f);
    // Settled within a few more frames of braking.
    run(0.5f);
    EXPECT_LT(glm::length(agent.velocity()), 0.05f);
    // Removed before the next trip, so a finished agent can't stand in the way of the next one.
    engine.destroyImmediate(agent.gameObject());
  }
}

TEST_F(NavMeshAgents, StopHaltsAnAgentOnItsPathAndResumeWalksOn) {
  NavMeshAgent& agent = agentAt({-10, 0, -15});
  ASSERT_TRUE(agent.setDestination({10, 0, -15}));
  run(1.0f);
  // Makes sure the agent is really moving; otherwise the halt checked below would prove nothing.
  ASSERT_GT(glm::length(agent.velocity()), 2.0f);

  agent.stop();
  run(1.0f);  // braking at 8 m/s² takes well under a second
  const Vec3 halted = agent.transform().position();
  EXPECT_LT(glm::length(agent.velocity()), 0.01f);
  // A second run after braking catches slow drifting that a single velocity reading could miss.
  run(1.0f);
  EXPECT_LT(glm::length(agent.transform().position() - halted), 0.01f);
  EXPECT_TRUE(agent.isStopped());
  // Stopping keeps the path, which is why resume needs no new destination.
  EXPECT_TRUE(agent.hasPath());

  agent.resume();
  run(12.0f, [&] { return !agent.hasPath(); });
  EXPECT_LT(flatDistance(agent.transform().position(), {10, 0, -15}), 0.1f);
}

// Calls go through the operation's name as a string, so renaming a registered operation breaks
// this test even where the C++ method still compiles.
TEST_F(NavMeshAgents, ScenesHaltResumeAndClearAnAgentByOperationName) {
  struct Case {
    const char* operation;
    bool stoppedBefore;
    bool stoppedAfter;
    bool pathAfter;
  };
  const Case cases[] = {
      {"Stop", false, true, true},
      {"Resume", true, false, true},
      {"ResetPath", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    NavMeshAgent& agent = agentAt({-10, 0, -15});
    ASSERT_TRUE(agent.setDestination({10, 0, -15}));
    // Resume needs an agent that is already stopped; for the other two operations the agent is
    // walking, so a change of state can be seen.
    if (c.stoppedBefore) agent.stop();
    run(0.2f);
    ASSERT_TRUE(agent.hasPath());
    EXPECT_TRUE(agent.call(c.operation));
    EXPECT_EQ(agent.isStopped(), c.stoppedAfter);
    EXPECT_EQ(agent.hasPath(), c.pathAfter);
    engine.destroyImmediate(agent.gameObject());
  }
}

TEST_F(NavMeshAgents, RepeatingAnOrderKeepsThePathWhileANewOneStartsASearch) {
  // The game repeats its travel orders on every pass of its routines.
  NavMeshAgent& agent = agentAt({-6, 0, 0});
  ASSERT_TRUE(agent.setDestination({6, 0, 0}));
  // Gives the first search time to finish, so a pending search seen later must come from a later
  // order.
  run(0.5f);
  ASSERT_FALSE(agent.pathPending());
  ASSERT_TRUE(agent.setDestination({6, 0, 0}));
  // The same goal again must not start a search, or an agent given its order on every pass would
  // keep replanning.
  EXPECT_FALSE(agent.pathPending());
  EXPECT_TRUE(agent.hasPath());
  ASSERT_TRUE(agent.setDestination({6, 0, 4}));
  EXPECT_TRUE(agent.pathPending());
  // The old path stays in use while the new search runs, so the agent need not stand still in
  // between.
  EXPECT_TRUE(agent.hasPath());
}

TEST_F(NavMeshAgents, AnAgentOffTheMeshStaysInertAndTakesNoOrders) {
  struct Case {
    const char* what;
    Vec3 position;
  };
  // The floor ends at x = 20, so x = 23 lies 3 m outside. The second case is above open floor,
  // which shows that height counts as well as ground position.
  const Case cases[] = {
      {"far beyond the floor", {60, 0, 0}},
      {"high above the floor", {5, 6, 5}},
      {"3 m beyond the floor's edge", {23, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NavMeshAgent& agent = agentAt(c.position);
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_FALSE(agent.setDestination({5, 0, 5}));
    EXPECT_FALSE(agent.hasPath());
    run(1.0f);
    // Exact equality is meant: an agent without a place on the mesh must not be nudged or dropped
    // to the ground.
    EXPECT_EQ(agent.transform().position(), c.position);
    EXPECT_EQ(agent.velocity(), Vec3(0.0f));
    // Being off the mesh also means not being in the crowd, although the component is enabled.
    EXPECT_EQ(world->agentCount(), 0);
    // Brought onto the floor, it walks.
    ASSERT_TRUE(agent.warp({5, 0, 10}));
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_TRUE(agent.setDestination({5, 0, 5}));
    engine.destroyImmediate(agent.gameObject());
  }
}

TEST_F(NavMeshAgents, AnswerOtherComponentsOfTheirObjectBeforeTheirOwnEnableHasRun) {
  GameObject& soldier = scene.createObject("Soldier");
  soldier.transform().setPosition({-15, 0, -15});
  // While the object is inactive neither component is enabled, so activating it later enables both
  // in the order they were added.
  soldier.setActive(false);
  auto& asks = soldier.addComponent<AsksOnEnable>();  // before the agent, so enabled first
  soldier.addComponent<NavMeshAgent>();
  soldier.setActive(true);
  EXPECT_TRUE(asks.onMesh);
  // Answering early must not enter the agent in the crowd a second time when its own enable
  // follows.
  EXPECT_EQ(world->agentCount(), 1);
}

TEST_F(NavMeshAgents, RefuseDestinationsOffTheMeshAndKeepTheirOrders) {
  NavMeshAgent& agent = agentAt({-10, 0, -15});
  ASSERT_TRUE(agent.setDestination({10, 0, -15}));
  const Vec3 destination = agent.destination();
  // The second point is 8 m straight above the current goal, so a check of the ground position
  // alone would wrongly accept it.
  const Vec3 offMesh[] = {{60, 0, 0}, {10, 8, -15}, {23, 0, 0}};
  for (Vec3 target : offMesh) {
    EXPECT_FALSE(agent.setDestination(target));
    EXPECT_TRUE(agent.hasPath());
    // A refused order leaves the earlier one whole: the stored destination must stay equal to the
    // last bit.
    EXPECT_EQ(agent.destination(), destination);
  }
}

TEST_F(NavMeshAgents, RemainingDistanceShrinksAllTheWayToTheGoal) {
  const Vec3 goal{6, 0, 0};
  NavMeshAgent& agent = agentAt({-6, 0, 0});
  ASSERT_TRUE(agent.setDestination(goal));
  const float pathLength = world->findPath({-6, 0, 0}, goal).length();
  // The straight line is 12 m. Around a wall corner at z = 5 the shortest way is about 7.07 + 2 +
  // 7.07 = 16.1 m, so passing 12.5 shows that the wall was respected.
  ASSERT_GT(pathLength, 12.5f);  // around the middle wall, not through it
  // One frame lets the agent take up its path before the remaining distance is compared with the
  // whole length.
  engine.step(kFrame);
  EXPECT_NEAR(agent.remainingDistance(), pathLength, 0.5f);
  float previous = agent.remainingDistance();
  bool arrived = false;
  // Up to 60 samples a quarter of a second apart allow 15 s for the walk, and the loop ends on
  // arrival.
  for (int sample = 0; sample < 60 && !arrived; ++sample) {
    run(0.25f);
    arrived = !agent.hasPath();
    const float remaining = agent.remainingDistance();
    if (arrived) {
      // Arrival clears the path, and the distance then reads exactly zero, not the last few
      // centimetres.
      EXPECT_EQ(remaining, 0.0f);
      break;
    }
    EXPECT_LT(remaining, previous);
    // What is left along the path can't be shorter than the direct line to the goal; the 0.15
    // allows for small offsets between mesh and agent.
    EXPECT_GE(remaining, flatDistance(agent.transform().position(), goal) - 0.15f);
    previous = remaining;
  }
  EXPECT_TRUE(arrived);
}

TEST_F(NavMeshAgents, WarpMovesAnAgentAtOnceAndForgetsItsPath) {
  NavMeshAgent& agent = agentAt({-10, 0, -15});
  ASSERT_TRUE(agent.setDestination({10, 0, -15}));
  run(0.5f);

  ASSERT_TRUE(agent.warp({12, 0, 12}));
  EXPECT_LT(flatDistance(agent.transform().position(), {12, 0, 12}), 1e-3f);
  EXPECT_FALSE(agent.hasPath());
  EXPECT_EQ(agent.velocity(), Vec3(0.0f));
  // Keeps running after the warp to show that the old path is not picked up again from the new
  // spot.
  run(1.0f);
  EXPECT_LT(flatDistance(agent.transform().position(), {12, 0, 12}), 0.01f);

  ASSERT_TRUE(agent.setDestination({12, 0, 4}));
  const Vec3 before = agent.transform().position();
  // A failed warp must change nothing: position and path are both checked against the state just
  // before it.
  EXPECT_FALSE(agent.warp({60, 0, 60}));
  EXPECT_EQ(agent.transform().position(), before);
  EXPECT_TRUE(agent.hasPath());
}

TEST_F(NavMeshAgents, BrakeToAHaltAtTheirStoppingDistance) {
  const float distances[] = {0.0f, 1.0f, 2.5f};
  for (float stoppingDistance : distances) {
    SCOPED_TRACE(stoppingDistance);
    NavMeshAgent& agent = agentAt({-15, 0, -15});
    // Set before the destination is given, so the whole walk is planned with it.
    agent.stoppingDistance = stoppingDistance;
    const Vec3 goal{5, 0, -15};
    ASSERT_TRUE(agent.setDestination(goal));
    float closest = 1e9f;
    run(15.0f, [&] {
      closest = std::min(closest, flatDistance(agent.transform().position(), goal));
      // Never stops early on purpose: the full 15 s would also show an agent that halts and then
      // creeps on or walks back.
      return false;
    });
    EXPECT_FALSE(agent.hasPath());
    const float final = flatDistance(agent.transform().position(), goal);
    EXPECT_NEAR(final, stoppingDistance, 0.15f);
    // It brakes in time instead of overshooting and walking back.
    EXPECT_GT(closest, stoppingDistance - 0.15f);
    engine.destroyImmediate(agent.gameObject());
  }
}

TEST_F(NavMeshAgents, KeepToTheirSpeedAndArriveWhenThatSpeedSays) {
  struct Case {
    float speed;
    float acceleration;
  };
  // The three pairs cover slow, medium and fast walking, with gentle braking in the middle one,
  // where it costs the most time.
  const Case cases[] = {{1.0f, 60.0f}, {3.5f, 8.0f}, {6.0f, 60.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    NavMeshAgent& agent = agentAt({-15, 0, -15});
    agent.speed = c.speed;
    agent.acceleration = c.acceleration;
    ASSERT_TRUE(agent.setDestination({-3, 0, -15}));  // 12 m in a straight line
    float fastest = 0.0f;
    const float took = run(30.0f, [&] {
      fastest = std::max(fastest, glm::length(agent.velocity()));
      return !agent.hasPath();
    });
    // One percent above the set speed is allowed for rounding, and at least 95 percent must be
    // reached, so an agent that merely dawdles fails too.
    EXPECT_LE(fastest, c.speed * 1.01f);
    EXPECT_GT(fastest, c.speed * 0.95f);
    // Speeding up and braking cost speed / acceleration in all; the last centimetres are no crawl.
    EXPECT_LT(took, 12.0f / c.speed + c.speed / c.acceleration + 0.25f);
    engine.destroyImmediate(agent.gameObject());
  }
}

TEST_F(NavMeshAgents, TurnTowardTheirWayOnlyWhenAskedTo) {
  const bool turning[] = {true, false};
  for (bool updateRotation : turning) {
    SCOPED_TRACE(updateRotation);
    NavMeshAgent& agent = agentAt({-15, 0, -15});
    agent.updateRotation = updateRotation;
    ASSERT_TRUE(agent.setDestination({-5, 0, -15}));  // along +X; objects face +Z at first
    run(2.0f);
    // A forward x above 0.99 is within about 8 degrees of +X. Without turning, z must stay above
    // 0.999, within about 3 degrees of the starting direction.
    const Vec3 facing = agent.transform().forward();
    if (updateRotation) {
      EXPECT_GT(facing.x, 0.99f);
    } else {
      EXPECT_GT(facing.z, 0.999f);
    }
    engine.destroyImmediate(agent.gameObject());
  }
}

// The object starts at y = 1 over a floor at 0 and must keep that height while walking, not sink
// to the mesh. The x check makes sure it did walk, by more than a metre.
TEST_F(NavMeshAgents, HoldTheirObjectAtTheBaseOffsetAboveTheMesh) {
  NavMeshAgent& agent = agentAt({-15, 1.0f, -15});
  agent.baseOffset = 1.0f;
  ASSERT_TRUE(agent.setDestination({-5, 0, -15}));
  run(1.0f);
  EXPECT_NEAR(agent.transform().position().y, 1.0f, 0.15f);
  EXPECT_GT(agent.transform().position().x, -14.0f);
}

TEST_F(NavMeshAgents, ADisabledAgentLeavesTheCrowdAndComesBackWithoutAPath) {
  NavMeshAgent& walker = agentAt({-15, 0, -15}, "Walker");
  NavMeshAgent& other = agentAt({-15, 0, -12}, "Other");
  ASSERT_TRUE(walker.setDestination({5, 0, -15}));
  ASSERT_TRUE(other.setDestination({5, 0, -12}));
  run(0.5f);
  EXPECT_EQ(world->agentCount(), 2);

  other.setEnabled(false);
  EXPECT_EQ(world->agentCount(), 1);
  const Vec3 left = other.transform().position();
  run(1.0f);
  // A disabled agent stands exactly still although it had a path and its neighbour keeps walking.
  EXPECT_EQ(other.transform().position(), left);
  EXPECT_FALSE(other.isOnNavMesh());
  EXPECT_FALSE(other.setDestination({5, 0, -12}));

  other.setEnabled(true);
  EXPECT_TRUE(other.isOnNavMesh());
  // Its earlier order is not restored: whoever enables an agent again has to give it a
  // destination.
  EXPECT_FALSE(other.hasPath());
  EXPECT_EQ(world->agentCount(), 2);
}

// The two swap places along one line, the hardest meeting because neither side is the obvious one
// to step to.
TEST_F(NavMeshAgents, PassEachOtherWithoutWalkingThroughOneAnother) {
  NavMeshAgent& a = agentAt({-12, 0, -15}, "A");
  NavMeshAgent& b = agentAt({-2, 0, -15}, "B");
  ASSERT_TRUE(a.setDestination({-2, 0, -15}));
  ASSERT_TRUE(b.setDestination({-12, 0, -15}));
  float nearest = 1e9f;
  run(12.0f, [&] {
    nearest = std::min(nearest, flatDistance(a.transform().position(), b.transform().position()));
    return !a.hasPath() && !b.hasPath();
  });
  // Bodies may overlap by up to a fifth of their combined radii, since steering apart is not a
  // hard collision.
  EXPECT_GT(nearest, (a.radius + b.radius) * 0.8f);
  EXPECT_LT(flatDistance(a.transform().position(), {-2, 0, -15}), 0.3f);
  EXPECT_LT(flatDistance(b.transform().position(), {-12, 0, -15}), 0.3f);
}

// Agents steer only around those they are about to pass near; each way of meeting must still
// keep the bodies apart and bring the walkers to their goals.
TEST_F(NavMeshAgents, KeepClearOfEachOtherHoweverTheyMeet) {
  struct Walker {
    Vec3 from;
    bool ordered;
    Vec3 to;
    float speed;
  };
  struct Meeting {
    const char* what;
    Walker a, b;
  };
  // In the first meeting both walkers are 5 m from the crossing point at the same speed, so they
  // would reach it together. In the last, a 3 m gap closes at 5 - 1 = 4 m/s, so the faster one
  // catches up after about 0.75 s.
  const Meeting meetings[] = {
      {"crossing at right angles", {{-12, 0, -15}, true, {-2, 0, -15}, 3.5f}, {{-7, 0, -20}, true, {-7, 0, -10}, 3.5f}},
      {"past one standing in the way", {{-12, 0, -15}, true, {-2, 0, -15}, 3.5f}, {{-7, 0, -15}, false, {}, 3.5f}},
      {"past one halted in the way", {{-12, 0, -15}, true, {-2, 0, -15}, 3.5f}, {{-7, 0, -15}, true, {-7, 0, -10}, 0.0f}},
      {"overtaking a slow one", {{-16, 0, -15}, true, {-2, 0, -15}, 5.0f}, {{-13, 0, -15}, true, {-5, 0, -15}, 1.0f}},
  };
  for (const Meeting& m : meetings) {
    SCOPED_TRACE(m.what);
    NavMeshAgent& a = agentAt(m.a.from, "A");
    NavMeshAgent& b = agentAt(m.b.from, "B");
    a.speed = m.a.speed;
    b.speed = m.b.speed;
    ASSERT_TRUE(a.setDestination(m.a.to));
    // Without an order b never gets a path, so the run below waits only for a.
    if (m.b.ordered) {
      ASSERT_TRUE(b.setDestination(m.b.to));
    }
    float nearest = 1e9f;
    run(15.0f, [&] {
      nearest = std::min(nearest, flatDistance(a.transform().position(), b.transform().position()));
      // An agent of speed zero keeps its path for good, so waiting for it to arrive would always
      // use up the full 15 s.
      return !a.hasPath() && (!b.hasPath() || b.speed == 0.0f);
    });
    EXPECT_GT(nearest, (a.radius + b.radius) * 0.8f);
    EXPECT_LT(flatDistance(a.transform().position(), m.a.to), 0.3f);
    if (m.b.ordered && m.b.speed > 0.0f) {
      EXPECT_LT(flatDistance(b.transform().position(), m.b.to), 0.3f);
    } else {
      // One that stands is walked around, not shoved along.
      EXPECT_LT(flatDistance(b.transform().position(), m.b.from), 0.3f);
    }
    // Both are removed, since the next meeting starts on the same ground.
    engine.destroyImmediate(a.gameObject());
    engine.destroyImmediate(b.gameObject());
  }
}

TEST_F(NavMeshAgents, FollowTheirObjectWhenItIsMovedByHand) {
  NavMeshAgent& agent = agentAt({-15, 0, -15});
  const Vec3 goal{-15, 0, 15};
  ASSERT_TRUE(agent.setDestination(goal));
  run(0.5f);
  // Sets the transform directly instead of calling warp, so the agent has to notice the move
  // itself on the next step.
  agent.transform().setPosition({15, 0, 15});
  engine.step(kFrame);
  EXPECT_LT(flatDistance(agent.transform().position(), {15, 0, 15}), 0.2f);
  // In contrast to warp, a move by hand keeps the order, and the agent walks on to the old goal
  // from its new place.
  EXPECT_TRUE(agent.hasPath());
  run(20.0f, [&] { return !agent.hasPath(); });
  EXPECT_LT(flatDistance(agent.transform().position(), goal), 0.1f);
}

TEST_F(NavMeshAgents, StandStillWhileTimeIsFrozen) {
  NavMeshAgent& agent = agentAt({-15, 0, -15});
  ASSERT_TRUE(agent.setDestination({5, 0, -15}));
  run(0.5f);
  // Frames are still stepped below; only the scaled time stands still, so movement must follow
  // scaled time.
  engine.time().setTimeScale(0.0f);
  const Vec3 frozen = agent.transform().position();
  run(1.0f);
  EXPECT_EQ(agent.transform().position(), frozen);
  engine.time().setTimeScale(1.0f);
  run(0.5f);
  // Walking goes on without a new order once time runs again.
  EXPECT_GT(agent.transform().position().x, frozen.x + 0.5f);
}

using NavWorldBuild = NavLevel;

TEST_F(NavWorldBuild, RebuildingKeepsAgentsWalkingAndRoutesThemAroundNewScenery) {
  NavMeshAgent& agent = agentAt({-15, 0, -15});
  const Vec3 goal{5, 0, -15};
  ASSERT_TRUE(agent.setDestination(goal));
  run(0.5f);
  // A crate dropped across its way.
  const Footprint crate{{-6, 1, -15}, {2, 2, 4}};
  box("Crate", crate.center, crate.size);
  ASSERT_TRUE(world->rebuild());
  EXPECT_TRUE(agent.isOnNavMesh());
  // A rebuild replaces the mesh under a walking agent; the order must survive it and lead to a
  // path that avoids the crate.
  EXPECT_TRUE(agent.hasPath());
  run(20.0f, [&] {
    EXPECT_FALSE(crate.contains(agent.transform().position(), 0.1f));
    return !agent.hasPath();
  });
  EXPECT_LT(flatDistance(agent.transform().position(), goal), 0.1f);
}

TEST_F(NavWorldBuild, TakesOnlyStaticSolidSceneryFromTheColliders) {
  struct Case {
    const char* what;
    std::function<void(physics::BoxCollider&)> prepare;
    bool cutsTheFloor;
  };
  const Case cases[] = {
      {"a plain collider", [](physics::BoxCollider&) {}, true},
      {"a trigger", [](physics::BoxCollider& b) { b.isTrigger = true; }, false},
      {"a disabled collider", [](physics::BoxCollider& b) { b.setEnabled(false); }, false},
      {"an inactive object", [](physics::BoxCollider& b) { b.gameObject().setActive(false); }, false},
      {"an agent's own body", [](physics::BoxCollider& b) { b.gameObject().addComponent<NavMeshAgent>().setEnabled(false); }, false},
      {"a layer left out of the mask", [](physics::BoxCollider& b) { b.gameObject().setLayer(9); }, false},
      {"a body moved by physics", [](physics::BoxCollider& b) { b.gameObject().addComponent<physics::Rigidbody>(); }, false},
      {"the player's", [](physics::BoxCollider& b) { b.gameObject().setTag("Player"); }, false},
  };
  NavSettings settings = world->settings();
  // Clears only bit 9, so each other layer still counts and the plain collider goes on cutting the
  // floor.
  settings.layerMask = ~(1u << 9);
  world->setSettings(settings);
  const Vec3 spot{12, 0, 12};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    physics::BoxCollider& crate = box("Crate", {spot.x, 1, spot.z}, {3, 2, 3});
    // Runs before the rebuild, because the collider's state at that moment decides whether it
    // counts.
    c.prepare(crate);
    ASSERT_TRUE(world->rebuild());
    // The crate covers 10.5 to 13.5 in x and z, so its centre is off the mesh exactly when the
    // crate was taken as scenery.
    EXPECT_EQ(world->isOnMesh(spot, 0.3f), !c.cutsTheFloor);
    // Removed so that the next case starts from an uncut floor after its own rebuild.
    engine.destroyImmediate(crate.gameObject());
  }
}

TEST_F(NavWorldBuild, KeepsTheFloorOpenBetweenTheBoxesOfOneMeshCollider) {
  // One collider of boxes: its own slab on the floor and a deck 3 m above it.
  GameObject& bridge = scene.createObject("Bridge");
  bridge.transform().setPosition({12, 0, 12});
  // Taken as one solid, these boxes would fill everything from y = -0.1 to 3.1 and bury the floor
  // beneath the deck.
  auto& boxes = bridge.addComponent<physics::MeshCollider>();
  boxes.addBox({0, -0.05f, 0}, {6, 0.1f, 6});
  // Centred at 3.0 and 0.2 thick, the deck has its top at 3.1, the height asked for below, and its
  // underside at 2.9.
  boxes.addBox({0, 3.0f, 0}, {6, 0.2f, 6});
  ASSERT_TRUE(world->rebuild());
  EXPECT_TRUE(world->isOnMesh({12, 0, 12}));    // under the deck
  EXPECT_TRUE(world->isOnMesh({12, 3.1f, 12}));  // on top of it
}

TEST_F(NavWorldBuild, BuildsFromOneLevelRootEvenBeforeItIsSwitchedOn) {
  GameObject& level = scene.createObject("Level 2");
  level.transform().setPosition({100, 0, 0});
  box("Floor", {100, -0.1f, 0}, {10, 0.2f, 10}, &level);
  level.setActive(false);
  // With a root given, colliders under it count although the root is inactive; in the rebuild of
  // the whole scene an inactive object is skipped.
  ASSERT_TRUE(world->rebuild(&level));
  EXPECT_TRUE(world->isOnMesh({100, 0, 0}));
  // This point is open floor in the fixture's first mesh, so finding nothing there shows that the
  // new build replaced the old mesh and did not add to it.
  EXPECT_FALSE(world->isOnMesh({0, 0, -15}));  // the rest of the scene is left out
}

TEST_F(NavWorldBuild, LogsHowLongTheBuildTookAndHowManyPolygonsItMade) {
  // Created after SetUp, so the fixture's own build is not among the lines and exactly one is
  // expected.
  log::Capture capture;
  ASSERT_TRUE(world->rebuild());
  ASSERT_EQ(capture.lines().size(), 1u);
  const std::string& line = capture.lines().front();
  EXPECT_EQ(line.rfind("navmesh built in ", 0), 0u) << line;
  // The polygon count is taken from lastBuild, so the text and the stored figures must agree
  // without fixing a number here.
  EXPECT_NE(line.find(" ms: " + std::to_string(world->lastBuild().polygons) + " polygons"), std::string::npos) << line;
}

TEST_F(NavWorldBuild, DrawsTheMeshAndEachAgentsWayToItsDestination) {
  NavMeshAgent& agent = agentAt({-6, 0, 0});
  ASSERT_TRUE(agent.setDestination({6, 0, 0}));
  engine.step(kFrame);
  DebugDrawList draw;
  world->debugDraw(draw);
  // The colour is the only thing that tells path lines from mesh edges in the list, so it must
  // match what debugDraw uses.
  const Color pathColor{1.0f, 0.85f, 0.1f, 1.0f};
  std::vector<DebugDrawList::Line> path;
  for (const auto& line : draw.lines)
    if (line.color == pathColor) path.push_back(line);
  EXPECT_GT(draw.lines.size() - path.size(), 20u);  // the mesh's edges
  ASSERT_GE(path.size(), 2u);                     // around the wall: at least one corner
  EXPECT_LT(glm::length(path.front().from - (agent.transform().position())), 0.15f);
  EXPECT_LT(glm::length(path.back().to - agent.destination()), 1e-3f);
  // Each line must begin exactly where the one before ended, in drawing order, which makes the
  // path one unbroken chain from agent to goal.
  for (size_t i = 1; i < path.size(); ++i) EXPECT_EQ(path[i].from, path[i - 1].to);
}

// Scenes that build a floor at an offset given by their index.
class FloorScenes : public SceneSource {
 public:
  int sceneCount() const override { return 2; }
  // The prepared scene is finished from the start: advance reports 1.0 at once and failed is
  // always false, so loading needs no waiting.
  std::unique_ptr<PreparedScene> prepare(Engine& engine, int index) override {
    class Prepared : public PreparedScene {
     public:
      Prepared(Engine& engine, int index) : engine_(engine), index_(index) {}
      float advance() override { return 1.0f; }
      bool failed() const override { return false; }
      const std::string& error() const override { return error_; }
      std::unique_ptr<Scene> takeScene() override {
        auto scene = std::make_unique<Scene>(engine_, index_, "floor " + std::to_string(index_));
        GameObject& floor = scene->createObject("Floor");
        // Scene 0 has its floor at x = 0 and scene 1 at x = 100. Each floor is 10 wide, so a point
        // on one can't lie on the other.
        floor.transform().setPosition({100.0f * static_cast<float>(index_), -0.1f, 0});
        floor.addComponent<physics::BoxCollider>().size = {10, 0.2f, 10};
        return scene;
      }

     private:
      Engine& engine_;
      int index_;
      std::string error_;
    };
    return std::make_unique<Prepared>(engine, index);
  }
};

TEST(NavWorldScenes, BuildsTheMeshOfEachSceneAsItBecomesActive) {
  Engine engine;
  NavWorld& world = navWorld(engine);
  engine.setSceneSource(std::make_unique<FloorScenes>());
  // Going back to 0 at the end shows that a scene loaded a second time gets its mesh built again.
  for (int index : {0, 1, 0}) {
    SCOPED_TRACE(index);
    // A new capture for each load, so a build logged by an earlier one can't satisfy the check.
    log::Capture capture;
    ASSERT_TRUE(engine.loadSceneNow(index));
    EXPECT_TRUE(capture.contains("navmesh built in"));
    EXPECT_TRUE(world.isOnMesh({100.0f * static_cast<float>(index), 0, 0}));
    // 1 - index picks the other scene, whose floor must be gone from the mesh.
    EXPECT_FALSE(world.isOnMesh({100.0f * static_cast<float>(1 - index), 0, 0}));
  }
}

TEST(NavWorldScenes, BuildsAtTheFirstQueryWhenNoOneAskedForAMesh) {
  Engine engine;
  Scene& scene = engine.createScene("first");
  GameObject& floor = scene.createObject("Floor");
  floor.transform().setPosition({0, -0.1f, 0});
  floor.addComponent<physics::BoxCollider>().size = {10, 0.2f, 10};
  GameObject& o = scene.createObject("Agent");
  NavMeshAgent& agent = o.addComponent<NavMeshAgent>();
  // Nothing has called rebuild or navWorld so far, so this question itself has to bring the mesh
  // about.
  EXPECT_TRUE(agent.isOnNavMesh());

  // A second scene becomes the active one: the next query builds its mesh.
  Scene& second = engine.createScene("second");
  GameObject& far = second.createObject("Floor");
  far.transform().setPosition({100, -0.1f, 0});
  far.addComponent<physics::BoxCollider>().size = {10, 0.2f, 10};
  EXPECT_TRUE(navWorld(engine).isOnMesh({100, 0, 0}));
  // The first scene's floor still exists, but the mesh follows the active scene only.
  EXPECT_FALSE(navWorld(engine).isOnMesh({0, 0, 0}));
}

TEST(NavWorldScenes, GrowsTheCrowdForManyAgents) {
  Engine engine;
  Scene& scene = engine.createScene("crowd");
  GameObject& floor = scene.createObject("Floor");
  floor.transform().setPosition({0, -0.1f, 0});
  floor.addComponent<physics::BoxCollider>().size = {60, 0.2f, 60};
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 150; ++i) {
    GameObject& o = scene.createObject("Agent " + std::to_string(i));
    // Fifteen columns and ten rows, 3 m apart: x runs from -25 to 17 and z from -25 to 2. With the
    // goals 20 m further along z, the last row ends at 22, still inside the floor's edge at 30.
    o.transform().setPosition({-25.0f + static_cast<float>(i % 15) * 3.0f, 0, -25.0f + static_cast<float>(i / 15) * 3.0f});
    agents.push_back(&o.addComponent<NavMeshAgent>());
  }
  for (NavMeshAgent* agent : agents) {
    ASSERT_TRUE(agent->isOnNavMesh());
    ASSERT_TRUE(agent->setDestination(agent->transform().position() + Vec3(0, 0, 20)));
  }
  for (int i = 0; i < 60; ++i) engine.step(kFrame);
  EXPECT_EQ(navWorld(engine).agentCount(), 150);
  // After one second each agent must have a path and be moving, so an agent that was counted but
  // left out of path finding or steering would fail here.
  for (NavMeshAgent* agent : agents) EXPECT_TRUE(agent->hasPath() && glm::length(agent->velocity()) > 1.0f);
}

}  // namespace
}  // namespace engine::nav
