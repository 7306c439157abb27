#pragma once
// Placement of UI elements on the screen.
//
// Screen space: pixels, origin at the bottom-left corner of the screen, +x right, +y up (the
// engine's +Y up). Window systems report the pointer from the top-left corner; convert with
// screenPointFromWindow before handing it to the event system.
//
// Every UI element is a scene object under a Canvas. Its rect is laid out inside its parent's
// rect by its RectTransform; an object without one fills its parent's rect (a plain container,
// such as a panel root). The object's own placement supplies the rest: the local Euler z angle
// (degrees, counter-clockwise on the screen) turns the element about its pivot, and the local
// scale's x and y scale it about its pivot. Children are laid out in their parent's unrotated
// rect and turn and scale with it. The placement's position is not used by the UI.

#include <array>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace engine::ui {

/// The screen size the UI lays out against until the window says otherwise (pixels).
inline constexpr Vec2 kDefaultScreenSize{1280.0f, 800.0f};

/// An element's rect on the screen: the rect as if unrotated (`min`, `size`, in pixels), turned
/// by `rotation` degrees counter-clockwise about the screen point `pivot`.
struct ScreenRect {
  Vec2 min{0.0f};
  Vec2 size{0.0f};
  /// Where the element's pivot lies on the screen; the rect turns about it.
  Vec2 pivot{0.0f};
  /// Degrees, counter-clockwise, in (-180, 180]: the element's turn plus every parent's.
  float rotation = 0.0f;
  /// Pixels per canvas unit along the element's own axes (canvas scale times local scales); a
  /// renderer multiplies font sizes by scale.y.
  Vec2 scale{1.0f};

  Vec2 max() const { return min + size; }
  /// The centre of the rect on the screen, rotation included.
  Vec2 center() const;
  /// The four corners on the screen, rotation included: bottom-left, bottom-right, top-right,
  /// top-left of the unrotated rect (counter-clockwise).
  std::array<Vec2, 4> corners() const;
  /// `screenPoint` turned back about the pivot into the unrotated rect's frame (pixels).
  Vec2 unrotate(Vec2 screenPoint) const;
  /// True when `screenPoint` (pixels) lies inside the turned rect, edges included. A rect with
  /// a negative or zero width or height contains nothing.
  bool contains(Vec2 screenPoint) const;
};

/// Where an element sits in its parent's rect:
/// - `anchorMin` / `anchorMax`: corners of the anchor box as fractions (0–1) of the parent's
///   rect, (0, 0) its bottom-left. Equal anchors pin the element to a point; different ones
///   stretch it with the parent.
/// - `pivot`: the point of the element's own rect (fractions, (0, 0) bottom-left) that is
///   placed, and that the element turns and scales about.
/// - `anchoredPosition`: the pivot's offset in canvas units from the anchor point (the anchor
///   box interpolated by the pivot).
/// - `sizeDelta`: canvas units added to the anchor box's size: the element's size when the
///   anchors meet, an inset (negative) or outset when they stretch.
/// Canvas units are reference-resolution pixels of the canvas (see Canvas).
class RectTransform : public Component {
  TALON_COMPONENT(RectTransform, Component)
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0.0f, 0.0f};
  Vec2 sizeDelta{100.0f, 100.0f};

  /// The turn about the axis perpendicular to the screen: the object's local Euler z angle,
  /// degrees in [0, 360), counter-clockwise on the screen.
  float rotation() const;
  /// Sets the local Euler z angle (degrees, any value), keeping the local x and y angles.
  void setRotation(float degrees);
  /// Adds `degrees` to the turn (counter-clockwise when positive).
  void rotate(float degrees);

  /// Anchors at the parent's corners and no size delta: the element fills its parent's rect.
  void stretchToParent();

  /// The element's rect on the screen for the event system's screen size (see ScreenRect).
  ScreenRect screenRect() const;
  /// True when `screenPoint` (pixels, bottom-left origin) lies inside the (turned) rect.
  bool containsScreenPoint(Vec2 screenPoint) const { return screenRect().contains(screenPoint); }
};

/// The screen size the UI of `engine` lays out against (pixels): the event system's, or
/// kDefaultScreenSize when there is none yet.
Vec2 screenSize(const Engine& engine);

/// The screen rect of any object, for `screen` (pixels): laid out under its outermost Canvas
/// ancestor (the canvas object itself covers the whole screen). An object under no canvas is
/// laid out against the whole screen at scale 1. Inactive objects are laid out like active
/// ones. A parent scaled unevenly with a turned child shears it; the result then keeps the
/// child's axis lengths and the turn of its x axis.
ScreenRect screenRectOf(const GameObject& object, Vec2 screen);
/// screenRectOf for the event system's screen size.
ScreenRect screenRectOf(const GameObject& object);

/// A window-system pointer position (pixels from the top-left corner, +y down) in the UI's
/// screen space (from the bottom-left, +y up), for a screen `screenHeight` pixels tall.
inline Vec2 screenPointFromWindow(Vec2 windowPoint, float screenHeight) {
  return {windowPoint.x, screenHeight - windowPoint.y};
}

}  // namespace engine::ui
