// The navigation mesh of the level: gathered from the static, solid colliders of the active
// scene (or of one level root), built and kept for the scene it stands for, and the queries on
// it. The crowd that agents walk on is in nav_world.cpp.

#include "engine/nav/nav_world.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <system_error>

#include "engine/core/log.hpp"
#include "engine/nav/nav_bake.hpp"
#include "engine/nav/nav_mesh_agent.hpp"
#include "engine/physics/collider.hpp"

namespace engine::nav {

namespace {

/// Root objects kept to recognise the scene a mesh was built for.
constexpr size_t kAnchors = 8;

struct LevelGeometry {
  std::vector<float> vertices;
  std::vector<int> indices;
  std::vector<NavSolid> solids;
};

void collectColliders(const GameObject& object, const NavSettings& settings, bool checkSelf, LevelGeometry& level) {
  // The own flags, not activeInHierarchy: objects of a scene that is coming alive are not active
  // in the hierarchy yet when its agents first ask for the mesh.
  if (checkSelf && !object.activeSelf()) return;
  // An agent's own body colliders are not scenery: they would cut holes where agents stand.
  if (object.getComponent<NavMeshAgent>()) return;
  for (const std::string& tag : settings.ignoredTags)
    if (object.compareTag(tag)) return;
  if (settings.layerMask & (1u << static_cast<unsigned>(object.layer()))) {
    for (const auto& component : object.components()) {
      if (!component->isA(physics::Collider::staticType())) continue;
      const auto& collider = static_cast<const physics::Collider&>(*component);
      if (!collider.enabled() || collider.isTrigger || !collider.isStatic()) continue;
      // Each shape writes into lists of its own, so its indices count from its first vertex
      // whichever way it numbers them; they are shifted onto the level's lists here.
      std::vector<float> v;
      std::vector<int> t;
      collider.appendWorldTriangles(v, t);
      const int count = static_cast<int>(v.size() / 3);
      if (v.size() % 3 != 0 || t.size() % 3 != 0 ||
          std::any_of(t.begin(), t.end(), [count](int i) { return i < 0 || i >= count; })) {
        log::warning("navmesh build: collider on \"" + object.name() + "\" gave malformed triangles; skipped");
        continue;
      }
      // Colliders are volumes, voxelised as filled solids: a box, sphere or capsule is one, and
      // a mesh of boxes is one per box (twelve triangles each), so that the space between its
      // boxes stays open.
      const int base = static_cast<int>(level.vertices.size() / 3);
      const int first = static_cast<int>(level.indices.size() / 3);
      const int triangles = static_cast<int>(t.size() / 3);
      if (collider.shapeKind() != physics::ShapeKind::Mesh) {
        level.solids.push_back({first, triangles});
      } else if (triangles == 12 * static_cast<const physics::MeshCollider&>(collider).boxCount()) {
        for (int b = 0; b < triangles; b += 12) level.solids.push_back({first + b, 12});
      }
      level.vertices.insert(level.vertices.end(), v.begin(), v.end());
      for (int i : t) level.indices.push_back(base + i);
    }
  }
  for (const Transform* child : object.transform().children())
    collectColliders(child->gameObject(), settings, true, level);
}

std::string formatMilliseconds(double ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", ms);
  return text;
}

}  // namespace

// --- Building -------------------------------------------------------------------------------

bool NavWorld::rebuild(GameObject* levelRoot, const std::string& bakedName) {
  levelRoot_ = levelRoot;
  bakedName_ = levelRoot ? bakedName : std::string();
  explicitMesh_ = false;
  return buildFromColliders(levelRoot);
}

void NavWorld::setBakedMeshes(std::filesystem::path folder, BakedUse use) {
  bakedFolder_ = std::move(folder);
  bakedUse_ = use;
}

bool NavWorld::buildOrLoad(NavMesh& built, const std::vector<float>& vertices, const std::vector<int>& indices,
                           const std::vector<NavSolid>& solids) {
  baked_ = {};
  if (bakedName_.empty() || bakedFolder_.empty()) return buildLogged(built, vertices, indices, solids, nullptr);
  baked_.file = bakedFolder_ / (bakedName_ + kBakedMeshExtension);
  if (bakedUse_ != BakedUse::Load) return bakeLevel(built, vertices, indices, solids);
  return loadBaked(built, vertices, indices, solids) || buildLogged(built, vertices, indices, solids, nullptr);
}

bool NavWorld::buildLogged(NavMesh& built, const std::vector<float>& vertices, const std::vector<int>& indices,
                           const std::vector<NavSolid>& solids, NavBakedMesh* bake) {
  const bool ok = built.build(vertices, indices, settings_, solids, bake);
  log::info("navmesh built in " + formatMilliseconds(built.lastBuild().milliseconds) + " ms: " +
            std::to_string(built.polygonCount()) + " polygons" + (built.lastBuild().kept ? ", kept from before" : ""));
  return ok;
}

bool NavWorld::loadBaked(NavMesh& built, const std::vector<float>& vertices, const std::vector<int>& indices,
                         const std::vector<NavSolid>& solids) {
  using Kind = BakedOutcome::Kind;
  const auto started = std::chrono::steady_clock::now();
  const std::string file = baked_.file.string();
  std::error_code ec;
  std::string problem;
  if (!std::filesystem::exists(baked_.file, ec)) {
    baked_.kind = Kind::Missing;
  } else if (auto bytes = readFileBytes(baked_.file, problem)) {
    baked_.bytes = bytes->size();
    if (auto mesh = decodeBakedMesh(*bytes, problem)) {
      const NavLoad loaded = built.load(vertices, indices, settings_, solids, *mesh, problem);
      if (loaded == NavLoad::Loaded) {
        baked_.kind = Kind::Loaded;
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        log::info("navmesh loaded in " + formatMilliseconds(ms) + " ms: " + std::to_string(built.polygonCount()) +
                  " polygons, baked in " + file);
        return true;
      }
      baked_.kind = loaded == NavLoad::Stale ? Kind::Stale : Kind::Damaged;
    } else {
      baked_.kind = Kind::Damaged;
    }
  } else {
    baked_.kind = Kind::Damaged;
  }
  baked_.detail = problem;
  // One line a file and reason for the process: a level played again says nothing new.
  if (reportedBakes_.insert(file + "\n" + std::to_string(static_cast<int>(baked_.kind)) + problem).second) {
    const std::string head = "navmesh: the baked mesh of " + bakedName_ + " (" + file + ")";
    if (baked_.kind == Kind::Missing)
      log::info("navmesh: no baked mesh of " + bakedName_ + " (" + file + "); building it");
    else if (baked_.kind == Kind::Stale)
      log::warning(head + " is stale: " + problem + "; building it (run talon --bake-navmesh)");
    else
      log::warning(head + " is damaged: " + problem + "; building it");
  }
  return false;
}

bool NavWorld::bakeLevel(NavMesh& built, const std::vector<float>& vertices, const std::vector<int>& indices,
                         const std::vector<NavSolid>& solids) {
  using Kind = BakedOutcome::Kind;
  NavBakedMesh bake;
  if (!buildLogged(built, vertices, indices, solids, &bake)) {
    baked_.detail = "the level's triangles were refused";
    return false;
  }
  const std::vector<unsigned char> bytes = encodeBakedMesh(bake);
  baked_.bytes = bytes.size();
  std::error_code ec;
  std::string problem;
  const std::optional<std::vector<unsigned char>> before =
      std::filesystem::exists(baked_.file, ec) ? readFileBytes(baked_.file, problem) : std::nullopt;
  if (before && *before == bytes) {
    baked_.kind = Kind::Unchanged;
  } else if (bakedUse_ == BakedUse::Compare) {
    baked_.kind = before ? Kind::Differs : Kind::Missing;
    baked_.detail = before ? "it holds another mesh than the level builds" : "there is none";
  } else if (writeFileBytes(baked_.file, bytes, problem)) {
    baked_.kind = Kind::Written;
  } else {
    baked_.kind = Kind::Damaged;
    baked_.detail = problem;
  }
  return true;
}

bool NavWorld::buildFromColliders(GameObject* levelRoot) {
  Scene* scene = levelRoot ? &levelRoot->scene() : engine_.activeScene();
  LevelGeometry level;
  // A given level root counts whatever its own flag says: a level may be built just before it
  // is switched on.
  if (levelRoot) {
    collectColliders(*levelRoot, settings_, false, level);
  } else if (scene) {
    for (GameObject* root : scene->roots()) collectColliders(*root, settings_, true, level);
  }
  NavMesh built;
  const bool ok = buildOrLoad(built, level.vertices, level.indices, level.solids);
  if (ok && built.empty() && !level.indices.empty()) log::warning("navmesh: the level's colliders have no walkable floor");
  builtFor_ = scene;
  built_ = true;
  anchors_.clear();
  if (scene)
    for (GameObject* root : scene->roots()) {
      anchors_.emplace_back(root);
      if (anchors_.size() == kAnchors) break;
    }
  installMesh(std::move(built));
  return ok;
}

bool NavWorld::meshIsFor(Scene* scene) const {
  if (!built_ || scene != builtFor_) return false;
  if (anchors_.empty()) return !scene || scene->roots().empty();
  return std::any_of(anchors_.begin(), anchors_.end(), [](const Ref<GameObject>& r) { return r.get() != nullptr; });
}

bool NavWorld::buildFromTriangles(const std::vector<float>& vertices, const std::vector<int>& indices,
                                  const std::vector<NavSolid>& solids) {
  NavMesh built;
  const bool ok = built.build(vertices, indices, settings_, solids);
  log::info("navmesh built in " + formatMilliseconds(built.lastBuild().milliseconds) +
            " ms: " + std::to_string(built.polygonCount()) + " polygons");
  explicitMesh_ = true;
  built_ = true;
  builtFor_ = engine_.activeScene();
  anchors_.clear();
  installMesh(std::move(built));
  return ok;
}

void NavWorld::invalidate() {
  built_ = false;
  explicitMesh_ = false;
}

bool NavWorld::ensureMesh() {
  if (explicitMesh_) return true;
  Scene* active = engine_.activeScene();
  if (meshIsFor(active) || (!active && built_)) return true;
  GameObject* root = levelRoot_.get();
  if (root && &root->scene() != active) root = nullptr;
  if (!root) bakedName_.clear();
  buildFromColliders(root);
  return true;
}

const NavMesh& NavWorld::mesh() {
  ensureMesh();
  return mesh_;
}

void NavWorld::sceneActivated(Scene& scene) {
  // Agents that asked for the mesh while the scene came alive had it built already.
  if (!explicitMesh_ && meshIsFor(&scene)) return;
  levelRoot_.reset();
  bakedName_.clear();
  explicitMesh_ = false;
  buildFromColliders(nullptr);
}

// --- Queries --------------------------------------------------------------------------------

std::optional<Vec3> NavWorld::samplePosition(Vec3 point, float maxDistance) {
  return mesh().samplePosition(point, maxDistance);
}

bool NavWorld::isOnMesh(Vec3 point, float tolerance) { return mesh().contains(point, tolerance); }

NavPath NavWorld::findPath(Vec3 from, Vec3 to) { return mesh().findPath(from, to); }

}  // namespace engine::nav
