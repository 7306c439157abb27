#pragma once
// Firearm: one of the player's weapons, a hitscan gun or a melee weapon. A trigger pull (the
// "Fire" operation, also reached by sendMessage("Fire")) fires when the weapon is ready: armed,
// past its ready time after being drawn, not reloading, past its fire interval, with a round to
// fire, and for a semi-automatic gun only when the trigger was let go in between (a pull every
// frame is a held trigger). A shot goes through the shot core (shot.hpp) from the aim origin,
// with the player as its attacker; what is the player's alone stays here: the current Firearm,
// the level's rounds, the report of a target hit, and for a magazine gun the round used and the
// shot reported to the level after its hits, so that kills made by the shot come first.

#include <string>
#include <iterator>
#include <string_view>

#include "engine/core/component.hpp"
#include "engine/core/routine.hpp"

namespace framework {

/// How one of the career shop's weapons handles; slot order is the shop's (three free first).
struct WeaponFeel {
  const char* name;
  float damage;
  float fireRate;  // shots per second
  float range;
  bool semiAutomatic;
  int magazineSize;
  int pellets;
  float spreadDegrees;
  float reloadTime;
  float readyTime;
  float hitForce;
  bool firstPersonAiming;
};

inline constexpr WeaponFeel kCareerWeapons[] = {
    {"Pistol", 34.0f, 4.0f, 60.0f, true, 12, 1, 0.5f, 1.2f, 0.3f, 2.0f, false},
    {"Shotgun", 14.0f, 1.2f, 25.0f, true, 8, 8, 6.0f, 2.2f, 0.5f, 1.5f, false},
    {"Uzi", 16.0f, 14.0f, 45.0f, false, 32, 1, 2.5f, 1.5f, 0.3f, 1.0f, false},
    {"AK47", 30.0f, 10.0f, 90.0f, false, 30, 1, 1.5f, 2.0f, 0.6f, 3.0f, false},
    {"M16", 28.0f, 12.0f, 100.0f, false, 30, 1, 0.8f, 1.8f, 0.6f, 3.0f, false},
    {"Sniper", 120.0f, 0.8f, 300.0f, true, 5, 1, 0.0f, 2.8f, 0.8f, 8.0f, true},
    {"MiniGun", 18.0f, 20.0f, 80.0f, false, 100, 1, 3.0f, 4.0f, 1.2f, 2.0f, false},
};
inline constexpr int kCareerWeaponCount = static_cast<int>(std::size(kCareerWeapons));
/// The career weapon named `name` (exact), or nullptr.
const WeaponFeel* careerWeapon(std::string_view name);

class Firearm : public engine::Component {
  TALON_COMPONENT(Firearm, engine::Component)
 public:
  /// The current Firearm: every Firearm stores itself here at its set-up, and selecting a weapon
  /// in the WeaponInventory makes that one current. Reads empty once its object is gone.
  static engine::Ref<Firearm> instance;

  /// A career weapon's name ("Pistol" … "MiniGun"): when set, its handling replaces the fields
  /// below at creation (before the set-up). Empty keeps the fields as set.
  std::string preset;
  /// Rounds left in the magazine (0 or more). Set from the level at set-up; in a WeaponInventory
  /// only the gun in the player's hand holds rounds, and a switch hands them over.
  int roundsLeft = 0;
  /// One round per trigger pull when true; holding the trigger keeps firing when false.
  bool semiAutomatic = true;
  /// Hit points a pellet takes from what it hits.
  float damage = 25.0f;
  /// Shots per second at most (> 0; the interval between shots is 1 / fireRate seconds).
  float fireRate = 5.0f;
  /// Ray length in world units.
  float range = 100.0f;
  /// Layers the rays hit, a 32-bit mask (-1: every layer).
  int hitLayers = -1;
  /// Rays per shot, and the half-angle (degrees) of the cone they scatter in.
  int pellets = 1;
  float spreadDegrees = 0.0f;
  /// Impulse (kg·units/s) given to a rigid body hit, along the ray.
  float hitForce = 2.0f;
  /// Rounds a full magazine holds; a melee weapon starts with this many.
  int magazineSize = 12;
  /// Fed from a magazine (only such weapons use rounds-left and report shots); when false a
  /// gun fires straight from its reserve ammunition.
  bool reloads = true;
  /// Rounds carried besides the magazine.
  int reserveAmmo = 0;
  /// Seconds a reload takes.
  float reloadTime = 1.5f;
  /// An empty hand: never fires, and the level's rounds leave it alone.
  bool unarmed = false;
  /// Seconds from the swing to the strike of a melee weapon; 0 for a gun.
  float meleeSwingDelay = 0.0f;
  /// Quiet shots (NPCs do not hear them).
  bool silenced = false;
  /// Seconds after the weapon is drawn (enabled) before it can fire.
  float readyTime = 0.3f;
  /// Aiming with this weapon looks through its sights in first person even in third person.
  bool firstPersonAiming = false;
  /// Where the rays start and which way they go (its forward axis); empty: this object.
  engine::Ref<engine::GameObject> aimOrigin;

  // Sounds: clip paths under the content folder, played on the AudioSource of this object
  // (none there: the gun is unheard). Empty: no sound.
  /// Each shot; silencedShotSound instead while the gun is silenced (when it has one).
  std::string shotSound;
  std::string silencedShotSound;
  /// Seconds before the shot sound starts again (game time): a burst sound that holds many
  /// rounds is heard whole instead of restarting on each. 0: every shot has its own.
  float shotSoundRepeat = 0.0f;
  /// The dry click of a pull on an empty gun: once per press of a held trigger, and never
  /// quicker than the fire rate.
  std::string emptySound;
  /// The start of a reload.
  std::string reloadSound;

  /// Game time (seconds) of the last shot; far in the past before the first.
  float shotTime = -1.0e9f;
  /// Game time (seconds) from which the weapon may fire after being drawn.
  float readyAt = 0.0f;
  /// Game time (seconds) at which the player last let go of the trigger; far in the past before
  /// the first release. The third-person camera keeps following the aim just after a shot.
  float releaseTime = -1.0e9f;

  void awake() override;
  void onEnable() override;
  /// Set-up, in start order kFirearmOrder (after the level set-up): becomes the current Firearm;
  /// in survival turns fully automatic; then a melee weapon fills its magazine and a gun takes
  /// the level's starting rounds (an unarmed slot is left alone), unless it belongs to a
  /// WeaponInventory that has already set up: the player's rounds are then in his hands and the
  /// gun keeps what it was handed. Without LevelRules in the loaded scenes a gun keeps the rounds
  /// set on it.
  void start() override;

  /// The player's trigger: call it on every frame the trigger is held. A semi-automatic gun
  /// fires once per press, an automatic one at its rate. Fires when the weapon can; an empty
  /// magazine with reserve ammunition starts a reload instead.
  void holdTrigger();
  /// One separate pull of the trigger (the "Fire" message: the auto-fire aid, scene events), so
  /// pulls on consecutive frames fire a semi-automatic gun at its rate too. Same rules otherwise.
  void Fire();
  /// Starts a reload when the weapon has a magazine that is not full and reserve ammunition;
  /// after reloadTime seconds the magazine is filled from the reserve.
  void Reload();
  /// True while a reload runs.
  bool reloading() const { return reloading_; }
  /// True when a melee weapon (a swing delay above 0).
  bool melee() const { return meleeSwingDelay > 0.0f; }
  /// Shots fired since creation (each shot, any number of pellets).
  int shotsFired() const { return shotsFired_; }

  /// Makes this weapon handle as `feel` (its damage, rate, range, magazine and so on).
  void applyFeel(const WeaponFeel& feel);

 private:
  bool canFire(bool triggerHeld) const;
  void pull(bool triggerHeld);
  void shoot();
  void castPellets();
  engine::Routine reloadAfter(float seconds);
  engine::Routine strikeAfter(float seconds);

  void playSound(const std::string& clip);

  bool reloading_ = false;
  int lastPullFrame_ = -10;
  float shotSoundAt_ = -1.0e9f;  // game time the shot sound last started
  float clickAt_ = -1.0e9f;      // game time of the last dry click
  int shotsFired_ = 0;
};

}  // namespace framework
