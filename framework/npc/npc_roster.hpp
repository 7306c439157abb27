#pragma once
// NpcRoster: the list of soldiers, on the object named "NPC Manager". Each soldier registers at
// its start and is taken off at its death. Its closest-target search tells a soldier of the
// nearest hostile within reach: another soldier, or the player.
//
// Its move order sends the player's followers to a point: every ally who follows him or is on
// an ordered move, and whom no move trigger leads, runs there and holds it; the first of them
// with a reply answers, heard as if beside the player. The point is marked on the ground
// (`orderMarker`) until the first of them arrives.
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

  /// Shown at the ordered point (its origin on the ground there) until the first soldier sent
  /// arrives; may be empty.
  engine::Ref<engine::GameObject> orderMarker;

  /// True when a soldier on the list would take a move order: of the player's side, led by no
  /// move trigger, and following the player or on an ordered move.
  static bool takesMoveOrder(const NpcBrain& agent);
  /// True when any soldier on the list takes a move order.
  bool hasFollowers() const;
  /// The move order to `point` (world): returns how many soldiers were sent. With none sent
  /// nothing is marked or said.
  int MoveOrder(engine::Vec3 point);
  /// The move order to the point the player's view meets on open ground (as the use command
  /// gives it); nothing when the view meets none or there is no player.
  void MoveOrderAhead();
  /// Where the last move order was sent, while its marker stands.
  bool marking() const { return marking_; }
  engine::Vec3 orderedPoint() const { return orderedPoint_; }

  /// Takes the marker down once a soldier sent has arrived, or none of them is still on his way.
  void update() override;

 private:
  void unmark();
  std::vector<engine::Ref<NpcBrain>> agents_;
  std::vector<engine::Ref<NpcBrain>> sent_;
  engine::Vec3 orderedPoint_{0.0f};
  bool marking_ = false;
};

/// The roster on the object named "NPC Manager" in `engine`'s scenes, or nullptr.
NpcRoster* findRoster(engine::Engine& engine);

}  // namespace framework
