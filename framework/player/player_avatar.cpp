/*
 * Switches the player between a visible body and visible weapon meshes. The start and each
 * lateUpdate pass the look controller's thirdPerson flag to show, which corrects the body every
 * time but touches the meshes only when the flag changes. Without a look controller the view
 * counts as first person.
 */
#include "framework/player/player_avatar.hpp"

#include "engine/core/type_builder.hpp"
#include "engine/render/components.hpp"

namespace framework {

engine::Ref<PlayerAvatar> PlayerAvatar::instance;

TALON_DEFINE_COMPONENT(PlayerAvatar) {
  b.field("body", &PlayerAvatar::body);
  b.field("look", &PlayerAvatar::look);
  b.field("viewModels", &PlayerAvatar::viewModels);
  b.field("constantLooking", &PlayerAvatar::constantLooking);
  b.field("thirdToFirstTime", &PlayerAvatar::thirdToFirstTime);
}

void PlayerAvatar::start() {
  instance = this;
  if (!look.get()) look = LookController::instance;
  if (!body.get() && transform().childCount() > 0) body = &transform().child(0)->gameObject();
  show(look.get() && look->thirdPerson);
}

void PlayerAvatar::lateUpdate() { show(look.get() && look->thirdPerson); }

void PlayerAvatar::show(bool thirdPerson) {
  if (engine::GameObject* b = body.get(); b && b->activeSelf() != thirdPerson) b->setActive(thirdPerson);
  // applied_ lets the first call through although shown_ starts out equal to first person, so the
  // meshes get a defined state at once.
  if (applied_ && shown_ == thirdPerson) return;
  applied_ = true;
  shown_ = thirdPerson;
  // Only on a switch of view: the search walks the weapon rig, inactive weapons included.
  if (const engine::GameObject* models = viewModels.get())
    for (auto* mesh : models->getComponentsInChildren<engine::render::MeshRenderer>(true))
      mesh->setEnabled(!thirdPerson);
}

}  // namespace framework
