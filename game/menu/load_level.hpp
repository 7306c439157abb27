#pragma once
// LoadLevel: a scene that holds it goes straight on to the game scene, loaded at once at its
// first frame (a splash or a shortcut straight into play).

#include "engine/core/component.hpp"

namespace game::menu {

class LoadLevel : public engine::Component {
  TALON_COMPONENT(LoadLevel, engine::Component)
 public:
  /// Loads the game scene (at the end of this frame). This path passes no level button, so when
  /// the stored "Level" is not a level the game has (1 to 51), the next level to play
  /// ("Unlock" + 1, within 1 to 50) is stored first.
  void start() override;
};

}  // namespace game::menu
