// The UI's graphics and controls: their fields for scene files, and the controls' behaviour.

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/type_builder.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/raw_image.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"

namespace engine::ui {

// Describes each graphic and control to the component system, then gives the controls their
// behaviour. A new Slider or Toggle value is stored first, shown on the linked parts next and
// announced through onValueChanged last, so listeners find the finished state. Clicks on Button
// and Toggle check isInteractable, select the object and then act. Hover and press are not kept in
// the controls: state() asks the EventSystem for them, and the colour follows from the answer.
struct Slider::Fields {
  static constexpr float Slider::*value = &Slider::value_;
};

struct Toggle::Fields {
  static constexpr bool Toggle::*isOn = &Toggle::isOn_;
};

TALON_DEFINE_COMPONENT(Image) {
  b.field("sprite", &Image::sprite);
  b.field("color", &Image::color);
  b.field("raycastTarget", &Image::raycastTarget);
  b.field("fillAmount", &Image::fillAmount);
}

TALON_DEFINE_COMPONENT(RawImage) {
  b.field("texture", &RawImage::texture);
  b.field("color", &RawImage::color);
  b.field("raycastTarget", &RawImage::raycastTarget);
}

TALON_DEFINE_COMPONENT(Text) {
  b.field("text", &Text::text);
  b.field("color", &Text::color);
  b.field("fontSize", &Text::fontSize);
  b.field("alignment", &Text::alignment);
  b.field("raycastTarget", &Text::raycastTarget);
}

TALON_DEFINE_COMPONENT(Selectable) {
  b.field("interactable", &Selectable::interactable);
  b.field("targetGraphic", &Selectable::targetGraphic);
  b.field("normalColor", &Selectable::normalColor);
  b.field("highlightedColor", &Selectable::highlightedColor);
  b.field("pressedColor", &Selectable::pressedColor);
  b.field("disabledColor", &Selectable::disabledColor);
}

TALON_DEFINE_COMPONENT(Button) { b.field("onClick", &Button::onClick); }

TALON_DEFINE_COMPONENT(Slider) {
  // A write through this member pointer skips store, so it is neither clamped nor announced; the
  // SetValue op goes through both.
  b.field("value", Slider::Fields::value);
  b.field("minValue", &Slider::minValue);
  b.field("maxValue", &Slider::maxValue);
  b.field("wholeNumbers", &Slider::wholeNumbers);
  b.field("onValueChanged", &Slider::onValueChanged);
  b.field("fillImage", &Slider::fillImage);
  b.field("handleRect", &Slider::handleRect);
  b.op("SetValue", &Slider::setValue);
}

TALON_DEFINE_COMPONENT(Toggle) {
  b.field("isOn", Toggle::Fields::isOn);
  b.field("onValueChanged", &Toggle::onValueChanged);
  b.field("checkmark", &Toggle::checkmark);
  b.op("SetIsOn", &Toggle::setIsOn);
}

// ---------------------------------------------------------------------------------------------
// Selectable

SelectionState Selectable::state() const {
  if (!interactable) return SelectionState::Disabled;
  const EventSystem* system = engine().service<EventSystem>();
  if (!system || system->hovered() != this) return SelectionState::Normal;
  // Pressed also needs the hover test above to pass: a held control shows Normal while the pointer
  // is dragged off it and Pressed again when it returns.
  return system->pressed() == this ? SelectionState::Pressed : SelectionState::Highlighted;
}

Color Selectable::stateColor() const {
  switch (state()) {
    case SelectionState::Normal: return normalColor;
    case SelectionState::Highlighted: return highlightedColor;
    case SelectionState::Pressed: return pressedColor;
    case SelectionState::Disabled: return disabledColor;
  }
  return normalColor;
}

Image* Selectable::graphic() const {
  if (Image* image = targetGraphic.get()) return image;
  return gameObject().getComponent<Image>();
}

// ---------------------------------------------------------------------------------------------
// Button

bool Button::click() {
  if (!isInteractable()) return false;
  eventSystem(engine()).setSelected(&gameObject());
  playClickSound();
  // Runs last because a listener may destroy this button, and the two steps above still need its
  // object and its parents.
  onClick.invoke();
  return true;
}

void Button::playClickSound() {
  // The nearest canvas above the button that has a click sound; the audio system is the app's
  // to make, and a run without one clicks silently.
  auto* audio = engine().service<audio::AudioSystem>();
  if (!audio) return;
  for (Transform* t = &transform(); t; t = t->parent()) {
    const Canvas* canvas = t->gameObject().getComponent<Canvas>();
    if (!canvas || canvas->clickSound.empty()) continue;
    audio->playInterfaceSound(audio->clip(canvas->clickSound), canvas->clickVolume);
    return;
  }
}

// ---------------------------------------------------------------------------------------------
// Slider

float Slider::constrain(float v) const {
  const float low = minValue;
  // std::clamp needs low <= high, so a reversed range collapses onto minValue: with minValue 5 and
  // maxValue 2, v = 3 becomes 5.
  const float high = std::max(minValue, maxValue);
  v = std::clamp(v, low, high);
  // Rounding can step outside the limits, hence the second clamp: with 0 to 2.5, v = 2.5 rounds to
  // 3 and comes back to 2.5.
  if (wholeNumbers) v = std::clamp(std::round(v), low, high);
  return v;
}

void Slider::store(float v, bool notify) {
  // NaN would pass through std::clamp unchanged and count as a change on every call, since it
  // equals nothing.
  if (std::isnan(v)) return;
  const float before = value();
  value_ = constrain(v);
  refreshVisuals();
  // Compares after constraining, so pushing past an end is silent: at 10 in a 0 to 10 range,
  // setValue(15) stores 10 again.
  if (notify && value_ != before) onValueChanged.invoke();
}

void Slider::setValue(float v) { store(v, true); }
void Slider::setValueWithoutNotify(float v) { store(v, false); }

float Slider::normalizedValue() const {
  const float high = std::max(minValue, maxValue);
  return high > minValue ? (value() - minValue) / (high - minValue) : 0.0f;
}

void Slider::setNormalizedValue(float t) {
  if (std::isnan(t)) return;
  const float high = std::max(minValue, maxValue);
  setValue(math::lerpUnclamped(minValue, high, math::clamp01(t)));
}

void Slider::setRange(float min, float max) {
  const float before = value();
  minValue = min;
  maxValue = max;
  value_ = value();
  refreshVisuals();
  if (value_ != before) onValueChanged.invoke();
}

void Slider::refreshVisuals() {
  const float t = normalizedValue();
  if (Image* fill = fillImage.get()) fill->fillAmount = t;
  // Equal x anchors leave the handle's width to its sizeDelta and place it at fraction t of its
  // parent's width.
  if (RectTransform* handle = handleRect.get()) handle->anchorMin.x = handle->anchorMax.x = t;
}

void Slider::dragTo(Vec2 screenPoint) {
  const ScreenRect rect = screenRectOf(gameObject());
  if (!(rect.size.x > 0.0f)) return;
  // unrotate undoes the slider's turn so that x runs along its width. With rect.min.x 100 and
  // width 200, a point at 150 gives 0.25; points beyond the ends are clamped by
  // setNormalizedValue.
  setNormalizedValue((rect.unrotate(screenPoint).x - rect.min.x) / rect.size.x);
}

// ---------------------------------------------------------------------------------------------
// Toggle

void Toggle::setIsOn(bool on) {
  const bool changed = on != isOn_;
  isOn_ = on;
  refreshVisuals();
  if (changed) onValueChanged.invoke();
}

bool Toggle::click() {
  if (!isInteractable()) return false;
  eventSystem(engine()).setSelected(&gameObject());
  setIsOn(!isOn_);
  return true;
}

void Toggle::refreshVisuals() {
  // Switches the Image component, not its object: an unchecked mark leaves the draw list and hit
  // testing while its children stay.
  if (Image* mark = checkmark.get()) mark->setEnabled(isOn_);
}

}  // namespace engine::ui
