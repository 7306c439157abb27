/*
 * Registers a component type that has no fields or operations.
 */
#include "game/ads/face_book_ads.hpp"

#include "engine/core/type_builder.hpp"

namespace game::ads {

TALON_DEFINE_COMPONENT(FaceBookAds) {}

}  // namespace game::ads
