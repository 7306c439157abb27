#pragma once
// Collider components: the shapes the collision world knows, on their object's layer.
// (Contract shared by the collision world and the navigation mesh builder.)

#include <vector>

#include "engine/core/component.hpp"

namespace engine::physics {

class Collider : public Component {
  TALON_COMPONENT(Collider, Component)
 public:
  /// A trigger reports entries, stays and exits instead of blocking.
  bool isTrigger = false;
  /// Offset of the shape from the object's origin, in the object's local space.
  Vec3 center{0.0f};

  /// Appends the shape's surface as world-space triangles: three floats per vertex in `vertices`,
  /// three vertex indices per triangle in `indices` (counter-clockwise seen from outside).
  virtual void appendWorldTriangles(std::vector<float>& vertices, std::vector<int>& indices) const = 0;
  /// True for a collider with no rigid body: part of the level's static scenery.
  bool isStatic() const;
};

class BoxCollider : public Collider {
  TALON_COMPONENT(BoxCollider, Collider)
 public:
  Vec3 size{1.0f};
  void appendWorldTriangles(std::vector<float>& vertices, std::vector<int>& indices) const override;
};

class SphereCollider : public Collider {
  TALON_COMPONENT(SphereCollider, Collider)
 public:
  float radius = 0.5f;
  void appendWorldTriangles(std::vector<float>& vertices, std::vector<int>& indices) const override;
};

class CapsuleCollider : public Collider {
  TALON_COMPONENT(CapsuleCollider, Collider)
 public:
  float radius = 0.5f;
  float height = 2.0f;  // total, end to end
  int direction = 1;    // axis: 0 x, 1 y, 2 z
  void appendWorldTriangles(std::vector<float>& vertices, std::vector<int>& indices) const override;
};

}  // namespace engine::physics
