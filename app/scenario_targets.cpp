/*
 * Turns a dotted target expression into a live object, component or field of the loaded scenes.
 * The text is cut into named steps, the first step is looked up in the engine, and each further
 * step moves through one reference field to the object or component it points at. Callers that
 * want a field stop one step early, so that the last name is read as a field instead of being
 * followed. A step that leads nowhere throws, except in the resolver made for reference values,
 * which reports through its error string.
 */
#include "app/scenario_targets.hpp"

#include <charconv>

#include "app/scenario.hpp"
#include "engine/ui/button.hpp"

namespace app::scenario {

using engine::Component;
using engine::GameObject;
using Json = engine::scene_io::Json;
using Failure = ScenarioFailure;

// "A.b[2]" gives two parts: "A" without an index, then "b" with index 2. Only the syntax is
// checked here; whether the names exist is found out when the path is resolved.
std::vector<PathPart> splitPath(const std::string& expr) {
  std::vector<PathPart> parts;
  size_t i = 0;
  // The bound is <= so that a trailing dot is caught. For "A." the first pass leaves i at 2, which
  // equals the size, and the next pass finds an empty piece and throws. For "A" i also becomes 2,
  // which is past the size of 1, and the loop ends.
  while (i <= expr.size()) {
    size_t dot = expr.find('.', i);
    if (dot == std::string::npos) dot = expr.size();
    std::string piece = expr.substr(i, dot - i);
    if (piece.empty()) throw Failure("\"" + expr + "\" is not a target");
    PathPart part;
    if (const size_t open = piece.find('['); open != std::string::npos) {
      if (piece.back() != ']') throw Failure("\"" + piece + "\": an index is written [N]");
      // For "b[12]" the bracket is at 1 and the size is 5, so this takes 5 - 1 - 2 = 2 characters:
      // "12".
      const std::string digits = piece.substr(open + 1, piece.size() - open - 2);
      size_t index = 0;
      auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
      // from_chars stops at the first character it can't use, so the end pointer must be compared
      // as well, or "1x" would pass as 1. The unsigned type makes it refuse a minus sign, and
      // "b[1][2]" fails because its digits read "1][2".
      if (digits.empty() || ec != std::errc() || p != digits.data() + digits.size())
        throw Failure("\"" + piece + "\": an index is a whole number >= 0");
      part.index = index;
      piece = piece.substr(0, open);
    }
    part.name = piece;
    parts.push_back(std::move(part));
    i = dot + 1;
  }
  return parts;
}

// The first character chooses the lookup: '#' searches by name, '/' by path, and anything else is
// taken as a component type name. Only the last form sets the component, which later limits field
// lookups to that component.
Target Targets::root(const PathPart& part) {
  if (part.index) throw Failure("\"" + part.name + "\" cannot be indexed");
  Target t;
  if (part.name.starts_with('#')) {
    t.object = engine_.findAny(part.name.substr(1));
    if (!t.object) throw Failure("no object named \"" + part.name.substr(1) + "\"");
  } else if (part.name.starts_with('/')) {
    t.object = engine_.findPath(part.name);
    if (!t.object) throw Failure("no object at \"" + part.name + "\"");
  } else {
    const engine::ComponentType* type = engine_.registry().find(part.name);
    if (!type) throw Failure("no component type \"" + part.name + "\"");
    t.component = engine_.findObjectOfType(*type, true);
    if (!t.component) throw Failure("no " + part.name + " in the loaded scenes");
    t.object = &t.component->gameObject();
  }
  return t;
}

// A target that already names a component is never widened to its siblings on the same object. For
// a bare object the first component with such a field wins, so component order matters when two
// share a field name.
Component* Targets::holderOf(const Target& t, const std::string& field) {
  if (t.component) return t.component->type().field(field) ? t.component : nullptr;
  for (auto& c : t.object->components())
    if (c->type().field(field)) return c.get();
  return nullptr;
}

std::string Targets::nameOf(const Target& t) {
  return t.component ? t.component->type().name() + " on \"" + t.object->name() + "\"" : "\"" + t.object->name() + "\"";
}

// Follows reference fields: "CanvasMainMenu.LevelButtons[3]" → the button's object/component.
Target Targets::follow(Target t, const PathPart& part) {
  Component* holder = holderOf(t, part.name);
  if (!holder) throw Failure(nameOf(t) + " has no field \"" + part.name + "\"");
  const engine::FieldInfo& field = *holder->type().field(part.name);
  if (field.kind != engine::FieldKind::Object && field.kind != engine::FieldKind::Component)
    throw Failure("\"" + part.name + "\" does not hold a reference");
  engine::Trackable* target = nullptr;
  if (field.isArray) {
    // An array can't be followed as a whole, and the index must be below the current size: with 3
    // elements, [2] is the last one accepted.
    if (!part.index) throw Failure("\"" + part.name + "\" is an array: pick an element with [N]");
    const size_t n = field.size(*holder);
    if (*part.index >= n)
      throw Failure(part.name + "[" + std::to_string(*part.index) + "] is out of range (" + std::to_string(n) +
                    " elements)");
    target = static_cast<engine::RefBase*>(field.element(*holder, *part.index))->getTrackable();
  } else {
    if (part.index) throw Failure("\"" + part.name + "\" is not an array");
    target = static_cast<engine::RefBase*>(field.address(*holder))->getTrackable();
  }
  if (!target) throw Failure(part.name + " is empty (none)");
  Target out;
  // The field's kind decides which type the tracked pointer is cast to. A component result also
  // carries its object, so every resolved target has a non-null object.
  if (field.kind == engine::FieldKind::Object) {
    out.object = static_cast<GameObject*>(target);
  } else {
    out.component = static_cast<Component*>(target);
    out.object = &out.component->gameObject();
  }
  return out;
}

// parts must not be empty, since the first one is always read. With three parts and a count of 2,
// the root is found and one field is followed, leaving the last part to the caller.
Target Targets::resolve(const std::vector<PathPart>& parts, size_t count) {
  Target t = root(parts[0]);
  for (size_t i = 1; i < count; ++i) t = follow(t, parts[i]);
  return t;
}

GameObject& Targets::object(const std::string& expr) {
  const auto parts = splitPath(expr);
  return *resolve(parts, parts.size()).object;
}

// The button is looked up on the object the path ends at, so a path ending at some other component
// still finds a Button beside it.
engine::ui::Button& Targets::buttonOf(const std::string& expr) {
  GameObject& o = object(expr);
  auto* button = o.getComponent<engine::ui::Button>();
  if (!button) throw Failure(expr + " has no Button");
  return *button;
}

// Only the steps before the last are followed, so the final field need not hold a reference. An
// array named without an index is accepted, and an index is not compared with the array's size
// here.
std::pair<Component*, const engine::FieldInfo*> Targets::fieldOf(const std::vector<PathPart>& parts) {
  if (parts.size() < 2) throw Failure("expected target.field");
  const Target t = resolve(parts, parts.size() - 1);
  const PathPart& last = parts.back();
  Component* holder = holderOf(t, last.name);
  if (!holder) throw Failure(nameOf(t) + " has no field \"" + last.name + "\"");
  const engine::FieldInfo* field = holder->type().field(last.name);
  if (last.index && !field->isArray) throw Failure("\"" + last.name + "\" is not an array");
  return {holder, field};
}

engine::scene_io::ObjectResolver Targets::objectResolver() {
  // The lambda keeps a pointer to this Targets, which must therefore outlive the resolver. A key
  // with neither prefix finds nothing, because component type names are not accepted here.
  return [this](const Json& d, std::string& error) -> GameObject* {
    const std::string key = d.is_object() && d.contains("designator") ? d["designator"].get<std::string>()
                            : d.is_string()                          ? d.get<std::string>()
                                                                     : "";
    GameObject* o = key.starts_with('#') ? engine_.findAny(key.substr(1))
                    : key.starts_with('/') ? engine_.findPath(key)
                                           : nullptr;
    if (!o) error = "no object \"" + key + "\"";
    return o;
  };
}

}  // namespace app::scenario
