#pragma once
// Scene and template files: JSON documents of objects with their hierarchy and components.
//
//   {
//     "name": "Menu",
//     "objects": [
//       { "name": "Canvas", "id": "canvas", "tag": "Untagged", "layer": 5, "active": true,
//         "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//         "components": [ { "type": "CanvasMainMenu", "enabled": true, "fields": { "speed": 2 } } ],
//         "children": [ ... ] }
//     ]
//   }
//
// Field values are written as field_io.hpp describes; a reference designator is the "id" of an
// object in the same file, or a "/Root/Child" path within it. A template file has exactly one
// root object and lives at content/templates/<name>.json. The build order of scenes is the list
// in content/scenes/scenes.json: {"scenes": ["menu.json", "game.json"]}.
//
// An object (a root or a child) may instead be a copy of a template, placed and adjusted:
//
//       { "template": "player_rig", "name": "Player", "id": "player", "active": true,
//         "position": [0, 1, 0], "rotation": [0, 90, 0],
//         "overrides": [ { "child": "Pivot/Eye", "type": "CameraControl",
//                          "fields": { "target": "door", "fov": 70 } } ] }
//
// The copy's parent is where it is written, as for any object. Its "name", "tag", "layer",
// "active", "position", "rotation" and "scale" replace those of the template's root; its "id"
// names the copy in this file. Each override writes fields of the first component of "type" on
// the copy's root, or on the descendant at "child" ("a/b" from the root). The template's own
// fields are written first, then the overrides, whose references (ids and paths) name objects of
// this file, so that a placed rig can point at the scene around it. Inside a template file an
// instance of another template works the same way.
//
// A malformed file is refused with one message naming the file, the place in it (a line and
// column for syntax, a JSON pointer such as /objects/2/components/0/fields/speed otherwise) and
// what is wrong. Syntax includes a number beyond the range of a double (1e400) and arrays and
// objects nested deeper than kMaxJsonDepth levels; a scene's or template's hierarchy holds at
// most kMaxHierarchyDepth (64) levels of children below its root objects, far more than any
// level needs.

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/scene_io/field_io.hpp"

namespace engine::scene_io {

/// Levels of "children" below a root object that a scene or template file may hold.
inline constexpr int kMaxHierarchyDepth = 64;
/// Levels of arrays and objects any JSON file the game reads may nest.
inline constexpr int kMaxJsonDepth = 256;

/// "LINE:COLUMN: what is wrong" for a syntax error `e` met while parsing `text`.
std::string syntaxErrorPlace(std::string_view text, const Json::parse_error& e);

/// Parses `text` as JSON (Json or nlohmann::ordered_json); on a syntax error, a number beyond the
/// range of a double or nesting deeper than kMaxJsonDepth, sets `error` to "LINE:COLUMN: ..." and
/// returns false. Never throws.
template <class JsonType>
bool parseJsonText(std::string_view text, JsonType& out, std::string& error);

/// Parses `text` as JSON; on an error sets `error` to "FILE:LINE:COLUMN: ..." and returns false.
bool parseJson(const std::string& text, const std::string& fileName, Json& out, std::string& error);

/// Reads a whole file; false with a message when it cannot be read.
bool readFile(const std::filesystem::path& path, std::string& out, std::string& error);

class TemplateLibrary;

/// Builds the objects of a parsed scene or template document into a scene that is not alive.
class SceneBuilder {
 public:
  SceneBuilder(Engine& engine, std::string fileName, TemplateLibrary* templates)
      : engine_(engine), fileName_(std::move(fileName)), templates_(templates) {}

  /// Builds every root object of `document` into `scene`. On error returns false with `error()`
  /// set; objects already built stay in `scene` (which the caller then discards, or clears of
  /// roots()).
  bool build(const Json& document, Scene& scene) { return build(document, scene, nullptr); }
  /// Builds the root objects of `document` as children of `parent` (nullptr: scene roots).
  bool build(const Json& document, Scene& scene, Transform* parent);
  /// Lets "/Root/Child" paths that name no object of the document name objects of `scene` (a
  /// loaded scene the built objects will join).
  void resolveOutsidePathsIn(const Scene* scene) { outside_ = scene; }
  /// The root objects the last build() created, in file order; after an error, the last one may
  /// be half built.
  const std::vector<GameObject*>& roots() const { return roots_; }
  const std::string& error() const { return error_; }

 private:
  struct PendingFields {
    Component* component;
    const Json* fields;
    std::string place;
  };
  GameObject* createObject(const Json& object, Scene& scene, Transform* parent, const std::string& place);
  /// A copy of the template `object` names, with its placement and overrides; see the top.
  GameObject* createInstance(const Json& object, Scene& scene, Transform* parent, const std::string& place);
  /// Reads the keys an object and an instance share: "id", "tag", "layer", "active" and the
  /// placement. False (with the error set) on a malformed one.
  bool readCommonKeys(const Json& object, GameObject& o, const std::string& place);
  bool readOverrides(const Json& overrides, GameObject& root, const std::string& place);
  GameObject* resolve(const Json& designator, std::string& error);
  bool fail(const std::string& place, const std::string& message);

  Engine& engine_;
  std::string fileName_;
  TemplateLibrary* templates_;
  Scene* scene_ = nullptr;
  Transform* top_ = nullptr;  // the parent of this build's roots
  const Scene* outside_ = nullptr;
  std::map<std::string, GameObject*, std::less<>> ids_;
  std::vector<PendingFields> pending_;
  std::vector<GameObject*> roots_;
  std::string error_;
};

/// Template objects by name, loaded on first use into the engine's template scene.
class TemplateLibrary {
 public:
  TemplateLibrary(Engine& engine, std::filesystem::path templateDir)
      : engine_(engine), dir_(std::move(templateDir)) {}
  /// The root object of template `name` (letters, digits, '_', '-' and '/' between parts), or
  /// nullptr with `error` set.
  GameObject* get(std::string_view name, std::string& error);
  GameObject* get(std::string_view name);
  /// The parsed file of template `name`, loaded (and so checked) as get() loads it, and the
  /// file's path for messages; nullptr with `error` set ("unknown template ..." when there is
  /// no such file). Scene files build their instances from it.
  const Json* document(std::string_view name, std::string& error, std::string& fileName);
  /// Builds the objects of file `name` (a scene file's "objects", any number of them; a level's
  /// content, say) as children of `parent`, an object of a loaded scene. They are built apart and
  /// join `parent` whole, fields written, so none comes alive half made. A "/Root/Child" path
  /// that names no object of the file names an object of parent's scene. False with `error` set
  /// (file, place, problem) and nothing added on a malformed file. The file is read every time.
  bool buildObjects(std::string_view name, Transform& parent, std::string& error);

 private:
  struct Loaded {
    Ref<GameObject> root;
    Json document;
    std::string fileName;
  };
  Engine& engine_;
  std::filesystem::path dir_;
  std::map<std::string, Loaded, std::less<>> loaded_;
  std::set<std::string, std::less<>> loading_;
};

/// Scenes from the files of a content folder, in the order of its scenes/scenes.json.
class SceneFileSource : public SceneSource {
 public:
  /// Reads the scene list; `error` is set (and the source has no scenes) when it cannot.
  SceneFileSource(std::filesystem::path contentRoot, TemplateLibrary* templates);
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  int sceneCount() const override { return static_cast<int>(files_.size()); }
  std::unique_ptr<PreparedScene> prepare(Engine& engine, int index) override;
  /// The file of build index `index`.
  std::filesystem::path file(int index) const;

 private:
  std::filesystem::path root_;
  TemplateLibrary* templates_;
  std::vector<std::filesystem::path> files_;
  std::string error_;
};

/// Loads a single scene file now, outside the build list (tools and tests).
std::unique_ptr<PreparedScene> prepareSceneFile(Engine& engine, std::filesystem::path file, int buildIndex,
                                                TemplateLibrary* templates);

}  // namespace engine::scene_io
