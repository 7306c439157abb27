/*
 * Writes the look angle to the object's local rotation on every update, so a change to
 * horizontalAngle shows at the next one, relative to the object's parent.
 */
#include "framework/look_controller.hpp"

#include "engine/core/type_builder.hpp"
#include "framework/start_order.hpp"

namespace framework {

engine::Ref<LookController> LookController::instance;

TALON_DEFINE_COMPONENT(LookController) {
  b.executionOrder(kLookControllerOrder);
  b.field("horizontalAngle", &LookController::horizontalAngle);
}

void LookController::start() { instance = this; }

void LookController::update() { transform().setLocalEulerAngles({0.0f, horizontalAngle, 0.0f}); }

}  // namespace framework
