// The drawing walk: which images and texts are drawn, in which order, where, and in which colour.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/draw_list.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"

namespace engine::ui {
namespace {

// Builds small scenes and checks the flat list of items that drawList makes from them. The helpers
// create objects and canvases, and order() turns the list into readable strings so that a whole
// sequence can be compared at once. The first test fixes the sequence and what is left out, the
// second the screen rect and fill an item carries, and the third the colour after a button's tint.
// The list is requested again after a change to the scene, so the checks see sort orders, states
// and pointer position as they are at that moment.
class UiDrawOrder : public ::testing::Test {
 protected:
  GameObject& object(const std::string& name, GameObject* parent = nullptr) {
    // Without a parent the object becomes a root of the scene, which is how the top-level canvases
    // and the loose image are made.
    return scene_.createObject(name, parent ? &parent->transform() : nullptr);
  }
  // Passing a parent that is itself under a canvas gives a nested canvas.
  GameObject& canvas(const std::string& name, int sortOrder, GameObject* parent = nullptr) {
    GameObject& o = object(name, parent);
    o.addComponent<Canvas>().sortOrder = sortOrder;
    return o;
  }
  /// "Name:image" / "Name:text" for each item, in drawing order.
  std::vector<std::string> order() const {
    std::vector<std::string> out;
    // One object can own two items, so the name alone would not tell them apart; the kind is added
    // to make the order between its graphics visible.
    for (const DrawItem& item : drawList(engine_))
      out.push_back(item.object->name() + (item.kind == DrawItem::Kind::Image ? ":image" : ":text"));
    return out;
  }

  Engine engine_;
  Scene& scene_ = engine_.createScene("ui");
};

TEST_F(UiDrawOrder, CanvasesBySortOrderThenHierarchyParentsBeforeChildren) {
  GameObject& overlay = canvas("Overlay", 10);  // first in the scene, drawn last
  object("Veil", &overlay).addComponent<Image>();

  GameObject& main = canvas("Main", 0);
  main.addComponent<Image>();  // the canvas's own background
  GameObject& panel = object("Panel", &main);
  panel.addComponent<Image>();
  object("Title", &panel).addComponent<Text>();
  GameObject& play = object("Play", &panel);
  play.addComponent<Image>();
  play.addComponent<Text>();  // one object, two graphics: in component order
  GameObject& inner = canvas("Inner", 100, &panel);  // inside Main: its sort order is not used
  object("InnerBadge", &inner).addComponent<Image>();
  GameObject& hidden = object("Hidden", &panel);
  hidden.addComponent<Image>();
  object("HiddenChild", &hidden).addComponent<Text>();
  // Deactivating the object also drops HiddenChild, although the child itself stays active.
  hidden.setActive(false);
  GameObject& footer = object("Footer", &main);
  // Disabling one component is narrower than deactivating the object: the footer's image goes, but
  // its text is still drawn.
  footer.addComponent<Image>().setEnabled(false);
  footer.addComponent<Text>();

  GameObject& second = canvas("Second", 0);  // ties with Main: later in the scene, later drawn
  object("SecondImage", &second).addComponent<Image>();
  GameObject& off = canvas("Off", 50);
  off.getComponent<Canvas>()->setEnabled(false);
  object("OffImage", &off).addComponent<Image>();
  object("Loose").addComponent<Image>();  // under no canvas: not UI

  // Main's whole tree comes first, depth first: Panel and all beneath it, then Footer. InnerBadge
  // therefore precedes Footer in spite of Inner's 100. Second follows with the same order 0, and
  // Overlay's 10 puts Veil last.
  const std::vector<std::string> want = {
      "Main:image",  "Panel:image",      "Title:text",  "Play:image", "Play:text",
      "InnerBadge:image", "Footer:text", "SecondImage:image", "Veil:image",
  };
  EXPECT_EQ(order(), want);

  // The sort order is a plain field, so the new value has to be picked up by the next walk without
  // any call to announce it.
  overlay.getComponent<Canvas>()->sortOrder = -1;
  EXPECT_EQ(order().front(), "Veil:image");
}

TEST_F(UiDrawOrder, ItemsCarryTheirScreenRectAndTurn) {
  GameObject& ui = canvas("Canvas", 0);
  GameObject& badge = object("Badge", &ui);
  auto& rt = badge.addComponent<RectTransform>();
  rt.anchorMin = rt.anchorMax = {1, 1};
  rt.anchoredPosition = {-100, -100};
  rt.sizeDelta = {80, 40};
  rt.setRotation(30);
  auto& image = badge.addComponent<Image>();
  image.fillAmount = 1.5f;
  image.sprite = "ui/badge.png";
  // This is twice 1280 × 800, so canvas units double. The pivot is at (1280 - 100, 800 - 100) =
  // (1180, 700) units, or (2360, 1400) pixels, and the width of 80 becomes 160.
  eventSystem(engine_).setScreenSize({2560, 1600});

  const std::vector<DrawItem> items = drawList(engine_);
  // Fatal, because the item is indexed straight after.
  ASSERT_EQ(items.size(), 1u);
  const DrawItem& item = items[0];
  EXPECT_EQ(item.image, &image);
  EXPECT_NEAR(item.rect.pivot.x, 2360.0f, 1e-2f);
  EXPECT_NEAR(item.rect.pivot.y, 1400.0f, 1e-2f);
  EXPECT_NEAR(item.rect.size.x, 160.0f, 1e-2f);
  EXPECT_NEAR(item.rect.rotation, 30.0f, 1e-3f);
  EXPECT_EQ(item.fill, 1.0f) << "fill is clamped for the renderer";
}

TEST_F(UiDrawOrder, AButtonsGraphicIsTintedByItsState) {
  GameObject& ui = canvas("Canvas", 0);
  auto make = [&](const std::string& name, Vec2 corner) -> Button& {
    GameObject& o = object(name, &ui);
    auto& rt = o.addComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
    // The size stays at the RectTransform default; the pointer at (150, 150) below relies on that
    // reaching at least 50 units from the corner.
    rt.anchoredPosition = corner;
    // The half green shows that the tint is multiplied in: a tint that replaced the colour would
    // lose the 0.5.
    o.addComponent<Image>().color = {1.0f, 0.5f, 1.0f, 1.0f};
    return o.addComponent<Button>();
  };
  Button& open = make("Level1", {100, 100});
  Button& locked = make("Level2", {300, 100});
  locked.interactable = false;
  // A button whose target graphic is a child image, not its own.
  Button& framed = make("Level3", {500, 100});
  GameObject& face = object("Face", &framed.gameObject());
  framed.targetGraphic = &face.addComponent<Image>();

  auto colorOf = [&](const std::string& name) {
    for (const DrawItem& item : drawList(engine_))
      if (item.object->name() == name) return item.color;
    // This failure does not end the lambda, so a colour still has to be returned; black with zero
    // alpha stands for "none".
    ADD_FAILURE() << name << " was not drawn";
    return Color{0.0f};
  };
  EXPECT_EQ(colorOf("Level1"), Color(1.0f, 0.5f, 1.0f, 1.0f) * open.normalColor);
  EXPECT_EQ(colorOf("Level2"), Color(1.0f, 0.5f, 1.0f, 1.0f) * locked.disabledColor);
  EXPECT_NE(colorOf("Level1"), colorOf("Level2")) << "a locked button looks different";
  EXPECT_EQ(colorOf("Level3"), Color(1.0f, 0.5f, 1.0f, 1.0f)) << "its own image is not its target graphic";
  // The face keeps the default image colour, which leaves the tint unchanged when multiplied.
  EXPECT_EQ(colorOf("Face"), framed.normalColor);

  eventSystem(engine_).pointerMove({150, 150});
  EXPECT_EQ(colorOf("Level1"), Color(1.0f, 0.5f, 1.0f, 1.0f) * open.highlightedColor);
  eventSystem(engine_).pointerDown({150, 150});
  // No release follows, so the button is still held when the colour is read.
  EXPECT_EQ(colorOf("Level1"), Color(1.0f, 0.5f, 1.0f, 1.0f) * open.pressedColor);
}

}  // namespace
}  // namespace engine::ui
