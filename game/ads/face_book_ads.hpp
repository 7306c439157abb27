#pragma once
// FaceBookAds: a placeholder that scenes may carry; it has no behaviour.

#include "engine/core/component.hpp"

namespace game::ads {

class FaceBookAds : public engine::Component {
  TALON_COMPONENT(FaceBookAds, engine::Component)
};

}  // namespace game::ads
