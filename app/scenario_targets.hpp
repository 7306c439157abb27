#pragma once
// What a scenario's target expression names: "PlaceholderMenu", "#Title", "/Canvas/Panel", then
// steps through reference fields ("PlaceholderMenu.buttons[1].label"). See docs/scenarios.md.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/scene_io/field_io.hpp"

namespace engine::ui {
class Button;
}

namespace app::scenario {

/// What a target expression names: an object, or a component (with its object).
struct Target {
  engine::GameObject* object = nullptr;
  engine::Component* component = nullptr;
};

/// One step of a target path: a name with an optional [index].
struct PathPart {
  std::string name;
  std::optional<size_t> index;
};

/// Splits "A.b[2].c" into parts; the first part may be "#Name" or "/Path/To" (which holds no
/// dot). Throws ScenarioFailure on an empty step or a malformed index.
std::vector<PathPart> splitPath(const std::string& expr);

/// Resolves targets in the engine's loaded scenes; every failure throws ScenarioFailure saying
/// what names nothing.
class Targets {
 public:
  explicit Targets(engine::Engine& engine) : engine_(engine) {}

  /// The target of the first `count` parts of a path.
  Target resolve(const std::vector<PathPart>& parts, size_t count);
  engine::GameObject& object(const std::string& expr);
  engine::ui::Button& buttonOf(const std::string& expr);
  /// The component and field that "T.field" names (the last part, which may carry an index).
  std::pair<engine::Component*, const engine::FieldInfo*> fieldOf(const std::vector<PathPart>& parts);
  /// Finds "#Name" / "/Path" reference values (a string, or {"designator": "..."}).
  engine::scene_io::ObjectResolver objectResolver();

  /// The component of `t` that has `field` (the component itself, or the first on the object).
  static engine::Component* holderOf(const Target& t, const std::string& field);
  /// "Type on \"Object\"" or "\"Object\"", for messages.
  static std::string nameOf(const Target& t);

 private:
  Target root(const PathPart& part);
  Target follow(Target t, const PathPart& part);

  engine::Engine& engine_;
};

}  // namespace app::scenario
