// The level the framework reports to: registered while it is enabled, and read as none once it
// is disabled, deactivated or destroyed, or from another engine.

#include <gtest/gtest.h>

#include "framework/combat/combat_world.hpp"

namespace framework::testing {
namespace {

TEST(LevelRules, TheLevelIsReadWhileEnabledAndAsNoneOnceItStepsDownOrIsGone) {
  enum class Then { Nothing, Disabled, Deactivated, Destroyed, DestroyedAtOnce, ReEnabled };
  struct Case {
    Then then;
    bool registered;
  };
  const Case cases[] = {
      {Then::Nothing, true},          {Then::Disabled, false},        {Then::Deactivated, false},
      {Then::Destroyed, false},       {Then::DestroyedAtOnce, false}, {Then::ReEnabled, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.then));
    CombatWorld w;
    w.step();
    ASSERT_EQ(levelRules(w.engine), w.rules);
    engine::GameObject& level = w.rules->gameObject();
    switch (c.then) {
      case Then::Nothing: break;
      case Then::Disabled: w.rules->setEnabled(false); break;
      case Then::Deactivated: level.setActive(false); break;
      case Then::Destroyed: w.engine.destroy(level); break;
      case Then::DestroyedAtOnce: w.engine.destroyImmediate(level); break;
      case Then::ReEnabled:
        w.rules->setEnabled(false);
        w.rules->setEnabled(true);
        break;
    }
    w.step();
    EXPECT_EQ(levelRules(w.engine), c.registered ? w.rules : nullptr);
    // Whatever it reads, a kill afterwards is safe: reported to the level, or to nobody.
    auto soldier = w.character(5.0f, 2);
    soldier.health->ApplyDamage(100.0f);
    EXPECT_TRUE(soldier.health->ragdollActive());
  }
}

TEST(LevelRules, AnotherEnginesLevelIsNotThisOnes) {
  CombatWorld withLevel;
  CombatWorld without(false);
  withLevel.step();
  without.step();
  EXPECT_EQ(levelRules(withLevel.engine), withLevel.rules);
  EXPECT_EQ(levelRules(without.engine), nullptr);
}

}  // namespace
}  // namespace framework::testing
