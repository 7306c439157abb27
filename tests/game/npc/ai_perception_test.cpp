// What a soldier notices: nothing in the second after his spawn, the player's shot when near
// enough (not after a drop, not from a silenced gun), the player's lean around a corner, a target
// within reach, the player behind him only when calm, and the first hit of the sight ray that
// decides; the level check's look at the player is that same check.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/debug_draw.hpp"
#include "npc_world.hpp"

namespace game::npc {
namespace {

using engine::Vec3;
using testing::NpcWorld;

/// An inert soldier at the origin facing +Z, a faction-2 enemy, past his warm-up second.
AI& perceptionGuard(NpcWorld& w, const std::function<void(AI&)>& configure = {}) {
  AI& ai = w.soldier({0.0f, 0.0f, 0.0f}, [&](AI& a) {
    a.spawned = true;  // no routine: each test drives the sight check itself
    if (configure) configure(a);
  });
  w.run(1.2f);
  // Exact places for the distance rules: the eye at 0.5 over the origin, the player's head
  // (a quarter of his 2-unit capsule) at his feet + 0.5.
  ai.transform().setPosition({0.0f, 0.0f, 0.0f});
  ai.eyeHeight = 0.5f;
  w.capsule->height = 2.0f;
  return ai;
}

TEST(AiPerception, InTheSecondAfterASpawnTheCheckChangesNothing) {
  NpcWorld w;
  AI& ai = perceptionGuard(w);
  engine::GameObject& gone = w.scene->createObject("Gone");
  gone.setActive(false);
  ai.target = &gone;
  ai.spawnTime = w.now() - 0.95f;
  AiProbe(ai).CanSeeTarget();
  EXPECT_EQ(ai.target.get(), &gone) << "not even a lost target is dropped";
  ai.spawnTime = w.now() - 1.0f;
  AiProbe(ai).CanSeeTarget();
  EXPECT_FALSE(ai.target);
}

TEST(AiPerception, TheSoldierHearsAShotStrictlyWithinListenRangeExceptAfterADropOrFromASilencedGun) {
  struct Case {
    const char* name;
    float rangeOffset;  // listenRange = the distance to the player's head + this
    float sinceDrop;  // since he let go of a carried object
    bool silenced;
    float sinceShot;
    bool heard;
  };
  const Case cases[] = {
      {"just within range", 0.01f, 10.0f, false, 0.5f, true},
      {"exactly at the range", 0.0f, 10.0f, false, 0.5f, false},
      {"2.4 s after a drop", 0.01f, 2.4f, false, 0.5f, false},
      {"2.6 s after a drop", 0.01f, 2.6f, false, 0.5f, true},
      {"silenced", 0.01f, 10.0f, true, 0.5f, false},
      {"a shot 2.1 s ago", 0.01f, 10.0f, false, 2.1f, false},
  };
  // A jump is not a drop: the ears stay open just after the player leaves the ground.
  const float sinceLeftTheGround = 0.5f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NpcWorld w;
    AI& ai = perceptionGuard(w);
    w.playerAt({0.0f, 0.9f, 10.0f});
    const Vec3 eye = ai.transform().position() + ai.upVec * ai.eyeHeight;
    const Vec3 head = w.player->transform().position() + ai.upVec * w.capsule->height * 0.25f;
    ai.listenRange = glm::distance(eye, head) + c.rangeOffset;
    w.motor->carriedDropTime = w.now() - c.sinceDrop;
    w.motor->dropTime = w.now() - sinceLeftTheGround;
    w.gun->silenced = c.silenced;
    w.gun->shotTime = w.now() - c.sinceShot;
    ai.targetVisible = true;
    AiProbe(ai).CanSeeTarget();
    EXPECT_EQ(ai.heardPlayer, c.heard);
    if (c.heard) {
      EXPECT_EQ(ai.target.get(), w.player);
      EXPECT_FLOAT_EQ(ai.timeout, w.now() + 6.0f);
      EXPECT_TRUE(ai.targetVisible) << "the pass that hears returns before the sight check";
    }
  }
}

TEST(AiPerception, TheLeanSwitchesAtMoreThanATenthAndBeyondTwoUnits) {
  struct Case {
    const char* name;
    bool fromLean;
    float lean;
    float distance;
    bool toLean;
  };
  const Case cases[] = {
      {"leaning out", false, 0.2f, 5.0f, true},       {"exactly a tenth", false, 0.1f, 5.0f, false},
      {"exactly two units", false, 0.2f, 2.0f, false}, {"back at exactly a tenth", true, 0.1f, 5.0f, true},
      {"back below a tenth", true, 0.05f, 5.0f, false}, {"leaning at two units", true, 0.5f, 2.0f, true},
      {"leaning nearer than two", true, 0.5f, 1.9f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NpcWorld w;
    AI& ai = perceptionGuard(w, [](AI& a) { a.heardPlayer = true; });
    // The player's head at the soldier's eye height, `distance` ahead.
    w.playerAt({0.0f, 0.0f, c.distance});
    w.motor->leanAmount = -c.lean;
    ai.target = c.fromLean ? w.lean : w.player;
    AiProbe(ai).CanSeeTarget();
    EXPECT_EQ(ai.target.get(), c.toLean ? w.lean : w.player);
  }
}

TEST(AiPerception, ATargetExactlyAtTheReachIsStillLookedFor) {
  struct Case {
    float distance;
    bool visible;
  };
  for (const Case c : {Case{30.0f, true}, Case{30.5f, false}}) {
    SCOPED_TRACE(c.distance);
    NpcWorld w;
    AI& ai = perceptionGuard(w, [](AI& a) { a.heardPlayer = true; });
    w.playerAt({0.0f, 0.0f, c.distance});  // the aim point at the soldier's eye height
    ai.target = w.player;
    ai.targetEyeHeight = 0.5f;
    AiProbe(ai).CanSeeTarget();
    EXPECT_EQ(ai.targetVisible, c.visible);
    EXPECT_EQ(ai.sightBlocked, !c.visible);
  }
}

TEST(AiPerception, ThePlayerBehindIsUnseenOnlyWhileTheSoldierIsCalm) {
  struct Case {
    const char* name;
    std::function<void(NpcWorld&, AI&)> set;
    bool visible;
  };
  const std::vector<Case> cases = {
      {"calm", [](NpcWorld&, AI&) {}, false},
      {"the player sprints", [](NpcWorld& w, AI&) { w.motor->sprinting = true; }, true},
      {"hit 5 s ago", [](NpcWorld& w, AI& a) { a.attackedTime = w.now() - 5.0f; }, true},
      {"still searching", [](NpcWorld& w, AI& a) { a.timeout = w.now() + 1.0f; }, true},
      {"heard him", [](NpcWorld&, AI& a) { a.heardPlayer = true; }, true},
      {"hunting", [](NpcWorld&, AI& a) { a.huntPlayer = true; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NpcWorld w;
    AI& ai = perceptionGuard(w);
    w.playerAt({0.0f, 0.9f, -10.0f});
    w.gun->shotTime = -100.0f;
    ai.target = w.player;
    c.set(w, ai);
    AiProbe(ai).CanSeeTarget();
    EXPECT_EQ(ai.targetVisible, c.visible);
    EXPECT_EQ(ai.playerIsBehind, !c.visible);
  }
}

TEST(AiPerception, TheLevelChecksLookAtThePlayerIsTheSightCheckAndLeavesTheSoldierAsHeWas) {
  struct Case {
    const char* name;
    Vec3 feet;
    bool seen;
  };
  const Case cases[] = {
      {"ahead, in reach", {0.0f, 0.0f, 12.0f}, true},
      {"ahead, past the reach", {0.0f, 0.0f, 31.0f}, false},
      {"behind the calm soldier", {0.0f, 0.0f, -10.0f}, false},
      {"to his side", {12.0f, 0.0f, 0.0f}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NpcWorld w;
    AI& ai = perceptionGuard(w);
    w.gun->shotTime = -100.0f;
    int spotted = 0;
    ai.onSpotPlayer.addListener([&] { ++spotted; });
    w.playerAt(c.feet);
    EXPECT_EQ(ai.wouldSeePlayer(), c.seen);
    EXPECT_FALSE(ai.target);
    EXPECT_FALSE(ai.targetVisible);
    EXPECT_FALSE(ai.playerInSight);
    EXPECT_EQ(spotted, 0);
    // The pass's own check, with the player as his target, finds the same.
    ai.target = w.player;
    ai.targetEyeHeight = 0.5f;
    AiProbe(ai).CanSeeTarget();
    EXPECT_EQ(ai.targetVisible, c.seen);
  }
}

TEST(AiPerception, TheFirstDecidingHitInDeliveryOrderDecides) {
  NpcWorld w;
  AI& ai = perceptionGuard(w);
  engine::GameObject& enemy = w.scene->createObject("Enemy");
  engine::GameObject& enemyArm = w.scene->createObject("Arm", &enemy.transform());
  engine::GameObject& wall = w.scene->createObject("Wall");
  engine::GameObject& ownArm = w.scene->createObject("OwnArm", &ai.transform());
  auto hit = [](engine::GameObject& o) {
    engine::physics::RaycastHit h;
    h.object = &o;
    return h;
  };
  struct Case {
    const char* name;
    std::vector<engine::GameObject*> order;
    bool blocked;
  };
  const std::vector<Case> cases = {
      {"target first", {&enemyArm, &wall}, false},
      {"obstacle first", {&wall, &enemy}, true},
      {"own body passed over", {&ownArm, &enemy, &wall}, false},
      {"no hits", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ai.hits.clear();
    for (auto* o : c.order) ai.hits.push_back(hit(*o));
    EXPECT_EQ(AiProbe(ai).hitsBlockSight(enemy), c.blocked);
  }
  // An ally the player has not hurt does not see through the player's capsule.
  engine::physics::RaycastHit onCapsule = hit(*w.player);
  onCapsule.collider = w.capsule;
  ai.hits = {onCapsule};
  ai.factionNum = 1;
  EXPECT_TRUE(AiProbe(ai).hitsBlockSight(*w.player));
  ai.playerAttacked = true;
  EXPECT_FALSE(AiProbe(ai).hitsBlockSight(*w.player));
}

TEST(AiPerception, AnAllyDoesNotSeeAnEnemyThroughThePlayer) {
  // The sight ray meets the bodies on whatever layers they stand: the scenery's, or layers of
  // their own outside the scenery's (as the game's player and soldiers have).
  struct Case {
    const char* what;
    int playerLayer;
    int soldierLayer;
  };
  for (const Case c : {Case{"all on the scenery's layer", 0, 0}, Case{"bodies on layers of their own", 8, 9}}) {
    SCOPED_TRACE(c.what);
    NpcWorld w;
    w.player->setLayer(c.playerLayer);
    AI& enemy = w.soldier({0.0f, 0.0f, 20.0f}, [&](AI& a) {
      a.spawned = true;
      a.gameObject().setLayer(c.soldierLayer);
    }, "Enemy");
    AI& ally = perceptionGuard(w, [&](AI& a) {
      a.factionNum = 1;
      a.gameObject().setLayer(c.soldierLayer);
    });
    // Standing: the capsule's centre half its height above the floor, across the ally's sight line.
    w.playerAt({0.0f, 0.9f, 10.0f});
    ally.target = &enemy.gameObject();
    ally.TargetAIComponent = &enemy;
    ally.targetEyeHeight = enemy.eyeHeight;
    AiProbe(ally).CanSeeTarget();
    EXPECT_FALSE(ally.targetVisible);
    w.playerAt({5.0f, 0.9f, 10.0f});
    AiProbe(ally).CanSeeTarget();
    EXPECT_TRUE(ally.targetVisible);
  }
}

TEST(AiOverlay, TheReachArcStopsAtTheReachAndLeavesOutTheSectorBehind) {
  NpcWorld w;
  AI& ai = perceptionGuard(w);
  ai.attackRangeAmt = 12.0f;
  ai.listenRange = 30.0f;
  engine::DebugDrawList draw;
  ai.onDrawGizmos(draw);
  ASSERT_FALSE(draw.lines.empty());
  const engine::Vec3 eye = ai.transform().position() + ai.transform().up() * ai.eyeHeight;
  int onTheArc = 0;
  for (const auto& line : draw.lines) {
    for (const engine::Vec3 p : {line.from, line.to}) {
      const engine::Vec3 flat = p - eye;
      if (std::fabs(flat.y) > 1e-3f || glm::length(flat) < 1e-3f) continue;  // the hearing ring lies lower
      EXPECT_NEAR(glm::length(flat), 12.0f, 1e-3f) << "every arc point lies at the reach";
      EXPECT_GE(glm::dot(glm::normalize(flat), ai.transform().forward()), -0.45f - 1e-4f) << "none behind";
      ++onTheArc;
    }
  }
  EXPECT_GT(onTheArc, 20);
}

TEST(AiOverlay, ColoursTheSoldiersStateFromCalmToShooting) {
  struct Case {
    const char* what;
    std::function<void(AI&, NpcWorld&)> set;
    AI::Awareness expected;
  };
  const Case cases[] = {
      {"calm", [](AI&, NpcWorld&) {}, AI::Awareness::Calm},
      {"hunting with no one seen", [](AI& a, NpcWorld&) { a.huntPlayer = true; }, AI::Awareness::Searching},
      {"heard the player", [](AI& a, NpcWorld&) { a.heardPlayer = true; }, AI::Awareness::Heard},
      {"sees his target",
       [](AI& a, NpcWorld& w) {
         a.target = w.player;
         a.targetVisible = true;
       },
       AI::Awareness::Seeing},
      {"fired a moment ago", [](AI& a, NpcWorld& w) { a.attackTime = w.now() + 1.0f; }, AI::Awareness::Shooting},
      // The roster hands a guard the nearest target whether or not he has noticed it.
      {"handed the player, never seen", [](AI& a, NpcWorld& w) { a.target = w.player; }, AI::Awareness::Calm},
      {"lost sight of his target, still looking",
       [](AI& a, NpcWorld& w) {
         a.target = w.player;
         a.timeout = w.now() + 3.0f;
       },
       AI::Awareness::Searching},
      {"his search run out",
       [](AI& a, NpcWorld& w) {
         a.target = w.player;
         a.timeout = w.now() - 0.1f;
       },
       AI::Awareness::Calm},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NpcWorld w;
    AI& ai = perceptionGuard(w);
    c.set(ai, w);
    EXPECT_EQ(ai.awareness(), c.expected);
  }
}

}  // namespace
}  // namespace game::npc
