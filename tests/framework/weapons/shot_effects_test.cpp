// The look of a gun's shots: the muzzle flash and tracer come and go with the shot, marks land
// where the pellet hit (never on a "NoHitMark" surface or a character), and the pool of marks stays its size.

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <iterator>
#include <vector>

#include "engine/core/math.hpp"
#include "framework/combat/combat_world.hpp"
#include "framework/weapons/shot_effects.hpp"

namespace framework::testing {
namespace {

struct EffectsWorld : CombatWorld {
  /// The effects wake (and make their pool) with the gun object, after the pool size is set.
  explicit EffectsWorld(int markPoolSize = 32) {
    gunObject->setActive(false);
    addGun();
    effects = &gunObject->addComponent<ShotEffects>();
    effects->markPoolSize = markPoolSize;
    gunObject->setActive(true);
  }
  int activeMarks() const {
    int n = 0;
    for (const auto& mark : effects->marks()) n += mark && mark->activeSelf() ? 1 : 0;
    return n;
  }
  engine::GameObject* activeTracer() const {
    engine::GameObject* found = nullptr;
    scene->forEachObject([&](engine::GameObject& o) {
      if (o.name() == "Gun Tracer" && o.activeSelf()) found = &o;
    });
    return found;
  }
  ShotEffects* effects = nullptr;
};

TEST(ShotEffects, TheFlashAndTracerShowAfterAShotAndHideWithinTheirTime) {
  EffectsWorld w;
  w.prop(5.5f);
  w.step();
  ASSERT_NE(w.effects->flash(), nullptr);
  EXPECT_FALSE(w.effects->flash()->activeSelf());
  w.gun->Fire();
  ASSERT_EQ(w.gun->shotsFired(), 1);
  EXPECT_TRUE(w.effects->flash()->activeSelf());
  // The flash sits at the barrel, in front of the gun.
  const engine::Vec3 muzzle = w.effects->flash()->transform().position();
  EXPECT_NEAR(glm::length(muzzle - w.effects->muzzleOffset), 0.0f, 1e-4f);
  // The tracer runs from the barrel to the prop's near face (z = 5).
  engine::GameObject* tracer = w.activeTracer();
  ASSERT_NE(tracer, nullptr);
  EXPECT_NEAR(tracer->transform().localScale().z, 5.0f - muzzle.z, 1e-3f);
  EXPECT_NEAR(tracer->transform().position().z, 0.5f * (5.0f + muzzle.z), 1e-3f);

  w.engine.step(0.02f);
  EXPECT_TRUE(w.effects->flash()->activeSelf());
  EXPECT_NE(w.activeTracer(), nullptr);
  w.engine.step(0.04f);
  EXPECT_FALSE(w.effects->flash()->activeSelf());
  EXPECT_EQ(w.activeTracer(), nullptr);
}

TEST(ShotEffects, AMarkLandsFlatAtTheHitPointUnlessTheSurfaceIsTaggedNoHitMark) {
  struct Case {
    const char* what;
    const char* tag;
    bool marked;
  };
  const Case cases[] = {
      {"an untagged box", "", true},
      {"a box tagged NoHitMark", "NoHitMark", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EffectsWorld w;
    w.prop(5.5f).gameObject().setTag(c.tag);
    w.step();
    w.hold(1);
    ASSERT_EQ(w.gun->shotsFired(), 1);
    EXPECT_EQ(w.activeMarks(), c.marked ? 1 : 0);
    if (!c.marked) continue;
    const engine::GameObject& mark = *w.effects->marks().front();
    // On the near face, facing back along the ray, thin across the surface.
    EXPECT_NEAR(glm::length(mark.transform().position() - engine::Vec3(0.0f, 0.0f, 5.0f)), 0.0f, 0.01f);
    EXPECT_NEAR(glm::dot(mark.transform().forward(), engine::Vec3(0.0f, 0.0f, -1.0f)), 1.0f, 1e-4f);
    EXPECT_LT(mark.transform().localScale().z, mark.transform().localScale().x);
  }
}

TEST(ShotEffects, AMarkGoesWithTheSurfaceItWasLaidOn) {
  EffectsWorld w;
  BreakableProp& prop = w.prop(5.5f);
  w.step();
  w.hold(1);
  ASSERT_EQ(w.activeMarks(), 1);
  prop.gameObject().setActive(false);
  w.step();
  EXPECT_EQ(w.activeMarks(), 0);
}

TEST(ShotEffects, ACharacterHitTakesNoMark) {
  // A mark stays where it was laid; a soldier walks on and would leave it hanging in the air.
  EffectsWorld w;
  const auto soldier = w.character(5.5f, 1, 100.0f);
  w.step();
  w.hold(1);
  ASSERT_EQ(w.gun->shotsFired(), 1);
  ASSERT_LT(soldier.health->hitPoints, 100.0f) << "the shot reached him";
  EXPECT_EQ(w.activeMarks(), 0);
}

TEST(ShotEffects, OnlyTheMarksOfTheSurfaceThatGoesAreHiddenHoweverTheyInterleave) {
  EffectsWorld w;
  w.step();
  engine::GameObject& wall = w.scene->createObject("Wall");
  engine::GameObject& crate = w.scene->createObject("Crate");
  engine::GameObject* laidOn[] = {&wall, &crate, &crate, &wall, &crate, &wall};
  for (engine::GameObject* surface : laidOn)
    w.effects->pelletLanded(engine::Vec3(0.0f, 0.0f, 5.0f), engine::Vec3(0.0f, 0.0f, -1.0f), surface);
  auto shown = [&] {
    std::vector<bool> out;
    for (size_t i = 0; i < std::size(laidOn); ++i) out.push_back(w.effects->marks()[i]->activeSelf());
    return out;
  };
  w.step();
  EXPECT_EQ(shown(), std::vector<bool>(6, true));
  crate.setActive(false);
  w.step();
  EXPECT_EQ(shown(), (std::vector<bool>{true, false, false, true, false, true}));
  crate.setActive(true);
  w.step();
  EXPECT_EQ(shown(), (std::vector<bool>{true, false, false, true, false, true})) << "a hidden mark stays hidden";
  w.engine.destroy(wall);
  w.step(2);  // gone at the end of the first frame, its marks hidden in the next
  EXPECT_EQ(shown(), std::vector<bool>(6, false));
}

TEST(ShotEffects, EveryShotsTracerHidesWithinItsTime) {
  EffectsWorld w;
  w.prop(5.5f);
  w.step();
  for (int shot = 0; shot < 3; ++shot) {
    SCOPED_TRACE(shot);
    w.effects->shotFired();
    w.effects->pelletLanded(engine::Vec3(0.0f, 0.0f, 5.0f), engine::Vec3(0.0f, 0.0f, -1.0f), nullptr);
    EXPECT_NE(w.activeTracer(), nullptr);
    w.engine.step(0.1f);
    EXPECT_EQ(w.activeTracer(), nullptr);
  }
}

TEST(ShotEffects, AMissLeavesNoMark) {
  EffectsWorld w;
  w.step();
  w.hold(1);
  ASSERT_EQ(w.gun->shotsFired(), 1);
  EXPECT_EQ(w.activeMarks(), 0);
}

TEST(ShotEffects, ThePoolOfMarksNeverGrowsPastItsSizeAndReusesTheOldest) {
  EffectsWorld w(4);
  w.prop(5.5f, 0, 1.0e6f);
  w.step();
  const size_t objects = w.scene->objectCount();
  const int shots = w.hold(30);
  ASSERT_GT(shots, 4);
  EXPECT_EQ(w.effects->marksLaid(), shots);
  EXPECT_EQ(w.effects->marks().size(), 4u);
  EXPECT_EQ(w.activeMarks(), 4);
  EXPECT_EQ(w.scene->objectCount(), objects);
}

TEST(ShotEffects, AMeleeStrikeShowsNothing) {
  EffectsWorld w;
  w.gun->meleeSwingDelay = 0.05f;
  w.prop(1.0f);
  w.step();
  w.gun->Fire();
  ASSERT_EQ(w.gun->shotsFired(), 1);
  EXPECT_FALSE(w.effects->flash()->activeSelf());
  w.step(2);
  EXPECT_EQ(w.activeMarks(), 0);
}

}  // namespace
}  // namespace framework::testing
