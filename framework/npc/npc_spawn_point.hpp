#pragma once
// NpcSpawnPoint: brings soldiers into the level from a template at its start. Each copy stands
// at the spawn point, is marked `spawned` (its own activation then starts nothing) and is sent
// into its mode through the brain's SpawnNPC; the point keeps the list of its soldiers and the
// dead are taken off it.

#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "framework/npc/npc_brain.hpp"

namespace framework {

class NpcSpawnPoint : public engine::Component {
  TALON_COMPONENT(NpcSpawnPoint, engine::Component)
 public:
  /// The soldier template copied (an object in the scene's templates, or any inactive object).
  engine::Ref<engine::GameObject> npcTemplate;
  /// Soldiers made at the start (>= 0).
  int count = 1;
  /// Sideways distance between soldiers made together (units).
  float spacing = 1.5f;

  void start() override;
  /// Makes one soldier now; returns it, or nullptr without a template.
  NpcBrain* Spawn();
  /// Scene operation: Spawn, for a scene event.
  void SpawnOne();
  /// Takes `agent` off the list (its death).
  void remove(const NpcBrain& agent);
  /// The living soldiers it made, in the order made.
  const std::vector<engine::Ref<NpcBrain>>& agents() const { return agents_; }

 private:
  std::vector<engine::Ref<NpcBrain>> agents_;
};

}  // namespace framework
