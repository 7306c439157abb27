#pragma once
// Small components the engine core tests share: probes that write every lifecycle entry to one
// journal, a host for routines and delayed calls, and a fixture with a live scene.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/engine.hpp"

namespace engine::testkit {

using Lines = std::vector<std::string>;

/// One frame of a 60 fps game, in seconds.
inline constexpr float kFrame = 1.0f / 60.0f;

/// Every entry written by probes and hosts, as "Object.entry", in the order the engine ran them.
Lines& journal();
/// How many journal lines equal `line`.
int journalCount(std::string_view line);
/// The journal lines that end with `suffix` (".start", ".update"), in order.
Lines journalEndingWith(std::string_view suffix);
/// The journal without the lines that end with `suffix` (".fixedUpdate"), in order.
Lines journalExcept(std::string_view suffix);

/// Journals each lifecycle entry as "Object.entry" and counts the per-frame ones. Tests hook in
/// behaviour with the on* functions, which run after the entry is journaled.
class Probe : public Component {
  TALON_COMPONENT(Probe, Component)
 public:
  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void start() override;
  void update() override;
  void lateUpdate() override;
  void fixedUpdate() override;
  void onDestroy() override;
  /// Public operation (messages, delayed calls): journals "Object.Ping".
  void Ping();

  std::function<void(Probe&)> onStart;
  std::function<void(Probe&)> onUpdate;
  std::function<void(Probe&)> onLateUpdate;
  std::function<void(Probe&)> onFixedUpdate;
  std::function<void(Probe&)> whenDisabled;
  int updates = 0;
  int lateUpdates = 0;
  int fixedUpdates = 0;
  int pings = 0;

 protected:
  void note(std::string_view entry) const;
};

/// A probe whose type starts before the default order (-100).
class EarlyProbe : public Probe {
  TALON_COMPONENT(EarlyProbe, Probe)
};

/// A probe whose type starts after the default order (+100).
class LateProbe : public Probe {
  TALON_COMPONENT(LateProbe, Probe)
};

/// No per-frame entries: a plain owner of routines and delayed calls. Its public operations
/// A, B and C journal "Object.A" and so on.
class Host : public Component {
  TALON_COMPONENT(Host, Component)
 public:
  void A() { mark("A"); }
  void B() { mark("B"); }
  void C() { mark("C"); }

 private:
  void mark(std::string_view operation) const;
};

/// Counts its own destruction: a routine's local that shows its frame was destroyed.
class Counted {
 public:
  explicit Counted(int* destroyed) : destroyed_(destroyed) {}
  Counted(const Counted&) = delete;
  Counted& operator=(const Counted&) = delete;
  ~Counted() { ++*destroyed_; }

 private:
  int* destroyed_;
};

/// A fresh engine with one live, empty scene, and an empty journal.
class EngineTest : public ::testing::Test {
 protected:
  EngineTest() { journal().clear(); }
  ~EngineTest() override { journal().clear(); }

  /// Runs `count` frames of `seconds` each.
  void frames(int count, float seconds = kFrame) {
    for (int i = 0; i < count; ++i) engine.step(seconds);
  }

  Engine engine;
  Scene& scene = engine.createScene("Test");
};

}  // namespace engine::testkit
