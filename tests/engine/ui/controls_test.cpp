// Sliders and toggles: values kept in range, change events only on a change, dragging, and the
// visuals they drive.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/engine.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/toggle.hpp"

namespace engine::ui {
namespace {

// A slider 200 × 20 with its bottom-left corner at (100, 100) on a 1280 × 800 canvas, counting
// its change events.
class UiControls : public ::testing::Test {
 protected:
  // The member initialisers below have already run by now, so the objects and the slider exist and
  // this body adds only the canvas, the rect and the listener.
  UiControls() {
    canvas_.addComponent<Canvas>();
    auto& rt = sliderObject_.addComponent<RectTransform>();
    // With both anchors and the pivot on the canvas's bottom-left corner, anchoredPosition is the
    // slider's own corner and sizeDelta its full size: x runs from 100 to 300 and y from 100 to
    // 120. The pointer tests work out their values from these numbers.
    rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
    rt.anchoredPosition = {100, 100};
    rt.sizeDelta = {200, 20};
    slider_.onValueChanged.addListener([this] { ++changes_; });
  }

  // Declaration order matters: the scene comes from the engine, the objects from the scene and the
  // slider from its object, so moving one of these lines up would use a reference before it is
  // bound.
  Engine engine_;
  Scene& scene_ = engine_.createScene("ui");
  GameObject& canvas_ = scene_.createObject("Canvas");
  GameObject& sliderObject_ = scene_.createObject("Slider", &canvas_.transform());
  Slider& slider_ = sliderObject_.addComponent<Slider>();
  int changes_ = 0;
};

// A row's count covers setValue alone, since the start value is put in without an event and the
// counter is cleared afterwards. In the row with range 5 to 2, the start of 0 already reads as 5
// and so does the 3 set later, hence no change.
TEST_F(UiControls, ASliderKeepsItsValueInRangeAndReportsOnlyChanges) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    float min, max;
    bool whole;
    float start, set;
    float value;
    int changes;
  };
  const Case cases[] = {
      {"inside the range", 0, 1, false, 0, 0.5f, 0.5f, 1},
      {"above the range", 0, 1, false, 0.5f, 3, 1, 1},
      {"below the range", 0, 1, false, 0.5f, -3, 0, 1},
      {"the same value", 0, 1, false, 0.5f, 0.5f, 0.5f, 0},
      {"past the end it already sits on", 0, 1, false, 1, 5, 1, 0},
      {"the loading bar's held-back progress", 0, 1, false, 0.5f, 0.9f, 0.9f, 1},
      {"whole numbers round down", 0, 10, true, 0, 3.4f, 3, 1},
      {"whole numbers round up", 0, 10, true, 0, 3.6f, 4, 1},
      {"a move that rounds back", 0, 10, true, 3, 3.3f, 3, 0},
      {"whole numbers clamp", 0, 10, true, 3, 12.7f, 10, 1},
      {"not a number", 0, 1, false, 0.25f, nan, 0.25f, 0},
      {"a range with the maximum below the minimum", 5, 2, false, 0, 3, 5, 0},
      {"a range away from zero", 100, 1000, false, 500, 50, 100, 1},
  };
  for (const Case& c : cases) {
    slider_.minValue = c.min;
    slider_.maxValue = c.max;
    slider_.wholeNumbers = c.whole;
    slider_.setValueWithoutNotify(c.start);
    changes_ = 0;
    slider_.setValue(c.set);
    // An exact comparison works because the expected results are bounds, whole numbers or the very
    // float passed in. For the NaN row it also proves the old value stayed, as NaN equals nothing.
    EXPECT_EQ(slider_.value(), c.value) << c.name;
    EXPECT_EQ(changes_, c.changes) << c.name;
  }
}

TEST_F(UiControls, AStoredValueOutsideTheRangeReadsInsideIt) {
  // As a scene file may leave it: the value and the range written separately.
  auto* field = Slider::staticType().field("value");
  // Fatal on purpose: the next statement dereferences this pointer.
  ASSERT_NE(field, nullptr);
  *static_cast<float*>(field->address(slider_)) = 7.0f;
  // The 7 went in past the setter, so the limit has to be applied on reading; the range is still
  // the default one, whose top reads as 1.
  EXPECT_EQ(slider_.value(), 1.0f);
  EXPECT_EQ(slider_.normalizedValue(), 1.0f);

  // The comparison must be with the 1 that is read, not the stored 7, or this would count as a
  // change.
  slider_.setValue(1.0f);
  EXPECT_EQ(changes_, 0) << "it already read 1";

  slider_.setRange(0.0f, 0.5f);
  EXPECT_EQ(slider_.value(), 0.5f);
  EXPECT_EQ(changes_, 1) << "narrowing the range moved the value";
  // Had the narrowing only limited what is read, the stored 7 would now show as 2. Staying at 0.5
  // proves that setRange wrote the narrowed value back.
  slider_.setRange(0.0f, 2.0f);
  EXPECT_EQ(slider_.value(), 0.5f) << "widening it again does not bring back the old value";
  EXPECT_EQ(changes_, 1);
}

TEST_F(UiControls, TheFillAndTheHandleFollowTheValue) {
  GameObject& fill = scene_.createObject("Fill", &sliderObject_.transform());
  GameObject& handle = scene_.createObject("Handle", &sliderObject_.transform());
  slider_.fillImage = &fill.addComponent<Image>();
  slider_.handleRect = &handle.addComponent<RectTransform>();
  slider_.minValue = 10;
  slider_.maxValue = 20;

  // 12.5 lies (12.5 - 10) / (20 - 10) = 0.25 of the way along the range, and both visuals get that
  // fraction, not the raw value.
  slider_.setValue(12.5f);
  EXPECT_FLOAT_EQ(fill.getComponent<Image>()->fillAmount, 0.25f);
  EXPECT_FLOAT_EQ(handle.getComponent<RectTransform>()->anchorMin.x, 0.25f);
  EXPECT_FLOAT_EQ(handle.getComponent<RectTransform>()->anchorMax.x, 0.25f);
  // The slider starts at x = 100 and is 200 wide, so an anchor of 0.25 puts the handle at 100 +
  // 50.
  EXPECT_FLOAT_EQ(screenRectOf(handle).pivot.x, 150.0f) << "a quarter of the way along the slider";
}

TEST_F(UiControls, DraggingASliderSetsTheValueUnderThePointer) {
  EventSystem& events = eventSystem(engine_);
  EXPECT_EQ(events.pointerDown({150, 110}), &slider_);
  EXPECT_FLOAT_EQ(slider_.value(), 0.25f);
  EXPECT_EQ(events.selected(), &sliderObject_);
  events.pointerMove({250, 110});
  EXPECT_FLOAT_EQ(slider_.value(), 0.75f);
  // This point is outside the slider on both axes, so a drag that has begun must go on without the
  // pointer being over the control.
  events.pointerMove({900, 500});
  EXPECT_FLOAT_EQ(slider_.value(), 1.0f) << "a drag off the end stops at the end";
  events.pointerUp({900, 500});
  events.pointerMove({150, 110});
  EXPECT_FLOAT_EQ(slider_.value(), 1.0f) << "no drag once the pointer is up";
  // One event each for 0.25, 0.75 and 1; the move after the release adds none.
  EXPECT_EQ(changes_, 3);

  slider_.interactable = false;
  events.pointerDown({150, 110});
  EXPECT_FLOAT_EQ(slider_.value(), 1.0f) << "a locked slider ignores the pointer";
}

TEST_F(UiControls, ATurnedSliderIsDraggedAlongItsOwnLength) {
  // Turned a quarter about its bottom-left corner: it now runs upward from (100, 100).
  sliderObject_.getComponent<RectTransform>()->setRotation(90);
  EventSystem& events = eventSystem(engine_);
  // From the pivot this is 50 up and 10 left, which in the slider's own frame is 50 along and 10
  // across: 50 / 200 = 0.25.
  events.pointerDown({90, 150});
  EXPECT_NEAR(slider_.value(), 0.25f, 1e-4f);
}

TEST_F(UiControls, AToggleFlipsOnClickAndShowsItsCheckmarkWhileOn) {
  GameObject& box = scene_.createObject("Sound", &canvas_.transform());
  auto& rt = box.addComponent<RectTransform>();
  rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
  rt.anchoredPosition = {500, 500};
  rt.sizeDelta = {40, 40};
  GameObject& mark = scene_.createObject("Checkmark", &box.transform());
  auto& check = mark.addComponent<Image>();
  // The box has no image and its mark now takes no pointer, so the click below must land on the
  // toggle's own rect.
  check.raycastTarget = false;
  auto& toggle = box.addComponent<Toggle>();
  toggle.checkmark = &check;
  int flips = 0;
  toggle.onValueChanged.addListener([&] { ++flips; });

  // The mark was attached after the toggle was made, so even a call that changes nothing has to
  // bring it into step.
  toggle.setIsOn(false);
  EXPECT_FALSE(check.enabled());
  EXPECT_EQ(flips, 0) << "it was already off";

  EXPECT_TRUE(eventSystem(engine_).pointerClick({520, 520}));
  EXPECT_TRUE(toggle.isOn());
  EXPECT_TRUE(check.enabled());
  EXPECT_EQ(eventSystem(engine_).selected(), &box);

  EXPECT_TRUE(toggle.click());
  EXPECT_FALSE(toggle.isOn());
  EXPECT_FALSE(check.enabled());
  // One flip came from the pointer and one from the direct click; both ways report the change.
  EXPECT_EQ(flips, 2);

  toggle.interactable = false;
  EXPECT_FALSE(toggle.click());
  EXPECT_FALSE(eventSystem(engine_).pointerClick({520, 520}));
  EXPECT_FALSE(toggle.isOn());
}

}  // namespace
}  // namespace engine::ui
