// Copies of objects: instantiate builds the copy among the templates, fields copied through
// the registry and references inside the copied subtree pointed at the copies, then moves it
// into place and brings it alive.

#include "engine/core/engine.hpp"

#include <stdexcept>
#include <unordered_map>

#include "engine/core/event.hpp"

namespace engine {

// --- Copies ---------------------------------------------------------------------------------

namespace {

void copyField(const FieldInfo& field, void* to, void* from,
               const std::unordered_map<const Trackable*, Trackable*>& remap) {
  auto remapped = [&](const Trackable* t) -> const Trackable* {
    auto it = remap.find(t);
    return it == remap.end() ? t : it->second;
  };
  switch (field.kind) {
    case FieldKind::Bool: *static_cast<bool*>(to) = *static_cast<bool*>(from); break;
    case FieldKind::Int: *static_cast<int*>(to) = *static_cast<int*>(from); break;
    case FieldKind::Float: *static_cast<float*>(to) = *static_cast<float*>(from); break;
    case FieldKind::String: *static_cast<std::string*>(to) = *static_cast<std::string*>(from); break;
    case FieldKind::Vec2: *static_cast<Vec2*>(to) = *static_cast<Vec2*>(from); break;
    case FieldKind::Vec3: *static_cast<Vec3*>(to) = *static_cast<Vec3*>(from); break;
    case FieldKind::Color: *static_cast<Color*>(to) = *static_cast<Color*>(from); break;
    case FieldKind::Quat: *static_cast<Quat*>(to) = *static_cast<Quat*>(from); break;
    case FieldKind::Object:
    case FieldKind::Component:
      static_cast<RefBase*>(to)->rebind(remapped(static_cast<RefBase*>(from)->getTrackable()));
      break;
    case FieldKind::Event: {
      auto& dst = *static_cast<Event*>(to);
      dst.clearPersistentCalls();
      for (PersistentCall call : static_cast<Event*>(from)->persistentCalls()) {
        call.target = Ref<Component>(static_cast<Component*>(const_cast<Trackable*>(remapped(call.target.get()))));
        dst.addPersistentCall(std::move(call));
      }
      break;
    }
  }
}

}  // namespace

GameObject& Engine::cloneDetached(const GameObject& original) {
  // The copy is built among the templates (never alive), so that no creation step runs before
  // every field is in place.
  std::unordered_map<const Trackable*, Trackable*> remap;
  std::vector<std::pair<const GameObject*, GameObject*>> pairs;
  std::vector<std::pair<const GameObject*, Transform*>> stack{{&original, nullptr}};
  GameObject* copyRoot = nullptr;
  while (!stack.empty()) {
    auto [src, dstParent] = stack.back();
    stack.pop_back();
    GameObject& dst = templates_->createObject(src->name(), dstParent);
    if (!copyRoot) copyRoot = &dst;
    dst.setTag(src->tag());
    dst.setLayer(src->layer());
    dst.activeSelf_ = src->activeSelf();
    const Transform& st = src->transform();
    dst.transform().setLocalPosition(st.localPosition());
    dst.transform().setLocalRotation(st.localRotation());
    dst.transform().setLocalScale(st.localScale());
    remap[src] = &dst;
    pairs.emplace_back(src, &dst);
    for (auto& c : src->components()) {
      std::unique_ptr<Component> copy = c->type().create();
      if (!copy) continue;
      copy->enabled_ = c->enabled();
      remap[c.get()] = &dst.addComponent(std::move(copy));
    }
    // Pushed last to first, so children are created (and ordered) first to last.
    const auto& children = st.children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.emplace_back(&(*it)->gameObject(), &dst.transform());
  }
  // Fields last, so references into the copied subtree can point at the copies.
  for (auto& [src, dst] : pairs) {
    for (auto& fromPtr : src->components()) {
      Component& from = *fromPtr;
      auto it = remap.find(&from);
      if (it == remap.end()) continue;
      Component& to = *static_cast<Component*>(it->second);
      for (const FieldInfo* field : from.type().allFields()) {
        if (field->isArray) {
          const size_t n = field->size(from);
          field->resize(to, n);
          for (size_t k = 0; k < n; ++k) copyField(*field, field->element(to, k), field->element(from, k), remap);
        } else {
          copyField(*field, field->address(to), field->address(from), remap);
        }
      }
    }
  }
  return *copyRoot;
}

GameObject& Engine::adoptClone(GameObject& copy, Transform* parent) {
  Scene& target = parent ? parent->gameObject().scene() : (activeScene_ ? *activeScene_ : *persistent_);
  for (GameObject* o : subtree(copy)) target.adopt(templates_->release(*o));
  if (parent) {
    copy.transform().setParent(parent, false);
  } else {
    copy.refreshActiveInHierarchy(target.alive());
  }
  return copy;
}

GameObject& Engine::adoptFromTemplateScene(GameObject& root, Transform* parent) {
  if (&root.scene() != templates_.get() || root.transform().parent())
    throw std::logic_error("adoptFromTemplateScene: \"" + root.name() + "\" is not a root of the template scene");
  return adoptClone(root, parent);
}

GameObject& Engine::instantiate(const GameObject& original, Transform* parent) {
  return adoptClone(cloneDetached(original), parent);
}

GameObject& Engine::instantiate(const GameObject& original, Vec3 position, Quat rotation) {
  // Placed before it comes alive, so its creation steps see where it stands.
  GameObject& copy = cloneDetached(original);
  copy.transform().setPositionAndRotation(position, rotation);
  return adoptClone(copy, nullptr);
}

}  // namespace engine
