/*
 * Keeps game time as integer nanoseconds: beginFrame advances the real and scaled clocks once per
 * frame, then nextFixedStep is called until false so the fixed clock catches up with scaled time.
 */
#include "engine/core/time.hpp"

#include <cmath>

namespace engine {

void Time::setFixedDeltaTime(float seconds) {
  if (seconds > 0) fixedStepNs_ = secondsToNanos(seconds);
}

void Time::beginFrame(int64_t unscaledStepNs) {
  if (unscaledStepNs < 0) unscaledStepNs = 0;
  ++frameCount_;
  unscaledDeltaNs_ = unscaledStepNs;
  unscaledNowNs_ += unscaledStepNs;
  if (held_)
    deltaNs_ = 0;
  else if (timeScale_ == 1.0f)
    deltaNs_ = unscaledStepNs;
  else
    deltaNs_ = static_cast<int64_t>(std::llround(static_cast<double>(unscaledStepNs) * timeScale_));
  nowNs_ += deltaNs_;
  const float delta = nanosToSeconds(deltaNs_);
  // The first frame seeds the smoothed step; afterwards it follows the frame step gently.
  smoothDelta_ = frameCount_ == 1 ? delta : smoothDelta_ + (delta - smoothDelta_) * 0.2f;
  if (smoothDelta_ < 1e-7f) smoothDelta_ = 0.0f;
}

// Leftover time carries over: with 20 ms steps and 50 ms elapsed, it returns true at 20 and 40,
// then false with 10 ms remaining.
bool Time::nextFixedStep() {
  if (fixedNowNs_ + fixedStepNs_ > nowNs_) {
    inFixedStep_ = false;
    return false;
  }
  fixedNowNs_ += fixedStepNs_;
  inFixedStep_ = true;
  return true;
}

}  // namespace engine
