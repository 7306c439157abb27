/*
 * Points the player toward the soldiers who see him by placing HUD markers on a rectangle around
 * the screen's centre. Every lateUpdate walks the roster found in start, gives each such soldier
 * the next marker and hides the markers left over. Without a roster or a main camera, or with the
 * cue off, all of them are hidden.
 */
#include "game/level/detection_cue.hpp"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/type_builder.hpp"
#include "engine/render/components.hpp"
#include "framework/npc/npc_brain.hpp"

namespace game::level {

TALON_DEFINE_COMPONENT(DetectionCue) {
  b.field("markers", &DetectionCue::markers);
  b.field("edgeHalfSize", &DetectionCue::edgeHalfSize);
}

void DetectionCue::start() {
  shown_ = engine().settings().getInt(kDetectCueKey, 1) != 0;
  if (engine::GameObject* manager = engine().find(framework::kNpcManagerName))
    roster_ = manager->getComponent<framework::NpcRoster>();
  hideFrom(0);
}

// Hiding takes effect at once; showing waits for the next lateUpdate, which places the markers.
void DetectionCue::setShown(bool shown) {
  shown_ = shown;
  if (!shown) hideFrom(0);
}

// With a half size of 600 by 360, bearing 90 meets the side edge at (600, 0). Bearing 45 would
// need about 849 units to reach the side but only 509 to reach the top, so it ends at (360, 360).
engine::Vec2 DetectionCue::edgePoint(float bearingDegrees, engine::Vec2 half) {
  const float radians = glm::radians(bearingDegrees);
  const engine::Vec2 direction{std::sin(radians), std::cos(radians)};
  // Out along the direction to whichever edge it meets first.
  const float toSide = std::fabs(direction.x) > 1e-6f ? half.x / std::fabs(direction.x) : 1e9f;
  const float toTop = std::fabs(direction.y) > 1e-6f ? half.y / std::fabs(direction.y) : 1e9f;
  return direction * std::min(toSide, toTop);
}

void DetectionCue::lateUpdate() {
  const framework::NpcRoster* roster = roster_.get();
  const engine::render::Camera* camera = engine::render::Camera::main(engine());
  if (!shown_ || !roster || !camera) {
    hideFrom(0);
    return;
  }
  const engine::Transform& view = camera->transform();
  size_t used = 0;
  for (const engine::Ref<framework::NpcBrain>& ref : roster->agents()) {
    const framework::NpcBrain* soldier = ref.get();
    // The test for an empty list also protects the size() - 1 below, which would wrap around at
    // zero.
    if (!soldier || !soldier->npcSeesPlayer() || markers.empty()) continue;
    engine::ui::RectTransform* marker = markers[std::min(used, markers.size() - 1)].get();
    // Counts soldiers, not markers: with three markers and five soldiers it ends at 5, the last
    // marker shows the fifth soldier, and hideFrom(5) hides nothing.
    ++used;
    if (!marker) continue;
    const engine::Vec3 toSoldier = soldier->transform().position() - view.position();
    const float bearing =
        glm::degrees(std::atan2(glm::dot(toSoldier, view.right()), glm::dot(toSoldier, view.forward())));
    marker->anchoredPosition = edgePoint(bearing, edgeHalfSize);
    // The bearing grows clockwise, hence the minus sign for the rotation about z.
    marker->transform().setLocalRotation(engine::math::euler(0.0f, 0.0f, -bearing));
    marker->gameObject().setActive(true);
  }
  hideFrom(used);
}

void DetectionCue::hideFrom(size_t first) {
  for (size_t i = first; i < markers.size(); ++i)
    if (engine::ui::RectTransform* marker = markers[i].get()) marker->gameObject().setActive(false);
}

}  // namespace game::level
