#pragma once
// Occlusion culling of the scene pass: a mesh wholly hidden behind one large solid box, as seen
// from the camera, is not drawn. The test is exact for what it leaves out (it never drops a mesh
// that shows): every segment from the eye to a corner of the mesh's bounding box must pass
// through the same occluding box first, and since a box is convex the segments to every other
// point of the bounds then pass through it too.

#include <vector>

#include "engine/core/math.hpp"
#include "engine/render/components.hpp"

namespace engine::render {

/// The length, in world units, of the two longer edges of a solid box that may hide what is
/// behind it (a wall, a building, however thin); crates, rails and poles hide too little to be
/// worth the test.
inline constexpr float kOccluderMinEdge = 2.0f;
/// Occluders tested per frame at most: the largest as seen from the camera.
inline constexpr size_t kMaxOccluders = 32;

/// The corners of a shape's local bounds (see Shape) placed by `model`, in world space.
void boundsCorners(Shape shape, const Mat4& model, Vec3 (&corners)[8]);

/// A solid box that may hide other meshes: the world-to-box transform (the box being the unit
/// cube -0.5 to 0.5), and the renderer it belongs to, which it never hides.
struct Occluder {
  Mat4 worldToBox{1.0f};
  const void* owner = nullptr;
  float weight = 0.0f;  // how much of the view it covers, to keep the largest
};

/// Whether a box placed by `model` can hide other meshes (its two longer world edges
/// kOccluderMinEdge or more, none of zero length).
bool canOcclude(const Mat4& model);

/// True when the segment from `eye` to `point` meets the box (world-to-box `worldToBox`) before
/// it reaches `point`, the eye being outside the box.
bool segmentHitsBox(const Mat4& worldToBox, Vec3 eye, Vec3 point);

/// True when every segment from `eye` to the `corners` passes through `occluder` first. False when
/// the eye is inside the occluder.
bool hiddenBehind(const Occluder& occluder, Vec3 eye, const Vec3 (&corners)[8]);

}  // namespace engine::render
