// The engine's frame, the components' lifecycle, destruction and scene loading. Copies of
// objects (engine_copies.cpp) and look-ups (engine_find.cpp) live in files of their own.

#include "engine/core/engine.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/settings_store.hpp"

namespace engine {

std::vector<GameObject*> Engine::subtree(GameObject& root) {
  std::vector<GameObject*> out;
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    out.push_back(o);
    const auto& children = o->transform().children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
  return out;
}

bool Engine::startsBefore(const Component* a, const Component* b) {
  const int oa = a->type().executionOrder();
  const int ob = b->type().executionOrder();
  // Ties go by creation, not by when each was enabled: a component woken late keeps its place.
  return oa != ob ? oa < ob : a->sequence_ < b->sequence_;
}

Engine::Engine()
    : settings_(SettingsStore::openInMemory()),
      persistent_(std::make_unique<Scene>(*this, -1, "DontDestroyOnLoad")),
      templates_(std::make_unique<Scene>(*this, -1, "Templates")) {
  persistent_->alive_ = true;
}

Engine::~Engine() {
  unloadScenes();
  retire(*persistent_);
  persistent_.reset();
  templates_.reset();
}

void Engine::setSettings(std::unique_ptr<SettingsStore> store) {
  if (store) settings_ = std::move(store);
}

void Engine::removeSystem(EngineSystem& system) {
  systems_.erase(std::remove(systems_.begin(), systems_.end(), &system), systems_.end());
}

// --- Frames -------------------------------------------------------------------------------

void Engine::forEachSystem(void (EngineSystem::*entry)()) {
  // By index: a system may add another while it is called (a service created on first use).
  for (size_t i = 0; i < systems_.size(); ++i) (systems_[i]->*entry)();
}

void Engine::step(float unscaledSeconds) { stepNanos(secondsToNanos(unscaledSeconds)); }

void Engine::stepNanos(int64_t unscaledNanos) {
  time_.beginFrame(unscaledNanos);
  forEachSystem(&EngineSystem::beginFrame);

  // Start steps of everything enabled since the last frame.
  runStarts();

  // Physics steps due by now.
  while (time_.nextFixedStep()) {
    forEachSystem(&EngineSystem::beforeFixedUpdate);
    runPhase(fixedUpdates_, &Component::fixedUpdate, "fixedUpdate");
    forEachSystem(&EngineSystem::afterFixedUpdate);
    runStarts();
  }
  time_.endFixedSteps();

  // Per-frame updates, then routines and delayed calls, then late updates.
  forEachSystem(&EngineSystem::beforeUpdate);
  runPhase(updates_, &Component::update, "update");
  scheduler_.runFrame(&Engine::runInvoke);
  forEachSystem(&EngineSystem::afterUpdate);
  runPhase(lateUpdates_, &Component::lateUpdate, "lateUpdate");
  forEachSystem(&EngineSystem::afterLateUpdate);

  endOfFrame();
}

void Engine::runStarts() {
  while (!pendingStarts_.empty()) {
    std::vector<Ref<Component>> batch;
    batch.swap(pendingStarts_);
    std::vector<Component*> due;
    due.reserve(batch.size());
    for (auto& r : batch)
      if (Component* c = r.get()) {
        c->pendingStart_ = false;
        if (c->live_ && !c->started_ && !c->destroyRequested_) due.push_back(c);
      }
    std::stable_sort(due.begin(), due.end(), startsBefore);
    std::vector<Ref<Component>> refs(due.begin(), due.end());
    for (auto& r : refs) {
      Component* c = r.get();
      // An earlier start step may have disabled or destroyed it.
      if (!c || !c->live_ || c->started_) continue;
      c->started_ = true;
      guarded(*c, "start", [c] { c->start(); });
    }
  }
}

void Engine::runPhase(PhaseList& list, void (Component::*entry)(), const char* name) {
  if (list.unsorted) {
    std::stable_sort(list.items.begin(), list.items.end(), startsBefore);
    list.unsorted = false;
  }
  // Components enlisted during the pass wait for the next frame.
  const size_t count = list.items.size();
  list.walking = true;
  for (size_t i = 0; i < count; ++i) {
    Component* c = list.items[i];
    if (!c || !c->live_ || c->destroyRequested_) {
      list.needsCompact = true;
      continue;
    }
    // A component enabled in this frame gets its start step before any update.
    if (!c->started_) continue;
    guarded(*c, name, [c, entry] { (c->*entry)(); });
  }
  list.walking = false;
  if (list.needsCompact) compactPhase(list);
}

void Engine::compactPhase(PhaseList& list) {
  auto gone = [&](Component* c) {
    if (!c) return true;
    if (c->live_ && !c->destroyRequested_) return false;
    c->listed_ &= ~list.phase;
    return true;
  };
  if (list.walking) {
    // Something was destroyed at once in the middle of a pass: blank its place rather than
    // close the gap, so that the pass neither skips nor overruns; it compacts when done.
    for (Component*& c : list.items)
      if (c && gone(c)) c = nullptr;
    list.needsCompact = true;
    return;
  }
  std::erase_if(list.items, gone);
  list.needsCompact = false;
}

void Engine::runInvoke(Trackable& owner, const std::string& operation) {
  // Delayed calls are only ever scheduled by components.
  auto& component = static_cast<Component&>(owner);
  component.call(operation);
}

void Engine::endOfFrame() {
  // Timed destruction that fell due.
  for (size_t i = 0; i < timedDestroys_.size();) {
    if (timedDestroys_[i].wakeNs <= time_.nowNs()) {
      if (GameObject* o = timedDestroys_[i].object.get()) destroy(*o);
      timedDestroys_.erase(timedDestroys_.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }

  // Destruction requested during the frame. A destroy step may request more: loop until done.
  while (!pendingComponentDestroy_.empty() || !pendingDestroy_.empty()) {
    std::vector<Ref<Component>> components;
    components.swap(pendingComponentDestroy_);
    for (auto& r : components)
      if (Component* c = r.get()) destroyComponentNow(*c);
    std::vector<Ref<GameObject>> objects;
    objects.swap(pendingDestroy_);
    for (auto& r : objects)
      if (GameObject* o = r.get()) destroyNow(*o);
  }

  // A scene load requested during the frame replaces the loaded scenes now.
  applyPendingLoad();

  // Asynchronous loads: a slice of preparation per frame, then activation once allowed.
  for (size_t i = 0; i < asyncLoads_.size();) {
    AsyncLoad& load = *asyncLoads_[i];
    bool finished = false;
    if (load.prepared_->failed()) {
      log::error("loading scene " + std::to_string(load.buildIndex_) + " failed: " + load.prepared_->error());
      load.failed_ = true;
      finished = true;
    } else {
      const float fraction = std::clamp(load.prepared_->advance(), 0.0f, 1.0f);
      if (load.prepared_->failed()) {
        log::error("loading scene " + std::to_string(load.buildIndex_) + " failed: " + load.prepared_->error());
        load.failed_ = true;
        finished = true;
      } else if (fraction < 1.0f) {
        load.progress_ = std::min(0.9f * fraction, 0.89f);
      } else if (!load.allowActivation_) {
        load.progress_ = 0.9f;
      } else {
        unloadScenes();
        activateScene(load.prepared_->takeScene());
        load.progress_ = 1.0f;
        load.done_ = true;
        finished = true;
      }
    }
    if (finished) {
      load.prepared_.reset();
      asyncLoads_.erase(asyncLoads_.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
}

// --- Lifecycle ------------------------------------------------------------------------------

void Engine::componentAttached(Component& component) {
  if (component.object_->activeInHierarchy()) {
    component.awoken_ = true;
    guarded(component, "awake", [&] { component.awake(); });
    if (component.enabled_ && component.object_->activeInHierarchy() && !component.live_)
      componentEnabled(component);
  }
}

void Engine::objectActivated(GameObject& object) {
  // Awake, then enable, component by component in order; an entry may deactivate the object.
  for (size_t i = 0; i < object.components_.size(); ++i) {
    if (!object.activeInHierarchy()) return;
    Component& c = *object.components_[i];
    if (c.destroyRequested_) continue;
    if (!c.awoken_) {
      c.awoken_ = true;
      guarded(c, "awake", [&] { c.awake(); });
      if (!object.activeInHierarchy()) return;
    }
    if (c.enabled_ && !c.live_) componentEnabled(c);
  }
}

void Engine::objectDeactivated(GameObject& object) {
  for (size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    if (c.live_) componentDisabled(c);
    // Routines end when their object goes inactive; delayed calls do not.
    scheduler_.stopAll(&c);
  }
}

void Engine::componentEnabled(Component& c) {
  c.live_ = true;
  const uint32_t phases = c.type().phases();
  for (PhaseList* list : {&updates_, &lateUpdates_, &fixedUpdates_}) {
    if (!(phases & list->phase) || (c.listed_ & list->phase)) continue;
    if (!list->items.empty() && (!list->items.back() || startsBefore(&c, list->items.back()))) list->unsorted = true;
    list->items.push_back(&c);
    c.listed_ |= list->phase;
  }
  if (!c.started_ && !c.pendingStart_) {
    c.pendingStart_ = true;
    pendingStarts_.emplace_back(&c);
  }
  guarded(c, "onEnable", [&] { c.onEnable(); });
}

void Engine::componentDisabled(Component& c) {
  // Only what was enabled is disabled (a component may switch itself off while it wakes).
  if (!c.live_) return;
  c.live_ = false;
  for (PhaseList* list : {&updates_, &lateUpdates_, &fixedUpdates_})
    if (c.listed_ & list->phase) list->needsCompact = true;
  guarded(c, "onDisable", [&] { c.onDisable(); });
}

// --- Destruction ----------------------------------------------------------------------------

void Engine::destroy(GameObject& object) {
  if (object.destroyRequested_) return;
  object.destroyRequested_ = true;
  pendingDestroy_.emplace_back(&object);
}

void Engine::destroy(Component& component) {
  if (component.destroyRequested_) return;
  // It runs on to the end of this frame, as a destroyed object does.
  pendingComponentDestroy_.emplace_back(&component);
}

void Engine::destroy(GameObject& object, float seconds) {
  timedDestroys_.push_back({time_.nowNs() + secondsToNanos(std::max(0.0f, seconds)), Ref<GameObject>(&object)});
}

void Engine::destroyImmediate(GameObject& object) {
  object.destroyRequested_ = true;
  destroyNow(object);
}

void Engine::destroyNow(GameObject& object) {
  object.destroyRequested_ = true;
  // Leave the hierarchy inactive first: onDisable everywhere, routines ended.
  object.refreshActiveInHierarchy(false);
  const std::vector<GameObject*> objects = subtree(object);
  for (GameObject* o : objects) {
    o->destroyRequested_ = true;
    for (auto& c : o->components_) {
      c->destroyRequested_ = true;
      if (c->awoken_) guarded(*c, "onDestroy", [&] { c->onDestroy(); });
    }
  }
  for (PhaseList* list : {&updates_, &lateUpdates_, &fixedUpdates_}) compactPhase(*list);
  Scene& scene = object.scene();
  object.transform().detachFromParent();
  // Children first, so no object is freed while something still hangs under it.
  for (auto it = objects.rbegin(); it != objects.rend(); ++it) scene.release(**it).reset();
}

void Engine::destroyComponentNow(Component& c) {
  GameObject& object = *c.object_;
  c.destroyRequested_ = true;
  if (c.live_) componentDisabled(c);
  scheduler_.stopAll(&c);
  if (c.awoken_) guarded(c, "onDestroy", [&] { c.onDestroy(); });
  for (PhaseList* list : {&updates_, &lateUpdates_, &fixedUpdates_}) compactPhase(*list);
  auto& components = object.components_;
  auto it = std::find_if(components.begin(), components.end(), [&](auto& p) { return p.get() == &c; });
  if (it != components.end()) {
    if (c.type().phases() & kPhaseTriggers) --object.triggerHearers_;
    components.erase(it);
  }
}

// --- Scenes ---------------------------------------------------------------------------------

Scene& Engine::createScene(std::string name, int buildIndex) {
  auto scene = std::make_unique<Scene>(*this, buildIndex, std::move(name));
  Scene& ref = *scene;
  scenes_.push_back(std::move(scene));
  activeScene_ = &ref;
  bringAlive(ref);
  return ref;
}

void Engine::loadScene(int index) {
  // Never at once: the caller (a button's bound call, say) is still running on an object the
  // load would free. The end of the frame, or applyPendingLoad() between frames, carries it out.
  pendingLoad_ = index;
}

bool Engine::applyPendingLoad() {
  if (pendingLoad_ < 0) return false;
  const int index = pendingLoad_;
  pendingLoad_ = -1;
  loadSceneNow(index);
  return true;
}

bool Engine::loadSceneNow(int index) {
  if (!source_) {
    log::error("cannot load scene " + std::to_string(index) + ": no scene source");
    return false;
  }
  std::unique_ptr<PreparedScene> prepared = source_->prepare(*this, index);
  if (!prepared) {
    log::error("there is no scene with build index " + std::to_string(index));
    return false;
  }
  while (!prepared->failed() && prepared->advance() < 1.0f) {
  }
  if (prepared->failed()) {
    log::error("loading scene " + std::to_string(index) + " failed: " + prepared->error());
    return false;
  }
  unloadScenes();
  return activateScene(prepared->takeScene());
}

std::shared_ptr<AsyncLoad> Engine::loadSceneAsync(int index) {
  auto load = std::make_shared<AsyncLoad>();
  load->buildIndex_ = index;
  load->prepared_ = source_ ? source_->prepare(*this, index) : nullptr;
  if (!load->prepared_) {
    log::error("there is no scene with build index " + std::to_string(index));
    load->failed_ = true;
    return load;
  }
  asyncLoads_.push_back(load);
  return load;
}

void Engine::retire(Scene& scene) {
  // onDisable everywhere first, then onDestroy, as when objects are destroyed.
  for (GameObject* root : scene.roots()) {
    root->destroyRequested_ = true;
    root->refreshActiveInHierarchy(false);
  }
  scene.forEachObject([&](GameObject& o) {
    o.destroyRequested_ = true;
    for (auto& c : o.components_) {
      c->destroyRequested_ = true;
      if (c->awoken_) guarded(*c, "onDestroy", [&] { c->onDestroy(); });
    }
  });
  scene.alive_ = false;
  for (PhaseList* list : {&updates_, &lateUpdates_, &fixedUpdates_}) compactPhase(*list);
}

void Engine::unloadScenes() {
  std::vector<std::unique_ptr<Scene>> old;
  old.swap(scenes_);
  activeScene_ = nullptr;
  for (auto& scene : old) retire(*scene);
  old.clear();
}

bool Engine::activateScene(std::unique_ptr<Scene> scene) {
  if (!scene) return false;
  Scene& ref = *scene;
  scenes_.push_back(std::move(scene));
  activeScene_ = &ref;
  time_.markLevelLoaded();
  bringAlive(ref);
  // By index: a system may add another while it is called (a service created on first use).
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->sceneActivated(ref);
  return true;
}

void Engine::bringAlive(Scene& scene) {
  scene.alive_ = true;
  for (GameObject* root : scene.roots()) root->refreshActiveInHierarchy(true);
}

std::vector<Scene*> Engine::scenes() const {
  std::vector<Scene*> out;
  for (auto& s : scenes_) out.push_back(s.get());
  out.push_back(persistent_.get());
  return out;
}

void Engine::dontDestroyOnLoad(GameObject& object) {
  GameObject& root = object.transform().root().gameObject();
  Scene& from = root.scene();
  if (&from == persistent_.get()) return;
  for (GameObject* o : subtree(root)) persistent_->adopt(from.release(*o));
}

}  // namespace engine
