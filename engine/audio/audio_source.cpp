/*
 * Holds what a source is playing, a main voice and a list of one-shots, and passes each change on
 * to the AudioSystem service. These records are the real state and keep working with no output
 * behind them. Starting goes from a resolved clip to a new record and then to startVoice(), which
 * writes the output's handle into that record; ending releases the handle before the record is
 * dropped. The system, a friend class, moves positions forward and removes voices that reach their
 * end.
 */
#include "engine/audio/audio_source.hpp"

#include <algorithm>

#include "engine/audio/audio_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/type_builder.hpp"

namespace engine::audio {

TALON_DEFINE_COMPONENT(AudioSource) {
  b.field("clip", &AudioSource::clip);
  b.field("volume", &AudioSource::volume);
  b.field("pitch", &AudioSource::pitch);
  b.field("spatialBlend", &AudioSource::spatialBlend);
  b.field("loop", &AudioSource::loop);
  b.field("playOnAwake", &AudioSource::playOnAwake);
  b.field("mute", &AudioSource::mute);
  b.field("mixGroup", &AudioSource::mixGroup);
  b.field("minDistance", &AudioSource::minDistance);
  b.field("maxDistance", &AudioSource::maxDistance);
  b.field("rolloffMode", &AudioSource::rolloffMode);
  b.field("dopplerLevel", &AudioSource::dopplerLevel);
  b.field("bypassEffects", &AudioSource::bypassEffects);
  b.field("bypassListenerEffects", &AudioSource::bypassListenerEffects);
  b.field("bypassReverbZones", &AudioSource::bypassReverbZones);
  b.field("ignoreListenerPause", &AudioSource::ignoreListenerPause);
  b.op("Play", &AudioSource::play);
  b.op("Stop", &AudioSource::stop);
  b.op("Pause", &AudioSource::pause);
  b.op("UnPause", &AudioSource::unPause);
}

// --- AudioSource --------------------------------------------------------------------------

namespace {

std::string describe(const AudioSource& source) { return "AudioSource on \"" + source.gameObject().name() + "\""; }

}  // namespace

AudioSystem* AudioSource::system() const {
  // Looked up, not kept: the source never outlives its engine, and creating the system is
  // left to the entries that need it.
  return gameObject().engine().service<AudioSystem>();
}

void AudioSource::onEnable() {
  AudioSystem& s = audioSystem(engine());
  s.sourceEnabled(*this);
  if (playOnAwake) play();
}

void AudioSource::onDisable() {
  stop();
  if (AudioSystem* s = system()) s->sourceDisabled(*this);
}

// Looks the clip up again when the field differs from the path last resolved, so a direct write to
// the field is noticed here. A failed load is remembered as null and not tried again until the
// path changes.
ClipRef AudioSource::resolveClip() {
  if (clip != resolvedPath_) {
    resolvedPath_ = clip;
    clip_ = clip.empty() ? nullptr : audioSystem(engine()).clip(clip);
  }
  return clip_;
}

ClipRef AudioSource::currentClip() { return resolveClip(); }

void AudioSource::setClip(ClipRef newClip) {
  if (main_ && main_->clip != newClip) stopMain();
  clip_ = std::move(newClip);
  // Both strings are set together so that resolveClip() returns this very clip object instead of
  // looking its path up.
  clip = resolvedPath_ = clip_ ? clip_->path() : std::string();
}

void AudioSource::setClip(const std::string& path) {
  // After a direct write to the field, path can equal clip while resolvedPath_ is still old, so
  // both are compared.
  if (path == clip && path == resolvedPath_) return;
  clip = path;
  if (main_ && resolveClip() != main_->clip) stopMain();
}

void AudioSource::stopMain() {
  if (!main_) return;
  if (AudioSystem* s = system()) s->endVoice(*main_, false);
  main_.reset();
}

void AudioSource::play() {
  if (!isActiveAndEnabled()) {
    log::warning(describe(*this) + ": cannot play while the source is not active and enabled");
    return;
  }
  ClipRef c = resolveClip();
  // The old voice must end before main_ is overwritten, or its output handle would be lost. It
  // also means that play() without a clip silences the main voice.
  stopMain();
  if (!c) return;
  AudioSystem& s = audioSystem(engine());
  // The pause covers the whole source, so lifting it resumes held one-shots too. It is cleared
  // before startVoice(), which would otherwise start the new voice held.
  if (paused_) {
    paused_ = false;
    s.applyHold(*this);
  }
  main_ = SourceVoice{c, 0.0, 1.0f, false, 0};
  s.startVoice(*this, *main_);
}

void AudioSource::playOneShot(ClipRef shot, float volumeScale) {
  if (!isActiveAndEnabled()) {
    log::warning(describe(*this) + ": cannot play a one-shot while the source is not active and enabled");
    return;
  }
  if (!shot) {
    log::warning(describe(*this) + ": playOneShot without a clip");
    return;
  }
  AudioSystem& s = audioSystem(engine());
  // New shots go to the back, so the front one is the oldest and gives way at the limit.
  if (shots_.size() >= AudioSystem::kMaxOneShotsPerSource) {
    s.endVoice(shots_.front(), false);
    shots_.erase(shots_.begin());
  }
  shots_.push_back(SourceVoice{std::move(shot), 0.0, std::clamp(volumeScale, 0.0f, 1.0f), true, 0});
  s.startVoice(*this, shots_.back());
}

void AudioSource::playOneShot(const std::string& path, float volumeScale) {
  if (!isActiveAndEnabled()) {
    log::warning(describe(*this) + ": cannot play a one-shot while the source is not active and enabled");
    return;
  }
  ClipRef shot = audioSystem(engine()).clip(path);
  if (!shot) return;  // the system has said why
  playOneShot(std::move(shot), volumeScale);
}

void AudioSource::stop() {
  AudioSystem* s = system();
  if (s) {
    if (main_) s->endVoice(*main_, false);
    for (auto& shot : shots_) s->endVoice(shot, false);
  }
  main_.reset();
  shots_.clear();
  paused_ = false;
}

void AudioSource::pause() {
  if (paused_) return;
  // Set even with nothing playing, so a one-shot started afterwards waits for unPause() or play().
  paused_ = true;
  if (AudioSystem* s = system()) s->applyHold(*this);
}

void AudioSource::unPause() {
  if (!paused_) return;
  paused_ = false;
  if (AudioSystem* s = system()) s->applyHold(*this);
}

bool AudioSource::isPlaying() const { return !paused_ && (main_.has_value() || !shots_.empty()); }

bool AudioSource::isPlayingClip(std::string_view path) const {
  if (paused_) return false;
  if (main_ && main_->clip && main_->clip->path() == path) return true;
  return std::any_of(shots_.begin(), shots_.end(), [&](const SourceVoice& v) { return v.clip && v.clip->path() == path; });
}

float AudioSource::playbackTime() const { return main_ ? static_cast<float>(main_->position) : 0.0f; }

void AudioSource::setPlaybackTime(float seconds) {
  if (!main_ || !main_->clip) return;
  const double length = main_->clip->lengthSeconds();
  double t = std::max(static_cast<double>(seconds), 0.0);
  // Asking for 5 s in a 2 s clip at 50000 Hz gives 2 - 1/50000 = 1.99998 s, one sample before the
  // end. The outer max keeps the result from going below 0 in an empty clip.
  if (t >= length) t = std::max(length - 1.0 / main_->clip->sampleRate(), 0.0);
  main_->position = t;
  if (AudioSystem* s = system()) s->seekVoice(*this, *main_);
}

RolloffMode AudioSource::rolloff() const {
  if (rolloffMode == "Linear" || rolloffMode == "linear") return RolloffMode::Linear;
  if (rolloffMode == "Logarithmic" || rolloffMode == "logarithmic") return RolloffMode::Logarithmic;
  // Mixing asks for the roll-off again and again while the source sounds, so the flag keeps a bad
  // name from filling the log.
  if (!warnedRolloff_) {
    warnedRolloff_ = true;
    log::warning(describe(*this) + ": unknown rolloffMode \"" + rolloffMode +
                 "\" (Linear or Logarithmic); using Logarithmic");
  }
  return RolloffMode::Logarithmic;
}

void AudioSource::setRolloff(RolloffMode mode) {
  rolloffMode = mode == RolloffMode::Linear ? "Linear" : "Logarithmic";
}

}  // namespace engine::audio
