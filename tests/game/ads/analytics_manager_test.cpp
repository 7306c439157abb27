// Reported buttons: a press sends one custom analytics event named after the button, and the
// button's own action still runs.

#include "game/ads/analytics_manager.hpp"

#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "engine/core/type_builder.hpp"
#include "services/simulated_services.hpp"

namespace game::ads {
namespace {

// The action a scene binds to the button.
class PressCounter : public engine::Component {
  TALON_COMPONENT(PressCounter, engine::Component)
 public:
  int presses = 0;
  void Press() { ++presses; }
};

TALON_DEFINE_COMPONENT(PressCounter) { b.op("Press", &PressCounter::Press); }

TEST(AnalyticsManager, APressedReportedButtonSendsOneEventNamedAfterItAndStillRunsItsOwnAction) {
  engine::Engine engine;
  auto services = services::provideSimulatedServices(engine, services::ServicesConfig{},
                                                     ::testing::TempDir() + "analytics_manager_analytics.jsonl");
  auto& scene = engine.createScene("Menu", 0);
  auto& counter = scene.createObject("Canvas").addComponent<PressCounter>();
  auto& play = scene.createObject("PlayButton").addComponent<engine::ui::Button>();
  play.onClick.addPersistentCall({engine::Ref<engine::Component>(&counter), "Press", {}});

  // As a scene file would: the fields are in place before the creation step.
  auto& holder = scene.createObject("Analytics");
  holder.setActive(false);
  holder.addComponent<AnalyticsManager>().Buttons = {&play};
  holder.setActive(true);
  engine.step(1.0f / 60);

  ASSERT_TRUE(play.click());
  EXPECT_EQ(counter.presses, 1);
  EXPECT_EQ(services.analytics->count("PlayButton"), 1);
  EXPECT_EQ(services.analytics->events().size(), 1u);
}

}  // namespace
}  // namespace game::ads
