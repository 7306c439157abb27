/*
 * Decides whether a single box hides a mesh from an eye point. hiddenBehind runs segmentHitsBox to
 * each corner of the mesh's bounds and gives up at the first miss. The test works in the box's own
 * space, where the box is a unit cube whatever its rotation or scale.
 */
#include "engine/render/culling.hpp"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

namespace engine::render {

namespace {

struct Bounds {
  Vec3 min, max;
};

Bounds localBounds(Shape shape) {
  switch (shape) {
    case Shape::Capsule:
    case Shape::Cylinder: return {{-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}};
    case Shape::Plane: return {{-5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, 5.0f}};
    case Shape::Box:
    case Shape::Sphere: break;
  }
  return {{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}};
}

// A point on the box's face (a mesh standing on it, a decal) does not count as behind it: the
// margin keeps rounding from hiding what touches the box.
constexpr float kFaceMargin = 1e-4f;

bool insideUnitBox(Vec3 p, float margin) {
  const float h = 0.5f - margin;
  return std::abs(p.x) < h && std::abs(p.y) < h && std::abs(p.z) < h;
}

}  // namespace

void boundsCorners(Shape shape, const Mat4& model, Vec3 (&corners)[8]) {
  const Bounds b = localBounds(shape);
  for (int i = 0; i < 8; ++i) {
    // Each bit of i picks min or max on one axis: i = 5 gives max x, min y, max z.
    const Vec3 local{(i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z};
    corners[i] = Vec3(model * glm::vec4(local, 1.0f));
  }
}

bool canOcclude(const Mat4& model) {
  float edges[3];
  for (int axis = 0; axis < 3; ++axis) edges[axis] = glm::length(Vec3(model[axis]));
  std::sort(edges, edges + 3);
  // After sorting, edges[1] is the middle edge, so 0.2 × 3 × 4 passes and 1 × 1 × 10 fails. The
  // determinant test rejects flattened boxes, whose matrix has no inverse.
  return edges[1] >= kOccluderMinEdge && std::abs(glm::determinant(glm::mat3(model))) > 1e-12f;
}

bool segmentHitsBox(const Mat4& worldToBox, Vec3 eye, Vec3 point) {
  const Vec3 from = Vec3(worldToBox * glm::vec4(eye, 1.0f));
  const Vec3 to = Vec3(worldToBox * glm::vec4(point, 1.0f));
  // The negative margin widens the box, so an eye resting on a face counts as inside.
  if (insideUnitBox(from, -kFaceMargin)) return false;
  if (insideUnitBox(to, kFaceMargin)) return true;
  const Vec3 d = to - from;
  float enter = 0.0f, leave = 1.0f;
  for (int axis = 0; axis < 3; ++axis) {
    if (std::abs(d[axis]) < 1e-12f) {
      if (std::abs(from[axis]) > 0.5f) return false;
      continue;
    }
    float t0 = (-0.5f - from[axis]) / d[axis];
    float t1 = (0.5f - from[axis]) / d[axis];
    if (t0 > t1) std::swap(t0, t1);
    // Narrows the stretch of the segment inside all slabs so far: from z = -2 to 2, the z slab
    // gives 0.375 to 0.625.
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  return enter < 1.0f - kFaceMargin;
}

bool hiddenBehind(const Occluder& occluder, Vec3 eye, const Vec3 (&corners)[8]) {
  for (const Vec3& corner : corners)
    if (!segmentHitsBox(occluder.worldToBox, eye, corner)) return false;
  return true;
}

}  // namespace engine::render
