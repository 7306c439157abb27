#pragma once
// The arithmetic of positional sound, shared by every output mode: distance roll-off, the blend
// between 2D and 3D, and the Doppler shift. The audio system computes gains and pitches itself
// and hands OpenAL finished values, so that silent and real output agree and the roll-off is
// exactly the one the game asks for.

#include "engine/core/math.hpp"

namespace engine::audio {

enum class RolloffMode {
  /// min / distance beyond minDistance, held at its value at maxDistance further out.
  Logarithmic,
  /// Full volume within minDistance, falling in a straight line to silence at maxDistance.
  Linear,
};

/// Speed of sound for the Doppler shift, in world units (metres) per second.
inline constexpr float kSpeedOfSound = 343.0f;

/// Gain factor in [0, 1] for a listener `distance` world units away. minDistance below 0 counts
/// as 0; a maxDistance not above minDistance makes everything past minDistance silent (Linear)
/// or held at the minDistance gain (Logarithmic).
float distanceGain(RolloffMode mode, float distance, float minDistance, float maxDistance);

/// The gain factor of a source blended between 2D (`spatialBlend` 0: distance ignored) and 3D
/// (1: the full roll-off gain `gain3d`). Blend values outside [0, 1] are clamped.
inline float blendGain(float gain3d, float spatialBlend) { return math::lerp(1.0f, gain3d, spatialBlend); }

/// Pitch factor of the Doppler shift heard at `listenerPosition`: above 1 while source and
/// listener approach each other, below 1 while they part. `level` scales the effect (0: none).
/// Velocities are in units per second; the result is clamped to [0.5, 2] so that a teleport
/// between two frames cannot make a wild jump in pitch.
float dopplerPitch(Vec3 sourcePosition, Vec3 sourceVelocity, Vec3 listenerPosition, Vec3 listenerVelocity,
                   float level);

}  // namespace engine::audio
