/*
 * Turns SDL events into the named buttons and axes of Input, and into presses for the UI, the
 * on-screen touch controls and objects in the scene. A control is looked up in two reverse maps
 * built from the bindings, and its effect is stored under a source string, so several controls can
 * hold one button or add up on one axis. A pointer gets its target when it goes down and keeps it
 * until it lifts. Events change state as they arrive, while drags, late button releases and stick
 * rates wait for the frame hooks. Those hooks compare against framesBegun_, so beginFrame has to
 * run once for every frame.
 */
#include "engine/input/devices.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/input/touch_controls.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/raw_image.hpp"
#include "engine/ui/rect_transform.hpp"

namespace engine::input {

namespace {

// Far off every screen: lifting the UI's pointer here lets go without clicking.
constexpr Vec2 kNowhere{-1.0e9f, -1.0e9f};

// The clamp is for the lowest raw value: -32768 / 32767 falls just below -1.
float stickValue(int16_t raw) { return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f); }

// Rescales what lies past the dead zone so the output starts from 0 at its edge instead of
// jumping. With a dead zone of 0.2, an input of -0.6 gives (0.6 - 0.2) / 0.8 = 0.5, returned as
// -0.5. A dead zone of 1 never reaches the division, since stickValue stays within 1.
float outsideDeadZone(float v, float deadZone) {
  const float magnitude = std::abs(v);
  if (magnitude <= deadZone) return 0.0f;
  return std::copysign((magnitude - deadZone) / (1.0f - deadZone), v);
}

bool isTriggerAxis(int axis) {
  return axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
}

}  // namespace

InputDevices::InputDevices(Engine& engine, Input& input, Bindings bindings)
    : engine_(engine), input_(input), bindings_(std::move(bindings)) {
  rebuildLookups();
}

InputDevices::~InputDevices() {
  for (auto& [id, pad] : pads_)
    if (pad) SDL_GameControllerClose(pad);
}

void InputDevices::setBindings(Bindings bindings) {
  // Must come before the swap: a control held now was recorded under the old names, and its
  // release would be looked up in the new maps and miss them. A key that stays down does nothing
  // under the new bindings until it is pressed afresh, because repeats are ignored.
  releaseAll();
  bindings_ = std::move(bindings);
  rebuildLookups();
}

// Turns name → controls into control → names, so an event costs one lookup per map. "Fire" bound
// to Mouse:Left and Pad:righttrigger yields two entries that both list "Fire". Run it after any
// change to bindings_.
void InputDevices::rebuildLookups() {
  controlButtons_.clear();
  controlAxes_.clear();
  for (const auto& [name, controls] : bindings_.buttons)
    for (const Control& c : controls) controlButtons_[c].push_back(name);
  for (const auto& [name, axis] : bindings_.axes) {
    for (const Control& c : axis.positive) controlAxes_[c].emplace_back(name, 1.0f);
    // Negatives go in after positives, so a control listed on both sides of one axis ends up
    // pushing -1: both writes use the same source and the later one stands.
    for (const Control& c : axis.negative) controlAxes_[c].emplace_back(name, -1.0f);
  }
}

// Adding the pad's id, as in "Pad:a#0", lets two gamepads hold the same button independently and
// lets padRemoved find what one pad was holding.
std::string InputDevices::padSource(const std::string& control, int64_t pad) {
  return control + "#" + std::to_string(pad);
}

// --- Feeds -------------------------------------------------------------------------------------

void InputDevices::holdButton(std::string_view button, std::string_view source, bool held) {
  auto it = buttons_.find(button);
  if (it == buttons_.end()) {
    // A release for a button that was never held leaves no entry behind.
    if (!held) return;
    it = buttons_.emplace(std::string(button), ButtonFeed{}).first;
  }
  ButtonFeed& feed = it->second;
  if (held) {
    feed.sources.emplace(source);
  } else if (auto s = feed.sources.find(source); s != feed.sources.end()) {
    feed.sources.erase(s);
  }
  updateButton(it->first, feed);
}

// Brings what Input was told into line with the sources: the button is down while at least one
// source remains. If framesBegun_ is 7 at both press and release, the release only sets
// releaseWaiting, and afterLateUpdate sends it once the count has reached 8.
void InputDevices::updateButton(const std::string& name, ButtonFeed& feed) {
  const bool wanted = !feed.sources.empty();
  if (wanted) {
    // Pressing again while a release waits cancels that release; Input sees one unbroken hold and
    // no second press.
    feed.releaseWaiting = false;
    if (!feed.reported) {
      input_.setButton(name, true);
      feed.reported = true;
      feed.pressedAt = framesBegun_;
    }
  } else if (feed.reported && !feed.releaseWaiting) {
    // A press no frame has seen yet keeps its frame: the release follows after it.
    if (feed.pressedAt == framesBegun_) {
      feed.releaseWaiting = true;
    } else {
      input_.setButton(name, false);
      feed.reported = false;
    }
  }
}

// Records what one source gives to an axis. Zero removes the entry rather than storing it, so the
// map holds just the sources that are pushing, and updateAxis still runs to bring the axis back
// down.
void InputDevices::setAxisFeed(std::string_view axis, std::string_view source, float value) {
  auto it = axes_.find(axis);
  if (it == axes_.end()) {
    if (value == 0.0f) return;
    it = axes_.emplace(std::string(axis), std::map<std::string, float, std::less<>>{}).first;
  }
  auto& feeds = it->second;
  if (value == 0.0f) {
    if (auto f = feeds.find(source); f != feeds.end()) feeds.erase(f);
  } else if (auto f = feeds.find(source); f != feeds.end()) {
    f->second = value;
  } else {
    feeds.emplace(std::string(source), value);
  }
  updateAxis(it->first);
}

// Sums before clamping, so opposite keys cancel (1 - 1 = 0) and a key plus a stick at 0.5 gives 1,
// not 1.5. With no feeds left the sum is 0, which resets the axis.
void InputDevices::updateAxis(const std::string& name) {
  float sum = 0.0f;
  for (const auto& [source, value] : axes_[name]) sum += value;
  input_.setAxis(name, std::clamp(sum, -1.0f, 1.0f));
}

// Expects y to grow upwards; callers holding SDL's downward y turn it round first. A move of 40
// pixels with sign 1, scale 0.1 and gain 1 adds 4 to the axis.
void InputDevices::addPointerMotion(Vec2 pixels, float gain) {
  if (lookSpeeds_.invertVertical) pixels.y = -pixels.y;
  for (const auto& [name, axis] : bindings_.axes) {
    if (axis.mouse == MouseAxis::X) input_.addAxisDelta(name, pixels.x * axis.mouseSign * axis.mouseScale * gain);
    if (axis.mouse == MouseAxis::Y) input_.addAxisDelta(name, pixels.y * axis.mouseSign * axis.mouseScale * gain);
  }
}

// Press and release must arrive with the same source text, or the release finds nothing to remove
// and the button stays held.
void InputDevices::controlChanged(const Control& control, const std::string& source, bool held) {
  if (auto it = controlButtons_.find(control); it != controlButtons_.end())
    for (const std::string& button : it->second) holdButton(button, source, held);
  if (auto it = controlAxes_.find(control); it != controlAxes_.end())
    for (const auto& [axis, sign] : it->second) setAxisFeed(axis, source, held ? sign : 0.0f);
}

// Pointer methods call one another, and the listener should hear only the outermost call. Each one
// therefore tells the listener first and then creates OwnCalls, which keeps ownCalls_ above zero
// for the rest of its scope.
void InputDevices::tellListener(PointerEvent::Action action, PointerId pointer, Vec2 point) {
  if (pointerListener_ && ownCalls_ == 0) pointerListener_(PointerEvent{action, pointer, point});
}

// Goes through the ordinary entry points, so a replayed press picks its target from the UI and
// scene as they are now, not as they were when the event was recorded.
void InputDevices::replayPointer(const PointerEvent& event) {
  switch (event.action) {
    case PointerEvent::Action::Down: pointerDown(event.pointer, event.point); break;
    case PointerEvent::Action::Move: pointerMove(event.pointer, event.point); break;
    case PointerEvent::Action::Up: pointerUp(event.pointer, event.point); break;
    case PointerEvent::Action::ReleaseAll: releaseAll(); break;
  }
}

void InputDevices::releaseAll() {
  tellListener(PointerEvent::Action::ReleaseAll, {}, {});
  OwnCalls own(ownCalls_);
  for (auto& [id, pointer] : pointers_) {
    if (TouchControl* control = pointer.control.get(); control && control->held()) control->release();
    // Motion not yet delivered is queued, so the object still gets its last onDrag in the next
    // beforeUpdate.
    if (GameObject* object = pointer.dragObject.get(); object && pointer.dragMoved)
      endedDrags_.push_back({pointer.dragObject, pointer.position, pointer.dragMotion});
  }
  pointers_.clear();
  if (uiPointer_) {
    uiPointer_.reset();
    ui::eventSystem(engine_).pointerUp(kNowhere);
  }
  for (auto& [name, feed] : buttons_) {
    feed.sources.clear();
    // Goes through updateButton rather than straight to Input, so a press that no frame has seen
    // still gets its frame.
    updateButton(name, feed);
  }
  for (auto& [name, feeds] : axes_) {
    if (feeds.empty()) continue;
    feeds.clear();
    updateAxis(name);
  }
  triggersHeld_.clear();
  stickRates_.clear();
  leftHoldsBindings_ = false;
}

// --- Frames ------------------------------------------------------------------------------------

void InputDevices::beginFrame() { ++framesBegun_; }

void InputDevices::beforeUpdate() {
  std::vector<EndedDrag> due;
  // Swapping first means a drag that ends while the handlers run is queued for the next call
  // instead of growing the list being walked.
  due.swap(endedDrags_);
  for (auto& [id, pointer] : pointers_) {
    if (!pointer.dragMoved || !pointer.dragObject) continue;
    due.push_back({pointer.dragObject, pointer.position, pointer.dragMotion});
    // Marks the motion as taken. If a pointer moves 10 pixels before this call and 5 more before
    // it lifts, the object receives 10 and later 5, never the same pixels twice.
    pointer.dragMoved = false;
    pointer.dragMotion = Vec2(0.0f);
  }
  // Handlers run only after the loop over pointers_ is done, so one that presses or lifts a
  // pointer cannot disturb that loop. Each moved pointer gives one call with its summed motion,
  // however many events made it up.
  for (const EndedDrag& drag : due)
    if (GameObject* object = drag.object.get(); object && object->activeInHierarchy())
      deliverDrag(*object, drag.position, drag.motion);
}

void InputDevices::deliverDrag(GameObject& object, Vec2 position, Vec2 motion) {
  // A handler may add or remove components: walk references taken beforehand.
  std::vector<Ref<Component>> targets;
  for (const auto& c : object.components()) targets.emplace_back(c.get());
  const DragEvent drag{position, motion};
  for (const Ref<Component>& ref : targets) {
    Component* c = ref.get();
    // Checked for each component at its turn, since an earlier handler may have removed or
    // disabled it.
    if (!c || !c->isActiveAndEnabled()) continue;
    object.engine().guarded(*c, "onDrag", [&] { c->onDrag(drag); });
  }
}

// Sends the releases that updateButton held back, now that a frame begun after the press has run
// its updates, then adds the frame's share of each stick rate.
void InputDevices::afterLateUpdate() {
  for (auto& [name, feed] : buttons_) {
    if (feed.releaseWaiting && feed.pressedAt < framesBegun_) {
      feed.releaseWaiting = false;
      feed.reported = false;
      input_.setButton(name, false);
    }
  }
  const float seconds = engine_.time().unscaledDeltaTime();
  // SDL reports a stick only when it moves, so one held still must be added here every frame. A
  // rate of 30 over 0.02 seconds adds 0.6, which keeps the turning speed the same at any frame
  // rate.
  for (const auto& [key, rate] : stickRates_) input_.addAxisDelta(key.second, rate * seconds);
}

// --- Pointers ----------------------------------------------------------------------------------

Vec2 InputDevices::screenSize() const { return ui::eventSystem(engine_).screenSize(); }

// Converts a movement, not a place: it is scaled and y is turned round, with no height offset. In
// an 800×600 window on a 1600×1200 screen, (10, 5) becomes (20, -10).
Vec2 InputDevices::screenFromWindowDelta(Vec2 windowDelta) const {
  const Vec2 screen = screenSize();
  const Vec2 window = windowSize_.x > 0 && windowSize_.y > 0 ? windowSize_ : screen;
  return {windowDelta.x * screen.x / window.x, -windowDelta.y * screen.y / window.y};
}

Vec2 InputDevices::screenFromWindow(Vec2 windowPoint) const {
  const Vec2 screen = screenSize();
  // Until a window size is known the screen size stands in, which makes the scale 1.
  const Vec2 window = windowSize_.x > 0 && windowSize_.y > 0 ? windowSize_ : screen;
  return ui::screenPointFromWindow({windowPoint.x * screen.x / window.x, windowPoint.y * screen.y / window.y},
                                   screen.y);
}

bool InputDevices::touchControlsShown() const {
  const TouchControls* controls = touchControls_.get();
  return controls && controls->shown();
}

void InputDevices::setPointerLocked(bool locked) {
  if (locked && !pointerLocked_) {
    // The mouse leaves whatever it was pressing.
    if (pointers_.count(kMousePointer)) pointerUp(kMousePointer, kNowhere);
  }
  // While locked, mouseButton no longer calls pointerUp, so the lift above is the mouse pointer's
  // last chance to let go. leftHoldsBindings_ is left alone, so a button held by the left click
  // stays held until the real release.
  pointerLocked_ = locked;
}

TouchControl* InputDevices::lookAreaAt(Vec2 screenPoint) const {
  for (Component* c : engine_.findObjectsOfType(TouchLookArea::staticType())) {
    auto* area = static_cast<TouchControl*>(c);
    // A held area is skipped, so a second finger on it goes on to the scene ray in pointerDown.
    if (area->isActiveAndEnabled() && !area->held() && ui::screenRectOf(area->gameObject()).contains(screenPoint))
      return area;
  }
  return nullptr;
}

// Finds the object shown at a point of an on-screen image that displays a camera's texture. The
// point is unrotated and measured from the image's min corner, so (130, 90) in an image starting
// at (100, 50) is passed on as (30, 40). Returns null without a ray callback, a usable image or a
// hit.
GameObject* InputDevices::seenThroughView(const GameObject& element, Vec2 screenPoint) const {
  if (!viewRay_) return nullptr;
  const auto* view = element.getComponent<ui::RawImage>();
  if (!view || !view->isActiveAndEnabled() || !view->raycastTarget || view->texture.empty()) return nullptr;
  const ui::ScreenRect rect = ui::screenRectOf(element, screenSize());
  const std::optional<Ray> ray = viewRay_(view->texture, rect.unrotate(screenPoint) - rect.min, rect.size);
  if (!ray) return nullptr;
  const auto hit = physics::physicsWorld(engine_).raycast(ray->origin, ray->direction, physics::kMaxQueryDistance,
                                                          ray->layerMask);
  return hit ? hit->object.get() : nullptr;
}

// Tries targets in a fixed order: a touch control under the point, other UI, a free look area, an
// object hit by the scene ray, then nothing. The result tells mouseButton whether the click may
// also drive bindings.
PointerTarget InputDevices::pointerDown(PointerId id, Vec2 screenPoint) {
  tellListener(PointerEvent::Action::Down, id, screenPoint);
  OwnCalls own(ownCalls_);
  if (pointers_.count(id)) pointerUp(id, screenPoint);  // a lost lift
  Pointer& pointer = pointers_[id];
  pointer.position = screenPoint;
  ui::EventSystem& ui = ui::eventSystem(engine_);

  GameObject* top = ui.raycast(screenPoint);
  if (top) {
    // Climbs the parents because the element hit may be only a graphic inside the control.
    for (Transform* t = &top->transform(); t; t = t->parent()) {
      auto* control = t->gameObject().getComponent<TouchControl>();
      if (!control || !control->isActiveAndEnabled()) continue;
      pointer.target = PointerTarget::TouchControl;
      // A second pointer on a held control is swallowed: it reports TouchControl but controls
      // nothing, and the press does not fall through to the UI behind.
      if (!control->held()) {
        pointer.control = control;
        control->press(screenPoint);
      }
      return pointer.target;
    }
  }
  // The UI follows one pointer at a time, the first to get here. It is told even when no element
  // was hit.
  if (!uiPointer_) {
    uiPointer_ = id;
    ui.pointerDown(screenPoint);
  }
  if (top) {
    // An object seen through an image can be dragged, yet the target stays Ui, so the click does
    // not also fire bindings.
    if (GameObject* seen = seenThroughView(*top, screenPoint)) pointer.dragObject = seen;
    return pointer.target = PointerTarget::Ui;
  }
  if (TouchControl* area = lookAreaAt(screenPoint)) {
    pointer.control = area;
    area->press(screenPoint);
    return pointer.target = PointerTarget::LookArea;
  }
  if (pointerRay_) {
    if (const std::optional<Ray> ray = pointerRay_(screenPoint)) {
      if (auto hit = physics::physicsWorld(engine_).raycast(ray->origin, ray->direction, physics::kMaxQueryDistance,
                                                            ray->layerMask)) {
        pointer.dragObject = hit->object;
        return pointer.target = PointerTarget::Drag;
      }
    }
  }
  return pointer.target = PointerTarget::Nothing;
}

void InputDevices::pointerMove(PointerId id, Vec2 screenPoint) {
  tellListener(PointerEvent::Action::Move, id, screenPoint);
  OwnCalls own(ownCalls_);
  auto it = pointers_.find(id);
  if (it == pointers_.end()) {
    // A hovering pointer (the mouse with no button down) only tells the UI where it is.
    if (!uiPointer_) ui::eventSystem(engine_).pointerMove(screenPoint);
    return;
  }
  Pointer& pointer = it->second;
  const Vec2 delta = screenPoint - pointer.position;
  pointer.position = screenPoint;
  if (uiPointer_ == id) ui::eventSystem(engine_).pointerMove(screenPoint);
  if (TouchControl* control = pointer.control.get(); control && control->held()) control->move(screenPoint, delta);
  // Motion only adds up here; beforeUpdate delivers it.
  if (pointer.dragObject && delta != Vec2(0.0f)) {
    pointer.dragMotion += delta;
    pointer.dragMoved = true;
    // A finger (or the mouse standing in for one, or a free mouse that only points otherwise)
    // turns the mouse axes while it drags, as a looking mouse's own movement does.
    if (id != kMousePointer || touchControlsShown() || lookNeedsCapture_) {
      const bool finger = id != kMousePointer || touchControlsShown();
      addPointerMotion(delta, finger ? lookSpeeds_.touch : lookSpeeds_.mouse);
    }
  }
}

void InputDevices::pointerUp(PointerId id, Vec2 screenPoint) {
  tellListener(PointerEvent::Action::Up, id, screenPoint);
  OwnCalls own(ownCalls_);
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  // Counts the last stretch up to the lift. For kNowhere the old position is used, otherwise the
  // drag would gain a jump of a billion pixels.
  pointerMove(id, screenPoint == kNowhere ? it->second.position : screenPoint);
  Pointer pointer = std::move(it->second);
  // The entry goes before the control and the UI are told, so code they call finds this pointer
  // already up.
  pointers_.erase(it);
  if (TouchControl* control = pointer.control.get(); control && control->held()) control->release();
  if (pointer.dragObject && pointer.dragMoved)
    endedDrags_.push_back({pointer.dragObject, pointer.position, pointer.dragMotion});
  if (uiPointer_ == id) {
    uiPointer_.reset();
    ui::eventSystem(engine_).pointerUp(screenPoint);
  }
}

GameObject* InputDevices::dragged(PointerId id) const {
  auto it = pointers_.find(id);
  return it == pointers_.end() ? nullptr : it->second.dragObject.get();
}

// --- SDL events --------------------------------------------------------------------------------

void InputDevices::mouseButton(int button, bool down, Vec2 windowPoint) {
  const Control control{Control::Device::Mouse, button};
  const std::string source = controlName(control);
  if (button != SDL_BUTTON_LEFT) {
    controlChanged(control, source, down);
    return;
  }
  const Vec2 point = screenFromWindow(windowPoint);
  if (down) {
    bool free = true;
    if (!pointerLocked_) {
      const PointerTarget target = pointerDown(kMousePointer, point);
      // A press on a draggable object still counts as free, so one click can both start a drag and
      // hold its bindings.
      free = (target == PointerTarget::Nothing || target == PointerTarget::Drag) && !touchControlsShown();
    }
    if (free && !leftHoldsBindings_) {
      leftHoldsBindings_ = true;
      controlChanged(control, source, true);
    }
  } else {
    if (!pointerLocked_) pointerUp(kMousePointer, point);
    // Depends on what the press did, not on the present state: the lock or the touch controls may
    // have changed since, and the held button must still be let go.
    if (leftHoldsBindings_) {
      leftHoldsBindings_ = false;
      controlChanged(control, source, false);
    }
  }
}

void InputDevices::mouseMotion(Vec2 windowPoint, Vec2 relative) {
  const bool standsInForFinger = touchControlsShown() && !pointerLocked_;
  // A free pointer on its way to a button must not turn the view behind it.
  const bool looks = pointerLocked_ || !lookNeedsCapture_;
  if (!standsInForFinger && looks) addPointerMotion({relative.x, -relative.y}, lookSpeeds_.mouse);
  if (!pointerLocked_) pointerMove(kMousePointer, screenFromWindow(windowPoint));
}

void InputDevices::stickMoved(int64_t pad, int axis, int16_t raw) {
  const float v = stickValue(raw);
  if (isTriggerAxis(axis)) {
    // A trigger sends many events per pull, and only crossing the threshold matters. At 0.5, a raw
    // 16384 holds and 16383 does not.
    const bool held = v > bindings_.triggerThreshold;
    bool& was = triggersHeld_[{pad, axis}];
    if (held != was) {
      was = held;
      const Control control{Control::Device::PadTrigger, axis};
      controlChanged(control, padSource(controlName(control), pad), held);
    }
    return;
  }
  const float value = outsideDeadZone(v, bindings_.deadZone);
  const char* axisName = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(axis));
  const std::string source = padSource(std::string("Pad:") + (axisName ? axisName : "?"), pad);
  for (const auto& [name, binding] : bindings_.axes) {
    if (!binding.stick || binding.stick->axis != axis) continue;
    const float signedValue = value * binding.stick->sign;
    if (binding.stickRate > 0) {
      // A rate-driven axis is a look axis: the gamepad's look speed applies, and the one the
      // mouse's y drives is the vertical look that may be turned round.
      const float invert = lookSpeeds_.invertVertical && binding.mouse == MouseAxis::Y ? -1.0f : 1.0f;
      // A centred stick is erased so that afterLateUpdate stops adding it. Otherwise, with a stick
      // value of 0.5, stickRate 30 and gamepad speed 1, the stored rate is 15 per second.
      if (signedValue == 0.0f) stickRates_.erase({pad, name});
      else stickRates_[{pad, name}] = signedValue * binding.stickRate * lookSpeeds_.gamepad * invert;
    } else {
      setAxisFeed(name, source, signedValue);
    }
  }
}

void InputDevices::padRemoved(int64_t pad) {
  if (auto it = pads_.find(pad); it != pads_.end()) {
    if (it->second) SDL_GameControllerClose(it->second);
    pads_.erase(it);
  }
  // The '#' is part of the match, so removing pad 1 does not touch "Pad:a#11". The "Pad:" test
  // spares sources of other kinds that happen to end the same way.
  const std::string suffix = "#" + std::to_string(pad);
  auto fromPad = [&](const std::string& source) {
    return source.size() > suffix.size() && source.compare(source.size() - suffix.size(), suffix.size(), suffix) == 0 &&
           source.rfind("Pad:", 0) == 0;
  };
  for (auto& [name, feed] : buttons_) {
    // A button also held by a key or another pad stays down, because updateButton looks at the
    // sources that remain.
    if (std::erase_if(feed.sources, fromPad) > 0) updateButton(name, feed);
  }
  for (auto& [name, feeds] : axes_) {
    if (std::erase_if(feeds, [&](const auto& f) { return fromPad(f.first); }) > 0) updateAxis(name);
  }
  std::erase_if(triggersHeld_, [&](const auto& t) { return t.first.first == pad; });
  // No further event will come from this pad to centre its stick, so a rate left here would turn
  // the view for good.
  std::erase_if(stickRates_, [&](const auto& r) { return r.first.first == pad; });
}

void InputDevices::setLookSpeeds(const LookSpeeds& speeds) { lookSpeeds_ = speeds; }

void InputDevices::listenForControl() {
  listening_ = true;
  // Drops a control heard earlier but never taken, so it cannot pass for the new answer.
  heard_.reset();
}

// Hands the heard control over once; the next call returns nothing until another is heard.
std::optional<Control> InputDevices::takeHeardControl() {
  std::optional<Control> heard;
  heard.swap(heard_);
  return heard;
}

// Takes one control and stops listening. Escape also ends it and is used up, but leaves heard_
// empty, so it works as cancel and cannot be chosen here.
bool InputDevices::hear(const Control& control) {
  if (!listening_) return false;
  listening_ = false;
  if (control != Control{Control::Device::Key, SDL_SCANCODE_ESCAPE}) heard_ = control;
  return true;
}

PlayerDevice InputDevices::lastDevice() const { return touchControlsShown() ? PlayerDevice::Touch : lastDevice_; }

// Works in three stages: note which device the player is using, offer the event to a waiting
// controls screen, then drive bindings and pointers. Returns true when the event was used.
bool InputDevices::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN: lastDevice_ = PlayerDevice::KeyboardMouse; break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which != SDL_TOUCH_MOUSEID) lastDevice_ = PlayerDevice::KeyboardMouse;
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID) lastDevice_ = PlayerDevice::KeyboardMouse;
      break;
    case SDL_CONTROLLERBUTTONDOWN: lastDevice_ = PlayerDevice::Gamepad; break;
    case SDL_CONTROLLERAXISMOTION:
      // A stick resting off centre keeps reporting small movements: only a push counts.
      if (std::abs(stickValue(e.caxis.value)) > bindings_.deadZone) lastDevice_ = PlayerDevice::Gamepad;
      break;
    case SDL_FINGERDOWN: lastDevice_ = PlayerDevice::Touch; break;
    default: break;
  }
  // A control pressed while the controls screen listens is the one to bind, and drives nothing.
  if (listening_) {
    // Repeats are passed over, so a key already down when listening starts is not taken as the
    // choice.
    if (e.type == SDL_KEYDOWN && !e.key.repeat && hear({Control::Device::Key, e.key.keysym.scancode})) return true;
    if (e.type == SDL_MOUSEBUTTONDOWN && e.button.which != SDL_TOUCH_MOUSEID &&
        hear({Control::Device::Mouse, e.button.button}))
      return true;
    if (e.type == SDL_MOUSEWHEEL && e.wheel.y != 0 && hear({Control::Device::Wheel, e.wheel.y > 0 ? 1 : -1}))
      return true;
    if (e.type == SDL_CONTROLLERBUTTONDOWN && hear({Control::Device::PadButton, e.cbutton.button})) return true;
    if (e.type == SDL_CONTROLLERAXISMOTION && isTriggerAxis(e.caxis.axis) &&
        stickValue(e.caxis.value) > bindings_.triggerThreshold && hear({Control::Device::PadTrigger, e.caxis.axis}))
      return true;
  }
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (e.key.repeat) return true;
      const Control control{Control::Device::Key, e.key.keysym.scancode};
      controlChanged(control, controlName(control), e.type == SDL_KEYDOWN);
      return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Presses SDL makes up from fingers come as finger events too.
      if (e.button.which == SDL_TOUCH_MOUSEID) return false;
      mouseButton(e.button.button, e.type == SDL_MOUSEBUTTONDOWN,
                  {static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
      return true;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
      mouseMotion({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)},
                  {static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel)});
      return true;
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return false;
      const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      const float notches = e.wheel.preciseY * flip;
      for (const auto& [name, axis] : bindings_.axes)
        if (axis.mouse == MouseAxis::Wheel) input_.addAxisDelta(name, notches * axis.mouseSign * axis.mouseScale);
      // Axes use the fractional notches above, while button taps need whole ones. An event of
      // three steps still makes one tap.
      const int steps = e.wheel.y * static_cast<int>(flip);
      if (steps != 0) {
        // A notch is a tap: down now, up after the frame that sees it.
        const Control control{Control::Device::Wheel, steps > 0 ? 1 : -1};
        const std::string source = controlName(control);
        controlChanged(control, source, true);
        // Releasing at once is enough because updateButton holds the release back until a frame
        // has seen the press.
        controlChanged(control, source, false);
      }
      return true;
    }
    case SDL_CONTROLLERDEVICEADDED: {
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
        // For an added device, which is a device index; removal, button and axis events carry the
        // instance id, so pads_ is keyed by that.
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
        if (pads_.count(id)) SDL_GameControllerClose(pad);  // already open: SDL counts opens
        else pads_[id] = pad;
        log::info(std::string("input: gamepad \"") + (SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "?") +
                  "\" connected");
      }
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
      padRemoved(e.cdevice.which);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const Control control{Control::Device::PadButton, e.cbutton.button};
      controlChanged(control, padSource(controlName(control), e.cbutton.which), e.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    }
    case SDL_CONTROLLERAXISMOTION:
      stickMoved(e.caxis.which, e.caxis.axis, e.caxis.value);
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      // Fingers SDL makes up from the mouse come as mouse events too.
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return false;
      // Finger ids are paired with their touch device, so equal ids on two devices stay separate
      // pointers.
      const PointerId id{e.tfinger.touchId, e.tfinger.fingerId};
      const Vec2 screen = screenSize();
      // Finger positions run from 0 to 1 with y downwards: y = 0.25 on a screen 1000 high becomes
      // 750.
      const Vec2 point{e.tfinger.x * screen.x, (1.0f - e.tfinger.y) * screen.y};
      if (e.type == SDL_FINGERDOWN) pointerDown(id, point);
      else if (e.type == SDL_FINGERUP) pointerUp(id, point);
      else pointerMove(id, point);
      return true;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // Releases made while another window has the focus may never arrive, which would leave
        // buttons stuck down.
        releaseAll();
        return true;
      }
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        setWindowSize({static_cast<float>(e.window.data1), static_cast<float>(e.window.data2)});
        return true;
      }
      return false;
    default:
      return false;
  }
}

// --- Setup -------------------------------------------------------------------------------------

InputDevices& startInputDevices(Engine& engine, Input& input, Bindings bindings) {
  // The engine keeps the object, so callers hold only a reference and must not outlive the engine
  // with it.
  InputDevices& devices = engine.provide(std::make_shared<InputDevices>(engine, input, std::move(bindings)));
  engine.addSystem(devices);
  return devices;
}

// SDL may list a touch device only after its first use, so false does not prove that there is
// none.
bool touchScreenPresent() { return SDL_GetNumTouchDevices() > 0; }

}  // namespace engine::input
