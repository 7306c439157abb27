// Loading clips: WAV in its supported forms, the game's Ogg Vorbis sounds, and the errors a bad
// file gives (a clear log line, never a crash).

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

namespace engine::audio {
namespace {

namespace fs = std::filesystem;

// Four `parent_path()` calls climb from this file through audio, engine and tests to the root, so
// moving the file to another depth means changing their number.
fs::path repoRoot() { return fs::weakly_canonical(fs::absolute(__FILE__)).parent_path().parent_path().parent_path().parent_path(); }

// A WAV file as a writer would lay it out; `tweak` may spoil it afterwards.
std::vector<uint8_t> wavBytes(int channels, int rate, int bits, const std::vector<uint8_t>& data, int formatTag = 1) {
  std::vector<uint8_t> b;
  // Byte by byte: inserting the tags as ranges draws a false overflow warning from GCC 12.
  auto put = [&](const char* s) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(s[i])); };
  // Shifts give the low byte first on any machine, as WAV requires: 8000 is 0x1f40 and goes out as
  // 40 1f 00 00.
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i))); };
  auto u16 = [&](uint16_t v) { b.push_back(static_cast<uint8_t>(v)); b.push_back(static_cast<uint8_t>(v >> 8)); };
  put("RIFF");
  u32(static_cast<uint32_t>(36 + data.size()));
  put("WAVE");
  put("fmt ");
  // Size of the fmt body that follows: tag 2, channels 2, rate 4, byte rate 4, frame size 2 and
  // bits 2 make 16 bytes.
  u32(16);
  u16(static_cast<uint16_t>(formatTag));
  u16(static_cast<uint16_t>(channels));
  u32(static_cast<uint32_t>(rate));
  // Bytes per second, then bytes per frame. For 16-bit stereo at 44100 Hz that is 176400 and 4.
  u32(static_cast<uint32_t>(rate * channels * bits / 8));
  u16(static_cast<uint16_t>(channels * bits / 8));
  u16(static_cast<uint16_t>(bits));
  // An unrelated chunk before the data, as many editors write: the reader must skip it.
  put("LIST");
  u32(3);
  // The size field says 3 but four bytes follow. A reader that moves on by the bare size lands on
  // the pad byte and never sees the "data" tag.
  b.insert(b.end(), {'a', 'b', 'c', 0});  // odd size, padded to even
  put("data");
  // This field sits directly before the samples, so its low byte is `data.size() + 4` bytes from
  // the end. Tests that spoil the header count back from there.
  u32(static_cast<uint32_t>(data.size()));
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

class ClipFiles : public ::testing::Test {
 protected:
  // The process id keeps test programs running side by side out of each other's folder. Clearing
  // it first drops whatever an earlier process with the same id left.
  ClipFiles() {
    root_ = fs::temp_directory_path() / ("talon-audio-clips-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  // The `error_code` overload is used because an exception leaving a destructor would end the
  // whole test run.
  ~ClipFiles() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  // The temporary stream is destroyed at the end of its statement, so the file is flushed and
  // closed before the path is returned. A folder within `name` must exist already, since a stream
  // creates none.
  fs::path write(const std::string& name, const std::vector<uint8_t>& bytes) {
    const fs::path file = root_ / name;
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return file;
  }
  fs::path root_;
};

TEST_F(ClipFiles, WavFilesDecodeInEverySupportedLayout) {
  struct Case {
    const char* name;
    int channels;
    int rate;
    int bits;
    std::vector<uint8_t> data;
    std::vector<int16_t> expected;  // the decoded 16-bit samples
  };
  // Each 8-bit value becomes (v - 128) * 256: 255 gives 32512, 0 gives -32768 and 192 gives 16384.
  // The 16-bit rows are little-endian pairs, so ff 7f is 32767. Stereo rows alternate left and
  // right.
  const Case cases[] = {
      // 8-bit PCM is unsigned: 128 is the middle.
      {"mono8", 1, 8000, 8, {128, 255, 0, 192}, {0, 32512, -32768, 16384}},
      {"stereo8", 2, 11025, 8, {128, 0, 255, 128}, {0, -32768, 32512, 0}},
      {"mono16", 1, 22050, 16, {0x00, 0x00, 0xff, 0x7f, 0x00, 0x80}, {0, 32767, -32768}},
      {"stereo16", 2, 44100, 16, {0x01, 0x00, 0xff, 0xff, 0x34, 0x12, 0x00, 0x40}, {1, -1, 0x1234, 0x4000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = write(std::string(c.name) + ".wav", wavBytes(c.channels, c.rate, c.bits, c.data));
    ClipLoadResult loaded = loadClipFile(file, c.name);
    // Fatal on purpose, as the lines below dereference the clip.
    ASSERT_TRUE(loaded.clip) << loaded.error;
    const AudioClip& clip = *loaded.clip;
    EXPECT_EQ(clip.channels(), c.channels);
    EXPECT_EQ(clip.sampleRate(), c.rate);
    // A frame holds one sample for each channel: the four samples of "stereo8" are two frames.
    EXPECT_EQ(clip.frames(), static_cast<int64_t>(c.expected.size()) / c.channels);
    EXPECT_EQ(clip.samples(), c.expected);
    EXPECT_FLOAT_EQ(clip.length(), static_cast<float>(c.expected.size() / c.channels) / c.rate);
    // The clip carries the name passed as second argument, not the file on disk, which also has
    // ".wav" at its end.
    EXPECT_EQ(clip.path(), c.name);

    // Reading the header only gives the same length without the samples.
    ClipLoadResult header = loadClipFile(file, c.name, false);
    ASSERT_TRUE(header.clip) << header.error;
    EXPECT_FALSE(header.clip->decoded());
    EXPECT_EQ(header.clip->frames(), clip.frames());
  }
}

TEST_F(ClipFiles, AWavWhoseDataSizeOverrunsTheFileKeepsWhatIsThere) {
  std::vector<uint8_t> bytes = wavBytes(1, 8000, 16, {1, 0, 2, 0, 3, 0});
  // Six sample bytes and the 4-byte size field put the low byte ten from the end. The size goes
  // from 6 to 255, and the load must still succeed with the three samples present.
  bytes[bytes.size() - 10] = 0xff;  // data size's low byte: far more than the file holds
  ClipLoadResult loaded = loadClipFile(write("long.wav", bytes), "long");
  ASSERT_TRUE(loaded.clip) << loaded.error;
  EXPECT_EQ(loaded.clip->samples(), (std::vector<int16_t>{1, 2, 3}));
}

TEST_F(ClipFiles, BadFilesGiveAnErrorThatSaysWhatIsWrong) {
  // With no samples, the last eight bytes are exactly the "data" tag and its zero size, so cutting
  // them leaves a file that ends after the LIST chunk.
  std::vector<uint8_t> noData = wavBytes(1, 8000, 16, {});
  noData.erase(noData.end() - 8, noData.end());  // drop the data chunk header
  std::ifstream oggIn(repoRoot() / "content/sounds/ui_click.ogg", std::ios::binary);
  std::vector<uint8_t> ogg((std::istreambuf_iterator<char>(oggIn)), std::istreambuf_iterator<char>());
  // Guards the fixed offsets below, which reach byte 199. A sound that could not be opened reads
  // as zero bytes and stops the test here.
  ASSERT_GT(ogg.size(), 200u);
  std::vector<uint8_t> oggHeadOnly(ogg.begin(), ogg.begin() + 120);
  std::vector<uint8_t> oggScrambled = ogg;
  // XOR with a nonzero value changes each byte it touches. Starting at 30 leaves the "OggS" mark
  // at the front intact, so the file still looks like Ogg and fails further in.
  for (size_t i = 30; i < 200; ++i) oggScrambled[i] ^= 0x5a;

  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* error;
  };
  // The texts are parts of the full message. "no-data" lacks the chunk altogether while
  // "silent-data" has one of size 0, and the two must be told apart. The twelve bytes of
  // "surround" are one whole frame of six 16-bit samples, so only the channel count is at fault.
  const Case cases[] = {
      {"empty", {}, "the file is empty"},
      {"mp3", {'I', 'D', '3', 4, 0, 0}, "not a WAV or Ogg Vorbis file (starts with \"ID3\\x04\")"},
      {"riff-avi", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '}, "RIFF without a WAVE header"},
      {"24bit", wavBytes(1, 8000, 24, {0, 0, 0}), "unsupported WAV sample size: 24 bits"},
      {"float", wavBytes(1, 8000, 32, {0, 0, 0, 0}, 3), "unsupported WAV encoding (format tag 3"},
      {"surround", wavBytes(6, 8000, 16, std::vector<uint8_t>(12, 0)), "unsupported WAV channel count: 6"},
      {"no-data", noData, "WAV file has no data chunk"},
      {"silent-data", wavBytes(1, 8000, 16, {}), "WAV file holds no samples"},
      {"ogg-cut-short", oggHeadOnly, "cannot open the Ogg Vorbis stream"},
      {"ogg-scrambled", oggScrambled, "Ogg Vorbis"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All the files get the same neutral extension, so the loader has to judge them by their
    // content.
    const fs::path file = write(std::string(c.name) + ".bin", c.bytes);
    // Reading the header alone must find the same faults, because silent output loads clips that
    // way and would otherwise accept a file that fails later.
    for (bool decode : {true, false}) {
      ClipLoadResult loaded = loadClipFile(file, c.name, decode);
      EXPECT_FALSE(loaded.clip);
      EXPECT_NE(loaded.error.find(c.error), std::string::npos) << loaded.error;
    }
  }
  ClipLoadResult missing = loadClipFile(root_ / "nowhere.ogg", "nowhere.ogg");
  EXPECT_FALSE(missing.clip);
  EXPECT_NE(missing.error.find("file not found: " + (root_ / "nowhere.ogg").string()), std::string::npos) << missing.error;
}

// The game's own sounds: every one decodes as written by tools/sounds (mono, 22.05 kHz) and
// knows its length; the loops have exactly their musical length so that they join seamlessly.
TEST(GameSounds, EverySoundDecodesWithItsLength) {
  const fs::path sounds = repoRoot() / "content/sounds";
  struct Case {
    const char* file;
    double seconds;  // exact where it matters, else 0 for "any length above 0"
  };
  const Case cases[] = {
      {"music_menu_loop.ogg", 16.0}, {"music_level_loop.ogg", 24.0}, {"footstep_1.ogg", 0.3},
      {"shot_pistol.ogg", 0.55},     {"explosion.ogg", 2.8},         {"voice_enemy_spotted.ogg", 0},
      {"voice_joke_grenade.ogg", 0}, {"glass_break.ogg", 1.2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ClipLoadResult loaded = loadClipFile(sounds / c.file, c.file);
    ASSERT_TRUE(loaded.clip) << loaded.error;
    EXPECT_EQ(loaded.clip->channels(), 1);
    EXPECT_EQ(loaded.clip->sampleRate(), 22050);
    // Adding 0.5 before the cast rounds to the nearest frame: 0.55 s is 12127.5 frames and is
    // expected as 12128. Rows with 0 must be longer than 0.2 s.
    if (c.seconds > 0)
      EXPECT_EQ(loaded.clip->frames(), static_cast<int64_t>(c.seconds * 22050 + 0.5));
    else
      EXPECT_GT(loaded.clip->length(), 0.2f);
    ClipLoadResult header = loadClipFile(sounds / c.file, c.file, false);
    ASSERT_TRUE(header.clip) << header.error;
    EXPECT_EQ(header.clip->frames(), loaded.clip->frames());
  }
  int count = 0;
  // Goes through the whole folder, so a sound added later is checked without a new row above.
  // EXPECT lets the loop go on and name each file that fails.
  for (const auto& entry : fs::directory_iterator(sounds)) {
    if (entry.path().extension() != ".ogg") continue;
    ++count;
    ClipLoadResult loaded = loadClipFile(entry.path(), entry.path().filename().string());
    EXPECT_TRUE(loaded.clip) << entry.path() << ": " << loaded.error;
  }
  // Without this an empty folder would pass, the loop having checked nothing.
  EXPECT_GT(count, 0);
}

class ClipCache : public ClipFiles {
 protected:
  // The base fixture has already made `root_`, so clip paths such as "sounds/beep.wav" resolve
  // inside the temporary folder. Teardown runs the other way: the engine goes before the folder is
  // deleted.
  ClipCache() {
    audio_ = &startAudio(engine_, AudioMode::Silent);
    audio_->setContentRoot(root_);
  }
  Engine engine_;
  AudioSystem* audio_;
};

TEST_F(ClipCache, AMissingClipLogsOneErrorNamingItAndPlaysNothing) {
  // Has to exist before the first lookup, or the line that lookup logs is missed.
  log::Capture capture;
  EXPECT_EQ(audio_->clip("sounds/missing.ogg"), nullptr);
  EXPECT_EQ(audio_->clip("sounds/missing.ogg"), nullptr);
  int errors = 0;
  for (const std::string& line : capture.lines())
    if (line.find("audio clip \"sounds/missing.ogg\": file not found") != std::string::npos) ++errors;
  EXPECT_EQ(errors, 1);

  Scene& scene = engine_.createScene("t");
  AudioSource& source = scene.createObject("Radio").addComponent<AudioSource>();
  // Playing by path takes the same failure quietly: `play()` leaves the source stopped, and a step
  // does not start it later.
  source.clip = "sounds/missing.ogg";
  source.play();
  EXPECT_FALSE(source.isPlaying());
  engine_.step(0.1f);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(ClipCache, ClipsAreSharedByPathAndDecodedWhenRealOutputStarts) {
  fs::create_directories(root_ / "sounds");
  write("sounds/beep.wav", wavBytes(1, 8000, 16, {1, 0, 2, 0, 3, 0, 4, 0}));
  ClipRef first = audio_->clip("sounds/beep.wav");
  ASSERT_TRUE(first);
  // The same reference comes back, not a second clip with equal contents.
  EXPECT_EQ(audio_->clip("sounds/beep.wav"), first);
  EXPECT_EQ(first->path(), "sounds/beep.wav");
  EXPECT_FLOAT_EQ(first->length(), 4.0f / 8000);
  // Silent output reads the length alone; loopback output needs the samples of the same clip.
  EXPECT_FALSE(first->decoded());
  // `first` was handed out before the switch, so the samples must arrive in the existing clip.
  // Sources that already hold it need not fetch it again.
  audio_->setMode(AudioMode::Loopback);
  // The mode is checked first, since the samples are only needed if the loopback device really
  // opened.
  ASSERT_EQ(audio_->mode(), AudioMode::Loopback);
  EXPECT_TRUE(first->decoded());
  EXPECT_EQ(first->samples(), (std::vector<int16_t>{1, 2, 3, 4}));
}

}  // namespace
}  // namespace engine::audio
