// The pointer: what a press reaches (the topmost control, in drawing order), what blocks it, the
// hover and press looks, clicks, and the selection.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"

namespace engine::ui {
namespace {

// Buttons on a 1280 × 800 canvas; each click is written to `clicks` by button name.
class UiPointer : public ::testing::Test {
 protected:
  // Canvases are made as scene roots here, so creation order is their order in the scene and
  // sortOrder can be set against it.
  GameObject& canvas(const std::string& name, int sortOrder = 0) {
    GameObject& o = scene_.createObject(name);
    o.addComponent<Canvas>().sortOrder = sortOrder;
    return o;
  }
  /// A button with an image, its rect's bottom-left corner at `corner`, on `parent`.
  Button& button(GameObject& parent, const std::string& name, Vec2 corner, Vec2 size = {200, 100}) {
    GameObject& o = scene_.createObject(name, &parent.transform());
    auto& rt = o.addComponent<RectTransform>();
    // Anchors and pivot share the bottom-left corner, so `corner` and `size` read directly as
    // pixels on a screen of the reference size.
    rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
    rt.anchoredPosition = corner;
    rt.sizeDelta = size;
    o.addComponent<Image>();
    auto& b = o.addComponent<Button>();
    // The name is captured by value, as the parameter is gone by the time a click arrives.
    b.onClick.addListener([this, name] { clicks_.push_back(name); });
    return b;
  }

  Engine engine_;
  Scene& scene_ = engine_.createScene("ui");
  // Initialised from the engine, so it must stay below engine_ in the declaration order.
  EventSystem& events_ = eventSystem(engine_);
  std::vector<std::string> clicks_;
};

using Clicks = std::vector<std::string>;

TEST_F(UiPointer, AClickPressesTheTopmostButtonAndSelectsIt) {
  GameObject& ui = canvas("Canvas");
  button(ui, "Beneath", {100, 100});
  Button& top = button(ui, "OnTop", {150, 150});  // later sibling: drawn over the first

  // Beneath covers x 100 to 300 and y 100 to 200, OnTop x 150 to 350 and y 150 to 250; (200, 175)
  // is in both, while (120, 120) is in the first alone.
  EXPECT_TRUE(events_.pointerClick({200, 175})) << "where the two overlap";
  EXPECT_EQ(clicks_, Clicks{"OnTop"});
  EXPECT_EQ(events_.selected(), &top.gameObject());

  EXPECT_TRUE(events_.pointerClick({120, 120})) << "where only the lower one is";
  EXPECT_EQ(clicks_, (Clicks{"OnTop", "Beneath"}));
}

TEST_F(UiPointer, AHigherSortOrderCanvasIsOnTopWhateverItsPlaceInTheScene) {
  GameObject& popup = canvas("Popup", 5);
  GameObject& hud = canvas("Hud", 0);
  // The two rects are identical, so nothing but the canvas order can decide the click. Popup is
  // created first and would lose by scene order.
  button(popup, "PopupButton", {100, 100});
  button(hud, "HudButton", {100, 100});

  events_.pointerClick({150, 150});
  EXPECT_EQ(clicks_, Clicks{"PopupButton"});

  popup.getComponent<Canvas>()->sortOrder = -1;
  events_.pointerClick({150, 150});
  EXPECT_EQ(clicks_, (Clicks{"PopupButton", "HudButton"}));
}

TEST_F(UiPointer, WhatLiesOnTopBlocksThePressUnlessItIsHiddenOrTakesNoPointer) {
  GameObject& ui = canvas("Canvas");
  GameObject* previous = &button(ui, "Earlier", {600, 600}).gameObject();
  // Planted by hand so that the check after the blocked press can tell a kept selection from an
  // empty one.
  events_.setSelected(previous);
  button(ui, "Beneath", {100, 100});
  Button& locked = button(ui, "Locked", {100, 100});
  locked.interactable = false;

  EXPECT_EQ(events_.pointerDown({150, 150}), nullptr);
  EXPECT_FALSE(events_.pointerUp({150, 150}));
  EXPECT_TRUE(clicks_.empty()) << "a locked button on top presses nothing, not the one beneath";
  EXPECT_EQ(events_.selected(), previous) << "a press on nothing pressable keeps the selection";

  // A panel's background over the buttons also blocks them...
  GameObject& panel = scene_.createObject("Panel", &ui.transform());
  auto& background = panel.addComponent<Image>();  // no RectTransform: fills the canvas
  // Unlocked again, so that the background is the one thing left that can block the next click.
  locked.interactable = true;
  events_.pointerClick({150, 150});
  EXPECT_TRUE(clicks_.empty()) << "the panel's background is on top";

  // ...unless it takes no pointer, or is hidden.
  background.raycastTarget = false;
  events_.pointerClick({150, 150});
  background.raycastTarget = true;
  panel.setActive(false);
  locked.gameObject().setActive(false);
  events_.pointerClick({150, 150});
  // Locked came from the click made while the background took no pointer. For the second click the
  // background is a target again, but its panel and Locked are both inactive, which leaves Beneath
  // on top.
  EXPECT_EQ(clicks_, (Clicks{"Locked", "Beneath"}));
}

TEST_F(UiPointer, OnlyActiveEnabledInteractableButtonsReact) {
  GameObject& ui = canvas("Canvas");
  Button& b = button(ui, "Play", {100, 100});
  struct Case {
    const char* name;
    bool active;
    bool enabled;
    bool interactable;
    bool canvasEnabled;
    bool pointerReacts;
    bool scriptReacts;  // Button::click() does not go through the screen
  };
  const Case cases[] = {
      {"ready", true, true, true, true, true, true},
      {"object inactive", false, true, true, true, false, false},
      {"component disabled", true, false, true, true, false, false},
      {"not interactable", true, true, false, true, false, false},
      {"canvas disabled: not on the screen", true, true, true, false, false, true},
  };
  for (const Case& c : cases) {
    // All four switches are written in each row, so no row inherits a state from the one before.
    b.gameObject().setActive(c.active);
    b.setEnabled(c.enabled);
    b.interactable = c.interactable;
    ui.getComponent<Canvas>()->setEnabled(c.canvasEnabled);
    clicks_.clear();
    EXPECT_EQ(events_.pointerClick({150, 150}), c.pointerReacts) << c.name;
    EXPECT_EQ(b.click(), c.scriptReacts) << c.name;
    // The two ways of clicking add one entry each when they act. With the canvas disabled that is
    // 0 + 1: the pointer finds nothing, the direct call still works.
    EXPECT_EQ(clicks_.size(), size_t(c.pointerReacts) + size_t(c.scriptReacts)) << c.name;
  }
}

TEST_F(UiPointer, AClickNeedsTheDownAndTheUpOnTheSameButton) {
  GameObject& ui = canvas("Canvas");
  button(ui, "Left", {100, 100});
  Button& right = button(ui, "Right", {400, 100});

  events_.pointerDown({150, 150});
  events_.pointerMove({450, 150});
  EXPECT_FALSE(events_.pointerUp({450, 150})) << "down on Left, up on Right";
  // The first release ended the press even though it made no click, so this one has nothing to
  // complete.
  EXPECT_FALSE(events_.pointerUp({450, 150})) << "an up with no down";

  events_.pointerDown({450, 150});
  right.interactable = false;
  // Whether the button can be used is checked at the release as well as at the press.
  EXPECT_FALSE(events_.pointerUp({450, 150})) << "locked while held";
  EXPECT_TRUE(clicks_.empty());

  right.interactable = true;
  events_.pointerDown({450, 150});
  // Nothing lies at (700, 700). Leaving the button must suspend the press without dropping it, or
  // coming back could not complete the click.
  events_.pointerMove({700, 700});
  events_.pointerMove({460, 160});
  EXPECT_TRUE(events_.pointerUp({460, 160})) << "left and came back before the up";
  EXPECT_EQ(clicks_, Clicks{"Right"});
}

TEST_F(UiPointer, APressOnALabelReachesItsButton) {
  GameObject& ui = canvas("Canvas");
  Button& level = button(ui, "Level1", {100, 100});
  GameObject& label = scene_.createObject("Label", &level.transform());
  label.addComponent<Text>().raycastTarget = true;  // fills the button

  // raycast gives the object that was hit, controlAt the control that answers for it; here the hit
  // is the label and the control is found on its parent.
  EXPECT_EQ(events_.raycast({150, 150}), &label);
  EXPECT_EQ(events_.controlAt({150, 150}), &level);
  events_.pointerClick({150, 150});
  EXPECT_EQ(clicks_, Clicks{"Level1"});
  EXPECT_EQ(events_.selected(), &level.gameObject());
}

TEST_F(UiPointer, ATurnedButtonIsPressedWhereItIsDrawn) {
  GameObject& ui = canvas("Canvas");
  // 200 × 100 about its centre (640, 400), a quarter turn: it now stands 100 wide, 200 tall.
  Button& b = button(ui, "Spinner", {540, 350});
  auto& rt = *b.gameObject().getComponent<RectTransform>();
  rt.pivot = {0.5f, 0.5f};
  rt.anchoredPosition = {640, 400};
  rt.setRotation(90);

  // The unturned rect spans x 540 to 740 and y 350 to 450, the turned one x 590 to 690 and y 300
  // to 500. So (720, 400) is in the first alone and (640, 480) in the second alone.
  EXPECT_FALSE(events_.pointerClick({720, 400})) << "inside the unturned rect only";
  EXPECT_TRUE(events_.pointerClick({640, 480})) << "inside the turned rect only";
  EXPECT_EQ(clicks_, Clicks{"Spinner"});
}

TEST_F(UiPointer, ListenersSeeThePressedButtonSelected) {
  // Analytics names its event after the selected object from inside the click.
  GameObject& ui = canvas("Canvas");
  Button& b = button(ui, "Shop", {100, 100});
  std::string seen;
  // The selection is read inside the listener because a check after the click would pass even if
  // the selection were set too late.
  b.onClick.addListener([&] { seen = events_.selected() ? events_.selected()->name() : "(none)"; });
  events_.pointerClick({150, 150});
  EXPECT_EQ(seen, "Shop");
}

TEST_F(UiPointer, TheLookFollowsHoverPressAndInteractable) {
  GameObject& ui = canvas("Canvas");
  Button& a = button(ui, "A", {100, 100});
  Button& b = button(ui, "B", {400, 100});

  EXPECT_EQ(a.state(), SelectionState::Normal);
  events_.pointerMove({150, 150});
  EXPECT_EQ(a.state(), SelectionState::Highlighted);
  events_.pointerDown({150, 150});
  EXPECT_EQ(a.state(), SelectionState::Pressed);
  EXPECT_EQ(events_.pressed(), &a);
  events_.pointerMove({450, 150});
  // The pressed look needs both the hold and the pointer over the button. The hold itself survives
  // the move, which is why coming back shows Pressed again without a new press.
  EXPECT_EQ(a.state(), SelectionState::Normal) << "held, but the pointer has left it";
  EXPECT_EQ(b.state(), SelectionState::Highlighted);
  events_.pointerMove({150, 150});
  EXPECT_EQ(a.state(), SelectionState::Pressed) << "back over it, still held";
  events_.pointerUp({150, 150});
  // The release ends the hold, but the pointer has not moved away, so the look falls back to hover
  // and not to Normal.
  EXPECT_EQ(a.state(), SelectionState::Highlighted);
  EXPECT_EQ(events_.pressed(), nullptr);

  a.interactable = false;
  // The pointer is still over the button, so this also shows that being locked outranks the hover
  // look.
  EXPECT_EQ(a.state(), SelectionState::Disabled);
  EXPECT_EQ(a.stateColor(), a.disabledColor);
}

TEST_F(UiPointer, ADestroyedButtonLeavesNoHoverOrPress) {
  GameObject& ui = canvas("Canvas");
  Button& a = button(ui, "A", {100, 100});
  events_.pointerDown({150, 150});
  // The button is both hovered and held at this point, and `a` dangles from here on. The event
  // system must not keep a pointer to it, as the release below would otherwise reach a destroyed
  // object.
  engine_.destroyImmediate(a.gameObject());
  EXPECT_EQ(events_.hovered(), nullptr);
  EXPECT_EQ(events_.pressed(), nullptr);
  EXPECT_FALSE(events_.pointerUp({150, 150}));
}

}  // namespace
}  // namespace engine::ui
