// Looking objects and components up across the loaded scenes: by name, path, tag or type.

#include "engine/core/engine.hpp"

namespace engine {

// --- Finding --------------------------------------------------------------------------------

template <class Match>
GameObject* Engine::firstObject(bool activeOnly, Match&& match) const {
  // Game code looks the player and the managers up several times a frame; the walk skips what
  // hangs under switched-off objects (hidden panels, spent spawns). Below an inactive object
  // everything is inactive, except while an object is switching off and its children have not
  // followed yet.
  const bool skipInactiveSubtrees = activeOnly && !GameObject::deactivationUnderway();
  // The walk's stack is kept from call to call; a search started from inside `match` gets a
  // fresh one.
  static thread_local std::vector<GameObject*> spare;
  std::vector<GameObject*> stack;
  stack.swap(spare);
  struct GiveBack {
    std::vector<GameObject*>& stack;
    ~GiveBack() {
      stack.clear();
      if (stack.capacity() > spare.capacity()) spare.swap(stack);
    }
  } giveBack{stack};

  auto searchTree = [&](GameObject* root) -> GameObject* {
    stack.assign(1, root);
    while (!stack.empty()) {
      GameObject* o = stack.back();
      stack.pop_back();
      const bool active = o->activeInHierarchy();
      if (active || !activeOnly) {
        if (match(*o)) return o;
      } else if (skipInactiveSubtrees) {
        continue;
      }
      const auto& children = o->transform().children();
      for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(&(*it)->gameObject());
    }
    return nullptr;
  };
  // Root by root, so that an object found early costs no copy of the whole root list.
  auto searchScene = [&](const Scene& scene) -> GameObject* {
    for (GameObject* root : scene.roots_)
      if (GameObject* found = searchTree(root)) return found;
    return nullptr;
  };
  for (const auto& scene : scenes_)
    if (GameObject* found = searchScene(*scene)) return found;
  return searchScene(*persistent_);
}

void Engine::forEachObject(const std::function<void(GameObject&)>& visit) const {
  for (Scene* scene : scenes()) scene->forEachObject(visit);
}

GameObject* Engine::find(std::string_view name) const {
  return firstObject(true, [&](const GameObject& o) { return o.name() == name; });
}

GameObject* Engine::findAny(std::string_view name) const {
  return firstObject(false, [&](const GameObject& o) { return o.name() == name; });
}

GameObject* Engine::findPath(std::string_view path) const {
  if (path.starts_with('/')) path.remove_prefix(1);
  const size_t slash = path.find('/');
  const std::string_view rootName = path.substr(0, slash);
  const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  for (Scene* scene : scenes())
    for (GameObject* root : scene->roots()) {
      if (root->name() != rootName) continue;
      if (rest.empty()) return root;
      if (Transform* t = root->transform().find(rest)) return &t->gameObject();
    }
  return nullptr;
}

GameObject* Engine::findWithTag(std::string_view tag) const {
  return firstObject(true, [&](const GameObject& o) { return o.tag() == tag; });
}

std::vector<GameObject*> Engine::findAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  firstObject(true, [&](GameObject& o) {
    if (o.tag() == tag) out.push_back(&o);
    return false;
  });
  return out;
}

Component* Engine::findObjectOfType(const ComponentType& type, bool includeInactive) const {
  Component* found = nullptr;
  firstObject(true, [&](const GameObject& o) { return (found = o.getComponent(type)) != nullptr; });
  // With no active one, the first of all is the first inactive one.
  if (!found && includeInactive)
    firstObject(false, [&](const GameObject& o) { return (found = o.getComponent(type)) != nullptr; });
  return found;
}

std::vector<Component*> Engine::findObjectsOfType(const ComponentType& type, bool includeInactive) const {
  std::vector<Component*> out;
  firstObject(!includeInactive, [&](const GameObject& o) {
    for (auto& c : o.components_)
      if (!c->destroyRequested_ && c->isA(type)) out.push_back(c.get());
    return false;
  });
  return out;
}

}  // namespace engine
