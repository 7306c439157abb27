/*
 * Looks up the words for a voice clip and keeps them on a text object until an end time. An
 * enabled Subtitles stores itself in a service of its engine, and both showSubtitle functions
 * reach it there. show() sets the words and the end time, update() watches that time and hide()
 * clears the text. An empty shown_ means that nothing is showing.
 */
#include "framework/subtitles.hpp"

#include <memory>

#include "engine/audio/audio_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/core/type_builder.hpp"

namespace framework {

TALON_DEFINE_COMPONENT(Subtitles) {
  b.field("line", &Subtitles::line);
  b.field("clips", &Subtitles::clips);
  b.field("lines", &Subtitles::lines);
}

namespace {

// The HUD speaking in one engine; empty once its object is gone.
struct ShownSubtitles {
  engine::Ref<Subtitles> hud;
};

// Creates the holder on first use. It belongs to the engine rather than being a global, so two
// engines do not share a HUD.
ShownSubtitles& shownSubtitles(engine::Engine& engine) {
  if (ShownSubtitles* shown = engine.service<ShownSubtitles>()) return *shown;
  return engine.provide(std::make_shared<ShownSubtitles>());
}

}  // namespace

void Subtitles::onEnable() {
  if (clips.size() != lines.size())
    engine::log::warning("Subtitles on \"" + gameObject().name() + "\": " + std::to_string(clips.size()) +
                         " clips but " + std::to_string(lines.size()) + " lines; the clips without a line show nothing");
  shownSubtitles(engine()).hud = this;
}

void Subtitles::onDisable() {
  ShownSubtitles& shown = shownSubtitles(engine());
  // Clears only its own registration: if another HUD was enabled later, disabling this one leaves
  // that one in place.
  if (shown.hud.get() == this) shown.hud.reset();
}

void Subtitles::start() {
  // A line requested before start() is kept instead of being wiped.
  if (shown_.empty()) hide();
}

void Subtitles::update() {
  if (!shown_.empty() && time().unscaledTime() >= until_) hide();
}

const std::string* Subtitles::wordsOf(std::string_view clip) const {
  // Stops at the shorter list, and the first match wins when a clip is listed twice. The returned
  // pointer goes into lines, so it must not outlive a change to that list.
  for (size_t i = 0; i < clips.size() && i < lines.size(); ++i)
    if (clips[i] == clip) return &lines[i];
  return nullptr;
}

bool Subtitles::show(std::string_view clip, float seconds) {
  const std::string* words = wordsOf(clip);
  // Leaves before touching any state, so a clip without words does not cut off the line now
  // showing.
  if (!words || words->empty()) return false;
  shown_ = *words;
  until_ = time().unscaledTime() + seconds;
  if (engine::ui::Text* text = line.get()) {
    text->text = shown_;
    text->gameObject().setActive(true);
  }
  return true;
}

void Subtitles::hide() {
  shown_.clear();
  if (engine::ui::Text* text = line.get()) {
    text->text.clear();
    text->gameObject().setActive(false);
  }
}

void showSubtitle(engine::Engine& engine, std::string_view clip, float seconds) {
  const ShownSubtitles* shown = engine.service<ShownSubtitles>();
  if (Subtitles* hud = shown ? shown->hud.get() : nullptr) hud->show(clip, seconds);
}

void showSubtitle(engine::Engine& engine, std::string_view clip) {
  const ShownSubtitles* shown = engine.service<ShownSubtitles>();
  Subtitles* hud = shown ? shown->hud.get() : nullptr;
  if (!hud || clip.empty()) return;
  // Stays 0 when the audio system or the clip is not found; the next update() then hides the line.
  float seconds = 0.0f;
  if (auto* audio = engine.service<engine::audio::AudioSystem>())
    if (auto clipData = audio->clip(std::string(clip))) seconds = clipData->length();
  hud->show(clip, seconds);
}

}  // namespace framework
