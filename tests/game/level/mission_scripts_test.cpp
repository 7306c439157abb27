// The scripted pieces of missions: the checkpoint chain and its one-second guard, the bomb zone,
// the use-button zone, the failure trigger, level 8's general, the per-level scenery tweaks,
// the cut-scene's win, and the pieces that find the level's managers missing.

#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_listener.hpp"
#include "engine/core/log.hpp"
#include "engine/input/touch_controls.hpp"
#include "engine/render/components.hpp"
#include "engine/ui/slider.hpp"
#include "framework/weapons/weapon_inventory.hpp"
#include "game/camera/camera_control.hpp"
#include "game/level/check_point_manager.hpp"
#include "game/level/checkpoint.hpp"
#include "game/level/crosshair_hider.hpp"
#include "game/level/environment_settings.hpp"
#include "game/level/level8.hpp"
#include "game/level/plant_explosives.hpp"
#include "game/level/tarn_tweaks.hpp"
#include "game/level/timeline_scripts.hpp"
#include "game/level/trigger_level_fail.hpp"
#include "game/level/use_btn_script.hpp"
#include "level_world.hpp"

namespace game::level {
namespace {

using testing::framesIn;
using testing::LevelSetUp;
using testing::LevelWorld;

// Services are switched on because losses() and wins() read the analytics service; without it
// LevelWorld::analytics() returns 0, and a test expecting no loss would pass whatever happened.
// Everything else keeps the LevelSetUp defaults, such as 90 seconds and 3 enemies.
LevelSetUp mission(int level) {
  LevelSetUp s;
  s.storedLevel = level;
  s.services = true;
  return s;
}

// Losses and wins are counted as events reported for the given level, not read from the panels, so
// a level lost twice shows as 2.
int losses(const LevelWorld& w, int level) { return w.analytics("level_fail", level); }
int wins(const LevelWorld& w, int level) { return w.analytics("level_complete", level); }

/// Something that enters a trigger: an object with a tag and a collider.
engine::Component& visitor(LevelWorld& w, const std::string& tag) {
  // The tests pass the returned component straight to the trigger handlers, so no physics overlap
  // is needed. A MeshRenderer serves as the collider: it ties the call to an object that carries
  // the tag.
  engine::GameObject& o = w.objectNamed("Visitor " + tag);
  o.setTag(tag);
  return o.addComponent<engine::render::MeshRenderer>();
}

/// The statics of one world must not reach into the next.
void forgetStatics() {
  // A static pointer outlives the LevelWorld whose engine owned the object, so the next test would
  // otherwise start with a pointer to a destroyed component.
  CheckPointManager::_instance = nullptr;
  Level8::instance = nullptr;
}

// --- Checkpoints -------------------------------------------------------------------------------

struct Chain {
  // The statics are cleared before the new manager is added, so the clearing cannot wipe out its
  // registration. Zero points is a valid argument and gives a manager with an empty chain. The
  // objects belong to the world's scene, so a Chain must not be used after its LevelWorld is gone.
  explicit Chain(LevelWorld& w, int points) {
    forgetStatics();
    marker = &w.objectNamed("CheckpointMarker");
    checkpoint = &marker->addComponent<Checkpoint>();
    manager = &w.objectNamed("Checkpoints").addComponent<CheckPointManager>();
    manager->CheckpointOBJ = marker;
    for (int i = 0; i < points; ++i) {
      engine::GameObject& p = w.objectNamed("Point" + std::to_string(i));
      // Point i stands at x = 10 * (i + 1), so three points lie at 10, 20 and 30 and the marker's
      // x alone tells which one it is on.
      p.transform().setPosition({10.0f * static_cast<float>(i + 1), 0.0f, 5.0f});
      manager->Points.emplace_back(&p);
    }
  }
  engine::Vec3 at() const { return marker->transform().position(); }
  engine::GameObject* marker;
  Checkpoint* checkpoint;
  CheckPointManager* manager;
};

TEST(Checkpoints, ThreeTouchesWalkTheMarkerAlongTheChainAndThenHideIt) {
  LevelWorld w(mission(3));
  Chain chain(w, 3);
  engine::Component& player = visitor(w, "Player");
  // The first step runs the start methods; the marker is placed on the first point there, before
  // any touch.
  w.step();
  EXPECT_NEAR(chain.at().x, 10.0f, 1e-4f) << "on the first point";
  const float next[] = {20.0f, 30.0f};
  for (float x : next) {
    chain.checkpoint->onTriggerEnter(player);
    EXPECT_NEAR(chain.at().x, x, 1e-4f);
    // 1.1 s is 11 frames, one more than the one-second guard, so the next touch counts. Without
    // this wait the second touch would be ignored.
    w.run(1.1f);
  }
  // The marker is on the last point by now, so this third touch has no point to move to and hides
  // it instead.
  chain.checkpoint->onTriggerEnter(player);
  EXPECT_FALSE(chain.marker->activeSelf());
}

TEST(Checkpoints, TwoTouchesWithinASecondAdvanceOnceAndOnlyThePlayerCounts) {
  LevelWorld w(mission(3));
  Chain chain(w, 3);
  engine::Component& player = visitor(w, "Player");
  engine::Component& soldier = visitor(w, "Enemy");
  w.step();
  // The soldier's touch must neither advance the chain nor start the guard: the player's touch in
  // the same frame still has to count.
  chain.checkpoint->onTriggerEnter(soldier);
  EXPECT_EQ(chain.manager->pointIndex(), 0);
  chain.checkpoint->onTriggerEnter(player);
  // Nine frames, 0.9 s, so the next touch falls just inside the guard.
  w.step(framesIn(1.0f) - 1);
  chain.checkpoint->onTriggerEnter(player);
  EXPECT_EQ(chain.manager->pointIndex(), 1) << "the second touch came within the guard";
  // Two more frames bring the time since the accepted touch to 1.1 s. The refused touch at 0.9 s
  // must not have restarted the guard, or this third one would be refused too.
  w.step(2);
  chain.checkpoint->onTriggerEnter(player);
  EXPECT_EQ(chain.manager->pointIndex(), 2) << "after the guard the same volume advances again";
}

TEST(Checkpoints, AManagerWithoutPointsAndATouchWithoutAManagerOnlyLog) {
  // The capture is declared outside both blocks, so it still holds the messages after each world
  // has been destroyed.
  engine::log::Capture log;
  {
    LevelWorld w(mission(3));
    Chain chain(w, 0);
    engine::Component& player = visitor(w, "Player");
    w.step();
    chain.checkpoint->onTriggerEnter(player);
    EXPECT_FALSE(chain.marker->activeSelf()) << "a chain of no points is walked at once";
  }
  EXPECT_TRUE(log.contains("no checkpoint points"));
  {
    LevelWorld w(mission(3));
    // No Chain is built here to clear the statics, and the manager of the world above must not be
    // found in place of a missing one.
    forgetStatics();
    auto& checkpoint = w.objectNamed("Lonely").addComponent<Checkpoint>();
    engine::Component& player = visitor(w, "Player");
    w.step();
    checkpoint.onTriggerEnter(player);
  }
  EXPECT_TRUE(log.contains("the level has no CheckPointManager"));
}

// --- The bomb zone -----------------------------------------------------------------------------

struct BombZone {
  explicit BombZone(LevelWorld& w) {
    zone = &w.objectNamed("BombZone").addComponent<PlantExplosives>();
    bar = &w.child(*w.hudObject, "WaitBar").addComponent<engine::ui::Slider>();
    // Each stay call adds 10 and the bomb is planted at 1000, so with this maximum the bar's value
    // can be compared with the progress directly.
    bar->maxValue = 1000.0f;
    bomb = &w.objectNamed("Bomb");
    overlay = &w.child(*w.hudObject, "Overlay");
    cutScene = &w.objectNamed("CutScene");
    // The object is made inactive before TimelineScripts is added, because that script wins the
    // mission on activation. This leaves the zone to cause the first activation.
    cutScene->setActive(false);
    cutScene->addComponent<TimelineScripts>();
    zone->WaitBar = bar;
    zone->Explosives = bomb;
    zone->TimelineObj = cutScene;
    zone->TransitionImage = overlay;
  }
  PlantExplosives* zone;
  engine::ui::Slider* bar;
  engine::GameObject* bomb;
  engine::GameObject* overlay;
  engine::GameObject* cutScene;
};

TEST(PlantExplosives, NinetyNineStepsAndLeavingPlantNothingAndHideTheBar) {
  LevelWorld w(mission(5));
  BombZone b(w);
  engine::Component& player = visitor(w, "Player");
  w.step();
  // The bar and the bomb were created active, so the zone's own start must have hidden them.
  EXPECT_FALSE(b.bar->gameObject().activeSelf());
  EXPECT_FALSE(b.bomb->activeSelf());
  b.zone->onTriggerEnter(player);
  EXPECT_TRUE(b.bar->gameObject().activeSelf());
  EXPECT_TRUE(b.bomb->activeSelf());
  EXPECT_TRUE(b.overlay->activeSelf());
  // Progress counts calls, not time: no frame is stepped in this loop, and 99 calls of 10 give
  // 990, one call short of the plant.
  for (int i = 0; i < 99; ++i) b.zone->onTriggerStay(player);
  EXPECT_FLOAT_EQ(b.bar->value(), 990.0f);
  b.zone->onTriggerExit(player);
  EXPECT_FALSE(b.zone->planted());
  EXPECT_FALSE(b.bar->gameObject().activeSelf());
  EXPECT_FALSE(b.bomb->activeSelf());
  EXPECT_TRUE(b.overlay->activeSelf()) << "the overlay stays";
  EXPECT_FALSE(b.cutScene->activeSelf());

  // Re-entering starts again from 0.
  b.zone->onTriggerEnter(player);
  // If leaving had kept the 990, this one call would reach 1000 and plant the bomb; 10 shows that
  // the count was reset.
  b.zone->onTriggerStay(player);
  EXPECT_EQ(b.zone->progress(), 10);
}

TEST(PlantExplosives, AHundredStepsPlantTheBombStartTheCutSceneAndThenTheZoneIgnoresThePlayer) {
  LevelWorld w(mission(5));
  BombZone b(w);
  engine::Component& player = visitor(w, "Player");
  engine::Component& soldier = visitor(w, "Enemy");
  w.step();
  b.zone->onTriggerEnter(soldier);
  EXPECT_FALSE(b.bar->gameObject().activeSelf()) << "only the player plants";
  b.zone->onTriggerEnter(player);
  // The hundredth call reaches 1000, and the plant happens inside that call. The cut-scene is
  // activated and the win reported with no frame in between, so the checks follow at once.
  for (int i = 0; i < 100; ++i) b.zone->onTriggerStay(player);
  EXPECT_TRUE(b.zone->planted());
  EXPECT_TRUE(b.cutScene->activeSelf());
  EXPECT_EQ(wins(w, 5), 1) << "the cut-scene's TimelineScripts won the mission";
  // The same exit before the plant hides the bomb and drops the progress, as the test above shows;
  // once planted, both must stay.
  b.zone->onTriggerExit(player);
  EXPECT_TRUE(b.bomb->activeSelf()) << "leaving after the plant changes nothing";
  EXPECT_EQ(b.zone->progress(), 1000);
}

TEST(TimelineScripts, ACutSceneObjectActivatedTwiceCompletesTheLevelTwice) {
  LevelWorld w(mission(5));
  engine::GameObject& cutScene = w.objectNamed("CutScene");
  cutScene.setActive(false);
  cutScene.addComponent<TimelineScripts>();
  w.step();
  cutScene.setActive(true);
  cutScene.setActive(false);
  cutScene.setActive(true);
  // The step taken while the object was inactive adds no win, so the 2 comes from the two
  // activations alone: nothing remembers that the level is already complete.
  EXPECT_EQ(wins(w, 5), 2);
}

// --- The use-button zone -----------------------------------------------------------------------

TEST(UseBtnScript, TheFirstEntryRevealsTheButtonForGoodAndTheHintForOneAndAHalfSeconds) {
  LevelWorld w(mission(9));
  auto& zone = w.objectNamed("UseZone").addComponent<UseBtnScript>();
  engine::GameObject& button = w.child(*w.hudObject, "Use");
  engine::GameObject& hint = w.child(*w.hudObject, "SniperHint");
  zone.UseButton = &button;
  zone.SniperPanel = &hint;
  engine::Component& player = visitor(w, "Player");
  w.step();
  EXPECT_FALSE(button.activeSelf());
  EXPECT_FALSE(hint.activeSelf());
  zone.onTriggerEnter(player);
  EXPECT_TRUE(button.activeSelf());
  EXPECT_TRUE(hint.activeSelf());
  // 14 frames, 1.4 s, leave the hint up; two more make 1.6 s, past its 1.5 s.
  w.step(framesIn(1.5f) - 1);
  EXPECT_TRUE(hint.activeSelf());
  w.step(2);
  EXPECT_FALSE(hint.activeSelf());
  // The hint has already gone, so a zone that acted again would visibly bring it back.
  zone.onTriggerEnter(player);
  EXPECT_FALSE(hint.activeSelf()) << "the zone acts once";
  EXPECT_TRUE(button.activeSelf());
}

TEST(UseBtnScript, HidesTheTouchLayersUseButtonUntilTheZoneAndGivesItBackWhenTheLevelGoes) {
  LevelWorld w(mission(9));
  // The touch layer, kept across scenes, shows its controls every frame.
  engine::Scene& kept = w.engine.createScene("Touch", -1);
  engine::GameObject& layer = kept.createObject("TouchControls");
  layer.addComponent<engine::input::TouchControls>();
  // The zone's UseButton field is left unset in this test. The button sits in another scene, and
  // the name kTouchUseButton is what marks it out for the zone.
  engine::GameObject& button = kept.createObject(kTouchUseButton, &layer.transform());
  // A second control of the same layer shows that the zone hides the use button alone and not the
  // whole layer.
  engine::GameObject& fire = kept.createObject("FireButton", &layer.transform());
  engine::GameObject& zoneObject = w.objectNamed("UseZone");
  auto& zone = zoneObject.addComponent<UseBtnScript>();
  engine::Component& player = visitor(w, "Player");
  // Several frames are needed because the touch layer turns its controls back on each frame;
  // hiding the button once would not last.
  w.step(3);
  EXPECT_FALSE(button.activeSelf()) << "hidden, and kept hidden frame after frame";
  EXPECT_TRUE(fire.activeSelf());
  zone.onTriggerEnter(player);
  w.step(3);
  EXPECT_TRUE(button.activeSelf());

  // A level left before the zone gives the button back to the next one.
  LevelWorld again(mission(9));
  engine::Scene& keptAgain = again.engine.createScene("Touch", -1);
  engine::GameObject& layerAgain = keptAgain.createObject("TouchControls");
  layerAgain.addComponent<engine::input::TouchControls>();
  engine::GameObject& buttonAgain = keptAgain.createObject(kTouchUseButton, &layerAgain.transform());
  engine::GameObject& zoneAgain = again.objectNamed("UseZone");
  zoneAgain.addComponent<UseBtnScript>();
  again.step(2);
  EXPECT_FALSE(buttonAgain.activeSelf());
  // The player never enters this zone, so only its removal can bring the button back.
  again.engine.destroy(zoneAgain);
  again.step(2);
  EXPECT_TRUE(buttonAgain.activeSelf());
}

// --- The failure trigger -----------------------------------------------------------------------

TEST(TriggerLevelFail, LosesOnEveryEntryOfItsTagAndOnNothingElse) {
  struct Case {
    const char* tag;
    const char* entering;
    int losses;
  };
  // The tag must match exactly, case included, and an untagged object does not match. The player
  // has no special standing: he loses the level only where the trigger names his tag.
  const Case cases[] = {
      {"Courier", "Courier", 1},
      {"Courier", "Player", 0},
      {"Courier", "courier", 0},
      {"Player", "Player", 1},
      {"Courier", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + " / " + c.entering);
    LevelWorld w(mission(12));
    auto& trigger = w.objectNamed("Exit").addComponent<TriggerLevelFail>();
    trigger.ColliderTag = c.tag;
    engine::Component& other = visitor(w, c.entering);
    w.step();
    trigger.onTriggerEnter(other);
    EXPECT_EQ(losses(w, 12), c.losses);
    // Entering again after the level is already lost is reported as another loss, unlike HUD
    // spotting, which counts once.
    trigger.onTriggerEnter(other);
    EXPECT_EQ(losses(w, 12), 2 * c.losses) << "once per entry, no guard";
  }
}

TEST(TriggerLevelFail, WithoutAHudOnlyLogs) {
  engine::log::Capture log;
  // LevelWorld always builds a HUD, so this test uses a bare engine. The static instance is
  // cleared as well, since an earlier test's world may have left it set.
  engine::Engine engine;
  engine::Scene& scene = engine.createScene("Bare", 1);
  UIManager::instance = nullptr;
  auto& trigger = scene.createObject("Exit").addComponent<TriggerLevelFail>();
  trigger.ColliderTag = "Courier";
  engine::GameObject& courier = scene.createObject("Courier");
  courier.setTag("Courier");
  trigger.onTriggerEnter(courier.addComponent<engine::render::MeshRenderer>());
  EXPECT_TRUE(log.contains("no UIManager"));
}

// --- Level 8 -----------------------------------------------------------------------------------

TEST(Level8, BeingSpottedShowsTheGeneralWithHisHintAndLosesTheLevel) {
  LevelWorld w(mission(8));
  forgetStatics();
  auto& script = w.objectNamed("Level8").addComponent<Level8>();
  engine::GameObject& general = w.objectNamed("General");
  engine::GameObject& tip = w.child(*w.hudObject, "Tip");
  // The test hides the hint itself, while the general is left active, so his being hidden after
  // the step is the script's doing.
  tip.setActive(false);
  script.General = &general;
  script.TipLevel8 = &tip;
  w.step();
  EXPECT_FALSE(general.activeSelf());
  // The HUD is given no reference to the script here; it reaches it through Level8::instance,
  // which is why a start step must come first. The effects are checked without another frame.
  w.hud->Spotted();
  EXPECT_TRUE(general.activeSelf());
  EXPECT_TRUE(tip.activeSelf());
  EXPECT_EQ(losses(w, 8), 1);
  // A second sentry spotting him in the same moment loses nothing more.
  w.hud->Spotted();
  // The extra frame would let a loss that was merely delayed show up in the count.
  w.step();
  EXPECT_EQ(losses(w, 8), 1);
}

TEST(Level8, SpottedWithTheGeneralOrTheScriptMissingLogsAndStillLoses) {
  engine::log::Capture log;
  {
    LevelWorld w(mission(8));
    forgetStatics();
    // The script is present but its General and TipLevel8 are left unset. The second block leaves
    // out the script altogether, and the two cases log different messages.
    w.objectNamed("Level8").addComponent<Level8>();
    w.step();
    w.hud->Spotted();
    EXPECT_EQ(losses(w, 8), 1);
  }
  EXPECT_TRUE(log.contains("no general to show"));
  {
    LevelWorld w(mission(8));
    // Without this, the Level8 of the block above could still be found and the missing-script path
    // would not be tested.
    forgetStatics();
    w.step();
    w.hud->Spotted();
    EXPECT_EQ(losses(w, 8), 1);
  }
  EXPECT_TRUE(log.contains("no Level8"));
}

// --- Scenery tweaks ----------------------------------------------------------------------------

TEST(EnvironmentSettings, LevelsSixSevenAndTenHideTheirBuildingsAndSwitchOffOcclusionCulling) {
  struct Case {
    int level;
    bool hides6, hides7, hides10;
  };
  // Levels 8 and 1 are the controls: no building is hidden there and culling must stay on. On
  // level 6, for example, only Tower6 goes and culling is off.
  const Case cases[] = {
      {6, true, false, false}, {7, false, true, false}, {8, false, false, false},
      {10, false, false, true}, {1, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    LevelWorld w(mission(c.level));
    engine::GameObject& cameraObject = w.objectNamed("Main Camera");
    // The settings component is given no camera, so the tag is what identifies the one to change.
    cameraObject.setTag("MainCamera");
    auto& camera = cameraObject.addComponent<engine::render::Camera>();
    auto& settings = w.objectNamed("Environment").addComponent<EnvironmentSettings>();
    engine::GameObject& b6 = w.objectNamed("Tower6");
    engine::GameObject& b7 = w.objectNamed("Tower7");
    engine::GameObject& b10 = w.objectNamed("Tower10");
    settings.BuildingLevel6 = {&b6};
    // The empty entry checks that a gap in the list is skipped and does not stop the level from
    // starting.
    settings.BuildingLevel7 = {&b7, nullptr};
    settings.BuildingLevel10 = {&b10};
    w.step();
    EXPECT_EQ(!b6.activeSelf(), c.hides6);
    EXPECT_EQ(!b7.activeSelf(), c.hides7);
    EXPECT_EQ(!b10.activeSelf(), c.hides10);
    EXPECT_EQ(camera.useOcclusionCulling, !(c.hides6 || c.hides7 || c.hides10));
  }
}

TEST(CrosshairHider, EachActivationHidesTheCrosshairAndSwitchesTheListenerOff) {
  LevelWorld w(mission(5));
  engine::GameObject& crosshair = w.child(*w.hudObject, "Crosshair");
  auto& listener = w.objectNamed("Ears").addComponent<engine::audio::AudioListener>();
  engine::GameObject& cutScene = w.objectNamed("CutScene");
  cutScene.setActive(false);
  // The component is added while its object is inactive, so the step below leaves the crosshair
  // visible; the hiding comes with the activation, in the same call.
  auto& hider = cutScene.addComponent<CrosshairHider>();
  hider.Crosshair = &crosshair;
  hider.AListener = &listener;
  w.step();
  EXPECT_TRUE(crosshair.activeSelf());
  cutScene.setActive(true);
  EXPECT_FALSE(crosshair.activeSelf());
  EXPECT_FALSE(listener.enabled());
}

TEST(TarnTweaks, HandsThePlayerEveryWeaponWithReserveAmmunition) {
  LevelWorld w(mission(15));
  engine::GameObject& rig = w.child(*w.player, "Weapons");
  auto& inventory = rig.addComponent<framework::WeaponInventory>();
  auto& rifle = w.child(rig, "Rifle").addComponent<framework::Firearm>();
  // Starting from zero means that any reserve found afterwards was given by the tweaks.
  rifle.reserveAmmo = 0;
  // The rifle takes slot 1, the index asked of holds() below; slot 0 is the world's own gun.
  inventory.weapons = {w.gun, &rifle};
  // TarnTweaks is given no references, so it has to find the weapons through the scene. This link
  // from the player to the rig, and the camera with its playerObj, are the wiring it is offered.
  w.player->getComponent<framework::ShooterPlayer>()->weaponObject = &rig;
  engine::GameObject& cameraObject = w.child(*w.player, "Main Camera");
  cameraObject.setTag("MainCamera");
  cameraObject.addComponent<engine::render::Camera>();
  cameraObject.addComponent<camera::CameraControl>().playerObj = w.player;
  w.objectNamed("Tweaks").addComponent<TarnTweaks>();
  w.step();
  EXPECT_TRUE(inventory.holds(1)) << "the rifle, not bought, is carried";
  EXPECT_GT(rifle.reserveAmmo, 0);
}

}  // namespace
}  // namespace game::level
