#pragma once
// The menu scene's main component: its panels, the level selection unlocked by progress, the
// choice of level and weapon, and the loading of the game scene.

#include "engine/core/component.hpp"

namespace game::menu {

class CanvasMainMenu : public engine::Component {
  TALON_COMPONENT(CanvasMainMenu, engine::Component)
 public:
  /// Set by the level HUD; when true the next menu scene opens on level selection. Lives for
  /// the process, false at start.
  static inline bool Mainpanel = false;
};

}  // namespace game::menu
