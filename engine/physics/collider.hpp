#pragma once
// Collider components: the shapes the collision world knows, on their object's layer.
// (Contract shared by the collision world and the navigation mesh builder.)
//
// A collider takes part in the world while it is active and enabled: it joins in onEnable and
// leaves in onDisable (types deriving from these must call the base entries). Its shape and
// placement are read from its fields and its object's placement before every query and every
// physics step, so moving the object, or changing `size`, `radius`, `center`, ..., needs no call.

#include <vector>

#include "engine/core/component.hpp"

namespace engine::physics {

class PhysicsWorld;
namespace detail {
struct ColliderProxy;
}

/// The kind of a collider's shape, for code that treats shapes alike (the collision world).
enum class ShapeKind { Box, Sphere, Capsule, Mesh };

class Collider : public Component {
  TALON_COMPONENT(Collider, Component)
 public:
  ~Collider() override;

  /// A trigger reports entries, stays and exits instead of blocking.
  bool isTrigger = false;
  /// Offset of the shape from the object's origin, in the object's local space.
  Vec3 center{0.0f};

  /// Appends the shape's surface as world-space triangles: three floats per vertex in `vertices`,
  /// three vertex indices per triangle in `indices` (counter-clockwise seen from outside).
  virtual void appendWorldTriangles(std::vector<float>& vertices, std::vector<int>& indices) const = 0;
  /// True for a collider with no rigid body: part of the level's static scenery.
  bool isStatic() const;

  virtual ShapeKind shapeKind() const = 0;
  /// World position of `center` (the middle of the shape).
  Vec3 worldCenter() const;
  /// True while the collider is part of the collision world (active, enabled, world present).
  bool inWorld() const { return proxy_ != nullptr; }
  /// Rebuilds the shape from the fields at the next query. Only needed after editing the
  /// elements of a MeshCollider's box lists in place; every other change is picked up by itself.
  void refreshShape();

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  /// Outlines the shape: green for solid colliders, yellow for triggers.
  void onDrawGizmos(DebugDraw& draw) override;

 protected:
  /// Draws the shape's outline in world space.
  virtual void drawShape(DebugDraw& draw, Color color) const = 0;

 private:
  friend class PhysicsWorld;
  PhysicsWorld* world_ = nullptr;
  detail::ColliderProxy* proxy_ = nullptr;
};

class BoxCollider : public Collider {
  TALON_COMPONENT(BoxCollider, Collider)
 public:
  /// Edge lengths along the object's local axes, before the object's scale.
  Vec3 size{1.0f};
  void appendWorldTriangles(std::vector<float>& vertices, std::vector<int>& indices) const override;
  ShapeKind shapeKind() const override { return ShapeKind::Box; }

 protected:
  void drawShape(DebugDraw& draw, Color color) const override;
};

class SphereCollider : public Collider {
  TALON_COMPONENT(SphereCollider, Collider)
 public:
  /// Before the object's scale; the collision world scales it by the largest scale component.
  float radius = 0.5f;
  void appendWorldTriangles(std::vector<float>& vertices, std::vector<int>& indices) const override;
  ShapeKind shapeKind() const override { return ShapeKind::Sphere; }

 protected:
  void drawShape(DebugDraw& draw, Color color) const override;
};

class CapsuleCollider : public Collider {
  TALON_COMPONENT(CapsuleCollider, Collider)
 public:
  float radius = 0.5f;
  float height = 2.0f;  // total, end to end
  int direction = 1;    // axis: 0 x, 1 y, 2 z
  void appendWorldTriangles(std::vector<float>& vertices, std::vector<int>& indices) const override;
  ShapeKind shapeKind() const override { return ShapeKind::Capsule; }

  /// World radius and end-to-end height after the object's scale (radius by the larger of the
  /// two cross axes' scales, height by the axis' scale; the height is at least 2 × radius).
  float worldRadius() const;
  float worldHeight() const;

 protected:
  void drawShape(DebugDraw& draw, Color color) const override;
};

/// Static scenery made of boxes (walls, floors, crates of a level), each placed in the object's
/// local space around `center`. Box i has centre boxCenters[i], edge lengths boxSizes[i] and
/// rotation math::euler(boxRotations[i]) (degrees; a missing entry means no rotation).
/// Adding or removing boxes is picked up by itself; after editing existing entries in place,
/// call refreshShape().
class MeshCollider : public Collider {
  TALON_COMPONENT(MeshCollider, Collider)
 public:
  std::vector<Vec3> boxCenters;
  std::vector<Vec3> boxSizes;
  std::vector<Vec3> boxRotations;

  /// Appends a box; `eulerDegrees` as for math::euler.
  void addBox(Vec3 boxCenter, Vec3 boxSize, Vec3 eulerDegrees = Vec3(0.0f));
  /// Number of boxes: the shorter of boxCenters and boxSizes.
  int boxCount() const;
  /// Local-to-object matrix of box `index` (its centre and rotation, offset by `center`),
  /// mapping the unit cube [-0.5, 0.5]^3 scaled by its size.
  Mat4 boxMatrix(int index) const;

  void appendWorldTriangles(std::vector<float>& vertices, std::vector<int>& indices) const override;
  ShapeKind shapeKind() const override { return ShapeKind::Mesh; }

 protected:
  void drawShape(DebugDraw& draw, Color color) const override;
};

}  // namespace engine::physics
