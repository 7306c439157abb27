#pragma once
// The UI's event system: the screen size the UI is laid out for, the selected object (the last
// pressed control), and the pointer.
//
// Pointer events take screen points (pixels from the bottom-left corner, +y up; see
// rect_transform.hpp). The pointer hits the topmost raycast target under it, in drawing order
// (see canvas.hpp): an active, enabled Image, RawImage or Text whose raycastTarget is set, or an active,
// enabled control (a control always takes the pointer over its own rect). The press goes to the
// nearest active, enabled control on that object or its ancestors within the canvas. What is hit
// blocks everything beneath it: a press on a non-interactable control, or on an image that
// belongs to no control, presses nothing. A click is a down and an up over the same control.
// One pointer at a time; events act at once, so a click runs onClick inside pointerUp.

#include "engine/core/game_object.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/selectable.hpp"

namespace engine::ui {

class EventSystem {
 public:
  explicit EventSystem(Engine& engine) : engine_(&engine) {}

  /// The selected object: the last control pressed (by the pointer or a script's click), or
  /// nullptr. A press on nothing leaves it as it was.
  GameObject* selected() const { return selected_.get(); }
  void setSelected(GameObject* object) { selected_ = object; }

  /// The screen size the UI is laid out against, in pixels (kDefaultScreenSize until set).
  Vec2 screenSize() const { return screenSize_; }
  /// Sets the screen size in pixels (the window's drawable size); sizes below 1 read as 1.
  void setScreenSize(Vec2 pixels);

  /// The topmost raycast target under `screenPoint`, or nullptr.
  GameObject* raycast(Vec2 screenPoint) const;
  /// The control a press at `screenPoint` goes to (interactable or not), or nullptr.
  Selectable* controlAt(Vec2 screenPoint) const;

  /// The pointer goes down at `screenPoint`. An interactable control under it becomes pressed and
  /// selected (a slider takes the value under the pointer); returns it, or nullptr.
  Selectable* pointerDown(Vec2 screenPoint);
  /// The pointer goes up at `screenPoint`. Returns true when that made a click: the control the
  /// pointer went down on is still under it and still interactable.
  bool pointerUp(Vec2 screenPoint);
  /// The pointer moves to `screenPoint` (held or not): updates the hovered control and drags
  /// the pressed one.
  void pointerMove(Vec2 screenPoint);
  /// pointerDown then pointerUp at `screenPoint`; returns whether that clicked.
  bool pointerClick(Vec2 screenPoint);

  /// The control under the pointer (as of the last pointer event), or nullptr.
  Selectable* hovered() const { return hovered_.get(); }
  /// The control the held pointer went down on, or nullptr once it is up.
  Selectable* pressed() const { return pressed_.get(); }
  bool pointerHeld() const { return held_; }

 private:
  Engine* engine_;
  Ref<GameObject> selected_;
  Ref<Selectable> hovered_;
  Ref<Selectable> pressed_;
  bool held_ = false;
  Vec2 screenSize_ = kDefaultScreenSize;
};

/// The engine's event system (created on first use).
EventSystem& eventSystem(Engine& engine);

}  // namespace engine::ui
