#include "engine/render/meshes.hpp"

#include <cmath>

namespace engine::render {

namespace {

// Enough segments that a sphere filling a third of the screen still reads as round, few enough
// that a few hundred of them cost little.
constexpr int kSegments = 24;
constexpr int kRings = 16;

void addQuad(MeshData& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  // a, b, c, d counter-clockwise seen from outside.
  m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

MeshData box() {
  MeshData m;
  struct Face {
    Vec3 normal, u, v;
  };
  // u × v = normal, so corners walked (−u−v, +u−v, +u+v, −u+v) turn counter-clockwise outside.
  const Face faces[] = {
      {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
  };
  for (const Face& f : faces) {
    const auto base = static_cast<uint32_t>(m.vertices.size());
    const Vec2 corners[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (Vec2 c : corners) {
      const Vec3 p = f.normal * 0.5f + f.u * (c.x - 0.5f) + f.v * (c.y - 0.5f);
      m.vertices.push_back({p, f.normal, c});
    }
    addQuad(m, base, base + 1, base + 2, base + 3);
  }
  return m;
}

/// A surface of revolution about Y: `profile(t)` gives (radius, y) and the normal's (radial, y)
/// parts for t from 0 (bottom) to 1 (top); v runs along t.
template <class Profile>
void revolve(MeshData& m, int rows, Profile profile) {
  const auto base = static_cast<uint32_t>(m.vertices.size());
  for (int r = 0; r <= rows; ++r) {
    const float t = static_cast<float>(r) / rows;
    Vec2 point, normal;
    profile(t, point, normal);
    for (int s = 0; s <= kSegments; ++s) {
      const float u = static_cast<float>(s) / kSegments;
      const float angle = u * 2.0f * math::kPi;
      // Angle 0 faces -Z and the turn goes toward +X, so u grows left to right seen from outside.
      const Vec3 radial{std::sin(angle), 0.0f, -std::cos(angle)};
      m.vertices.push_back({radial * point.x + Vec3(0, point.y, 0),
                            glm::normalize(radial * normal.x + Vec3(0, normal.y, 0)), {u, t}});
    }
  }
  const uint32_t stride = kSegments + 1;
  for (int r = 0; r < rows; ++r) {
    for (int s = 0; s < kSegments; ++s) {
      const uint32_t a = base + r * stride + s;
      // Up the profile, then along the turn: (up) × (turn direction) points outward.
      addQuad(m, a, a + stride, a + stride + 1, a + 1);
    }
  }
}

/// A flat disc at height `y`, facing up (`up`) or down.
void disc(MeshData& m, float y, float radius, bool up) {
  const auto centre = static_cast<uint32_t>(m.vertices.size());
  const Vec3 normal{0, up ? 1.0f : -1.0f, 0};
  m.vertices.push_back({{0, y, 0}, normal, {0.5f, 0.5f}});
  for (int s = 0; s <= kSegments; ++s) {
    const float angle = static_cast<float>(s) / kSegments * 2.0f * math::kPi;
    const float x = std::sin(angle), z = -std::cos(angle);
    m.vertices.push_back({{x * radius, y, z * radius}, normal, {0.5f + 0.5f * x, 0.5f + 0.5f * z}});
  }
  for (int s = 0; s < kSegments; ++s) {
    const uint32_t a = centre + 1 + s;
    if (up)
      m.indices.insert(m.indices.end(), {centre, a + 1, a});
    else
      m.indices.insert(m.indices.end(), {centre, a, a + 1});
  }
}

MeshData sphere() {
  MeshData m;
  revolve(m, kRings, [](float t, Vec2& point, Vec2& normal) {
    const float polar = (t - 0.5f) * math::kPi;  // -90° at the bottom to 90° at the top
    normal = {std::cos(polar), std::sin(polar)};
    point = normal * 0.5f;
  });
  return m;
}

MeshData capsule() {
  MeshData m;
  // Two hemispheres of radius 0.5 centred at y = ±0.5, joined by a straight band.
  const int cap = kRings / 2;
  const int rows = cap * 2 + 1;
  revolve(m, rows, [cap, rows](float t, Vec2& point, Vec2& normal) {
    const int row = static_cast<int>(std::lround(t * rows));
    if (row <= cap) {
      const float polar = (static_cast<float>(row) / cap - 1.0f) * 0.5f * math::kPi;  // -90° → 0°
      normal = {std::cos(polar), std::sin(polar)};
      point = normal * 0.5f + Vec2(0.0f, -0.5f);
    } else {
      const float polar = (static_cast<float>(row - cap - 1) / cap) * 0.5f * math::kPi;  // 0° → 90°
      normal = {std::cos(polar), std::sin(polar)};
      point = normal * 0.5f + Vec2(0.0f, 0.5f);
    }
  });
  return m;
}

MeshData cylinder() {
  MeshData m;
  revolve(m, 1, [](float t, Vec2& point, Vec2& normal) {
    point = {0.5f, t * 2.0f - 1.0f};
    normal = {1.0f, 0.0f};
  });
  disc(m, 1.0f, 0.5f, true);
  disc(m, -1.0f, 0.5f, false);
  return m;
}

MeshData plane() {
  MeshData m;
  const Vec3 up{0, 1, 0};
  m.vertices = {{{-5, 0, -5}, up, {0, 0}}, {{5, 0, -5}, up, {1, 0}}, {{5, 0, 5}, up, {1, 1}}, {{-5, 0, 5}, up, {0, 1}}};
  m.indices = {0, 2, 1, 0, 3, 2};
  return m;
}

}  // namespace

MeshData buildMesh(Shape shape) {
  switch (shape) {
    case Shape::Box: return box();
    case Shape::Sphere: return sphere();
    case Shape::Capsule: return capsule();
    case Shape::Cylinder: return cylinder();
    case Shape::Plane: return plane();
  }
  return box();
}

}  // namespace engine::render
