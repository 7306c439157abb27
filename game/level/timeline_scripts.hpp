#pragma once
// TimelineScripts: on a cut-scene object, wins the mission each time the object is switched on.

#include "engine/core/component.hpp"

namespace game::level {

class TimelineScripts : public engine::Component {
  TALON_COMPONENT(TimelineScripts, engine::Component)
 public:
  /// UIManager's Game_Complete, on every activation. Without a HUD it logs.
  void onEnable() override;
};

}  // namespace game::level
