#pragma once
// What components draw on the debug overlay: lines and wire spheres in world space.

#include <vector>

#include "engine/core/math.hpp"

namespace engine {

class DebugDraw {
 public:
  virtual ~DebugDraw() = default;
  virtual void line(Vec3 from, Vec3 to, Color color) = 0;
  virtual void sphere(Vec3 center, float radius, Color color) = 0;
  /// A ray of `direction`'s length from `from`.
  void ray(Vec3 from, Vec3 direction, Color color) { line(from, from + direction, color); }
};

/// Keeps every primitive of a frame, for the overlay renderer and for tests.
class DebugDrawList : public DebugDraw {
 public:
  struct Line {
    Vec3 from, to;
    Color color;
  };
  struct Sphere {
    Vec3 center;
    float radius;
    Color color;
  };
  void line(Vec3 from, Vec3 to, Color color) override { lines.push_back({from, to, color}); }
  void sphere(Vec3 center, float radius, Color color) override { spheres.push_back({center, radius, color}); }
  void clear() {
    lines.clear();
    spheres.clear();
  }
  std::vector<Line> lines;
  std::vector<Sphere> spheres;
};

}  // namespace engine
