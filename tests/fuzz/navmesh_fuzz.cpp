// A baked navigation mesh file: read, or refused with the byte where it is wrong; a mesh read
// reads back the same once written again, and Detour takes its tiles (or refuses them) and
// answers queries on them without a fault.

#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/nav/nav_bake.hpp"
#include "engine/nav/nav_mesh.hpp"
#include "fuzz_entry.hpp"

namespace {

// A 20 x 20 floor: the level a file read is loaded for (its hash put in the file's place).
struct Floor {
  std::vector<float> vertices{-10, 0, -10, 10, 0, -10, 10, 0, 10, -10, 0, 10};
  std::vector<int> indices{0, 2, 1, 0, 3, 2};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::log::Capture quiet;
  std::string problem;
  std::optional<engine::nav::NavBakedMesh> mesh = engine::nav::decodeBakedMesh({data, size}, problem);
  if (!mesh) {
    if (problem.rfind("at byte ", 0) != 0 && problem.rfind("at unpacked byte ", 0) != 0)
      fuzz::broken("a file refused without the byte where it is wrong");
    return 0;
  }
  std::string again;
  const std::optional<engine::nav::NavBakedMesh> reread =
      engine::nav::decodeBakedMesh(engine::nav::encodeBakedMesh(*mesh), again);
  if (!reread || !(*reread == *mesh)) fuzz::broken("a mesh read does not read back once written");

  const Floor floor;
  const engine::nav::NavSettings settings;
  mesh->inputHash = engine::nav::NavMesh::inputHash(floor.vertices, floor.indices, settings, {});
  engine::nav::NavMesh nav;
  const engine::nav::NavLoad loaded = nav.load(floor.vertices, floor.indices, settings, {}, *mesh, problem);
  if (loaded == engine::nav::NavLoad::Stale) fuzz::broken("a bake of this very input taken for stale");
  if (loaded != engine::nav::NavLoad::Loaded && !nav.empty()) fuzz::broken("a refused bake left a mesh");
  for (const engine::Vec3 p : {engine::Vec3(0.0f), engine::Vec3(-9, 0, 9), engine::Vec3(mesh->origin[0], 0, mesh->origin[2])}) {
    nav.samplePosition(p, 5.0f);
    nav.findPath(engine::Vec3(-9, 0, -9), p);
  }
  return 0;
}
