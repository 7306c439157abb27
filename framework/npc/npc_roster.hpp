#pragma once
// NpcRoster: the list of soldiers, on the object named "NPC Manager". Each soldier registers at
// its start and is taken off at its death. Its closest-target search tells a soldier of the
// nearest hostile within reach: another soldier, or the player.
//
// Hostile factions: 1 (the player's side) fights 2 and 3 and is never given the player; 2 fights
// 1 and 3; 3 fights everyone but 3; any other faction fights no soldier. Every faction but 1 may
// be given the player, and a hunting soldier always is.

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "framework/npc/npc_brain.hpp"

namespace framework {

class PlayerMotor;

/// The object the roster sits on.
inline constexpr const char* kNpcManagerName = "NPC Manager";

/// True when a soldier of faction `searcher` fights soldiers of faction `other`.
bool factionsHostile(int searcher, int other);

/// What the search knows of the player: his body and his stance.
struct PlayerSight {
  const engine::Transform* body = nullptr;
  bool crouched = false;
  bool prone = false;
};

class NpcRoster : public engine::Component {
  TALON_COMPONENT(NpcRoster, engine::Component)
 public:
  /// Appends `agent` (once; a second call keeps its first place).
  void add(NpcBrain& agent);
  /// Takes `agent` off the list (nothing when it is not on it).
  void remove(const NpcBrain& agent);
  /// The soldiers in list order; destroyed ones read empty until they are taken off.
  const std::vector<engine::Ref<NpcBrain>>& agents() const { return agents_; }
  bool contains(const NpcBrain& agent) const;

  /// For `searcher` standing at `position`, within `distance`: the nearest hostile soldier in
  /// list order (the first stays among equals) or the player, written into the searcher; when
  /// neither is found its target stays. Allocates nothing.
  void closestTarget(NpcBrain& searcher, engine::Vec3 position, float distance, int faction, const PlayerSight& player);
  /// The same with the player found through `motor` (may be null: no player).
  void closestTarget(NpcBrain& searcher, engine::Vec3 position, float distance, int faction, const PlayerMotor* motor);

 private:
  std::vector<engine::Ref<NpcBrain>> agents_;
};

/// The roster on the object named "NPC Manager" in `engine`'s scenes, or nullptr.
NpcRoster* findRoster(engine::Engine& engine);

}  // namespace framework
