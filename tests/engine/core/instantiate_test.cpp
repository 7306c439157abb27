// Copies of objects (Engine::instantiate): children, components, field values and references.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/event.hpp"
#include "engine/core/math.hpp"
#include "engine/core/type_builder.hpp"
#include "test_components.hpp"

namespace engine {
namespace {

using testkit::journal;
using testkit::journalCount;
using testkit::Probe;

/// Holds references of every kind, and notes where it stood when it woke.
class Linker : public Component {
  TALON_COMPONENT(Linker, Component)
 public:
  // Keeps what the component sees at the moment it wakes. This is how a test tells a copy that was
  // placed and given its children before waking from one that was moved or completed afterwards.
  void awake() override {
    positionAtAwake = transform().position();
    rotationAtAwake = transform().rotation();
    childrenAtAwake = transform().childCount();
  }
  void Fire() {}

  float damage = 0.0f;
  std::string label;
  Ref<GameObject> object;
  Ref<Probe> probe;
  std::vector<Ref<GameObject>> objects;
  Event onFire;

  Vec3 positionAtAwake{0.0f};
  Quat rotationAtAwake{1.0f, 0.0f, 0.0f, 0.0f};
  // No object can have -1 children, so this value marks a Linker that has not woken yet.
  int childrenAtAwake = -1;
};
// Registers by name the fields whose values the copy tests follow. The three AtAwake members are
// not registered; each Linker fills them in its own awake, so in a copy they describe the copy's
// waking and not the original's.
TALON_DEFINE_COMPONENT(Linker) {
  b.field("damage", &Linker::damage);
  b.field("label", &Linker::label);
  b.field("object", &Linker::object);
  b.field("probe", &Linker::probe);
  b.field("objects", &Linker::objects);
  b.field("onFire", &Linker::onFire);
  b.op("Fire", &Linker::Fire);
}

// Compares within 1e-4 because positions that went through rotation and scale in float arithmetic
// rarely come out exact.
void expectNear(Vec3 actual, Vec3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// Turret (Linker, Probe)
//   Barrel (Linker, Probe), local (0, 1, 2)
// Target (Probe), outside the copied subtree
class Instantiate : public testkit::EngineTest {
 protected:
  // Sets up references that go down into the copied subtree, up to its root and out of it to
  // Target. A copy of Turret must redirect the first two to its own objects and keep the last as
  // it is.
  Instantiate() {
    turretLinker.damage = 12.5f;
    turretLinker.label = "turret";
    turretLinker.object = &barrel;  // inside
    turretLinker.probe = &barrelProbe;
    // One list holds an inside object, an outside one and the owner itself, so every element has
    // to be redirected or kept on its own, with the order unchanged.
    turretLinker.objects = {&barrel, &target, &turret};
    // A persistent call stores a target reference and an operation name. The first target is
    // inside the subtree and the second outside, so event targets are checked by the same rule as
    // plain fields.
    turretLinker.onFire.addPersistentCall({Ref<Component>(&barrelProbe), "Ping", {}});
    turretLinker.onFire.addPersistentCall({Ref<Component>(&targetProbe), "Ping", {}});
    barrelLinker.object = &turret;      // inside: its own parent
    barrelLinker.probe = &targetProbe;  // outside
    barrel.transform().setLocalPosition({0, 1, 2});
    barrel.setTag("Weapon");
    // Stretched along z alone, so Barrel's local z of 2 becomes 6 in world space. A copy that lost
    // the scale would put its Barrel in a visibly different place.
    turret.transform().setLocalScale({1, 1, 3});
    journal().clear();
  }

  // Objects come before components here because members are initialised in this order and each
  // component needs its object.
  GameObject& turret = scene.createObject("Turret");
  GameObject& barrel = scene.createObject("Barrel", &turret.transform());
  GameObject& target = scene.createObject("Target");
  Linker& turretLinker = turret.addComponent<Linker>();
  Probe& turretProbe = turret.addComponent<Probe>();
  Linker& barrelLinker = barrel.addComponent<Linker>();
  Probe& barrelProbe = barrel.addComponent<Probe>();
  Probe& targetProbe = target.addComponent<Probe>();
};

TEST_F(Instantiate, CopiesTheSubtreeWithReferencesInsideItPointingAtTheCopies) {
  const Vec3 position{5, 0, 0};
  // The angles are in degrees, and a quarter turn about y carries the z axis onto the x axis.
  const Quat rotation = math::euler(0, 90, 0);
  GameObject& copy = engine.instantiate(turret, position, rotation);

  ASSERT_NE(&copy, &turret);
  // This has to be an ASSERT: the next line uses the first child, which would not exist if the
  // count were wrong.
  ASSERT_EQ(copy.transform().childCount(), 1);
  GameObject& copyBarrel = copy.transform().child(0)->gameObject();
  EXPECT_EQ(copy.name(), "Turret");
  EXPECT_EQ(copyBarrel.name(), "Barrel");
  EXPECT_EQ(copyBarrel.tag(), "Weapon");
  // Without a parent argument the copy becomes a root object, in the same scene as the original.
  EXPECT_EQ(copy.transform().parent(), nullptr);
  EXPECT_EQ(&copy.scene(), &scene);

  auto* linker = copy.getComponent<Linker>();
  auto* innerLinker = copyBarrel.getComponent<Linker>();
  auto* innerProbe = copyBarrel.getComponent<Probe>();
  ASSERT_NE(linker, nullptr);
  ASSERT_NE(innerLinker, nullptr);
  ASSERT_NE(innerProbe, nullptr);
  ASSERT_NE(copy.getComponent<Probe>(), nullptr);
  // The copy has to own a Probe of its own. If the original's were shared, the reference checks
  // below could not tell a redirected reference from an unchanged one.
  EXPECT_NE(innerProbe, &barrelProbe);

  EXPECT_EQ(linker->damage, 12.5f);
  EXPECT_EQ(linker->label, "turret");
  EXPECT_EQ(linker->object.get(), &copyBarrel);
  EXPECT_EQ(linker->probe.get(), innerProbe);
  ASSERT_EQ(linker->objects.size(), 3u);
  EXPECT_EQ(linker->objects[0].get(), &copyBarrel);
  EXPECT_EQ(linker->objects[1].get(), &target);  // outside: still the original
  // A reference to the copied root itself is redirected as well, not only those to its children.
  EXPECT_EQ(linker->objects[2].get(), &copy);
  EXPECT_EQ(innerLinker->object.get(), &copy);
  EXPECT_EQ(innerLinker->probe.get(), &targetProbe);
  ASSERT_EQ(linker->onFire.persistentCalls().size(), 2u);
  EXPECT_EQ(linker->onFire.persistentCalls()[0].target.get(), innerProbe);
  EXPECT_EQ(linker->onFire.persistentCalls()[1].target.get(), &targetProbe);

  // The originals are untouched.
  EXPECT_EQ(turretLinker.object.get(), &barrel);
  EXPECT_EQ(turretLinker.probe.get(), &barrelProbe);
  EXPECT_EQ(barrelLinker.object.get(), &turret);

  // Woken in place: the creation steps saw the given placement and the whole subtree.
  expectNear(linker->positionAtAwake, position);
  EXPECT_LT(math::angle(linker->rotationAtAwake, rotation), 0.01f);
  EXPECT_EQ(linker->childrenAtAwake, 1);
  // Barrel sits at (0, 1, 2) under a parent stretched 3x along its z, turned 90 degrees.
  expectNear(innerLinker->positionAtAwake, {11, 1, 0});
  // Local (0, 1, 2) is stretched to (0, 1, 6), turned to (6, 1, 0) and moved by (5, 0, 0), which
  // gives (11, 1, 0). The same value at waking and now shows that nothing moved in between.
  expectNear(copyBarrel.transform().position(), {11, 1, 0});
  // The originals woke before the constructor cleared the journal, so the one line for each name
  // belongs to the copy.
  EXPECT_EQ(journalCount("Turret.awake"), 1);
  EXPECT_EQ(journalCount("Barrel.awake"), 1);
  // No frame has run yet, so neither the original nor the copy has had its start step; the next
  // step gives both of theirs.
  EXPECT_EQ(journalCount("Turret.start"), 0);

  engine.step(testkit::kFrame);
  EXPECT_EQ(journalCount("Turret.start"), 2);  // the original and the copy
}

TEST_F(Instantiate, ACopyOfAnInactiveTemplateStaysAsleepUntilActivated) {
  turret.setActive(false);
  journal().clear();
  GameObject& copy = engine.instantiate(turret, {1, 2, 3}, Quat(1, 0, 0, 0));
  // The copy takes over the template's own inactive flag. Its Barrel is held asleep by the parent
  // alone, so the single setActive below wakes both.
  EXPECT_FALSE(copy.activeSelf());
  EXPECT_TRUE(journal().empty());
  copy.setActive(true);
  EXPECT_EQ(journalCount("Turret.awake"), 1);
  EXPECT_EQ(journalCount("Barrel.awake"), 1);
  // The position given to instantiate was stored while the copy slept and is already in place when
  // awake runs.
  expectNear(copy.getComponent<Linker>()->positionAtAwake, {1, 2, 3});
}

TEST_F(Instantiate, ACopyUnderAParentKeepsTheOriginalsLocalPlacement) {
  GameObject& mount = scene.createObject("Mount");
  mount.transform().setLocalPosition({0, 10, 0});
  // Only Barrel is copied here, so Turret, its parent, now counts as outside.
  GameObject& copy = engine.instantiate(barrel, &mount.transform());
  EXPECT_EQ(copy.transform().parent(), &mount.transform());
  // Barrel's local (0, 1, 2) is kept and now counts from Mount at (0, 10, 0), which gives (0, 11,
  // 2). Turret's stretch no longer applies, so z stays 2 and does not become 6.
  expectNear(copy.transform().position(), {0, 11, 2});
  expectNear(copy.getComponent<Linker>()->positionAtAwake, {0, 11, 2});
  // Barrel's reference to its parent pointed outside the copied subtree, so it still does.
  EXPECT_EQ(copy.getComponent<Linker>()->object.get(), &turret);
}

}  // namespace
}  // namespace engine
