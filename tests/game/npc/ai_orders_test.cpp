// The ally's side of the player's orders: the follow toggle and its guard, the replies and the
// jokes, who ignores the command, the ordered move against a turn, a soldier a move trigger
// leads, the change of sides; and the editor markers of the overlay.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/audio/audio_system.hpp"
#include "engine/core/debug_draw.hpp"
#include "engine/physics/collider.hpp"
#include "framework/npc/move_trigger.hpp"
#include "npc_world.hpp"
#include "tone_wav.hpp"

namespace game::npc {
namespace {

namespace fs = std::filesystem;
using engine::Vec3;
using testing::NpcWorld;

// These paths are relative to the content root. The same constants name the files written below
// and the clips given to the ally, so the two cannot drift apart.
constexpr const char* kStay = "sounds/stay.wav";
constexpr const char* kFollow = "sounds/follow.wav";
constexpr const char* kJoke = "sounds/joke.wav";
constexpr const char* kMoveTo = "sounds/move_to.wav";

/// The soldiers' range with voice clips to speak: replies of 0.5 s, a joke of 2 s.
struct OrdersWorld : NpcWorld {
  // The process number in the folder name keeps test programs running side by side from deleting
  // each other's clips.
  OrdersWorld() : folder(fs::temp_directory_path() / ("talon-orders-" + std::to_string(::getpid()))) {
    fs::create_directories(folder / "sounds");
    for (const char* clip : {kStay, kFollow, kMoveTo}) talon_test::writeToneWav(folder / clip, 0.5);
    talon_test::writeToneWav(folder / kJoke, 2.0);
    engine::audio::audioSystem(engine).setContentRoot(folder);
  }
  ~OrdersWorld() {
    // Passing an error code keeps a failed clean-up from throwing out of the destructor, which
    // would end the program.
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  /// An ally standing watch 3 units in front of the player, facing him, who takes orders on use.
  AI& ally(const std::function<void(AI&)>& configure = {}) {
    return soldier({0.5f, 0.0f, 7.0f}, [&](AI& a) {
      a.factionNum = 1;
      a.followOnUse = true;
      a.standWatch = true;
      a.stayFx1 = kStay;
      a.followFx1 = kFollow;
      a.jokeFx = kJoke;
      a.moveToFx1 = kMoveTo;
      // Applied last, so a test can change the side, the following or any other default set above.
      if (configure) configure(a);
    }, "Ally");
  }
  // Counts a missing voice source as silence, so the check also works on a soldier who has not
  // spoken.
  bool says(AI& a, const char* clip) { return a.vocalFx && a.vocalFx->isPlayingClip(clip); }
  fs::path folder;
};

TEST(AiOrders, TwoCommandsWithinHalfASecondToggleFollowingOnceAndTheSecondOnlyCounts) {
  struct Case {
    float gap;
    bool following;
    int counted;
  };
  // After 0.3 s the second command is counted but does not toggle, so he still follows. After 0.6
  // s it toggles him back and the count falls to 0.
  for (const Case c : {Case{0.3f, true, 2}, Case{0.6f, false, 0}}) {
    SCOPED_TRACE(c.gap);
    OrdersWorld w;
    AI& ai = w.ally();
    w.run(1.0f);
    ai.CommandNPC();
    EXPECT_TRUE(ai.followPlayer);
    w.run(c.gap);
    ai.CommandNPC();
    EXPECT_EQ(ai.followPlayer, c.following);
    // A pause of 0.5 s or more ends the series without counting the command.
    EXPECT_EQ(ai.jokeCount, c.counted);
  }
}

TEST(AiOrders, TheToggleAnswersFromItsPairButNotOverAJokeStillPlaying) {
  struct Case {
    const char* what;
    bool following;
    // How long before the command the joke began: 1.5 s leaves half a second still to play, while
    // 2.1 s is just past its end.
    float jokeStartedAgo;  // the joke lasts 2 s
    const char* heard;     // nullptr: no reply
  };
  const Case cases[] = {
      {"told to follow", false, 10.0f, kFollow},
      {"told to stay", true, 10.0f, kStay},
      {"told to follow while a joke plays", false, 1.5f, nullptr},
      {"told to stay while a joke plays", true, 1.5f, nullptr},
      {"told to follow just after a joke", false, 2.1f, kFollow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OrdersWorld w;
    AI& ai = w.ally([&](AI& a) { a.followPlayer = c.following; });
    w.run(3.0f);
    // jokePlaying holds the time a joke began. It is set by hand, so no joke sounds and any clip
    // heard below is the reply.
    ai.jokePlaying = w.now() - c.jokeStartedAgo;
    ai.CommandNPC();
    EXPECT_NE(ai.followPlayer, c.following) << "the toggle happens either way";
    // This compares pointers, not text. It works because the table uses the same constants, so a
    // new case must use them too.
    EXPECT_EQ(w.says(ai, kFollow), c.heard == kFollow);
    EXPECT_EQ(w.says(ai, kStay), c.heard == kStay);
    if (c.heard) {
      EXPECT_FLOAT_EQ(ai.vocalFx->spatialBlend, 1.0f) << "heard from where he stands";
    }
  }
}

TEST(AiOrders, OnlyAnAllyWhoTakesOrdersOnUseHeedsTheCommand) {
  struct Case {
    const char* what;
    int faction;
    bool followOnUse;
    bool heeds;
  };
  const Case cases[] = {
      {"an ally who takes orders", 1, true, true},
      {"an ally without followOnUse", 1, false, false},
      {"an enemy with followOnUse", 2, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OrdersWorld w;
    AI& ai = w.ally([&](AI& a) {
      a.factionNum = c.faction;
      a.followOnUse = c.followOnUse;
      a.attackRange = 0.1f;  // the enemy is not to turn on the player for a fight
    });
    w.run(1.0f);
    ai.CommandNPC();
    // The flags change with the command itself, but the turn needs a frame to begin before it can
    // be checked.
    w.step();
    EXPECT_EQ(ai.followPlayer, c.heeds);
    EXPECT_EQ(ai.jokeCount, c.heeds ? 1 : 0);
    EXPECT_EQ(ai.commandedTime > 0.0f, c.heeds);
    EXPECT_EQ(ai.turning, c.heeds) << "he turns to the player";
    EXPECT_EQ(w.says(ai, kFollow), c.heeds);
    EXPECT_EQ(ai.npcTakesOrders(), c.heeds);
  }
}

TEST(AiOrders, TheJokeComesOnTheThirtyFourthCommandOfASeries) {
  OrdersWorld w;
  AI& ai = w.ally();
  w.run(1.0f);
  for (int i = 1; i <= 33; ++i) {
    ai.CommandNPC();
    // Well under the half second that ends a series, so all 33 commands are counted although most
    // of them toggle nothing.
    w.run(0.1f);
  }
  EXPECT_EQ(ai.jokeCount, 33);
  EXPECT_FALSE(w.says(ai, kJoke));
  ai.CommandNPC();
  EXPECT_TRUE(w.says(ai, kJoke));
  // The joke sets the count back to 0, so another takes a full series again, and jokePlaying takes
  // the present time so that later replies can keep quiet.
  EXPECT_EQ(ai.jokeCount, 0);
  EXPECT_FLOAT_EQ(ai.jokePlaying, w.now());
}

TEST(AiOrders, APauseOfHalfASecondEndsTheSeriesAndTheCommandAfterItIsNotCounted) {
  struct Case {
    float pause;
    int countAfter;
  };
  for (const Case c : {Case{0.45f, 11}, Case{0.55f, 0}}) {
    SCOPED_TRACE(c.pause);
    OrdersWorld w;
    AI& ai = w.ally();
    w.run(1.0f);
    for (int i = 0; i < 10; ++i) {
      ai.CommandNPC();
      w.run(0.1f);
    }
    // The loop has already waited 0.1 s after its last command. For a pause of 0.45 s another 0.35
    // s is run, and the eleventh command brings the count to 11.
    w.run(c.pause - 0.1f);
    ai.CommandNPC();
    EXPECT_EQ(ai.jokeCount, c.countAfter);
    // The count starts again with the next one.
    w.run(0.1f);
    ai.CommandNPC();
    EXPECT_EQ(ai.jokeCount, c.countAfter + 1);
  }
}

TEST(AiOrders, AnOrderedMoveCancelsATurnAtItsNextStepAndTheNextToggleClearsTheFlag) {
  OrdersWorld w;
  // The agent no longer rotates him, so a change of facing comes from the turn under test and not
  // from walking.
  AI& ai = w.ally([](AI& a) { a.gameObject().getComponent<engine::nav::NavMeshAgent>()->updateRotation = false; });
  w.playerAt({6.0f, 0.9f, 9.0f});  // off to his side: a turn of a while
  w.run(1.0f);
  ai.CommandNPC();
  w.step();
  // Without a turn under way, the cancelling checked below would pass for nothing.
  ASSERT_TRUE(ai.turning);
  ai.GoToPosition({0.0f, 0.0f, -10.0f}, true);
  EXPECT_TRUE(ai.cancelRotate);
  EXPECT_TRUE(ai.orderedMove);
  EXPECT_EQ(ai.startPosition, Vec3(0.0f, 0.0f, -10.0f));
  w.step();
  EXPECT_FALSE(ai.turning);
  EXPECT_FALSE(ai.cancelRotate) << "the turn that ended clears it";

  // With no turn to end it, the flag stands until the next toggle clears it, and that toggle's
  // turn runs.
  ai.GoToPosition({0.0f, 0.0f, -10.0f}, true);
  w.run(1.0f);
  EXPECT_TRUE(ai.cancelRotate);
  ai.CommandNPC();
  EXPECT_FALSE(ai.orderedMove);
  w.step();
  EXPECT_TRUE(ai.turning);
}

TEST(AiOrders, ASoldierAMoveTriggerLeadsIgnoresTheUseCommandAndMoveOrders) {
  OrdersWorld w;
  // Already following, so a command that got through would show at once by switching it off.
  AI& ai = w.ally([](AI& a) { a.followPlayer = true; });
  engine::GameObject& gate = w.scene->createObject("Gate");
  gate.transform().setPosition({20.0f, 0.0f, 20.0f});
  gate.addComponent<engine::physics::BoxCollider>().isTrigger = true;
  gate.addComponent<framework::MoveTrigger>().npcToMove = &ai;
  w.run(1.0f);
  EXPECT_TRUE(ai.leadPlayer);
  // The helper had set this to true; being led by the trigger takes it away, which is why the use
  // command no longer reaches him.
  EXPECT_FALSE(ai.followOnUse);
  EXPECT_FALSE(ai.npcTakesOrders());
  ai.CommandNPC();
  EXPECT_TRUE(ai.followPlayer) << "the command changed nothing";
  EXPECT_EQ(ai.jokeCount, 0);
  // MoveOrder returns how many soldiers it sent: none here, and one for the follower in the next
  // test.
  EXPECT_EQ(w.roster->MoveOrder({0.0f, 0.0f, -10.0f}), 0);
  EXPECT_FALSE(ai.orderedMove);
}

TEST(AiOrders, TheRostersMoveOrderSendsAFollowerRunningAndHeAnswersBesideThePlayer) {
  OrdersWorld w;
  AI& ai = w.ally([](AI& a) { a.followPlayer = true; });
  w.run(1.0f);
  EXPECT_EQ(w.roster->MoveOrder({4.0f, 0.0f, -5.0f}), 1);
  EXPECT_FALSE(ai.followPlayer);
  EXPECT_TRUE(ai.orderedMove);
  EXPECT_TRUE(ai.cancelRotate);
  EXPECT_EQ(ai.startPosition, Vec3(4.0f, 0.0f, -5.0f));
  EXPECT_TRUE(w.says(ai, kMoveTo));
  // A blend of 0 plays the answer without a position, unlike the toggle's reply, which is placed
  // where he stands.
  EXPECT_FLOAT_EQ(ai.vocalFx->spatialBlend, 0.0f);
  w.run(6.0f);
  // The spot is about 12.5 units from where he starts, so he has to move briskly to be there
  // within 6 s. Arrival counts from pickNextDestDist away.
  EXPECT_LT(glm::distance(ai.transform().position(), Vec3(4.0f, 0.0f, -5.0f)), ai.pickNextDestDist);
}

TEST(AiOrders, ChangingSidesDropsTheTargetAndTheNextSearchPicksByTheNewSide) {
  OrdersWorld w;
  AI& enemy = w.soldier({-6.0f, 0.0f, 0.0f}, [](AI& a) { a.spawned = true; }, "Enemy");
  AI& ally = w.ally();
  w.playerAt({0.5f, 0.9f, 12.0f});
  w.step();
  // Called directly so that the result does not wait for his own search. The player is nearer, 5
  // units against more than 9, but is passed over as a friend.
  w.roster->closestTarget(ally, ally.transform().position(), 30.0f, ally.factionNum, w.motor);
  ASSERT_EQ(ally.target.get(), &enemy.gameObject());
  ally.ChangeFaction(2);
  EXPECT_EQ(ally.factionNum, 2);
  EXPECT_FALSE(ally.target);
  w.roster->closestTarget(ally, ally.transform().position(), 30.0f, ally.factionNum, w.motor);
  EXPECT_EQ(ally.target.get(), w.player) << "the enemy is a friend now; the player is not";
}

TEST(AiOverlay, TheEditorMarkersShowTheEyeTheFacingTheSightLineAndTheBody) {
  struct Case {
    const char* what;
    bool wallBetween;
  };
  for (const Case c : {Case{"clear sight", false}, Case{"a wall between", true}}) {
    SCOPED_TRACE(c.what);
    OrdersWorld w;
    AI& ai = w.ally([](AI& a) { a.drawDebugGizmos = true; });
    if (c.wallBetween) {
      engine::GameObject& wall = w.scene->createObject("Wall");
      // The ally stands at z = 7 and the point he last saw lies 10 units ahead, so a thin wall at
      // z = 12 cuts the line between them.
      wall.transform().setPosition({0.5f, 1.0f, 12.0f});
      wall.addComponent<engine::physics::BoxCollider>().size = {4.0f, 2.0f, 0.2f};
    }
    w.step();
    // Turned after the step, which may have moved his facing, so the markers can be expected along
    // the plain axes.
    ai.transform().setRotation(engine::math::euler(0.0f, 0.0f, 0.0f));
    const Vec3 feet = ai.transform().position();
    ai.lastVisibleTargetPosition = feet + Vec3(0.0f, 0.4f, 10.0f);
    engine::DebugDrawList draw;
    ai.onDrawGizmos(draw);
    const engine::Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};
    // Looks through all the spheres, whatever their order: the colour and the 0.2 radius must
    // match exactly, the position to within a thousandth.
    auto sphereAt = [&](Vec3 p, engine::Color colour) {
      for (const auto& s : draw.spheres)
        if (glm::distance(s.center, p) < 1e-3f && s.color == colour && s.radius == 0.2f) return true;
      return false;
    };
    const Vec3 eye = feet + Vec3(0.0f, ai.eyeHeight, 0.0f);
    EXPECT_TRUE(sphereAt(eye, red)) << "the eye";
    EXPECT_TRUE(sphereAt(eye + Vec3(0.0f, 0.0f, 0.6f), green)) << "the facing";
    const float radius = ai.agent->radius;
    // With the next check, this marks the width of the body: one sphere an agent's radius to each
    // side of the eye.
    EXPECT_TRUE(sphereAt(eye + Vec3(radius, 0.0f, 0.0f), blue));
    EXPECT_TRUE(sphereAt(eye - Vec3(radius, 0.0f, 0.0f), blue));
    // A wall in the way turns both the line and the sphere at its end from green to red.
    const engine::Color sight = c.wallBetween ? red : green;
    EXPECT_TRUE(sphereAt(ai.lastVisibleTargetPosition, sight)) << "the last point seen";
    bool sightLine = false;
    for (const auto& l : draw.lines) sightLine |= l.from == eye && l.to == ai.lastVisibleTargetPosition && l.color == sight;
    EXPECT_TRUE(sightLine);
  }
}

}  // namespace
}  // namespace game::npc
