#pragma once
// A UI image: a sprite (or a plain rect of colour) filling its element's rect.

#include <string>

#include "engine/core/component.hpp"

namespace engine::ui {

class Image : public Component {
  TALON_COMPONENT(Image, Component)
 public:
  /// Path of the sprite's picture under content/ ("ui/button.png"); empty for a plain rect.
  std::string sprite;
  /// Multiplies the sprite's colours (a plain rect is drawn in this colour).
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  /// Whether the image takes the pointer (and so blocks elements beneath it).
  bool raycastTarget = true;
  /// Fraction 0–1 of the rect drawn, from the left edge: bars fill by it. The pointer still
  /// hits the whole rect.
  float fillAmount = 1.0f;
};

}  // namespace engine::ui
