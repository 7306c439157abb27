#pragma once
// What the UI draws, in the order it is drawn (back to front): the walk a renderer makes each
// frame, and the order the pointer is tested in (the reverse: last drawn, first hit).

#include <functional>
#include <vector>

#include "engine/ui/rect_transform.hpp"

namespace engine::ui {

class Canvas;
class Image;
class RawImage;
class Selectable;
class Text;

/// One object of a UI tree as the walk meets it.
struct UiElement {
  GameObject* object = nullptr;
  /// The root canvas the element belongs to.
  const Canvas* canvas = nullptr;
  ScreenRect rect;
  /// Depth below the canvas object (the canvas object itself is 0).
  int depth = 0;
};

/// Calls `visit` for every active object of every active, enabled root canvas, in drawing
/// order (see canvas.hpp), laid out for `screen` (pixels). `visit` must not change the
/// hierarchy.
void forEachElement(const Engine& engine, Vec2 screen, const std::function<void(const UiElement&)>& visit);

/// One thing to draw.
struct DrawItem {
  enum class Kind { Image, Text, View };
  Kind kind = Kind::Image;
  GameObject* object = nullptr;
  const Canvas* canvas = nullptr;
  /// Exactly one of these is set, by kind.
  const Image* image = nullptr;
  const Text* text = nullptr;
  const RawImage* view = nullptr;
  /// The active, enabled control whose target graphic this image is, or nullptr.
  const Selectable* control = nullptr;
  ScreenRect rect;
  /// The colour to draw with: the element's colour, times the control's state colour for a
  /// control's target graphic.
  Color color{1.0f};
  /// Fraction of the rect to draw from the left edge (an image's fillAmount clamped to 0–1;
  /// 1 for text and views).
  float fill = 1.0f;
};

/// Every active, enabled Image, RawImage and Text of the active canvases, back to front, laid out for
/// `screen` (pixels); on one object, in component order. The pointers are valid until objects
/// or components are destroyed or added: use the list within the frame it was made in.
std::vector<DrawItem> drawList(const Engine& engine, Vec2 screen);
/// drawList for the event system's screen size.
std::vector<DrawItem> drawList(const Engine& engine);

}  // namespace engine::ui
