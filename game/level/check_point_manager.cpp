/*
 * Walks one marker object along a list of points, with i_ as the current position in the list.
 * start publishes the manager through _instance, which is how a touched Checkpoint finds it, and
 * each CheckNextPoint call then moves i_ on by one.
 */
#include "game/level/check_point_manager.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "engine/core/type_builder.hpp"

namespace game::level {

namespace log = engine::log;

engine::Ref<CheckPointManager> CheckPointManager::_instance;

// A nested type may name private members, so the registration can reach i_ while it stays private.
struct CheckPointManager::Fields {
  static constexpr int CheckPointManager::*i = &CheckPointManager::i_;
};

TALON_DEFINE_COMPONENT(CheckPointManager) {
  b.field("Points", &CheckPointManager::Points);
  b.field("CheckpointOBJ", &CheckPointManager::CheckpointOBJ);
  b.field("i", CheckPointManager::Fields::i);
  b.op("CheckNextPoint", &CheckPointManager::CheckNextPoint);
}

void CheckPointManager::start() {
  // Set before the check for points, so touches find a manager even on a level whose list is
  // empty.
  _instance = this;
  if (Points.empty()) {
    log::error("CheckPointManager on \"" + gameObject().name() + "\": no checkpoint points");
    return;
  }
  moveMarkerTo(0);
}

// With three points, two calls take i_ from 0 to 1 and 2; the third makes it 3, which is no longer
// an index, and the marker is hidden.
void CheckPointManager::CheckNextPoint() {
  ++i_;
  if (i_ < static_cast<int>(Points.size())) {
    moveMarkerTo(i_);
    return;
  }
  if (engine::GameObject* marker = CheckpointOBJ.get()) marker->setActive(false);
  else log::warning("CheckPointManager: the chain is walked but there is no marker to hide");
}

// The index must lie inside Points; both callers check that first. If the marker or the point is
// missing the marker stays put, but i_ has already advanced, so the next call tries the point
// after.
void CheckPointManager::moveMarkerTo(int index) {
  engine::GameObject* marker = CheckpointOBJ.get();
  engine::GameObject* point = Points[static_cast<size_t>(index)].get();
  if (!marker || !point) {
    log::warning("CheckPointManager: the marker or checkpoint point " + std::to_string(index) + " is missing");
    return;
  }
  marker->transform().setPosition(point->transform().position());
}

}  // namespace game::level
