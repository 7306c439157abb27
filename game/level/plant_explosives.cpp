/*
 * Measures how long the player stays inside a trigger. Entering resets the count x_ and shows the
 * bar and the explosives, each stay call adds kPlantStep, and leaving early resets and hides them.
 * Reaching kPlantFull sets isDone_ and starts the cut-scene object.
 */
#include "game/level/plant_explosives.hpp"

#include "engine/core/log.hpp"
#include "engine/core/type_builder.hpp"

namespace game::level {

namespace log = engine::log;

// Nested in the class so that it may take pointers to the private members, which the registration
// below then uses.
struct PlantExplosives::Fields {
  static constexpr int PlantExplosives::*x = &PlantExplosives::x_;
  static constexpr bool PlantExplosives::*isDone = &PlantExplosives::isDone_;
};

TALON_DEFINE_COMPONENT(PlantExplosives) {
  b.field("WaitBar", &PlantExplosives::WaitBar);
  b.field("Explosives", &PlantExplosives::Explosives);
  b.field("x", PlantExplosives::Fields::x);
  b.field("isDone", PlantExplosives::Fields::isDone);
  b.field("TimelineObj", &PlantExplosives::TimelineObj);
  b.field("TransitionImage", &PlantExplosives::TransitionImage);
}

namespace {

void setPartActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (engine::GameObject* o = object.get()) o->setActive(active);
}

}  // namespace

// Once isDone_ is set all three trigger handlers ignore the player, so walking away after planting
// leaves the bar and explosives as they are.
bool PlantExplosives::actsOn(const engine::Component& other) const {
  return !isDone_ && other.gameObject().compareTag("Player");
}

void PlantExplosives::showBar(bool shown) {
  engine::ui::Slider* bar = WaitBar.get();
  if (!bar) return;
  bar->gameObject().setActive(shown);
  bar->setValue(static_cast<float>(x_));
}

void PlantExplosives::start() {
  setPartActive(TransitionImage, false);
  isDone_ = false;
  setPartActive(Explosives, false);
  if (engine::ui::Slider* bar = WaitBar.get()) bar->gameObject().setActive(false);
}

void PlantExplosives::onTriggerEnter(engine::Component& other) {
  if (!actsOn(other)) return;
  x_ = 0;
  setPartActive(TransitionImage, true);
  showBar(true);
  setPartActive(Explosives, true);
  log::debug("Bomb is going to Be Planted");
}

void PlantExplosives::onTriggerStay(engine::Component& other) {
  if (!actsOn(other)) return;
  x_ += kPlantStep;
  if (engine::ui::Slider* bar = WaitBar.get()) bar->setValue(static_cast<float>(x_));
  // An exact match: the count starts from 0 on entry, so kPlantFull must be a whole multiple of
  // kPlantStep or planting never completes.
  if (x_ != kPlantFull) return;
  isDone_ = true;
  log::debug("Bomb Has Been Planted");
  if (engine::GameObject* cutScene = TimelineObj.get())
    cutScene->setActive(true);
  else
    log::warning("PlantExplosives on \"" + gameObject().name() + "\": planted, but there is no cut-scene to start");
}

void PlantExplosives::onTriggerExit(engine::Component& other) {
  if (!actsOn(other)) return;
  // Zeroed before showBar, which copies x_ into the slider.
  x_ = 0;
  showBar(false);
  log::debug("Bomb is not Planted");
  setPartActive(Explosives, false);
}

}  // namespace game::level
