#pragma once
// ColorCrosshairByTarget: the auto-fire aid, on the player object beside the ShooterPlayer. Every
// frame while it is enabled it looks along the main camera's view for a breakable prop, colours
// the ShooterPlayer's crosshair by the prop's faction and, on a prop whose faction is above 0,
// pulls the trigger of the weapon held. The player's auto-fire option (the HUD's button, stored
// under "auto") reaches it through Switch; off, it neither colours nor fires, and the crosshair
// keeps the colour it last had.

#include <optional>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "framework/player/shooter_player.hpp"

namespace game::camera {

/// Execution order of the aid: after every other component of the frame (the look pivot turns
/// in LookController's late update, the camera rig places the camera in its own), so that the
/// aid looks along the view the player sees this frame.
inline constexpr int kColorCrosshairOrder = 10000;
/// Height above the player object's origin, along its up axis, of the upper body the aiming ray
/// starts level with (world units).
inline constexpr float kUpperBodyHeight = 0.8f;

class ColorCrosshairByTarget : public engine::Component {
  TALON_COMPONENT(ColorCrosshairByTarget, engine::Component)
 public:
  /// Crosshair colour per faction number (index 0: no target). A faction outside the table
  /// shows entry 0; an empty table leaves the crosshair's colour alone.
  std::vector<engine::Color> factionColor{
      {1.0f, 1.0f, 1.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 1.0f, 1.0f}};
  /// Length of the aiming ray (world units) when the player holds no weapon or an empty hand.
  float unarmedCrosshairRange = 50.0f;
  /// Layers the aiming ray hits then, a 32-bit mask: layers 0, 13 and 18.
  int unarmedCrosshairMask = 270337;

  /// Takes the main camera's object and the ShooterPlayer on this object; either missing is
  /// logged once. The camera of the player's rig sits below the player object and is not awake
  /// yet when the player wakes, so a camera not found here is looked for once more at the
  /// first targeting step.
  void awake() override;
  /// The player's auto-fire option: on, the targeting step runs every frame; off, it stops
  /// until switched on again. The aid's live state is its enabled flag.
  void Switch(bool on);
  /// The targeting step, once a frame while enabled: one ray along the camera's view from the
  /// depth of the player's upper body, up to the held weapon's range through its hit layers
  /// (unarmedCrosshairRange and unarmedCrosshairMask without a weapon or with an empty hand);
  /// the player's own body (this object's collider, and what it ignores, such as the head)
  /// never stops the ray. The BreakableProp or the soldier (NpcBrain) on the object hit or
  /// below it, else on it or above it, is the target, a prop before a soldier on each side. The
  /// crosshair takes factionColor[target's faction] (entry 0 without a target); a prop of a
  /// faction above 0, or a soldier of any side but the player's (framework::kPlayerFaction), gets one "Fire"
  /// message sent to the held weapon's object.
  void lateUpdate() override;

 private:
  /// What the aid aims at: its faction, and whether it is a soldier rather than a prop.
  struct Target {
    int faction = 0;
    bool soldier = false;
  };
  static std::optional<Target> targetOn(const engine::GameObject& struck);
  void paintCrosshair(framework::ShooterPlayer& shooter, int faction);

  engine::Ref<engine::GameObject> mainCamTransform_;
  engine::Ref<framework::ShooterPlayer> player_;
  bool cameraSearchedAgain_ = false;
  bool colourGapReported_ = false;
};

}  // namespace game::camera
