#pragma once
// A UI view of the world: the picture a camera draws into (its targetTexture) filling the
// element's rect. A press on the view is the UI's, and a drag begun on it drags the collider
// its camera sees under the pointer (see engine/input/devices.hpp).

#include <string>

#include "engine/core/component.hpp"

namespace engine::ui {

class RawImage : public Component {
  TALON_COMPONENT(RawImage, Component)
 public:
  /// The picture shown: the name a Camera's targetTexture gives it. Empty, or a name no enabled
  /// camera draws into, shows nothing.
  std::string texture;
  /// Multiplies the picture's colours; where the camera's clear colour is see-through, what lies
  /// beneath the view shows.
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  /// Whether the view takes the pointer (and so blocks elements beneath it and starts drags).
  bool raycastTarget = true;
};

}  // namespace engine::ui
