/*
 * Keeps the body object's active state equal to the look controller's third-person flag, set once
 * in start() and checked again in each lateUpdate().
 */
#include "framework/player_avatar.hpp"

#include "engine/core/type_builder.hpp"

namespace framework {

engine::Ref<PlayerAvatar> PlayerAvatar::instance;

TALON_DEFINE_COMPONENT(PlayerAvatar) {
  b.field("body", &PlayerAvatar::body);
  b.field("look", &PlayerAvatar::look);
  b.field("constantLooking", &PlayerAvatar::constantLooking);
  b.field("thirdToFirstTime", &PlayerAvatar::thirdToFirstTime);
}

void PlayerAvatar::start() {
  instance = this;
  if (!look.get()) look = LookController::instance;
  if (!body.get() && transform().childCount() > 0) body = &transform().child(0)->gameObject();
  if (engine::GameObject* b = body.get()) b->setActive(look.get() && look->thirdPerson);
}

void PlayerAvatar::lateUpdate() {
  engine::GameObject* b = body.get();
  if (!b) return;
  // Without a look controller the body stays hidden.
  const bool show = look.get() && look->thirdPerson;
  // Compares first, so setActive runs only when the view has switched.
  if (b->activeSelf() != show) b->setActive(show);
}

}  // namespace framework
