#pragma once
// MoveTrigger: a trigger volume that leads an ally through a level. The triggers of a chain
// stand active in the scene; at their start all but the chain's first switch themselves off,
// and each takes its soldier over (the player's use and move orders no longer reach him).
//
//   waiting ── the player stands in the volume, the soldier enabled and not led elsewhere ──►
//   fired: the soldier goes to movePosition (running with runToPosition), says one of the
//          replies, the next trigger switches on ready to fire
//   fired ── the soldier within his arrival radius of the point ──► he turns to the player, the
//          trigger switches itself off
//
// A trigger whose soldier is missing, or gone, does nothing and says so once.

#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "framework/npc/npc_brain.hpp"

namespace framework {

class MoveTrigger : public engine::Component {
  TALON_COMPONENT(MoveTrigger, engine::Component)
 public:
  /// The soldier the trigger moves.
  engine::Ref<NpcBrain> npcToMove;
  /// Where he goes (its position).
  engine::Ref<engine::GameObject> movePosition;
  /// He runs there (else walks).
  bool runToPosition = true;
  /// One of these (clip paths) is said as he sets off, at replyVolume (0–1), heard from him.
  std::vector<std::string> replyFx;
  float replyVolume = 1.0f;
  /// The object of the next trigger of the chain (with its MoveTrigger); may be empty.
  engine::Ref<engine::GameObject> nextTrigger;
  /// The first trigger of its chain: it stays on at its start.
  bool isStartTrigger = false;

  /// Switches off unless it starts its chain; takes its soldier over.
  void start() override;
  void onTriggerEnter(engine::Component& other) override { playerInside(other); }
  void onTriggerStay(engine::Component& other) override { playerInside(other); }
  /// After firing: turns the soldier to the player once he has arrived, and switches off.
  void update() override;

  /// Made ready to fire again (by the trigger before it in the chain).
  void ready();
  bool fired() const { return fired_; }

 private:
  void playerInside(engine::Component& other);
  /// The soldier, or nullptr with the one line that says why the trigger does nothing.
  NpcBrain* soldier();

  engine::Ref<engine::GameObject> player_;
  bool fired_ = false;
  bool warned_ = false;
};

}  // namespace framework
