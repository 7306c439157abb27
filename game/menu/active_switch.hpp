#pragma once
// ActiveSwitch: lets the scene's button bindings show and hide the object it sits on (a panel,
// a GO button), the plain show/hide steps of the menu that carry no game logic. It works
// whether the object is shown or hidden at the time.

#include "engine/core/component.hpp"

namespace game::menu {

class ActiveSwitch : public engine::Component {
  TALON_COMPONENT(ActiveSwitch, engine::Component)
 public:
  /// Shows (true) or hides (false) this object, with its children.
  void SetActive(bool active);
};

}  // namespace game::menu
