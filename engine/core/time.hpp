#pragma once
// The game clock. Scaled time is kept as an integer count of nanoseconds, so that waits of whole
// seconds wake on the frame they should and not one frame late through rounding.

#include <cstdint>

namespace engine {

constexpr int64_t kNanosPerSecond = 1'000'000'000;

constexpr int64_t secondsToNanos(double seconds) {
  return static_cast<int64_t>(seconds * kNanosPerSecond + (seconds >= 0 ? 0.5 : -0.5));
}
constexpr float nanosToSeconds(int64_t nanos) {
  return static_cast<float>(static_cast<double>(nanos) / kNanosPerSecond);
}

class Time {
 public:
  /// Scaled game time in seconds since the engine started ("now").
  float time() const { return nanosToSeconds(inFixedStep_ ? fixedNowNs_ : nowNs_); }
  /// Scaled duration of the current frame in seconds; inside a fixed step, the fixed step.
  float deltaTime() const { return inFixedStep_ ? fixedDeltaTime() : nanosToSeconds(deltaNs_); }
  /// Exponentially smoothed frame step in seconds (falls toward 0 while time is frozen).
  float smoothDeltaTime() const { return smoothDelta_; }
  /// Unscaled time since start and unscaled duration of the current frame, in seconds.
  float unscaledTime() const { return nanosToSeconds(unscaledNowNs_); }
  float unscaledDeltaTime() const { return nanosToSeconds(unscaledDeltaNs_); }
  /// 1 in normal play, 0 while frozen. Negative values are taken as 0.
  float timeScale() const { return timeScale_; }
  void setTimeScale(float scale) { timeScale_ = scale > 0 ? scale : 0; }
  /// While held, game time stands still whatever the time scale (no scaled time, no fixed steps)
  /// and unscaled time runs on: the app lies suspended under something that took the screen, as
  /// a phone suspends it under a full-screen ad. The time scale keeps the game's own value.
  bool held() const { return held_; }
  void setHeld(bool held) { held_ = held; }
  /// Scaled seconds since the active scene finished loading.
  float timeSinceLevelLoad() const { return nanosToSeconds(nowNs_ - levelLoadNs_); }
  /// Length of one physics step in seconds (default 0.02: 50 Hz). Limit: > 0.
  float fixedDeltaTime() const { return nanosToSeconds(fixedStepNs_); }
  void setFixedDeltaTime(float seconds);
  /// Number of frames begun since start; the first frame is frame 1.
  int frameCount() const { return frameCount_; }

  int64_t nowNs() const { return nowNs_; }
  int64_t unscaledNowNs() const { return unscaledNowNs_; }
  int64_t fixedStepNs() const { return fixedStepNs_; }
  bool inFixedStep() const { return inFixedStep_; }

  // Driven by the engine's frame loop.
  void beginFrame(int64_t unscaledStepNs);
  /// True while another fixed step is due this frame; advances fixed time by one step.
  bool nextFixedStep();
  void endFixedSteps() { inFixedStep_ = false; }
  void markLevelLoaded() { levelLoadNs_ = nowNs_; }

 private:
  int64_t nowNs_ = 0;
  int64_t deltaNs_ = 0;
  int64_t unscaledNowNs_ = 0;
  int64_t unscaledDeltaNs_ = 0;
  int64_t fixedNowNs_ = 0;
  int64_t fixedStepNs_ = kNanosPerSecond / 50;
  int64_t levelLoadNs_ = 0;
  float timeScale_ = 1.0f;
  float smoothDelta_ = 0.0f;
  int frameCount_ = 0;
  bool inFixedStep_ = false;
  bool held_ = false;
};

}  // namespace engine
