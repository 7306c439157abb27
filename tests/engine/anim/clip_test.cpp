// Pose clips: a track sampled between its keys, looping or held; a part turned about its pivot;
// and clip files read by the library, each broken value named by its place in the file.

#include <gtest/gtest.h>

#include <string>

#include "engine/anim/clip.hpp"
#include "engine/anim/clip_library.hpp"
#include "engine/core/log.hpp"

namespace engine::anim {
namespace {

/// Degrees of pitch (about +x) of a rotation that turns only about x.
float pitchOf(Quat q) {
  // Pitching down by an angle tips the forward vector to a negative y, so the sign is flipped to
  // give the angle back: at 90 down front is (0, -1, 0), atan2 gives -90 and the result is 90. Any
  // yaw or roll in the rotation would falsify the reading.
  const Vec3 front = math::rotate(q, math::kForward);
  return -std::atan2(front.y, front.z) * math::kRad2Deg;
}

// Yaw and roll stay zero so that pitchOf can read the angle back from a sampled pose.
Key pitchKey(float time, float degrees, Vec3 offset = Vec3(0.0f)) { return {time, math::euler(degrees, 0, 0), offset}; }

struct SampleCase {
  const char* what;
  Track track;
  float time;
  bool loop;
  float pitch;
  // Expected height of the sampled offset; x and z are not compared.
  float offsetY;
};

TEST(ClipTrack, SamplesBetweenKeysLoopingOrHeld) {
  // Over a clip of 1 s: level at 0, 90 down at 0.5, lifted 0.2 on the way.
  const Track rise{"Arm", {}, {pitchKey(0.0f, 0.0f), pitchKey(0.5f, 90.0f, {0, 0.2f, 0})}};
  // Keys away from the ends: a looping clip wraps from the last one round to the first.
  const Track inner{"Arm", {}, {pitchKey(0.25f, 0.0f), pitchKey(0.75f, 80.0f)}};
  // Looping, the gap after the last key runs to the first key one length later. For inner that gap
  // is 0.75 to 1.25: time 0.95 is 0.2 / 0.5 = 0.4 into it, leaving 0.6 of the 80 degrees, and time
  // 0.05 counts as 1.05, which is 0.6 into it and leaves 0.4. Held, a time outside the keys takes
  // the nearest key's pose instead.
  const SampleCase cases[] = {
      {"a quarter of the way", rise, 0.25f, true, 45.0f, 0.1f},
      {"on a key", rise, 0.5f, true, 90.0f, 0.2f},
      {"looping back to the first key", rise, 0.75f, true, 45.0f, 0.1f},
      {"in the second pass", rise, 1.25f, true, 45.0f, 0.1f},
      {"before the start, looping", rise, -0.25f, true, 45.0f, 0.1f},
      {"held on its last key", rise, 0.75f, false, 90.0f, 0.2f},
      {"held on its first key", rise, -1.0f, false, 0.0f, 0.0f},
      {"past the end, held", rise, 3.0f, false, 90.0f, 0.2f},
      {"wrapping past the last key", inner, 0.95f, true, 80.0f * 0.6f, 0.0f},
      {"wrapping before the first key", inner, 0.05f, true, 80.0f * 0.4f, 0.0f},
      {"before the first key, held", inner, 0.05f, false, 0.0f, 0.0f},
      {"a single key", Track{"Arm", {}, {pitchKey(0.3f, 30.0f)}}, 0.9f, true, 30.0f, 0.0f},
  };
  for (const SampleCase& c : cases) {
    // The track does not hold the clip's length, so the 1 s is passed in; wrapping depends on it.
    const BonePose pose = c.track.sample(c.time, 1.0f, c.loop);
    EXPECT_NEAR(pitchOf(pose.rotation), c.pitch, 1e-3f) << c.what;
    EXPECT_NEAR(pose.offset.y, c.offsetY, 1e-5f) << c.what;
  }
}

// The pivot is given in the part's own space, so its world place is found by turning it with the
// part's rotation and adding the position. That is computed before and after posing and the two
// are compared.
TEST(ClipTrack, APartTurnsAboutItsPivot) {
  // A leg hanging from its hip 0.43 above its centre, turned 30 forward, on a soldier turned to
  // face +x (its rest rotation): the hip stays where it was, the foot swings forward.
  const Vec3 restPosition{-0.12f, 0.44f, 0.0f};
  // A quarter turn of yaw takes the part's forward from +z to +x, which shows whether the pose
  // turn is applied inside the rest rotation: applied in world space, the foot would swing along z
  // instead.
  const Quat restRotation = math::euler(0, 90, 0);
  const Vec3 hip{0, 0.43f, 0};
  const Vec3 foot{0, -0.43f, 0};
  // Negative pitch swings a point below the pivot forward. The offset is vertical, so the yaw at
  // rest leaves it unchanged and it can be added directly to the hip's place below.
  BonePose pose{math::euler(-30, 0, 0), {0, -0.05f, 0}};
  Vec3 position;
  Quat rotation;
  placeBone(restPosition, restRotation, pose, hip, position, rotation);
  auto place = [&](Vec3 p, Quat r, Vec3 local) { return p + math::rotate(r, local); };
  const Vec3 hipAtRest = place(restPosition, restRotation, hip);
  EXPECT_NEAR(glm::distance(place(position, rotation, hip), hipAtRest + pose.offset), 0.0f, 1e-5f);
  const Vec3 footMoved = place(position, rotation, foot) - place(restPosition, restRotation, foot);
  // The foot is 0.43 + 0.43 = 0.86 below the hip, so 30 degrees carries it 0.86 * sin 30 = 0.43
  // forward.
  EXPECT_NEAR(footMoved.x, 0.86f * std::sin(30.0f * math::kDeg2Rad), 1e-4f);  // forward is +x here
  // The swing lifts the foot by 0.86 * (1 - cos 30), about 0.115, which outweighs the 0.05 the
  // offset lowers it.
  EXPECT_GT(footMoved.y, 0.0f);
}

// --- Clip files ---------------------------------------------------------------------------------

constexpr const char* kGoodClip =
    R"({"name": "wave", "length": 1, "tracks": [{"bone": "Arm", "keys": [{"time": 0, "rotation": [0, 0, 0]}]}]})";

TEST(ClipLibrary, ReadsClipsWithTheirTracksAndKeys) {
  ClipLibrary library;
  const int added = library.addFile(R"({"clips": [
      {"name": "soldier_walk", "length": 1.1, "tracks": [
        {"bone": "LegLeft", "pivot": [0, 0.43, 0], "keys": [
          {"time": 0, "rotation": [-25, 0, 0]},
          {"time": 0.55, "rotation": [25, 0, 0], "position": [0, 0.02, 0]}]},
        {"bone": "Body/ArmRight", "keys": [{"time": 0.1}]}]},
      )" + std::string(kGoodClip) + "]}",
                                    "soldier.json");
  EXPECT_EQ(added, 2);
  const Clip* walk = library.find("soldier_walk");
  // Asserted rather than expected, since the lines after it read through the pointer.
  ASSERT_NE(walk, nullptr);
  EXPECT_FLOAT_EQ(walk->length, 1.1f);
  ASSERT_EQ(walk->tracks.size(), 2u);
  const Track& leg = walk->tracks[0];
  EXPECT_EQ(leg.bone, "LegLeft");
  EXPECT_FLOAT_EQ(leg.pivot.y, 0.43f);
  ASSERT_EQ(leg.keys.size(), 2u);
  EXPECT_NEAR(pitchOf(leg.keys[0].rotation), -25.0f, 1e-4f);
  EXPECT_FLOAT_EQ(leg.keys[1].offset.y, 0.02f);
  // The result is an index into tracks, and a bone given as a path is looked up by the whole path.
  EXPECT_EQ(walk->findTrack("Body/ArmRight"), 1);
  // A key that gives only a time gets the identity rotation; the quaternion's w comes first here.
  EXPECT_LT(math::angle(walk->tracks[1].keys[0].rotation, Quat(1, 0, 0, 0)), 1e-3f);
  EXPECT_EQ(library.find("soldier_run"), nullptr);
}

struct BrokenCase {
  // One clip object in the first table that uses this type, the text of a whole file in the
  // second.
  const char* clip;
  // Matched as a part of a logged line, so a case may leave out the file name.
  const char* message;
};

// Each broken clip is left out with one error naming the file and where in it; the good clip
// beside it loads.
TEST(ClipLibrary, LeavesOutABrokenClipNamingTheValueAtFault) {
  // Places count from 0, and the broken clip comes first in its file, hence /clips/0. An unknown
  // key is named by its own path, a missing one by the object that lacks it. The last case clashes
  // with the clip loaded from first.json, not with one in its own file.
  const BrokenCase cases[] = {
      {R"({"name": "a", "length": 0, "tracks": []})", "anims.json: at /clips/0/length: the length must be above 0"},
      {R"({"name": "a", "length": 1, "tracks": [{"bone": "Arm", "keys": [{"time": 1.5}]}]})",
       "at /clips/0/tracks/0/keys/0/time: the time must be within the clip's length"},
      {R"({"name": "a", "length": 1, "tracks": [{"bone": "Arm", "keys": [{"time": 0.5}, {"time": 0.5}]}]})",
       "at /clips/0/tracks/0/keys/1/time: each key must come after the one before it"},
      {R"({"name": "a", "length": 1, "tracks": [{"bone": "Arm", "keys": [{"time": 0, "rotaton": [1, 2, 3]}]}]})",
       "at /clips/0/tracks/0/keys/0/rotaton: unknown key \"rotaton\""},
      {R"({"name": "a", "length": 1, "tracks": [{"bone": "Arm", "keys": [{"time": 0, "rotation": [1, 2]}]}]})",
       "at /clips/0/tracks/0/keys/0/rotation: expected three numbers"},
      {R"({"name": "a", "length": 1, "tracks": [{"bone": "Arm", "keys": [{"time": 0, "position": [0, "up", 0]}]}]})",
       "at /clips/0/tracks/0/keys/0/position/1: expected a number"},
      {R"({"name": "a", "length": 1, "tracks": [{"keys": [{"time": 0}]}]})", "at /clips/0/tracks/0: missing \"bone\""},
      {R"({"name": "a", "length": 1, "tracks": [{"bone": "Arm", "keys": []}]})",
       "at /clips/0/tracks/0/keys: expected an array of one key or more"},
      {R"({"name": "a", "length": 1, "tracks": [{"bone": "Arm", "keys": [{"time": 0}]}, {"bone": "Arm", "keys": [{"time": 0}]}]})",
       "at /clips/0/tracks/1/bone: the clip already moves \"Arm\""},
      {R"({"name": "wave", "length": 1, "tracks": []})", "at /clips/0/name: a clip \"wave\" is already loaded"},
  };
  for (const BrokenCase& c : cases) {
    ClipLibrary library;
    // Loaded before the capture starts, so that the lines counted below come from the second file
    // alone.
    library.addFile(R"({"clips": [)" + std::string(kGoodClip) + "]}", "first.json");
    log::Capture capture;
    // The sound clip follows the broken one, so it loads only if reading goes on after the error.
    const int added = library.addFile(R"({"clips": [)" + std::string(c.clip) + ", " +
                                          R"({"name": "still", "length": 2, "tracks": []}]})",
                                      "anims.json");
    EXPECT_EQ(added, 1) << c.message;
    EXPECT_TRUE(capture.contains(c.message)) << c.message << "\ngot: "
                                             << (capture.lines().empty() ? "" : capture.lines()[0]);
    EXPECT_EQ(capture.lines().size(), 1u) << c.message;
    EXPECT_NE(library.find("still"), nullptr) << c.message;
    EXPECT_NE(library.find("wave"), nullptr) << c.message;
  }
}

TEST(ClipLibrary, RefusesAFileThatIsNotAClipFile) {
  // Text that does not parse is reported by line number, the rest by path. In a path, a slash
  // inside a key is written ~1 and a tilde ~0, so "a/b~" becomes a~1b~0.
  const BrokenCase cases[] = {
      {R"({"clips": [)", "bad.json:1:"},
      {R"([1, 2])", "bad.json: at /: expected an object with \"clips\""},
      {R"({"clip": []})", "bad.json: at /clip: unknown key \"clip\""},
      {R"({"clips": [], "a/b~": 1})", "bad.json: at /a~1b~0: unknown key \"a/b~\""},
      {R"({"clips": {}})", "bad.json: at /clips: expected an array of clips"},
  };
  for (const BrokenCase& c : cases) {
    ClipLibrary library;
    log::Capture capture;
    EXPECT_EQ(library.addFile(c.clip, "bad.json"), 0) << c.clip;
    EXPECT_TRUE(capture.contains(c.message)) << c.clip << "\ngot: " << (capture.lines().empty() ? "" : capture.lines()[0]);
    // Nothing may be left behind by a refused file, besides the count of 0 it returns.
    EXPECT_EQ(library.size(), 0) << c.clip;
  }
}

}  // namespace
}  // namespace engine::anim
