// The auto-fire aid: the crosshair's colour by the faction of the breakable prop in view, the
// trigger pulled on props of a faction above 0, how far and through which layers it looks, and
// the stored option that the level set-up and the HUD's button apply to it.

#include <gtest/gtest.h>

#include <algorithm>
#include <glm/geometric.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/query.hpp"
#include "engine/render/components.hpp"
#include "engine/ui/image.hpp"
#include "framework/combat/breakable_prop.hpp"
#include "framework/npc/stub_brain.hpp"
#include "framework/player/look_controller.hpp"
#include "framework/player/shooter_player.hpp"
#include "framework/weapons/firearm.hpp"
#include "framework/weapons/weapon_inventory.hpp"
#include "game/camera/color_crosshair_by_target.hpp"
#include "game/level/level_world.hpp"

namespace game::camera {
namespace {

constexpr float kStep = 0.1f;
/// The camera's place in first person: level with the player's upper body, looking down +Z.
constexpr engine::Vec3 kEye{0.0f, 1.7f, 0.0f};
/// A colour the aid never paints, so that any painting shows.
constexpr engine::Color kUnpainted{0.2f, 0.2f, 0.2f, 1.0f};
constexpr engine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr engine::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
constexpr engine::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr engine::Color kMagenta{1.0f, 0.0f, 1.0f, 1.0f};

/// What the player holds: nothing, an empty hand (an unarmed Firearm), or a gun reaching 100
/// units through layer 3 alone.
enum class Hand { Nothing, EmptyHand, Gun };
constexpr int kGunLayer = 3;
constexpr float kGunRange = 100.0f;

/// The main camera, the player (ShooterPlayer with the HUD crosshair, a weapon rig with one
/// Firearm) carrying the aid, and helpers that stand props in the view.
struct AimWorld {
  /// `cameraBelowPlayer`: the camera rides below the player as in the game's rig, and so wakes
  /// after the aid.
  explicit AimWorld(Hand hand = Hand::Gun, bool cameraBelowPlayer = false) {
    scene = &engine.createScene("Aim");
    if (!cameraBelowPlayer) camera = &mainCamera(nullptr);

    crosshair = &scene->createObject("Crosshair").addComponent<engine::ui::Image>();
    crosshair->color = kUnpainted;

    player = &scene->createObject("Player");
    player->setTag("Player");
    player->transform().setPosition(kEye - engine::Vec3(0.0f, kUpperBodyHeight, 0.0f));
    shooter = &player->addComponent<framework::ShooterPlayer>();
    shooter->crosshair = crosshair;
    engine::GameObject& rig = scene->createObject("Weapons", &player->transform());
    inventory = &rig.addComponent<framework::WeaponInventory>();
    shooter->weaponObject = &rig;
    // A gun that fires on every pull (one shot a frame) and harms nothing, so props stay up.
    gun = &scene->createObject("Gun", &rig.transform()).addComponent<framework::Firearm>();
    gun->semiAutomatic = false;
    gun->fireRate = 1000.0f;
    gun->readyTime = 0.0f;
    gun->readyAt = 0.0f;
    gun->damage = 0.0f;
    gun->roundsLeft = 1000;
    gun->range = kGunRange;
    gun->hitLayers = static_cast<int>(engine::physics::layerBit(kGunLayer));
    gun->unarmed = hand == Hand::EmptyHand;
    if (hand != Hand::Nothing) inventory->weapons.emplace_back(gun);

    aid = &player->addComponent<ColorCrosshairByTarget>();
    if (cameraBelowPlayer) camera = &mainCamera(player);
  }

  engine::GameObject& mainCamera(engine::GameObject* parent) {
    engine::GameObject& o = scene->createObject("Main Camera", parent ? &parent->transform() : nullptr);
    o.setTag("MainCamera");
    o.transform().setPosition(kEye);
    o.addComponent<engine::render::Camera>();
    return o;
  }

  /// A breakable prop of `faction`, a unit box centred on `at`, on `layer`.
  framework::BreakableProp& prop(engine::Vec3 at, int faction, int layer = kGunLayer,
                                 engine::GameObject* parent = nullptr) {
    engine::GameObject& o = box("Prop", at, layer, parent);
    auto& p = o.addComponent<framework::BreakableProp>();
    p.factionNum = faction;
    return p;
  }
  /// A prop whose near face is `distance` units straight ahead of the eye.
  framework::BreakableProp& propAhead(float distance, int faction, int layer = kGunLayer) {
    return prop(kEye + engine::Vec3(0.0f, 0.0f, distance + 0.5f), faction, layer);
  }
  engine::GameObject& box(const std::string& name, engine::Vec3 at, int layer = kGunLayer,
                          engine::GameObject* parent = nullptr) {
    engine::GameObject& o = scene->createObject(name, parent ? &parent->transform() : nullptr);
    o.transform().setPosition(at);
    o.setLayer(layer);
    o.addComponent<engine::physics::BoxCollider>();
    return o;
  }

  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.step(kStep);
  }
  /// Runs `frames` frames and returns the shots the gun fired meanwhile.
  int shotsOver(int frames) {
    const int before = gun->shotsFired();
    step(frames);
    return gun->shotsFired() - before;
  }

  engine::Engine engine;
  engine::Scene* scene = nullptr;
  engine::GameObject* camera = nullptr;
  engine::ui::Image* crosshair = nullptr;
  engine::GameObject* player = nullptr;
  framework::ShooterPlayer* shooter = nullptr;
  framework::WeaponInventory* inventory = nullptr;
  framework::Firearm* gun = nullptr;
  ColorCrosshairByTarget* aid = nullptr;
};

void expectColour(const engine::Color& actual, const engine::Color& expected) {
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(actual[i], expected[i]) << "channel " << i;
}

int linesWith(const engine::log::Capture& log, std::string_view text) {
  return static_cast<int>(std::count_if(log.lines().begin(), log.lines().end(),
                                        [&](const std::string& line) { return line.find(text) != std::string::npos; }));
}

constexpr int kFrames = 3;

struct FactionCase {
  std::optional<int> faction;  // none: nothing in view
  engine::Color colour;
  bool fires;
  bool warns;  // a faction the colour table has no entry for
};

TEST(ColorCrosshairByTarget, ColoursByTheFactionInViewAndFiresAboveFactionZero) {
  const FactionCase cases[] = {
      {std::nullopt, kWhite, false, false},
      {0, kWhite, false, false},
      {1, kGreen, true, false},
      {2, kRed, true, false},
      {3, kMagenta, true, false},
      // Outside the table: shown as no target, once logged; a positive faction is still shot at.
      {-1, kWhite, false, true},
      {4, kWhite, true, true},
      {99, kWhite, true, true},
  };
  for (const FactionCase& c : cases) {
    SCOPED_TRACE(c.faction ? "faction " + std::to_string(*c.faction) : std::string("nothing in view"));
    engine::log::Capture log;
    AimWorld w;
    if (c.faction) w.propAhead(10.0f, *c.faction);
    const int shots = w.shotsOver(kFrames);
    expectColour(w.crosshair->color, c.colour);
    EXPECT_EQ(shots, c.fires ? kFrames : 0) << "one pull a frame on a target above faction 0";
    EXPECT_EQ(linesWith(log, "has no crosshair colour"), c.warns ? 1 : 0);
  }
}

struct SearchCase {
  const char* layout;
  bool propOnParent;
  bool propOnHitObject;
  bool propOnChild;  // a child without a collider of its own
  engine::Color colour;
};

TEST(ColorCrosshairByTarget, FindsThePropOnTheObjectHitThenBelowItThenAboveIt) {
  // The parent's prop is faction 1, the object hit's 2 and its child's 3.
  const SearchCase cases[] = {
      {"a part of a prop", true, false, false, kGreen},
      {"a prop made of parts", false, false, true, kMagenta},
      {"a prop of its own on a part", true, true, false, kRed},
      {"a part holding a prop inside a prop", true, false, true, kMagenta},
      {"no prop near", false, false, false, kWhite},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.layout);
    AimWorld w;
    engine::GameObject& parent = w.scene->createObject("Crate");
    parent.transform().setPosition(kEye + engine::Vec3(0.0f, 0.0f, 8.0f));
    engine::GameObject& hit = w.box("Plank", kEye + engine::Vec3(0.0f, 0.0f, 8.0f), kGunLayer, &parent);
    engine::GameObject& inner = w.scene->createObject("Bottle", &hit.transform());
    if (c.propOnParent) parent.addComponent<framework::BreakableProp>().factionNum = 1;
    if (c.propOnHitObject) hit.addComponent<framework::BreakableProp>().factionNum = 2;
    if (c.propOnChild) inner.addComponent<framework::BreakableProp>().factionNum = 3;
    const bool target = c.propOnParent || c.propOnHitObject || c.propOnChild;
    EXPECT_EQ(w.shotsOver(kFrames), target ? kFrames : 0);
    expectColour(w.crosshair->color, c.colour);
  }
}

struct SoldierCase {
  int faction;
  bool hitALimb;  // the ray strikes a limb under the soldier's object rather than his own body
  engine::Color colour;
  bool fires;
};

TEST(ColorCrosshairByTarget, TakesASoldiersSideAndNeverFiresOnAnAlly) {
  const SoldierCase cases[] = {
      {1, false, kGreen, false}, {1, true, kGreen, false},  {2, false, kRed, true},
      {2, true, kRed, true},     {3, false, kMagenta, true}, {3, true, kMagenta, true},
  };
  for (const SoldierCase& c : cases) {
    SCOPED_TRACE("faction " + std::to_string(c.faction) + (c.hitALimb ? ", a limb" : ", the body"));
    AimWorld w;
    const engine::Vec3 at = kEye + engine::Vec3(0.0f, 0.0f, 10.0f);
    engine::GameObject& soldier = c.hitALimb ? w.scene->createObject("Soldier") : w.box("Soldier", at);
    soldier.transform().setPosition(at);
    soldier.addComponent<framework::testing::StubBrain>().faction = c.faction;
    if (c.hitALimb) w.box("Arm", at, kGunLayer, &soldier);
    EXPECT_EQ(w.shotsOver(kFrames), c.fires ? kFrames : 0);
    expectColour(w.crosshair->color, c.colour);
  }
}

struct RayCase {
  const char* hand;
  Hand holding;
  float distance;  // to the prop's near face
  int layer;
  bool seen;
};

TEST(ColorCrosshairByTarget, LooksAsFarAndThroughTheLayersOfTheWeaponHeld) {
  const RayCase cases[] = {
      // Bare hands: 50 units through layers 0, 13 and 18.
      {"nothing", Hand::Nothing, 49.0f, 0, true},
      {"nothing", Hand::Nothing, 51.0f, 0, false},
      {"nothing", Hand::Nothing, 49.0f, 13, true},
      {"nothing", Hand::Nothing, 49.0f, 18, true},
      {"nothing", Hand::Nothing, 49.0f, 1, false},
      {"nothing", Hand::Nothing, 49.0f, kGunLayer, false},
      {"an empty hand", Hand::EmptyHand, 51.0f, 0, false},
      {"an empty hand", Hand::EmptyHand, 49.0f, 18, true},
      // A gun: its own range and hit layers, not the bare hands'.
      {"a gun", Hand::Gun, 80.0f, kGunLayer, true},
      {"a gun", Hand::Gun, kGunRange + 1.0f, kGunLayer, false},
      {"a gun", Hand::Gun, 20.0f, 0, false},
  };
  for (const RayCase& c : cases) {
    SCOPED_TRACE(std::string(c.hand) + ", a prop " + std::to_string(c.distance) + " away on layer " +
                 std::to_string(c.layer));
    AimWorld w(c.holding);
    w.propAhead(c.distance, 2, c.layer);
    w.step();
    expectColour(w.crosshair->color, c.seen ? kRed : kWhite);
  }
}

TEST(ColorCrosshairByTarget, InThirdPersonLooksFromThePlayerOnNotFromTheCamera) {
  AimWorld w;
  // Behind and above the player, looking the same way.
  w.camera->transform().setPosition(kEye + engine::Vec3(0.0f, 0.8f, -4.0f));
  w.prop(kEye + engine::Vec3(0.0f, 0.8f, -2.0f), 1);  // between the camera and the player
  w.prop(kEye + engine::Vec3(0.0f, 0.8f, 10.0f), 2);
  w.step();
  expectColour(w.crosshair->color, kRed);
}

TEST(ColorCrosshairByTarget, ThePlayersOwnBodyNeverHidesATarget) {
  AimWorld w;
  auto& body = w.player->addComponent<engine::physics::CapsuleCollider>();
  body.radius = 0.4f;
  body.height = 1.8f;
  w.player->setLayer(kGunLayer);
  // Third person, above and behind, looking down past the player's legs at a prop beyond them:
  // the ray starts outside the body (level with the upper body) and would cross the legs.
  const engine::Vec3 eye = kEye + engine::Vec3(0.0f, 2.3f, -3.0f);
  const engine::Vec3 feet = w.player->transform().position() + engine::Vec3(0.0f, -0.6f, 0.3f);
  w.camera->transform().setPosition(eye);
  w.camera->transform().setRotation(engine::math::lookRotation(feet - eye));
  w.prop(eye + glm::normalize(feet - eye) * 7.0f, 2);
  w.step();
  expectColour(w.crosshair->color, kRed);
}

TEST(ColorCrosshairByTarget, LooksAlongTheViewTheLookPivotTurnedToThisFrame) {
  AimWorld w;
  engine::GameObject& pivot = w.scene->createObject("LookPivot");
  pivot.transform().setPosition(kEye);
  auto& look = pivot.addComponent<framework::LookController>();
  w.camera->transform().setParent(&pivot.transform());
  w.propAhead(10.0f, 2);
  w.prop(kEye + engine::Vec3(10.0f, 0.0f, 0.0f), 1);
  w.step();
  expectColour(w.crosshair->color, kRed);
  // The pivot turns to the right in its late update; the aid sees the turn in the same frame.
  look.horizontalAngle = 90.0f;
  w.step();
  expectColour(w.crosshair->color, kGreen);
}

TEST(ColorCrosshairByTarget, FindsTheRigsCameraThatWakesAfterThePlayer) {
  engine::log::Capture log;
  AimWorld w(Hand::Gun, true);
  w.propAhead(10.0f, 3);
  w.step();
  expectColour(w.crosshair->color, kMagenta);
  EXPECT_FALSE(log.contains("no main camera"));
}

TEST(ColorCrosshairByTarget, DisabledItNeitherColoursNorFires) {
  AimWorld w;
  w.propAhead(10.0f, 2);
  w.aid->setEnabled(false);
  EXPECT_EQ(w.shotsOver(kFrames), 0);
  expectColour(w.crosshair->color, kUnpainted);
  w.aid->setEnabled(true);
  EXPECT_EQ(w.shotsOver(kFrames), kFrames);
  expectColour(w.crosshair->color, kRed);
  // Switched off on a target: the crosshair keeps its last colour and the trigger is let go.
  w.aid->setEnabled(false);
  w.crosshair->color = kUnpainted;
  EXPECT_EQ(w.shotsOver(kFrames), 0);
  expectColour(w.crosshair->color, kUnpainted);
}

TEST(ColorCrosshairByTarget, AnEmptyColourTableLeavesTheCrosshairAloneAndStillFires) {
  engine::log::Capture log;
  AimWorld w;
  w.aid->factionColor.clear();
  w.propAhead(10.0f, 2);
  EXPECT_EQ(w.shotsOver(kFrames), kFrames);
  expectColour(w.crosshair->color, kUnpainted);
  EXPECT_EQ(linesWith(log, "has no crosshair colour"), 1);
}

// --- The stored option, applied by the level set-up and the HUD's button ----------------------

using level::testing::LevelWorld;

/// The level world with the HUD's auto-fire button (a label, then the indicator) and the aid on
/// the player; `children` of the button are made (0 to 2), none at all without a button.
struct AutoFireLevel {
  explicit AutoFireLevel(std::optional<int> stored, int children = 2, bool withAid = true) {
    if (stored) w.engine.settings().setInt("auto", *stored);
    if (children >= 0) {
      button = &w.child(*w.hudObject, "AutoFireButton");
      if (children >= 1) label = &w.child(*button, "Label");
      if (children >= 2) indicator = &w.child(*button, "Indicator");
      w.manager->AutoFireBtnObj = button;
    }
    if (withAid) aid = &w.player->addComponent<ColorCrosshairByTarget>();
  }
  void press() { EXPECT_TRUE(w.manager->call("UseAutoFire")); }
  std::optional<int> stored() {
    auto& settings = w.engine.settings();
    return settings.hasKey("auto") ? std::optional<int>(settings.getInt("auto", 0)) : std::nullopt;
  }

  LevelWorld w;
  engine::GameObject* button = nullptr;
  engine::GameObject* label = nullptr;
  engine::GameObject* indicator = nullptr;
  ColorCrosshairByTarget* aid = nullptr;
};

struct OptionCase {
  const char* story;
  std::optional<int> stored;
  bool onAtSetUp;
  int presses;
  std::optional<int> storedAfter;
  bool onAfter;
};

TEST(AutoFireOption, TheSetUpAppliesTheStoredAutoAndEachPressFlipsIt) {
  const OptionCase cases[] = {
      {"never set", std::nullopt, false, 0, std::nullopt, false},
      {"never set, one press", std::nullopt, false, 1, 1, true},
      {"never set, two presses", std::nullopt, false, 2, 0, false},
      {"stored 5 counts as on", 5, true, 0, 5, true},
      {"stored 5, one press", 5, true, 1, 0, false},
      {"stored -1 counts as on", -1, true, 1, 0, false},
      {"stored 0, one press", 0, false, 1, 1, true},
  };
  for (const OptionCase& c : cases) {
    SCOPED_TRACE(c.story);
    AutoFireLevel level(c.stored);
    // The scene's state is the opposite, so that the set-up has to act.
    level.indicator->setActive(!c.onAtSetUp);
    level.aid->setEnabled(!c.onAtSetUp);
    level.w.step();
    EXPECT_EQ(level.indicator->activeSelf(), c.onAtSetUp);
    EXPECT_EQ(level.aid->enabled(), c.onAtSetUp);
    for (int i = 0; i < c.presses; ++i) level.press();
    EXPECT_EQ(level.stored(), c.storedAfter);
    EXPECT_EQ(level.indicator->activeSelf(), c.onAfter);
    EXPECT_EQ(level.aid->enabled(), c.onAfter);
    EXPECT_TRUE(level.label->activeSelf()) << "the button's caption is not the indicator";
  }
}

struct MissingCase {
  const char* story;
  int buttonChildren;  // -1: no button
  bool withAid;
  const char* warning;
};

TEST(AutoFireOption, AMissingIndicatorOrAidIsLoggedOnceAndTheRestStillSwitches) {
  const MissingCase cases[] = {
      {"no button", -1, true, "no AutoFireBtnObj"},
      {"a button without an indicator", 1, true, "has no indicator (child 1)"},
      {"a player without the aid", 2, false, "has no ColorCrosshairByTarget"},
  };
  for (const MissingCase& c : cases) {
    SCOPED_TRACE(c.story);
    engine::log::Capture log;
    AutoFireLevel level(std::nullopt, c.buttonChildren, c.withAid);
    level.w.step();
    level.press();
    EXPECT_EQ(level.stored(), 1);
    if (level.indicator) {
      EXPECT_TRUE(level.indicator->activeSelf());
    }
    if (level.aid) {
      EXPECT_TRUE(level.aid->enabled());
    }
    if (level.label) {
      EXPECT_TRUE(level.label->activeSelf()) << "a button's only child is not its indicator";
    }
    level.press();
    EXPECT_EQ(level.stored(), 0);
    if (level.indicator) {
      EXPECT_FALSE(level.indicator->activeSelf());
    }
    if (level.aid) {
      EXPECT_FALSE(level.aid->enabled());
    }
    EXPECT_EQ(linesWith(log, c.warning), 1) << "set-up and two presses";
  }
}

}  // namespace
}  // namespace game::camera
