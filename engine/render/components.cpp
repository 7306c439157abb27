/*
 * Turns the names and numbers a scene stores for rendering into usable values: shape and fog names
 * become enums, camera settings are forced into workable ranges, and matrices, screen points and
 * rays are built from them. The cameras' enable, disable and destroy hooks bump a shared counter,
 * which lets Camera::main reuse a per-thread answer instead of searching again. Both screen
 * conversions rest on viewMatrix and projectionMatrix, so a change in either matrix moves both.
 */
#include "engine/render/components.hpp"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.hpp"
#include "engine/core/type_builder.hpp"

namespace engine::render {

TALON_DEFINE_COMPONENT(MeshRenderer) {
  b.field("shape", &MeshRenderer::shape);
  b.field("color", &MeshRenderer::color);
  b.field("texture", &MeshRenderer::texture);
  b.field("textureScale", &MeshRenderer::textureScale);
}

TALON_DEFINE_COMPONENT(Camera) {
  b.field("fieldOfView", &Camera::fieldOfView);
  b.field("nearClip", &Camera::nearClip);
  b.field("farClip", &Camera::farClip);
  b.field("clearColor", &Camera::clearColor);
  b.field("sky", &Camera::sky);
  b.field("useOcclusionCulling", &Camera::useOcclusionCulling);
  b.field("depth", &Camera::depth);
  b.field("cullingMask", &Camera::cullingMask);
  b.field("targetTexture", &Camera::targetTexture);
}

TALON_DEFINE_COMPONENT(Light) {
  b.field("color", &Light::color);
  b.field("intensity", &Light::intensity);
  b.field("ambient", &Light::ambient);
}

TALON_DEFINE_COMPONENT(RenderSettings) {
  b.field("fogMode", &RenderSettings::fogMode);
  b.field("fogColor", &RenderSettings::fogColor);
  b.field("fogStart", &RenderSettings::fogStart);
  b.field("fogEnd", &RenderSettings::fogEnd);
  b.field("fogDensity", &RenderSettings::fogDensity);
  b.field("skyTop", &RenderSettings::skyTop);
  b.field("skyHorizon", &RenderSettings::skyHorizon);
  b.field("skyGround", &RenderSettings::skyGround);
}

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  // The sizes must be compared first, since std::equal gets no end for b and would read past a
  // shorter one. The casts are needed because std::tolower is undefined for negative char values.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

/// The first active-and-enabled component of T, the way the scene lists them.
template <class T>
T* firstEnabled(const Engine& engine) {
  for (Component* c : engine.findObjectsOfType(T::staticType()))
    if (c->isActiveAndEnabled()) return static_cast<T*>(c);
  return nullptr;
}

}  // namespace

const char* shapeName(Shape shape) {
  switch (shape) {
    case Shape::Box: return "Box";
    case Shape::Sphere: return "Sphere";
    case Shape::Capsule: return "Capsule";
    case Shape::Cylinder: return "Cylinder";
    case Shape::Plane: return "Plane";
  }
  return "Box";
}

bool parseShape(std::string_view name, Shape& shape) {
  // Relies on the enumerators running from 0 without gaps and on kShapeCount matching them: a
  // shape left out of the count would never be found by name.
  for (int i = 0; i < kShapeCount; ++i) {
    if (equalsIgnoringCase(name, shapeName(static_cast<Shape>(i)))) {
      shape = static_cast<Shape>(i);
      return true;
    }
  }
  return false;
}

Shape MeshRenderer::shapeKind() const {
  // This is the answer for an unknown name, because parseShape leaves its output alone on failure.
  Shape s = Shape::Box;
  parseShape(shape, s);
  return s;
}

namespace {

// Bumped whenever a camera may have become or stopped being a candidate.
std::atomic<uint64_t> cameraChanges{0};

// The last answer of Camera::main on this thread, and what it depended on.
struct MainCameraAnswer {
  const Engine* engine = nullptr;
  uint64_t cameraChanges = 0;
  uint64_t tagChanges = 0;
  Ref<Camera> camera;
  // Tells a remembered answer of "no camera" from a remembered camera that has since gone.
  bool found = false;
  bool kept = false;
};
// One answer per thread, so it needs no lock. A thread that alternates between two engines
// searches on every switch.
thread_local MainCameraAnswer lastMainCamera;

// Finds the best tagged camera and the best of all in one pass. A tag beats any depth: with an
// untagged camera at 5 and tagged ones at 1 and 3, the tagged 3 wins. The strict > keeps the first
// of equals.
Camera* findMainCamera(const Engine& engine) {
  Camera* tagged = nullptr;
  Camera* any = nullptr;
  for (Component* c : engine.findObjectsOfType(Camera::staticType())) {
    if (!c->isActiveAndEnabled()) continue;
    auto* camera = static_cast<Camera*>(c);
    if (!camera->targetTexture.empty()) continue;  // it draws into a view, not the screen
    if (camera->gameObject().compareTag("MainCamera") && (!tagged || camera->depth > tagged->depth)) tagged = camera;
    if (!any || camera->depth > any->depth) any = camera;
  }
  return tagged ? tagged : any;
}

}  // namespace

// The counter only has to differ from the value stored with a kept answer; it publishes no other
// data, so relaxed ordering is enough.
void Camera::onEnable() { cameraChanges.fetch_add(1, std::memory_order_relaxed); }
void Camera::onDisable() { cameraChanges.fetch_add(1, std::memory_order_relaxed); }
void Camera::onDestroy() { cameraChanges.fetch_add(1, std::memory_order_relaxed); }

Camera* Camera::main(const Engine& engine) {
  MainCameraAnswer& last = lastMainCamera;
  // Both counts are read before the search, so a change made during it leaves the stored counts
  // behind and the next call searches again.
  const uint64_t cameras = cameraChanges.load(std::memory_order_relaxed);
  const uint64_t tags = GameObject::mainCameraTagChanges();
  if (last.kept && last.engine == &engine && last.cameraChanges == cameras && last.tagChanges == tags) {
    Camera* kept = last.camera.get();
    // A kept camera that has gone or is switched off means a change the counts did not see.
    if (!last.found) return nullptr;
    if (kept && kept->isActiveAndEnabled()) return kept;
  }
  Camera* found = findMainCamera(engine);
  last.engine = &engine;
  last.cameraChanges = cameras;
  last.tagChanges = tags;
  last.camera = found;
  last.found = found != nullptr;
  last.kept = true;
  return found;
}

Camera* Camera::drawingInto(const Engine& engine, std::string_view texture) {
  // An empty name would otherwise match the cameras that draw onto the screen.
  if (texture.empty()) return nullptr;
  for (Component* c : engine.findObjectsOfType(Camera::staticType())) {
    auto* camera = static_cast<Camera*>(c);
    if (camera->isActiveAndEnabled() && camera->targetTexture == texture) return camera;
  }
  return nullptr;
}

bool Camera::seesLayer(int layer) const {
  // Shifting a 32-bit value by a negative amount or by 32 and more is undefined, so this test must
  // come first. As an example, a mask of 5 sees layers 0 and 2 only.
  if (layer < 0 || layer > 31) return false;
  return (static_cast<uint32_t>(cullingMask) >> layer & 1u) != 0;
}

float Camera::clampedFieldOfView() const { return std::clamp(fieldOfView, 1.0f, 179.0f); }
float Camera::clampedNear() const { return nearClip > 1e-4f ? nearClip : 1e-4f; }
float Camera::clampedFar() const {
  const float n = clampedNear();
  // Keeps the far plane strictly beyond the near one, which the projection divides by the gap of.
  // With near 10 and far 5, 5 is not above 10.01, so the result is 10.011.
  return farClip > n * 1.001f ? farClip : n * 1.001f + 1e-3f;
}

Mat4 Camera::viewMatrix() const {
  // The camera's own frame looks down +Z; GL's view space looks down -Z, hence the flip.
  const Mat4 cameraToWorld = math::trs(transform().position(), transform().rotation(), math::kOne);
  const Mat4 flip = glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f));
  // The inverse takes the world into the camera's frame, then the flip negates z: a point 5 units
  // ahead ends at z = -5. The object's own scale is left out of the placement, so it cannot
  // stretch the view.
  return flip * glm::inverse(cameraToWorld);
}

Mat4 Camera::projectionMatrix(float aspect) const {
  // Written as a negated test so that NaN, which 0 / 0 gives, is replaced as well.
  if (!(aspect > 0.0f)) aspect = 1.0f;
  return glm::perspective(clampedFieldOfView() * math::kDeg2Rad, aspect, clampedNear(), clampedFar());
}

Vec3 Camera::worldToScreenPoint(Vec3 world, Vec2 screen) const {
  const Vec4 view = viewMatrix() * Vec4(world, 1.0f);
  const Vec4 clip = projectionMatrix(screen.x / screen.y) * view;
  const float depth = -view.z;
  // For this projection clip.w equals the depth. Near zero the point lies in the camera's own
  // plane and has no image, so the screen's centre stands in for a division by zero.
  if (std::fabs(clip.w) < 1e-12f) return {screen * 0.5f, depth};
  const Vec2 ndc = Vec2(clip.x, clip.y) / clip.w;
  // Maps -1 to 1 onto the screen: ndc.x = 0.5 on a width of 800 gives 600. Behind the camera w is
  // negative and x and y come out mirrored, so callers must check the sign of z.
  return {(ndc.x * 0.5f + 0.5f) * screen.x, (ndc.y * 0.5f + 0.5f) * screen.y, depth};
}

void Camera::screenPointToRay(Vec2 screenPoint, Vec2 screen, Vec3& origin, Vec3& direction) const {
  const Mat4 inverse = glm::inverse(projectionMatrix(screen.x / screen.y) * viewMatrix());
  const Vec2 ndc = screenPoint / screen * 2.0f - 1.0f;
  Vec4 nearPoint = inverse * Vec4(ndc, -1.0f, 1.0f);
  Vec4 farPoint = inverse * Vec4(ndc, 1.0f, 1.0f);
  // The inverse of a perspective matrix gives homogeneous points, which are positions only after
  // the division by w.
  nearPoint /= nearPoint.w;
  farPoint /= farPoint.w;
  origin = Vec3(nearPoint);
  const Vec3 d = Vec3(farPoint) - origin;
  const float length = glm::length(d);
  // If both points coincide there is no direction to normalise, and the camera's forward axis is
  // used.
  direction = length > 0.0f ? d / length : transform().forward();
}

Light* Light::main(const Engine& engine) { return firstEnabled<Light>(engine); }

// The short names Exp and Exp2 are accepted too, and letter case does not matter.
RenderSettings::Fog RenderSettings::fog() const {
  if (equalsIgnoringCase(fogMode, "Linear")) return Fog::Linear;
  if (equalsIgnoringCase(fogMode, "Exponential") || equalsIgnoringCase(fogMode, "Exp")) return Fog::Exponential;
  if (equalsIgnoringCase(fogMode, "ExponentialSquared") || equalsIgnoringCase(fogMode, "Exp2"))
    return Fog::ExponentialSquared;
  return Fog::None;
}

RenderSettings* RenderSettings::main(const Engine& engine) { return firstEnabled<RenderSettings>(engine); }

}  // namespace engine::render
