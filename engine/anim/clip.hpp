#pragma once
// Pose clips: how the parts of an animated object turn over one pass of a state. A clip is a set
// of tracks, each naming a child placement by its path below the animated object ("LegLeft",
// "Body/ArmRight") and holding keys: a time in the clip, a local rotation (read as Euler degrees,
// kept as a rotation) and a local position offset. A track may name a pivot, the point in the
// part's own space it turns about (a leg's hip, an arm's shoulder); without one the part turns
// about its origin.
//
// Sampling interpolates between the two keys around the time, rotations by slerp and offsets in
// a straight line. A looping clip wraps from its last key back to its first over the rest of its
// length; a clip that does not loop holds its first key before it and its last key after it.
// Sampling allocates nothing: the keys are searched in place.

#include <string>
#include <vector>

#include "engine/core/math.hpp"

namespace engine::anim {

/// A part's placement relative to its rest pose.
struct BonePose {
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  /// Offset in the parent's space, added to the rest position.
  Vec3 offset{0.0f};
};

struct Key {
  /// Seconds into the clip, in [0, length].
  float time = 0.0f;
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 offset{0.0f};
};

struct Track {
  /// Path of the part below the animated object ("a/b" for a grandchild).
  std::string bone;
  /// The point the part turns about, along its own axes at rest, in its parent's units.
  Vec3 pivot{0.0f};
  /// Sorted by time, at least one.
  std::vector<Key> keys;

  /// The pose at `time` seconds into a clip of `length` seconds (see the header comment).
  BonePose sample(float time, float length, bool loop) const;
};

struct Clip {
  std::string name;
  /// Seconds of one pass; above 0.
  float length = 1.0f;
  std::vector<Track> tracks;

  /// Index of the track of `bone`, or -1.
  int findTrack(const std::string& bone) const;
};

/// The turn `t` of the way from `a` (t = 0) to `b` (t = 1) along the shorter arc, `t` in [0, 1]:
/// a slerp, but between turns within 20 degrees of each other (neighbouring keys, most fades) a
/// normalised straight blend, which is as good to a hundredth of a degree and far cheaper.
Quat turnBetween(Quat a, Quat b, float t);

/// Local placement of a part at rest (`restPosition`, `restRotation`) moved by `pose` about
/// `pivot` (along the part's own axes, in its parent's units): the pivot stays where it was at
/// rest, and the offset is added.
void placeBone(Vec3 restPosition, Quat restRotation, const BonePose& pose, Vec3 pivot, Vec3& position,
               Quat& rotation);

}  // namespace engine::anim
