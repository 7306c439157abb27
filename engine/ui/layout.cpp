// Rect layout: from anchors, pivot, size and the object's own turn and scale to screen pixels,
// and the walk over every canvas in drawing order.

#include <algorithm>
#include <cmath>
#include <glm/mat2x2.hpp>

#include "engine/core/engine.hpp"
#include "engine/core/type_builder.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/draw_list.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/rect_transform.hpp"

namespace engine::ui {

// Computes where UI elements land on the screen. A canvas gives a starting frame covering the
// screen, and childFrame derives each child's frame from its parent's, so turn and scale build up
// down the tree; toScreen then reduces a frame to a ScreenRect in pixels. forEachElement walks
// whole trees this way for drawing and hit testing, while screenRectOf follows a single chain of
// parents. Both must build the same frames, or a slider would be dragged against a different rect
// from the one drawn.
TALON_DEFINE_COMPONENT(RectTransform) {
  b.field("anchorMin", &RectTransform::anchorMin);
  b.field("anchorMax", &RectTransform::anchorMax);
  b.field("pivot", &RectTransform::pivot);
  b.field("anchoredPosition", &RectTransform::anchoredPosition);
  b.field("sizeDelta", &RectTransform::sizeDelta);
}

TALON_DEFINE_COMPONENT(Canvas) {
  b.field("sortOrder", &Canvas::sortOrder);
  b.field("referenceResolution", &Canvas::referenceResolution);
  b.field("scaleWithScreenSize", &Canvas::scaleWithScreenSize);
  b.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
  b.field("scaleFactor", &Canvas::scaleFactor);
  b.field("clickSound", &Canvas::clickSound);
  b.field("clickVolume", &Canvas::clickVolume);
}

namespace {

Vec2 turned(Vec2 v, float degrees) {
  if (degrees == 0.0f) return v;  // exact for the common unrotated case
  const float r = degrees * math::kDeg2Rad;
  const float c = std::cos(r);
  const float s = std::sin(r);
  return {c * v.x - s * v.y, s * v.x + c * v.y};
}

// An element's local frame: local canvas units (origin at the pivot, before its turn and scale)
// to screen pixels, and its rect in those units.
struct Frame {
  // The columns are the pixel vectors of one local unit along x and along y, so they carry turn
  // and scale together.
  glm::mat2 axes{1.0f};
  Vec2 origin{0.0f};
  Vec2 rectMin{0.0f};
  Vec2 rectSize{0.0f};
};

Frame screenFrame(Vec2 screen, float scale) {
  Frame f;
  f.axes = glm::mat2(scale);
  f.rectSize = screen / scale;
  return f;
}

Frame childFrame(const Frame& parent, const GameObject& object) {
  Vec2 anchorMin{0.0f}, anchorMax{1.0f}, pivot{0.5f}, position{0.0f}, sizeDelta{0.0f};
  if (const RectTransform* rt = object.getComponent<RectTransform>()) {
    anchorMin = rt->anchorMin;
    anchorMax = rt->anchorMax;
    pivot = rt->pivot;
    position = rt->anchoredPosition;
    sizeDelta = rt->sizeDelta;
  }
  const Vec2 low = parent.rectMin + anchorMin * parent.rectSize;
  const Vec2 high = parent.rectMin + anchorMax * parent.rectSize;
  // With a parent 400 wide starting at 0, x anchors 0.25 and 0.75 and sizeDelta -20, low is 100,
  // high 300 and size 180.
  const Vec2 size = high - low + sizeDelta;
  // The pivot is placed between the anchors, not within the final size, so sizeDelta grows the
  // rect around it. In that example, pivot 0.5 and position 10 put it at 210 and the edges at 120
  // and 300.
  const Vec2 pivotAt = low + (high - low) * pivot + position;

  const Transform& placement = object.transform();
  const float turn = placement.localEulerAngles().z * math::kDeg2Rad;
  const Vec3 scale = placement.localScale();
  const float c = turn == 0.0f ? 1.0f : std::cos(turn);
  const float s = turn == 0.0f ? 0.0f : std::sin(turn);
  // glm fills matrices by column, so the first factor is a counter-clockwise turn. The scale
  // stands on the right and applies first, along the element's own axes.
  const glm::mat2 local = glm::mat2(c, s, -s, c) * glm::mat2(scale.x, 0.0f, 0.0f, scale.y);

  Frame f;
  f.axes = parent.axes * local;
  // pivotAt is in the parent's units, so the parent's axes carry it; the element's own turn and
  // scale leave its pivot in place.
  f.origin = parent.origin + parent.axes * pivotAt;
  f.rectMin = -pivot * size;
  f.rectSize = size;
  return f;
}

ScreenRect toScreen(const Frame& f) {
  const Vec2 xAxis = f.axes[0];
  const Vec2 yAxis = f.axes[1];
  ScreenRect r;
  r.scale = {std::sqrt(xAxis.x * xAxis.x + xAxis.y * xAxis.y), std::sqrt(yAxis.x * yAxis.x + yAxis.y * yAxis.y)};
  // A mirrored x axis can have y = 0 with x negative and must go to atan2, which gives a half
  // turn.
  r.rotation = xAxis.y == 0.0f && xAxis.x >= 0.0f ? 0.0f : std::atan2(xAxis.y, xAxis.x) * math::kRad2Deg;
  // atan2 can return minus a half turn when y is negative zero; folding it to 180 gives one angle
  // for one direction.
  if (r.rotation <= -180.0f) r.rotation += 360.0f;
  r.pivot = f.origin;
  r.size = f.rectSize * r.scale;
  r.min = f.origin + f.rectMin * r.scale;
  return r;
}

Canvas* canvasOn(const GameObject& object) { return object.getComponent<Canvas>(); }

void collectRootCanvases(const GameObject& object, std::vector<const Canvas*>& out) {
  if (!object.activeInHierarchy()) return;
  if (const Canvas* canvas = canvasOn(object)) {
    // A disabled canvas is left out but still ends the descent, so its subtree is hidden and
    // canvases inside it do not become roots.
    if (canvas->enabled()) out.push_back(canvas);
    return;  // canvases below belong to this one
  }
  for (const Transform* child : object.transform().children()) collectRootCanvases(child->gameObject(), out);
}

void walk(GameObject& object, const Frame& frame, int depth, const Canvas& canvas,
          const std::function<void(const UiElement&)>& visit) {
  visit(UiElement{&object, &canvas, toScreen(frame), depth});
  for (const Transform* child : object.transform().children()) {
    GameObject& o = child->gameObject();
    if (o.activeInHierarchy()) walk(o, childFrame(frame, o), depth + 1, canvas, visit);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// ScreenRect

Vec2 ScreenRect::center() const { return pivot + turned(min + size * 0.5f - pivot, rotation); }

std::array<Vec2, 4> ScreenRect::corners() const {
  const Vec2 hi = max();
  return {pivot + turned(min - pivot, rotation), pivot + turned(Vec2{hi.x, min.y} - pivot, rotation),
          pivot + turned(hi - pivot, rotation), pivot + turned(Vec2{min.x, hi.y} - pivot, rotation)};
}

Vec2 ScreenRect::unrotate(Vec2 screenPoint) const { return pivot + turned(screenPoint - pivot, -rotation); }

bool ScreenRect::contains(Vec2 screenPoint) const {
  if (!(size.x > 0.0f) || !(size.y > 0.0f)) return false;
  const Vec2 p = unrotate(screenPoint);
  const Vec2 hi = max();
  return p.x >= min.x && p.x <= hi.x && p.y >= min.y && p.y <= hi.y;
}

// ---------------------------------------------------------------------------------------------
// RectTransform, Canvas

float RectTransform::rotation() const { return transform().localEulerAngles().z; }

void RectTransform::setRotation(float degrees) {
  Vec3 euler = transform().localEulerAngles();
  euler.z = degrees;
  transform().setLocalEulerAngles(euler);
}

void RectTransform::rotate(float degrees) { setRotation(rotation() + degrees); }

// pivot and anchoredPosition stay as they are, so a non-zero position still shifts the stretched
// rect.
void RectTransform::stretchToParent() {
  anchorMin = {0.0f, 0.0f};
  anchorMax = {1.0f, 1.0f};
  sizeDelta = {0.0f, 0.0f};
}

ScreenRect RectTransform::screenRect() const { return screenRectOf(gameObject()); }

float Canvas::scaleFor(Vec2 screen) const {
  if (!scaleWithScreenSize) return scaleFactor > 0.0f ? scaleFactor : 1.0f;
  if (!(screen.x > 0.0f && screen.y > 0.0f && referenceResolution.x > 0.0f && referenceResolution.y > 0.0f))
    return 1.0f;
  // Blend in log space, so that matching halfway on a screen twice as wide as the reference
  // and equally tall scales by sqrt(2), not 1.5.
  const float byWidth = std::log2(screen.x / referenceResolution.x);
  const float byHeight = std::log2(screen.y / referenceResolution.y);
  // A screen twice the reference width gives byWidth = 1, and at match 0 the scale is 2 to the
  // power 1, or 2.
  return std::exp2(math::lerp(byWidth, byHeight, matchWidthOrHeight));
}

// ---------------------------------------------------------------------------------------------
// Layout queries and the walk

Vec2 screenSize(const Engine& engine) {
  const EventSystem* system = engine.service<EventSystem>();
  return system ? system->screenSize() : kDefaultScreenSize;
}

ScreenRect screenRectOf(const GameObject& object, Vec2 screen) {
  std::vector<const GameObject*> chain;  // the object first, its root last
  for (const Transform* t = &object.transform(); t; t = t->parent()) chain.push_back(&t->gameObject());
  size_t top = chain.size();  // index of the outermost canvas, or chain.size() for none
  // There is no break: the search runs to the root, so the outermost canvas wins and inner ones
  // are laid out as ordinary elements.
  for (size_t i = 0; i < chain.size(); ++i)
    if (canvasOn(*chain[i])) top = i;

  Frame frame;
  size_t next;  // first chain index laid out as an element, counting down
  if (top < chain.size()) {
    frame = screenFrame(screen, canvasOn(*chain[top])->scaleFor(screen));
    if (top == 0) return toScreen(frame);
    next = top - 1;
  } else {
    frame = screenFrame(screen, 1.0f);
    // Without a canvas the root object itself is laid out against the screen, at one pixel per
    // unit.
    next = chain.size() - 1;
  }
  // Parents come first, as each frame needs the one above it. Testing before decrementing lets the
  // unsigned index reach 0: with top = 2 the loop handles 1, then 0.
  for (size_t i = next + 1; i-- > 0;) frame = childFrame(frame, *chain[i]);
  return toScreen(frame);
}

ScreenRect screenRectOf(const GameObject& object) { return screenRectOf(object, screenSize(object.engine())); }

void forEachElement(const Engine& engine, Vec2 screen, const std::function<void(const UiElement&)>& visit) {
  std::vector<const Canvas*> canvases;
  for (const Scene* scene : engine.scenes())
    for (const GameObject* root : scene->roots()) collectRootCanvases(*root, canvases);
  // Stability keeps canvases of equal sortOrder in the order they were collected.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
  for (const Canvas* canvas : canvases)
    walk(canvas->gameObject(), screenFrame(screen, canvas->scaleFor(screen)), 0, *canvas, visit);
}

}  // namespace engine::ui
