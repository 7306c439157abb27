#pragma once
// ShotEffects: what a gun's shots look like. Sits beside the gun (a Firearm, or any gun firing
// through the shot core); each shot lights a muzzle flash at the barrel for a moment, and each
// pellet draws a short-lived tracer from the muzzle toward where it landed and leaves a dark mark
// on the surface it hit. Every object it shows is made once, at its set-up, and reused: the marks
// cycle through a fixed pool (the oldest goes first), so a long fight never makes more objects.
// The marks and tracers are roots of the weapon's scene (they stay where they were laid) and go
// with the scene. Surfaces tagged "NoHitMark" take no marks, nor does the player or a soldier (a mark
// would stay where it was laid as he moves on).

#include <cstdint>
#include <vector>

#include "engine/core/component.hpp"

namespace framework {

class ShotEffects : public engine::Component {
  TALON_COMPONENT(ShotEffects, engine::Component)
 public:
  /// Where the barrel ends, in this object's local space (units).
  engine::Vec3 muzzleOffset{0.0f, 0.0f, 0.5f};
  /// Seconds the flash and a tracer stay visible after a shot (game time, >= 0).
  float flashTime = 0.05f;
  float tracerTime = 0.05f;
  /// Edge of the flash cube and thickness of a tracer, units.
  float flashSize = 0.05f;
  float tracerWidth = 0.006f;
  /// Marks kept at once (at least 1; read at the set-up) and a mark's edge, units.
  int markPoolSize = 32;
  float markSize = 0.08f;
  /// Colours of the flash, the tracers and the marks.
  engine::Color flashColor{1.0f, 0.85f, 0.35f, 1.0f};
  engine::Color tracerColor{1.0f, 0.9f, 0.6f, 0.8f};
  engine::Color markColor{0.06f, 0.06f, 0.05f, 1.0f};

  /// Makes the flash (a child of this object), the tracers and the mark pool (scene roots).
  void awake() override;
  /// Hides the flash and the tracers once their time is over, and the marks of surfaces that
  /// are gone or hidden (a broken bottle takes its marks with it).
  void update() override;
  /// Putting the weapon away hides its flash and tracers at once.
  void onDisable() override;

  /// A shot left the barrel now: the flash shows for flashTime seconds.
  void shotFired();
  /// One pellet of the shot went from the muzzle toward `to` (a world point: the hit point or
  /// the end of the range); the tracer runs between them. When it hit `surface` (non-null) with
  /// unit normal `normal`, a mark is laid flat on the surface at `to` unless the surface is
  /// tagged "NoHitMark".
  void pelletLanded(engine::Vec3 to, engine::Vec3 normal, engine::GameObject* surface);

  /// The flash object, the marks in pool order and how many marks have been laid in all.
  engine::GameObject* flash() const { return flash_.get(); }
  const std::vector<engine::Ref<engine::GameObject>>& marks() const { return marks_; }
  int marksLaid() const { return marksLaid_; }

 private:
  engine::GameObject& makeShape(const char* name, engine::Transform* parent, engine::Color color);

  /// Tracers made at the set-up; a shotgun's pellets beyond these draw none.
  static constexpr int kTracerCount = 8;

  engine::Ref<engine::GameObject> flash_;
  std::vector<engine::Ref<engine::GameObject>> tracers_;
  std::vector<engine::Ref<engine::GameObject>> marks_;
  std::vector<engine::Ref<engine::GameObject>> markSurfaces_;
  std::vector<uint8_t> markShown_;  // laid and not hidden since, per mark
  bool tracersShown_ = false;       // a tracer was lit since the last shot or hiding
  float flashUntil_ = -1.0f;
  float tracersUntil_ = -1.0f;
  int nextTracer_ = 0;
  int marksLaid_ = 0;
};

}  // namespace framework
