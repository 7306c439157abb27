// A soldier in a fight: where he stops to shoot and where he only turns, the angle he fires
// within, the rhythm of a shot, his voice, his reach after a hit, and his stillness after a shot;
// then a guard who shoots the player and a soldier the player kills.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/core/random.hpp"
#include "engine/physics/rigidbody.hpp"
#include "framework/combat/combat_world.hpp"
#include "framework/weapons/shot.hpp"
#include "npc_world.hpp"

namespace game::npc {
namespace {

using engine::Vec3;
using testing::NpcWorld;

// Gives a soldier the parameters and state these tests read and write. They are filled in before
// rebuild(). The animator is not assigned to AnimStateComponent here; the test that needs that
// does it itself.
engine::anim::Animator& animator(AI& ai) {
  auto& anim = ai.gameObject().addComponent<engine::anim::Animator>();
  anim.parameters = {"int AnimState = 0", "trigger Attack"};
  anim.states = {"Idle default"};
  anim.rebuild();
  return anim;
}

/// A guard at the origin facing +Z, standing watch, who does not turn by walking.
AI& guard(NpcWorld& w, const std::function<void(AI&)>& configure = {}) {
  return w.soldier({0.0f, 0.0f, 0.0f}, [&](AI& a) {
    a.standWatch = true;
    a.gameObject().getComponent<engine::nav::NavMeshAgent>()->updateRotation = false;
    animator(a);
    // Runs after the defaults, so a test can override any of them, including the watch and the
    // agent's rotation.
    if (configure) configure(a);
  });
}

TEST(AiCombat, ATargetExactlyAtShootRangeIsTurnedToButNotShot) {
  struct Case {
    float distance;
    bool shot;
  };
  for (const Case c : {Case{15.0f, false}, Case{14.9f, true}}) {
    SCOPED_TRACE(c.distance);
    NpcWorld w;
    // The player `distance` from the guard's origin (9-12-15 apart at full range), off his
    // facing, kept there as the guard settles on the mesh.
    const Vec3 offset = Vec3(9.0f, 0.0f, 12.0f) * (c.distance / 15.0f);
    // The offset scales with the distance: at 14.9 it is (8.94, 0, 11.92). Its bearing stays near
    // 37 degrees, so the guard has to turn in both cases, and range alone decides the shot.
    w.playerAt(offset);
    AI& ai = guard(w);
    int turned = 0;
    for (int i = 0; i < testing::framesIn(4.0f); ++i) {
      // Placed again from the guard's present position in every frame. A small shift of his would
      // otherwise move a player at exactly 15 to one side of the limit.
      w.playerAt(ai.transform().position() + offset);
      w.step();
      turned += ai.turning ? 1 : 0;
    }
    EXPECT_GT(turned, 0) << "he turned";
    EXPECT_EQ(ai.NpcGunComponent->shotsFired() > 0, c.shot);
  }
}

TEST(AiCombat, HeFiresOnlyWithinThreeDegreesOfHisFacing) {
  struct Case {
    float bearing;
    bool shot;
  };
  // The two bearings lie 0.1 degrees either side of the limit, at the same distance of 10, which
  // is inside shooting range.
  for (const Case c : {Case{2.9f, true}, Case{3.1f, false}}) {
    SCOPED_TRACE(c.bearing);
    NpcWorld w;
    const float b = glm::radians(c.bearing);
    w.playerAt({10.0f * std::sin(b), 0.0f, 10.0f * std::cos(b)});
    // With the eye offset and the player's height both zero, the bearing is the one angle set up
    // between them.
    AI& ai = guard(w, [](AI& a) { a.eyeHeight = 0.0f; });
    for (int i = 0; i < testing::framesIn(4.0f); ++i) {
      ai.turning = true;  // holds him to his facing: no turn starts
      // Set again before each step, so that no rotation builds up and the bearing stays at the
      // case's value for the whole run.
      ai.transform().setRotation(engine::math::euler(0.0f, 0.0f, 0.0f));
      w.step();
    }
    EXPECT_EQ(ai.NpcGunComponent->shotsFired() > 0, c.shot);
  }
}

TEST(AiCombat, AShotComesAFifthOfASecondAfterTheAttackAnimationAndTheSequenceEndsUpToASecondLater) {
  // The time from the shot to the end of the sequence varies by chance, so several seeds are tried
  // against the same bounds.
  for (uint64_t seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(seed);
    engine::seedRandom(seed);
    NpcWorld w;
    w.playerAt({0.0f, 0.0f, 10.0f});
    AI& ai = guard(w);
    auto* anim = ai.gameObject().getComponent<engine::anim::Animator>();
    ai.AnimStateComponent = anim;
    // A value of -1 means the moment has not come yet. Each is recorded once and in order:
    // attackFinished going false, then the first shot counted, then attackFinished true again.
    float windUp = -1.0f, shot = -1.0f, done = -1.0f;
    for (int i = 0; i < testing::framesIn(8.0f) && done < 0.0f; ++i) {
      w.step();
      if (windUp < 0.0f && !ai.attackFinished) windUp = w.now();
      if (windUp >= 0.0f && shot < 0.0f && ai.NpcGunComponent->shotsFired() > 0) shot = w.now();
      if (shot >= 0.0f && ai.attackFinished) done = w.now();
    }
    ASSERT_GE(done, 0.0f);
    // The shot must follow the start of the sequence by 0.35 s. The margin of 0.026 s allows for
    // times being read at whole frames.
    EXPECT_NEAR(shot - windUp, 0.35f, 0.026f);
    EXPECT_GE(done - shot, 0.35f - 0.026f);
    // With the lower bound above, a shot at 2.0 s must see the sequence end between 2.324 s and
    // 3.151 s.
    EXPECT_LE(done - shot, 1.10f + 0.051f);
    // A shot sets attackTime two seconds ahead, not to the moment of firing. The idle test further
    // down sets the same value by hand to imitate a shot.
    EXPECT_NEAR(ai.attackTime, shot + 2.0f, 0.026f);
  }
}

TEST(AiCombat, TheAlertComesFirstAndTauntsNoOftenerThanTheDelay) {
  struct Case {
    bool withAlerts;
    const char* first;
  };
  for (const Case c : {Case{true, "alert.wav"}, Case{false, "taunt.wav"}}) {
    SCOPED_TRACE(c.first);
    NpcWorld w;
    // At 25 the player is inside the guard's reach of 30 but beyond the shooting range of 15.
    w.playerAt({0.0f, 0.0f, 25.0f});
    AI& ai = guard(w, [&](AI& a) {
      a.tauntSnds = {"taunt.wav"};
      if (c.withAlerts) a.alertSnds = {"alert.wav"};
      // A chance of 1 takes luck out, so the gaps between lines depend on the delay.
      a.tauntChance = 1.0f;
    });
    std::vector<std::pair<float, std::string>> lines;
    // A change in lastTauntTime marks a new line, whether alert or taunt. The clip is read in that
    // same frame, before another line can replace it.
    float last = ai.lastTauntTime;
    for (int i = 0; i < testing::framesIn(8.0f); ++i) {
      w.step();
      if (ai.lastTauntTime != last) {
        last = ai.lastTauntTime;
        lines.emplace_back(last, ai.vocalFx->clip);
      }
    }
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0].second, c.first);
    for (size_t i = 1; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].second, "taunt.wav");
      // Strictly more than 2 s must lie between lines, and the first pair includes the step from
      // the alert to the first taunt.
      EXPECT_GT(lines[i].first - lines[i - 1].first, 2.0f);
    }
  }
}

TEST(AiCombat, EveryClipOfASoundListGetsPlayed) {
  // Each list's clip is drawn afresh at every step or taunt; over a few dozen draws every clip
  // of the list turns up, the last one too.
  struct Case {
    const char* what;
    std::function<void(AI&)> set;
    // Picks the audio source to listen to. It is looked up after every step, so the test holds no
    // pointer to it between frames.
    std::function<const engine::audio::AudioSource*(AI&)> source;
  };
  const std::vector<std::string> clips = {"first.wav", "second.wav"};
  const Case cases[] = {
      {"footsteps on the way to his post",
       [&](AI& a) {
         a.footSteps = clips;
         // Short intervals give many draws: 12 s at 0.1 s a step leaves room for about 120, so
         // missing one of two clips is practically impossible.
         a.walkStepTime = 0.1f;
         a.runStepTime = 0.1f;
       },
       [](AI& a) { return a.footstepsFx.get(); }},
      {"taunts in a fight",
       [&](AI& a) {
         a.tauntSnds = clips;
         a.tauntChance = 1.0f;
         a.tauntDelay = 0.0f;
       },
       [](AI& a) { return a.vocalFx.get(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NpcWorld w;
    w.playerAt({0.0f, 0.0f, 25.0f});
    AI& ai = guard(w, c.set);
    w.run(1.5f);
    // Moved after the first 1.5 s, because his set-up records where he stands as his post.
    ai.startPosition = {0.0f, 0.0f, -30.0f};  // far from his post: he walks there
    std::vector<std::string> heard;
    for (int i = 0; i < testing::framesIn(12.0f); ++i) {
      w.step();
      const engine::audio::AudioSource* source = c.source(ai);
      ASSERT_NE(source, nullptr);
      if (!source->clip.empty() && std::find(heard.begin(), heard.end(), source->clip) == heard.end())
        heard.push_back(source->clip);
    }
    // Clips are collected in the order first heard, which is random, so the list is sorted before
    // the comparison.
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ(heard, (std::vector<std::string>{"first.wav", "second.wav"}));
  }
}

TEST(AiCombat, AHitRaisesTheReachSixfoldForSixSeconds) {
  NpcWorld w;
  // Far outside even the raised reach of 180, so no fight starts and disturbs the count.
  w.playerAt({0.0f, 0.0f, -1000.0f});
  AI& ai = guard(w);
  w.run(2.0f);
  EXPECT_FLOAT_EQ(ai.attackRangeAmt, 30.0f);
  ai.CharacterHealthComponent->ApplyDamage(1.0f);
  // Counted from the hit, the checks fall at about 0.5 s, 5.8 s and 6.4 s: 30 times 6 gives 180 at
  // the first two, and 30 returns after the six seconds.
  w.run(0.5f);
  EXPECT_FLOAT_EQ(ai.attackRangeAmt, 180.0f);
  w.run(5.3f);
  EXPECT_FLOAT_EQ(ai.attackRangeAmt, 180.0f);
  w.run(0.6f);
  EXPECT_FLOAT_EQ(ai.attackRangeAmt, 30.0f);
}

TEST(AiCombat, ForTwoSecondsAfterAShotTheIdleRoutineNeitherWalksNorStops) {
  NpcWorld w;
  w.playerAt({0.0f, 0.0f, -1000.0f});
  AI& ai = guard(w);
  auto* anim = ai.gameObject().getComponent<engine::anim::Animator>();
  w.run(1.5f);
  ai.startPosition = {0.0f, 0.0f, 10.0f};  // away from his post
  // The attack state serves as a marker: a stop would replace it with idle and a walk with the
  // walking state.
  anim->setInteger("AnimState", kAnimAttack);
  ai.attackTime = w.now() + 2.0f;
  // Ends 0.2 s before the two seconds are up. The further 0.6 s below passes the limit, and he
  // then sets off.
  w.run(1.8f);
  EXPECT_FALSE(ai.agent->hasPath()) << "no walk to the post";
  EXPECT_EQ(anim->getInteger("AnimState"), kAnimAttack) << "no stop either";
  w.run(0.6f);
  EXPECT_TRUE(ai.agent->hasPath());
  EXPECT_EQ(anim->getInteger("AnimState"), kAnimWalk);
}

TEST(AiCombat, AGuardSeesThePlayerInFrontAndShootsHim) {
  NpcWorld w;
  w.playerAt({0.0f, 0.9f, 10.0f});
  AI& ai = guard(w);
  ai.NpcGunComponent->damage = 5.0f;
  // Taken before the fight, so the last check shows that shots reached the player and were not
  // merely fired.
  const float before = w.shooter->hitPoints;
  w.run(5.0f);
  EXPECT_EQ(ai.target.get(), w.player);
  EXPECT_GT(ai.NpcGunComponent->shotsFired(), 0);
  EXPECT_LT(w.shooter->hitPoints, before);
}

TEST(AiCombat, ASoldierThePlayerKillsIsReportedAndGoes) {
  NpcWorld w;
  auto& rules = w.scene->createObject("Level").addComponent<framework::testing::RecordingRules>();
  w.playerAt({0.0f, 0.9f, -30.0f});
  AI& ai = w.soldier({0.0f, 0.0f, 0.0f}, [&](AI& a) {
    a.standWatch = true;
    auto* health = a.gameObject().getComponent<framework::CharacterHealth>();
    // Sixty hit points let him survive two shots and die of the third. Two thirds of that is 40,
    // and the first two shots together must bring him below it.
    health->hitPoints = 60.0f;
    for (int i = 0; i < 2; ++i) {
      auto& bone = w.scene->createObject("Bone", &a.transform());
      auto& body = bone.addComponent<engine::physics::Rigidbody>();
      body.isKinematic = true;
      health->ragdollBodies.emplace_back(&body);
    }
  });
  // A raw reference would dangle once he is destroyed. The Ref reads as empty instead, which is
  // how his removal is checked.
  engine::Ref<AI> soldier(&ai);
  w.run(1.5f);
  framework::Shot shot;
  // Starts 5 units behind the soldier at height 1 and flies along +Z through him. The attacker is
  // still the player standing at -30, so the kill is credited to him.
  shot.origin = {0.0f, 1.0f, -5.0f};
  shot.aim = engine::math::lookRotation({0.0f, 0.0f, 1.0f});
  shot.attacker = w.player;
  shot.attackerFaction = framework::kPlayerFaction;
  for (int i = 0; i < 2; ++i) framework::fireShot(w.engine, shot);
  w.step();
  ASSERT_TRUE(soldier);
  EXPECT_TRUE(soldier->damaged) << "below two thirds of his health, the player's hit turned him";
  framework::fireShot(w.engine, shot);
  w.step();
  EXPECT_FALSE(soldier);
  EXPECT_EQ(rules.victims, std::vector<std::string>{"Soldier"});
  EXPECT_TRUE(w.roster->agents().empty());
}

}  // namespace
}  // namespace game::npc

namespace game::npc {
namespace {

TEST(AiCombat, AWatchmanToldToHuntRespawnsIntoTheHuntButKeepsHisReach) {
  NpcWorld w;
  // Behind the guard and 35 away, so beyond his usual reach of 30; without the hunt he would not
  // take the player as a target.
  w.playerAt({0.0f, 0.9f, -35.0f});
  AI& ai = w.soldier({0.0f, 0.0f, 0.0f}, [](AI& a) { a.standWatch = true; });
  w.run(1.5f);
  // Set after activation, so the change must be picked up by a soldier already on watch.
  ai.huntPlayer = true;
  w.run(1.0f);
  EXPECT_EQ(ai.factionNum, 2);
  EXPECT_EQ(ai.target.get(), w.player);
  EXPECT_FLOAT_EQ(ai.attackRange, 2048.0f);
  EXPECT_FLOAT_EQ(ai.attackRangeAmt, 30.0f) << "the reach copied at activation stays";
  EXPECT_GT(glm::length(ai.agent->velocity()), 0.1f) << "running at the player";
}

}  // namespace
}  // namespace game::npc
