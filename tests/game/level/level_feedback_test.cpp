// What the HUD tells the player beyond the counters: why a mission was lost, the won mission's
// figures, the health bar, the hit and kill markers, the red edge of a hurt and the flash of a
// counter that changed.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/ui/image.hpp"
#include "framework/combat/character_health.hpp"
#include "level_world.hpp"

namespace game::level {
namespace {

using testing::LevelSetUp;
using testing::LevelWorld;

/// The level world with the HUD's feedback pieces bound.
struct FeedbackWorld : LevelWorld {
  // Everything is bound in the constructor, before a test takes its first step, so start-up
  // already finds the pieces in place.
  explicit FeedbackWorld(const LevelSetUp& setUp = {}) : LevelWorld(setUp) {
    reason = &child(*failPanel, "Reason").addComponent<engine::ui::Text>();
    figures = &child(*completePanel, "Figures").addComponent<engine::ui::Text>();
    engine::GameObject& feedback = child(*hudObject, "Feedback");
    healthFill = &child(feedback, "HealthFill").addComponent<engine::ui::Image>();
    hitMarker = &child(feedback, "HitMarker");
    killMarker = &child(feedback, "KillMarker");
    hitMarker->setActive(false);
    killMarker->setActive(false);
    // The order is a contract: litEdges() names the edges by position, and the tests read the
    // right-hand one as edges[1]. A change here must be made in both places.
    for (const char* side : {"Top", "Right", "Bottom", "Left"}) {
      auto& edge = child(feedback, side).addComponent<engine::ui::Image>();
      // The edge starts red but fully transparent; how strongly it shows is read from the alpha
      // alone.
      edge.color = {1.0f, 0.0f, 0.0f, 0.0f};
      edges.push_back(&edge);
      hud->DamageEdges.emplace_back(&edge);
    }
    hud->FailReason = reason;
    hud->CompleteFigures = figures;
    hud->HealthFill = healthFill;
    hud->HitMarker = hitMarker;
    hud->KillMarker = killMarker;
    // The two counters get different colours so that a flash which returned both to one common
    // colour would be noticed.
    scoreText->color = {1.0f, 1.0f, 1.0f, 1.0f};
    enemiesText->color = {0.5f, 0.8f, 1.0f, 1.0f};
    hud->FlashingCounters = {scoreText, enemiesText};
    shooter = player->getComponent<framework::ShooterPlayer>();
  }

  /// Which edges show, "TRBL" with '-' for a hidden one.
  std::string litEdges() const {
    std::string out;
    const char* names = "TRBL";
    // An alpha of 0.01 or less counts as hidden, so the last trace of a fade does not read as lit.
    for (size_t i = 0; i < edges.size(); ++i) out += edges[i]->color.w > 0.01f ? names[i] : '-';
    return out;
  }

  engine::ui::Text* reason = nullptr;
  engine::ui::Text* figures = nullptr;
  engine::ui::Image* healthFill = nullptr;
  engine::GameObject* hitMarker = nullptr;
  engine::GameObject* killMarker = nullptr;
  std::vector<engine::ui::Image*> edges;
  framework::ShooterPlayer* shooter = nullptr;
};

// --- Why the mission was lost ----------------------------------------------------------------

TEST(LossReason, TheFailPanelSaysWhatEndedTheMission) {
  struct Case {
    const char* expected;
    std::function<void(FeedbackWorld&)> lose;
  };
  const Case cases[] = {
      {"Time is up", [](FeedbackWorld& w) { w.run(3.0f); }},
      {"Out of rounds",
       [](FeedbackWorld& w) {
         w.gun->roundsLeft = 0;
         w.manager->reportShot();
       }},
      {"You were killed", [](FeedbackWorld& w) { w.shooter->ApplyDamage(500.0f); }},
      {"You were spotted", [](FeedbackWorld& w) { w.hud->Game_LossWithReason("You were spotted"); }},
      {"Mission failed", [](FeedbackWorld& w) { w.hud->Game_Loss(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    LevelSetUp setUp;
    // Short enough for the first case to run out of time within its 3 s. The other cases lose
    // right after the first step, well before the limit.
    setUp.timeLimit = 2;
    FeedbackWorld w(setUp);
    // Old text in the line shows that the loss writes the reason each time, including the general
    // one when none was given.
    w.reason->text = "stale";
    w.step();
    c.lose(w);
    EXPECT_TRUE(w.failPanel->activeSelf());
    EXPECT_EQ(w.reason->text, c.expected);
  }
}

TEST(LossReason, ALossAfterAContinueGivesItsOwnReason) {
  FeedbackWorld w;
  w.step();
  w.gun->roundsLeft = 0;
  w.manager->reportShot();
  // The continue ends the first loss. Without that the second loss might be ignored, or the panel
  // might still say that the rounds ran out.
  w.hud->PlayerRewards();
  w.shooter->ApplyDamage(500.0f);
  EXPECT_EQ(w.reason->text, "You were killed");
}

// --- The won mission's figures ---------------------------------------------------------------

TEST(WinFigures, TheCompletePanelShowsTimeKillsHeadShotsAccuracyAndPointsEarned) {
  LevelSetUp setUp;
  setUp.enemies = 3;
  // Far above the 65 s or so that the mission lasts, so the time limit cannot end it first.
  setUp.timeLimit = 300;
  FeedbackWorld w(setUp);
  w.engine.settings().setInt("HighScore", 1000);
  w.step();
  // Over a minute, to make the time carry into minutes and pad its seconds: 65 s reads 1:05.
  w.run(64.9f);
  auto& victim = w.objectNamed("Soldier").addComponent<framework::CharacterHealth>();
  // Four rounds: three reach a target (one of them a head-shot kill), one misses; three kills.
  for (int shot = 0; shot < 4; ++shot) {
    // Hit, head shot and kill are reported before the round that caused them. The third kill
    // therefore starts the win while two of the four rounds are still unreported, and the figures
    // must count those too: 3 hits in 4 rounds give 75%, where 2 rounds would have given 100%.
    if (shot < 3) w.manager->reportTargetHit(true);
    if (shot == 1) w.manager->reportHeadShot();
    if (shot < 3) w.manager->reportKill(victim);
    w.manager->reportShot();
  }
  ASSERT_EQ(w.manager->remainingEnemies(), 0);
  w.run(1.0f);
  EXPECT_TRUE(w.completePanel->activeSelf());
  // 3 kills × 20 + a head shot's 40 + the level bonus 250, all added to the balance.
  EXPECT_EQ(w.storedInt("HighScore"), 1350);
  // The last figure is what the balance gained, 1350 - 1000, and not the level score, which would
  // be 3 × 10 + 20 + 250 = 300.
  EXPECT_EQ(w.figures->text, "1:05\n3\n1\n75%\n350");
}

TEST(WinFigures, AMissionWonWithoutAShotHasNoAccuracy) {
  struct Case {
    int fired;
    int hit;
    const char* accuracy;
  };
  // The percentage is rounded to the nearest whole number, so 2 of 3 gives 67%. One round can hit
  // several targets, so 4 hits from 1 round are held at 100%, and with no rounds fired a dash
  // stands in for a division by zero.
  for (const Case c : {Case{0, 0, "-"}, Case{3, 1, "33%"}, Case{3, 2, "67%"}, Case{1, 1, "100%"}, Case{1, 4, "100%"}}) {
    SCOPED_TRACE(std::to_string(c.fired) + " fired, " + std::to_string(c.hit) + " hit");
    FeedbackWorld w;
    w.step();
    for (int i = 0; i < c.hit; ++i) w.manager->reportTargetHit(false);
    for (int i = 0; i < c.fired; ++i) w.manager->reportShot();
    w.hud->Game_Complete();
    // The figures are read once the panel's delay has passed, as they belong to the panel and not
    // to the moment of the win.
    w.run(kWinPanelDelay);
    EXPECT_EQ(w.figures->text, std::string("0:00\n0\n0\n") + c.accuracy + "\n250");
  }
}

// --- Health bar, markers, red edges, flashes ---------------------------------------------------

TEST(HealthBar, FollowsThePlayersHitPoints) {
  FeedbackWorld w;
  // A maximum other than 100 shows that the bar is a fraction of the maximum: 150 of 200 left
  // gives 0.75.
  w.shooter->maxHitPoints = 200.0f;
  w.shooter->hitPoints = 200.0f;
  w.step();
  EXPECT_FLOAT_EQ(w.healthFill->fillAmount, 1.0f);
  w.shooter->ApplyDamage(50.0f);
  w.step();
  EXPECT_FLOAT_EQ(w.healthFill->fillAmount, 0.75f);
  // More than the 150 points left, so the raw fraction would be negative.
  w.shooter->ApplyDamage(500.0f);
  w.step();
  EXPECT_FLOAT_EQ(w.healthFill->fillAmount, 0.0f) << "never below empty";
}

TEST(HitMarker, AHitShowsTheHitMarkerBrieflyAndAKillTheKillMarker) {
  FeedbackWorld w;
  w.step();
  w.manager->reportTargetHit(false);
  w.step();
  EXPECT_TRUE(w.hitMarker->activeSelf());
  EXPECT_FALSE(w.killMarker->activeSelf());
  w.run(kHitMarkerSeconds + 0.1f);
  EXPECT_FALSE(w.hitMarker->activeSelf());

  // Both reports come before a single step, so the kill has to take the place of a marker that has
  // not run out yet.
  w.manager->reportTargetHit(false);
  w.manager->reportTargetHit(true);  // the kill replaces the hit
  w.step();
  EXPECT_FALSE(w.hitMarker->activeSelf());
  EXPECT_TRUE(w.killMarker->activeSelf());
  w.run(kHitMarkerSeconds);  // past a hit marker's time, counted from the report
  EXPECT_TRUE(w.killMarker->activeSelf()) << "a kill stays up longer";
  w.run(kKillMarkerSeconds);
  EXPECT_FALSE(w.killMarker->activeSelf());
}

// Only the level parts of the two vectors count, and the larger of the forward and sideways shares
// picks the side: 5 to the right and 1 ahead is Right. With no level direction left, as for an
// attacker straight above, the answer is Around.
TEST(DamageSide, TheEdgeTowardTheAttackerAsTheViewSeesIt) {
  struct Case {
    engine::Vec3 forward;
    engine::Vec3 toAttacker;
    DamageSide side;
  };
  // The ground plane is x and z, with y as height. Facing +X, an attacker toward +Z is therefore
  // on the left.
  const engine::Vec3 north{0.0f, 0.0f, 1.0f};
  const engine::Vec3 east{1.0f, 0.0f, 0.0f};
  const Case cases[] = {
      {north, {0.0f, 0.0f, 5.0f}, DamageSide::Front},
      {north, {0.0f, 3.0f, -5.0f}, DamageSide::Back},  // height does not matter
      {north, {5.0f, 0.0f, 1.0f}, DamageSide::Right},
      {north, {-5.0f, 0.0f, -1.0f}, DamageSide::Left},
      {east, {0.0f, 0.0f, 5.0f}, DamageSide::Left},
      {east, {0.0f, 0.0f, -5.0f}, DamageSide::Right},
      {{0.0f, -0.8f, 0.6f}, {-5.0f, 0.0f, 0.0f}, DamageSide::Left},  // looking down: its level part
      {north, {0.0f, 4.0f, 0.0f}, DamageSide::Around},
      {north, {0.0f, 0.0f, 0.0f}, DamageSide::Around},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.toAttacker.x) + " " + ::testing::PrintToString(c.toAttacker.z));
    EXPECT_EQ(damageSide(c.forward, c.toAttacker), c.side);
  }
}

TEST(DamageEdge, AHurtLightsTheEdgeTowardTheAttackerAndItFades) {
  FeedbackWorld w;
  w.step();
  const engine::Vec3 at = w.player->transform().position();
  engine::GameObject& attacker = w.objectNamed("Attacker");
  attacker.transform().setPosition(at + engine::Vec3{10.0f, 0.0f, 0.0f});  // to the right of a player facing +Z
  framework::Damage shot;
  shot.amount = 5.0f;
  shot.attacker = &attacker;
  w.shooter->takeDamage(shot);
  w.step();
  EXPECT_EQ(w.litEdges(), "-R--");
  // Taken one step after the hurt and compared at half time, to tell a gradual fade from an edge
  // that stays at full strength and then switches off.
  const float early = w.edges[1]->color.w;
  w.run(kDamageEdgeSeconds / 2);
  EXPECT_LT(w.edges[1]->color.w, early);
  EXPECT_GT(w.edges[1]->color.w, 0.0f);
  w.run(kDamageEdgeSeconds);
  EXPECT_EQ(w.litEdges(), "----");

  // Without an attacker there is no side to point to, so all four edges light. They had gone dark
  // before this, so none is left over from the first hurt.
  w.shooter->ApplyDamage(5.0f);  // no attacker
  w.step();
  EXPECT_EQ(w.litEdges(), "TRBL");
}

TEST(CounterFlash, ACounterThatChangesFlashesAndReturnsToItsOwnColour) {
  FeedbackWorld w;
  w.step(2);
  EXPECT_EQ(w.scoreText->color, (engine::Color{1.0f, 1.0f, 1.0f, 1.0f})) << "the start-up values do not flash";
  w.manager->ScoreAddForBody();
  w.step();
  EXPECT_EQ(w.scoreText->color, kCounterFlashColor);
  EXPECT_EQ(w.enemiesText->color, (engine::Color{0.5f, 0.8f, 1.0f, 1.0f})) << "an unchanged counter stays";
  // The margin of 0.1 s puts the check clearly after the end of the flash.
  w.run(kCounterFlashSeconds + 0.1f);
  EXPECT_EQ(w.scoreText->color, (engine::Color{1.0f, 1.0f, 1.0f, 1.0f}));
  w.manager->CountEnemies();
  w.step();
  EXPECT_EQ(w.enemiesText->color, kCounterFlashColor);
  w.run(kCounterFlashSeconds + 0.1f);
  // Back to the counter's own blue, so the colour from before the flash has to be kept for each
  // counter separately.
  EXPECT_EQ(w.enemiesText->color, (engine::Color{0.5f, 0.8f, 1.0f, 1.0f}));
}

}  // namespace
}  // namespace game::level
