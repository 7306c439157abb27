#pragma once
// Reading and writing component fields as JSON values, through the component registry. The scene
// loader and the scenario driver both write fields this way, so a value means the same in a scene
// file and in a scenario.
//
// Value forms, by field kind:
//   bool: true/false          int: 3            float: 1.5 (or 2)        string: "text"
//   vector2/3: [x, y(, z)]    colour: [r, g, b(, a)] or "#rrggbb(aa)"    rotation: [x, y, z] Euler degrees
//   object: null | "designator" | {"template": "name"}
//   component: null | "designator" | {"object": "designator", "component": "Type", "index": n}
//   event: [{"target": "designator", "component": "Type", "op": "Name", "arg": value}, ...]
//   arrays: [value, ...]
// What a designator names is up to the caller's resolver (an id in the scene file, a path, ...).

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/component.hpp"

namespace engine::scene_io {

using Json = nlohmann::json;

/// Finds the object a reference value names: a designator string, or {"template": "name"}.
/// Returns nullptr and sets `error` when it names nothing.
using ObjectResolver = std::function<GameObject*(const Json& designator, std::string& error)>;

/// Writes `value` into `field` of `component`. A value outside the field's declared limits
/// (FieldLimits) is refused like a value of the wrong kind. On failure nothing is written and
/// `error` says what is wrong with the value (the caller adds where it was).
bool writeField(Component& component, const FieldInfo& field, const Json& value, const ObjectResolver& resolve,
                std::string& error);

/// Writes one element of an array field (extending the array if `index` is just past its end).
bool writeElement(Component& component, const FieldInfo& field, size_t index, const Json& value,
                  const ObjectResolver& resolve, std::string& error);

/// The value of `field` as JSON (references as their object's path, or null).
Json readField(Component& component, const FieldInfo& field);
/// One element of an array field; null when out of range.
Json readElement(Component& component, const FieldInfo& field, size_t index);

/// Parses a call argument: null → none, numbers → int or float, booleans, strings.
bool parseArg(const Json& value, Arg& out, std::string& error);

/// A short readable form of a JSON value for messages ("string \"abc\"", "number 3").
std::string describe(const Json& value);

}  // namespace engine::scene_io
