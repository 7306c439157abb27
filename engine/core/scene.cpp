/*
 * Keeps a scene's objects in two lists: objects_ owns them through unique_ptr, while roots_ holds
 * plain pointers to the parentless ones. Objects enter through adopt() and leave through
 * release(), which update both lists. Walks start at roots_ and reach the rest through the
 * transforms' children.
 */
#include "engine/core/scene.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"

namespace engine {

Scene::Scene(Engine& engine, int buildIndex, std::string name)
    : engine_(&engine), buildIndex_(buildIndex), name_(std::move(name)) {}

Scene::~Scene() {
  // Children before parents, last created first, so nothing outlives what it hangs under.
  roots_.clear();
  while (!objects_.empty()) objects_.pop_back();
}

GameObject& Scene::createObject(std::string name, Transform* parent) {
  auto object = std::make_unique<GameObject>(*engine_, *this, std::move(name));
  GameObject& ref = *adopt(std::move(object));
  if (parent) {
    ref.transform().setParent(parent, false);
  } else {
    ref.refreshActiveInHierarchy(alive_);
  }
  return ref;
}

GameObject* Scene::adopt(std::unique_ptr<GameObject> object) {
  GameObject* raw = object.get();
  raw->scene_ = this;
  objects_.push_back(std::move(object));
  if (!raw->transform().parent()) roots_.push_back(raw);
  return raw;
}

// Returns null if this scene does not own the object. Only this one object's ownership moves: its
// children are not taken out of objects_, and scene_ is left as it was.
std::unique_ptr<GameObject> Scene::release(GameObject& object) {
  auto it = std::find_if(objects_.begin(), objects_.end(), [&](auto& o) { return o.get() == &object; });
  if (it == objects_.end()) return nullptr;
  std::unique_ptr<GameObject> owned = std::move(*it);
  objects_.erase(it);
  roots_.erase(std::remove(roots_.begin(), roots_.end(), &object), roots_.end());
  return owned;
}

std::vector<GameObject*> Scene::roots() const { return roots_; }

void Scene::forEachObject(const std::function<void(GameObject&)>& visit) const {
  std::vector<GameObject*> stack(roots_.rbegin(), roots_.rend());
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    visit(*o);
    // Read after the visit, so o must survive it, and children added to o during it are walked
    // too.
    const auto& children = o->transform().children();
    // Pushed in reverse so the first child pops next: roots A, B with C, D under A give A, C, D,
    // B.
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
}

}  // namespace engine
