#pragma once
// A UI button: when it is pressed (a pointer click, or a script's click), and it is active in the
// hierarchy and interactable, it becomes the UI selection and raises onClick: the bound calls of
// the scene file first, then the listeners added in code.

#include "engine/core/event.hpp"
#include "engine/ui/selectable.hpp"

namespace engine::ui {

class Button : public Selectable {
  TALON_COMPONENT(Button, Selectable)
 public:
  Event onClick;

  /// A click on the button. Returns false (and does nothing) when the button is inactive in the
  /// hierarchy, disabled, or not interactable. The selection is set before onClick runs, so
  /// listeners see this button selected.
  bool click();

 protected:
  /// The click sound of the nearest canvas above that has one (see Canvas::clickSound).
  void playClickSound();
  void pointerClicked() override { click(); }
};

}  // namespace engine::ui
