// The state digest a replay compares: each change lands in the one slot that names it, and the
// same objects made in another engine digest the same.

#include "engine/core/state_hash.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/type_builder.hpp"

namespace engine {
namespace {

/// A component with a field of each kind the digest reads.
class Gauge : public Component {
  TALON_COMPONENT(Gauge, Component)
 public:
  // The starting values matter to the cases below, each of which must move a field away from them:
  // setting count to 3, for example, would change nothing.
  int count = 3;
  float level = 0.5f;
  std::string label = "fuel";
  Vec3 offset{1.0f, 2.0f, 3.0f};
  std::vector<float> marks{0.25f, 0.75f};
  Ref<GameObject> target;
};
// The names given to the fields come back in the slot names, after the type's name: "count" is
// expected as "Gauge.count".
TALON_DEFINE_COMPONENT(Gauge) {
  b.field("count", &Gauge::count);
  b.field("level", &Gauge::level);
  b.field("label", &Gauge::label);
  b.field("offset", &Gauge::offset);
  b.field("marks", &Gauge::marks);
  b.field("target", &Gauge::target);
}

/// Two objects, the first with a gauge pointing at the second.
struct Rig {
  Rig() {
    Scene& scene = engine.createScene("test");
    dial = &scene.createObject("Dial");
    tank = &scene.createObject("Tank");
    other = &scene.createObject("Other");
    gauge = &dial->addComponent<Gauge>();
    // Set here so that the target cases start from a real reference and can both redirect and
    // clear it.
    gauge->target = tank;
  }
  // Each rig owns a whole engine, so rigs share no objects. The pointers below do not own anything
  // and are valid only while this engine keeps the objects.
  Engine engine;
  GameObject* dial = nullptr;
  GameObject* tank = nullptr;
  GameObject* other = nullptr;
  Gauge* gauge = nullptr;
};

TEST(StateDigest, EachChangeShowsInTheSlotThatNamesIt) {
  struct Case {
    const char* slot;
    std::function<void(Rig&)> change;
  };
  // The slot is not always named after what changed: a new layer shows under "name". Several
  // changes are as small as they can be, to show that nothing is rounded: nextafter moves level by
  // about 6e-8, and the label keeps its length.
  const Case cases[] = {
      {"active", [](Rig& r) { r.dial->setActive(false); }},
      {"name", [](Rig& r) { r.dial->setName("Dial2"); }},
      {"name", [](Rig& r) { r.dial->setLayer(4); }},
      {"position", [](Rig& r) { r.dial->transform().setLocalPosition({0.0f, 0.0f, 1.0e-6f}); }},
      {"rotation", [](Rig& r) { r.dial->transform().setLocalEulerAngles({0.0f, 1.0f, 0.0f}); }},
      {"scale", [](Rig& r) { r.dial->transform().setLocalScale({2.0f, 1.0f, 1.0f}); }},
      {"Gauge.enabled", [](Rig& r) { r.gauge->setEnabled(false); }},
      {"Gauge.count", [](Rig& r) { r.gauge->count = 4; }},
      {"Gauge.level", [](Rig& r) { r.gauge->level = std::nextafter(0.5f, 1.0f); }},
      {"Gauge.label", [](Rig& r) { r.gauge->label = "fuem"; }},
      {"Gauge.offset", [](Rig& r) { r.gauge->offset.z = -3.0f; }},
      {"Gauge.marks", [](Rig& r) { r.gauge->marks.push_back(0.0f); }},
      {"Gauge.target", [](Rig& r) { r.gauge->target = r.other; }},
      {"Gauge.target", [](Rig& r) { r.gauge->target = nullptr; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    // A new rig for each case, so no change carries over into the next one.
    Rig rig;
    const ObjectDigest before = digestObject(*rig.dial);
    const uint64_t stateBefore = stateHash(digestState(rig.engine));
    c.change(rig);
    const ObjectDigest after = digestObject(*rig.dial);
    const std::vector<std::string> names = slotNames(*rig.dial);
    // Checked first because the loop below indexes all three lists with the same number.
    ASSERT_EQ(after.slots.size(), names.size());
    ASSERT_EQ(before.slots.size(), after.slots.size());
    std::vector<std::string> differing;
    for (size_t i = 0; i < names.size(); ++i)
      if (before.slots[i] != after.slots[i]) differing.push_back(names[i]);
    // Exactly one slot may differ. An empty list means the change went unseen, and a second name
    // means it leaked into another slot.
    EXPECT_EQ(differing, std::vector<std::string>{c.slot});
    EXPECT_NE(before.hash, after.hash);
    EXPECT_NE(stateBefore, stateHash(digestState(rig.engine)));
  }
}

TEST(StateDigest, TheSameObjectsInAnotherEngineDigestTheSame) {
  // Memory lies elsewhere in the second engine; references are told by creation number.
  Rig first;
  Rig second;
  EXPECT_EQ(stateHash(digestState(first.engine)), stateHash(digestState(second.engine)));
  // Only the object referred to changes, which shows that the equality above does not come from
  // leaving references out.
  second.gauge->target = second.other;
  EXPECT_NE(stateHash(digestState(first.engine)), stateHash(digestState(second.engine)));
}

TEST(StateDigest, AnObjectAddedOrGoneChangesTheState) {
  Rig rig;
  const std::vector<ObjectDigest> three = digestState(rig.engine);
  ASSERT_EQ(three.size(), 3u);
  // Put in a second scene, so the count of four also shows that the digest covers more than one
  // scene.
  rig.engine.createScene("more").createObject("Extra");
  const std::vector<ObjectDigest> four = digestState(rig.engine);
  EXPECT_EQ(four.size(), 4u);
  EXPECT_NE(stateHash(three), stateHash(four));
  rig.engine.destroyImmediate(*rig.other);
  // `four` was taken before the object was destroyed and keeps its digests, so it can be compared
  // with the state as it is now.
  EXPECT_NE(stateHash(four), stateHash(digestState(rig.engine)));
}

}  // namespace
}  // namespace engine
