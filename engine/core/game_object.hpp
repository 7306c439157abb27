#pragma once
// A scene object: name, tag, layer, active flag, placement and components.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/transform.hpp"

namespace engine {

class Component;
class ComponentType;
class Engine;
class Scene;

class GameObject final : public Trackable {
 public:
  GameObject(Engine& engine, Scene& scene, std::string name);
  ~GameObject() override;

  Engine& engine() const { return *engine_; }
  Scene& scene() const { return *scene_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag);
  /// How many times an object of the process took or lost the tag "MainCamera": the main
  /// camera's look-up keeps its answer while this and the cameras stay as they were.
  static uint64_t mainCameraTagChanges();
  bool compareTag(std::string_view tag) const { return tag_ == tag; }
  /// Collision/render layer, 0–31 (values outside are clamped).
  int layer() const { return layer_; }
  void setLayer(int layer);

  /// The object's own active flag.
  bool activeSelf() const { return activeSelf_; }
  /// True when this object and every ancestor is active.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Sets the own active flag; components below are enabled or disabled as the hierarchy changes.
  void setActive(bool active);
  /// True once Destroy was requested; the object goes away at the end of the frame.
  bool destroyRequested() const { return destroyRequested_; }

  // Components.
  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    attach(std::move(component), T::staticType());
    return ref;
  }
  /// Adds a component of a registered type by its object; runs its creation step when active.
  Component& addComponent(std::unique_ptr<Component> component);
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  int componentCount() const { return static_cast<int>(components_.size()); }
  /// True while one of its components handles trigger entries (kPhaseTriggers).
  bool hearsTriggers() const { return triggerHearers_ > 0; }

  /// First component of type T (or derived from it) on this object, or nullptr.
  template <class T>
  T* getComponent() const {
    return static_cast<T*>(getComponent(T::staticType()));
  }
  Component* getComponent(const ComponentType& type) const;
  /// First component on this object or its descendants (depth-first, this object first).
  /// Inactive descendants are searched only with `includeInactive`.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    return static_cast<T*>(getComponentInChildren(T::staticType(), includeInactive));
  }
  Component* getComponentInChildren(const ComponentType& type, bool includeInactive = false) const;
  /// First component on this object or its ancestors, nearest first.
  template <class T>
  T* getComponentInParent() const {
    return static_cast<T*>(getComponentInParent(T::staticType()));
  }
  Component* getComponentInParent(const ComponentType& type) const;
  /// Every component of type T on this object or its descendants, depth-first.
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    for (Component* c : componentsInChildren(T::staticType(), includeInactive)) out.push_back(static_cast<T*>(c));
    return out;
  }
  std::vector<Component*> componentsInChildren(const ComponentType& type, bool includeInactive = false) const;
  /// Every component of type T on this object.
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (Component* c : componentsOfType(T::staticType())) out.push_back(static_cast<T*>(c));
    return out;
  }
  std::vector<Component*> componentsOfType(const ComponentType& type) const;

  /// Calls the public operation `operation` on every component of this object that declares it.
  /// Returns false (and logs, unless `quiet`) when none does.
  bool sendMessage(std::string_view operation, bool quiet = false);

  /// "Parent/Child/Name" from the scene root.
  std::string path() const;
  /// Creation order within the engine, from 1: the same object gets the same number in every run
  /// that makes the same objects in the same order (replays name objects by it).
  uint64_t sequence() const { return sequence_; }

  /// True while some object is switching off and its children have not all followed yet: then
  /// an active object may hang under an inactive one, and a search may not skip inactive
  /// subtrees.
  static bool deactivationUnderway() { return deactivationsUnderway_ > 0; }

 private:
  friend class Engine;
  friend class Scene;
  friend class Transform;
  void attach(std::unique_ptr<Component> component, const ComponentType& type);
  void refreshActiveInHierarchy(bool parentActive);

  Engine* engine_;
  Scene* scene_;
  Transform transform_;
  uint64_t sequence_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyRequested_ = false;
  int triggerHearers_ = 0;  // components whose type has kPhaseTriggers
  static thread_local int deactivationsUnderway_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
