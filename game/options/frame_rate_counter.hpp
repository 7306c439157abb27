#pragma once
// FrameRateCounter: on a Text, shows the frames a second of the last half second of real time
// while the "fpsCounter" option is on, and nothing while it is off.

#include "engine/core/component.hpp"

namespace game::options {

class FrameRateCounter : public engine::Component {
  TALON_COMPONENT(FrameRateCounter, engine::Component)
 public:
  /// Seconds of real time each shown figure counts over (> 0).
  float window = 0.5f;

  void setShown(bool shown);
  bool shown() const { return shown_; }
  /// Reads the stored option.
  void start() override;
  void update() override;

 private:
  bool shown_ = false;
  int frames_ = 0;
  float seconds_ = 0.0f;
};

}  // namespace game::options
