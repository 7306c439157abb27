#pragma once
// The root of a UI tree. Everything below a Canvas object is its UI; the canvas covers the whole
// screen, whatever RectTransform or placement its own object has.
//
// Canvas units: elements are laid out in units of the reference resolution, so a layout made for
// 1280 × 800 keeps its proportions on other screens. With scaleWithScreenSize the canvas scale
// (pixels per unit) is screen.x / ref.x when matching width (matchWidthOrHeight = 0),
// screen.y / ref.y when matching height (1), and their geometric blend in between. Otherwise the
// scale is the fixed scaleFactor.
//
// Drawing order: active, enabled root canvases by ascending sortOrder (ties: scene order, then
// hierarchy order); within a canvas, parents before children and earlier siblings before later
// ones, so later elements lie on top. A Canvas below another canvas is part of the outer one:
// its sort order and scaling are not used.

#include <string>

#include "engine/core/component.hpp"

namespace engine::ui {

class Canvas : public Component {
  TALON_COMPONENT(Canvas, Component)
 public:
  /// Higher sort orders are drawn later, on top, and take the pointer first.
  int sortOrder = 0;
  /// The screen size (pixels) the layout was made for; also the size of a canvas unit.
  Vec2 referenceResolution{1280.0f, 800.0f};
  /// Scale with the screen size (true) or by the fixed scaleFactor (false).
  bool scaleWithScreenSize = true;
  /// 0 matches the width, 1 the height; values between blend (clamped to 0–1).
  float matchWidthOrHeight = 0.5f;
  /// Pixels per canvas unit when not scaling with the screen size (values <= 0 read as 1).
  float scaleFactor = 1.0f;
  /// Clip path (under the content folder) heard when a button on this canvas is clicked, at
  /// clickVolume in [0, 1]; empty: the inner canvas defers to the one around it, the outermost
  /// clicks silently.
  std::string clickSound;
  float clickVolume = 1.0f;

  /// Pixels per canvas unit on a screen of `screen` pixels; 1 when the screen or the
  /// reference resolution has no area.
  float scaleFor(Vec2 screen) const;
  /// The canvas's own size in canvas units on a screen of `screen` pixels.
  Vec2 sizeFor(Vec2 screen) const { return screen / scaleFor(screen); }
};

}  // namespace engine::ui
