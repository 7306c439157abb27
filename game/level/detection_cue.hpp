#pragma once
// DetectionCue: the HUD's warning that soldiers have the player in sight. Each soldier on the
// roster who sees him gets a marker at the edge of the screen, on the side where he stands
// (ahead: the top edge, behind: the bottom), turned to point out toward him. The stored
// "detectCue" (int, default 1) switches the cue: 0 hides it.

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/ui/rect_transform.hpp"
#include "framework/npc/npc_roster.hpp"

namespace game::level {

/// The stored setting of the cue: any value but 0 shows it (absent: shown).
inline constexpr const char* kDetectCueKey = "detectCue";

class DetectionCue : public engine::Component {
  TALON_COMPONENT(DetectionCue, engine::Component)
 public:
  /// The markers, used in order, one a soldier; more soldiers than markers share the last.
  std::vector<engine::Ref<engine::ui::RectTransform>> markers;
  /// Half the canvas' reference size (canvas units) less the markers' distance from the edge.
  engine::Vec2 edgeHalfSize{600.0f, 360.0f};

  /// Reads "detectCue" and finds the roster on "NPC Manager" (a level without soldiers has none).
  void start() override;
  /// Places a marker for each soldier who sees the player, hides the others.
  void lateUpdate() override;
  /// Shows or hides the cue from now on, whatever "detectCue" says (the options screen).
  void setShown(bool shown);
  bool shown() const { return shown_; }

  /// The point on the edge (an ellipse-free rectangle of half size `half`, offset from the
  /// canvas' centre) in the direction `bearingDegrees` from straight up, clockwise.
  static engine::Vec2 edgePoint(float bearingDegrees, engine::Vec2 half);

 private:
  void hideFrom(size_t first);

  bool shown_ = true;
  engine::Ref<framework::NpcRoster> roster_;
};

}  // namespace game::level
