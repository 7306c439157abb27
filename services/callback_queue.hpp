#pragma once
// Callbacks of the simulated outside services, held until the frame loop delivers them. A real
// SDK answers on its own threads and hands its callbacks to the main thread; here every answer
// waits in this queue for a delivery pass on the main thread, after a delay of unscaled time, so
// that game code never sees a callback inside its own call and never off the main thread.

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {
class Time;
}

namespace services {

class CallbackQueue {
 public:
  /// `clock` gives the unscaled time; it must outlive the queue.
  explicit CallbackQueue(const engine::Time& clock) : clock_(clock) {}

  /// Runs `callback` in the first delivery pass at least `seconds` of unscaled time from now.
  /// Negative delays count as 0. A callback due now still waits for the next pass.
  void post(float seconds, std::function<void()> callback);

  /// Runs every callback that is due, earliest first (ties: in the order posted). Callbacks
  /// posted while this pass runs wait for a later pass. An error raised by one callback is logged
  /// and does not stop the others.
  void deliverDue();

  /// Callbacks still waiting.
  size_t pending() const { return items_.size(); }

 private:
  struct Item {
    int64_t dueNs;
    uint64_t sequence;
    std::function<void()> callback;
  };
  const engine::Time& clock_;
  std::vector<Item> items_;
  uint64_t sequence_ = 0;
};

}  // namespace services
