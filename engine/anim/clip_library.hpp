#pragma once
// The pose clips of the game, by name: every file content/anims/*.json, read once when the
// library starts. A file holds any number of clips:
//
//   { "clips": [
//       { "name": "soldier_walk", "length": 1.1, "tracks": [
//           { "bone": "LegLeft", "pivot": [0, 0.43, 0], "keys": [
//               { "time": 0, "rotation": [-25, 0, 0] },
//               { "time": 0.55, "rotation": [25, 0, 0], "position": [0, 0.02, 0] } ] } ] } ] }
//
// "length" is the seconds of one pass (above 0); a clip is sampled at the playing state's
// normalised time, so the state's own length sets how fast it plays. Each track names a part by
// its path below the animated object ("bone", unique in the clip) and may name the "pivot" it
// turns about (see clip.hpp). Keys: "time" in [0, length], each later than the one before;
// "rotation" local Euler degrees x y z as in scene files; "position" an offset from the rest
// position in the parent's space. Both default to none. Clip names are unique across the files.
//
// A clip with a problem is left out, with one error naming the file, the JSON pointer of the
// value at fault and what is wrong; the file's other clips load. The Animators report a clip
// they cannot find and a part a clip names that they lack through reportOnce, so each is one
// line however many soldiers share it.

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/anim/clip.hpp"
#include "engine/core/engine.hpp"

namespace engine::anim {

class ClipLibrary {
 public:
  /// Reads every *.json file of `folder`, in name order. A missing folder is one warning; the
  /// library is then empty.
  void loadFolder(const std::filesystem::path& folder);
  /// Reads one clip file's `text` (`fileName` for messages); logs each problem as an error and
  /// returns how many clips it added.
  int addFile(std::string_view text, const std::string& fileName);

  /// The clip called `name`, or nullptr. Clips stay where they are for the library's lifetime.
  const Clip* find(std::string_view name) const;
  int size() const { return static_cast<int>(clips_.size()); }

  /// Logs `message` as an error the first time `key` is reported; later reports of the same key
  /// are dropped. Returns true when it logged.
  bool reportOnce(const std::string& key, const std::string& message);

 private:
  std::map<std::string, Clip, std::less<>> clips_;
  std::set<std::string, std::less<>> reported_;
};

/// The engine's clip library, or nullptr when none was started.
inline ClipLibrary* clipLibrary(Engine& engine) { return engine.service<ClipLibrary>(); }
/// Starts the engine's clip library on the files of `contentRoot`/anims (replacing one started
/// before) and returns it.
ClipLibrary& startClips(Engine& engine, const std::filesystem::path& contentRoot);

}  // namespace engine::anim
