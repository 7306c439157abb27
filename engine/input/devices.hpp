#pragma once
// The device layer: SDL's keyboard, mouse, wheel, gamepad and touch events turned into the named
// buttons and axes of Input (see bindings.hpp for which control drives what), and the pointer
// routed to the UI, the on-screen controls and drags over colliders.
//
// Buttons and axes have several feeds at once: the left mouse button and the on-screen fire
// button both hold "Fire", and the button is held while any feed holds it; an axis is the sum
// of its feeds (keys, stick, on-screen stick), clamped to [-1, 1]. A press and its release that
// both arrive between two frames still give the button one frame down: the release waits for
// the frame after the press. Mouse movement and the look stick are per-frame movement, added
// to the mouse axes for the next frame only.
//
// Pointers are the mouse (its left button) and each finger, tracked separately. A press goes:
//   1. to the on-screen control under it (TouchStick, TouchButton), which then follows that
//      pointer alone until it lifts;
//   2. else to the UI event system, when no other pointer is using it (the UI has one pointer);
//      a press on any UI element is the UI's, even when it presses nothing. A press on a view
//      of the world (ui::RawImage) is the UI's too, and also starts a drag, as in step 4, of
//      the collider the view's camera sees under the pointer (through the view ray);
//   3. else to a look area under it (TouchLookArea);
//   4. else, when the pointer ray hits a collider, the press starts a drag of that collider's
//      object: each frame in which the pointer moved with the button held, every active,
//      enabled component of the object gets onDrag (position and movement in screen pixels),
//      after the fixed steps and before the updates, so that it reads this frame's mouse axes.
// Only a mouse press that reached step 4 (or found nothing) holds the bindings of
// "Mouse:Left", so a click on a menu button or an on-screen button never fires the gun.
// While on-screen controls are shown, the mouse stands in for a finger: its left button
// drives the controls and its movement turns the view only through the look area or a drag.
// While the pointer is locked (a captured cursor), mouse events skip the pointer routing. Where
// looking needs a captured pointer (a desktop window), a free mouse's movement reaches the mouse
// axes only while it drags a collider.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/math.hpp"
#include "engine/input/bindings.hpp"
#include "engine/input/input.hpp"

union SDL_Event;
struct _SDL_GameController;

namespace engine::input {

class TouchControl;
class TouchControls;

/// A ray in world space (from the camera through a screen point); `direction` need not be unit
/// length. It meets colliders on the layers of `layerMask` (a bit per layer) alone: a view's ray
/// those its camera sees.
struct Ray {
  Vec3 origin{0.0f};
  Vec3 direction{0.0f, 0.0f, 1.0f};
  uint32_t layerMask = 0xffffffffu;
};

/// A pointer: the mouse, or one finger of one touch device.
struct PointerId {
  int64_t device = 0;
  int64_t finger = 0;
  friend auto operator<=>(const PointerId&, const PointerId&) = default;
};
/// The mouse's pointer (no touch device uses this id).
inline constexpr PointerId kMousePointer{INT64_MIN, 0};

/// The device the player used last, whose terms the game's prompts speak in.
enum class PlayerDevice { KeyboardMouse, Gamepad, Touch };

/// How fast each device turns the view, as multipliers of its bindings' own rates, and whether
/// looking up and down is turned round (for every device).
struct LookSpeeds {
  float mouse = 1.0f;
  float gamepad = 1.0f;
  float touch = 1.0f;
  bool invertVertical = false;
  friend bool operator==(const LookSpeeds&, const LookSpeeds&) = default;
};

/// Where a pointer press went (see the steps at the top of this file).
enum class PointerTarget { Nothing, TouchControl, Ui, LookArea, Drag };

/// A call made on the pointers from outside the layer (a window's event, a test), as a recording
/// keeps it: a press, a move, a lift, or everything let go at once (ReleaseAll: no pointer, no
/// point).
struct PointerEvent {
  enum class Action { Down, Move, Up, ReleaseAll };
  Action action = Action::Move;
  PointerId pointer;
  Vec2 point{0.0f};
};
class InputDevices final : public EngineSystem {
 public:
  /// The ray from the main camera through a screen point (pixels, bottom-left origin), or
  /// nothing when there is no camera.
  using PointerRay = std::function<std::optional<Ray>(Vec2 screenPoint)>;
  /// The ray through a point of a view (ui::RawImage) showing picture `texture`: `viewPoint` in
  /// pixels from the view's bottom-left corner, the view `viewSize` pixels big; nothing when no
  /// camera draws that picture.
  using ViewRay = std::function<std::optional<Ray>(const std::string& texture, Vec2 viewPoint, Vec2 viewSize)>;

  InputDevices(Engine& engine, Input& input, Bindings bindings = Bindings::defaults());
  ~InputDevices() override;
  InputDevices(const InputDevices&) = delete;
  InputDevices& operator=(const InputDevices&) = delete;

  const Bindings& bindings() const { return bindings_; }
  /// Lets go of everything the devices hold, then uses `bindings`.
  void setBindings(Bindings bindings);
  /// The player's bindings file, which the controls screen writes; empty: none (tests).
  void setBindingsFile(std::filesystem::path file) { bindingsFile_ = std::move(file); }
  const std::filesystem::path& bindingsFile() const { return bindingsFile_; }

  /// Look speed multipliers: the mouse's movement (a free mouse dragging too), the gamepad's
  /// look stick (the axes it drives at a rate), and fingers (look areas and drags, the mouse
  /// standing in for a finger while the on-screen controls show). Applies from the next event.
  void setLookSpeeds(const LookSpeeds& speeds);
  const LookSpeeds& lookSpeeds() const { return lookSpeeds_; }

  /// Listening for a control to bind: the next key, mouse button, wheel notch, gamepad button or
  /// trigger pressed is kept for takeHeardControl instead of driving anything. Escape ends the
  /// listening without a control.
  void listenForControl();
  void stopListening() { listening_ = false; }
  bool listening() const { return listening_; }
  /// The control heard since listenForControl, once; nothing while none was.
  std::optional<Control> takeHeardControl();

  /// The device of the player's latest key, button, movement or touch (keyboard and mouse
  /// before any); Touch whenever the on-screen controls are shown.
  PlayerDevice lastDevice() const;

  /// Feeds one SDL event: keys, mouse buttons, motion and wheel, game controllers (opened when
  /// they are plugged in), fingers, window focus loss (lets go of everything) and window size.
  /// Returns true when the event was input this layer used. Events act on the next frame;
  /// pointer presses reach the UI at once.
  bool handle(const SDL_Event& event);

  /// The ray drags are cast along; without one, presses never start drags.
  void setPointerRay(PointerRay ray) { pointerRay_ = std::move(ray); }
  /// The ray drags over a view are cast along; without one, presses on views start no drags.
  void setViewRay(ViewRay ray) { viewRay_ = std::move(ray); }
  /// The window's size in the units SDL reports the mouse in (points), when it differs from
  /// the UI's screen size in pixels (high-density displays). {0, 0}: the same as the screen.
  void setWindowSize(Vec2 points) { windowSize_ = points; }
  /// A locked pointer (captured, hidden cursor) never reaches the UI or starts drags; its
  /// buttons hold their bindings wherever it is.
  void setPointerLocked(bool locked);
  bool pointerLocked() const { return pointerLocked_; }
  /// Set by a window that captures the pointer for looking: then a free pointer (in the menu,
  /// over a panel, an ad or the debug panel) only points, and the mouse's movement turns the
  /// view only while the pointer is locked, or while it drags a collider. Off by default: any
  /// mouse movement adds to the mouse axes.
  void setLookNeedsCapture(bool needed) { lookNeedsCapture_ = needed; }
  /// True while on-screen controls are shown (the mouse then stands in for a finger).
  bool touchControlsShown() const;

  /// A pointer goes down at `screenPoint` (pixels from the bottom-left corner, +y up).
  PointerTarget pointerDown(PointerId pointer, Vec2 screenPoint);
  /// A pointer moves to `screenPoint`, held or not (the mouse hovers).
  void pointerMove(PointerId pointer, Vec2 screenPoint);
  /// A pointer lifts at `screenPoint`; a click on a UI control runs inside this call.
  void pointerUp(PointerId pointer, Vec2 screenPoint);
  /// The object a held pointer drags, or nullptr.
  GameObject* dragged(PointerId pointer) const;

  /// Holds (or lets go of) `button` on behalf of `source`, any name unique to the feed; the
  /// button is held while any source holds it, from the next frame on.
  void holdButton(std::string_view button, std::string_view source, bool held);
  /// Sets what `source` adds to `axis` (0 to stop adding); the axis is the clamped sum.
  void setAxisFeed(std::string_view axis, std::string_view source, float value);
  /// Adds pointer movement, in pixels with +y up, times `gain`, to the axes bound to the
  /// mouse's x and y, for the next frame.
  void addPointerMotion(Vec2 pixels, float gain = 1.0f);
  /// Lets go of every button, axis feed and pointer (a click in progress does not click).
  void releaseAll();

  /// Told of every pointer call made from outside the layer, before it runs (the calls the layer
  /// makes on itself, such as the lift before a lost pointer's new press, are not told).
  using PointerListener = std::function<void(const PointerEvent&)>;
  void setPointerListener(PointerListener listener) { pointerListener_ = std::move(listener); }
  /// Makes the call `event` describes, as the window's events would have.
  void replayPointer(const PointerEvent& event);

  void beginFrame() override;
  void beforeUpdate() override;
  void afterLateUpdate() override;

 private:
  friend class TouchControls;
  struct ButtonFeed {
    std::set<std::string, std::less<>> sources;
    bool reported = false;        // what Input was last told
    bool releaseWaiting = false;  // let go, but the press has not had its frame yet
    uint64_t pressedAt = 0;       // frames begun when the press was reported
  };
  struct Pointer {
    Vec2 position{0.0f};
    PointerTarget target = PointerTarget::Nothing;
    Ref<TouchControl> control;
    Ref<GameObject> dragObject;
    Vec2 dragMotion{0.0f};  // not yet delivered
    bool dragMoved = false;
  };
  struct EndedDrag {
    Ref<GameObject> object;
    Vec2 position;
    Vec2 motion;
  };

  /// Tells the listener of a call from outside; the returned guard marks the layer's own calls
  /// made until it ends.
  struct OwnCalls {
    explicit OwnCalls(int& depth) : depth_(depth) { ++depth_; }
    ~OwnCalls() { --depth_; }
    OwnCalls(const OwnCalls&) = delete;
    OwnCalls& operator=(const OwnCalls&) = delete;
    int& depth_;
  };
  void tellListener(PointerEvent::Action action, PointerId pointer, Vec2 point);
  void rebuildLookups();
  void controlChanged(const Control& control, const std::string& source, bool held);
  void updateButton(const std::string& name, ButtonFeed& feed);
  void updateAxis(const std::string& name);
  void stickMoved(int64_t pad, int axis, int16_t raw);
  void padRemoved(int64_t pad);
  void mouseButton(int button, bool down, Vec2 windowPoint);
  void mouseMotion(Vec2 windowPoint, Vec2 relative);
  Vec2 screenFromWindow(Vec2 windowPoint) const;
  Vec2 screenFromWindowDelta(Vec2 windowDelta) const;
  Vec2 screenSize() const;
  TouchControl* lookAreaAt(Vec2 screenPoint) const;
  /// The object whose collider the view on `element` sees at `screenPoint`, or nullptr (no
  /// view there, no view ray, nothing seen).
  GameObject* seenThroughView(const GameObject& element, Vec2 screenPoint) const;
  static void deliverDrag(GameObject& object, Vec2 position, Vec2 motion);
  static std::string padSource(const std::string& control, int64_t pad);

  Engine& engine_;
  Input& input_;
  Bindings bindings_;
  // What each control drives, from the bindings.
  std::map<Control, std::vector<std::string>> controlButtons_;
  std::map<Control, std::vector<std::pair<std::string, float>>> controlAxes_;

  std::map<std::string, ButtonFeed, std::less<>> buttons_;
  std::map<std::string, std::map<std::string, float, std::less<>>, std::less<>> axes_;
  std::map<std::pair<int64_t, int>, bool> triggersHeld_;
  // Movement axes driven at a rate by a held stick: (pad, axis name) → rate per second.
  std::map<std::pair<int64_t, std::string>, float> stickRates_;
  std::map<int64_t, _SDL_GameController*> pads_;
  uint64_t framesBegun_ = 0;

  std::map<PointerId, Pointer> pointers_;
  std::optional<PointerId> uiPointer_;
  std::vector<EndedDrag> endedDrags_;
  PointerRay pointerRay_;
  ViewRay viewRay_;
  Vec2 windowSize_{0.0f};
  bool pointerLocked_ = false;
  bool lookNeedsCapture_ = false;
  bool leftHoldsBindings_ = false;  // the left button's press went to the game, not the UI
  bool hear(const Control& control);
  std::filesystem::path bindingsFile_;
  LookSpeeds lookSpeeds_;
  bool listening_ = false;
  std::optional<Control> heard_;
  PlayerDevice lastDevice_ = PlayerDevice::KeyboardMouse;
  Ref<TouchControls> touchControls_;
  PointerListener pointerListener_;
  int ownCalls_ = 0;  // pointer calls in progress; the listener hears only the outermost
};

/// Makes the device layer for `engine`, provides it as a service and adds it to the frame
/// (after `input`, which must already be provided and added).
InputDevices& startInputDevices(Engine& engine, Input& input, Bindings bindings);

/// True when SDL knows a touch screen (needs SDL's video started).
bool touchScreenPresent();

}  // namespace engine::input
