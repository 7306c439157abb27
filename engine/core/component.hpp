#pragma once
// Base of every scene component: the entries the engine calls at fixed moments, and the helpers
// a component uses to reach its object, the clock, routines and delayed calls.

#include <string>
#include <string_view>

#include "engine/core/component_type.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/routine.hpp"

namespace engine {

class DebugDraw;
class Engine;
class Time;

/// A pointer drag over an object, in screen pixels.
struct DragEvent {
  Vec2 position{0.0f};
  Vec2 delta{0.0f};
};

class Component : public Trackable {
 public:
  Component() = default;
  ~Component() override;

  static const ComponentType& staticType();
  virtual const ComponentType& type() const { return staticType(); }
  bool isA(const ComponentType& other) const { return type().isA(other); }

  GameObject& gameObject() const { return *object_; }
  Transform& transform() const { return object_->transform(); }
  Engine& engine() const { return object_->engine(); }
  const Time& time() const;

  /// A disabled component gets no start step and no per-frame entries.
  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy(); }
  bool started() const { return started_; }

  // Lifecycle entries, overridden by component types. Per-frame entries a type does not
  // override cost nothing.
  /// Once, when the object is first active in the hierarchy.
  virtual void awake() {}
  /// Each time the component becomes active and enabled.
  virtual void onEnable() {}
  /// Each time it stops being active and enabled (also before destruction).
  virtual void onDisable() {}
  /// Once, before the first frame in which it is active and enabled.
  virtual void start() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  /// Every physics step (fixed step of scaled time, 50 Hz by default).
  virtual void fixedUpdate() {}
  /// Trigger volumes: `other` is the other collider component.
  virtual void onTriggerEnter(Component& other) { (void)other; }
  virtual void onTriggerStay(Component& other) { (void)other; }
  virtual void onTriggerExit(Component& other) { (void)other; }
  /// A pointer drag that began on this object's collider.
  virtual void onDrag(const DragEvent& drag) { (void)drag; }
  /// Debug overlay drawing (lines, spheres), only while the overlay is on.
  virtual void onDrawGizmos(DebugDraw& draw) { (void)draw; }
  virtual void onDestroy() {}

  // Routines. The scheduler owns every routine; a destroyed or deactivated component's routines end.
  /// Starts `routine` now: it runs until its first wait before this call returns.
  RoutineId startRoutine(Routine routine);
  /// Starts `routine` under `name`, so that stopRoutines(name) can end it.
  RoutineId startRoutine(std::string name, Routine routine);
  /// Starts the public operation `operation` (one that returns a Routine) under its own name.
  RoutineId startRoutine(std::string_view operation);
  void stopRoutines(std::string_view name);
  void stopRoutine(RoutineId id);
  void stopAllRoutines();

  /// Calls the public operation `operation` of this component after `seconds` of scaled time.
  /// Never cancelled; skipped if the component is destroyed first.
  void invoke(std::string_view operation, float seconds);

  /// Calls the public operation `operation` by name with an optional argument; logs and returns
  /// false when the type has no such operation or the argument does not fit.
  bool call(std::string_view operation, const Arg& arg = {});

  /// Creation order within the engine (shared with objects' numbers), from 1.
  uint64_t sequence() const { return sequence_; }

 private:
  friend class Engine;
  friend class GameObject;
  GameObject* object_ = nullptr;
  uint64_t sequence_ = 0;  // creation order, for stable execution order
  uint32_t listed_ = 0;    // per-frame lists it is in
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;      // onEnable ran and onDisable has not
  bool pendingStart_ = false;
  bool destroyRequested_ = false;
};

// Component look-ups declared in game_object.hpp that need the complete Component type.

}  // namespace engine
