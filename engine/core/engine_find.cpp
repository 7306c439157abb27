// Looking objects and components up across the loaded scenes: by name, path, tag or type.

#include "engine/core/engine.hpp"

namespace engine {

// --- Finding --------------------------------------------------------------------------------

void Engine::forEachObject(const std::function<void(GameObject&)>& visit) const {
  for (Scene* scene : scenes()) scene->forEachObject(visit);
}

GameObject* Engine::find(std::string_view name) const {
  for (Scene* scene : scenes()) {
    GameObject* found = nullptr;
    scene->forEachObject([&](GameObject& o) {
      if (!found && o.activeInHierarchy() && o.name() == name) found = &o;
    });
    if (found) return found;
  }
  return nullptr;
}

GameObject* Engine::findAny(std::string_view name) const {
  for (Scene* scene : scenes()) {
    GameObject* found = nullptr;
    scene->forEachObject([&](GameObject& o) {
      if (!found && o.name() == name) found = &o;
    });
    if (found) return found;
  }
  return nullptr;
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
  for (Scene* scene : scenes()) {
    GameObject* found = nullptr;
    scene->forEachObject([&](GameObject& o) {
      if (!found && o.activeInHierarchy() && o.tag() == tag) found = &o;
    });
    if (found) return found;
  }
  return nullptr;
}

std::vector<GameObject*> Engine::findAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  forEachObject([&](GameObject& o) {
    if (o.activeInHierarchy() && o.tag() == tag) out.push_back(&o);
  });
  return out;
}

Component* Engine::findObjectOfType(const ComponentType& type, bool includeInactive) const {
  Component* firstOfAll = nullptr;
  for (Scene* scene : scenes()) {
    Component* found = nullptr;
    scene->forEachObject([&](GameObject& o) {
      if (found) return;
      if (Component* c = o.getComponent(type)) {
        if (o.activeInHierarchy()) found = c;
        else if (!firstOfAll) firstOfAll = c;
      }
    });
    if (found) return found;
  }
  return includeInactive ? firstOfAll : nullptr;
}

std::vector<Component*> Engine::findObjectsOfType(const ComponentType& type, bool includeInactive) const {
  std::vector<Component*> out;
  forEachObject([&](GameObject& o) {
    if (!includeInactive && !o.activeInHierarchy()) return;
    for (Component* c : o.componentsOfType(type)) out.push_back(c);
  });
  return out;
}

}  // namespace engine
