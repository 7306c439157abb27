// The HUD's detection cue: a marker at the screen's edge for each soldier who sees the player, on
// his side of the view, and none while the stored "detectCue" is 0.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/render/components.hpp"
#include "engine/ui/rect_transform.hpp"
#include "framework/npc/npc_roster.hpp"
#include "framework/npc/stub_brain.hpp"
#include "game/level/detection_cue.hpp"

namespace game::level {
namespace {

constexpr float kStep = 1.0f / 60.0f;

// An engine with a camera, a roster and a HUD object whose child markers the cue switches and
// moves. The cue is handed only its markers; camera and roster are set up beforehand under their
// tag and name. Tests add soldiers, then step, then read the markers.
struct CueWorld {
  explicit CueWorld(int markerCount = 2) {
    scene = &engine.createScene("Cue");
    engine::GameObject& camera = scene->createObject("Main Camera");
    camera.setTag("MainCamera");
    camera.addComponent<engine::render::Camera>();  // at the origin, looking along +z
    roster = &scene->createObject(framework::kNpcManagerName).addComponent<framework::NpcRoster>();
    engine::GameObject& hud = scene->createObject("DetectionCue");
    for (int i = 0; i < markerCount; ++i) {
      engine::GameObject& marker = scene->createObject("Marker", &hud.transform());
      markers.push_back(&marker.addComponent<engine::ui::RectTransform>());
    }
    cue = &hud.addComponent<DetectionCue>();
    // Filled in after the component is added but before the first step, so the cue has its markers
    // by its first frame.
    for (auto* m : markers) cue->markers.emplace_back(m);
  }
  framework::testing::StubBrain& soldier(engine::Vec3 at, bool seesPlayer) {
    engine::GameObject& o = scene->createObject("Soldier");
    o.transform().setPosition(at);
    auto& brain = o.addComponent<framework::testing::StubBrain>();
    brain.seesPlayer = seesPlayer;
    // The stub is entered in the roster by hand; the returned reference lets a test change what
    // the soldier sees later on.
    roster->add(brain);
    return brain;
  }
  void step() { engine.step(kStep); }

  // Owns the scene and everything in it; the pointers below only refer into it.
  engine::Engine engine;
  engine::Scene* scene = nullptr;
  framework::NpcRoster* roster = nullptr;
  std::vector<engine::ui::RectTransform*> markers;
  DetectionCue* cue = nullptr;
};

struct SideCase {
  const char* side;
  engine::Vec3 soldier;
  engine::Vec2 marker;  // offset from the canvas' centre
};

// With the camera at the origin facing +z, a soldier's z becomes the marker's height and his x its
// sideways offset. The edges lie 600 across and 360 up from the centre. At 45° both offsets grow
// alike, so y reaches 360 while x is still short of 600, giving (360, 360).
TEST(DetectionCue, PutsTheMarkerOnTheEdgeOnTheSoldiersSide) {
  const SideCase cases[] = {
      {"ahead", {0.0f, 0.0f, 20.0f}, {0.0f, 360.0f}},
      {"right", {20.0f, 0.0f, 0.0f}, {600.0f, 0.0f}},
      {"behind", {0.0f, 0.0f, -20.0f}, {0.0f, -360.0f}},
      {"left", {-20.0f, 0.0f, 0.0f}, {-600.0f, 0.0f}},
      // Ahead and to the right at 45°: the top edge is met before the side.
      {"ahead right", {20.0f, 0.0f, 20.0f}, {360.0f, 360.0f}},
  };
  for (const SideCase& c : cases) {
    SCOPED_TRACE(c.side);
    CueWorld w;
    w.soldier(c.soldier, true);
    w.step();
    ASSERT_TRUE(w.markers[0]->gameObject().activeSelf());
    EXPECT_NEAR(w.markers[0]->anchoredPosition.x, c.marker.x, 1e-2f);
    EXPECT_NEAR(w.markers[0]->anchoredPosition.y, c.marker.y, 1e-2f);
    EXPECT_FALSE(w.markers[1]->gameObject().activeSelf());
  }
}

TEST(DetectionCue, ShowsOnlySoldiersWhoSeeThePlayerAndNothingWhenSwitchedOff) {
  struct Case {
    const char* what;
    // One entry per soldier, telling whether he sees the player.
    std::vector<bool> seeing;
    int setting;  // -1: nothing stored
    int shown;
  };
  const Case cases[] = {
      {"nobody sees him", {false, false}, -1, 0},
      {"one of two sees him", {false, true}, -1, 1},
      {"both see him", {true, true}, -1, 2},
      {"three see him, two markers", {true, true, true}, -1, 2},
      {"the cue switched off", {true, true}, 0, 0},
      {"the cue switched on", {true}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CueWorld w;
    // Stored before the first step. The cases with -1 store nothing and still expect markers, so a
    // missing setting means the cue is on.
    if (c.setting >= 0) w.engine.settings().setInt(kDetectCueKey, c.setting);
    for (size_t i = 0; i < c.seeing.size(); ++i) w.soldier({static_cast<float>(i), 0.0f, 20.0f}, c.seeing[i]);
    w.step();
    int shown = 0;
    // Counts lit markers without asking which; with three seeing soldiers the two markers are the
    // limit.
    for (auto* m : w.markers) shown += m->gameObject().activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, c.shown);
  }
}

TEST(DetectionCue, AMarkerGoesWhenItsSoldierLosesSightOrIsGone) {
  CueWorld w;
  framework::testing::StubBrain& guard = w.soldier({0.0f, 0.0f, 20.0f}, true);
  w.step();
  ASSERT_TRUE(w.markers[0]->gameObject().activeSelf());
  guard.seesPlayer = false;
  w.step();
  EXPECT_FALSE(w.markers[0]->gameObject().activeSelf());
  // Sight is given back before the soldier is destroyed, so the dark marker at the end is due to
  // his being gone and not to his seeing nothing. `guard` must not be used after the next line.
  guard.seesPlayer = true;
  w.engine.destroy(guard.gameObject());
  // Two steps, so that the frame being judged starts with the soldier already removed.
  w.step();
  w.step();
  EXPECT_FALSE(w.markers[0]->gameObject().activeSelf());
}

}  // namespace
}  // namespace game::level
