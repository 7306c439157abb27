#pragma once
// A UI button: when it is pressed (a pointer click, or a script's click), and it is active in the
// hierarchy and interactable, it becomes the UI selection and raises onClick: the bound calls of
// the scene file first, then the listeners added in code.

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"

namespace engine::ui {

class Button : public Component {
  TALON_COMPONENT(Button, Component)
 public:
  bool interactable = true;
  Event onClick;

  /// A click on the button. Returns false (and does nothing) when the button is inactive in the
  /// hierarchy, disabled, or not interactable.
  bool click();
};

}  // namespace engine::ui
