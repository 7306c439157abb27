// The soldiers' list of the debug panel: a line per live soldier with his side, his state, his
// reach and hearing, his target and his hit points, read from the soldier as he is now.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/core/debug_sections.hpp"
#include "game/npc/soldier_list.hpp"
#include "npc_world.hpp"

namespace game::npc {
namespace {

using testing::NpcWorld;

/// The list's lines, each split into its words.
std::vector<std::vector<std::string>> words(const std::string& text) {
  std::vector<std::vector<std::string>> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::vector<std::string> out;
    for (std::string w; words >> w;) out.push_back(w);
    lines.push_back(out);
  }
  return lines;
}

using Words = std::vector<std::string>;

TEST(SoldierList, ShowsEachLiveSoldierAsHeIsNow) {
  NpcWorld w;
  // Inert soldiers (no routine moves them): each test case sets what the list reads.
  auto inert = [](int faction) {
    return [faction](AI& a) {
      a.spawned = true;
      a.factionNum = faction;
    };
  };
  AI& guard = w.soldier({0.0f, 0.0f, 0.0f}, inert(2), "Guard");
  AI& buddy = w.soldier({3.0f, 0.0f, 0.0f}, inert(1), "Buddy");
  AI& rogue = w.soldier({6.0f, 0.0f, 0.0f}, inert(3), "Rogue");
  AI& resting = w.soldier({9.0f, 0.0f, 0.0f}, inert(2), "Resting");
  AI& gone = w.soldier({12.0f, 0.0f, 0.0f}, inert(2), "Gone");
  w.run(1.2f);

  // The guard sees the player; a hit has raised his reach and taken his hit points down.
  guard.target = w.player;
  guard.targetVisible = true;
  guard.attackRangeAmt = 180.0f;
  guard.CharacterHealthComponent->hitPoints = 65.6f;
  // The ally is after the guard, calm; the rogue fired a moment ago at the player's lean point.
  buddy.target = &guard.gameObject();
  buddy.listenRange = 12.4f;
  rogue.target = w.lean;
  rogue.attackTime = w.now() + 1.0f;
  // Switched off, and destroyed: neither is listed.
  resting.gameObject().setActive(false);
  w.engine.destroy(gone.gameObject());
  w.step();

  const auto lines = words(soldierList(w.engine));
  ASSERT_EQ(lines.size(), 4u) << soldierList(w.engine);
  EXPECT_EQ(lines[0], (Words{"soldier", "faction", "state", "reach", "hearing", "target", "hp"}));
  EXPECT_EQ(lines[1], (Words{"Guard", "2", "enemy", "seeing", "180", "30", "Player", "66"}));
  EXPECT_EQ(lines[2], (Words{"Buddy", "1", "ally", "calm", "30", "12", "Guard", "100"}));
  EXPECT_EQ(lines[3], (Words{"Rogue", "3", "rogue", "shooting", "30", "30", "Player", "(lean)", "100"}));

  // The same soldiers a moment later: the list is read afresh each time.
  rogue.attackTime = w.now() - 1.0f;
  rogue.target = nullptr;
  buddy.heardTarget = true;
  const auto later = words(soldierList(w.engine));
  ASSERT_EQ(later.size(), 4u);
  EXPECT_EQ(later[2], (Words{"Buddy", "1", "ally", "heard", "30", "12", "Guard", "100"}));
  EXPECT_EQ(later[3], (Words{"Rogue", "3", "rogue", "calm", "30", "30", "none", "100"}));
}

TEST(SoldierList, SaysSoWhenThereIsNoSoldierAndIsTheDebugPanelsSoldiersSection) {
  NpcWorld w;
  EXPECT_EQ(soldierList(w.engine), "no soldiers");

  addSoldierListToDebugPanel(w.engine);
  addSoldierListToDebugPanel(w.engine);  // a second start-up does not list them twice
  const auto& sections = engine::debugSections(w.engine).sections();
  ASSERT_EQ(sections.size(), 1u);
  EXPECT_EQ(sections[0].title, "Soldiers");
  w.soldier({0.0f, 0.0f, 0.0f}, [](AI& a) { a.spawned = true; }, "Guard");
  w.step();
  EXPECT_EQ(sections[0].write(w.engine), soldierList(w.engine));
  EXPECT_NE(sections[0].write(w.engine).find("Guard"), std::string::npos);
}

}  // namespace
}  // namespace game::npc
