// Rays, sweeps, line tests and overlaps against small fixture levels.

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"

namespace engine::physics {
namespace {

// Checks the physics world's rays, line tests, sweeps and overlaps against distances, normals and
// names worked out by hand from simple shapes. googletest builds a new fixture for each test, so
// each has its own engine, level and physics world. A test places objects through their
// transforms, queries the world, and turns the hits into object names or compares their numbers.
// Loops that build objects for each case destroy them and step the engine before the next case, or
// leftovers would stand in its ray's way. A unit box centred at z on the axis has its near face at
// z - 0.5, which gives many of the expected distances.
class PhysicsQueries : public ::testing::Test {
 protected:
  // Returns the collider, not the object, so that a test can go on to change it or reach its
  // object and transform. The position is the box's centre, and the default size leaves half a
  // unit on each side of it.
  BoxCollider& box(const std::string& name, Vec3 position, Vec3 size = Vec3(1.0f), int layer = 0) {
    GameObject& o = scene.createObject(name);
    o.setLayer(layer);
    o.transform().setPosition(position);
    auto& c = o.addComponent<BoxCollider>();
    c.size = size;
    return c;
  }
  // A miss becomes "none", so hits and misses compare as plain strings; no test object may carry
  // that name. It reads the name through the hit's object, so the object must still exist.
  std::string nameOf(const std::optional<RaycastHit>& hit) const { return hit ? hit->object->name() : "none"; }
  // Keeps the order of the hits, which the test of Bullet's order relies on.
  std::vector<std::string> names(const std::vector<RaycastHit>& hits) const {
    std::vector<std::string> out;
    for (const RaycastHit& h : hits) out.push_back(h.object->name());
    return out;
  }

  // Must stay declared before the two references below: members are initialised in order of
  // declaration, and both initialisers use the engine.
  Engine engine;
  Scene& scene = engine.createScene("level");
  PhysicsWorld& world = physicsWorld(engine);
};

// --- Layer masks ----------------------------------------------------------------------------------

TEST_F(PhysicsQueries, RaysSeeOnlyTheLayersInTheirMask) {
  // One box per layer along +z, nearest first: 5, 18, 10, 13, 0, 20.
  const int layers[] = {5, 18, 10, 13, 0, 20};
  // Centres fall at z = 2, 4, 6, 8, 10 and 12. Unit boxes leave a gap of 1 between neighbours, and
  // the last one is well within the ray's 30 units, so only the mask decides what is seen.
  for (int i = 0; i < 6; ++i) box("L" + std::to_string(layers[i]), Vec3(0, 0, 2.0f * (i + 1)), Vec3(1.0f), layers[i]);

  // The nearest box that passes the mask, which is what a single ray must return, and the full
  // set, which the all-hits ray must return.
  struct Case {
    uint32_t mask;
    std::string first;
    std::vector<std::string> all;  // in any order
  };
  // 1059841 is 1048576 + 8192 + 2048 + 1024 + 1, that is bits 20, 13, 11, 10 and 0. No box is on
  // layer 11, so four names remain. L5 at z = 2 and L18 at z = 4 are filtered out, which makes L10
  // at z = 6 the first hit.
  const Case cases[] = {
      {kAllLayers, "L5", {"L0", "L10", "L13", "L18", "L20", "L5"}},
      {1059841u, "L10", {"L0", "L10", "L13", "L20"}},  // the soldiers' sight: layers 0, 10, 11, 13, 20
      {270337u, "L18", {"L0", "L13", "L18"}},          // the unarmed aim: layers 0, 13, 18
      {layerBit(20), "L20", {"L20"}},
      {0u, "none", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    EXPECT_EQ(nameOf(world.raycast(Vec3(0), math::kForward, 30.0f, c.mask)), c.first);
    std::vector<std::string> all = names(world.raycastAll(Vec3(0), math::kForward, 30.0f, c.mask));
    // Only the set matters here, so the order the hits came in is sorted away. The names sort as
    // text, which is why L5 stands last in the expected list, after L20.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, c.all);
  }
}

// --- Hits on boxes --------------------------------------------------------------------------------

// The crates soldiers look past: each ray's hit lands on the face it crosses, at the distance
// and with the face's normal that the geometry gives.
TEST_F(PhysicsQueries, ARayHitsABoxOnTheFaceItCrossesExactly) {
  // A negative distance marks a ray that must miss; its normal is then not looked at.
  struct Case {
    const char* crate;
    Vec3 size, euler, scale;
    Vec3 from, to;  // the crate stands at (0, 0, 10)
    float distance;
    Vec3 normal;
  };
  const float r = 0.70710678f;
  // For the turned crate, the half size is 1, so its front edge is at z = 10 - 1.41421 and the
  // face recedes one unit in z for each unit in x: at x = 0.5 the ray meets it at 10.5 - 1.41421 =
  // 9.08579. Seen from above, the ray drops 4 units from y = 5 to the top at y = 1 while going 4
  // along z, a way of 4 * 1.41421. The flat crate's quarter turn lays its 2-unit side along x, so
  // the face is at x = -1, 5 from the start.
  const Case cases[] = {
      {"square on", Vec3(2.0f), Vec3(0.0f), Vec3(1.0f), Vec3(0.3f, 0.2f, 0), Vec3(0.3f, 0.2f, 30), 9.0f, Vec3(0, 0, -1)},
      {"turned 45 degrees", Vec3(2.0f), Vec3(0, 45, 0), Vec3(1.0f), Vec3(0.5f, 0, 0), Vec3(0.5f, 0, 30),
       10.5f - 1.41421356f, Vec3(r, 0, -r)},
      {"stretched by its object", Vec3(1.0f), Vec3(0.0f), Vec3(1, 1, 3), Vec3(0), Vec3(0, 0, 30), 8.5f,
       Vec3(0, 0, -1)},
      {"seen from above", Vec3(2.0f), Vec3(0.0f), Vec3(1.0f), Vec3(0, 5, 6), Vec3(0, -5, 16), 4.0f * 1.41421356f,
       Vec3(0, 1, 0)},
      {"a flat crate seen from the side", Vec3(4, 0.5f, 2), Vec3(0, 90, 0), Vec3(1.0f), Vec3(-6, 0.1f, 10.5f),
       Vec3(6, 0.1f, 10.5f), 5.0f, Vec3(-1, 0, 0)},
      {"missed by a hair", Vec3(2.0f), Vec3(0.0f), Vec3(1.0f), Vec3(1.001f, 0, 0), Vec3(1.001f, 0, 30), -1.0f,
       Vec3(0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.crate);
    GameObject& o = scene.createObject("crate");
    o.transform().setPosition(Vec3(0, 0, 10));
    o.transform().setEulerAngles(c.euler);
    o.transform().setLocalScale(c.scale);
    o.addComponent<BoxCollider>().size = c.size;
    const auto hit = world.linecast(c.from, c.to);
    std::vector<RaycastHit> all;
    // The direction is passed at its full length on purpose: the hit must still report its
    // distance in world units, the same as the line test does, not as a fraction of the ray.
    world.raycastAll(c.from, c.to - c.from, glm::length(c.to - c.from), kAllLayers, all);
    // These two stop the test on a mismatch, because the block below reads the hit and the front
    // of the list and needs both to be there.
    ASSERT_EQ(hit.has_value(), c.distance >= 0.0f);
    ASSERT_EQ(all.size(), hit ? 1u : 0u);
    if (hit) {
      // The line test and the all-hits ray are held to the same distance, normal and point.
      for (const RaycastHit& h : {*hit, all.front()}) {
        EXPECT_NEAR(h.distance, c.distance, 1e-5f);
        EXPECT_NEAR(glm::length(h.normal - c.normal), 0.0f, 1e-5f);
        EXPECT_NEAR(glm::length(h.point - (c.from + glm::normalize(c.to - c.from) * c.distance)), 0.0f, 1e-5f);
      }
    }
    engine.destroy(o);
    // Stepped so that the crate is gone before the next case stands its own in the same place.
    engine.step(0.001f);
  }
}

// --- All hits -------------------------------------------------------------------------------------

TEST_F(PhysicsQueries, AllHitsComeInTheOrderBulletDeliversThemNotByDistance) {
  // Boxes along the ray, added in a scattered order; Bullet's tree walk reports them in its
  // own order, which the sight check must see unchanged.
  const float zs[] = {9, 3, 15, 6, 12, 18, 4.5f, 21, 7.5f, 1.5f};
  std::vector<BoxCollider*> boxes;
  // Tenfold heights cut to whole numbers keep the names distinct: 1.5 becomes z15 and 15 becomes
  // z150. The boxes do not touch one another, the closest centres being 1.5 apart.
  for (float z : zs) boxes.push_back(&box("z" + std::to_string(static_cast<int>(z * 10)), Vec3(0, 0, z)));
  const std::vector<std::string> ours = names(world.raycastAll(Vec3(0), math::kForward, 30.0f));

  // The same level in a bare Bullet world: same shapes, same insertion order, same bounds.
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btCollisionWorld bare(&dispatcher, &broadphase, &config);
  btBoxShape shape(btVector3(0.5f, 0.5f, 0.5f));
  // Bullet counts a box's margin inside its half extents, so the shape still reaches exactly 0.5
  // each way.
  shape.setMargin(0.04f);
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  for (size_t i = 0; i < boxes.size(); ++i) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(&shape);
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 0, zs[i])));
    // The index leads from a Bullet object back to the collider at the same place in the list, so
    // both worlds' hits can be compared by name.
    o->setUserIndex(static_cast<int>(i));
    bare.addCollisionObject(o.get());
    // Adding the object gives it the shape's plain bounds; this call widens them by Bullet's
    // contact threshold. The layout of the broadphase tree, and with it the order of the walk,
    // depends on the bounds and on when they are set, so this belongs inside the loop, straight
    // after each insertion.
    bare.updateSingleAabb(o.get());
    objects.push_back(std::move(o));
  }
  btCollisionWorld::AllHitsRayResultCallback all(btVector3(0, 0, 0), btVector3(0, 0, 30));
  bare.rayTest(btVector3(0, 0, 0), btVector3(0, 0, 30), all);
  std::vector<std::string> bullets;
  for (int i = 0; i < all.m_collisionObjects.size(); ++i)
    bullets.push_back(boxes[static_cast<size_t>(all.m_collisionObjects[i]->getUserIndex())]->gameObject().name());
  // The objects are declared after the world and so die before it. The world's destructor visits
  // whatever it still holds, so they have to be taken out first.
  for (auto& o : objects) bare.removeCollisionObject(o.get());

  ASSERT_EQ(ours.size(), boxes.size());
  EXPECT_EQ(ours, bullets);
  const std::vector<RaycastHit> hits = world.raycastAll(Vec3(0), math::kForward, 30.0f);
  // Guards the comparison above: if the hits happened to come sorted by distance, a world that
  // sorted them would pass as well.
  EXPECT_FALSE(std::is_sorted(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
    return a.distance < b.distance;
  })) << "this level was chosen so that Bullet's order is not the distance order";
}

TEST_F(PhysicsQueries, AllHitsNameEachColliderOnceWithItsNearestHit) {
  // A box set crossed twice by the ray: one hit, at its nearer box.
  GameObject& o = scene.createObject("wall pair");
  auto& mesh = o.addComponent<MeshCollider>();
  // The farther box is added first, so that taking the first box added would give 7.5 instead of
  // the nearer face at 4 - 0.5 = 3.5.
  mesh.addBox(Vec3(0, 0, 8), Vec3(1.0f));
  mesh.addBox(Vec3(0, 0, 4), Vec3(1.0f));
  const auto hits = world.raycastAll(Vec3(0), math::kForward, 30.0f);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_NEAR(hits[0].distance, 3.5f, 1e-3f);
  EXPECT_NEAR(hits[0].point.z, 3.5f, 1e-3f);
  EXPECT_NEAR(hits[0].normal.z, -1.0f, 1e-3f);
}

// --- Starting inside --------------------------------------------------------------------------------

TEST_F(PhysicsQueries, RaysAndSweepsStartingInsideAColliderDoNotReportIt) {
  // Wide enough for the slanted rays too: from (0.3, 0.2, -0.4) the slanted one reaches the face
  // at z = 9.5 with x = 1.29 and y = 0.695, inside the half width of 2.
  box("far wall", Vec3(0, 0, 10), Vec3(4, 4, 1));
  GameObject& holder = scene.createObject("around the origin");
  struct Case {
    const char* shape;
    // A plain function pointer is enough because the lambdas capture nothing; the object comes in
    // as an argument.
    void (*add)(GameObject&);
  };
  const Case cases[] = {
      {"box", [](GameObject& o) { o.addComponent<BoxCollider>().size = Vec3(3.0f); }},
      {"sphere", [](GameObject& o) { o.addComponent<SphereCollider>().radius = 1.5f; }},
      {"capsule", [](GameObject& o) { o.addComponent<CapsuleCollider>().direction = 2; }},
      {"box set", [](GameObject& o) { o.addComponent<MeshCollider>().addBox(Vec3(0), Vec3(3.0f)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    // The holder stays for the whole test and wears one collider at a time.
    c.add(holder);
    // Bullet's own sweeps report some of these starts and not others, so several are tried.
    for (Vec3 origin : {Vec3(0), Vec3(0.3f, 0.2f, -0.4f), Vec3(-0.1f, 0.0f, 0.6f)})
      for (Vec3 direction : {math::kForward, glm::normalize(Vec3(0.1f, 0.05f, 1.0f))}) {
        EXPECT_EQ(nameOf(world.raycast(origin, direction, 30.0f)), "far wall");
        EXPECT_EQ(names(world.raycastAll(origin, direction, 30.0f)), std::vector<std::string>{"far wall"});
        for (float radius : {0.01f, 0.2f})
          EXPECT_EQ(nameOf(world.sphereCast(origin, radius, direction, 30.0f)), "far wall");
      }
    // From outside, the same shape is the first thing met.
    EXPECT_EQ(nameOf(world.raycast(Vec3(0, 0, -5), math::kForward, 30.0f)), "around the origin");
    // Removes only the collider just added, which is the last component, and keeps the object.
    // Were it left on, the next shape would be tested together with this one.
    engine.destroy(*holder.components().back());
    engine.step(0.001f);
  }
}

// --- Sweeps -----------------------------------------------------------------------------------------

TEST_F(PhysicsQueries, ASphereCastReportsHowFarTheSphereTravelled) {
  box("wall", Vec3(0, 0, 5), Vec3(10, 10, 1)).gameObject().setTag("NoHitMark");  // face at z = 4.5
  struct Case {
    float radius;
    Vec3 direction;
    float expected;
  };
  // The distance is that of the sphere's centre, which stops one radius short of the face in z:
  // 4.5 - 0.25 = 4.25. On the oblique cast the centre must still reach z = 4, and at 45 degrees
  // that takes 4 * 1.41421 = 5.657 units.
  const Case cases[] = {
      {0.25f, math::kForward, 4.25f},
      {0.5f, math::kForward, 4.0f},
      {1.0f, math::kForward * 7.0f, 3.5f},                        // measured along the normalised direction
      {0.5f, glm::normalize(Vec3(0, 1, 1)), 4.0f * 1.41421356f},  // oblique: farther along the way
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radius);
    const auto hit = world.sphereCast(Vec3(0), c.radius, c.direction, 20.0f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, c.expected, 2e-3f);
    // The hit point lies on the wall's face, not at the sphere's centre, so it is at 4.5 for each
    // radius and direction.
    EXPECT_NEAR(hit->point.z, 4.5f, 2e-3f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
    EXPECT_EQ(hit->object->tag(), "NoHitMark");
  }
  // The centre would have to travel 4.0 to touch, so 3.9 falls just short.
  EXPECT_FALSE(world.sphereCast(Vec3(0), 0.5f, math::kForward, 3.9f)) << "the wall lies beyond the cast";
  EXPECT_FALSE(world.sphereCast(Vec3(0), 0.5f, math::kForward, 20.0f, 0u)) << "an empty mask sees nothing";
}

TEST_F(PhysicsQueries, TriggersAreSeenOnlyWhenAskedFor) {
  // Stands in front of the wall, so a query that saw triggers by default would name the zone
  // first.
  box("zone", Vec3(0, 0, 3)).isTrigger = true;
  box("wall", Vec3(0, 0, 6));
  EXPECT_EQ(nameOf(world.raycast(Vec3(0), math::kForward, 30.0f)), "wall");
  EXPECT_EQ(nameOf(world.sphereCast(Vec3(0), 0.2f, math::kForward, 30.0f)), "wall");
  EXPECT_EQ(nameOf(world.linecast(Vec3(0), Vec3(0, 0, 30))), "wall");
  // The sphere lies wholly within the zone and far from the wall, whose near face is at z = 5.5,
  // so the count tells about the trigger alone.
  EXPECT_EQ(world.overlapSphere(Vec3(0, 0, 3), 0.2f).size(), 0u);
  // The filter is passed where the other queries pass a bare layer mask.
  const QueryFilter withTriggers = QueryFilter().withTriggers();
  EXPECT_EQ(nameOf(world.raycast(Vec3(0), math::kForward, 30.0f, withTriggers)), "zone");
  EXPECT_EQ(nameOf(world.sphereCast(Vec3(0), 0.2f, math::kForward, 30.0f, withTriggers)), "zone");
  EXPECT_EQ(world.overlapSphere(Vec3(0, 0, 3), 0.2f, withTriggers).size(), 1u);
}

TEST_F(PhysicsQueries, ALineTestSeesOnlyWhatLiesBetweenItsEnds) {
  box("crate", Vec3(0, 0, 5));
  struct Case {
    Vec3 to;
    std::string hit;
  };
  // The near face is at z = 4.5. The rising line has climbed to y = 1.35 by then, and the crate's
  // top is at 0.5.
  const Case cases[] = {
      {Vec3(0, 0, 10), "crate"},
      {Vec3(0, 0, 4.4f), "none"},  // stops short of the crate
      {Vec3(0, 3, 10), "none"},    // passes over it
  };
  for (const Case& c : cases) EXPECT_EQ(nameOf(world.linecast(Vec3(0), c.to)), c.hit);
}

// --- Overlaps -----------------------------------------------------------------------------------------

TEST_F(PhysicsQueries, AnOverlapCountsOnlyRealContactNotTouchingBounds) {
  // A box turned 45 degrees: its bounds reach the corner (1.06, 0, 1.06) region, the box does not.
  BoxCollider& turned = box("turned", Vec3(0), Vec3(2, 2, 2));
  turned.transform().setEulerAngles(Vec3(0, 45, 0));
  struct Case {
    Vec3 center;
    size_t expected;
  };
  // The turned box's faces lie 1 from its centre along the diagonals. The centre at (1.2, 0, 1.2)
  // is 1.697 out, so 0.697 from the face and beyond the radius of 0.6; at (0.9, 0, 0.9) it is
  // 1.273 out, only 0.273 from it. The last one is 1.9 - 1.414 = 0.486 from the edge.
  const Case cases[] = {
      {Vec3(1.2f, 0, 1.2f), 0u},  // inside the bounds, outside the box
      {Vec3(0.9f, 0, 0.9f), 1u},  // sinks into the face
      {Vec3(0, 0, 0), 1u},        // deep inside
      {Vec3(1.9f, 0, 0), 1u},     // into the corner on the x axis (at 1.414)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.center.x);
    EXPECT_EQ(world.overlapSphere(c.center, 0.6f).size(), c.expected);
  }
}

// --- Ignored pairs -------------------------------------------------------------------------------------

TEST_F(PhysicsQueries, AQueryMadeForAColliderSkipsTheCollidersItIgnores) {
  BoxCollider& soldier = box("soldier", Vec3(0, 0, 3));
  BoxCollider& wall = box("wall", Vec3(0, 0, 6));
  GameObject& player = scene.createObject("player");
  auto& capsule = player.addComponent<CapsuleCollider>();
  player.transform().setPosition(Vec3(0, 0, -3));

  world.ignoreCollision(capsule, soldier);
  // Asked with the two swapped round: ignoring holds for the pair, whichever is named first.
  EXPECT_TRUE(world.isIgnoring(soldier, capsule));
  EXPECT_EQ(nameOf(world.raycast(Vec3(0), math::kForward, 30.0f)), "soldier") << "a plain query ignores no pairs";
  // Made once and used again after the pair is restored below, so the ignored pairs must be looked
  // up when the query runs, not when the filter is made.
  const QueryFilter forPlayer = QueryFilter().forCollider(&capsule);
  EXPECT_EQ(nameOf(world.raycast(Vec3(0), math::kForward, 30.0f, forPlayer)), "wall");
  EXPECT_EQ(nameOf(world.sphereCast(Vec3(0), 0.3f, math::kForward, 30.0f, forPlayer)), "wall");
  // This ray starts behind the player at z = -3 and crosses capsule, soldier and wall in turn,
  // whereas the rays above start in front of the capsule.
  EXPECT_EQ(names(world.raycastAll(Vec3(0, 0, -10), math::kForward, 30.0f, forPlayer)),
            std::vector<std::string>{"wall"})
      << "the collider itself is skipped too";

  // Passing false takes the pair off the ignored ones again.
  world.ignoreCollision(capsule, soldier, false);
  EXPECT_EQ(nameOf(world.raycast(Vec3(0), math::kForward, 30.0f, forPlayer)), "soldier");
  (void)wall;
}

// --- Following the objects -------------------------------------------------------------------------------

TEST_F(PhysicsQueries, CollidersFollowTheirObjectsBeforeTheNextQuery) {
  // An empty distance means that the ray must hit nothing after the change. Otherwise it is the
  // near face's: with the parent moved to 2 the crate stands at 7 and is met at 6.5, and grown to
  // 3 it reaches 1.5 towards the origin, giving 3.5.
  struct Case {
    const char* change;
    void (*apply)(Engine&, GameObject& crate, GameObject& parent);
    std::optional<float> distance;  // of a ray from the origin along +z
  };
  const Case cases[] = {
      {"nothing", [](Engine&, GameObject&, GameObject&) {}, 4.5f},
      {"moved along", [](Engine&, GameObject& c, GameObject&) { c.transform().setLocalPosition(Vec3(0, 0, 8)); }, 7.5f},
      {"moved aside", [](Engine&, GameObject& c, GameObject&) { c.transform().setLocalPosition(Vec3(5, 0, 5)); },
       std::nullopt},
      {"parent moved", [](Engine&, GameObject&, GameObject& p) { p.transform().setPosition(Vec3(0, 0, 2)); }, 6.5f},
      {"turned", [](Engine&, GameObject& c, GameObject&) { c.transform().setEulerAngles(Vec3(0, 45, 0)); },
       5.0f - 0.70710678f},
      {"grown", [](Engine&, GameObject& c, GameObject&) { c.getComponent<BoxCollider>()->size = Vec3(3.0f); }, 3.5f},
      {"scaled", [](Engine&, GameObject& c, GameObject&) { c.transform().setLocalScale(Vec3(2.0f)); }, 4.0f},
      {"deactivated", [](Engine&, GameObject& c, GameObject&) { c.setActive(false); }, std::nullopt},
      {"parent deactivated", [](Engine&, GameObject&, GameObject& p) { p.setActive(false); }, std::nullopt},
      {"collider disabled",
       [](Engine&, GameObject& c, GameObject&) { c.getComponent<BoxCollider>()->setEnabled(false); }, std::nullopt},
      {"destroyed",
       [](Engine& e, GameObject& c, GameObject&) {
         e.destroy(c);
         // Stepped within the change itself, so that the crate is gone when the ray is cast.
         e.step(0.001f);
       },
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    GameObject& parent = scene.createObject("parent");
    GameObject& crate = scene.createObject("crate", &parent.transform());
    crate.transform().setLocalPosition(Vec3(0, 0, 5));
    crate.addComponent<BoxCollider>();
    ASSERT_TRUE(world.raycast(Vec3(0), math::kForward, 30.0f));  // the world knows it where it was

    c.apply(engine, crate, parent);
    // Apart from the destroyed case, no engine step comes between the change and this ray: the
    // query itself has to take in the new state.
    const auto hit = world.raycast(Vec3(0), math::kForward, 30.0f);
    ASSERT_EQ(hit.has_value(), c.distance.has_value());
    if (hit) {
      EXPECT_NEAR(hit->distance, *c.distance, 1e-3f);
    }

    engine.destroy(parent);
    engine.step(0.001f);
    // Destroying the parent takes the crate with it. A collider left behind in the world would be
    // hit by the next case's rays.
    ASSERT_EQ(world.colliderCount(), 0);
  }
}

// A crate under a squad under a convoy, moved by game code between rays in the same frame: each
// step of a history is followed by a ray from the origin along +z, which must see the crate
// where it now stands (the distance to its near face), never where an earlier ray saw it.
TEST_F(PhysicsQueries, EveryRayOfAFrameSeesTheCratesLatestPlacement) {
  // Holds references only, to objects made anew for each history and alive until its last step is
  // done.
  struct Rig {
    GameObject& convoy;
    GameObject& squad;
    GameObject& crate;
    GameObject& truck;  // another root, at z = 10
  };
  using Step = void (*)(Rig&);
  // Each step pairs a change with what the next ray must see. The steps build on one another, so a
  // distance follows from the whole history so far.
  struct Case {
    const char* history;
    std::vector<std::pair<Step, std::optional<float>>> steps;
  };
  // The crate's z is the sum of the local ones above it: convoy 1, squad 2 and crate 5 give 8, met
  // at 7.5. After the convoy goes to x = 3, the squad at x = -3 cancels it and z is 1 + 0 + 5, met
  // at 5.5. Under the truck the crate keeps its local 5, so it is met at 14.5 and the squad no
  // longer carries it. A convoy scaled by 2 puts the crate at 10 with a half size of 1, so the ray
  // meets it at 9.
  const Case cases[] = {
      {"moved, then moved again",
       {{[](Rig& r) { r.crate.transform().setLocalPosition(Vec3(0, 0, 8)); }, 7.5f},
        {[](Rig& r) { r.crate.transform().setLocalPosition(Vec3(0, 0, 6)); }, 5.5f},
        {[](Rig& r) { r.crate.transform().setLocalPosition(Vec3(0, 0, 5)); }, 4.5f}}},
      {"moved twice between two rays",
       {{[](Rig& r) {
          r.crate.transform().setLocalPosition(Vec3(0, 0, 8));
          // The second move comes before any ray has seen the first, and only the last placement
          // may count: 12 - 0.5 = 11.5.
          r.crate.transform().setLocalPosition(Vec3(0, 0, 12));
        },
         11.5f}}},
      {"squad moved, then the convoy",
       {{[](Rig& r) { r.squad.transform().setLocalPosition(Vec3(0, 0, 2)); }, 6.5f},
        {[](Rig& r) { r.convoy.transform().setLocalPosition(Vec3(0, 0, 1)); }, 7.5f},
        {[](Rig& r) { r.convoy.transform().setLocalPosition(Vec3(3, 0, 1)); }, std::nullopt},
        {[](Rig& r) { r.squad.transform().setLocalPosition(Vec3(-3, 0, 0)); }, 5.5f}}},
      {"convoy moved while the squad was still unread",
       {{[](Rig& r) {
          r.squad.transform().setLocalPosition(Vec3(0, 0, 1));
          // The parent moves while its child's own move has not been read yet; both must reach the
          // crate: 1 + 1 + 5 = 7, met at 6.5.
          r.convoy.transform().setLocalPosition(Vec3(0, 0, 1));
        },
         6.5f},
        {[](Rig& r) { r.convoy.transform().setLocalPosition(Vec3(0, 0, 3)); }, 8.5f}}},
      {"read by the game between the squad's moves",
       {{[](Rig& r) {
          r.squad.transform().setLocalPosition(Vec3(0, 0, 1));
          // Reading the position brings the crate's world placement up to date between two moves.
          // The move after it must still reach the physics world: 3 + 5 = 8, met at 7.5.
          EXPECT_NEAR(r.crate.transform().position().z, 6.0f, 1e-5f);
          r.squad.transform().setLocalPosition(Vec3(0, 0, 3));
        },
         7.5f},
        {[](Rig& r) {
          (void)r.crate.transform().position();
          // Again a read comes just before the move, this time with the root moving: -2 + 3 + 5 =
          // 6, met at 5.5.
          r.convoy.transform().setLocalPosition(Vec3(0, 0, -2));
        },
         5.5f}}},
      {"moved to another parent, which then moves",
       {{[](Rig& r) { r.crate.transform().setParent(&r.truck.transform(), false); }, 14.5f},
        {[](Rig& r) { r.truck.transform().setLocalPosition(Vec3(0, 0, 2)); }, 6.5f},
        {[](Rig& r) { r.squad.transform().setLocalPosition(Vec3(0, 0, 20)); }, 6.5f}}},
      {"turned and scaled by the convoy",
       {{[](Rig& r) { r.convoy.transform().setLocalScale(Vec3(2.0f)); }, 9.0f},
        {[](Rig& r) { r.convoy.transform().setLocalRotation(math::angleAxis(90.0f, math::kUp)); }, std::nullopt},
        {[](Rig& r) { r.convoy.transform().setLocalRotation(Quat(1, 0, 0, 0)); }, 9.0f}}},
      {"disabled, moved, enabled, moved",
       {{[](Rig& r) { r.crate.getComponent<BoxCollider>()->setEnabled(false); }, std::nullopt},
        {[](Rig& r) { r.crate.transform().setLocalPosition(Vec3(0, 0, 8)); }, std::nullopt},
        {[](Rig& r) { r.crate.getComponent<BoxCollider>()->setEnabled(true); }, 7.5f},
        {[](Rig& r) { r.squad.transform().setLocalPosition(Vec3(0, 0, 1)); }, 8.5f}}},
      {"deactivated, squad moved, activated, moved",
       {{[](Rig& r) { r.crate.setActive(false); }, std::nullopt},
        {[](Rig& r) { r.squad.transform().setLocalPosition(Vec3(0, 0, 2)); }, std::nullopt},
        {[](Rig& r) { r.crate.setActive(true); }, 6.5f},
        {[](Rig& r) { r.crate.transform().setLocalPosition(Vec3(0, 0, 1)); }, 2.5f}}},
      {"a second collider on the crate taken away, then the crate moved",
       {{[](Rig& r) { r.crate.addComponent<SphereCollider>().radius = 1.0f; }, 4.0f},
        {[](Rig& r) { r.crate.getComponent<SphereCollider>()->setEnabled(false); }, 4.5f},
        {[](Rig& r) { r.crate.transform().setLocalPosition(Vec3(0, 0, 8)); }, 7.5f},
        {[](Rig& r) { r.crate.getComponent<SphereCollider>()->setEnabled(true); }, 7.0f},
        {[](Rig& r) { r.squad.transform().setLocalPosition(Vec3(0, 0, 1)); }, 8.0f}}},
      {"moved by a fixed step's catch-up, then moved again",
       {{[](Rig& r) {
          r.crate.transform().setLocalPosition(Vec3(0, 0, 8));
          // The world catches up here without a query. The convoy's move in the next step must be
          // noticed all the same, taking the distance from 7.5 to 8.5.
          physicsWorld(r.crate.engine()).syncTransforms();
        },
         7.5f},
        {[](Rig& r) { r.convoy.transform().setLocalPosition(Vec3(0, 0, 1)); }, 8.5f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.history);
    GameObject& convoy = scene.createObject("convoy");
    GameObject& squad = scene.createObject("squad", &convoy.transform());
    GameObject& crate = scene.createObject("crate", &squad.transform());
    GameObject& truck = scene.createObject("truck");
    truck.transform().setPosition(Vec3(0, 0, 10));
    crate.transform().setLocalPosition(Vec3(0, 0, 5));
    crate.addComponent<BoxCollider>();
    Rig rig{convoy, squad, crate, truck};
    // Makes the world take in the starting placement, so that the steps test an update and not a
    // first insertion.
    ASSERT_TRUE(world.raycast(Vec3(0), math::kForward, 30.0f));
    int stepIndex = 0;
    for (const auto& [step, distance] : c.steps) {
      // The step's number joins the history's name in a failure message, since several steps share
      // the same checks.
      SCOPED_TRACE(stepIndex++);
      step(rig);
      const auto hit = world.raycast(Vec3(0), math::kForward, 30.0f);
      ASSERT_EQ(hit.has_value(), distance.has_value());
      if (hit) {
        EXPECT_NEAR(hit->distance, *distance, 1e-3f);
      }
    }
    engine.destroy(convoy);
    // The truck is a root of its own, so destroying the convoy does not reach it. In the history
    // with the change of parent it is the truck that takes the crate along.
    engine.destroy(truck);
    engine.step(0.001f);
    ASSERT_EQ(world.colliderCount(), 0);
  }
}

TEST_F(PhysicsQueries, AReactivatedColliderIsFoundWhereItsObjectNowStands) {
  BoxCollider& crate = box("crate", Vec3(0, 0, 5));
  crate.gameObject().setActive(false);
  // Moved while inactive, when rays do not find it. On return it must be met at 9 - 0.5 = 8.5, not
  // at the 4.5 of its old place.
  crate.transform().setPosition(Vec3(0, 0, 9));
  EXPECT_FALSE(world.raycast(Vec3(0), math::kForward, 30.0f));
  crate.gameObject().setActive(true);
  const auto hit = world.raycast(Vec3(0), math::kForward, 30.0f);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 8.5f, 1e-3f);
}

// A hit may be kept after its query, but its collider and object are handles that read null once
// the target is destroyed, so code that holds one across steps must check them before use.
TEST_F(PhysicsQueries, AHitKeptPastItsCollidersDestructionReadsEmpty) {
  BoxCollider& crate = box("crate", Vec3(0, 0, 5));
  const auto hit = world.raycast(Vec3(0), math::kForward, 30.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider.get(), &crate);
  engine.destroy(crate.gameObject());
  engine.step(0.001f);
  EXPECT_EQ(hit->collider.get(), nullptr);
  EXPECT_EQ(hit->object.get(), nullptr);
}

}  // namespace
}  // namespace engine::physics
