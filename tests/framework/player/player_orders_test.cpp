// The use command as the soldiers' orders: aimed at an ally who takes orders (one of his hit
// zones), once for each press and only within reach; aimed at the floor, the roster's move order
// to the point seen, and what the HUD is told the command would do.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/math.hpp"
#include "framework/combat/character_health.hpp"
#include "framework/combat/damage.hpp"
#include "framework/combat/hit_zone.hpp"
#include "framework/npc/npc_roster.hpp"
#include "framework/npc/stub_brain.hpp"
#include "framework/player/shooter_player.hpp"
#include "player_world.hpp"

namespace framework {
namespace {

using engine::Vec3;
using testing::StubBrain;

struct OrdersWorld : testing::PlayerWorld {
  OrdersWorld() {
    roster = &scene.createObject(kNpcManagerName).addComponent<NpcRoster>();
    shooter = &player->addComponent<ShooterPlayer>();
    // The view: the eyes 1.6 above the floor, looking along +z.
    pivot->transform().setPosition({0.0f, 1.6f, 0.0f});
    shooter->viewOrigin = pivot;
    motor->setEnabled(false);
    look->setEnabled(false);
  }
  /// A soldier standing `z` ahead: his body a solid part on layer 9 with a hit zone, his brain
  /// and health on the root.
  StubBrain& soldier(float z, int faction = kPlayerFaction) {
    engine::GameObject& root = scene.createObject("Soldier");
    root.transform().setPosition({0.0f, 0.0f, z});
    auto& health = root.addComponent<CharacterHealth>();
    auto& brain = root.addComponent<StubBrain>();
    brain.faction = faction;
    roster->add(brain);
    engine::GameObject& torso = scene.createObject("Torso", &root.transform());
    torso.setLayer(9);
    torso.transform().setLocalPosition({0.0f, 1.3f, 0.0f});
    torso.addComponent<engine::physics::BoxCollider>().size = {0.5f, 0.8f, 0.3f};
    torso.addComponent<HitZone>().character = &health;
    return brain;
  }
  int commands(const StubBrain& s) const {
    int n = 0;
    for (const std::string& w : s.writes) n += w == "command" ? 1 : 0;
    return n;
  }
  NpcRoster* roster = nullptr;
  ShooterPlayer* shooter = nullptr;
};

TEST(PlayerOrders, UseAimedAtAnAllyWhoTakesOrdersCommandsHimOnceForEachPress) {
  struct Case {
    const char* what;
    float distance;
    bool takesOrders;
    int commands;
  };
  const Case cases[] = {
      {"an ally within reach", 3.0f, true, 1},
      {"an ally beyond reach", 6.0f, true, 0},
      {"an ally who takes no orders", 3.0f, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OrdersWorld w;
    StubBrain& ally = w.soldier(c.distance);
    ally.takesOrders = c.takesOrders;
    w.frames(2);
    EXPECT_EQ(w.shooter->useAim().action, c.commands ? UseAim::Action::Follow : UseAim::Action::None);
    // Held for a while: one command for the press.
    w.input->setButton("Use", true);
    w.frames(10);
    w.input->setButton("Use", false);
    w.frames(1);
    EXPECT_EQ(w.commands(ally), c.commands);
    w.tap("Use");
    EXPECT_EQ(w.commands(ally), 2 * c.commands);
  }
}

TEST(PlayerOrders, AFollowerAimedAtIsOfferedHoldAndAnEnemyNothing) {
  OrdersWorld w;
  StubBrain& ally = w.soldier(3.0f);
  ally.takesOrders = true;
  ally.following = true;
  w.frames(2);
  EXPECT_EQ(w.shooter->useAim().action, UseAim::Action::Hold);
  EXPECT_EQ(w.shooter->useAim().soldier.get(), &ally);
  ally.faction = 2;
  ally.takesOrders = false;
  w.frames(1);
  EXPECT_EQ(w.shooter->useAim().action, UseAim::Action::None);
  EXPECT_FALSE(w.shooter->useAim().onGround) << "a soldier is not open ground";
}

TEST(PlayerOrders, UseAimedAtTheFloorSendsTheFollowersToThePointSeen) {
  struct Case {
    const char* what;
    bool following;
    float moveOrderRange;
    bool sent;
  };
  const Case cases[] = {
      {"a follower, the floor within range", true, 500.0f, true},
      {"nobody following", false, 500.0f, false},
      {"the floor beyond range", true, 4.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OrdersWorld w;
    StubBrain& ally = w.soldier(-10.0f);  // behind the player
    ally.following = c.following;
    w.shooter->moveOrderRange = c.moveOrderRange;
    // 20 degrees down from 1.6: the floor 4.4 ahead, 4.68 along the view.
    w.pivot->transform().setRotation(engine::math::euler(20.0f, 0.0f, 0.0f));
    w.frames(2);
    EXPECT_EQ(w.shooter->useAim().action, c.sent ? UseAim::Action::MoveHere : UseAim::Action::None);
    w.tap("Use");
    EXPECT_EQ(ally.writes, c.sent ? std::vector<std::string>{"move 0 4"} : std::vector<std::string>{});
    if (c.sent) {
      EXPECT_NEAR(w.roster->orderedPoint().z, 1.6f / std::tan(glm::radians(20.0f)), 0.02f);
    }
  }
}

}  // namespace
}  // namespace framework
