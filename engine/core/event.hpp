#pragma once
// An event a control raises (a button's click): the persistent calls of the scene file, run in
// order, then the listeners added in code, run in order.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component_type.hpp"

namespace engine {

/// A call bound in the scene: a component's public operation with a fixed argument.
struct PersistentCall {
  Ref<Component> target;
  std::string operation;
  Arg argument;
};

class Event {
 public:
  using Listener = std::function<void()>;

  void addPersistentCall(PersistentCall call) { persistent_.push_back(std::move(call)); }
  const std::vector<PersistentCall>& persistentCalls() const { return persistent_; }
  void clearPersistentCalls() { persistent_.clear(); }

  void addListener(Listener listener) { listeners_.push_back(std::move(listener)); }
  void removeAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }

  /// Runs every persistent call, then every listener. A call whose target is gone is skipped
  /// with a log line; an error in one call does not stop the others.
  void invoke() const;

 private:
  std::vector<PersistentCall> persistent_;
  std::vector<Listener> listeners_;
};

}  // namespace engine
