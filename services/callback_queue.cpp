/*
 * Holds posted callbacks with an absolute due time and a running number, and runs the due ones
 * when a delivery pass asks. A pass first moves its batch out of the shared list, then sorts and
 * calls it, so callbacks can post freely.
 */
#include "services/callback_queue.hpp"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"

namespace services {

void CallbackQueue::post(float seconds, std::function<void()> callback) {
  const int64_t delay = engine::secondsToNanos(std::max(0.0f, seconds));
  items_.push_back({clock_.unscaledNowNs() + delay, ++sequence_, std::move(callback)});
}

void CallbackQueue::deliverDue() {
  const int64_t now = clock_.unscaledNowNs();
  // Take the due ones out first: a callback may post more, or deliver into this queue again.
  std::vector<Item> due;
  auto isDue = [now](const Item& item) { return item.dueNs <= now; };
  for (Item& item : items_)
    if (isDue(item)) due.push_back(std::move(item));
  // Moving an item out leaves its dueNs as it was, so the same test still finds the emptied items
  // here.
  items_.erase(std::remove_if(items_.begin(), items_.end(), isDue), items_.end());
  std::sort(due.begin(), due.end(), [](const Item& a, const Item& b) {
    return a.dueNs != b.dueNs ? a.dueNs < b.dueNs : a.sequence < b.sequence;
  });
  for (const Item& item : due) {
    try {
      item.callback();
    } catch (const std::exception& e) {
      engine::log::error(std::string("a service callback failed: ") + e.what());
    } catch (...) {
      engine::log::error("a service callback failed");
    }
  }
}

}  // namespace services
