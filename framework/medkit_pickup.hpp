#pragma once
// MedkitPickup: a mission's goal item. The player walking into its trigger volume wins the
// level; anything else entering is ignored.

#include "engine/core/component.hpp"

namespace framework {

class MedkitPickup : public engine::Component {
  TALON_COMPONENT(MedkitPickup, engine::Component)
 public:
  /// A collider on an object tagged "Player" entering completes the level.
  void onTriggerEnter(engine::Component& other) override;
};

}  // namespace framework
