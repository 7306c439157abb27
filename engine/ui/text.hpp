#pragma once
// A UI text element.

#include <string>

#include "engine/core/component.hpp"

namespace engine::ui {

class Text : public Component {
  TALON_COMPONENT(Text, Component)
 public:
  std::string text;
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  /// Height of a line in canvas units (ScreenRect::scale turns it into pixels).
  int fontSize = 24;
  /// Where the text block sits in its rect, as fractions: x 0 left, 0.5 centre, 1 right;
  /// y 0 bottom, 0.5 middle, 1 top.
  Vec2 alignment{0.5f, 0.5f};
  /// Off by default so that labels never block the pointer; a label inside a button passes the
  /// press to the button either way.
  bool raycastTarget = false;
};

}  // namespace engine::ui
