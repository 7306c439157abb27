#pragma once
// A UI toggle (check box): a click flips isOn, makes it the selection and raises onValueChanged.

#include "engine/core/event.hpp"
#include "engine/ui/selectable.hpp"

namespace engine::ui {

class Toggle : public Selectable {
  TALON_COMPONENT(Toggle, Selectable)
 public:
  Event onValueChanged;
  /// The check mark: enabled exactly while the toggle is on.
  Ref<Image> checkmark;

  bool isOn() const { return isOn_; }
  /// Sets the state; raises onValueChanged when it changed.
  void setIsOn(bool on);
  /// A click on the toggle: flips it. Returns false (and does nothing) when it is inactive in
  /// the hierarchy, disabled or not interactable. The selection is set before onValueChanged.
  bool click();

  void onEnable() override { refreshVisuals(); }
  /// Brings the check mark up to date with isOn().
  void refreshVisuals();

  /// Registration access to the stored state (defined with the component type).
  struct Fields;

 protected:
  void pointerClicked() override { click(); }

 private:
  bool isOn_ = false;
};

}  // namespace engine::ui
