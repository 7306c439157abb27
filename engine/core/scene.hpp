#pragma once
// Scenes and the scene manager. A scene owns its objects; scenes are loaded by build index, at
// once (taking effect at the end of the frame) or asynchronously behind a progress fraction.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.hpp"

namespace engine {

class Engine;

class Scene {
 public:
  Scene(Engine& engine, int buildIndex, std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Engine& engine() const { return *engine_; }
  /// Build index, or -1 for the scene of objects kept across loads and for template holders.
  int buildIndex() const { return buildIndex_; }
  const std::string& name() const { return name_; }

  /// Creates an object at the root (or under `parent`). It is not alive (no creation steps)
  /// until the scene is brought alive, or at once when the scene already is.
  GameObject& createObject(std::string name, Transform* parent = nullptr);
  /// Root objects in order.
  std::vector<GameObject*> roots() const;
  /// Every object, parents before children, in hierarchy order.
  void forEachObject(const std::function<void(GameObject&)>& visit) const;
  size_t objectCount() const { return objects_.size(); }
  bool alive() const { return alive_; }

 private:
  friend class Engine;
  friend class GameObject;
  friend class Transform;
  GameObject* adopt(std::unique_ptr<GameObject> object);
  std::unique_ptr<GameObject> release(GameObject& object);

  Engine* engine_;
  int buildIndex_;
  std::string name_;
  bool alive_ = false;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
};

/// A scene on its way in: read, checked and built over a few slices of work, not yet alive.
class PreparedScene {
 public:
  virtual ~PreparedScene() = default;
  /// Does the next slice of the work; returns the fraction done, 1 when the scene is built.
  virtual float advance() = 0;
  /// True when preparation failed; `error()` says why (file, place, problem).
  virtual bool failed() const = 0;
  virtual const std::string& error() const = 0;
  /// The built scene, once advance() has returned 1. Its objects are not alive yet.
  virtual std::unique_ptr<Scene> takeScene() = 0;
};

/// Where scenes come from (scene files, or a test's own builder).
class SceneSource {
 public:
  virtual ~SceneSource() = default;
  virtual int sceneCount() const = 0;
  /// A preparation for build index `index`, or nullptr when there is no such scene.
  virtual std::unique_ptr<PreparedScene> prepare(Engine& engine, int index) = 0;
};

/// The handle of an asynchronous scene load.
class AsyncLoad {
 public:
  /// 0 → 0.9 while the scene is prepared; stays at exactly 0.9 while activation is held back;
  /// 1 once the scene is active.
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool failed() const { return failed_; }
  bool allowSceneActivation() const { return allowActivation_; }
  void setAllowSceneActivation(bool allow) { allowActivation_ = allow; }
  int buildIndex() const { return buildIndex_; }

 private:
  friend class Engine;
  int buildIndex_ = 0;
  float progress_ = 0.0f;
  bool done_ = false;
  bool failed_ = false;
  bool allowActivation_ = true;
  std::unique_ptr<PreparedScene> prepared_;
};

}  // namespace engine
