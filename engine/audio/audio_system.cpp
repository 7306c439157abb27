/*
 * Moves playing sounds along by the unscaled clock and keeps an optional OpenAL output in step
 * with them. The voice records in the sources and in interfaceVoices_ hold the true positions; the
 * output handle in each is 0 when nothing sounds for it, so silent runs behave alike and the mode
 * can change midway. In a frame, beginFrame() advances positions and ends finished voices, then
 * afterLateUpdate() measures velocities and pushes gain, direction and pitch. Pausing combines
 * paused_ and the holders in holds_ into silenced_, which refreshPause() applies to the voices.
 */
#include "engine/audio/audio_system.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <glm/geometric.hpp>

#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/mixing.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"

namespace engine::audio {

namespace {

// TALON_AUDIO=silent|device|loopback chooses the first-use mode for a whole process (CI, tests
// of game code that should never reach a sound card).
AudioMode initialDefaultMode() {
  const char* env = std::getenv("TALON_AUDIO");
  const std::string wanted = env ? env : "";
  if (wanted == "silent") return AudioMode::Silent;
  if (wanted == "loopback") return AudioMode::Loopback;
  return AudioMode::Device;
}

// Read once at static initialisation, so changing the variable later has no effect;
// setDefaultAudioMode() replaces the value.
AudioMode gDefaultMode = initialDefaultMode();

// Once the default device has failed to open, later systems in the process do not try again:
// each try costs time and fills standard error with the sound libraries' own complaints.
bool gDeviceFailed = false;

// A voice counts as ended this close to the end of its clip (seconds), so that steps that add
// up to the length in floating point end it on the frame they should.
constexpr double kEndSlack = 1e-9;

const Vec3 kAhead{0.0f, 0.0f, -1.0f};  // straight ahead of the listener, in OpenAL's axes

// Visits the main voice, then the shots from oldest to newest. The callback must not add or remove
// voices, since the vector is being iterated.
template <class F>
void forEachVoice(std::optional<SourceVoice>& main, std::vector<SourceVoice>& shots, F&& f) {
  if (main) f(*main);
  for (auto& shot : shots) f(shot);
}

}  // namespace

const char* audioModeName(AudioMode mode) {
  switch (mode) {
    case AudioMode::Device: return "device";
    case AudioMode::Loopback: return "loopback";
    case AudioMode::Silent: return "silent";
  }
  return "?";
}

AudioMode defaultAudioMode() { return gDefaultMode; }
void setDefaultAudioMode(AudioMode mode) { gDefaultMode = mode; }

// The default mode counts just at creation; a system that already exists is returned in the mode
// it has. startAudio() is the call that switches it.
AudioSystem& audioSystem(Engine& engine) {
  if (AudioSystem* system = engine.service<AudioSystem>()) return *system;
  return startAudio(engine, gDefaultMode);
}

AudioSystem& startAudio(Engine& engine, AudioMode mode) {
  if (AudioSystem* system = engine.service<AudioSystem>()) {
    system->setMode(mode);
    return *system;
  }
  AudioSystem& system = engine.provide(std::make_shared<AudioSystem>(engine, mode));
  engine.addSystem(system);
  return system;
}

// --- Set-up ---------------------------------------------------------------------------------

AudioSystem::AudioSystem(Engine& engine, AudioMode mode, int loopbackSampleRate)
    : engine_(engine), loopbackRate_(loopbackSampleRate), lastClockNanos_(engine.time().unscaledNowNs()) {
  // lastClockNanos_ already holds the current clock, so the first beginFrame() counts the time
  // since construction and not the engine's whole run so far.
  openOutput(mode);
}

// The engine is not told: by the time its services go, its list of systems is gone already.
AudioSystem::~AudioSystem() = default;

void AudioSystem::openOutput(AudioMode mode) {
  output_.reset();
  // Silent until an output has really opened, so that after a failure mode_ tells what runs, not
  // what was asked for.
  mode_ = AudioMode::Silent;
  if (mode == AudioMode::Silent) return;
  std::string error;
  const auto kind = mode == AudioMode::Device ? OpenAlOutput::Kind::Device : OpenAlOutput::Kind::Loopback;
  if (mode == AudioMode::Device && gDeviceFailed)
    error = "OpenAL could not open the default sound device earlier in this run";
  else
    output_ = OpenAlOutput::open(kind, loopbackRate_, error);
  if (mode == AudioMode::Device && !output_) gDeviceFailed = true;
  if (!output_) {
    // No sound card is an ordinary situation (servers, CI), not a fault of the game.
    if (mode == AudioMode::Device)
      log::info("audio: " + error + "; sound is off");
    else
      log::warning("audio: " + error + "; sound is off");
    return;
  }
  mode_ = mode;
  if (mode == AudioMode::Device) log::info("audio: playing through \"" + output_->deviceName() + "\"");
}

void AudioSystem::setMode(AudioMode mode) {
  if (mode == mode_) return;
  // The old output takes its voices with it; the sources' own state carries on.
  for (auto& ref : sources_)
    if (AudioSource* s = ref.get()) forEachVoice(s->main_, s->shots_, [](SourceVoice& v) { v.output = 0; });
  // Handles belong to the output about to be destroyed. They must be zeroed first, because
  // startVoice() skips a voice that has one and the new output would be given stale numbers.
  for (SourceVoice& v : interfaceVoices_) v.output = 0;
  openOutput(mode);
  if (!output_) return;
  // Must come before the voices restart: clips loaded during a silent run have a length but no
  // samples.
  decodeCachedClips();
  for (auto& ref : sources_)
    if (AudioSource* s = ref.get())
      forEachVoice(s->main_, s->shots_, [&](SourceVoice& v) { startVoice(*s, v); });
  for (SourceVoice& v : interfaceVoices_) v.output = output_->start(v.clip, v.position, interfaceMix(v), silenced_);
  updateMasterGain();
}

int AudioSystem::sampleRate() const { return output_ ? output_->sampleRate() : 0; }

// --- Clips ----------------------------------------------------------------------------------

void AudioSystem::setContentRoot(std::filesystem::path root) {
  contentRoot_ = std::move(root);
  // The same relative path may name another file under the new root, so cached results no longer
  // hold.
  clips_.clear();
}

ClipRef AudioSystem::clip(const std::string& relativePath) {
  if (relativePath.empty()) return nullptr;
  if (auto it = clips_.find(relativePath); it != clips_.end()) return it->second.clip;
  const std::filesystem::path asked(relativePath);
  const std::filesystem::path file = asked.is_absolute() || contentRoot_.empty() ? asked : contentRoot_ / asked;
  // Silent runs need only the length; the samples are read if real output starts later.
  ClipLoadResult loaded = loadClipFile(file, relativePath, output_ != nullptr);
  if (!loaded.clip) log::error("audio clip \"" + relativePath + "\": " + loaded.error);
  // Failures are stored too, as a null clip, so a missing file is read and logged once per path.
  // The key is the path as asked for: two spellings of one file make two entries.
  clips_[relativePath] = CachedClip{loaded.clip, file};
  return loaded.clip;
}

void AudioSystem::decodeCachedClips() {
  for (auto& [path, entry] : clips_) {
    if (!entry.clip || entry.clip->decoded()) continue;
    std::string error;
    if (!decodeClipFile(*entry.clip, entry.file, error)) log::error("audio clip \"" + path + "\": " + error);
  }
}

// --- Sources and listeners ----------------------------------------------------------------

void AudioSystem::sourceEnabled(AudioSource& source) {
  const int i = source.registryIndex_;
  // The index counts when its slot really holds this source; a second enable then adds no
  // duplicate.
  if (i >= 0 && i < static_cast<int>(sources_.size()) && sources_[i].get() == &source) return;
  source.registryIndex_ = static_cast<int>(sources_.size());
  // A move made while disabled must not be taken for speed.
  source.hasLastPosition_ = false;
  sources_.emplace_back(&source);
}

void AudioSystem::sourceDisabled(AudioSource& source) {
  const int i = source.registryIndex_;
  if (i < 0 || i >= static_cast<int>(sources_.size()) || sources_[i].get() != &source) return;
  source.registryIndex_ = -1;
  // The last entry fills the gap, so order is not kept: removing A from [A, B, C] gives [C, B],
  // and C's index becomes 0. When the source was itself last, the size check below skips the
  // update.
  sources_[i] = sources_.back();
  sources_.pop_back();
  if (i < static_cast<int>(sources_.size()))
    if (AudioSource* moved = sources_[i].get()) moved->registryIndex_ = i;
}

void AudioSystem::listenerEnabled(AudioListener& listener) {
  // Removed first, then appended, so a listener enabled again moves to the end, where listener()
  // starts looking.
  listenerDisabled(listener);
  listeners_.emplace_back(&listener);
  updateMasterGain();
}

void AudioSystem::listenerDisabled(AudioListener& listener) {
  std::erase_if(listeners_, [&](const Ref<AudioListener>& r) { return !r || r.get() == &listener; });
  updateMasterGain();
}

AudioListener* AudioSystem::listener() const {
  for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it)
    if (AudioListener* l = it->get()) return l;
  return nullptr;
}

// --- Global state ---------------------------------------------------------------------------

bool AudioSystem::held(const AudioSource& source) const {
  // ignoreListenerPause exempts a source from the global pause but not from its own pause().
  return source.paused_ || (silenced_ && !source.ignoreListenerPause);
}

void AudioSystem::applyHold(AudioSource& source) {
  if (!output_) return;
  const bool h = held(source);
  forEachVoice(source.main_, source.shots_, [&](SourceVoice& v) {
    if (v.output) output_->hold(v.output, h);
  });
}

void AudioSystem::setPaused(bool paused) {
  paused_ = paused;
  // Unpausing also drops the holders, so sound resumes even if some have not called
  // releasePause().
  if (!paused) holds_.clear();
  refreshPause();
}

bool AudioSystem::paused() const {
  return paused_ || std::any_of(holds_.begin(), holds_.end(), [](const Ref<Component>& r) { return r.get(); });
}

void AudioSystem::holdPause(Component& holder) {
  // One entry per holder: a single releasePause() is enough however often it asked.
  for (const auto& ref : holds_)
    if (ref.get() == &holder) return;
  holds_.emplace_back(&holder);
  refreshPause();
}

void AudioSystem::releasePause(const Component& holder) {
  std::erase_if(holds_, [&](const Ref<Component>& r) { return !r || r.get() == &holder; });
  refreshPause();
}

void AudioSystem::refreshPause() {
  // A holder destroyed without letting go holds nothing.
  std::erase_if(holds_, [](const Ref<Component>& r) { return !r; });
  const bool silenced = paused_ || !holds_.empty();
  if (silenced == silenced_) return;
  silenced_ = silenced;
  for (auto& ref : sources_)
    if (AudioSource* s = ref.get()) applyHold(*s);
  if (output_)
    for (SourceVoice& v : interfaceVoices_)
      if (v.output) output_->hold(v.output, silenced_);
  // Voices ended with letFinish have left the lists, so the hold loops above cannot reach them.
  if (silenced_ && output_) output_->stopDraining();
}

// --- Interface sounds -----------------------------------------------------------------------

bool AudioSystem::isPlayingClip(std::string_view path) const {
  for (const auto& ref : sources_)
    if (const AudioSource* s = ref.get(); s && s->isPlayingClip(path)) return true;
  return std::any_of(interfaceVoices_.begin(), interfaceVoices_.end(),
                     [&](const SourceVoice& v) { return v.clip && v.clip->path() == path; });
}

int AudioSystem::interfaceSoundCount() const { return static_cast<int>(interfaceVoices_.size()); }

VoiceMix AudioSystem::interfaceMix(const SourceVoice& voice) const {
  VoiceMix mix;
  mix.gain = voice.volumeScale * groupVolume(MixGroup::Effects);
  // Straight ahead with no distance factor, so the listener's place and turning do not matter.
  mix.position = kAhead;
  mix.pitch = 1.0f;
  mix.loop = false;
  return mix;
}

void AudioSystem::playInterfaceSound(ClipRef clip, float volume) {
  if (!clip) return;
  if (interfaceVoices_.size() >= kMaxOneShotsPerSource) {
    endVoice(interfaceVoices_.front(), false);
    interfaceVoices_.erase(interfaceVoices_.begin());
  }
  interfaceVoices_.push_back(SourceVoice{std::move(clip), 0.0, std::clamp(volume, 0.0f, 1.0f), true, 0});
  SourceVoice& v = interfaceVoices_.back();
  if (output_) v.output = output_->start(v.clip, v.position, interfaceMix(v), silenced_);
}

// Names are case-sensitive: "music" counts as Effects.
MixGroup mixGroupNamed(std::string_view name) {
  if (name == "Music") return MixGroup::Music;
  if (name == "Voices") return MixGroup::Voices;
  return MixGroup::Effects;
}

void AudioSystem::setGroupVolume(MixGroup group, float volume) {
  // NaN is caught separately because clamp's comparisons are false for it and would let it
  // through.
  groupVolumes_[static_cast<size_t>(group)] = std::isnan(volume) ? 1.0f : std::clamp(volume, 0.0f, 1.0f);
}

void AudioSystem::setVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  updateMasterGain();
}

void AudioSystem::updateMasterGain() {
  // Without a listener the gain goes to 0 but voices keep their handles and move on, so sound
  // returns at the right place.
  if (output_) output_->setMasterGain(listener() ? volume_ : 0.0f);
}

// --- Voices ---------------------------------------------------------------------------------

void AudioSystem::startVoice(AudioSource& source, SourceVoice& voice) {
  // Voices that already have a handle are left alone, so pushMix() can retry. A late start uses
  // the current position and joins where the sound should be by then.
  if (!output_ || voice.output) return;
  voice.output = output_->start(voice.clip, voice.position, mixFor(source, voice, listenerPose()), held(source));
  if (!voice.output && !warnedNoVoice_) {
    warnedNoVoice_ = true;
    log::warning("audio: \"" + voice.clip->path() +
                 "\" plays unheard (no free OpenAL source, or the clip has no samples); later cases are not logged");
  }
}

// letFinish is true when the clip ran out by itself and false when it is cut off. The caller drops
// or reuses the record afterwards; with the handle at 0, a second call releases nothing.
void AudioSystem::endVoice(SourceVoice& voice, bool letFinish) {
  if (output_ && voice.output) output_->release(voice.output, letFinish, engine_.time().unscaledNowNs());
  voice.output = 0;
}

void AudioSystem::seekVoice(AudioSource& source, SourceVoice& voice) {
  if (output_ && voice.output) output_->seek(voice.output, voice.position, held(source));
}

void AudioSystem::advance(AudioSource& source, int64_t stepNanos) {
  if (held(source) || stepNanos <= 0) return;
  // A 20 ms step at pitch 2 moves 0.04 s through the clip; at pitch 0 the voices stand still. The
  // Doppler shift is left out, so it changes what is heard but not when a clip ends.
  const double step = static_cast<double>(stepNanos) * 1e-9 * std::clamp(source.pitch, 0.0f, kMaxPitch);
  if (source.main_) {
    SourceVoice& v = *source.main_;
    const double length = v.clip->lengthSeconds();
    v.position += step;
    if (source.loop && length > 0.0) {
      // The remainder handles steps longer than the clip: position 6.5 in a 2 s clip becomes 0.5.
      // A clip of length 0 takes the other branch and ends, as it has no remainder.
      if (v.position >= length) v.position = std::fmod(v.position, length);
    } else if (v.position >= length - kEndSlack) {
      endVoice(v, true);
      source.main_.reset();
    }
  }
  auto ended = [&](SourceVoice& v) {
    v.position += step;
    if (v.position < v.clip->lengthSeconds() - kEndSlack) return false;
    endVoice(v, true);
    return true;
  };
  std::erase_if(source.shots_, ended);
}

AudioSystem::ListenerPose AudioSystem::listenerPose() const {
  ListenerPose pose;
  if (AudioListener* l = listener()) {
    pose.position = l->transform().position();
    pose.rotation = l->transform().rotation();
    // The measured velocity belongs to one listener. After a switch, the jump between the two must
    // not count as motion.
    if (velocityOf_.get() == l) pose.velocity = listenerVelocity_;
  }
  return pose;
}

VoiceMix AudioSystem::mixFor(const AudioSource& source, const SourceVoice& voice, const ListenerPose& pose) const {
  VoiceMix mix;
  const Vec3 position = source.transform().position();
  const float blend = math::clamp01(source.spatialBlend);
  const Vec3 offset = position - pose.position;
  const float gain3d = distanceGain(source.rolloff(), glm::length(offset), source.minDistance, source.maxDistance);
  mix.gain = math::clamp01(source.volume) * (source.mute ? 0.0f : 1.0f) * voice.volumeScale * blendGain(gain3d, blend) *
             groupVolume(mixGroupNamed(source.mixGroup));

  // Direction in the listener's own axes, then OpenAL's (whose ahead is -Z). Partly 2-D sources
  // are drawn toward the middle; a plain 2D one sits straight ahead.
  const Vec3 local = math::rotate(math::inverse(pose.rotation), offset);
  // A source 10 units ahead has local (0, 0, 10), which becomes (0, 0, -10) and then (0, 0, -1).
  // The length is dropped because gain3d already accounts for distance.
  Vec3 direction{local.x, local.y, -local.z};
  const float length = glm::length(direction);
  direction = length > 1e-5f ? direction / length : kAhead;
  // A source to the right, (1, 0, 0), at blend 0.5 gives (0.5, 0, -0.5), 45 degrees to the right.
  // One directly behind at 0.5 cancels to zero length, hence the fallback to kAhead below.
  const Vec3 panned = kAhead + (direction - kAhead) * blend;
  const float pannedLength = glm::length(panned);
  mix.position = pannedLength > 1e-4f ? panned / pannedLength : kAhead;

  const float doppler = dopplerPitch(position, source.velocity_, pose.position, pose.velocity, source.dopplerLevel);
  // With pitch 2, doppler 1.1 and blend 0.5 the result is 2 × 1.05 = 2.1. The clamp covers the
  // source's own pitch, so Doppler can carry the product past kMaxPitch.
  mix.pitch = std::clamp(source.pitch, 0.0f, kMaxPitch) * math::lerp(1.0f, doppler, blend);
  mix.loop = !voice.oneShot && source.loop;
  return mix;
}

void AudioSystem::pushMix() {
  if (!output_) return;
  const ListenerPose pose = listenerPose();
  OpenAlOutput::Batch batch(*output_);
  for (auto& ref : sources_) {
    AudioSource* s = ref.get();
    if (!s) continue;
    forEachVoice(s->main_, s->shots_, [&](SourceVoice& v) {
      if (v.output)
        output_->mix(v.output, mixFor(*s, v, pose));
      else
        startVoice(*s, v);  // the output had no voice to give earlier; try again
    });
  }
  for (SourceVoice& v : interfaceVoices_)
    if (!v.output) v.output = output_->start(v.clip, v.position, interfaceMix(v), silenced_);
}

// --- Frame phases ---------------------------------------------------------------------------

void AudioSystem::beginFrame() {
  const int64_t now = engine_.time().unscaledNowNs();
  // A clock that steps back counts as no time passed.
  const int64_t step = std::max<int64_t>(now - lastClockNanos_, 0);
  lastClockNanos_ = now;
  // Runs backwards because a removal moves the last entry into slot i. That entry has been handled
  // already, so no source is skipped or advanced twice.
  for (int i = static_cast<int>(sources_.size()) - 1; i >= 0; --i) {
    AudioSource* s = sources_[i].get();
    if (!s) {
      // Destroyed without being disabled first; drop its entry.
      sources_[i] = sources_.back();
      sources_.pop_back();
      if (i < static_cast<int>(sources_.size()))
        if (AudioSource* moved = sources_[i].get()) moved->registryIndex_ = i;
      continue;
    }
    advance(*s, step);
  }
  refreshPause();
  // Interface sounds have no source to hold them, so they follow the global pause directly and
  // advance at normal speed.
  if (!silenced_ && step > 0) {
    const double seconds = static_cast<double>(step) * 1e-9;
    std::erase_if(interfaceVoices_, [&](SourceVoice& v) {
      v.position += seconds;
      if (v.position < v.clip->lengthSeconds() - kEndSlack) return false;
      endVoice(v, true);
      return true;
    });
  }
  if (output_) output_->update(now);
}

void AudioSystem::afterLateUpdate() {
  const float dt = engine_.time().unscaledDeltaTime();
  AudioListener* l = listener();
  if (l) {
    const Vec3 p = l->transform().position();
    // Moving 0.5 units in a 0.02 s frame gives 25 units per second. A new listener or a zero frame
    // time gives rest.
    listenerVelocity_ = velocityOf_.get() == l && dt > 0.0f ? (p - listenerLastPosition_) / dt : Vec3(0.0f);
    listenerLastPosition_ = p;
  }
  velocityOf_ = l;
  for (auto& ref : sources_) {
    AudioSource* s = ref.get();
    if (!s) continue;
    if (!s->main_ && s->shots_.empty()) {
      // A sound that starts later starts at rest.
      s->hasLastPosition_ = false;
      s->velocity_ = Vec3(0.0f);
      continue;
    }
    const Vec3 p = s->transform().position();
    s->velocity_ = s->hasLastPosition_ && dt > 0.0f ? (p - s->lastPosition_) / dt : Vec3(0.0f);
    s->lastPosition_ = p;
    s->hasLastPosition_ = true;
  }
  // Comes after the loop because mixFor() reads the velocities set there.
  pushMix();
  // Repeated each frame so that a listener destroyed without being disabled also brings the gain
  // to 0.
  updateMasterGain();
}

std::vector<float> AudioSystem::renderLoopback(int frames) {
  if (!output_ || output_->kind() != OpenAlOutput::Kind::Loopback || frames <= 0) return {};
  // Two floats for each frame: 512 frames give 1024 values.
  std::vector<float> out(static_cast<size_t>(frames) * 2);
  output_->render(out.data(), frames);
  return out;
}

}  // namespace engine::audio
