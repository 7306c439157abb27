#pragma once
// The engine: scenes, the frame loop and the services scene components stand on.
//
// One frame, in order:
//   1. the clock advances;
//   2. start steps of components enabled since the last frame (by execution order);
//   3. fixed steps due this frame (fixed updates, then the systems' physics step);
//   4. updates, then due delayed calls and routines, then late updates;
//   5. end of frame: destruction of objects and components, scene loads.

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/component_type.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"

namespace engine {

class SettingsStore;

/// A service that takes part in the frame (physics, navigation, input, audio, rendering).
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  /// Right after the clock advanced, before any start step or fixed step (input).
  virtual void beginFrame() {}
  virtual void beforeFixedUpdate() {}
  virtual void afterFixedUpdate() {}
  virtual void beforeUpdate() {}
  virtual void afterUpdate() {}
  virtual void afterLateUpdate() {}
  /// After a loaded scene became the active one, its objects already alive.
  virtual void sceneActivated(Scene&) {}
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Scheduler& scheduler() { return scheduler_; }
  ComponentRegistry& registry() { return registry_; }
  const ComponentRegistry& registry() const { return registry_; }

  /// The settings store; a fresh in-memory store until the app sets a durable one.
  SettingsStore& settings() { return *settings_; }
  void setSettings(std::unique_ptr<SettingsStore> store);

  // Services, by type: the platform layers that scene components use.
  template <class S>
  S* service() const {
    auto it = services_.find(typeid(S));
    return it == services_.end() ? nullptr : static_cast<S*>(it->second.get());
  }
  template <class S>
  S& provide(std::shared_ptr<S> service) {
    S& ref = *service;
    services_[typeid(S)] = std::move(service);
    return ref;
  }
  /// Adds a system (also safe from inside a system's own entry).
  void addSystem(EngineSystem& system) { systems_.push_back(&system); }
  void removeSystem(EngineSystem& system);

  // Frames.
  /// Runs one frame of `unscaledSeconds` of real time (headless runs pass a fixed step).
  void step(float unscaledSeconds);
  void stepNanos(int64_t unscaledNanos);

  // Scenes.
  void setSceneSource(std::unique_ptr<SceneSource> source) { source_ = std::move(source); }
  SceneSource* sceneSource() const { return source_.get(); }
  /// A new empty scene that is alive at once (tests, generated content).
  Scene& createScene(std::string name, int buildIndex = -1);
  /// Loads scene `index` at the end of the current frame (or, between frames, at the next
  /// applyPendingLoad()), replacing the loaded scenes. The last request in a frame wins.
  void loadScene(int index);
  /// Carries out a load requested by loadScene now; false when none is pending. Only call it
  /// where no component code is running (between frames).
  bool applyPendingLoad();
  /// Loads scene `index` right now (between frames: the scenario driver, start-up). Its objects
  /// are alive (creation steps done) when this returns; start steps run in the next frame.
  bool loadSceneNow(int index);
  /// Starts loading scene `index` over the next frames; see AsyncLoad.
  std::shared_ptr<AsyncLoad> loadSceneAsync(int index);
  /// The active scene (the last one loaded), or nullptr.
  Scene* activeScene() const { return activeScene_; }
  /// Loaded scenes in load order, then the scene of objects kept across loads.
  std::vector<Scene*> scenes() const;
  /// Keeps the root of `object` across scene loads.
  void dontDestroyOnLoad(GameObject& object);
  /// Holder of inactive template objects (copied with instantiate); never alive.
  Scene& templateScene() { return *templates_; }

  // Objects.
  /// Schedules `object` (with its children) for destruction at the end of the frame.
  void destroy(GameObject& object);
  void destroy(Component& component);
  /// Destroys `object` after `seconds` of scaled time.
  void destroy(GameObject& object, float seconds);
  /// Destroys at once. Never call it on an object whose component is running.
  void destroyImmediate(GameObject& object);
  /// A copy of `original` (with children and components) at the root of the active scene,
  /// placed at `position` and `rotation`, alive when it returns if it is active.
  GameObject& instantiate(const GameObject& original, Vec3 position, Quat rotation);
  GameObject& instantiate(const GameObject& original, Transform* parent = nullptr);
  /// Moves `root`, a root object of the template scene built there by a loader, with its
  /// children into the scene of `parent` (the active scene's roots when nullptr), so that it
  /// comes alive whole, with every field written, if it is active there.
  GameObject& adoptFromTemplateScene(GameObject& root, Transform* parent);

  /// First active object so named, in scene order (hierarchy order within a scene).
  GameObject* find(std::string_view name) const;
  /// An object by "/Root/Child/Name" path (active or not).
  GameObject* findPath(std::string_view path) const;
  /// First object so named, active or not.
  GameObject* findAny(std::string_view name) const;
  GameObject* findWithTag(std::string_view tag) const;
  std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
  /// First component of `type` whose object is active in the hierarchy, else (with
  /// `includeInactive`) the first of all.
  Component* findObjectOfType(const ComponentType& type, bool includeInactive = false) const;
  std::vector<Component*> findObjectsOfType(const ComponentType& type, bool includeInactive = false) const;
  template <class T>
  T* findObjectOfType(bool includeInactive = false) const {
    return static_cast<T*>(findObjectOfType(T::staticType(), includeInactive));
  }
  void forEachObject(const std::function<void(GameObject&)>& visit) const;

  /// Calls `entry` for `component`, logging (not propagating) any error it raises.
  template <class F>
  void guarded(Component& component, const char* entry, F&& f);

  // Internal, used by GameObject and Component.
  void objectActivated(GameObject& object);
  void objectDeactivated(GameObject& object);
  void componentEnabled(Component& component);
  void componentDisabled(Component& component);
  void componentAttached(Component& component);
  void componentDestroyed(Component& component);
  uint64_t nextSequence() { return ++sequence_; }

 private:
  struct PhaseList {
    explicit PhaseList(uint32_t p) : phase(p) {}
    uint32_t phase;
    std::vector<Component*> items;  // null: removed while a pass was walking the list
    bool unsorted = false;
    bool needsCompact = false;
    bool walking = false;  // a pass is walking `items` by index
  };
  /// Type execution order, then creation order.
  static bool startsBefore(const Component* a, const Component* b);
  void forEachSystem(void (EngineSystem::*entry)());
  void runStarts();
  void runPhase(PhaseList& list, void (Component::*entry)(), const char* name);
  void compactPhase(PhaseList& list);
  void endOfFrame();
  void unloadScenes();
  void retire(Scene& scene);
  /// Every object of the subtree under `root`, parents before children.
  static std::vector<GameObject*> subtree(GameObject& root);
  /// The first object of the loaded scenes (in scene order, then hierarchy order) that `match`
  /// accepts, or nullptr. With `activeOnly`, only active objects are offered, and the subtree of
  /// an inactive object is skipped whole when that cannot hide an active one.
  template <class Match>
  GameObject* firstObject(bool activeOnly, Match&& match) const;
  GameObject& cloneDetached(const GameObject& original);
  GameObject& adoptClone(GameObject& copy, Transform* parent);
  bool activateScene(std::unique_ptr<Scene> scene);
  void bringAlive(Scene& scene);
  void destroyNow(GameObject& object);
  void destroyComponentNow(Component& component);
  /// Runs a due delayed call on its component.
  static void runInvoke(Trackable& owner, const std::string& operation);

  Time time_;
  Scheduler scheduler_{time_};
  ComponentRegistry registry_;
  std::unique_ptr<SettingsStore> settings_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
  std::vector<EngineSystem*> systems_;
  std::unique_ptr<SceneSource> source_;

  std::vector<std::unique_ptr<Scene>> scenes_;  // loaded, in load order
  std::unique_ptr<Scene> persistent_;
  std::unique_ptr<Scene> templates_;
  Scene* activeScene_ = nullptr;
  int pendingLoad_ = -1;
  std::vector<std::shared_ptr<AsyncLoad>> asyncLoads_;

  PhaseList updates_{kPhaseUpdate};
  PhaseList lateUpdates_{kPhaseLateUpdate};
  PhaseList fixedUpdates_{kPhaseFixedUpdate};
  std::vector<Ref<Component>> pendingStarts_;
  std::vector<Ref<GameObject>> pendingDestroy_;
  std::vector<Ref<Component>> pendingComponentDestroy_;
  struct TimedDestroy {
    int64_t wakeNs;
    Ref<GameObject> object;
  };
  std::vector<TimedDestroy> timedDestroys_;
  uint64_t sequence_ = 0;
};

}  // namespace engine

#include "engine/core/log.hpp"

namespace engine {

template <class F>
void Engine::guarded(Component& component, const char* entry, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    log::error(component.type().name() + "." + entry + " on \"" + component.gameObject().name() + "\": " + e.what());
  } catch (...) {
    log::error(component.type().name() + "." + entry + " on \"" + component.gameObject().name() + "\": unknown error");
  }
}

}  // namespace engine
