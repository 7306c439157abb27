#pragma once
// ShooterPlayer: the player of a scene (the object tagged "Player"): hit points and death, the
// crosshair image, the aiming flag, the weapon rig and its commands (trigger, "Reload", which
// tells the player "No spare rounds" when the gun held has no reserve, and "NextWeapon"), and the
// use command's look at what the player aims at. The player's death ends the level through the
// level's rules.
//
// The use command gives the soldiers their orders: aimed at an ally who takes orders on use
// (one of his colliders or hit zones, within orderRange) it tells him to follow or to hold;
// aimed at scenery on layer 0 within moveOrderRange it sends the followers there through the
// roster. Otherwise it sends "Use" to what the player aims at within useRange.

#include <string>
#include <string_view>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/ui/image.hpp"
#include "framework/combat/damage.hpp"

namespace framework {

class Firearm;
class NpcBrain;
class WeaponInventory;

/// What the use command would do, aimed where the player aims now.
struct UseAim {
  enum class Action {
    None,      ///< nothing to order (an object within useRange still gets "Use")
    Follow,    ///< an ally who takes orders, not following: he will follow
    Hold,      ///< an ally who follows: he will hold where he stands
    MoveHere,  ///< open ground: the followers are sent to `point`
  };
  Action action = Action::None;
  /// The ally aimed at (Follow, Hold).
  engine::Ref<NpcBrain> soldier;
  /// The point on the ground aimed at (MoveHere, and open ground without followers).
  engine::Vec3 point{0.0f};
  /// True when the view meets scenery on layer 0 within moveOrderRange.
  bool onGround = false;
};

/// What the player is told when "Reload" finds no rounds to reload from.
inline constexpr std::string_view kNoSpareRounds = "No spare rounds";

class ShooterPlayer : public DamageReceiver {
  TALON_COMPONENT(ShooterPlayer, DamageReceiver)
 public:
  /// Hit points; the player dies when they reach 0. maxHitPoints caps healing.
  float hitPoints = 100.0f;
  float maxHitPoints = 100.0f;
  /// The HUD's crosshair, coloured by the auto-fire aid.
  engine::Ref<engine::ui::Image> crosshair;
  /// True while the player aims down the sights.
  bool aiming = false;
  /// The weapon rig: carries the WeaponInventory.
  engine::Ref<engine::GameObject> weaponObject;
  /// The view the use command looks along (the camera); empty: this object.
  engine::Ref<engine::GameObject> viewOrigin;
  /// How far (units) and through which layers the use command looks.
  float useRange = 2.5f;
  /// How far the view stands behind the player's eyes (units; 0 in first person), written by the
  /// camera rig every frame: the use command reaches that much further from a camera behind.
  float viewDistance = 0.0f;
  int useLayers = -1;
  /// How far (units) the use command reaches an ally to give him an order, and how far over
  /// open ground it sends the followers.
  float orderRange = 4.0f;
  float moveOrderRange = 500.0f;
  /// Played when the player dies (clip path; needs an AudioSource on this object).
  std::string deathSound;
  /// Set once the player is dead.
  bool dead = false;
  /// When true the player object is taken out of its parent at set-up (world pose kept) and
  /// normally has none; when false its normal parent is the PlayerMotor's main object. The camera
  /// rig follows the player closely only while the player has its normal parent.
  bool removeFromParent = false;

  /// Takes `damage` while alive; at 0 hit points or below the player dies: the death sound,
  /// the InputState stops taking input (movement cleared) and the PlayerMotor's sprint ends,
  /// then the level is lost.
  void takeDamage(const Damage& damage) override;
  bool canTakeDamage() const override { return !dead; }
  /// Heals by `amount` hit points, up to maxHitPoints; nothing once dead.
  void heal(float amount);

  /// What the view points at within useRange (the object hit), refreshed every frame; may be empty.
  engine::Ref<engine::GameObject> aimedObject;
  /// Looks along the view now and returns what it hits within useRange (nullptr for nothing).
  engine::GameObject* findAimedObject();
  /// The use command: an order to the ally aimed at, or to the followers for the ground aimed
  /// at (see the top of this file); else "Use" to what the player aims at (quietly when it has
  /// none).
  void Use();
  /// Looks along the view now: what the use command would do.
  UseAim findUseAim();
  /// What the use command would do, as found this frame (the HUD's hint reads it).
  const UseAim& useAim() const { return useAim_; }

  /// The inventory on the weapon rig, and its weapon held; nullptr when none.
  WeaponInventory* inventory() const;
  Firearm* firearm() const;

  void start() override;
  void update() override;

 private:
  /// The "Reload" command on the gun held: reloads it, or says why it cannot.
  void reload(Firearm& gun);
  bool triggerHeld_ = false;
  UseAim useAim_;
};

}  // namespace framework
