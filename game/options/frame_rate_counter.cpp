/*
 * Counts frames and adds up unscaled time while shown, then writes the average to the Text on the
 * same object and starts a new count. setShown clears the count too, so older frames don't enter
 * the first figure.
 */
#include "game/options/frame_rate_counter.hpp"

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/core/type_builder.hpp"
#include "engine/ui/text.hpp"
#include "game/progress/options.hpp"

namespace game::options {

TALON_DEFINE_COMPONENT(FrameRateCounter) { b.field("window", &FrameRateCounter::window, {.above = 0.0f}); }

void FrameRateCounter::start() {
  setShown(progress::readOption(engine().settings(), progress::option_keys::kFpsCounter) != 0.0f);
}

void FrameRateCounter::setShown(bool shown) {
  shown_ = shown;
  frames_ = 0;
  seconds_ = 0.0f;
  if (auto* text = gameObject().getComponent<engine::ui::Text>()) text->text = shown ? "-- fps" : "";
}

void FrameRateCounter::update() {
  if (!shown_) return;
  ++frames_;
  seconds_ += time().unscaledDeltaTime();
  if (seconds_ < window) return;
  // Divides by the time actually gathered, which may run past window: 30 frames in 0.5 seconds
  // give 60 fps.
  if (auto* text = gameObject().getComponent<engine::ui::Text>())
    text->text = std::to_string(static_cast<int>(std::lround(static_cast<float>(frames_) / seconds_))) + " fps";
  frames_ = 0;
  seconds_ = 0.0f;
}

}  // namespace game::options
