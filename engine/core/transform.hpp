#pragma once
// Placement of a scene object: local position, rotation and scale under an optional parent.
// World values are derived lazily and cached; a change marks the subtree stale.

#include <string_view>
#include <vector>

#include "engine/core/math.hpp"

namespace engine {

class GameObject;
class Transform;

enum class Space { Self, World };

/// Told when a watched placement's world values may have changed: its own local placement, an
/// ancestor's, or its parent. It is told once when the placement goes stale and not again until
/// something reads the placement's world values, so a watcher reads them (localToWorld) when it
/// catches up, or it hears of no later change. The collision world watches its colliders'
/// objects this way instead of comparing every one of them before every query.
class PlacementWatcher {
 public:
  virtual void placementChanged(const Transform& transform) = 0;

 protected:
  ~PlacementWatcher() = default;
};

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *owner_; }

  // Local placement, relative to the parent (or the world for a root).
  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  /// Local Euler angles in degrees, each in [0, 360).
  Vec3 localEulerAngles() const { return math::eulerAngles(localRotation_); }
  void setLocalPosition(Vec3 position);
  void setLocalRotation(Quat rotation);
  void setLocalScale(Vec3 scale);
  void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(math::euler(degrees)); }

  // World placement.
  Vec3 position() const;
  Quat rotation() const;
  /// World Euler angles in degrees, each in [0, 360).
  Vec3 eulerAngles() const { return math::eulerAngles(rotation()); }
  /// Scale of the whole chain, component by component (exact for unrotated parents).
  Vec3 lossyScale() const;
  void setPosition(Vec3 position);
  void setRotation(Quat rotation);
  void setEulerAngles(Vec3 degrees) { setRotation(math::euler(degrees)); }
  void setPositionAndRotation(Vec3 position, Quat rotation);

  // World axes of this placement (unit length).
  Vec3 forward() const { return math::rotate(rotation(), math::kForward); }
  Vec3 up() const { return math::rotate(rotation(), math::kUp); }
  Vec3 right() const { return math::rotate(rotation(), math::kRight); }

  /// Local-to-world matrix.
  const Mat4& localToWorld() const;
  Vec3 transformPoint(Vec3 local) const;
  Vec3 inverseTransformPoint(Vec3 world) const;
  Vec3 transformDirection(Vec3 local) const { return math::rotate(rotation(), local); }
  Vec3 inverseTransformDirection(Vec3 world) const;

  /// Rotates by Euler angles (degrees) about this placement's own axes or the world's.
  void rotate(Vec3 eulerDegrees, Space space = Space::Self);
  /// Rotates about a world axis through a world point by `degrees`, moving the position too.
  void rotateAround(Vec3 point, Vec3 axis, float degrees);
  /// Turns the forward axis toward a world point.
  void lookAt(Vec3 target, Vec3 worldUp = math::kUp);
  void translate(Vec3 delta, Space space = Space::Self);

  // Hierarchy.
  Transform* parent() const { return parent_; }
  /// Re-parents; `worldPositionStays` keeps the world placement. A parent inside this subtree
  /// is refused (the hierarchy stays a tree). Under a parent in another scene, the subtree moves
  /// to that scene (and is unloaded with it).
  bool setParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  /// Child `index` in order, or nullptr when out of range.
  Transform* child(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  int siblingIndex() const;
  bool isChildOf(const Transform& ancestor) const;
  Transform& root();

  /// The one watcher of this placement (nullptr: none). Whoever sets it clears it before it
  /// goes away.
  void setWatcher(PlacementWatcher* watcher) { watcher_ = watcher; }
  PlacementWatcher* watcher() const { return watcher_; }
  /// The first direct child with this name, or a descendant by "a/b/c" path.
  Transform* find(std::string_view path) const;

 private:
  friend class GameObject;
  friend class Engine;
  void markStale();
  void detachFromParent();

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  PlacementWatcher* watcher_ = nullptr;
  Vec3 localPosition_{0.0f};
  Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 localScale_{1.0f};
  mutable Mat4 world_{1.0f};
  mutable Quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  mutable bool stale_ = true;
};

}  // namespace engine
