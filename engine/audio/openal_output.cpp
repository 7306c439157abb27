/*
 * Turns voice requests into OpenAL calls on a pool of sources that are reused rather than deleted.
 * A started voice borrows a source and a buffer shared by all voices of the same clip. Release
 * either returns the source to the pool or parks it in a draining list, which update() empties as
 * the tails end or their deadlines pass. Methods that touch OpenAL objects first make this
 * output's context current, because the calls act on whichever context is current.
 */
#include "engine/audio/openal_output.hpp"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <atomic>

namespace engine::audio {

namespace {

// Shared by all outputs in the process, so an id kept from one output cannot match a voice in
// another. Counting starts at 1 because 0 means no voice.
std::atomic<VoiceId> nextVoiceId{1};

ALCdevice* asDevice(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* asContext(void* p) { return static_cast<ALCcontext*>(p); }

// The preset value makes a source whose state cannot be read count as stopped.
ALint sourceState(ALuint source) {
  ALint state = AL_STOPPED;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  return state;
}

// OpenAL wants a pitch above zero, so a pitch of 0 is sent as 0.001: the sound creeps forward
// instead of standing quite still.
void applyMix(ALuint source, const VoiceMix& mix) {
  alSourcef(source, AL_GAIN, std::clamp(mix.gain, 0.0f, 1.0f));
  alSourcef(source, AL_PITCH, std::max(mix.pitch, 1e-3f));
  alSource3f(source, AL_POSITION, mix.position.x, mix.position.y, mix.position.z);
  alSourcei(source, AL_LOOPING, mix.loop ? AL_TRUE : AL_FALSE);
}

}  // namespace

// The destructor does nothing until context_ is set, so a failure after the device has opened must
// close that device here before returning nullptr.
std::unique_ptr<OpenAlOutput> OpenAlOutput::open(Kind kind, int loopbackRate, std::string& error) {
  std::unique_ptr<OpenAlOutput> out(new OpenAlOutput());
  out->kind_ = kind;
  std::vector<ALCint> attributes;
  ALCdevice* device = nullptr;
  if (kind == Kind::Device) {
    device = alcOpenDevice(nullptr);
    if (!device) {
      error = "OpenAL cannot open the default sound device";
      return nullptr;
    }
  } else {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
      error = "this OpenAL has no loopback device (ALC_SOFT_loopback)";
      return nullptr;
    }
    auto openLoopback =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported =
        reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    out->renderSamples_ = reinterpret_cast<void*>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openLoopback || !supported || !out->renderSamples_) {
      error = "this OpenAL lacks the loopback functions";
      return nullptr;
    }
    device = openLoopback(nullptr);
    if (!device) {
      error = "OpenAL cannot open a loopback device";
      return nullptr;
    }
    if (!supported(device, loopbackRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
      alcCloseDevice(device);
      error = "the loopback device cannot render stereo float samples at " + std::to_string(loopbackRate) + " Hz";
      return nullptr;
    }
    // Plain stereo panning, no HRTF and no limiter: the same input always renders the same
    // samples, and levels stay linear for the tests that measure them.
    attributes = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                  ALC_FREQUENCY, loopbackRate, ALC_HRTF_SOFT, ALC_FALSE, ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE};
  }
  // OpenAL reads the attributes as key and value pairs up to a zero. For a real device the list is
  // this zero alone, which leaves every setting at its default.
  attributes.push_back(0);
  out->device_ = device;
  ALCcontext* context = alcCreateContext(device, attributes.data());
  if (!context) {
    error = "OpenAL cannot create a context on " + std::string(kind == Kind::Device ? "the sound device" : "the loopback device");
    alcCloseDevice(device);
    out->device_ = nullptr;
    return nullptr;
  }
  out->context_ = context;
  out->makeCurrent();
  if (const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER)) out->deviceName_ = name;
  // Preset so that the requested rate stands if the query writes nothing.
  ALCint rate = loopbackRate;
  alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
  out->sampleRate_ = rate;
  ALCint mono = 0;
  ALCint stereo = 0;
  alcGetIntegerv(device, ALC_MONO_SOURCES, 1, &mono);
  alcGetIntegerv(device, ALC_STEREO_SOURCES, 1, &stereo);
  // Sums both kinds because the pool does not tell mono from stereo sources: 255 mono and 1 stereo
  // give a cap of 256. If neither query yields a number, the cap is 16, and takeSource() lowers it
  // when the device gives out sooner.
  out->maxSources_ = std::max(mono + stereo, 16);
  // Distances and Doppler are worked out by the audio system; OpenAL only pans and mixes.
  alDistanceModel(AL_NONE);
  alDopplerFactor(0.0f);
  alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
  const ALfloat orientation[6] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f};
  alListenerfv(AL_ORIENTATION, orientation);
  if (alIsExtensionPresent("AL_SOFT_deferred_updates")) {
    out->deferUpdates_ = alGetProcAddress("alDeferUpdatesSOFT");
    out->processUpdates_ = alGetProcAddress("alProcessUpdatesSOFT");
    // Both functions or neither: Batch tests one on entry and the other on exit, and a deferral
    // without its matching call would leave changes waiting.
    if (!out->deferUpdates_ || !out->processUpdates_) out->deferUpdates_ = out->processUpdates_ = nullptr;
  }
  // Clears any error left by the setup, since OpenAL keeps the first error until it is read.
  alGetError();
  return out;
}

OpenAlOutput::Batch::Batch(OpenAlOutput& output) : output_(output) {
  if (!output_.deferUpdates_) return;
  output_.makeCurrent();
  reinterpret_cast<LPALDEFERUPDATESSOFT>(output_.deferUpdates_)();
}

OpenAlOutput::Batch::~Batch() {
  if (!output_.processUpdates_) return;
  output_.makeCurrent();
  reinterpret_cast<LPALPROCESSUPDATESSOFT>(output_.processUpdates_)();
}

// Sources go before buffers because OpenAL refuses to delete a buffer still attached to a source.
// The context must stop being current before it is destroyed, and the device can close only after
// its context is gone.
OpenAlOutput::~OpenAlOutput() {
  if (!context_) return;
  makeCurrent();
  for (auto& [id, voice] : voices_) {
    alSourceStop(voice.source);
    alDeleteSources(1, &voice.source);
  }
  for (auto& d : draining_) {
    alSourceStop(d.source);
    alDeleteSources(1, &d.source);
  }
  for (ALuint s : freeSources_) alDeleteSources(1, &s);
  for (auto& [id, b] : buffers_) alDeleteBuffers(1, &b.buffer);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(asContext(context_));
  alcCloseDevice(asDevice(device_));
}

void OpenAlOutput::makeCurrent() const {
  // Several engines (tests) may each hold an output; OpenAL's current context is process-wide.
  if (alcGetCurrentContext() != asContext(context_)) alcMakeContextCurrent(asContext(context_));
}

// Returns 0 when the clip has no samples or OpenAL reports an error; a failure is not cached, so
// the next start tries again. Errors are cleared before generating so that the checks below see
// only those of this upload.
unsigned OpenAlOutput::bufferFor(const ClipRef& clip) {
  if (auto it = buffers_.find(clip->id()); it != buffers_.end()) return it->second.buffer;
  if (!clip->decoded() || clip->frames() == 0) return 0;
  sweepBuffers();
  alGetError();
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  if (alGetError() != AL_NO_ERROR) return 0;
  const auto& samples = clip->samples();
  alBufferData(buffer, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples.data(),
               static_cast<ALsizei>(samples.size() * sizeof(int16_t)), clip->sampleRate());
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &buffer);
    return 0;
  }
  // Held weakly, so the cache does not keep a clip alive; sweepBuffers() deletes the buffer once
  // the clip has expired.
  buffers_[clip->id()] = Buffer{clip, buffer};
  return buffer;
}

void OpenAlOutput::sweepBuffers() {
  // A clip nobody holds any more is in no source either (voices keep their clip).
  for (auto it = buffers_.begin(); it != buffers_.end();) {
    if (it->second.clip.expired()) {
      alDeleteBuffers(1, &it->second.buffer);
      it = buffers_.erase(it);
    } else {
      ++it;
    }
  }
}

// Prefers a pooled source and generates a new one only when the pool is empty. Returns 0 at the
// cap, which start() answers by cutting off a draining voice.
unsigned OpenAlOutput::takeSource() {
  if (!freeSources_.empty()) {
    const ALuint s = freeSources_.back();
    freeSources_.pop_back();
    return s;
  }
  if (sourceCount_ >= maxSources_) return 0;
  alGetError();
  ALuint s = 0;
  alGenSources(1, &s);
  if (alGetError() != AL_NO_ERROR) {
    // Lowering the cap to what was obtained spares later calls another failing request.
    maxSources_ = sourceCount_;  // the device has no more to give
    return 0;
  }
  ++sourceCount_;
  // Positions arrive relative to the listener, so the source must not be offset again by OpenAL's
  // own listener.
  alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
  alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
  return s;
}

// Detaching the buffer lets it be deleted later. The source still counts in sourceCount_, since it
// is pooled and not deleted.
void OpenAlOutput::freeSource(unsigned source) {
  alSourceStop(source);
  alSourcei(source, AL_BUFFER, 0);
  freeSources_.push_back(source);
}

VoiceId OpenAlOutput::start(const ClipRef& clip, double offsetSeconds, const VoiceMix& mix, bool held) {
  if (!clip) return 0;
  makeCurrent();
  const ALuint buffer = bufferFor(clip);
  if (!buffer) return 0;
  ALuint source = takeSource();
  if (!source && !draining_.empty()) {
    // A voice playing out its tail gives way to a new one.
    freeSource(draining_.front().source);
    // The front entry was released first, so the voice cut short is the one that has been draining
    // longest.
    draining_.erase(draining_.begin());
    source = takeSource();
  }
  if (!source) return 0;
  alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
  applyMix(source, mix);
  alSourcef(source, AL_SEC_OFFSET, static_cast<ALfloat>(std::max(offsetSeconds, 0.0)));
  if (!held) alSourcePlay(source);
  const VoiceId id = nextVoiceId.fetch_add(1);
  voices_[id] = Voice{source, clip};
  return id;
}

void OpenAlOutput::mix(VoiceId voice, const VoiceMix& m) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  makeCurrent();
  applyMix(it->second.source, m);
}

// A source that has run out is left alone, since playing a stopped source would begin its clip
// again.
void OpenAlOutput::hold(VoiceId voice, bool held) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  makeCurrent();
  const ALuint s = it->second.source;
  const ALint state = sourceState(s);
  if (held && state == AL_PLAYING) alSourcePause(s);
  if (!held && (state == AL_PAUSED || state == AL_INITIAL)) alSourcePlay(s);
}

void OpenAlOutput::seek(VoiceId voice, double seconds, bool held) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  makeCurrent();
  const ALuint s = it->second.source;
  const ALint state = sourceState(s);
  if (state == AL_STOPPED) {
    // It ran out before the game's clock did; set it going again from the new place.
    alSourceRewind(s);
    // The rewind put the source back in its initial state, so a held voice waits at this offset
    // until hold() plays it.
    alSourcef(s, AL_SEC_OFFSET, static_cast<ALfloat>(std::max(seconds, 0.0)));
    if (!held) alSourcePlay(s);
    return;
  }
  // Setting the offset keeps the state: a playing source jumps and plays on, a paused one stays
  // paused.
  alSourcef(s, AL_SEC_OFFSET, static_cast<ALfloat>(std::max(seconds, 0.0)));
}

// Only a source that is sounding can drain; a paused or stopped one is freed at once, whatever
// letFinish says. The id is forgotten either way, so later calls with it do nothing.
void OpenAlOutput::release(VoiceId voice, bool letFinish, int64_t nowNanos) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  makeCurrent();
  Voice v = std::move(it->second);
  voices_.erase(it);
  if (letFinish && sourceState(v.source) == AL_PLAYING) {
    // A looping source would never stop by itself and would sound until the deadline.
    alSourcei(v.source, AL_LOOPING, AL_FALSE);
    // The clip moves along so that its buffer outlives the tail. Released at 1,000,000,000 ns, the
    // voice is cut at 1,250,000,000 ns at the latest.
    draining_.push_back(Draining{v.source, std::move(v.clip), nowNanos + kDrainNanos});
    return;
  }
  freeSource(v.source);
}

void OpenAlOutput::stopDraining() {
  if (draining_.empty()) return;
  makeCurrent();
  for (auto& d : draining_) freeSource(d.source);
  draining_.clear();
}

void OpenAlOutput::setMasterGain(float gain) {
  makeCurrent();
  alListenerf(AL_GAIN, std::max(gain, 0.0f));
}

void OpenAlOutput::update(int64_t nowNanos) {
  if (draining_.empty()) return;
  makeCurrent();
  // The predicate also frees the source; remove_if calls it once per entry, so no source enters
  // the pool twice.
  auto done = [&](Draining& d) {
    if (nowNanos < d.deadline && sourceState(d.source) == AL_PLAYING) return false;
    freeSource(d.source);
    return true;
  };
  draining_.erase(std::remove_if(draining_.begin(), draining_.end(), done), draining_.end());
}

// On false nothing is written to `out`, so the caller must not read it as rendered sound.
bool OpenAlOutput::render(float* out, int frames) {
  if (kind_ != Kind::Loopback || frames <= 0) return false;
  makeCurrent();
  reinterpret_cast<LPALCRENDERSAMPLESSOFT>(renderSamples_)(asDevice(device_), out, frames);
  return true;
}

}  // namespace engine::audio
