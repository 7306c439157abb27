#pragma once
// The on-screen controls of the phone game: a movement stick, a look area and buttons (fire,
// aim, reload, jump, crouch, use, camera, weapon) that feed the same named axes and buttons as
// the keyboard, mouse and gamepad. They are ordinary UI objects under a Canvas, so the renderer
// draws them; the device layer (devices.hpp) hands each of them the one pointer that pressed it,
// so a thumb on the stick and a finger on fire work at once. A mouse drives them as well.

#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"

namespace engine::input {

class InputDevices;

/// Base of the on-screen controls: follows the one pointer that went down on it.
class TouchControl : public Component {
  TALON_COMPONENT(TouchControl, Component)
 public:
  TouchControl();
  /// True while a pointer holds the control.
  bool held() const { return held_; }
  /// Lets go when the control is hidden or goes away with a pointer on it.
  void onDisable() override;

 protected:
  friend class InputDevices;
  /// The pointer went down on the control at `screenPoint` (pixels, bottom-left origin).
  virtual void pressed(Vec2 screenPoint) { (void)screenPoint; }
  /// The holding pointer moved to `screenPoint`, by `delta` pixels (+y up), over it or not.
  virtual void moved(Vec2 screenPoint, Vec2 delta) {
    (void)screenPoint;
    (void)delta;
  }
  /// The holding pointer lifted (or the control was let go of).
  virtual void released() {}
  /// The device layer of the engine, or nullptr when there is none.
  InputDevices* devices() const;
  /// The feed name this control holds buttons and axes under, unique to it.
  const std::string& source() const { return source_; }

 private:
  void press(Vec2 screenPoint);
  void move(Vec2 screenPoint, Vec2 delta);
  void release();
  bool held_ = false;
  std::string source_;
};

/// A thumb stick: the pointer's offset from the centre of the object's rect, over half the
/// rect's smaller side, clamped to the unit circle, is written to two axes (+x right, +y up);
/// both return to 0 when the pointer lifts. The knob, if set, follows the pointer.
class TouchStick : public TouchControl {
  TALON_COMPONENT(TouchStick, TouchControl)
 public:
  std::string horizontalAxis = "Horizontal";
  std::string verticalAxis = "Vertical";
  /// Fraction 0–1 of the radius that reads as 0; the rest is rescaled to 0–1.
  float deadZone = 0.0f;
  /// Moved to the pointer's offset, in canvas units from its anchor.
  Ref<ui::RectTransform> knob;

  /// The value written now, each component in [-1, 1].
  Vec2 value() const { return value_; }

 protected:
  void pressed(Vec2 screenPoint) override { follow(screenPoint); }
  void moved(Vec2 screenPoint, Vec2) override { follow(screenPoint); }
  void released() override;

 private:
  void follow(Vec2 screenPoint);
  void write(Vec2 value, Vec2 knobOffset);
  Vec2 value_{0.0f};
};

/// A button held while its pointer is down, wherever the pointer moves: holds `button`.
/// Its Image takes `pressedColor` while held and `normalColor` otherwise.
class TouchButton : public TouchControl {
  TALON_COMPONENT(TouchButton, TouchControl)
 public:
  std::string button;
  Color normalColor{1.0f, 1.0f, 1.0f, 0.3f};
  Color pressedColor{1.0f, 1.0f, 1.0f, 0.65f};

 protected:
  void pressed(Vec2) override;
  void released() override;

 private:
  void tint(Color color);
};

/// A region where dragging turns the view: the pointer's movement goes to the axes bound to
/// the mouse's x and y, times `sensitivity` (1: a pixel turns as much as a pixel of mouse
/// movement). It takes presses that land on no UI element inside its rect; it needs no Image
/// and blocks nothing beneath it.
class TouchLookArea : public TouchControl {
  TALON_COMPONENT(TouchLookArea, TouchControl)
 public:
  float sensitivity = 1.0f;

 protected:
  void moved(Vec2, Vec2 delta) override;
};

/// The root of a set of on-screen controls: shows its child objects while `visible` is set and
/// the active scene's build index is in `scenes` (every scene when empty), except those the game
/// has hidden one by one (showControl); hidden controls let go of their pointers.
class TouchControls : public Component {
  TALON_COMPONENT(TouchControls, Component)
 public:
  std::vector<int> scenes;
  bool visible = true;

  /// True when the controls are shown now (by the rule above, for the active scene).
  bool shown() const;
  /// Sets `visible` and shows or hides the controls at once.
  void setVisible(bool visible);
  /// Shows (true) or keeps hidden (false) the control named `name` (a child of the root, such
  /// as "UseButton") whenever the others are shown; at once. Every control is shown at first.
  void showControl(std::string_view name, bool shown);
  /// False while showControl has hidden the control named `name`.
  bool controlShown(std::string_view name) const;
  /// The player's layout: every control `scale` times its size and its distance from its
  /// corner, its graphics at `opacity` (0–1) of their own, and with `leftHanded` the layout
  /// mirrored left to right (the stick on the right, fire on the left), the controls that end up
  /// at the left edge kLeftHandedHeight as high (clear of the HUD's taller left column). Always
  /// from the layout the controls were made with, so calling it again replaces the last layout.
  void setLayout(float scale, float opacity, bool leftHanded);

  void onEnable() override;
  void onDisable() override;
  void update() override;

 private:
  void apply();
  std::vector<std::string> hiddenControls_;
  void recordLayout();

  struct Placement {
    Ref<ui::RectTransform> rect;
    Vec2 anchorMin, anchorMax, position, size;
  };
  struct Tint {
    Ref<ui::Image> image;
    Ref<ui::Text> text;
    Ref<TouchButton> button;
    float alpha = 1.0f;
    float pressedAlpha = 1.0f;
  };
  std::vector<Placement> placements_;
  std::vector<Tint> tints_;
  bool recorded_ = false;
};

/// How high the left-handed layout places the controls that move to the left edge, as a
/// fraction of their right-handed height.
inline constexpr float kLeftHandedHeight = 0.8f;

/// The sort order of the on-screen controls' canvas: over the game's own canvases, so that they
/// stay reachable; a popup that must cover them hides them (TouchControls::setVisible).
inline constexpr int kTouchControlsSortOrder = 20;

/// Builds the on-screen controls for a 1280 × 800 layout (scaled with the screen): the stick at
/// the bottom left with the weapon switch ("NextWeapon") above it, a look area over the right
/// half, and fire with aim, reload, jump, crouch, use and the camera toggle around it at the
/// bottom right, all within a thumb's reach. The top of the screen, and the left column below
/// its top-left corner, are left to the game's HUD. The root ("TouchControls", with a Canvas
/// of `sortOrder` and the TouchControls component) is made in the active scene, or among the
/// kept objects when no scene is loaded, and kept across scene loads.
TouchControls& createTouchControls(Engine& engine, int sortOrder = kTouchControlsSortOrder);

}  // namespace engine::input
