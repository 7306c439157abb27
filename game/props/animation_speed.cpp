/*
 * Finds the Animator on its own object at start and copies AnimSpeed into it. The copy is made
 * only there, so a later change to AnimSpeed does not reach the Animator through this code.
 */
#include "game/props/animation_speed.hpp"

#include "engine/core/log.hpp"
#include "engine/core/type_builder.hpp"

namespace game::props {

TALON_DEFINE_COMPONENT(Animation_Speed) {
  b.field("Anim", &Animation_Speed::Anim);
  b.field("AnimSpeed", &Animation_Speed::AnimSpeed);
}

void Animation_Speed::start() {
  Anim = gameObject().getComponent<engine::anim::Animator>();
  if (engine::anim::Animator* animator = Anim.get())
    animator->speed = AnimSpeed;
  else
    engine::log::warning("Animation_Speed on \"" + gameObject().name() + "\": no Animator to set the speed of");
}

}  // namespace game::props
