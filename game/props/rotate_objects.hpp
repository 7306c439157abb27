#pragma once
// RotateObjects: a display model (a shop's weapon) that turns slowly about the world vertical by
// itself and follows a horizontal drag across it: a drag to the right turns it the other way.

#include "engine/core/component.hpp"

namespace game::props {

/// Degrees to radians, as the drag step converts them.
inline constexpr float kDegreesToRadians = 0.017453292f;

class RotateObjects : public engine::Component {
  TALON_COMPONENT(RotateObjects, engine::Component)
 public:
  /// The idle spin, slowCircle radians per second about the world up axis through the object.
  void update() override;
  /// A drag frame over the object: a turn of −("Mouse X" × rotSpeed) degrees about the world up.
  void onDrag(const engine::DragEvent& drag) override;

  /// The turn of the latest drag frame, radians.
  float latestDragTurn() const { return rotX_; }

  struct Fields;

 private:
  float rotSpeed_ = 2.5f;    // degrees of turn per unit of "Mouse X"
  float slowCircle_ = 0.2f;  // idle spin, radians per second
  float rotX_ = 0.0f;
};

}  // namespace game::props
