#pragma once
// Resumable routines on C++20 coroutines.
//
//   Routine Patrol() {
//     while (true) {
//       co_await Seconds(0.3f);     // scaled game time: stands still while the time scale is 0
//       co_await NextFrame();       // the next frame's routine pass
//       co_await Walk();            // starts another routine and waits for its end
//     }
//   }
//
// A Routine does nothing until it is started (Component::startRoutine); from then on the
// Scheduler owns its frame and destroys it when it ends, is stopped, or its component goes.
// Routines take their parameters by value, and hold checked references (not pointers) across
// a wait.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/handle.hpp"

namespace engine {

class Scheduler;
class Time;

struct RoutineId {
  uint32_t slot = 0;
  uint32_t generation = 0;
  explicit operator bool() const { return generation != 0; }
  friend bool operator==(RoutineId, RoutineId) = default;
};

class [[nodiscard]] Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    void await_suspend(Handle) noexcept {}
    void await_resume() noexcept {}
  };

  struct promise_type {
    Scheduler* scheduler = nullptr;
    uint32_t slot = 0;
    std::exception_ptr error;
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  bool valid() const { return static_cast<bool>(handle_); }
  /// Hands the coroutine frame over (to the scheduler).
  Handle release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

  // co_await on a routine starts it as a child and resumes the caller when it ends.
  bool await_ready() const noexcept { return !handle_; }
  bool await_suspend(Handle parent);
  void await_resume() const noexcept {}

 private:
  explicit Routine(Handle handle) : handle_(handle) {}
  Handle handle_;
};

/// Waits until the next frame's routine pass.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

/// Waits a number of seconds of scaled game time (at least until the next frame).
struct Seconds {
  explicit Seconds(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

/// Waits a number of seconds of unscaled time, running on while the time scale is 0.
struct RealSeconds {
  explicit RealSeconds(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

/// Owns every running routine and every pending delayed call of one engine.
class Scheduler {
 public:
  /// Called for a delayed call that is due: (owner, operation name).
  using InvokeFn = void (*)(Trackable& owner, const std::string& operation);

  explicit Scheduler(const Time& time) : time_(time) {}
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  /// Starts `routine` for `owner` (may be null) under `name` ("" for none): it runs at once up to
  /// its first wait. Returns its id, or an empty id if it already ended.
  RoutineId start(Routine routine, const Trackable* owner, std::string name = {});
  void stop(RoutineId id);
  /// Ends every routine of `owner`; with a name, only those started under that name.
  void stopAll(const Trackable* owner);
  void stopNamed(const Trackable* owner, std::string_view name);
  bool running(RoutineId id) const;
  size_t routineCount() const { return liveCount_; }
  /// Routines of `owner` that are still running.
  size_t routineCount(const Trackable* owner) const;
  /// Routines started since the scheduler was made, children included; each start's coroutine
  /// frame is one heap allocation.
  uint64_t startCount() const { return startCount_; }

  /// Schedules `operation` on `owner` after `seconds` of scaled time. Never cancelled.
  void invokeLater(const Trackable& owner, std::string operation, float seconds);
  size_t pendingInvokeCount() const { return invokes_.size(); }

  /// Runs this frame's due delayed calls, then resumes every routine whose wait is over.
  void runFrame(InvokeFn invoke);

  // Used by the awaiters.
  void waitFrame(uint32_t slot);
  void waitScaled(uint32_t slot, float seconds);
  void waitUnscaled(uint32_t slot, float seconds);
  /// Starts `child` for the routine in `parentSlot`; true when the parent must suspend.
  bool waitChild(uint32_t parentSlot, Routine::Handle child);

 private:
  enum class Wait : uint8_t { None, Frame, Scaled, Unscaled, Child };
  struct Entry {
    Routine::Handle handle;
    Handle owner;
    bool hasOwner = false;
    std::string name;
    uint32_t generation = 0;
    Wait wait = Wait::None;
    int64_t wakeNs = 0;
    int suspendFrame = 0;
    uint32_t parent = 0;  // slot of a routine waiting for this one, 0 for none
    uint32_t parentGeneration = 0;
    bool running = false;
    bool stopped = false;
    bool done = false;
  };
  struct PendingInvoke {
    int64_t wakeNs;
    uint64_t sequence;
    int scheduledFrame;
    Handle owner;
    std::string operation;
  };

  uint32_t allocate(Routine::Handle handle, const Trackable* owner, std::string name);
  void resume(uint32_t slot);
  void finish(uint32_t slot);
  void destroy(uint32_t slot);
  void requestStop(uint32_t slot);
  void compact();

  const Time& time_;
  std::vector<Entry> entries_ = std::vector<Entry>(1);  // slot 0 unused
  std::vector<uint32_t> freeSlots_;
  std::vector<uint32_t> releasedSlots_;  // ended this frame; free after compact()
  std::vector<uint32_t> order_;  // live slots in start order
  size_t liveCount_ = 0;
  bool needsCompact_ = false;
  std::vector<PendingInvoke> invokes_;  // min-heap on (wakeNs, sequence)
  uint64_t invokeSequence_ = 0;
  uint64_t startCount_ = 0;
};

}  // namespace engine
