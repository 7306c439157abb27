// The Animator's pose on a small figure: the playing state's clip at its normalised time, the
// cross-fade into a new state, parts a clip names that the figure lacks, clips no file holds, and
// parts the pose lets go of (a ragdoll's bodies once they fall, a part taken away), with the
// colliders on the posed parts where the pose puts them.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/anim/clip_library.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"

namespace engine::anim {
namespace {

using Lines = std::vector<std::string>;

constexpr float kStep = 0.05f;

// "Arm" turns about its shoulder, 0.2 behind its centre; the clips pitch it (positive: down).
constexpr const char* kClips = R"({"clips": [
  {"name": "rest", "length": 1, "tracks": [{"bone": "Arm", "pivot": [0, 0, -0.2], "keys": [{"time": 0}]}]},
  {"name": "raise", "length": 1, "tracks": [
    {"bone": "Arm", "pivot": [0, 0, -0.2], "keys": [{"time": 0, "rotation": [-60, 0, 0]}]}]},
  {"name": "drop", "length": 1, "tracks": [
    {"bone": "Arm", "pivot": [0, 0, -0.2], "keys": [{"time": 0, "rotation": [90, 0, 0]}]}]},
  {"name": "swing", "length": 1, "tracks": [
    {"bone": "Arm", "pivot": [0, 0, -0.2], "keys": [{"time": 0}, {"time": 0.5, "rotation": [80, 0, 0]}]}]},
  {"name": "tail", "length": 1, "tracks": [
    {"bone": "Tail", "keys": [{"time": 0, "rotation": [10, 0, 0]}]},
    {"bone": "Arm", "keys": [{"time": 0, "rotation": [30, 0, 0]}]}]}
]})";

// The arm's rest placement: the figure's template lays it out turned 20 about up.
const Vec3 kArmRest{0.2f, 1.3f, 0.2f};
const Quat kArmRestRotation = math::euler(0, 20, 0);

class AnimatorPose : public ::testing::Test {
 protected:
  AnimatorPose() {
    auto clips = std::make_shared<ClipLibrary>();
    clips->addFile(kClips, "test.json");
    library = &engine.provide(std::move(clips));
  }

  /// A figure "name" with an "Arm" (a box collider along its length) and an Animator on
  /// AnimState: 0 Rest, 1 Up, 2 Down, 3 Swing.
  Animator& figure(const std::string& name, Lines states = {}, Lines transitions = {}) {
    GameObject& root = scene.createObject(name);
    root.transform().setPosition({0, 0, 5});
    arm = &scene.createObject("Arm");
    arm->transform().setParent(&root.transform(), false);
    arm->transform().setLocalPosition(kArmRest);
    arm->transform().setLocalRotation(kArmRestRotation);
    arm->addComponent<physics::BoxCollider>().size = {0.12f, 0.12f, 0.4f};
    Animator& a = root.addComponent<Animator>();
    a.parameters = {"int AnimState = 0"};
    a.states = states.empty() ? Lines{"Rest loop clip=rest default", "Up loop clip=raise", "Down loop clip=drop",
                                      "Swing loop clip=swing"}
                              : states;
    a.transitions = transitions.empty() ? Lines{"any -> Rest when AnimState == 0", "any -> Up when AnimState == 1",
                                                "any -> Down when AnimState == 2 blend=0"}
                                        : transitions;
    EXPECT_TRUE(a.rebuild());
    return a;
  }

  /// Degrees the arm is turned from its rest rotation.
  float armTurn() const { return math::angle(kArmRestRotation, arm->transform().localRotation()); }
  /// The shoulder in the figure's space.
  Vec3 shoulder() const {
    const Transform& t = arm->transform();
    return t.localPosition() + math::rotate(t.localRotation(), Vec3(0, 0, -0.2f));
  }

  void run(int frames) {
    for (int i = 0; i < frames; ++i) engine.step(kStep);
  }

  Engine engine;
  Scene& scene = engine.createScene("Test");
  ClipLibrary* library = nullptr;
  GameObject* arm = nullptr;
};

struct FadeCase {
  const char* what;
  Lines transitions;
  float blendTime;
  int framesAfter;
  float turn;
};

// A new state's pose fades in from where the arm stood over the transition's blend time (the
// Animator's own when it names none), easing in and out: half way through it is half turned.
TEST_F(AnimatorPose, AStateChangeFadesTheArmIntoItsPose) {
  const FadeCase cases[] = {
      {"a cut", {"any -> Up when AnimState == 1 blend=0"}, 0.2f, 1, 60.0f},
      {"half the Animator's blend time", {"any -> Up when AnimState == 1"}, 0.2f, 2, 30.0f},
      {"all of it", {"any -> Up when AnimState == 1"}, 0.2f, 4, 60.0f},
      {"a quarter of the transition's own", {"any -> Up when AnimState == 1 blend=0.4"}, 0.05f, 2,
       60.0f * 0.15625f},  // 3t^2 - 2t^3 at t = 1/4
      {"no blend time at all", {"any -> Up when AnimState == 1"}, 0.0f, 1, 60.0f},
  };
  for (const FadeCase& c : cases) {
    Animator& a = figure(c.what, {"Rest loop clip=rest default", "Up loop clip=raise"}, c.transitions);
    a.blendTime = c.blendTime;
    run(2);
    EXPECT_NEAR(armTurn(), 0.0f, 1e-3f) << c.what;
    const Vec3 shoulderAtRest = shoulder();
    a.setInteger("AnimState", 1);
    run(c.framesAfter);
    EXPECT_NEAR(armTurn(), c.turn, 0.05f) << c.what;
    // However far it has turned, the arm turns about its shoulder.
    EXPECT_NEAR(glm::distance(shoulder(), shoulderAtRest), 0.0f, 1e-5f) << c.what;
    engine.destroy(a.gameObject());
    run(1);
  }
}

// A fade cut short by another change starts again from where the arm stands, not from rest.
TEST_F(AnimatorPose, ALaterChangeFadesFromThePoseReached) {
  Animator& a = figure("Soldier");
  a.blendTime = 0.2f;
  run(1);
  a.setInteger("AnimState", 1);
  run(2);  // half way up: 30
  a.setInteger("AnimState", 0);
  run(2);  // half way from 30 back to rest
  EXPECT_NEAR(armTurn(), 15.0f, 0.05f);
  run(4);
  EXPECT_NEAR(armTurn(), 0.0f, 1e-3f);
}

struct TimeCase {
  const char* state;
  float seconds;
  float turn;
};

// The clip plays at the state's normalised time: a clip of 1 s in a state of 2 s takes 2 s a
// pass; a looping state wraps back to the first key, a one-shot one holds its last.
TEST_F(AnimatorPose, TheClipFollowsTheStatesNormalisedTime) {
  const TimeCase cases[] = {
      {"Swing", 0.5f, 40.0f},  // a quarter of the pass
      {"Swing", 1.0f, 80.0f},
      {"Swing", 1.5f, 40.0f},  // on its way back to the first key
      {"Swing", 2.5f, 40.0f},  // the second pass
      {"Once", 0.5f, 40.0f},
      {"Once", 1.5f, 80.0f},  // past its last key: held there
      {"Once", 3.0f, 80.0f},
  };
  for (const TimeCase& c : cases) {
    Animator& a = figure(c.state, {std::string(c.state) + " length=2 clip=swing default" +
                                   (std::string(c.state) == "Swing" ? " loop" : "")},
                         {"any -> " + std::string(c.state) + " when AnimState == 9"});
    run(static_cast<int>(c.seconds / kStep + 0.5f));
    EXPECT_NEAR(armTurn(), c.turn, 0.05f) << c.state << " at " << c.seconds << " s";
    engine.destroy(a.gameObject());
    run(1);
  }
}

TEST_F(AnimatorPose, APartTheFigureLacksIsReportedOnceAndTheRestIsPosed) {
  log::Capture capture;
  Animator& first = figure("Scout", {"Tail clip=tail loop"}, {"any -> Tail when AnimState == 9"});
  GameObject* firstArm = arm;
  figure("Sniper", {"Tail clip=tail loop"}, {"any -> Tail when AnimState == 9"});
  run(3);
  int reports = 0;
  for (const std::string& line : capture.lines()) reports += line.find("moves \"Tail\"") != std::string::npos;
  EXPECT_EQ(reports, 1);
  EXPECT_TRUE(capture.contains(R"(Animator on "Scout": clip "tail" moves "Tail", which "Scout" does not have)"));
  EXPECT_NEAR(armTurn(), 30.0f, 1e-3f);
  EXPECT_NEAR(math::angle(kArmRestRotation, firstArm->transform().localRotation()), 30.0f, 1e-3f);
  EXPECT_EQ(first.posedPartCount(), 1);
}

TEST_F(AnimatorPose, AClipNoFileHoldsIsReportedOnceAndPosesNothing) {
  log::Capture capture;
  figure("Scout", {"Idle clip=soldier_idel loop"}, {"any -> Idle when AnimState == 9"});
  figure("Sniper", {"Idle clip=soldier_idel loop"}, {"any -> Idle when AnimState == 9"});
  run(3);
  int reports = 0;
  for (const std::string& line : capture.lines()) reports += line.find("\"soldier_idel\"") != std::string::npos;
  EXPECT_EQ(reports, 1);
  EXPECT_TRUE(capture.contains(R"(Animator on "Scout": state "Idle" plays clip "soldier_idel", which no animation file holds)"));
  EXPECT_NEAR(armTurn(), 0.0f, 1e-4f);
  EXPECT_EQ(glm::distance(arm->transform().localPosition(), kArmRest), 0.0f);
}

// A dead soldier's parts leave their animation: once the part's body is no longer kinematic it
// falls under gravity, and the pose no longer holds it up.
TEST_F(AnimatorPose, ABodyThatFallsIsLeftToPhysics) {
  physics::physicsWorld(engine);
  Animator& a = figure("Soldier");
  auto& body = arm->addComponent<physics::Rigidbody>();
  body.isKinematic = true;
  a.setInteger("AnimState", 1);
  run(10);
  EXPECT_NEAR(armTurn(), 60.0f, 1e-3f);
  const float heightPosed = arm->transform().position().y;
  body.isKinematic = false;
  run(12);  // 0.6 s of falling: some 1.7 m
  EXPECT_LT(arm->transform().position().y, heightPosed - 1.0f);
  // The other states no longer move it either.
  const Quat fallen = arm->transform().rotation();
  body.isKinematic = true;
  arm->transform().setParent(nullptr, true);
  a.setInteger("AnimState", 2);
  run(3);
  EXPECT_LT(math::angle(arm->transform().rotation(), fallen), 1e-3f);
}

// The colliders on posed parts are where the pose puts them, the moment it puts them there (the
// pose is written after the frame's physics steps): a shot at the dropped arm hits it, one
// through where it was held misses. So for an arm of its own and for a ragdoll's kinematic body.
TEST_F(AnimatorPose, AShotMeetsTheArmWhereThePosePutsIt) {
  physics::PhysicsWorld& world = physics::physicsWorld(engine);
  for (const bool body : {false, true}) {
    Animator& animator = figure(body ? "Ragdoll" : "Soldier");
    if (body) arm->addComponent<physics::Rigidbody>().isKinematic = true;
    run(1);
    const Vec3 root{0, 0, 5};
    const Vec3 held = root + kArmRest;
    auto shotAt = [&](Vec3 point) {
      const Vec3 from = point + Vec3(-3, 0, 0);
      const auto hit = world.raycast(from, {1, 0, 0}, 6.0f);
      return hit && hit->object.get() == arm;
    };
    EXPECT_TRUE(shotAt(held)) << body;
    animator.setInteger("AnimState", 2);  // dropped 90 at once: the arm hangs below the shoulder
    run(1);
    const Vec3 shoulderInWorld = root + shoulder();
    EXPECT_FALSE(shotAt(held)) << body;
    EXPECT_TRUE(shotAt(shoulderInWorld + Vec3(0, -0.3f, 0))) << body;
    engine.destroy(animator.gameObject());
    run(1);
  }
}

}  // namespace
}  // namespace engine::anim
