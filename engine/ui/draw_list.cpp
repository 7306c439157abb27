// The drawing walk: every visible image and text with its screen rect and final colour.

#include "engine/ui/draw_list.hpp"

#include <map>

#include "engine/core/engine.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/raw_image.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/text.hpp"

namespace engine::ui {

// Flattens the element walk into draw items, back to front, one for each enabled Image, RawImage
// or Text. On reaching a new canvas it maps target graphics to their active controls, so an image
// can be matched to its control as it is met and take the control's state colour. Hover and press
// are thus read while the list is built, and later pointer events need a new list.
std::vector<DrawItem> drawList(const Engine& engine, Vec2 screen) {
  std::vector<DrawItem> items;
  const Canvas* tintedCanvas = nullptr;
  std::map<const Image*, const Selectable*> tints;  // target graphic → its control, per canvas
  forEachElement(engine, screen, [&](const UiElement& e) {
    // The walk finishes one canvas before the next, so the map is built once per canvas.
    if (e.canvas != tintedCanvas) {
      tintedCanvas = e.canvas;
      tints.clear();
      // emplace keeps the first entry, so of two active controls sharing a graphic the one listed
      // earlier tints it.
      for (const Selectable* s : e.canvas->gameObject().getComponentsInChildren<Selectable>())
        if (s->isActiveAndEnabled())
          if (const Image* g = s->graphic()) tints.emplace(g, s);
    }
    for (const Component* c : e.object->componentsOfType(Component::staticType())) {
      if (!c->isActiveAndEnabled()) continue;
      DrawItem item;
      item.object = e.object;
      item.canvas = e.canvas;
      item.rect = e.rect;
      if (c->isA(Image::staticType())) {
        const auto* image = static_cast<const Image*>(c);
        item.kind = DrawItem::Kind::Image;
        item.image = image;
        item.color = image->color;
        item.fill = math::clamp01(image->fillAmount);
        if (auto it = tints.find(image); it != tints.end()) {
          item.control = it->second;
          // Multiplied per channel: 0.5 in the image and 0.8 in the state colour give 0.4.
          item.color *= it->second->stateColor();
        }
      } else if (c->isA(RawImage::staticType())) {
        const auto* view = static_cast<const RawImage*>(c);
        item.kind = DrawItem::Kind::View;
        item.view = view;
        item.color = view->color;
      } else if (c->isA(Text::staticType())) {
        const auto* text = static_cast<const Text*>(c);
        item.kind = DrawItem::Kind::Text;
        item.text = text;
        item.color = text->color;
      } else {
        continue;
      }
      items.push_back(item);
    }
  });
  return items;
}

std::vector<DrawItem> drawList(const Engine& engine) { return drawList(engine, screenSize(engine)); }

}  // namespace engine::ui
