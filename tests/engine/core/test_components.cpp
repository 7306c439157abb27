/*
 * Keeps one process-wide list of text lines that test components append to while the engine calls
 * them, so a test can check what ran, how often and in what order. Each lifecycle entry journals
 * itself first, then bumps its counter if it has one, then calls the test's hook if one is set.
 * The filters scan the list and return copies, so they leave it unchanged. The list outlives each
 * test, which is why the fixture clears it on construction and destruction.
 */
#include "test_components.hpp"

#include <algorithm>

#include "engine/core/type_builder.hpp"

namespace engine::testkit {

Lines& journal() {
  static Lines lines;
  return lines;
}

int journalCount(std::string_view line) {
  return static_cast<int>(std::count(journal().begin(), journal().end(), line));
}

Lines journalEndingWith(std::string_view suffix) {
  Lines out;
  for (const std::string& line : journal())
    if (std::string_view(line).ends_with(suffix)) out.push_back(line);
  return out;
}

Lines journalExcept(std::string_view suffix) {
  Lines out;
  for (const std::string& line : journal())
    if (!std::string_view(line).ends_with(suffix)) out.push_back(line);
  return out;
}

TALON_DEFINE_COMPONENT(Probe) { b.op("Ping", &Probe::Ping); }
TALON_DEFINE_COMPONENT(EarlyProbe) { b.executionOrder(-100); }
TALON_DEFINE_COMPONENT(LateProbe) { b.executionOrder(100); }
TALON_DEFINE_COMPONENT(Host) {
  b.op("A", &Host::A);
  b.op("B", &Host::B);
  b.op("C", &Host::C);
}

void Probe::note(std::string_view entry) const { journal().push_back(gameObject().name() + "." + std::string(entry)); }

void Probe::awake() { note("awake"); }
void Probe::onEnable() { note("onEnable"); }
void Probe::onDisable() {
  note("onDisable");
  if (whenDisabled) whenDisabled(*this);
}
void Probe::onDestroy() { note("onDestroy"); }

void Probe::start() {
  note("start");
  if (onStart) onStart(*this);
}

void Probe::update() {
  note("update");
  // Counted before the hook runs, so a hook that reads updates during the first call sees 1.
  ++updates;
  if (onUpdate) onUpdate(*this);
}

void Probe::lateUpdate() {
  note("lateUpdate");
  ++lateUpdates;
  if (onLateUpdate) onLateUpdate(*this);
}

void Probe::fixedUpdate() {
  note("fixedUpdate");
  ++fixedUpdates;
  if (onFixedUpdate) onFixedUpdate(*this);
}

void Probe::Ping() {
  note("Ping");
  ++pings;
}

void Host::mark(std::string_view operation) const {
  journal().push_back(gameObject().name() + "." + std::string(operation));
}

}  // namespace engine::testkit
