/*
 * Turns pointer presses on screen objects into named axes, buttons and pointer motion of the
 * device layer, and builds and arranges the standard set of them. Presses, moves and releases
 * enter through TouchControl, which passes moves and releases on while it is held, and reach the
 * stick, button or look area through their overrides. TouchControls sits on the root above them
 * and switches its children on and off; a control switched off lets go of its pointer. Its
 * setLayout works from a record taken at the first call, so the children must exist with their
 * original places by then.
 */
#include "engine/input/touch_controls.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/type_builder.hpp"
#include "engine/input/devices.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"

namespace engine::input {

TALON_DEFINE_COMPONENT(TouchControl) {}

TALON_DEFINE_COMPONENT(TouchStick) {
  b.field("horizontalAxis", &TouchStick::horizontalAxis);
  b.field("verticalAxis", &TouchStick::verticalAxis);
  b.field("deadZone", &TouchStick::deadZone);
  b.field("knob", &TouchStick::knob);
}

TALON_DEFINE_COMPONENT(TouchButton) {
  b.field("button", &TouchButton::button);
  b.field("normalColor", &TouchButton::normalColor);
  b.field("pressedColor", &TouchButton::pressedColor);
}

TALON_DEFINE_COMPONENT(TouchLookArea) { b.field("sensitivity", &TouchLookArea::sensitivity); }

TALON_DEFINE_COMPONENT(TouchControls) {
  b.field("scenes", &TouchControls::scenes);
  b.field("visible", &TouchControls::visible);
  b.op("SetVisible", &TouchControls::setVisible);
}

// --- TouchControl --------------------------------------------------------------------------------

TouchControl::TouchControl() {
  // Feeds are told apart by name; a count keeps every control's name its own.
  static uint64_t made = 0;
  // The count goes up before use, so the first control is "Touch:1", and a number is not handed
  // out again after its control is gone.
  source_ = "Touch:" + std::to_string(++made);
}

InputDevices* TouchControl::devices() const { return engine().service<InputDevices>(); }

void TouchControl::press(Vec2 screenPoint) {
  held_ = true;
  pressed(screenPoint);
}

void TouchControl::move(Vec2 screenPoint, Vec2 delta) {
  if (held_) moved(screenPoint, delta);
}

// The flag is cleared before the override runs, so a lift that arrives after onDisable has let go
// finds nothing held and does not release twice.
void TouchControl::release() {
  if (!held_) return;
  held_ = false;
  released();
}

void TouchControl::onDisable() { release(); }

// --- TouchStick ------------------------------------------------------------------------------------

void TouchStick::follow(Vec2 screenPoint) {
  // With a 260-pixel square, a radius of 130, a pointer 65 pixels right of the centre gives an
  // offset of 0.5. A dead zone of 0.2 turns that into (0.5 - 0.2) / 0.8 = 0.375 on the horizontal
  // axis.
  const ui::ScreenRect rect = ui::screenRectOf(gameObject());
  const float radius = 0.5f * std::min(rect.size.x, rect.size.y);
  // A rect without area has no radius to divide by; the last value then stays written.
  if (radius <= 0.0f) return;
  Vec2 offset = (screenPoint - rect.center()) / radius;
  const float length = glm::length(offset);
  if (length > 1.0f) offset /= length;
  const float reach = std::min(length, 1.0f);
  const float dead = math::clamp01(deadZone);
  Vec2 v(0.0f);
  // Being past the dead zone also means reach is above zero, so the division holds. A dead zone of
  // 1 leaves the stick at zero everywhere.
  if (reach > dead && dead < 1.0f) v = offset / reach * ((reach - dead) / (1.0f - dead));
  // The knob is placed in canvas units, the pointer in pixels: at 2 pixels a unit, 60 pixels move
  // it 30 units. It takes the offset before the dead zone, so it follows the thumb even where the
  // axes read 0.
  const float unitsPerPixel = rect.scale.x > 0 ? 1.0f / rect.scale.x : 1.0f;
  write(v, offset * radius * unitsPerPixel);
}

// Goes through the same write as a move, so the axes, the stored value and the knob return to the
// centre together.
void TouchStick::released() { write(Vec2(0.0f), Vec2(0.0f)); }

void TouchStick::write(Vec2 value, Vec2 knobOffset) {
  value_ = value;
  // The knob moves before the device layer is looked up, so the stick still answers on screen when
  // there is none.
  if (ui::RectTransform* k = knob.get()) k->anchoredPosition = knobOffset;
  InputDevices* feed = devices();
  if (!feed) return;
  feed->setAxisFeed(horizontalAxis, source(), value.x);
  feed->setAxisFeed(verticalAxis, source(), value.y);
}

// --- TouchButton -----------------------------------------------------------------------------------

void TouchButton::tint(Color color) {
  // The Image is optional; without one the button still works and just shows no change.
  if (auto* image = gameObject().getComponent<ui::Image>()) image->color = color;
}

void TouchButton::pressed(Vec2) {
  tint(pressedColor);
  // Held under this control's own feed name, so that the release below names the same hold and not
  // one of another control.
  if (InputDevices* feed = devices()) feed->holdButton(button, source(), true);
}

void TouchButton::released() {
  tint(normalColor);
  if (InputDevices* feed = devices()) feed->holdButton(button, source(), false);
}

// --- TouchLookArea -----------------------------------------------------------------------------------

void TouchLookArea::moved(Vec2, Vec2 delta) {
  // Two factors apply: this area's own sensitivity and the touch look speed, read anew at each
  // move so that a changed setting counts at once.
  if (InputDevices* feed = devices()) feed->addPointerMotion(delta, sensitivity * feed->lookSpeeds().touch);
}

// --- TouchControls -----------------------------------------------------------------------------------

bool TouchControls::shown() const {
  if (!visible || !isActiveAndEnabled()) return false;
  if (scenes.empty()) return true;
  const Scene* scene = engine().activeScene();
  // With a list of scenes but no active scene the controls stay hidden.
  return scene && std::find(scenes.begin(), scenes.end(), scene->buildIndex()) != scenes.end();
}

void TouchControls::setVisible(bool on) {
  visible = on;
  apply();
}

void TouchControls::showControl(std::string_view name, bool shown) {
  // A name is added only when absent, so the list holds it once and one erase is enough to show
  // the control again. Names are not matched to children here, so a control can be hidden before
  // it exists.
  const auto it = std::find(hiddenControls_.begin(), hiddenControls_.end(), name);
  if (shown && it != hiddenControls_.end()) hiddenControls_.erase(it);
  if (!shown && it == hiddenControls_.end()) hiddenControls_.emplace_back(name);
  apply();
}

bool TouchControls::controlShown(std::string_view name) const {
  return std::find(hiddenControls_.begin(), hiddenControls_.end(), name) == hiddenControls_.end();
}

// Places come from the direct children, whose nested parts are positioned within them; alphas come
// from the whole tree, root included, since labels and knobs lie deeper. Children added after this
// record are not touched by setLayout.
void TouchControls::recordLayout() {
  recorded_ = true;
  for (Transform* child : transform().children()) {
    if (auto* rect = child->gameObject().getComponent<ui::RectTransform>())
      placements_.push_back({rect, rect->anchorMin, rect->anchorMax, rect->anchoredPosition, rect->sizeDelta});
  }
  std::vector<Transform*> open{&transform()};
  while (!open.empty()) {
    Transform* t = open.back();
    open.pop_back();
    GameObject& o = t->gameObject();
    if (auto* button = o.getComponent<TouchButton>())
      tints_.push_back({nullptr, nullptr, button, button->normalColor.w, button->pressedColor.w});
    if (auto* image = o.getComponent<ui::Image>()) tints_.push_back({image, nullptr, nullptr, image->color.w, 0.0f});
    if (auto* text = o.getComponent<ui::Text>()) tints_.push_back({nullptr, text, nullptr, text->color.w, 0.0f});
    for (Transform* child : t->children()) open.push_back(child);
  }
}

// With scale 1.5 the fire button at (-170, 190), size 170, goes to (-255, 285), size 255.
// Left-handed, its anchor moves from x 1 to 0, its x becomes 255 and its y 285 * 0.8 = 228.
void TouchControls::setLayout(float scale, float opacity, bool leftHanded) {
  if (!recorded_) recordLayout();
  // Written as a negated test so that NaN, like zero and negatives, falls back to full size.
  if (!(scale > 0.0f)) scale = 1.0f;
  opacity = std::isnan(opacity) ? 1.0f : std::clamp(opacity, 0.0f, 1.0f);
  for (const Placement& p : placements_) {
    ui::RectTransform* rect = p.rect.get();
    if (!rect) continue;
    rect->anchorMin = p.anchorMin;
    rect->anchorMax = p.anchorMax;
    rect->anchoredPosition = p.position * scale;
    rect->sizeDelta = p.size * scale;
    if (leftHanded) {
      // Minimum and maximum trade places in the mirror: the look area's 0.5 to 1 becomes 0 to 0.5.
      // Mirroring each on its own would leave the minimum above the maximum.
      rect->anchorMin.x = 1.0f - p.anchorMax.x;
      rect->anchorMax.x = 1.0f - p.anchorMin.x;
      rect->anchoredPosition.x = -rect->anchoredPosition.x;
      // The game's HUD reaches lower down the left edge than the right: the buttons that move
      // there keep lower.
      if (rect->anchorMin.x == 0.0f && rect->anchorMax.x == 0.0f) rect->anchoredPosition.y *= kLeftHandedHeight;
    }
  }
  for (const Tint& t : tints_) {
    // A button's two colours are scaled as well as its Image, because the next press or release
    // copies them over the Image and would bring the old opacity back.
    if (TouchButton* button = t.button.get()) {
      button->normalColor.w = t.alpha * opacity;
      button->pressedColor.w = t.pressedAlpha * opacity;
    }
    if (ui::Image* image = t.image.get()) image->color.w = t.alpha * opacity;
    if (ui::Text* text = t.text.get()) text->color.w = t.alpha * opacity;
  }
}

// Only the children are switched. The root stays active, so its update goes on running and can
// show them again.
void TouchControls::apply() {
  const bool show = shown();
  for (Transform* child : transform().children()) {
    GameObject& o = child->gameObject();
    const bool wanted = show && controlShown(o.name());
    if (o.activeSelf() != wanted) o.setActive(wanted);
  }
}

void TouchControls::onEnable() {
  if (InputDevices* feed = engine().service<InputDevices>()) feed->touchControls_ = this;
  apply();
}

void TouchControls::onDisable() {
  // Clears the registration only while it is still this one; another set enabled since may have
  // put itself there.
  if (InputDevices* feed = engine().service<InputDevices>(); feed && feed->touchControls_ == this)
    feed->touchControls_ = nullptr;
}

// Checking each frame picks up a change of active scene, and of the public fields when they are
// set directly.
void TouchControls::update() { apply(); }

// --- The standard layout -------------------------------------------------------------------------------

namespace {

GameObject& element(Scene& scene, Transform& parent, const std::string& name, Vec2 anchor, Vec2 position, Vec2 size) {
  GameObject& o = scene.createObject(name, &parent);
  auto& rt = o.addComponent<ui::RectTransform>();
  // Both anchors on one point make sizeDelta the element's full size and position its centre's
  // distance from that point.
  rt.anchorMin = rt.anchorMax = anchor;
  rt.pivot = {0.5f, 0.5f};
  rt.anchoredPosition = position;
  rt.sizeDelta = size;
  return o;
}

void label(Scene& scene, GameObject& parent, const std::string& text) {
  GameObject& o = scene.createObject("Label", &parent.transform());
  o.addComponent<ui::RectTransform>().stretchToParent();
  auto& t = o.addComponent<ui::Text>();
  t.text = text;
  t.fontSize = 22;
  t.color = {1.0f, 1.0f, 1.0f, 0.85f};
}

void button(Scene& scene, Transform& parent, const std::string& name, const std::string& input, const std::string& text,
            Vec2 anchor, Vec2 position, float size) {
  GameObject& o = element(scene, parent, name, anchor, position, {size, size});
  auto& b = o.addComponent<TouchButton>();
  b.button = input;
  // The Image needs its resting colour here, because the button tints it only on a press or
  // release.
  o.addComponent<ui::Image>().color = b.normalColor;
  label(scene, o, text);
}

}  // namespace

TouchControls& createTouchControls(Engine& engine, int sortOrder) {
  Scene* scene = engine.activeScene();
  if (!scene) scene = engine.scenes().back();  // the kept objects' scene, always there
  GameObject& root = scene->createObject("TouchControls");
  auto& canvas = root.addComponent<ui::Canvas>();
  canvas.sortOrder = sortOrder;

  // The look area draws nothing and takes only presses that land on no element.
  GameObject& look = scene->createObject("LookArea", &root.transform());
  auto& lookRect = look.addComponent<ui::RectTransform>();
  lookRect.anchorMin = {0.5f, 0.0f};
  lookRect.anchorMax = {1.0f, 1.0f};
  lookRect.sizeDelta = {0.0f, 0.0f};
  look.addComponent<TouchLookArea>();

  GameObject& stick = element(*scene, root.transform(), "MoveStick", {0.0f, 0.0f}, {190.0f, 190.0f}, {260.0f, 260.0f});
  stick.addComponent<ui::Image>().color = {1.0f, 1.0f, 1.0f, 0.25f};
  GameObject& knob = element(*scene, stick.transform(), "Knob", {0.5f, 0.5f}, {0.0f, 0.0f}, {110.0f, 110.0f});
  auto& knobImage = knob.addComponent<ui::Image>();
  knobImage.color = {1.0f, 1.0f, 1.0f, 0.5f};
  knobImage.raycastTarget = false;  // the stick under it takes the press
  auto& stickControl = stick.addComponent<TouchStick>();
  stickControl.knob = knob.getComponent<ui::RectTransform>();

  // The right thumb's buttons ring fire, the ones used most nearest to it; the weapon switch sits
  // over the stick for the left thumb. The top of the screen and the left column under it stay
  // clear for the game's counters and toggles.
  const Vec2 bottomLeft{0.0f, 0.0f};
  // Negative x leads inward from this corner: fire at (-170, 190) with size 170 covers 85 to 255
  // units from the right edge.
  const Vec2 bottomRight{1.0f, 0.0f};
  button(*scene, root.transform(), "FireButton", "Fire", "FIRE", bottomRight, {-170.0f, 190.0f}, 170.0f);
  button(*scene, root.transform(), "AimButton", "Aim", "AIM", bottomRight, {-370.0f, 100.0f}, 120.0f);
  button(*scene, root.transform(), "ReloadButton", "Reload", "RELOAD", bottomRight, {-330.0f, 280.0f}, 110.0f);
  button(*scene, root.transform(), "JumpButton", "Jump", "JUMP", bottomRight, {-110.0f, 380.0f}, 120.0f);
  button(*scene, root.transform(), "CrouchButton", "Crouch", "CROUCH", bottomRight, {-490.0f, 230.0f}, 110.0f);
  button(*scene, root.transform(), "UseButton", "Use", "USE", bottomRight, {-540.0f, 90.0f}, 110.0f);
  button(*scene, root.transform(), "CameraButton", "CameraToggle", "VIEW", bottomRight, {-270.0f, 440.0f}, 110.0f);
  button(*scene, root.transform(), "WeaponButton", "NextWeapon", "WEAPON", bottomLeft, {260.0f, 420.0f}, 110.0f);

  // Added after the children, so the first apply finds the whole set.
  auto& controls = root.addComponent<TouchControls>();
  engine.dontDestroyOnLoad(root);
  return controls;
}

}  // namespace engine::input
