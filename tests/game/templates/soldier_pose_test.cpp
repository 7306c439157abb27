// The soldiers' poses from content/anims on the templates: what each state does to the body, the
// player's shot meeting a posed arm where the pose holds it, and a walking soldier who is killed
// falling into his ragdoll instead of walking on in the air.

#include <gtest/gtest.h>

#include "game/npc/ai.hpp"

#include <glm/geometric.hpp>
#include <memory>
#include <string>

#include "engine/anim/animator.hpp"
#include "engine/core/engine.hpp"
#include "engine/physics/collider.hpp"
#include "engine/scene_io/scene_file.hpp"
#include "framework/combat/character_health.hpp"
#include "framework/player/shooter_player.hpp"
#include "framework/weapons/shot.hpp"
#include "game/level/game_scene_fixture.hpp"
#include "game/templates/player_shot.hpp"

namespace game {
namespace {

constexpr float kStep = 1.0f / 60.0f;

class SoldierPose : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    level::testing::prepareForGameContent(engine);
    templates = std::make_unique<engine::scene_io::TemplateLibrary>(engine, level::testing::kContent / "templates");
    engine::Scene& scene = engine.createScene("Range");
    engine::GameObject& floor = scene.createObject("Floor");
    floor.transform().setPosition({0, -0.5f, 0});
    floor.transform().setLocalScale({40, 1, 40});
    floor.addComponent<engine::physics::BoxCollider>();
    player = &scene.createObject("Player");
    player->setTag("Player");
    player->transform().setPosition({0, 1.3f, -5});
    player->addComponent<framework::ShooterPlayer>();
  }

  /// A copy standing at the origin facing -z (towards the player), alive, in `animState`.
  engine::GameObject& soldier(int animState) {
    std::string error;
    engine::GameObject* original = templates->get(GetParam(), error);
    if (!original) throw std::runtime_error(error);
    engine::GameObject& copy = engine.instantiate(*original, {0, 0, 0}, engine::math::euler(0, 180, 0));
    // His brain is switched off: the pose follows the state set here alone.
    if (auto* brain = copy.getComponent<npc::AI>()) {
      brain->stopAllRoutines();
      brain->setEnabled(false);
    }
    copy.getComponent<engine::anim::Animator>()->setInteger("AnimState", animState);
    engine.step(kStep);
    return copy;
  }

  engine::Transform& part(engine::GameObject& soldier, const char* name) {
    engine::Transform* found = soldier.transform().find(name);
    if (!found) throw std::runtime_error(std::string("no part ") + name);
    return *found;
  }

  void run(float seconds) {
    for (float t = 0.0f; t < seconds; t += kStep) engine.step(kStep);
  }

  /// Degrees the part's front is tipped down from level, in the soldier's own space.
  static float tipDown(const engine::Transform& t) {
    const engine::Vec3 front = engine::math::rotate(t.localRotation(), engine::math::kForward);
    return -std::atan2(front.y, front.z) * engine::math::kRad2Deg;
  }
  /// Degrees the part's up is tipped forward (+z), in the soldier's own space.
  static float leanForward(const engine::Transform& t) {
    const engine::Vec3 up = engine::math::rotate(t.localRotation(), engine::math::kUp);
    return std::atan2(up.z, up.y) * engine::math::kRad2Deg;
  }

  framework::ShotOutcome playerShot(engine::Vec3 target, float damage) {
    return testing::playerShot(engine, *player, target, damage);
  }

  engine::Engine engine;
  std::unique_ptr<engine::scene_io::TemplateLibrary> templates;
  engine::GameObject* player = nullptr;
};

// Over a pass of each gait the legs swing against each other, further in the run; the run leans
// the torso forward; the idle only breathes; the attack raises the rifle to the shoulder and holds
// it level, pointing where the soldier faces.
TEST_P(SoldierPose, EachStateMovesTheBodyItsOwnWay) {
  struct Case {
    int animState;
    float minStride;  // the largest leg swing over a pass, at least
    float maxStride;  // and at most
    float minLean;    // the torso's largest lean forward, at least
    float maxLean;
  };
  const Case cases[] = {{0, 0.0f, 0.5f, 0.0f, 1.5f},
                        {1, 15.0f, 30.0f, 0.0f, 4.0f},
                        {2, 32.0f, 45.0f, 9.0f, 15.0f},
                        {3, 0.0f, 0.5f, 1.0f, 5.0f}};
  for (const Case& c : cases) {
    engine::GameObject& copy = soldier(c.animState);
    run(0.3f);  // past the fade from the idle
    float stride = 0.0f;
    float lean = 0.0f;
    for (float t = 0.0f; t < 2.0f; t += kStep) {
      engine.step(kStep);
      const float left = tipDown(part(copy, "LegLeft"));
      const float right = tipDown(part(copy, "LegRight"));
      EXPECT_NEAR(left, -right, 0.5f) << "AnimState " << c.animState;
      stride = std::max(stride, std::fabs(left));
      lean = std::max(lean, leanForward(part(copy, "Torso")));
    }
    EXPECT_GE(stride, c.minStride) << "AnimState " << c.animState;
    EXPECT_LE(stride, c.maxStride) << "AnimState " << c.animState;
    EXPECT_GE(lean, c.minLean) << "AnimState " << c.animState;
    EXPECT_LE(lean, c.maxLean) << "AnimState " << c.animState;
    engine::Transform& rifle = part(copy, "Rifle");
    if (c.animState == 3) {
      // At the shoulder, just below the eyes, and aimed ahead once the kick has settled.
      EXPECT_GT(rifle.localPosition().y, 1.45f);
      EXPECT_LT(rifle.localPosition().y, 1.6f);
      // Into the second half of a pass, the kick long settled.
      const auto* animator = copy.getComponent<engine::anim::Animator>();
      for (int i = 0; i < 60 && std::fmod(animator->normalizedTime(), 1.0f) < 0.5f; ++i) engine.step(kStep);
      EXPECT_NEAR(tipDown(rifle), 0.0f, 1.0f);
      const engine::Vec3 aim = rifle.forward();
      EXPECT_GT(glm::dot(aim, copy.transform().forward()), 0.999f);
    } else {
      EXPECT_LT(rifle.localPosition().y, 1.45f) << "AnimState " << c.animState;
    }
    engine.destroy(copy);
    engine.step(kStep);
  }
}

// Shots meet the arms where the attack raises them: the right arm takes an arm's share.
TEST_P(SoldierPose, AShotAtARaisedArmHitsTheArm) {
  engine::GameObject& copy = soldier(3);
  run(0.4f);
  engine::Transform& arm = part(copy, "ArmRight");
  // The forearm by the hand, out in front of the chest and clear of the rifle.
  const engine::Vec3 target = arm.transformPoint({0.03f, -0.03f, 0.2f});
  ASSERT_LT(target.z, -0.17f);
  auto* health = copy.getComponent<framework::CharacterHealth>();
  const framework::ShotOutcome outcome = playerShot(target, 10.0f);
  EXPECT_TRUE(outcome.reachedTarget);
  EXPECT_FLOAT_EQ(health->hitPoints, 95.0f);  // arms take half
}

// A soldier shot dead mid-stride drops: his bodies leave the walk and fall to the floor.
TEST_P(SoldierPose, AWalkingSoldierKilledFallsIntoHisRagdoll) {
  engine::GameObject& copy = soldier(1);
  run(0.5f);
  engine::Transform& torso = part(copy, "Torso");
  const framework::ShotOutcome outcome = playerShot(torso.position(), 150.0f);
  ASSERT_TRUE(outcome.killed);
  ASSERT_TRUE(copy.getComponent<framework::CharacterHealth>()->ragdollActive());
  const std::string name = copy.name();
  run(2.0f);
  EXPECT_LT(torso.position().y, 0.6f);
  // The head has come down with him, not held up at its posed height; the parts lie as a body
  // of their own.
  engine::GameObject* corpse = engine.find(name + "-ragdoll");
  ASSERT_NE(corpse, nullptr);
  EXPECT_LT(part(*corpse, "Head").position().y, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(BothSides, SoldierPose, ::testing::Values("soldier_enemy", "soldier_ally"));

}  // namespace
}  // namespace game
