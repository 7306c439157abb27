#pragma once
// The base of the UI controls the pointer can press (Button, Slider, Toggle): the interactable
// flag, the colours of each state that the control's target graphic is tinted with, and the
// entries the event system calls.
//
// A control reacts only when it is active in the hierarchy, enabled and interactable. The
// state colours multiply the target graphic's own colour when it is drawn.

#include "engine/core/component.hpp"
#include "engine/ui/image.hpp"

namespace engine::ui {

class EventSystem;

/// How a control looks: Disabled when not interactable; Pressed while the pointer that went down
/// on it is held over it; Highlighted while the pointer is over it; Normal otherwise.
enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

class Selectable : public Component {
  TALON_COMPONENT(Selectable, Component)
 public:
  bool interactable = true;
  /// The image tinted by the state colours; empty means the Image on this object, if any.
  Ref<Image> targetGraphic;
  Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  /// Active in the hierarchy, enabled and interactable: the rule for reacting to anything.
  bool isInteractable() const { return isActiveAndEnabled() && interactable; }
  /// The state the control is drawn in now (see SelectionState).
  SelectionState state() const;
  /// The colour of state(): one of the four state colours.
  Color stateColor() const;
  /// targetGraphic, or else the first Image on this object; nullptr when there is neither.
  Image* graphic() const;

 protected:
  friend class EventSystem;
  /// The pointer went down on this interactable control at `screenPoint` (pixels).
  virtual void pointerPressed(Vec2 screenPoint) { (void)screenPoint; }
  /// The pointer that went down on this control moved to `screenPoint`, over it or not.
  virtual void pointerDragged(Vec2 screenPoint) { (void)screenPoint; }
  /// The pointer went down and up on this control: a click.
  virtual void pointerClicked() = 0;
};

}  // namespace engine::ui
