#pragma once
// PanelDeactive: lets a panel's close button hide the panel it sits on.

#include "engine/core/component.hpp"

namespace game::level {

class PanelDeactive : public engine::Component {
  TALON_COMPONENT(PanelDeactive, engine::Component)
 public:
  /// Hides this object.
  void Exit();
};

}  // namespace game::level
