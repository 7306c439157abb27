#pragma once
// TriggerLevelFail: a volume that fails the mission whenever an object with its tag enters it
// (a courier reaching the exit, say). Every entry counts; other tags do nothing.

#include <string>

#include "engine/core/component.hpp"

namespace game::level {

class TriggerLevelFail : public engine::Component {
  TALON_COMPONENT(TriggerLevelFail, engine::Component)
 public:
  /// The tag whose arrival fails the mission, compared exactly.
  std::string ColliderTag;

  /// An entry by an object tagged ColliderTag: UIManager's loss. Without a HUD it logs.
  void onTriggerEnter(engine::Component& other) override;
};

}  // namespace game::level
