/*
 * Keeps the one model on a stand that matches a shop's carousel slot. The slot is polled after the
 * updates, and lastSlot_ holds the one handled last, so show runs on a change. Enabling runs it
 * regardless, since another shop may have changed a shared stand in the meantime.
 */
#include "game/menu/weapon_showcase.hpp"

#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/type_builder.hpp"

namespace game::menu {

TALON_DEFINE_COMPONENT(WeaponShowcase) {
  b.field("shop", &WeaponShowcase::shop, {.notEmpty = true});
  b.field("stand", &WeaponShowcase::stand, {.notEmpty = true});
  b.field("models", &WeaponShowcase::models, {.notEmpty = true});
}

void WeaponShowcase::onEnable() {
  if (const WeaponShop* carousel = shop.get()) show(carousel->i);
}

void WeaponShowcase::lateUpdate() {
  const WeaponShop* carousel = shop.get();
  if (carousel && carousel->i != lastSlot_) show(carousel->i);
}

void WeaponShowcase::show(int slot) {
  // Recorded even when the slot has no model, or lateUpdate would call show again every frame.
  lastSlot_ = slot;
  const bool known = slot >= 0 && static_cast<size_t>(slot) < models.size();
  if (!known && !warnedSlot_) {
    // A carousel longer than the stand's list shows an empty stand rather than a wrong model.
    engine::log::warning("WeaponShowcase on \"" + gameObject().name() + "\": no model for slot " +
                         std::to_string(slot) + " (" + std::to_string(models.size()) + " listed)");
    warnedSlot_ = true;
  }
  engine::GameObject* chosen = known ? models[static_cast<size_t>(slot)].get() : nullptr;
  // Every other model goes, the other shop's too, and any this shop's list leaves out.
  if (engine::GameObject* holder = stand.get()) {
    const std::vector<engine::Transform*>& onStand = holder->transform().children();
    // The chosen model is skipped, so one already showing is not switched off and on.
    for (size_t k = 0; k < onStand.size(); ++k)
      if (engine::GameObject& model = onStand[k]->gameObject(); &model != chosen) model.setActive(false);
  }
  // Catches listed models that are not direct children of the stand.
  for (const engine::Ref<engine::GameObject>& listed : models)
    if (engine::GameObject* model = listed.get(); model && model != chosen) model->setActive(false);
  if (chosen) chosen->setActive(true);
  shown_ = chosen ? slot : -1;
}

}  // namespace game::menu
