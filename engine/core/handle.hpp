#pragma once
// Checked references. Every scene object and component owns a slot in one process-wide table;
// a Ref holds the slot's index and generation, so once the object is destroyed the Ref reads
// empty instead of pointing at freed memory.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

/// Thrown when an empty reference is dereferenced. The engine catches it around every component
/// entry point, logs it and carries on with the next component, so a missing scene reference
/// stops one step of one component, never the game.
class NullReference : public std::runtime_error {
 public:
  explicit NullReference(const std::string& what) : std::runtime_error(what) {}
};

class Trackable;

/// Index + generation of a slot in the handle table. Zero generation is never issued.
struct Handle {
  uint32_t index = 0;
  uint32_t generation = 0;
  friend bool operator==(Handle, Handle) = default;
};

class HandleTable {
 public:
  static Handle acquire(Trackable* owner);
  static void release(Handle handle);
  /// The live owner of `handle`, or nullptr once it has been released.
  static Trackable* resolve(Handle handle) {
    if (handle.generation == 0 || handle.index >= slots().size()) return nullptr;
    const Slot& slot = slots()[handle.index];
    return slot.generation == handle.generation ? slot.owner : nullptr;
  }
  static size_t liveCount();

 private:
  struct Slot {
    Trackable* owner = nullptr;
    uint32_t generation = 0;
  };
  static std::vector<Slot>& slots();
  static std::vector<uint32_t>& freeList();
};

/// Base of everything a Ref can point at (scene objects and components).
class Trackable {
 public:
  Trackable() : handle_(HandleTable::acquire(this)) {}
  Trackable(const Trackable&) = delete;
  Trackable& operator=(const Trackable&) = delete;
  virtual ~Trackable() { HandleTable::release(handle_); }
  Handle handle() const { return handle_; }

 private:
  Handle handle_;
};

class RefBase {
 public:
  RefBase() = default;
  explicit RefBase(const Trackable* target) : handle_(target ? target->handle() : Handle{}) {}
  Trackable* getTrackable() const { return HandleTable::resolve(handle_); }
  explicit operator bool() const { return getTrackable() != nullptr; }
  void reset() { handle_ = {}; }
  /// Points at `target` without a type check: only for code that has checked the type itself
  /// (the scene loader, copies).
  void rebind(const Trackable* target) { handle_ = target ? target->handle() : Handle{}; }
  Handle handle() const { return handle_; }
  friend bool operator==(const RefBase& a, const RefBase& b) {
    // Two empty references are equal even if they once pointed at different objects.
    Trackable* ta = a.getTrackable();
    Trackable* tb = b.getTrackable();
    return ta == tb;
  }

 protected:
  Handle handle_;
};

/// A checked reference to a scene object or component of type T.
template <class T>
class Ref : public RefBase {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : RefBase(target) {}
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
  Ref(const Ref<U>& other) : RefBase(other.get()) {}

  /// The target, or nullptr when it was never set or has been destroyed.
  T* get() const { return static_cast<T*>(getTrackable()); }
  /// The target; throws NullReference when it is empty.
  T* operator->() const { return require(); }
  T& operator*() const { return *require(); }
  T* require() const {
    T* target = get();
    if (!target) throw NullReference("a reference is empty (never set, or its object was destroyed)");
    return target;
  }
  friend bool operator==(const Ref& a, std::nullptr_t) { return !a; }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
};

}  // namespace engine
