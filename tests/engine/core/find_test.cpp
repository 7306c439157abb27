// Finding objects and components: by name, path, tag and type, up and down the hierarchy, and
// messages sent to an object's components.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "test_components.hpp"

namespace engine {
namespace {

using testkit::EarlyProbe;
using testkit::Host;
using testkit::journal;
using testkit::Lines;
using testkit::Probe;

// Level
//   Enemies
//     Grunt   (Enemy, Probe)
//     Sniper  (Enemy, EarlyProbe, inactive)
//       Scope (Probe)
//   Crate     (inactive)
//   Crate
//   Player    (Player, Host)
//     Hand    (Probe)
class Finding : public testkit::EngineTest {
 protected:
  // The members below are initialised before this body runs, so the whole tree already stands when
  // tags and components are added. The probe and host pointers are filled in here, and the journal
  // is cleared last so that a test sees none of the lines written while the level was built.
  Finding() {
    level.addComponent<Host>();
    grunt.setTag("Enemy");
    gruntProbe = &grunt.addComponent<Probe>();
    sniper.setTag("Enemy");
    sniperProbe = &sniper.addComponent<EarlyProbe>();
    scopeProbe = &scope.addComponent<Probe>();
    // Only Sniper is switched off. Scope keeps its own active flag and counts as inactive through
    // its parent.
    sniper.setActive(false);
    hiddenCrate.setActive(false);
    player.setTag("Player");
    playerHost = &player.addComponent<Host>();
    handProbe = &hand.addComponent<Probe>();
    journal().clear();
  }

  // The order of these declarations matters twice: a parent must exist before its children, and
  // searches are expected to meet siblings in creation order. The hidden Crate is made before the
  // visible one, which lets a test tell a search that skips inactive objects from one that does
  // not.
  GameObject& level = scene.createObject("Level");
  GameObject& enemies = scene.createObject("Enemies", &level.transform());
  GameObject& grunt = scene.createObject("Grunt", &enemies.transform());
  GameObject& sniper = scene.createObject("Sniper", &enemies.transform());
  GameObject& scope = scene.createObject("Scope", &sniper.transform());
  GameObject& hiddenCrate = scene.createObject("Crate", &level.transform());
  GameObject& crate = scene.createObject("Crate", &level.transform());
  GameObject& player = scene.createObject("Player", &level.transform());
  GameObject& hand = scene.createObject("Hand", &player.transform());
  Probe* gruntProbe = nullptr;
  EarlyProbe* sniperProbe = nullptr;
  Probe* scopeProbe = nullptr;
  Host* playerHost = nullptr;
  Probe* handProbe = nullptr;
};

TEST_F(Finding, ByNameAndPathSkippingInactiveObjectsUnlessAsked) {
  // The same query goes to both searches: find must skip inactive objects, findAny must count
  // them, and nullptr stands for no match.
  struct Case {
    const char* query;
    GameObject* find;
    GameObject* findAny;
  };
  const Case cases[] = {
      {"Grunt", &grunt, &grunt},       {"Sniper", nullptr, &sniper},
      {"Scope", nullptr, &scope},  // active itself, under an inactive parent
      {"Crate", &crate, &hiddenCrate}, {"Nobody", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(engine.find(c.query), c.find);
    EXPECT_EQ(engine.findAny(c.query), c.findAny);
  }
  // A full path leads to Scope even though Sniper above it is inactive, where find("Scope") gives
  // nothing.
  EXPECT_EQ(engine.findPath("/Level/Enemies/Sniper/Scope"), &scope);
  // The leading slash may be left out.
  EXPECT_EQ(engine.findPath("Level/Player"), &player);
  EXPECT_EQ(engine.findPath("/Level"), &level);
  // Hand exists, but under Player: each step of a path has to name a direct child.
  EXPECT_EQ(engine.findPath("/Level/Hand"), nullptr);
  // The path an object reports is one that findPath accepts, as the first check shows with the
  // same string.
  EXPECT_EQ(scope.path(), "/Level/Enemies/Sniper/Scope");
}

// Grunt and Sniper share the tag Enemy, so the result depends only on which of them is active at
// the time.
TEST_F(Finding, ByTagOnlyActiveObjects) {
  EXPECT_EQ(engine.findWithTag("Enemy"), &grunt);
  EXPECT_EQ(engine.findAllWithTag("Enemy"), std::vector<GameObject*>{&grunt});
  EXPECT_EQ(engine.findWithTag("Player"), &player);
  EXPECT_EQ(engine.findWithTag("Boss"), nullptr);

  sniper.setActive(true);
  grunt.setActive(false);
  EXPECT_EQ(engine.findWithTag("Enemy"), &sniper);
  grunt.setActive(true);
  // Sniper was switched on before Grunt came back, yet Grunt is listed first: the order follows
  // the hierarchy, not the time of activation.
  EXPECT_EQ(engine.findAllWithTag("Enemy"), (std::vector<GameObject*>{&grunt, &sniper}));
}

TEST_F(Finding, FromAnObjectSwitchingOffItsChildrenStillCountUntilTheyFollow) {
  // Enemies is told first, while Grunt below it still reads active.
  Probe& watcher = enemies.addComponent<Probe>();
  GameObject* seenByTag = nullptr;
  Component* seenByType = nullptr;
  // The callback writes to locals by reference, so it must not run after this test body has ended.
  watcher.whenDisabled = [&](Probe&) {
    seenByTag = engine.findWithTag("Enemy");
    seenByType = engine.findObjectOfType<Probe>();
  };
  enemies.setActive(false);
  EXPECT_EQ(seenByTag, &grunt);
  // The watcher is a Probe too and sits above Grunt, so it would be found first if it still
  // counted. Getting gruntProbe shows that Enemies already reads as inactive inside its own
  // callback while its children do not.
  EXPECT_EQ(seenByType, gruntProbe);
  EXPECT_EQ(engine.findWithTag("Enemy"), nullptr);
  // With the whole Enemies branch off, the Probe on Hand is the first active one left.
  EXPECT_EQ(engine.findObjectOfType<Probe>(), handProbe);
}

TEST_F(Finding, ByTypeIncludingDerivedTypesAndInactiveObjectsWhenAsked) {
  EXPECT_EQ(engine.findObjectOfType<Probe>(), gruntProbe);
  EXPECT_EQ(engine.findObjectOfType<EarlyProbe>(), nullptr);
  EXPECT_EQ(engine.findObjectOfType<EarlyProbe>(true), sniperProbe);
  EXPECT_EQ(engine.findObjectsOfType(Probe::staticType()), (std::vector<Component*>{gruntProbe, handProbe}));
  // The order is depth first: Grunt, then Sniper, then Scope below Sniper, and Hand last. Sniper's
  // component is an EarlyProbe and is listed because that type derives from Probe.
  EXPECT_EQ(engine.findObjectsOfType(Probe::staticType(), true),
            (std::vector<Component*>{gruntProbe, sniperProbe, scopeProbe, handProbe}));

  // An object kept across loads is found too, after the loaded scenes.
  GameObject& keeper = scene.createObject("Keeper");
  Probe& keeperProbe = keeper.addComponent<Probe>();
  engine.dontDestroyOnLoad(keeper);
  EXPECT_EQ(engine.findObjectsOfType(Probe::staticType()).back(), &keeperProbe);
  EXPECT_EQ(engine.find("Keeper"), &keeper);
}

TEST_F(Finding, ComponentsDownAndUpTheHierarchy) {
  EXPECT_EQ(level.getComponentInChildren<Probe>(), gruntProbe);  // depth first, in child order
  EXPECT_EQ(enemies.getComponentInChildren<EarlyProbe>(), nullptr);
  // Sniper's EarlyProbe is the only one under Enemies, so the result hangs on the flag that lets
  // inactive objects in.
  EXPECT_EQ(enemies.getComponentInChildren<EarlyProbe>(true), sniperProbe);
  EXPECT_EQ(sniper.getComponentInChildren<Probe>(true), sniperProbe);  // the object itself first
  EXPECT_EQ(player.getComponentInChildren<Probe>(), handProbe);
  EXPECT_EQ(level.getComponentsInChildren<Probe>(), (std::vector<Probe*>{gruntProbe, handProbe}));
  // The four are on Grunt, Sniper, Scope and Hand; without the flag Sniper and Scope drop out,
  // which leaves the two in the check above.
  EXPECT_EQ(level.getComponentsInChildren<Probe>(true).size(), 4u);

  EXPECT_EQ(hand.getComponentInParent<Host>(), playerHost);  // nearest first
  // Enemies has no Host, so the search goes past it and ends at the one on Level.
  EXPECT_EQ(grunt.getComponentInParent<Host>(), level.getComponent<Host>());
  // The upward search begins with the object itself, not with its parent.
  EXPECT_EQ(grunt.getComponentInParent<Probe>(), gruntProbe);
  // All Probes are below Level, and a search towards the root does not look there.
  EXPECT_EQ(level.getComponentInParent<Probe>(), nullptr);

  // A component asked to go no longer counts, though it lives to the end of the frame.
  engine.destroy(*handProbe);
  engine.step(testkit::kFrame);
  EXPECT_EQ(player.getComponentInChildren<Probe>(), nullptr);
}

// Target gets two plain Probes, an EarlyProbe and a Host, so Ping has three receivers and B has
// one. The return value tells whether at least one component took the message.
TEST_F(Finding, SendMessageReachesEveryComponentThatDeclaresTheOperation) {
  GameObject& target = scene.createObject("Target");
  Probe& first = target.addComponent<Probe>();
  target.addComponent<Host>();                             // declares A, B and C, not Ping
  EarlyProbe& second = target.addComponent<EarlyProbe>();  // inherits Ping
  Probe& disabled = target.addComponent<Probe>();
  disabled.setEnabled(false);
  journal().clear();

  EXPECT_TRUE(target.sendMessage("Ping"));
  EXPECT_EQ(first.pings, 1);
  EXPECT_EQ(second.pings, 1);
  // Being disabled keeps a component from its updates but not from messages.
  EXPECT_EQ(disabled.pings, 1);
  EXPECT_TRUE(target.sendMessage("B"));
  EXPECT_EQ(journal(), (Lines{"Target.Ping", "Target.Ping", "Target.Ping", "Target.B"}));

  log::Capture capture;
  EXPECT_FALSE(target.sendMessage("Explode"));
  EXPECT_TRUE(capture.contains("message \"Explode\" sent to \"Target\" has no receiver"));
  // With true as the second argument a missing receiver is accepted: the call still returns false,
  // but the number of logged lines must stay the same.
  const size_t logged = capture.lines().size();
  EXPECT_FALSE(target.sendMessage("Explode", true));
  EXPECT_EQ(capture.lines().size(), logged);
  EXPECT_FALSE(grunt.sendMessage("A", true));  // only the object's own components are asked
}

}  // namespace
}  // namespace engine
