/*
 * Connects a component to its engine: switching it on and off, running its routines, and reaching
 * its operations by name. Routines are started with the component as owner, which lets the
 * scheduler stop them together. Calls by name look the operation up in the component's type.
 */
#include "engine/core/component.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/type_builder.hpp"

namespace engine {

const ComponentType& Component::staticType() {
  static const ComponentType type = ComponentType::make<Component>("Component", [](TypeBuilder<Component>&) {});
  return type;
}

// A component that was never attached has no object, and so no engine to ask.
Component::~Component() {
  if (object_) object_->engine().scheduler().stopAll(this);
}

const Time& Component::time() const { return engine().time(); }

// The flag changes even while the object is inactive or the component has not awoken; the engine
// is told only when the change takes effect now.
void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!object_ || !object_->activeInHierarchy() || !awoken_) return;
  if (enabled)
    engine().componentEnabled(*this);
  else
    engine().componentDisabled(*this);
}

RoutineId Component::startRoutine(Routine routine) { return engine().scheduler().start(std::move(routine), this); }

RoutineId Component::startRoutine(std::string name, Routine routine) {
  return engine().scheduler().start(std::move(routine), this, std::move(name));
}

RoutineId Component::startRoutine(std::string_view operation) {
  const OperationInfo* op = type().operation(operation);
  // An operation that exists but does not return a routine is refused here too; call() and
  // invoke() are the ways to run it.
  if (!op || !op->routine) {
    log::error(type().name() + " has no routine \"" + std::string(operation) + "\"");
    return {};
  }
  return engine().scheduler().start(op->routine(*this), this, op->name);
}

void Component::stopRoutines(std::string_view name) { engine().scheduler().stopNamed(this, name); }
void Component::stopRoutine(RoutineId id) { engine().scheduler().stop(id); }
void Component::stopAllRoutines() { engine().scheduler().stopAll(this); }

// An unknown name only logs a warning; the delayed call is queued all the same.
void Component::invoke(std::string_view operation, float seconds) {
  if (!type().operation(operation))
    log::warning(type().name() + " has no operation \"" + std::string(operation) + "\" to call later");
  engine().scheduler().invokeLater(*this, std::string(operation), seconds);
}

// The argument is converted to the kind the operation declares before anything runs, so a misfit
// has no side effects. True means the operation was found and its argument fitted, not that it
// succeeded.
bool Component::call(std::string_view operation, const Arg& arg) {
  const OperationInfo* op = type().operation(operation);
  if (!op) {
    log::error(type().name() + " has no operation \"" + std::string(operation) + "\"");
    return false;
  }
  Arg converted;
  if (!convertArg(arg, op->argument, converted)) {
    log::error(type().name() + "." + op->name + " takes " + argKindName(op->argument));
    return false;
  }
  engine().guarded(*this, op->name.c_str(), [&] { op->invoke(*this, converted); });
  return true;
}

}  // namespace engine
