#pragma once
// A UI slider: a value in [minValue, maxValue], dragged left to right across the slider's rect.
// The value always reads inside the range (rounded when wholeNumbers), whatever was stored.
// Setting it raises onValueChanged only when the value read back changes; listeners read value().

#include "engine/core/event.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/selectable.hpp"

namespace engine::ui {

class Slider : public Selectable {
  TALON_COMPONENT(Slider, Selectable)
 public:
  float minValue = 0.0f;
  /// A maxValue below minValue reads as minValue (the range is then the single value).
  float maxValue = 1.0f;
  bool wholeNumbers = false;
  Event onValueChanged;
  /// The bar's fill: its fillAmount follows normalizedValue().
  Ref<Image> fillImage;
  /// The drag handle: its horizontal anchors follow normalizedValue().
  Ref<RectTransform> handleRect;

  /// The value, inside the range and rounded to a whole number when wholeNumbers.
  float value() const { return constrain(value_); }
  /// Sets the value (clamped into the range, rounded when wholeNumbers; NaN is ignored) and
  /// raises onValueChanged when value() changed.
  void setValue(float value);
  /// As setValue, without raising onValueChanged.
  void setValueWithoutNotify(float value);
  /// Where the value lies in the range, 0–1; 0 when the range is a single value.
  float normalizedValue() const;
  /// Sets the value at fraction `t` of the range (`t` clamped to 0–1), as setValue does.
  void setNormalizedValue(float t);
  /// Changes the range; the value is kept inside it, raising onValueChanged if that moves it.
  void setRange(float min, float max);
  /// Brings fillImage and handleRect up to date with the value (done by every setter, and
  /// when the slider is enabled).
  void refreshVisuals();

  void onEnable() override { refreshVisuals(); }

  /// Registration access to the stored value (defined with the component type).
  struct Fields;

 protected:
  void pointerPressed(Vec2 screenPoint) override { dragTo(screenPoint); }
  void pointerDragged(Vec2 screenPoint) override { dragTo(screenPoint); }
  void pointerClicked() override {}

 private:
  float constrain(float value) const;
  void store(float value, bool notify);
  void dragTo(Vec2 screenPoint);

  float value_ = 0.0f;
};

}  // namespace engine::ui
