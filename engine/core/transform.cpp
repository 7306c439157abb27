/*
 * Recomputes world placement only when it is read. The local setters end in markStale, which flags
 * the node and its subtree and tells their watchers; a later world read goes through localToWorld,
 * which rebuilds the stale ancestors and then the node itself. The world setters convert their
 * value into the parent's space and hand it to the local setters. Both walks rest on one
 * invariant: below a stale node everything is stale, and above a fresh node everything is fresh.
 */
#include "engine/core/transform.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"

namespace engine {

namespace {

// The nodes a walk still has to visit. The walks loop instead of recursing, so a hierarchy of
// any depth fits; one list is kept and reused, the walks never nest.
std::vector<const Transform*>& walkList() {
  static thread_local std::vector<const Transform*> list;
  list.clear();
  return list;
}

}  // namespace

void Transform::markStale() {
  // A stale node's subtree is stale too, so the walk can stop at the first stale child.
  if (stale_) return;
  stale_ = true;
  if (watcher_) watcher_->placementChanged(*this);
  std::vector<const Transform*>& pending = walkList();
  pending.push_back(this);
  while (!pending.empty()) {
    const Transform* t = pending.back();
    pending.pop_back();
    for (Transform* c : t->children_) {
      if (c->stale_) continue;
      c->stale_ = true;
      // Called in the middle of the walk, so a watcher must not move a transform or read a stale
      // one's world values here: either would clear the shared list that `pending` refers to.
      if (c->watcher_) c->watcher_->placementChanged(*c);
      pending.push_back(c);
    }
  }
}

void Transform::setLocalPosition(Vec3 position) {
  localPosition_ = position;
  // The watcher is thus told of each local write, while children that are already stale are
  // skipped without being told again.
  stale_ = false;  // force the walk below even if this node was already stale
  markStale();
}

void Transform::setLocalRotation(Quat rotation) {
  localRotation_ = glm::normalize(rotation);
  stale_ = false;
  markStale();
}

void Transform::setLocalScale(Vec3 scale) {
  localScale_ = scale;
  stale_ = false;
  markStale();
}

const Mat4& Transform::localToWorld() const {
  if (!stale_) return world_;
  // The stale nodes from here up form one unbroken line (a fresh node has fresh ancestors):
  // gather it, then place it from the top down, each node once.
  std::vector<const Transform*>& line = walkList();
  for (const Transform* t = this; t && t->stale_; t = t->parent_) line.push_back(t);
  for (auto it = line.rbegin(); it != line.rend(); ++it) {
    const Transform& t = **it;
    const Mat4 local = math::trs(t.localPosition_, t.localRotation_, t.localScale_);
    if (t.parent_) {
      // The parent is up to date here: it was either fresh before the walk or placed in the
      // previous round.
      t.world_ = t.parent_->world_ * local;
      // Rotation is kept apart from the matrix, where scale is mixed into the axes; normalizing
      // stops rounding from building up down a deep chain.
      t.worldRotation_ = glm::normalize(t.parent_->worldRotation_ * t.localRotation_);
    } else {
      t.world_ = local;
      t.worldRotation_ = t.localRotation_;
    }
    t.stale_ = false;
  }
  return world_;
}

Vec3 Transform::position() const { return Vec3(localToWorld()[3]); }

Quat Transform::rotation() const {
  localToWorld();
  return worldRotation_;
}

Vec3 Transform::lossyScale() const {
  Vec3 scale = localScale_;
  for (const Transform* p = parent_; p; p = p->parent_) scale *= p->localScale_;
  return scale;
}

void Transform::setPosition(Vec3 position) {
  setLocalPosition(parent_ ? parent_->inverseTransformPoint(position) : position);
}

void Transform::setRotation(Quat rotation) {
  // World rotation is parent * local, so the local one is the parent's inverse * world.
  setLocalRotation(parent_ ? math::inverse(parent_->rotation()) * rotation : rotation);
}

void Transform::setPositionAndRotation(Vec3 position, Quat rotation) {
  setPosition(position);
  setRotation(rotation);
}

Vec3 Transform::transformPoint(Vec3 local) const { return Vec3(localToWorld() * Vec4(local, 1.0f)); }

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
  return Vec3(glm::inverse(localToWorld()) * Vec4(world, 1.0f));
}

Vec3 Transform::inverseTransformDirection(Vec3 world) const { return math::rotate(math::inverse(rotation()), world); }

void Transform::rotate(Vec3 eulerDegrees, Space space) {
  // On the right, delta turns about the node's own axes; on the left, in the else branch, about
  // the world's.
  const Quat delta = math::euler(eulerDegrees);
  if (space == Space::Self)
    setLocalRotation(localRotation_ * delta);
  else
    setRotation(delta * rotation());
}

void Transform::rotateAround(Vec3 point, Vec3 axis, float degrees) {
  const Quat delta = math::angleAxis(degrees, axis);
  // Turns the offset from the pivot. With the point at (1,0,0), the position at (3,0,0) and 180
  // degrees about Y, the offset (2,0,0) becomes (-2,0,0) and the position (-1,0,0).
  setPosition(point + math::rotate(delta, position() - point));
  setRotation(delta * rotation());
}

void Transform::lookAt(Vec3 target, Vec3 worldUp) {
  const Vec3 dir = target - position();
  // Closer than a millionth of a unit there is no usable direction, so the rotation stays.
  if (glm::dot(dir, dir) < 1e-12f) return;
  setRotation(math::lookRotation(dir, worldUp));
}

void Transform::translate(Vec3 delta, Space space) {
  // Self turns delta by the rotation only; scale does not stretch the distance.
  setPosition(position() + (space == Space::Self ? transformDirection(delta) : delta));
}

bool Transform::isChildOf(const Transform& ancestor) const {
  // The walk starts at this node, so a node counts as a child of itself.
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

Transform* Transform::child(int index) const {
  if (index < 0 || index >= static_cast<int>(children_.size())) return nullptr;
  return children_[static_cast<size_t>(index)];
}

int Transform::siblingIndex() const {
  if (!parent_) return 0;
  auto& siblings = parent_->children_;
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

// Descends one name at a time: "Arm/Hand" looks for "Arm" among the children, then for "Hand"
// below it. Among children of equal name the first is taken, with no return to the others if the
// rest of the path fails. An empty path gives nullptr.
Transform* Transform::find(std::string_view path) const {
  const Transform* node = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : node->children_)
      if (c->gameObject().name() == name) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    node = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return node == this ? nullptr : const_cast<Transform*>(node);
}

// Only unlinks, keeping the order of the remaining siblings. Local values and the stale flag are
// untouched, so the caller must see to the world placement.
void Transform::detachFromParent() {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  parent_ = nullptr;
}

}  // namespace engine
