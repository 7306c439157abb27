#include "engine/core/game_object.hpp"

#include <algorithm>
#include <atomic>
#include <memory>

#include "engine/core/component.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

namespace engine {

namespace {
constexpr std::string_view kMainCameraTag = "MainCamera";
std::atomic<uint64_t> mainCameraTagsChanged{0};
}  // namespace

void GameObject::setTag(std::string tag) {
  if ((tag == kMainCameraTag) != (tag_ == kMainCameraTag)) mainCameraTagsChanged.fetch_add(1, std::memory_order_relaxed);
  tag_ = std::move(tag);
}

uint64_t GameObject::mainCameraTagChanges() { return mainCameraTagsChanged.load(std::memory_order_relaxed); }

GameObject::GameObject(Engine& engine, Scene& scene, std::string name)
    : engine_(&engine), scene_(&scene), transform_(*this), sequence_(engine.nextSequence()), name_(std::move(name)) {}

GameObject::~GameObject() {
  // Components go before the object, last added first.
  while (!components_.empty()) components_.pop_back();
}

void GameObject::setLayer(int layer) { layer_ = std::clamp(layer, 0, 31); }

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  const Transform* parent = transform_.parent();
  const bool parentActive = parent ? parent->gameObject().activeInHierarchy() : scene_->alive();
  refreshActiveInHierarchy(parentActive);
}

thread_local int GameObject::deactivationsUnderway_ = 0;

void GameObject::refreshActiveInHierarchy(bool parentActive) {
  // Depth first, each object before its children and the children in order, as a loop so that a
  // hierarchy of any depth fits. An entry run on the way may re-parent or deactivate things: a
  // child is visited only if it still hangs under the parent it was listed from, and follows
  // that parent's state as it is when the child's turn comes.
  struct Visit {
    GameObject* object;
    const Transform* listedUnder;  // nullptr for this object
  };
  // One list per nesting level (an entry on the way may switch other objects on or off), kept
  // from call to call, so that switching an object on or off allocates nothing once they grew.
  static thread_local std::vector<std::unique_ptr<std::vector<Visit>>> lists;
  static thread_local size_t depth = 0;
  if (lists.size() <= depth) lists.push_back(std::make_unique<std::vector<Visit>>());
  std::vector<Visit>& pending = *lists[depth];
  struct Nesting {
    size_t& depth;
    explicit Nesting(size_t& d) : depth(d) { ++depth; }
    ~Nesting() { --depth; }
  } nesting(depth);
  // From the first object switched off until this walk ends, its children may still read active.
  struct Deactivating {
    bool counted = false;
    void begin() {
      if (!counted) ++deactivationsUnderway_;
      counted = true;
    }
    ~Deactivating() {
      if (counted) --deactivationsUnderway_;
    }
  } deactivating;
  pending.clear();
  pending.push_back({this, nullptr});
  while (!pending.empty()) {
    const Visit visit = pending.back();
    pending.pop_back();
    GameObject& o = *visit.object;
    if (visit.listedUnder && o.transform_.parent() != visit.listedUnder) continue;
    const bool above = visit.listedUnder ? visit.listedUnder->gameObject().activeInHierarchy_ : parentActive;
    const bool now = above && o.activeSelf_ && !o.destroyRequested_;
    if (now == o.activeInHierarchy_) continue;
    if (!now) deactivating.begin();
    o.activeInHierarchy_ = now;
    if (now) {
      engine_->objectActivated(o);
    } else {
      engine_->objectDeactivated(o);
    }
    const std::vector<Transform*>& children = o.transform_.children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back({&(*it)->gameObject(), &o.transform_});
  }
}

Component& GameObject::addComponent(std::unique_ptr<Component> component) {
  Component& ref = *component;
  attach(std::move(component), ref.type());
  return ref;
}

void GameObject::attach(std::unique_ptr<Component> component, const ComponentType& type) {
  if (type.phases() & kPhaseTriggers) ++triggerHearers_;
  component->object_ = this;
  component->sequence_ = engine_->nextSequence();
  components_.push_back(std::move(component));
  engine_->componentAttached(*components_.back());
}

Component* GameObject::getComponent(const ComponentType& type) const {
  for (auto& c : components_)
    if (!c->destroyRequested_ && c->isA(type)) return c.get();
  return nullptr;
}

std::vector<Component*> GameObject::componentsOfType(const ComponentType& type) const {
  std::vector<Component*> out;
  for (auto& c : components_)
    if (!c->destroyRequested_ && c->isA(type)) out.push_back(c.get());
  return out;
}

Component* GameObject::getComponentInChildren(const ComponentType& type, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (Component* c = getComponent(type)) return c;
  for (Transform* child : transform_.children())
    if (Component* c = child->gameObject().getComponentInChildren(type, includeInactive)) return c;
  return nullptr;
}

std::vector<Component*> GameObject::componentsInChildren(const ComponentType& type, bool includeInactive) const {
  std::vector<Component*> out;
  std::vector<const GameObject*> stack{this};
  while (!stack.empty()) {
    const GameObject* o = stack.back();
    stack.pop_back();
    if (!includeInactive && !o->activeInHierarchy_) continue;
    for (Component* c : o->componentsOfType(type)) out.push_back(c);
    const auto& children = o->transform_.children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
  return out;
}

Component* GameObject::getComponentInParent(const ComponentType& type) const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (Component* c = t->gameObject().getComponent(type)) return c;
  return nullptr;
}

bool GameObject::sendMessage(std::string_view operation, bool quiet) {
  bool received = false;
  // Copy: a receiver may add or remove components.
  std::vector<Ref<Component>> receivers;
  for (auto& c : components_)
    if (c->type().operation(operation)) receivers.emplace_back(c.get());
  for (auto& r : receivers)
    if (Component* c = r.get()) {
      received = true;
      c->call(operation);
    }
  if (!received && !quiet)
    log::error("message \"" + std::string(operation) + "\" sent to \"" + name_ + "\" has no receiver");
  return received;
}

std::string GameObject::path() const {
  std::string out = "/" + name_;
  for (const Transform* p = transform_.parent(); p; p = p->parent()) out = "/" + p->gameObject().name() + out;
  return out;
}

bool Transform::setParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return true;
  // Only a node with children can be above `parent` (a new object never is, however deep).
  if (parent && !children_.empty() && parent->isChildOf(*this)) {
    log::error("cannot parent \"" + owner_->name() + "\" under its own descendant \"" + parent->gameObject().name() + "\"");
    return false;
  }
  const Vec3 worldPosition = position();
  const Quat worldRotation = rotation();
  const Vec3 worldScale = lossyScale();
  Scene& scene = owner_->scene();
  const bool wasRoot = parent_ == nullptr;
  detachFromParent();
  if (parent) {
    parent->children_.push_back(this);
    parent_ = parent;
    if (wasRoot) scene.roots_.erase(std::remove(scene.roots_.begin(), scene.roots_.end(), owner_), scene.roots_.end());
  } else if (!wasRoot) {
    scene.roots_.push_back(owner_);
  }
  // A child belongs to its parent's scene, so that it is unloaded and freed with it (an item a
  // kept player picks up from a level goes on with the player).
  if (parent && &parent->gameObject().scene() != &scene) {
    Scene& target = parent->gameObject().scene();
    std::vector<GameObject*> moving{owner_};
    while (!moving.empty()) {
      GameObject* o = moving.back();
      moving.pop_back();
      for (Transform* c : o->transform_.children_) moving.push_back(c->owner_);
      target.adopt(scene.release(*o));
    }
  }
  if (worldPositionStays) {
    const Vec3 parentScale = parent ? parent->lossyScale() : Vec3(1.0f);
    localScale_ = Vec3(parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
                       parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y,
                       parentScale.z != 0 ? worldScale.z / parentScale.z : worldScale.z);
    stale_ = false;
    markStale();
    setPosition(worldPosition);
    setRotation(worldRotation);
  } else {
    stale_ = false;
    markStale();
  }
  const bool parentActive = parent ? parent->gameObject().activeInHierarchy() : scene.alive();
  owner_->refreshActiveInHierarchy(parentActive);
  return true;
}

}  // namespace engine
