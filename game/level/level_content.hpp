#pragma once
// LevelContent: on a level root; the level's scenery, soldiers and scripted pieces live in a file
// of their own (content/templates/<Template>.json) and are built under the root only for the
// level that is played, so that loading the game scene costs one level, not fifty.

#include <string>

#include "engine/core/component.hpp"

namespace game::level {

class LevelContent : public engine::Component {
  TALON_COMPONENT(LevelContent, engine::Component)
 public:
  /// The content file's name under content/templates, "levels/level_12".
  std::string Template;

  /// Builds the content under this object, once; the level manager calls it before it builds
  /// the level's navigation mesh and switches the level on. False (logged) when the file is
  /// missing or malformed: the level is then played without it.
  bool Build();

  void awake() override;

 private:
  bool built_ = false;
  bool tried_ = false;
};

}  // namespace game::level
