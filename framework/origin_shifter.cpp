#include "framework/origin_shifter.hpp"

#include "engine/core/scene.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/type_builder.hpp"

namespace framework {

TALON_DEFINE_COMPONENT(OriginShifter) {
  b.field("threshold", &OriginShifter::threshold, {.above = 0});
  b.field("lastRecentringTime", &OriginShifter::lastRecentringTime);
  b.field("recentrings", &OriginShifter::recentrings);
}

void OriginShifter::lateUpdate() {
  const engine::Vec3 at = transform().position();
  const engine::Vec3 flat(at.x, 0.0f, at.z);
  if (glm::length(flat) <= threshold) return;
  // Shift the roots, not the player alone: every object keeps its place relative to the player.
  for (engine::GameObject* root : gameObject().scene().roots())
    root->transform().setPosition(root->transform().position() - flat);
  lastRecentringTime = time().time();
  ++recentrings;
}

}  // namespace framework
