// Trigger volumes: entries, stays and exits, every physics step, to both objects of a pair.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/type_builder.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"

namespace engine::physics {
namespace {

using Lines = std::vector<std::string>;

/// Writes "Receiver: enter Other (tag)" for each trigger entry into a log the test owns.
class TriggerLog : public Component {
  TALON_COMPONENT(TriggerLog, Component)
 public:
  void onTriggerEnter(Component& other) override { note("enter", other); }
  void onTriggerStay(Component& other) override { note("stay", other); }
  void onTriggerExit(Component& other) override { note("exit", other); }
  Lines* log = nullptr;
  std::string label;

 private:
  void note(const char* entry, Component& other) {
    const GameObject& o = other.gameObject();
    log->push_back((label.empty() ? gameObject().name() : label) + ": " + entry + " " + o.name() + " (" + o.tag() +
                   ")");
  }
};
TALON_DEFINE_COMPONENT(TriggerLog) {}

/// A pickup that hides itself when touched.
class Pickup : public Component {
  TALON_COMPONENT(Pickup, Component)
 public:
  void onTriggerEnter(Component&) override { gameObject().setActive(false); }
};
TALON_DEFINE_COMPONENT(Pickup) {}

// One physics step per frame.
constexpr float kTriggerStep = 0.02f;

class TriggerVolumes : public ::testing::Test {
 protected:
  GameObject& zone(Vec3 size = Vec3(2.0f)) {
    GameObject& o = scene.createObject("Zone");
    auto& box = o.addComponent<BoxCollider>();
    box.size = size;
    box.isTrigger = true;
    listen(o);
    return o;
  }
  GameObject& player(Vec3 position, float radius = 0.5f) {
    GameObject& o = scene.createObject("Walker");
    o.setTag("Player");
    o.transform().setPosition(position);
    o.addComponent<SphereCollider>().radius = radius;
    listen(o);
    return o;
  }
  TriggerLog& listen(GameObject& o, std::string label = "") {
    auto& l = o.addComponent<TriggerLog>();
    l.log = &log;
    l.label = std::move(label);
    return l;
  }
  /// Steps and returns what was logged in that step.
  Lines step() {
    log.clear();
    engine.step(kTriggerStep);
    return log;
  }

  Lines log;  // outlives the engine, whose teardown still reports exits
  Engine engine;
  Scene& scene = engine.createScene("level");
};

TEST_F(TriggerVolumes, AnObjectPassingThroughEntersStaysAndExitsOnce) {
  GameObject& z = zone();
  listen(z, "Zone's second listener");
  GameObject& walker = player(Vec3(-3, 0, 0));
  // Sphere of radius 0.5 against a zone from x = -1 to 1: inside while -1.5 < x < 1.5.
  const float xs[] = {-2.0f, -1.6f, -1.4f, 0.0f, 1.4f, 1.6f, 2.0f};
  std::vector<Lines> steps;
  for (float x : xs) {
    walker.transform().setPosition(Vec3(x, 0, 0));
    steps.push_back(step());
  }
  const Lines enter = {"Zone: enter Walker (Player)", "Zone's second listener: enter Walker (Player)",
                       "Walker: enter Zone (Untagged)"};
  const Lines stay = {"Zone: stay Walker (Player)", "Zone's second listener: stay Walker (Player)",
                      "Walker: stay Zone (Untagged)"};
  const Lines exit = {"Zone: exit Walker (Player)", "Zone's second listener: exit Walker (Player)",
                      "Walker: exit Zone (Untagged)"};
  EXPECT_EQ(steps[0], Lines{});
  EXPECT_EQ(steps[1], Lines{});
  EXPECT_EQ(steps[2], enter);
  EXPECT_EQ(steps[3], stay);
  EXPECT_EQ(steps[4], stay);
  EXPECT_EQ(steps[5], exit);
  EXPECT_EQ(steps[6], Lines{});
}

TEST_F(TriggerVolumes, EntriesComeEveryPhysicsStepNotEveryFrame) {
  zone();
  player(Vec3(0));
  log.clear();
  engine.step(0.01f);  // no physics step due yet
  EXPECT_TRUE(log.empty());
  engine.step(0.05f);         // 60 ms in all: three steps, the first an entry
  EXPECT_EQ(log.size(), 6u);  // 2 lines per step (Zone and Walker), 3 steps
  EXPECT_EQ(log.front(), "Zone: enter Walker (Player)");
  EXPECT_EQ(log.back(), "Walker: stay Zone (Untagged)");
}

TEST_F(TriggerVolumes, TouchingBoundsAloneIsNoEntry) {
  // A zone turned 45 degrees about y: its bounds reach out to the square's corners at
  // (±1.41, ±1.41), the zone itself only to 1.41 on the axes.
  GameObject& z = zone();
  z.transform().setEulerAngles(Vec3(0, 45, 0));
  GameObject& walker = player(Vec3(1.2f, 0, 1.2f), 0.4f);  // in the bounds' corner, clear of the zone
  EXPECT_EQ(step(), Lines{});
  EXPECT_EQ(step(), Lines{});
  walker.transform().setPosition(Vec3(0.75f, 0, 0.75f));  // 0.354 of the sphere's 0.4 sinks in
  EXPECT_EQ(step().front(), "Zone: enter Walker (Player)");
}

TEST_F(TriggerVolumes, ACollidersLeavingTheWorldWhileInsideIsAnExit) {
  struct Case {
    const char* what;
    void (*leave)(Engine&, GameObject& zone, GameObject& walker);
    Lines exits;
  };
  const Case cases[] = {
      {"walker deactivated",
       [](Engine&, GameObject&, GameObject& w) { w.setActive(false); },
       {"Zone: exit Walker (Player)", "Walker: exit Zone (Untagged)"}},
      {"walker's collider disabled",
       [](Engine&, GameObject&, GameObject& w) { w.getComponent<SphereCollider>()->setEnabled(false); },
       {"Zone: exit Walker (Player)", "Walker: exit Zone (Untagged)"}},
      {"walker's collider destroyed",
       [](Engine& e, GameObject&, GameObject& w) { e.destroy(*w.getComponent<SphereCollider>()); },
       {"Zone: exit Walker (Player)", "Walker: exit Zone (Untagged)"}},
      // An object on its way out hears no more; the one left behind does.
      {"walker destroyed", [](Engine& e, GameObject&, GameObject& w) { e.destroy(w); }, {"Zone: exit Walker (Player)"}},
      {"zone deactivated",
       [](Engine&, GameObject& z, GameObject&) { z.setActive(false); },
       {"Zone: exit Walker (Player)", "Walker: exit Zone (Untagged)"}},
      {"zone destroyed", [](Engine& e, GameObject& z, GameObject&) { e.destroy(z); }, {"Walker: exit Zone (Untagged)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject& z = zone();
    GameObject& w = player(Vec3(0));
    const Ref<GameObject> zoneRef(&z), walkerRef(&w);
    step();
    ASSERT_EQ(step().front(), "Zone: stay Walker (Player)");
    log.clear();
    c.leave(engine, z, w);
    engine.step(0.001f);  // to the end of the frame: destruction happens there
    EXPECT_EQ(log, c.exits);
    EXPECT_EQ(step(), Lines{}) << "no second exit, no entry";
    for (GameObject* left : {zoneRef.get(), walkerRef.get()})
      if (left) engine.destroy(*left);
    engine.step(0.001f);
  }
}

TEST_F(TriggerVolumes, AnIgnoredPairNeverEnters) {
  GameObject& z = zone();
  GameObject& w = player(Vec3(0));
  PhysicsWorld& world = physicsWorld(engine);
  world.ignoreCollision(*z.getComponent<Collider>(), *w.getComponent<Collider>());
  EXPECT_EQ(step(), Lines{});
  world.ignoreCollision(*z.getComponent<Collider>(), *w.getComponent<Collider>(), false);
  EXPECT_EQ(step().front(), "Zone: enter Walker (Player)");
  world.ignoreCollision(*z.getComponent<Collider>(), *w.getComponent<Collider>());
  EXPECT_EQ(step().front(), "Zone: exit Walker (Player)") << "ignoring a pair inside ends it";
}

TEST_F(TriggerVolumes, AHandlerThatSwitchesItsTriggerOffEndsThePairAfterTheEntry) {
  // A pickup that hides itself on the player's touch: both sides hear the whole entry, then
  // the exit, then nothing more.
  GameObject& z = zone();
  z.addComponent<Pickup>();
  listen(z, "Zone after the pickup");
  player(Vec3(0));
  EXPECT_EQ(step(), (Lines{"Zone: enter Walker (Player)", "Zone after the pickup: enter Walker (Player)",
                           "Walker: enter Zone (Untagged)", "Zone: exit Walker (Player)",
                           "Zone after the pickup: exit Walker (Player)", "Walker: exit Zone (Untagged)"}));
  EXPECT_EQ(step(), Lines{});
}

TEST_F(TriggerVolumes, TwoSolidCollidersOrColliderOnTheSameObjectMakeNoPair) {
  GameObject& crate = scene.createObject("Crate");
  crate.addComponent<BoxCollider>();
  listen(crate);
  player(Vec3(0.3f, 0, 0));
  EXPECT_EQ(step(), Lines{}) << "two solid colliders are no trigger pair";

  GameObject& guard = scene.createObject("Guard");
  guard.addComponent<CapsuleCollider>();
  guard.addComponent<SphereCollider>().isTrigger = true;  // its own hearing zone
  guard.transform().setPosition(Vec3(20, 0, 0));
  listen(guard);
  EXPECT_EQ(step(), Lines{});
}

}  // namespace
}  // namespace engine::physics

namespace engine::physics {
namespace {

TEST_F(TriggerVolumes, EitherSideHearsItsPairWhateverTheOtherCarries) {
  // The zone is a trigger; the walker is solid or a trigger of his own. Whoever carries a
  // listener hears the whole pass (entry, stay, exit); a side without one hears nothing.
  struct Case {
    const char* what;
    bool zoneHears, walkerHears, walkerIsTrigger;
    Lines enter;
  };
  const Case cases[] = {
      {"only the zone hears", true, false, false, {"Zone: enter Walker (Player)"}},
      {"only the solid walker hears", false, true, false, {"Walker: enter Zone (Untagged)"}},
      {"only a walking trigger hears", false, true, true, {"Walker: enter Zone (Untagged)"}},
      {"both triggers hear", true, true, true, {"Zone: enter Walker (Player)", "Walker: enter Zone (Untagged)"}},
      {"no one hears", false, false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject& z = scene.createObject("Zone");
    auto& box = z.addComponent<BoxCollider>();
    box.size = Vec3(2.0f);
    box.isTrigger = true;
    if (c.zoneHears) listen(z);
    GameObject& w = scene.createObject("Walker");
    w.setTag("Player");
    w.transform().setPosition(Vec3(-3, 0, 0));
    auto& sphere = w.addComponent<SphereCollider>();
    sphere.radius = 0.5f;
    sphere.isTrigger = c.walkerIsTrigger;
    if (c.walkerHears) listen(w);
    EXPECT_EQ(step(), Lines{});
    w.transform().setPosition(Vec3(0, 0, 0));
    EXPECT_EQ(step(), c.enter);
    Lines stay = c.enter, exit = c.enter;
    for (std::string& line : stay) line.replace(line.find("enter"), 5, "stay");
    for (std::string& line : exit) line.replace(line.find("enter"), 5, "exit");
    EXPECT_EQ(step(), stay);
    w.transform().setPosition(Vec3(3, 0, 0));
    EXPECT_EQ(step(), exit);
    engine.destroy(z);
    engine.destroy(w);
    step();
  }
}

TEST_F(TriggerVolumes, AListenerAddedWhileInsideHearsAnEntry) {
  // Overlaps no component hears are not tracked, so the first to listen hears the pair begin.
  GameObject& z = scene.createObject("Zone");
  auto& box = z.addComponent<BoxCollider>();
  box.isTrigger = true;
  GameObject& w = scene.createObject("Walker");
  w.setTag("Player");
  w.addComponent<SphereCollider>().radius = 0.5f;
  EXPECT_EQ(step(), Lines{});
  listen(w);
  EXPECT_EQ(step(), Lines{"Walker: enter Zone (Untagged)"});
  EXPECT_EQ(step(), Lines{"Walker: stay Zone (Untagged)"});
}

}  // namespace
}  // namespace engine::physics
