#pragma once
// Level8: level 8's general, hidden until a soldier spots the player; UIManager.Spotted (bound
// to the soldiers' spotting in the level's content) shows him with his hint and loses the level.

#include "engine/core/component.hpp"

namespace game::level {

class Level8 : public engine::Component {
  TALON_COMPONENT(Level8, engine::Component)
 public:
  /// Level 8's script, set at its start and never cleared.
  static engine::Ref<Level8> instance;

  /// The general, shown when the player is spotted.
  engine::Ref<engine::GameObject> General;
  /// The hint shown with him.
  engine::Ref<engine::GameObject> TipLevel8;

  /// Registers `instance` and hides the general.
  void start() override;
  /// Shows the general and the hint. A missing one is logged and the other still shown.
  void General_Run();
};

}  // namespace game::level
