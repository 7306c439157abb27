#include "engine/core/event.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

namespace engine {

void Event::invoke() const {
  // Copy both lists first: a call may rebind this very event, or destroy the control that
  // holds it, so nothing of `this` is read once the first call has run.
  const std::vector<PersistentCall> calls = persistent_;
  const std::vector<Listener> listeners = listeners_;
  for (const PersistentCall& call : calls) {
    Component* target = call.target.get();
    if (!target) {
      log::warning("a bound call to \"" + call.operation + "\" has no target (destroyed or never set)");
      continue;
    }
    target->call(call.operation, call.argument);
  }
  for (const Listener& listener : listeners) {
    try {
      listener();
    } catch (const std::exception& e) {
      log::error(std::string("an event listener failed: ") + e.what());
    }
  }
}

}  // namespace engine
