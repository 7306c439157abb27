// Synthesises the game's sound effects and its two music loops as 22.05 kHz mono 16-bit WAV
// files. Everything is made from noise, sine waves and simple filters with fixed seeds, so the
// same program always writes the same files.
//
//   g++ -std=c++20 -O2 tools/sounds/synth.cpp -o /tmp/talon-synth && /tmp/talon-synth OUT_FOLDER
//
// make_sounds.sh runs it, adds the spoken lines and encodes the results to Ogg Vorbis.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kTau = 6.283185307179586;
constexpr double kPi = kTau / 2.0;

using Buffer = std::vector<float>;

Buffer make(double seconds) { return Buffer(static_cast<size_t>(std::lround(seconds * kRate)), 0.0f); }
double timeAt(size_t i) { return static_cast<double>(i) / kRate; }
size_t sampleAt(double seconds) { return static_cast<size_t>(std::max(seconds, 0.0) * kRate); }

// Deterministic noise: a small linear congruential generator, uniform in [-1, 1].
struct Noise {
  uint32_t state;
  explicit Noise(uint32_t seed) : state(seed * 2654435761u + 12345u) {}
  float next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
  }
  /// Uniform in [lo, hi].
  double range(double lo, double hi) { return lo + (hi - lo) * (next() * 0.5 + 0.5); }
};

struct LowPass {
  float a;
  float y = 0.0f;
  explicit LowPass(double cutoff) : a(static_cast<float>(1.0 - std::exp(-kTau * cutoff / kRate))) {}
  float operator()(float x) { return y += a * (x - y); }
};

struct HighPass {
  LowPass lp;
  explicit HighPass(double cutoff) : lp(cutoff) {}
  float operator()(float x) { return x - lp(x); }
};

// Band-pass biquad (constant peak gain), after the usual audio-EQ cookbook formulas.
struct BandPass {
  double b0, b2, a1, a2;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  BandPass(double centre, double q) {
    const double w = kTau * centre / kRate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double a0 = 1.0 + alpha;
    b0 = alpha / a0;
    b2 = -alpha / a0;
    a1 = -2.0 * std::cos(w) / a0;
    a2 = (1.0 - alpha) / a0;
  }
  float operator()(float x) {
    const double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return static_cast<float>(y);
  }
};

double decay(double t, double tau) { return t < 0 ? 0.0 : std::exp(-t / tau); }
// A short linear rise so that nothing starts with a click it was not meant to have.
double rise(double t, double length) { return t < 0 ? 0.0 : std::min(1.0, t / length); }

// Adds a decaying sine ping (metal, glass) at `start`.
void ping(Buffer& b, double start, double freq, double tau, double amp) {
  const size_t from = sampleAt(start);
  const size_t to = std::min(b.size(), from + sampleAt(tau * 8));
  for (size_t i = from; i < to; ++i) {
    const double t = timeAt(i - from);
    b[i] += static_cast<float>(amp * std::sin(kTau * freq * t) * decay(t, tau) * rise(t, 0.0004));
  }
}

// Adds a burst of filtered noise: `filter` shapes it, `tau` is its decay, `attack` its rise.
void burst(Buffer& b, double start, double tau, double amp, uint32_t seed, const std::function<float(float)>& filter,
           double attack = 0.0005) {
  Noise n(seed);
  const size_t from = sampleAt(start);
  const size_t to = std::min(b.size(), from + sampleAt(tau * 9 + attack));
  for (size_t i = from; i < to; ++i) {
    const double t = timeAt(i - from);
    b[i] += static_cast<float>(amp * filter(n.next()) * decay(t - attack, tau) * rise(t, attack));
  }
}

// Adds a sine whose frequency falls from `f0` to `f1` (a drum or a gun's thump).
void thump(Buffer& b, double start, double f0, double f1, double sweepTau, double tau, double amp) {
  const size_t from = sampleAt(start);
  const size_t to = std::min(b.size(), from + sampleAt(tau * 8));
  double phase = 0.0;
  for (size_t i = from; i < to; ++i) {
    const double t = timeAt(i - from);
    const double f = f1 + (f0 - f1) * std::exp(-t / sweepTau);
    phase += kTau * f / kRate;
    b[i] += static_cast<float>(amp * std::sin(phase) * decay(t, tau) * rise(t, 0.0008));
  }
}

// Filtered noise under an arbitrary envelope over [start, start + length).
void shaped(Buffer& b, double start, double length, double amp, uint32_t seed, const std::function<float(float)>& filter,
            const std::function<double(double)>& envelope) {
  Noise n(seed);
  const size_t from = sampleAt(start);
  const size_t to = std::min(b.size(), from + sampleAt(length));
  for (size_t i = from; i < to; ++i) b[i] += static_cast<float>(amp * filter(n.next()) * envelope(timeAt(i - from) / length));
}

void softClip(Buffer& b, float drive) {
  for (float& s : b) s = std::tanh(s * drive) / std::tanh(drive);
}

// Copies of the first `length` seconds, delayed and quieter: reflections off distant walls.
void echoes(Buffer& b, std::initializer_list<std::pair<double, double>> taps, double cutoff) {
  const Buffer dry = b;
  for (auto [delay, gain] : taps) {
    LowPass lp(cutoff);
    const size_t d = sampleAt(delay);
    for (size_t i = d; i < b.size(); ++i) b[i] += static_cast<float>(gain) * lp(dry[i - d]);
  }
}

// Folds everything past `loopSeconds` back onto the start, so the loop joins without a gap:
// notes still ringing at the end carry on into the next pass.
void foldLoop(Buffer& b, double loopSeconds) {
  const size_t length = sampleAt(loopSeconds);
  for (size_t i = length; i < b.size(); ++i) b[i - length] += b[i];
  b.resize(length);
}

void writeWav(const std::filesystem::path& file, Buffer b, double peakDb) {
  float peak = 1e-9f;
  for (float s : b) peak = std::max(peak, std::fabs(s));
  const float scale = static_cast<float>(std::pow(10.0, peakDb / 20.0)) / peak;
  std::vector<int16_t> pcm(b.size());
  for (size_t i = 0; i < b.size(); ++i)
    pcm[i] = static_cast<int16_t>(std::lround(std::clamp(b[i] * scale, -1.0f, 1.0f) * 32767.0f));
  std::ofstream out(file, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  const uint32_t bytes = static_cast<uint32_t>(pcm.size() * 2);
  out.write("RIFF", 4);
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(kRate);
  u32(kRate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(bytes);
  out.write(reinterpret_cast<const char*>(pcm.data()), bytes);
  std::printf("%-28s %6.2f s\n", file.filename().c_str(), static_cast<double>(b.size()) / kRate);
}

// --- Guns -----------------------------------------------------------------------------------

Buffer pistol() {
  Buffer b = make(0.55);
  burst(b, 0, 0.010, 1.0, 11, LowPass(5000));
  burst(b, 0, 0.045, 0.8, 12, LowPass(900));
  thump(b, 0, 170, 60, 0.02, 0.06, 0.9);
  burst(b, 0.004, 0.16, 0.22, 13, LowPass(1400), 0.01);  // the room
  softClip(b, 1.6f);
  return b;
}

Buffer rifle() {
  Buffer b = make(0.75);
  burst(b, 0, 0.012, 1.0, 21, LowPass(6500));
  burst(b, 0, 0.07, 0.9, 22, LowPass(1100));
  thump(b, 0, 150, 48, 0.025, 0.09, 1.0);
  burst(b, 0.006, 0.24, 0.28, 23, LowPass(1200), 0.015);
  ping(b, 0.07, 2600, 0.006, 0.08);  // the bolt cycling
  softClip(b, 2.0f);
  return b;
}

Buffer sniper() {
  Buffer b = make(1.7);
  burst(b, 0, 0.008, 1.3, 31, HighPass(700));
  burst(b, 0, 0.09, 1.0, 32, LowPass(1300));
  thump(b, 0, 140, 38, 0.03, 0.14, 1.2);
  burst(b, 0.01, 0.42, 0.3, 33, LowPass(900), 0.03);
  echoes(b, {{0.23, 0.32}, {0.52, 0.18}, {0.81, 0.09}}, 1600);
  softClip(b, 2.2f);
  return b;
}

Buffer minigunBurst() {
  Buffer b = make(1.05);
  // The barrels' motor: a buzzing saw that spins up, holds and winds down.
  LowPass motorLp(900);
  double phase = 0.0;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = timeAt(i);
    const double spin = std::min(1.0, t / 0.08) * (t < 0.72 ? 1.0 : std::exp(-(t - 0.72) / 0.09));
    phase += (95 + 40 * spin) / kRate;
    const double saw = 2.0 * (phase - std::floor(phase)) - 1.0;
    b[i] += static_cast<float>(0.12 * spin * motorLp(static_cast<float>(saw)));
  }
  Noise jitter(41);
  for (int shot = 0; shot < 14; ++shot) {
    const double at = 0.03 + shot * 0.048 + jitter.range(-0.003, 0.003);
    burst(b, at, 0.007, 0.9, 100 + shot, LowPass(5500));
    burst(b, at, 0.025, 0.6, 200 + shot, LowPass(1000));
    thump(b, at, 160, 70, 0.012, 0.03, 0.5);
  }
  burst(b, 0.05, 0.3, 0.12, 42, LowPass(1100), 0.3);  // the room filling up
  softClip(b, 1.8f);
  return b;
}

Buffer silenced() {
  Buffer b = make(0.32);
  burst(b, 0, 0.016, 0.9, 51, BandPass(1400, 0.8));
  thump(b, 0, 120, 70, 0.015, 0.03, 0.45);
  ping(b, 0.032, 2900, 0.005, 0.25);  // the slide
  burst(b, 0.032, 0.004, 0.25, 52, HighPass(2500));
  return b;
}

Buffer emptyClick() {
  Buffer b = make(0.18);
  ping(b, 0, 3500, 0.004, 0.7);
  ping(b, 0, 5100, 0.003, 0.4);
  burst(b, 0, 0.002, 0.6, 61, HighPass(2000));
  ping(b, 0.065, 2600, 0.005, 0.35);
  burst(b, 0.065, 0.002, 0.3, 62, HighPass(2000));
  return b;
}

Buffer reload() {
  Buffer b = make(1.3);
  // Magazine released and slid out.
  ping(b, 0.0, 2200, 0.005, 0.5);
  burst(b, 0.0, 0.003, 0.4, 71, HighPass(1500));
  shaped(b, 0.05, 0.2, 0.35, 72, BandPass(1300, 1.5), [](double x) { return std::sin(kPi * x); });
  // New magazine seated.
  burst(b, 0.55, 0.02, 0.8, 73, LowPass(700));
  thump(b, 0.55, 200, 110, 0.01, 0.03, 0.5);
  ping(b, 0.56, 3100, 0.006, 0.6);
  // Bolt pulled back and let go.
  shaped(b, 0.85, 0.09, 0.35, 74, BandPass(2600, 1.2), [](double x) { return std::sin(kPi * x); });
  ping(b, 0.94, 2400, 0.005, 0.4);
  ping(b, 1.02, 1800, 0.012, 0.8);
  ping(b, 1.02, 3300, 0.008, 0.5);
  burst(b, 1.02, 0.006, 0.7, 75, HighPass(900));
  return b;
}

// --- Footsteps, interface, props ------------------------------------------------------------

Buffer footstep(uint32_t seed, double heel, double grit) {
  Buffer b = make(0.3);
  Noise n(seed);
  burst(b, 0.0, 0.025, 0.9, seed + 1, LowPass(heel));
  thump(b, 0.0, 95, 65, 0.01, 0.03, 0.5);
  const double toe = n.range(0.035, 0.055);
  burst(b, toe, 0.02, 0.45, seed + 2, BandPass(grit, 1.1));
  for (int g = 0; g < 9; ++g)  // grains of gravel under the sole
    burst(b, n.range(0.0, 0.12), 0.0015, n.range(0.08, 0.2), seed + 10 + g, HighPass(2500));
  return b;
}

Buffer uiClick() {
  Buffer b = make(0.1);
  ping(b, 0, 1600, 0.012, 0.8);
  ping(b, 0, 3200, 0.005, 0.3);
  burst(b, 0, 0.0015, 0.3, 81, HighPass(3000));
  return b;
}

Buffer explosion() {
  Buffer b = make(2.8);
  burst(b, 0, 0.015, 1.2, 91, LowPass(6000));
  // Brown noise (integrated white noise) for the body of the blast.
  {
    Noise n(92);
    LowPass lp(420);
    float walk = 0.0f;
    for (size_t i = 0; i < b.size(); ++i) {
      const double t = timeAt(i);
      walk = 0.985f * walk + 0.15f * n.next();
      b[i] += static_cast<float>(1.3 * lp(walk) * decay(t - 0.01, 0.55) * rise(t, 0.01));
    }
  }
  burst(b, 0.02, 1.1, 0.5, 93, LowPass(130), 0.05);  // the long rumble
  thump(b, 0, 60, 28, 0.15, 0.35, 1.2);
  Noise debris(94);
  for (int d = 0; d < 40; ++d) {
    const double at = 0.2 + std::pow(debris.range(0, 1), 1.8) * 1.5;
    burst(b, at, 0.004, debris.range(0.05, 0.25) * decay(at, 0.8), 300 + d, HighPass(1200));
  }
  softClip(b, 2.5f);
  return b;
}

Buffer glassBreak() {
  Buffer b = make(1.2);
  burst(b, 0, 0.008, 1.0, 101, HighPass(2000));
  burst(b, 0, 0.12, 0.35, 102, HighPass(3500), 0.002);
  Noise shards(103);
  for (int s = 0; s < 80; ++s) {
    const double at = 0.004 - 0.16 * std::log(shards.range(0.001, 1.0));
    const double f = shards.range(2500, 8000);
    const double tau = shards.range(0.02, 0.09);
    const double amp = shards.range(0.1, 0.35) * decay(at, 0.35);
    if (at > 0.75) continue;  // the last pieces have landed by then
    ping(b, at, f, tau, amp);
    // Glass rings with out-of-tune partials (those above the top of the band are left out).
    if (f * 2.76 < 10000) ping(b, at, f * 2.76, tau * 0.6, amp * 0.4);
  }
  return b;
}

// --- Music ----------------------------------------------------------------------------------

double noteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// A soft string-like pad: three detuned saws, low-passed, slow in and out.
void pad(Buffer& b, double start, double length, int midi, double amp) {
  const double f = noteHz(midi);
  LowPass lp(1100);
  LowPass lp2(1100);
  double p[3] = {0.0, 0.31, 0.67};
  const double detune[3] = {0.997, 1.0, 1.004};
  const size_t from = sampleAt(start);
  const size_t to = std::min(b.size(), from + sampleAt(length + 0.6));
  for (size_t i = from; i < to; ++i) {
    const double t = timeAt(i - from);
    const double env = std::min(1.0, t / 0.35) * (t < length ? 1.0 : std::exp(-(t - length) / 0.18));
    double s = 0.0;
    for (int k = 0; k < 3; ++k) {
      p[k] += f * detune[k] / kRate;
      s += 2.0 * (p[k] - std::floor(p[k])) - 1.0;
    }
    b[i] += static_cast<float>(amp * env * lp2(lp(static_cast<float>(s / 3.0))));
  }
}

// A plucked note: a few harmonics, the higher ones dying faster.
void pluck(Buffer& b, double start, int midi, double amp, double tau = 0.45) {
  const double f = noteHz(midi);
  const size_t from = sampleAt(start);
  const size_t to = std::min(b.size(), from + sampleAt(tau * 6));
  for (size_t i = from; i < to; ++i) {
    const double t = timeAt(i - from);
    double s = 0.0;
    for (int h = 1; h <= 5; ++h) s += std::sin(kTau * f * h * t) * decay(t, tau / h) / h;
    b[i] += static_cast<float>(amp * s * rise(t, 0.002));
  }
}

// A bass note: a square wave through a low-pass that closes as the note dies.
void bass(Buffer& b, double start, double length, int midi, double amp) {
  const double f = noteHz(midi);
  LowPass lp(500);
  const size_t from = sampleAt(start);
  const size_t to = std::min(b.size(), from + sampleAt(length + 0.05));
  double phase = 0.0;
  for (size_t i = from; i < to; ++i) {
    const double t = timeAt(i - from);
    phase += f / kRate;
    const double square = (phase - std::floor(phase)) < 0.5 ? 1.0 : -1.0;
    const double env = rise(t, 0.004) * decay(t, length * 0.9) * (t < length ? 1.0 : std::exp(-(t - length) / 0.01));
    b[i] += static_cast<float>(amp * env * lp(static_cast<float>(square)));
  }
}

// A brassy lead: a saw with a little vibrato after the attack.
void lead(Buffer& b, double start, double length, int midi, double amp) {
  const double f = noteHz(midi);
  LowPass lp(1800);
  const size_t from = sampleAt(start);
  const size_t to = std::min(b.size(), from + sampleAt(length + 0.15));
  double phase = 0.0;
  for (size_t i = from; i < to; ++i) {
    const double t = timeAt(i - from);
    const double vibrato = 1.0 + 0.004 * std::sin(kTau * 5.5 * t) * std::min(1.0, t / 0.3);
    phase += f * vibrato / kRate;
    const double saw = 2.0 * (phase - std::floor(phase)) - 1.0;
    const double env = std::min(1.0, t / 0.03) * (t < length ? 0.85 + 0.15 * decay(t, 0.1) : std::exp(-(t - length) / 0.05));
    b[i] += static_cast<float>(amp * env * lp(static_cast<float>(saw)));
  }
}

void kick(Buffer& b, double at, double amp) { thump(b, at, 150, 45, 0.03, 0.13, amp); }
void snare(Buffer& b, double at, double amp, uint32_t seed) {
  burst(b, at, 0.09, amp, seed, BandPass(1900, 0.7));
  thump(b, at, 220, 180, 0.02, 0.05, amp * 0.5);
}
void hat(Buffer& b, double at, double amp, uint32_t seed) { burst(b, at, 0.018, amp, seed, HighPass(6000)); }

// Chord tones (MIDI notes) by name, for the progressions below.
std::vector<int> chord(const std::string& name) {
  if (name == "Am") return {57, 60, 64};
  if (name == "F") return {53, 57, 60};
  if (name == "C") return {55, 60, 64};
  if (name == "G") return {55, 59, 62};
  if (name == "E") return {56, 59, 64};
  if (name == "Em") return {52, 55, 59};
  if (name == "D") return {54, 57, 62};
  if (name == "B") return {54, 59, 63};
  return {};
}

// Menu: 8 bars at 120 beats a minute, a quiet pad under a plucked arpeggio (16 s).
Buffer menuMusic() {
  const double beat = 0.5;
  const double bar = 4 * beat;
  const char* progression[8] = {"Am", "F", "C", "G", "Am", "F", "G", "E"};
  Buffer b = make(8 * bar + 3.0);
  for (int i = 0; i < 8; ++i) {
    const double t0 = i * bar;
    const std::vector<int> c = chord(progression[i]);
    for (int note : c) pad(b, t0, bar, note, 0.16);
    bass(b, t0, bar * 0.45, c[0] - 12, 0.35);
    bass(b, t0 + 2 * beat, bar * 0.45, c[0] - 12, 0.28);
    const int arp[8] = {c[0] + 12, c[1] + 12, c[2] + 12, c[1] + 12, c[0] + 24, c[2] + 12, c[1] + 12, c[2] + 12};
    for (int k = 0; k < 8; ++k) pluck(b, t0 + k * beat / 2, arp[k], k % 2 == 0 ? 0.22 : 0.15);
    kick(b, t0, 0.35);
    kick(b, t0 + 2.5 * beat, 0.18);
  }
  foldLoop(b, 8 * bar);
  return b;
}

// Level: 12 bars at 120 beats a minute in E minor, a driving bass, drums and a lead (24 s).
Buffer levelMusic() {
  const double beat = 0.5;
  const double bar = 4 * beat;
  const char* progression[12] = {"Em", "Em", "C", "D", "Em", "Em", "C", "B", "C", "D", "Em", "B"};
  Buffer b = make(12 * bar + 3.0);
  for (int i = 0; i < 12; ++i) {
    const double t0 = i * bar;
    const std::vector<int> c = chord(progression[i]);
    for (int note : c) pad(b, t0, bar, note + 12, 0.07);
    // Eighth-note bass with a jump to the octave on the last one.
    for (int k = 0; k < 8; ++k) bass(b, t0 + k * beat / 2, beat * 0.42, c[0] - 12 + (k == 7 ? 12 : 0), k % 2 == 0 ? 0.4 : 0.3);
    kick(b, t0, 0.7);
    kick(b, t0 + 1.5 * beat, 0.45);
    kick(b, t0 + 2 * beat, 0.65);
    snare(b, t0 + beat, 0.4, 500 + i * 4);
    snare(b, t0 + 3 * beat, 0.42, 501 + i * 4);
    for (int k = 0; k < 8; ++k) hat(b, t0 + k * beat / 2, k % 2 == 0 ? 0.16 : 0.1, 600 + i * 8 + k);
  }
  // The lead plays over bars 4 to 11: a call and its answer, twice.
  struct Note {
    double beat;
    double length;
    int midi;
  };
  const Note phrase[] = {{0, 1.5, 64}, {1.5, 0.5, 67}, {2, 1, 71}, {3, 1, 69}, {4, 2, 67}, {6, 1, 66}, {7, 1, 64},
                         {8, 1.5, 64}, {9.5, 0.5, 67}, {10, 1, 72}, {11, 1, 71}, {12, 2, 69}, {14, 2, 71}};
  for (int pass = 0; pass < 2; ++pass)
    for (const Note& n : phrase) lead(b, (4 + pass * 4) * bar + n.beat * beat, n.length * beat * 0.9, n.midi, 0.13);
  foldLoop(b, 12 * bar);
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::filesystem::create_directories(out);
  writeWav(out / "shot_pistol.wav", pistol(), -1.0);
  writeWav(out / "shot_rifle.wav", rifle(), -1.0);
  writeWav(out / "shot_sniper.wav", sniper(), -0.5);
  writeWav(out / "shot_minigun_burst.wav", minigunBurst(), -1.0);
  writeWav(out / "shot_silenced.wav", silenced(), -5.0);
  writeWav(out / "empty_click.wav", emptyClick(), -6.0);
  writeWav(out / "reload.wav", reload(), -4.0);
  writeWav(out / "footstep_1.wav", footstep(1000, 380, 1900), -7.0);
  writeWav(out / "footstep_2.wav", footstep(2000, 320, 2300), -7.5);
  writeWav(out / "footstep_3.wav", footstep(3000, 420, 1700), -7.0);
  writeWav(out / "footstep_4.wav", footstep(4000, 350, 2600), -8.0);
  writeWav(out / "ui_click.wav", uiClick(), -6.0);
  writeWav(out / "explosion.wav", explosion(), -0.5);
  writeWav(out / "glass_break.wav", glassBreak(), -2.0);
  writeWav(out / "music_menu_loop.wav", menuMusic(), -3.0);
  writeWav(out / "music_level_loop.wav", levelMusic(), -3.0);
  return 0;
}
