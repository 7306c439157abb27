// The soldier's spotting event: raised by the sight check that first sees the player (his body
// or his lean point), not again while he stays in sight, and again once he was lost and seen anew.

#include <gtest/gtest.h>

#include "npc_world.hpp"

namespace game::npc {
namespace {

using testing::NpcWorld;

/// A calm soldier at the origin facing +Z, past his warm-up, counting his spotting events.
struct Spotter {
  explicit Spotter(NpcWorld& w)
      : ai(w.soldier({0.0f, 0.0f, 0.0f}, [](AI& a) { a.spawned = true; })) {
    w.run(1.2f);
    ai.transform().setPosition({0.0f, 0.0f, 0.0f});
    ai.onSpotPlayer.addListener([this] { ++spotted; });
    w.gun->shotTime = -100.0f;
  }
  void check() { AiProbe(ai).CanSeeTarget(); }
  AI& ai;
  int spotted = 0;
};

TEST(AiSpotPlayer, TheFirstCheckThatSeesThePlayerRaisesItOnceAndLosingHimArmsItAgain) {
  struct Case {
    const char* what;
    bool viaLean;
  };
  for (const Case c : {Case{"his body", false}, Case{"his lean point", true}}) {
    SCOPED_TRACE(c.what);
    NpcWorld w;
    Spotter s(w);
    w.playerAt({0.0f, 0.9f, 10.0f});
    s.ai.target = c.viaLean ? w.lean : w.player;
    s.check();
    EXPECT_TRUE(s.ai.targetVisible);
    EXPECT_EQ(s.spotted, 1);
    s.check();
    EXPECT_EQ(s.spotted, 1) << "still in sight";

    w.playerAt({0.0f, 0.9f, -10.0f});  // behind the calm soldier: unseen
    s.check();
    EXPECT_FALSE(s.ai.targetVisible);
    EXPECT_EQ(s.spotted, 1);
    w.playerAt({0.0f, 0.9f, 10.0f});
    s.check();
    EXPECT_EQ(s.spotted, 2) << "seen anew";
  }
}

TEST(AiSpotPlayer, SeeingAnotherSoldierIsNoSpotting) {
  NpcWorld w;
  Spotter s(w);
  AI& other = w.soldier({0.0f, 0.0f, 8.0f}, [](AI& a) { a.factionNum = 1; }, "Ally");
  w.playerAt({30.0f, 0.9f, -30.0f});
  s.ai.target = &other.gameObject();
  s.ai.TargetAIComponent = &other;
  s.check();
  EXPECT_TRUE(s.ai.targetVisible);
  EXPECT_EQ(s.spotted, 0);
}

}  // namespace
}  // namespace game::npc
