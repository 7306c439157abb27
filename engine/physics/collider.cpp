#include "engine/physics/collider.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/debug_draw.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/type_builder.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"

namespace engine::physics {

TALON_DEFINE_COMPONENT(Collider) {
  b.field("isTrigger", &Collider::isTrigger);
  b.field("center", &Collider::center);
}

TALON_DEFINE_COMPONENT(BoxCollider) { b.field("size", &BoxCollider::size); }

TALON_DEFINE_COMPONENT(SphereCollider) { b.field("radius", &SphereCollider::radius); }

TALON_DEFINE_COMPONENT(CapsuleCollider) {
  b.field("radius", &CapsuleCollider::radius);
  b.field("height", &CapsuleCollider::height);
  b.field("direction", &CapsuleCollider::direction);
}

TALON_DEFINE_COMPONENT(MeshCollider) {
  b.field("boxCenters", &MeshCollider::boxCenters);
  b.field("boxSizes", &MeshCollider::boxSizes);
  b.field("boxRotations", &MeshCollider::boxRotations);
}

namespace {

constexpr Color kSolidColor{0.2f, 0.9f, 0.3f, 1.0f};
constexpr Color kTriggerColor{0.95f, 0.85f, 0.2f, 1.0f};

// Sphere and capsule tessellation for the navigation mesh builder: coarse on purpose, as
// navigation only needs the footprint.
constexpr int kSegments = 12;  // around the axis
constexpr int kRings = 6;      // pole to pole (even: a capsule splits its sphere at the equator)

Vec3 transformPoint(const Mat4& m, Vec3 p) { return Vec3(m * Vec4(p, 1.0f)); }

int pushVertex(std::vector<float>& vertices, Vec3 p) {
  const int index = static_cast<int>(vertices.size() / 3);
  vertices.push_back(p.x);
  vertices.push_back(p.y);
  vertices.push_back(p.z);
  return index;
}

// The 8 corners of the unit cube [-0.5, 0.5]^3 mapped by `m`, bit 0 → x, bit 1 → y, bit 2 → z.
std::array<Vec3, 8> cubeCorners(const Mat4& m) {
  std::array<Vec3, 8> c;
  for (int i = 0; i < 8; ++i)
    c[static_cast<size_t>(i)] =
        transformPoint(m, Vec3(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f));
  return c;
}

void appendCube(const Mat4& m, std::vector<float>& vertices, std::vector<int>& indices) {
  const auto corners = cubeCorners(m);
  const int base = static_cast<int>(vertices.size() / 3);
  for (const Vec3& p : corners) pushVertex(vertices, p);
  // Each face as two triangles, counter-clockwise seen from outside (right-handed axes).
  static constexpr int kFaces[6][4] = {
      {1, 3, 7, 5},  // +x
      {0, 4, 6, 2},  // -x
      {2, 6, 7, 3},  // +y
      {0, 1, 5, 4},  // -y
      {4, 5, 7, 6},  // +z
      {0, 2, 3, 1},  // -z
  };
  // A mirroring scale turns the winding over; keep the outside outside.
  const bool mirrored = glm::determinant(glm::mat3(m)) < 0.0f;
  for (const auto& f : kFaces) {
    const int q[4] = {base + f[0], base + f[1], base + f[2], base + f[3]};
    if (!mirrored) {
      indices.insert(indices.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
    } else {
      indices.insert(indices.end(), {q[0], q[2], q[1], q[0], q[3], q[2]});
    }
  }
}

void drawCube(const Mat4& m, DebugDraw& draw, Color color) {
  const auto c = cubeCorners(m);
  for (int i = 0; i < 8; ++i)
    for (int axis = 1; axis < 8; axis <<= 1)
      if (!(i & axis)) draw.line(c[static_cast<size_t>(i)], c[static_cast<size_t>(i | axis)], color);
}

// A capsule (or sphere, with halfLine 0) about the local y axis, through `m`: rings of the lower
// hemisphere, then the upper one, shifted by ±halfLine.
void appendRoundShape(const Mat4& m, float radius, float halfLine, std::vector<float>& vertices,
                      std::vector<int>& indices) {
  const int base = static_cast<int>(vertices.size() / 3);
  const int bottom = pushVertex(vertices, transformPoint(m, Vec3(0.0f, -halfLine - radius, 0.0f)));
  // Rings from the south pole up; the equator ring appears twice for a capsule (once per cap).
  std::vector<int> ringStart;
  for (int r = 1; r < kRings; ++r) {
    const float polar = math::kPi * static_cast<float>(r) / kRings;  // from the south pole
    const float y = -std::cos(polar) * radius;
    const float ringRadius = std::sin(polar) * radius;
    auto addRing = [&](float offset) {
      ringStart.push_back(static_cast<int>(vertices.size() / 3));
      for (int s = 0; s < kSegments; ++s) {
        const float a = 2.0f * math::kPi * static_cast<float>(s) / kSegments;
        pushVertex(vertices, transformPoint(m, Vec3(std::cos(a) * ringRadius, y + offset, std::sin(a) * ringRadius)));
      }
    };
    if (2 * r < kRings) {
      addRing(-halfLine);
    } else if (2 * r == kRings) {
      addRing(-halfLine);
      if (halfLine > 0.0f) addRing(halfLine);
    } else {
      addRing(halfLine);
    }
  }
  const int top = pushVertex(vertices, transformPoint(m, Vec3(0.0f, halfLine + radius, 0.0f)));
  (void)base;
  const bool mirrored = glm::determinant(glm::mat3(m)) < 0.0f;
  auto tri = [&](int a, int b, int c) {
    if (mirrored) std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
  };
  auto at = [&](size_t ring, int s) { return ringStart[ring] + (s % kSegments); };
  // Ring points go counter-clockwise seen from below (angle from +x toward +z), so the caps and
  // bands below are wound to face outward.
  for (int s = 0; s < kSegments; ++s) tri(bottom, at(0, s), at(0, s + 1));
  for (size_t r = 0; r + 1 < ringStart.size(); ++r)
    for (int s = 0; s < kSegments; ++s) {
      tri(at(r, s), at(r + 1, s), at(r + 1, s + 1));
      tri(at(r, s), at(r + 1, s + 1), at(r, s + 1));
    }
  const size_t last = ringStart.size() - 1;
  for (int s = 0; s < kSegments; ++s) tri(top, at(last, s + 1), at(last, s));
}

// Rotation taking local y to capsule axis `direction`.
Mat4 axisFrame(int direction) {
  if (direction == 0) return math::trs(Vec3(0.0f), math::angleAxis(-90.0f, math::kForward), Vec3(1.0f));  // y → x
  if (direction == 2) return math::trs(Vec3(0.0f), math::angleAxis(90.0f, math::kRight), Vec3(1.0f));     // y → z
  return Mat4(1.0f);
}

float maxAbs(Vec3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

}  // namespace

// --- Collider ---------------------------------------------------------------------------------

Collider::~Collider() {
  if (proxy_ && world_) world_->removeCollider(*this);
}

bool Collider::isStatic() const { return gameObject().getComponent<Rigidbody>() == nullptr; }

Vec3 Collider::worldCenter() const { return transform().transformPoint(center); }

void Collider::refreshShape() {
  if (proxy_ && world_) world_->refreshCollider(*this);
}

void Collider::onEnable() { physicsWorld(engine()).addCollider(*this); }

void Collider::onDisable() {
  if (proxy_ && world_) world_->removeCollider(*this);
}

void Collider::onDestroy() {
  if (PhysicsWorld* world = engine().service<PhysicsWorld>()) world->forgetCollider(*this);
}

void Collider::onDrawGizmos(DebugDraw& draw) { drawShape(draw, isTrigger ? kTriggerColor : kSolidColor); }

// --- Box ----------------------------------------------------------------------------------------

void BoxCollider::appendWorldTriangles(std::vector<float>& vertices, std::vector<int>& indices) const {
  const Mat4 m = transform().localToWorld() * math::trs(center, Quat(1.0f, 0.0f, 0.0f, 0.0f), size);
  appendCube(m, vertices, indices);
}

void BoxCollider::drawShape(DebugDraw& draw, Color color) const {
  drawCube(transform().localToWorld() * math::trs(center, Quat(1.0f, 0.0f, 0.0f, 0.0f), size), draw, color);
}

// --- Sphere -------------------------------------------------------------------------------------

void SphereCollider::appendWorldTriangles(std::vector<float>& vertices, std::vector<int>& indices) const {
  // The collision world keeps a sphere round (largest scale); so does its surface here.
  const float r = radius * maxAbs(transform().lossyScale());
  const Mat4 m = math::trs(worldCenter(), transform().rotation(), Vec3(1.0f));
  appendRoundShape(m, r, 0.0f, vertices, indices);
}

void SphereCollider::drawShape(DebugDraw& draw, Color color) const {
  draw.sphere(worldCenter(), radius * maxAbs(transform().lossyScale()), color);
}

// --- Capsule ------------------------------------------------------------------------------------

namespace {
Vec3 axisScale(Vec3 scale, int direction) {
  // (cross-axis scale, axis scale, unused) for the capsule's own axes.
  const Vec3 s = glm::abs(scale);
  if (direction == 0) return {std::max(s.y, s.z), s.x, 0.0f};
  if (direction == 2) return {std::max(s.x, s.y), s.z, 0.0f};
  return {std::max(s.x, s.z), s.y, 0.0f};
}
}  // namespace

float CapsuleCollider::worldRadius() const { return radius * axisScale(transform().lossyScale(), direction).x; }

float CapsuleCollider::worldHeight() const {
  return std::max(height * axisScale(transform().lossyScale(), direction).y, 2.0f * worldRadius());
}

void CapsuleCollider::appendWorldTriangles(std::vector<float>& vertices, std::vector<int>& indices) const {
  const float r = worldRadius();
  const Mat4 m = math::trs(worldCenter(), transform().rotation(), Vec3(1.0f)) * axisFrame(direction);
  appendRoundShape(m, r, 0.5f * worldHeight() - r, vertices, indices);
}

void CapsuleCollider::drawShape(DebugDraw& draw, Color color) const {
  const float r = worldRadius();
  const float half = 0.5f * worldHeight() - r;
  const Mat4 m = math::trs(worldCenter(), transform().rotation(), Vec3(1.0f)) * axisFrame(direction);
  const Vec3 top = transformPoint(m, Vec3(0.0f, half, 0.0f));
  const Vec3 bottom = transformPoint(m, Vec3(0.0f, -half, 0.0f));
  draw.sphere(top, r, color);
  draw.sphere(bottom, r, color);
  for (Vec3 side : {Vec3(r, 0, 0), Vec3(-r, 0, 0), Vec3(0, 0, r), Vec3(0, 0, -r)}) {
    const Vec3 offset = Vec3(m * Vec4(side, 0.0f));
    draw.line(bottom + offset, top + offset, color);
  }
}

// --- Mesh of boxes ------------------------------------------------------------------------------

void MeshCollider::addBox(Vec3 boxCenter, Vec3 boxSize, Vec3 eulerDegrees) {
  // Keep the three lists in step, so box i always has its own rotation.
  boxRotations.resize(boxCenters.size(), Vec3(0.0f));
  boxSizes.resize(boxCenters.size(), Vec3(1.0f));
  boxCenters.push_back(boxCenter);
  boxSizes.push_back(boxSize);
  boxRotations.push_back(eulerDegrees);
}

int MeshCollider::boxCount() const { return static_cast<int>(std::min(boxCenters.size(), boxSizes.size())); }

Mat4 MeshCollider::boxMatrix(int index) const {
  const auto i = static_cast<size_t>(index);
  const Quat rotation = i < boxRotations.size() ? math::euler(boxRotations[i]) : Quat(1.0f, 0.0f, 0.0f, 0.0f);
  return math::trs(center + boxCenters[i], rotation, boxSizes[i]);
}

void MeshCollider::appendWorldTriangles(std::vector<float>& vertices, std::vector<int>& indices) const {
  const Mat4& world = transform().localToWorld();
  for (int i = 0; i < boxCount(); ++i) appendCube(world * boxMatrix(i), vertices, indices);
}

void MeshCollider::drawShape(DebugDraw& draw, Color color) const {
  const Mat4& world = transform().localToWorld();
  for (int i = 0; i < boxCount(); ++i) drawCube(world * boxMatrix(i), draw, color);
}

}  // namespace engine::physics
