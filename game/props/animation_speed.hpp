#pragma once
// Animation_Speed: sets the playback speed of the animated prop it sits on, once.

#include "engine/anim/animator.hpp"
#include "engine/core/component.hpp"

namespace game::props {

class Animation_Speed : public engine::Component {
  TALON_COMPONENT(Animation_Speed, engine::Component)
 public:
  /// The state machine on this object, taken at set-up.
  engine::Ref<engine::anim::Animator> Anim;
  /// Playback speed factor given to Anim.
  float AnimSpeed = 0.0f;

  /// Anim ← the Animator on this object; its speed ← AnimSpeed. Without one it logs.
  void start() override;
};

}  // namespace game::props
