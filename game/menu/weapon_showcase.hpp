#pragma once
// WeaponShowcase: a weapon shop's display stand, on the shop's panel. While the panel shows, the
// stand holds up the model of the weapon in the carousel's current slot and hides the others;
// whatever moves the carousel (Next, Back, the panel opening on the stored weapon), the model
// follows it by the end of that frame. The stand's own RotateObjects turns the model, and a drag
// over the panel's view of the stand turns it by hand.
//
// Both shops may share one stand: each lists the stand's models in its own carousel's order (a
// shop need not list them all), and the one whose panel shows last decides; every model on the
// stand but the one shown is hidden, listed or not.

#include <vector>

#include "engine/core/component.hpp"
#include "game/menu/weapon_shop.hpp"

namespace game::menu {

class WeaponShowcase : public engine::Component {
  TALON_COMPONENT(WeaponShowcase, engine::Component)
 public:
  /// The shop whose carousel slot (`i`) chooses the model.
  engine::Ref<WeaponShop> shop;
  /// The object holding every model of the stand, as its children.
  engine::Ref<engine::GameObject> stand;
  /// The stand's models, one per carousel slot, in carousel order.
  std::vector<engine::Ref<engine::GameObject>> models;

  /// Shows the current slot's model at once, so that the panel's first picture has it.
  void onEnable() override;
  /// Follows the carousel: shows the model of a slot that has changed since the last frame.
  void lateUpdate() override;

  /// The slot whose model shows, or -1 when none does (the shop's slot has no model).
  int shownSlot() const { return shown_; }

 private:
  /// Shows the model of `slot` alone (none when the slot has no model).
  void show(int slot);

  int shown_ = -1;
  int lastSlot_ = -1;
  bool warnedSlot_ = false;
};

}  // namespace game::menu
