// The shop's display stand: only the current slot's model shows, wherever the carousel goes,
// and a slot the stand has no model for shows an empty stand (said once) rather than reading
// past its list.

#include "game/menu/weapon_showcase.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/ui/button.hpp"

namespace game::menu {
namespace {

constexpr float kShowcaseFrame = 1.0f / 60;

class Showcase : public ::testing::Test {
 protected:
  // A career carousel of seven cards and a stand of five models: slots 5 and 6 have none.
  void SetUp() override {
    panel = &scene.createObject("WeaponSelection");
    panel->setActive(false);
    shop = &panel->addComponent<WeaponMenuScript>();
    for (int s = 0; s < 7; ++s) {
      engine::GameObject& card = scene.createObject("Card" + std::to_string(s), &panel->transform());
      card.addComponent<engine::ui::Button>();
      shop->WeaponsButton.emplace_back(&card);
    }
    showcase = &panel->addComponent<WeaponShowcase>();
    showcase->shop = shop;
    engine::GameObject& stand = scene.createObject("Models");
    showcase->stand = &stand;
    for (int m = 0; m < 5; ++m) {
      engine::GameObject& model = scene.createObject("Model" + std::to_string(m), &stand.transform());
      model.setActive(m == 2);  // whatever the stand held before
      models.push_back(&model);
      showcase->models.emplace_back(&model);
    }
  }

  std::vector<int> shown() const {
    std::vector<int> on;
    for (size_t m = 0; m < models.size(); ++m)
      if (models[m]->activeSelf()) on.push_back(static_cast<int>(m));
    return on;
  }

  engine::Engine engine;
  engine::Scene& scene = engine.createScene("menu");
  engine::GameObject* panel = nullptr;
  WeaponMenuScript* shop = nullptr;
  WeaponShowcase* showcase = nullptr;
  std::vector<engine::GameObject*> models;
};

TEST_F(Showcase, ShowsTheCurrentSlotsModelAloneAndAnEmptyStandForASlotWithout) {
  shop->i = 1;
  panel->setActive(true);
  EXPECT_EQ(shown(), std::vector<int>{1}) << "from the panel's first frame";
  engine.step(kShowcaseFrame);

  engine::log::Capture log;
  struct Step {
    bool next;
    std::vector<int> shown;
  };
  const Step steps[] = {{true, {2}}, {true, {3}}, {true, {4}}, {true, {}}, {true, {}}, {true, {}}, {false, {}},
                        {false, {4}}, {false, {3}}};
  for (const Step& step : steps) {
    if (step.next) shop->Next();
    else shop->Back();
    engine.step(kShowcaseFrame);
    SCOPED_TRACE("slot " + std::to_string(shop->i));
    EXPECT_EQ(shown(), step.shown);
    EXPECT_EQ(showcase->shownSlot(), step.shown.empty() ? -1 : step.shown[0]);
  }
  int warnings = 0;
  for (const std::string& line : log.lines()) warnings += line.find("no model for slot") != std::string::npos;
  EXPECT_EQ(warnings, 1);
}

TEST_F(Showcase, ASecondShopOnTheSameStandShowsItsOwnChoiceWhenItsPanelOpens) {
  panel->setActive(true);
  engine.step(kShowcaseFrame);
  EXPECT_EQ(shown(), std::vector<int>{0});
  // The other shop lists some of the stand's models, in another order, and stands on its slot 1:
  // model 0, which it does not list, must go all the same.
  engine::GameObject& otherPanel = scene.createObject("WeaponSelectionSurvival");
  otherPanel.setActive(false);
  auto& otherShop = otherPanel.addComponent<WeaponMenuSurvivalScript>();
  otherShop.i = 1;
  auto& other = otherPanel.addComponent<WeaponShowcase>();
  other.shop = &otherShop;
  other.stand = showcase->stand;
  for (int m : {4, 3, 2}) other.models.emplace_back(models[static_cast<size_t>(m)]);
  panel->setActive(false);
  otherPanel.setActive(true);
  engine.step(kShowcaseFrame);
  EXPECT_EQ(shown(), std::vector<int>{3});
  otherPanel.setActive(false);
  panel->setActive(true);
  engine.step(kShowcaseFrame);
  EXPECT_EQ(shown(), std::vector<int>{0});
}

}  // namespace
}  // namespace game::menu
