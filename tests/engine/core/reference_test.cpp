// Checked references: a Ref reads empty once its target is destroyed, and dereferencing an empty
// one stops only the step of the component that did it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/log.hpp"
#include "engine/core/type_builder.hpp"
#include "test_components.hpp"

namespace engine {
namespace {

using testkit::kFrame;
using testkit::Probe;

/// The one-per-scene pattern: a static reference the instance sets when it wakes.
class Radar : public Component {
  TALON_COMPONENT(Radar, Component)
 public:
  static inline Ref<Radar> instance;
  void awake() override { instance = this; }
};
TALON_DEFINE_COMPONENT(Radar) {}

/// Reads a field through a reference that may be empty, every frame.
class Aimer : public Component {
  TALON_COMPONENT(Aimer, Component)
 public:
  void update() override {
    ++attempts;
    target->Ping();  // throws NullReference when the target is gone
    ++hits;
  }
  Ref<Probe> target;
  int attempts = 0;
  int hits = 0;
};
TALON_DEFINE_COMPONENT(Aimer) { b.field("target", &Aimer::target); }

using References = testkit::EngineTest;

enum class Doomed { Object, Component, Parent };

struct DestroyCase {
  const char* what;
  Doomed doomed;
  bool objectGoes;  // else only the component
};

TEST_F(References, ARefReadsItsTargetUntilTheEndOfTheFrameThenReadsEmpty) {
  const DestroyCase cases[] = {
      {"object destroyed", Doomed::Object, true},
      {"parent destroyed", Doomed::Parent, true},
      {"component destroyed", Doomed::Component, false},
  };
  for (const DestroyCase& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject& parent = scene.createObject("Parent");
    GameObject& child = scene.createObject("Child", &parent.transform());
    Probe& probe = child.addComponent<Probe>();
    const Ref<GameObject> objectRef(&child);
    const Ref<Probe> probeRef(&probe);
    const Ref<Component> baseRef = probeRef;

    Probe& killer = scene.createObject("Killer").addComponent<Probe>();
    std::vector<bool> seenLater;
    killer.onUpdate = [&](Probe&) {
      switch (c.doomed) {
        case Doomed::Object: engine.destroy(child); break;
        case Doomed::Parent: engine.destroy(parent); break;
        case Doomed::Component: engine.destroy(probe); break;
      }
      seenLater.push_back(static_cast<bool>(objectRef));
      seenLater.push_back(static_cast<bool>(probeRef));
    };
    killer.onLateUpdate = [&](Probe&) {
      seenLater.push_back(static_cast<bool>(objectRef));
      seenLater.push_back(probeRef.get() == &probe);
    };
    engine.step(kFrame);
    EXPECT_EQ(seenLater, std::vector<bool>(4, true));

    EXPECT_EQ(static_cast<bool>(objectRef), !c.objectGoes);
    EXPECT_FALSE(probeRef);
    EXPECT_FALSE(baseRef);
    EXPECT_TRUE(probeRef == nullptr);
    EXPECT_EQ(probeRef.get(), nullptr);
    EXPECT_THROW(probeRef->Ping(), NullReference);
    if (!c.objectGoes) {
      EXPECT_EQ(child.getComponent<Probe>(), nullptr);
      engine.destroyImmediate(parent);
    }
    engine.destroyImmediate(killer.gameObject());
  }
}

TEST_F(References, ARefNeverReachesAnObjectThatReusedItsTargetsSlot) {
  GameObject& first = scene.createObject("First");
  const Ref<GameObject> stale(&first);
  engine.destroyImmediate(first);
  // Freed slots are handed out again; the generation must tell the newcomers apart.
  std::vector<GameObject*> newcomers;
  for (int i = 0; i < 8; ++i) newcomers.push_back(&scene.createObject("Newcomer"));
  EXPECT_FALSE(stale);
  for (GameObject* o : newcomers) EXPECT_FALSE(stale == o);
  EXPECT_TRUE(stale == Ref<GameObject>());
}

TEST_F(References, AStaticInstanceRefReadsEmptyOnceItsObjectIsGone) {
  GameObject& o = scene.createObject("Radar");
  Radar& radar = o.addComponent<Radar>();
  EXPECT_EQ(Radar::instance.get(), &radar);
  engine.destroy(o);
  EXPECT_TRUE(Radar::instance);
  engine.step(kFrame);
  EXPECT_FALSE(Radar::instance);
  EXPECT_THROW(*Radar::instance, NullReference);

  // A new instance takes over.
  Radar& next = scene.createObject("Radar 2").addComponent<Radar>();
  EXPECT_EQ(Radar::instance.get(), &next);
  Radar::instance.reset();
}

TEST_F(References, DereferencingAnEmptyRefIsLoggedAndStopsOnlyThatUpdate) {
  GameObject& targetObject = scene.createObject("Target");
  Probe& target = targetObject.addComponent<Probe>();
  Aimer& aimer = scene.createObject("Aimer").addComponent<Aimer>();
  aimer.target = &target;
  Probe& bystander = scene.createObject("Bystander").addComponent<Probe>();
  Aimer& neverSet = scene.createObject("Unset").addComponent<Aimer>();
  log::Capture capture;
  engine.step(kFrame);
  EXPECT_EQ(aimer.hits, 1);
  EXPECT_EQ(neverSet.attempts, 1);
  EXPECT_EQ(neverSet.hits, 0);
  EXPECT_TRUE(capture.contains("Aimer.update on \"Unset\": a reference is empty"));

  engine.destroy(targetObject);
  engine.step(kFrame);
  EXPECT_EQ(aimer.hits, 2);  // the target lives to the end of the frame it is destroyed in
  for (int i = 0; i < 3; ++i) engine.step(kFrame);
  EXPECT_EQ(aimer.attempts, 5);
  EXPECT_EQ(aimer.hits, 2);
  EXPECT_EQ(bystander.updates, 5);
  EXPECT_EQ(bystander.lateUpdates, 5);
  EXPECT_TRUE(capture.contains("Aimer.update on \"Aimer\": a reference is empty"));
}

}  // namespace
}  // namespace engine
