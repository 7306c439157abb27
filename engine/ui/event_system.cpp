// The pointer: hit testing in drawing order, hover, press and click.

#include "engine/ui/event_system.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/draw_list.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/raw_image.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/text.hpp"

namespace engine::ui {

namespace {

// Finds what lies under the pointer and turns down, move and up events into presses, drags and
// clicks. Every lookup repeats the layout walk and keeps the last matching element; controlAt then
// climbs from it to a control. pointerDown records the pressed control, pointerMove drags it, and
// pointerUp clears it and clicks if the same control is still hit. Controls read hovered and
// pressed back for their colours, so both are set before a control is called.
bool takesPointer(const GameObject& object) {
  for (const Component* c : object.componentsOfType(Component::staticType())) {
    if (!c->isActiveAndEnabled()) continue;
    if (c->isA(Selectable::staticType())) return true;
    if (c->isA(Image::staticType()) && static_cast<const Image*>(c)->raycastTarget) return true;
    if (c->isA(RawImage::staticType()) && static_cast<const RawImage*>(c)->raycastTarget) return true;
    if (c->isA(Text::staticType()) && static_cast<const Text*>(c)->raycastTarget) return true;
  }
  return false;
}

// The canvas is kept so that controlAt knows where its climb ends.
struct Hit {
  GameObject* object = nullptr;
  const Canvas* canvas = nullptr;
};

Hit topmostAt(const Engine& engine, Vec2 screen, Vec2 point) {
  Hit hit;
  // Later elements are drawn on top, so the last one under the point wins.
  forEachElement(engine, screen, [&](const UiElement& e) {
    if (e.rect.contains(point) && takesPointer(*e.object)) hit = {e.object, e.canvas};
  });
  return hit;
}

}  // namespace

void EventSystem::setScreenSize(Vec2 pixels) { screenSize_ = {std::max(pixels.x, 1.0f), std::max(pixels.y, 1.0f)}; }

GameObject* EventSystem::raycast(Vec2 screenPoint) const { return topmostAt(*engine_, screenSize_, screenPoint).object; }

Selectable* EventSystem::controlAt(Vec2 screenPoint) const {
  const Hit hit = topmostAt(*engine_, screenSize_, screenPoint);
  if (!hit.object) return nullptr;
  const GameObject& top = hit.canvas->gameObject();
  for (const Transform* t = &hit.object->transform(); t; t = t->parent()) {
    for (Component* c : t->gameObject().componentsOfType(Selectable::staticType()))
      if (c->isActiveAndEnabled()) return static_cast<Selectable*>(c);
    // Tested after the components, so a control on the canvas object itself is still found.
    if (&t->gameObject() == &top) break;
  }
  return nullptr;
}

Selectable* EventSystem::pointerDown(Vec2 screenPoint) {
  held_ = true;
  Selectable* control = controlAt(screenPoint);
  hovered_ = control;
  pressed_ = nullptr;
  if (!control || !control->isInteractable()) return nullptr;
  pressed_ = control;
  // Set before the control reacts, so code run by the press sees the new selection.
  setSelected(&control->gameObject());
  control->pointerPressed(screenPoint);
  return pressed_.get();  // the press may have destroyed it
}

bool EventSystem::pointerUp(Vec2 screenPoint) {
  held_ = false;
  Selectable* down = pressed_.get();
  // Cleared before the click, so pressed() is already nullptr while the click's listeners run.
  pressed_ = nullptr;
  Selectable* control = controlAt(screenPoint);
  hovered_ = control;
  if (!down || control != down || !down->isInteractable()) return false;
  down->pointerClicked();
  return true;
}

void EventSystem::pointerMove(Vec2 screenPoint) {
  hovered_ = controlAt(screenPoint);
  if (!held_) return;
  Selectable* down = pressed_.get();
  // Works from the pressed control, not the hovered one, so a drag goes on after the pointer
  // leaves the control's rect.
  if (down && down->isInteractable()) down->pointerDragged(screenPoint);
}

bool EventSystem::pointerClick(Vec2 screenPoint) {
  pointerDown(screenPoint);
  return pointerUp(screenPoint);
}

EventSystem& eventSystem(Engine& engine) {
  if (EventSystem* system = engine.service<EventSystem>()) return *system;
  return engine.provide(std::make_shared<EventSystem>(engine));
}

}  // namespace engine::ui
