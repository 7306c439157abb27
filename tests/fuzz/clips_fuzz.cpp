// A pose clip file: its clips read, or each broken one refused with a message naming the file;
// every clip read samples to a turn at any time.

#include <cmath>
#include <string>

#include "engine/anim/clip_library.hpp"
#include "engine/core/log.hpp"
#include "fuzz_entry.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  engine::log::Capture capture;
  engine::anim::ClipLibrary library;
  const int added = library.addFile(text, "soldier.json");
  if (added != library.size()) fuzz::broken("the clips added are not the clips held");
  for (const std::string& line : capture.lines())
    if (line.find("soldier.json") != 0) fuzz::broken("a clip file refused without naming the file");

  // Clip names cannot be listed, but an input names its own: try each quoted string.
  for (size_t open = text.find('"'); open != std::string::npos; open = text.find('"', open + 1)) {
    const size_t close = text.find('"', open + 1);
    if (close == std::string::npos) break;
    const engine::anim::Clip* clip = library.find(std::string_view(text).substr(open + 1, close - open - 1));
    open = close;
    if (!clip) continue;
    if (!(clip->length > 0.0f)) fuzz::broken("a clip without a length");
    for (const engine::anim::Track& track : clip->tracks) {
      if (track.keys.empty()) fuzz::broken("a track without keys");
      for (float t : {-1.0f, 0.0f, 0.37f * clip->length, clip->length, 10.0f * clip->length})
        for (bool loop : {false, true}) {
          const engine::anim::BonePose pose = track.sample(t, clip->length, loop);
          const float norm = std::sqrt(pose.rotation.x * pose.rotation.x + pose.rotation.y * pose.rotation.y +
                                       pose.rotation.z * pose.rotation.z + pose.rotation.w * pose.rotation.w);
          if (!(std::fabs(norm - 1.0f) < 1e-3f)) fuzz::broken("a sampled turn that is not a rotation");
          if (!std::isfinite(pose.offset.x + pose.offset.y + pose.offset.z)) fuzz::broken("a sampled offset not finite");
        }
    }
  }
  return 0;
}
