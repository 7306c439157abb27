// The roster's closest-target search: whom a soldier is told of, by faction, distance, list order
// and the player's stance; and the list kept as soldiers come and go.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "framework/npc/npc_roster.hpp"
#include "framework/npc/stub_brain.hpp"

namespace framework {
namespace {

using testing::StubBrain;

// A searcher at x = 0 with the others along the x axis, so a soldier's distance is simply the size
// of his x. A test places soldiers and player, runs search(), and reads whom the searcher was told
// of from his stub's writes.
struct RosterWorld {
  RosterWorld() {
    scene = &engine.createScene("Roster");
    roster = &scene->createObject(kNpcManagerName).addComponent<NpcRoster>();
    // A bare object without tag or player component: the search knows the player only through the
    // PlayerSight passed to it.
    playerBody = &scene->createObject("Player").transform();
    // Must come after the roster is set, since soldier() adds to it. The searcher is therefore on
    // the list he searches.
    searcher = &soldier("Searcher", 0.0f, 2);
  }
  StubBrain& soldier(const std::string& name, float x, int faction) {
    engine::GameObject& o = scene->createObject(name);
    o.transform().setPosition({x, 0.0f, 0.0f});
    auto& brain = o.addComponent<StubBrain>();
    brain.faction = faction;
    roster->add(brain);
    return brain;
  }
  void playerAt(float x) { playerBody->setPosition({x, 0.0f, 0.0f}); }
  /// The search from the searcher's place with reach 30; returns what it wrote ("" for nothing).
  std::string search(int faction, PlayerSight sight) {
    searcher->faction = faction;
    // Cleared so that an earlier search cannot pass for this one's result. Of several writes the
    // last counts, as the target he ends up with.
    searcher->writes.clear();
    roster->closestTarget(*searcher, searcher->transform().position(), 30.0f, faction, sight);
    return searcher->writes.empty() ? "" : searcher->writes.back();
  }
  PlayerSight standing() const { return {playerBody, false, false}; }

  engine::Engine engine;
  engine::Scene* scene = nullptr;
  NpcRoster* roster = nullptr;
  engine::Transform* playerBody = nullptr;
  StubBrain* searcher = nullptr;
};

TEST(NpcRoster, FactionsDecideWhoIsOfferedAndWhetherThePlayerIs) {
  struct Case {
    int searcher;
    int other;
    const char* expected;  // other at 10, player at 20
  };
  // With the other at 10 and the player at 20, "player" means that the other was passed over. Two
  // soldiers of faction 2 ignore each other, while 1 against 1 finds nobody, because faction 1 is
  // not offered the player. Factions 0 and 7 get the player even with a soldier nearer.
  const Case cases[] = {
      {1, 1, ""},         {1, 2, "agent Other"}, {1, 3, "agent Other"}, {2, 1, "agent Other"},
      {2, 2, "player"},   {2, 3, "agent Other"}, {3, 1, "agent Other"}, {3, 2, "agent Other"},
      {3, 3, "player"},   {0, 2, "player"},      {7, 1, "player"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.searcher) + " vs " + std::to_string(c.other));
    RosterWorld w;
    w.soldier("Other", 10.0f, c.other);
    w.playerAt(20.0f);
    EXPECT_EQ(w.search(c.searcher, w.standing()), c.expected);
  }
}

TEST(NpcRoster, TheNearestWinsTheFirstInTheListAmongEqualsAndThePlayerOnlyWhenStrictlyNearer) {
  RosterWorld w;
  w.soldier("Far", 12.0f, 1);
  w.soldier("First", -8.0f, 1);
  w.soldier("Second", 8.0f, 1);
  w.playerAt(8.0f);
  EXPECT_EQ(w.search(2, w.standing()), "agent First") << "the player at the same distance is not nearer";
  // A tenth nearer than the two soldiers at 8 is enough to turn the choice.
  w.playerAt(7.9f);
  EXPECT_EQ(w.search(2, w.standing()), "player");
  w.playerAt(30.0f);
  EXPECT_EQ(w.search(2, w.standing()), "agent First") << "the player exactly at the reach is out of it";
}

TEST(NpcRoster, AHuntingSoldierIsAlwaysGivenThePlayer) {
  RosterWorld w;
  w.soldier("Near", 1.0f, 1);
  w.playerAt(500.0f);
  w.searcher->hunting = true;
  // Faction 1 is otherwise not offered the player, and 500 is far beyond the reach of 30; hunting
  // overrides both.
  EXPECT_EQ(w.search(1, w.standing()), "player");
}

TEST(NpcRoster, ACrouchingOrPronePlayerIsFoundOnlyNearerUnlessHeard) {
  struct Case {
    bool crouched, prone, heard;
    float playerAt;
    bool found;
  };
  // Reach 30: crouched 12, prone 9.
  const Case cases[] = {
      {true, false, false, 11.9f, true}, {true, false, false, 12.1f, false}, {false, true, false, 8.9f, true},
      {false, true, false, 9.1f, false}, {true, true, false, 11.9f, true},   {true, false, true, 29.0f, true},
      {false, true, true, 29.0f, true},  {false, false, false, 29.0f, true},
  };
  // Crouching leaves 0.4 of the reach and lying prone 0.3. With both flags set crouching decides:
  // 11.9 is found, though it is beyond 9. A heard player is found at 29 in either stance.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.playerAt));
    RosterWorld w;
    w.playerAt(c.playerAt);
    w.searcher->heardPlayer = c.heard;
    EXPECT_EQ(w.search(2, {w.playerBody, c.crouched, c.prone}), c.found ? "player" : "");
  }
}

TEST(NpcRoster, NothingFoundLeavesTheTargetAndAGoneSoldierIsPassedOver) {
  RosterWorld w;
  StubBrain& gone = w.soldier("Gone", 5.0f, 1);
  w.engine.destroy(gone.gameObject());
  w.engine.step(0.1f);
  EXPECT_EQ(w.search(2, PlayerSight{}), "") << "no player, the only soldier destroyed";
  // The two are the searcher and the destroyed soldier, whose entry remains but no longer leads to
  // anyone.
  EXPECT_EQ(w.roster->agents().size(), 2u) << "still listed until taken off";
  w.roster->remove(*w.searcher);
  EXPECT_EQ(w.roster->agents().size(), 0u) << "taking one off also drops the gone";
}

TEST(NpcRoster, ASoldierIsListedOnce) {
  RosterWorld w;
  // The constructor has already added him, so this is the second time.
  w.roster->add(*w.searcher);
  EXPECT_EQ(w.roster->agents().size(), 1u);
}

}  // namespace
}  // namespace framework
