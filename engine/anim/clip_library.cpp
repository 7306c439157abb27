/*
 * Turns JSON clip files into Clip values and keeps them in a map by name. startClips() loads a
 * folder through loadFolder(), which hands the text of one file at a time to addFile(). From there
 * the readers nest as the JSON does, clip, track, key, passing down the JSON pointer of the value
 * in hand and the clip's length. A reader that meets a bad value throws a ClipProblem; addFile()
 * catches it per clip, logs it and goes on, so a clip enters the map whole or not at all.
 */
#include "engine/anim/clip_library.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/scene_io/scene_file.hpp"

namespace engine::anim {

namespace {

using scene_io::Json;

/// A value at fault: where it is (a JSON pointer) and what is wrong.
struct ClipProblem {
  // Empty stands for the document itself, which addFile() prints as "/".
  std::string place;
  std::string message;
};

std::string quoteText(std::string_view text) { return "\"" + std::string(text) + "\""; }

/// `key` as one step of a JSON pointer: ~ and / escaped.
std::string pointerStep(std::string_view key) {
  // Built character by character, so the ~ of an escape is not escaped again: "a/b~c" becomes
  // "a~1b~0c".
  std::string step;
  for (const char c : key) {
    if (c == '~') step += "~0";
    else if (c == '/') step += "~1";
    else step += c;
  }
  return step;
}

// Throws on a key outside `keys`. Without this a misspelt optional key, say "pivto", would read as
// absent and its default would be used without a word. `object` must already be known to be an
// object.
void onlyKeys(const Json& object, std::initializer_list<const char*> keys, const std::string& place) {
  for (auto it = object.begin(); it != object.end(); ++it) {
    const std::string& key = it.key();
    if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return key == k; }))
      throw ClipProblem{place + "/" + pointerStep(key), "unknown key " + quoteText(key)};
  }
}

// The problem is placed at the object, as a missing member has no place of its own. The reference
// points into `object` and lives no longer than it.
const Json& member(const Json& object, const char* key, const std::string& place) {
  if (!object.contains(key)) throw ClipProblem{place, "missing " + quoteText(key)};
  return object[key];
}

float number(const Json& value, const std::string& place) {
  if (!value.is_number()) throw ClipProblem{place, "expected a number, got " + scene_io::describe(value)};
  const double d = value.get<double>();
  // Checked as a double, before narrowing: 1e30 is well inside a float's range (about 3.4e38), so
  // the cast below cannot overflow.
  if (!std::isfinite(d) || std::fabs(d) > 1e30) throw ClipProblem{place, "expected a number, got " + value.dump()};
  return static_cast<float>(d);
}

Vec3 vector3(const Json& value, const std::string& place) {
  if (!value.is_array() || value.size() != 3)
    throw ClipProblem{place, "expected three numbers [x, y, z], got " + scene_io::describe(value)};
  // An element at fault is named by its index: a bad y under "/rotation" is reported at
  // "/rotation/1".
  return {number(value[0], place + "/0"), number(value[1], place + "/1"), number(value[2], place + "/2")};
}

Key readKey(const Json& k, float length, const std::string& place) {
  if (!k.is_object()) throw ClipProblem{place, "expected a key {\"time\": ...}, got " + scene_io::describe(k)};
  onlyKeys(k, {"time", "rotation", "position"}, place);
  Key key;
  key.time = number(member(k, "time", place), place + "/time");
  // Both ends are allowed. The length and the time went through the same rounding to float, so a
  // key at 1.1 in a clip of length 1.1 passes.
  if (key.time < 0.0f || key.time > length)
    throw ClipProblem{place + "/time", "the time must be within the clip's length, 0 to " + Json(length).dump() +
                                       " seconds, got " + Json(key.time).dump()};
  if (k.contains("rotation")) key.rotation = math::euler(vector3(k["rotation"], place + "/rotation"));
  if (k.contains("position")) key.offset = vector3(k["position"], place + "/position");
  return key;
}

Track readTrack(const Json& t, float length, const std::string& place) {
  if (!t.is_object()) throw ClipProblem{place, "expected a track {\"bone\": ...}, got " + scene_io::describe(t)};
  onlyKeys(t, {"bone", "pivot", "keys"}, place);
  Track track;
  const Json& bone = member(t, "bone", place);
  if (!bone.is_string() || bone.get<std::string>().empty())
    throw ClipProblem{place + "/bone", "expected the path of a part, got " + scene_io::describe(bone)};
  track.bone = bone.get<std::string>();
  if (t.contains("pivot")) track.pivot = vector3(t["pivot"], place + "/pivot");
  const Json& keys = member(t, "keys", place);
  if (!keys.is_array() || keys.empty())
    throw ClipProblem{place + "/keys", "expected an array of one key or more, got " + scene_io::describe(keys)};
  for (size_t i = 0; i < keys.size(); ++i) {
    const std::string at = place + "/keys/" + std::to_string(i);
    Key key = readKey(keys[i], length, at);
    // Equal times are refused too: Track::sample() searches the keys by time and divides by the
    // gap between neighbours.
    if (!track.keys.empty() && !(key.time > track.keys.back().time))
      throw ClipProblem{at + "/time", "each key must come after the one before it (" +
                                      Json(track.keys.back().time).dump() + " s), got " + Json(key.time).dump()};
    track.keys.push_back(key);
  }
  return track;
}

Clip readClip(const Json& c, const std::string& place) {
  if (!c.is_object()) throw ClipProblem{place, "expected a clip {\"name\": ...}, got " + scene_io::describe(c)};
  onlyKeys(c, {"name", "length", "tracks"}, place);
  Clip clip;
  const Json& name = member(c, "name", place);
  if (!name.is_string() || name.get<std::string>().empty())
    throw ClipProblem{place + "/name", "expected a clip name, got " + scene_io::describe(name)};
  clip.name = name.get<std::string>();
  // Read before the tracks, whose keys are checked against it.
  clip.length = number(member(c, "length", place), place + "/length");
  if (!(clip.length > 0.0f)) throw ClipProblem{place + "/length", "the length must be above 0 seconds"};
  const Json& tracks = member(c, "tracks", place);
  if (!tracks.is_array()) throw ClipProblem{place + "/tracks", "expected an array of tracks, got " + scene_io::describe(tracks)};
  for (size_t i = 0; i < tracks.size(); ++i) {
    const std::string at = place + "/tracks/" + std::to_string(i);
    Track track = readTrack(tracks[i], clip.length, at);
    // `clip` holds the tracks read so far, so a repeat is blamed on the later one. findTrack()
    // returns the first match and would never reach a second track of the same part.
    if (clip.findTrack(track.bone) >= 0) throw ClipProblem{at + "/bone", "the clip already moves " + quoteText(track.bone)};
    clip.tracks.push_back(std::move(track));
  }
  return clip;
}

}  // namespace

void ClipLibrary::loadFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  // With an error code, a path that does not exist gives false here instead of throwing.
  if (!std::filesystem::is_directory(folder, ec)) {
    log::warning("no animation clips: " + folder.string() + " is not a folder");
    return;
  }
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (entry.is_regular_file(ec) && entry.path().extension() == ".json") files.push_back(entry.path());
  // Directory order is unspecified. Sorting fixes which file wins when two hold a clip of the same
  // name: the first loaded stays, the later one is refused.
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    std::string text;
    std::string error;
    if (!scene_io::readFile(file, text, error)) {
      log::error(error);
      continue;
    }
    addFile(text, file.string());
  }
}

int ClipLibrary::addFile(std::string_view text, const std::string& fileName) {
  Json document;
  std::string error;
  if (!scene_io::parseJson(std::string(text), fileName, document, error)) {
    log::error(error);
    return 0;
  }
  auto fail = [&](const ClipProblem& p) { log::error(fileName + ": at " + (p.place.empty() ? "/" : p.place) + ": " + p.message); };
  // Two levels of catching: a fault in the document's own shape drops the file and returns 0,
  // while a fault inside one clip drops that clip and the loop goes on.
  try {
    if (!document.is_object()) throw ClipProblem{"", "expected an object with \"clips\", got " + scene_io::describe(document)};
    onlyKeys(document, {"clips"}, "");
    const Json& clips = member(document, "clips", "");
    if (!clips.is_array()) throw ClipProblem{"/clips", "expected an array of clips, got " + scene_io::describe(clips)};
    int added = 0;
    for (size_t i = 0; i < clips.size(); ++i) {
      const std::string place = "/clips/" + std::to_string(i);
      try {
        Clip clip = readClip(clips[i], place);
        if (clips_.count(clip.name)) throw ClipProblem{place + "/name", "a clip " + quoteText(clip.name) + " is already loaded"};
        // The map key needs a copy of its own, as the clip is moved into the entry with its name.
        std::string name = clip.name;
        clips_.emplace(std::move(name), std::move(clip));
        ++added;
      } catch (const ClipProblem& p) {
        fail(p);
      }
    }
    return added;
  } catch (const ClipProblem& p) {
    fail(p);
    return 0;
  }
}

const Clip* ClipLibrary::find(std::string_view name) const {
  // The map's std::less<> compares a string_view with the stored names directly, so no temporary
  // string is made.
  const auto it = clips_.find(name);
  return it == clips_.end() ? nullptr : &it->second;
}

bool ClipLibrary::reportOnce(const std::string& key, const std::string& message) {
  // insert() gives false in `second` when the key is already there, so the test and the recording
  // are one step.
  if (!reported_.insert(key).second) return false;
  log::error(message);
  return true;
}

ClipLibrary& startClips(Engine& engine, const std::filesystem::path& contentRoot) {
  auto library = std::make_shared<ClipLibrary>();
  // Loaded before the engine is given the library, so whoever fetches the service finds it filled.
  library->loadFolder(contentRoot / "anims");
  return engine.provide(std::move(library));
}

}  // namespace engine::anim
