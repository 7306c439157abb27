// Placements in a hierarchy: world values of nested children, re-parenting, and the tree rule.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/math.hpp"
#include "test_components.hpp"

namespace engine {
namespace {

using testkit::journal;
using testkit::Lines;
using testkit::Probe;

// An absolute tolerance, suited to coordinates of everyday size. Near 200000, neighbouring floats
// are about 0.0156 apart, so there it accepts nothing but the exact value.
constexpr float kTolerance = 1e-4f;

void expectNearVec(Vec3 actual, Vec3 expected) {
  EXPECT_NEAR(actual.x, expected.x, kTolerance);
  EXPECT_NEAR(actual.y, expected.y, kTolerance);
  EXPECT_NEAR(actual.z, expected.z, kTolerance);
}

// Compares by the angle between the two turns, because different numbers can describe the same
// turn: a quaternion and its negation, for example.
void expectSameRotation(Quat actual, Quat expected) { EXPECT_LT(math::angle(actual, expected), 0.01f); }

// The defaults form the identity placement, so a table row may stop early: {{1, 2, 3}} is a
// position with no turn and a scale of 1.
struct Placement {
  Vec3 position{0.0f};
  Vec3 eulerDegrees{0.0f};
  Vec3 scale{1.0f};
};

// Writes all three local values, so nothing of an earlier case survives in a node that is placed
// again.
void place(Transform& t, const Placement& p) {
  t.setLocalPosition(p.position);
  t.setLocalEulerAngles(p.eulerDegrees);
  t.setLocalScale(p.scale);
}

// The members are initialized in the order they are declared, after the base class has made the
// scene. Each one takes the transform of the one before it as parent, so this order must stay.
class Hierarchy : public testkit::EngineTest {
 protected:
  GameObject& root = scene.createObject("Root");
  GameObject& child = scene.createObject("Child", &root.transform());
  GameObject& grandchild = scene.createObject("Grandchild", &child.transform());
};

// The three placements are local, each relative to its parent. The expected positions and the
// expected rotation are world values.
struct NestedCase {
  const char* what;
  Placement root, child, grandchild;
  Vec3 childPosition, grandchildPosition;
  Vec3 grandchildEuler;
};

// A child's world position is its local offset scaled, then turned, then moved by its parent. In
// "everything at once" the child's (0, 0, 1) doubles to (0, 0, 2), the yaw of 90 turns it to (2,
// 0, 0), and the root's 5 makes x 7. The two yaws cancel, so the grandchild's (0, 1, 1) is only
// doubled and lands at (7, 2, 2).
TEST_F(Hierarchy, NestedChildrenComposeTheirParentsPlacements) {
  const NestedCase cases[] = {
      {"translations add up", {{1, 2, 3}}, {{10, 0, 0}}, {{0, 0, 5}}, {11, 2, 3}, {11, 2, 8}, {0, 0, 0}},
      {"a parent's yaw turns its children",
       {{0, 0, 0}, {0, 90, 0}},
       {{0, 0, 1}},
       {{0, 0, 1}},
       {1, 0, 0},
       {2, 0, 0},
       {0, 90, 0}},
      {"yaws add up",
       {{0, 0, 0}, {0, 90, 0}},
       {{0, 0, 2}, {0, 90, 0}},
       {{0, 0, 1}},
       {2, 0, 0},
       {2, 0, -1},
       {0, 180, 0}},
      {"a parent's pitch tips its children down",
       {{0, 0, 0}, {90, 0, 0}},
       {{0, 0, 1}},
       {{0, 0, 1}},
       {0, -1, 0},
       {0, -2, 0},
       {90, 0, 0}},
      {"scales stretch the offsets below them",
       {{0, 0, 0}, {0, 0, 0}, {2, 2, 2}},
       {{1, 0, 0}, {0, 0, 0}, {3, 3, 3}},
       {{0, 1, 0}},
       {2, 0, 0},
       {2, 6, 0},
       {0, 0, 0}},
      {"everything at once",
       {{5, 0, 0}, {0, 90, 0}, {2, 2, 2}},
       {{0, 0, 1}, {0, -90, 0}},
       {{0, 1, 1}},
       {7, 0, 0},
       {7, 2, 2},
       {0, 0, 0}},
  };
  for (const NestedCase& c : cases) {
    SCOPED_TRACE(c.what);
    place(root.transform(), c.root);
    place(child.transform(), c.child);
    place(grandchild.transform(), c.grandchild);
    expectNearVec(child.transform().position(), c.childPosition);
    expectNearVec(grandchild.transform().position(), c.grandchildPosition);
    expectSameRotation(grandchild.transform().rotation(), math::euler(c.grandchildEuler));
    // The matrix and the inverse agree with the derived values.
    expectNearVec(grandchild.transform().transformPoint(Vec3(0.0f)), c.grandchildPosition);
    expectNearVec(grandchild.transform().inverseTransformPoint(c.grandchildPosition), Vec3(0.0f));
    // Taking the grandchild's world position back through its parent must give its local position
    // again. In the last case (7, 2, 2) less (7, 0, 0) is (0, 2, 2), and halving it gives (0, 1,
    // 1).
    expectNearVec(child.transform().inverseTransformPoint(c.grandchildPosition), c.grandchild.position);
  }
}

enum class ReadBefore { Nothing, Grandchild, ChildOnly, RootOnly };

TEST_F(Hierarchy, MovingAnAncestorMovesEveryDescendantWhateverWasReadBefore) {
  // World values are cached: each read pattern leaves a different mix of fresh and stale nodes.
  for (const ReadBefore read :
       {ReadBefore::Nothing, ReadBefore::Grandchild, ReadBefore::ChildOnly, ReadBefore::RootOnly}) {
    SCOPED_TRACE(static_cast<int>(read));
    // The previous pass left the root moved and turned and the child scaled, so each pass starts
    // by placing all three again. The reads below must come after this and before the first move,
    // or they would not decide which nodes are fresh when the root moves.
    place(root.transform(), {{0, 0, 0}});
    place(child.transform(), {{1, 0, 0}});
    place(grandchild.transform(), {{0, 1, 0}});
    switch (read) {
      case ReadBefore::Nothing: break;
      case ReadBefore::Grandchild: (void)grandchild.transform().position(); break;
      case ReadBefore::ChildOnly: (void)child.transform().position(); break;
      case ReadBefore::RootOnly: (void)root.transform().position(); break;
    }
    root.transform().setLocalPosition({0, 0, 10});
    expectNearVec(grandchild.transform().position(), {1, 1, 10});
    // A yaw of 90 turns +X to -Z, so the child's offset (1, 0, 0) becomes (0, 0, -1) and it lands
    // at z 9. The grandchild's offset points up, along the axis of the turn, and stays as it is.
    root.transform().setLocalEulerAngles({0, 90, 0});
    expectNearVec(child.transform().position(), {0, 0, 9});
    expectNearVec(grandchild.transform().position(), {0, 1, 9});
    // The child's scale stretches the offset below it but does not move the child: the
    // grandchild's height goes from 1 to 2, and the world step up of 5 then makes it 7.
    child.transform().setLocalScale({2, 2, 2});
    expectNearVec(grandchild.transform().position(), {0, 2, 9});
    root.transform().translate({0, 5, 0}, Space::World);
    expectNearVec(grandchild.transform().position(), {0, 7, 9});
  }
}

TEST_F(Hierarchy, AChainFarDeeperThanAnySceneIsBuiltMovedAndPlaced) {
  // Each link one step up from the last: the placements compose along the whole chain, and
  // neither building, moving nor reading it walks the chain once per link (or recurses down it).
  constexpr int kLinks = 200'000;
  Transform* last = &root.transform();
  for (int i = 0; i < kLinks; ++i) {
    // Only the address of the last link is carried to the next round, so a transform must stay
    // where it is in memory while the scene grows.
    Transform& link = scene.createObject("Link", last).transform();
    link.setLocalPosition({0, 1, 0});
    last = &link;
  }
  expectNearVec(last->position(), {0, kLinks, 0});
  root.transform().setLocalPosition({3, 0, 0});
  expectNearVec(last->position(), {3, kLinks, 0});
  last->setPosition({0, 0, 0});
  // The last link's parent stands at (3, kLinks - 1, 0), so a world position at the origin is a
  // local one of (-3, -199999, 0).
  expectNearVec(last->localPosition(), {-3, -kLinks + 1.0f, 0});
}

// The setter has to undo the yaw, the roll and the scale of both ancestors to find local values
// that give the target. The scale is the same on each axis, so the combined placement has no shear
// and the asked rotation can be met exactly.
TEST_F(Hierarchy, SettingAWorldPlacementUnderATurnedScaledParentLandsThere) {
  place(root.transform(), {{3, 0, 0}, {0, 90, 0}, {2, 2, 2}});
  place(child.transform(), {{0, 0, 1}, {0, 0, 30}});
  const Vec3 target{-4, 5, 6};
  const Quat facing = math::euler(10, 20, 30);
  grandchild.transform().setPositionAndRotation(target, facing);
  expectNearVec(grandchild.transform().position(), target);
  expectSameRotation(grandchild.transform().rotation(), facing);
}

// The two flags pick the new parent together: toOther leads to Other, otherwise a mover that
// starts under Root goes to the scene root and one that starts at the scene root goes to Root.
struct ReparentCase {
  const char* what;
  bool startUnderRoot;  // else at the scene root
  bool toOther;         // else to nothing (the scene root) or to Root
  bool worldPositionStays;
};

TEST_F(Hierarchy, SetParentKeepsTheWorldPlacementOrTheLocalOneAsAsked) {
  GameObject& other = scene.createObject("Other");
  place(root.transform(), {{10, 0, 0}, {0, 90, 0}, {2, 2, 2}});
  place(other.transform(), {{0, 4, 0}, {30, 0, 0}, {1, 1, 1}});
  const ReparentCase cases[] = {
      {"scene root to Root, world kept", false, false, true},
      {"scene root to Root, local kept", false, false, false},
      {"Root to the scene root, world kept", true, false, true},
      {"Root to the scene root, local kept", true, false, false},
      {"Root to Other, world kept", true, true, true},
      {"Root to Other, local kept", true, true, false},
  };
  for (const ReparentCase& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject& mover = scene.createObject("Mover", c.startUnderRoot ? &root.transform() : nullptr);
    place(mover.transform(), {{1, 2, 3}, {0, 45, 0}, {1, 1, 1}});
    // Copies taken before the move, since the same getters answer for the new parent afterwards.
    // Under Root the local (1, 2, 3) doubles to (2, 4, 6), turns to (6, 4, -2) and starts at world
    // (16, 4, -2).
    const Vec3 worldBefore = mover.transform().position();
    const Quat rotationBefore = mover.transform().rotation();
    const Vec3 scaleBefore = mover.transform().lossyScale();
    const Vec3 localBefore = mover.transform().localPosition();
    const Quat localRotationBefore = mover.transform().localRotation();

    Transform* newParent = c.toOther ? &other.transform() : (c.startUnderRoot ? nullptr : &root.transform());
    ASSERT_TRUE(mover.transform().setParent(newParent, c.worldPositionStays));
    EXPECT_EQ(mover.transform().parent(), newParent);
    if (c.worldPositionStays) {
      expectNearVec(mover.transform().position(), worldBefore);
      expectSameRotation(mover.transform().rotation(), rotationBefore);
      expectNearVec(mover.transform().lossyScale(), scaleBefore);
    } else {
      expectNearVec(mover.transform().localPosition(), localBefore);
      expectSameRotation(mover.transform().localRotation(), localRotationBefore);
      // With the local placement kept, the world position follows from the new parent alone. At
      // the scene root there is no parent to apply, so world and local are equal.
      const Vec3 expected = newParent ? newParent->transformPoint(localBefore) : localBefore;
      expectNearVec(mover.transform().position(), expected);
    }
    // The scene's roots follow the move.
    const std::vector<GameObject*> roots = scene.roots();
    const bool isRoot = std::find(roots.begin(), roots.end(), &mover) != roots.end();
    EXPECT_EQ(isRoot, newParent == nullptr);
    // Each case makes its own mover and removes it at once, so no earlier mover is left among the
    // roots or children. The reference must not be used after this.
    engine.destroyImmediate(mover);
  }
}

TEST_F(Hierarchy, SetParentRefusesToMakeACycle) {
  struct Attempt {
    const char* what;
    GameObject* mover;
    GameObject* parent;
  };
  const Attempt attempts[] = {
      {"under itself", &child, &child},
      {"under its child", &child, &grandchild},
      {"under its grandchild", &root, &grandchild},
  };
  // Each node is offset along an axis of its own, so the grandchild's world position (1, 1, 1) has
  // one coordinate from each link, and a link lost in a refused move would show.
  place(root.transform(), {{1, 0, 0}});
  place(child.transform(), {{0, 1, 0}});
  place(grandchild.transform(), {{0, 0, 1}});
  for (const Attempt& a : attempts) {
    SCOPED_TRACE(a.what);
    // The capture has to exist before the refused call in order to hold its message, and a new one
    // for each attempt keeps an earlier message from satisfying the check.
    log::Capture capture;
    EXPECT_FALSE(a.mover->transform().setParent(&a.parent->transform()));
    EXPECT_TRUE(capture.contains("cannot parent"));
    EXPECT_EQ(root.transform().parent(), nullptr);
    EXPECT_EQ(child.transform().parent(), &root.transform());
    EXPECT_EQ(grandchild.transform().parent(), &child.transform());
    EXPECT_EQ(root.transform().childCount(), 1);
    EXPECT_EQ(child.transform().childCount(), 1);
    EXPECT_EQ(grandchild.transform().childCount(), 0);
    EXPECT_EQ(scene.roots(), std::vector<GameObject*>{&root});
    expectNearVec(grandchild.transform().position(), {1, 1, 1});
  }
}

TEST_F(Hierarchy, MovingUnderAnInactiveParentDeactivatesAndMovingOutReactivates) {
  GameObject& shelf = scene.createObject("Shelf");
  shelf.setActive(false);
  GameObject& item = scene.createObject("Item");
  item.addComponent<Probe>();
  // Drops what adding the probe wrote, so the final comparison covers the two moves only. It is
  // exact: one disable, one enable, and no second awake.
  journal().clear();
  item.transform().setParent(&shelf.transform());
  EXPECT_FALSE(item.activeInHierarchy());
  // The item's own flag is not touched by the inactive shelf, and that is what lets it become
  // active again once it is moved out.
  EXPECT_TRUE(item.activeSelf());
  item.transform().setParent(nullptr);
  EXPECT_TRUE(item.activeInHierarchy());
  EXPECT_EQ(journal(), (Lines{"Item.onDisable", "Item.onEnable"}));
}

}  // namespace
}  // namespace engine
