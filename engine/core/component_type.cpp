/*
 * Answers queries about a component type by name and guards the values and arguments that arrive
 * by name. Subtype, field and operation queries walk from a type along its base pointers, so a
 * derived declaration hides a base one of the same name. checkFieldLimits judges a declaration,
 * withinLimits judges one number against it, and convertArg fits an argument to the kind an
 * operation declares. The registry holds plain pointers, so a registered type must outlive it.
 */
#include "engine/core/component_type.hpp"

#include <cmath>
#include <sstream>
#include <stdexcept>

#include "engine/core/component.hpp"

namespace engine {

const char* argKindName(ArgKind kind) {
  switch (kind) {
    case ArgKind::None: return "no argument";
    case ArgKind::Int: return "int";
    case ArgKind::Float: return "float";
    case ArgKind::Bool: return "bool";
    case ArgKind::String: return "string";
  }
  return "?";
}

const char* fieldKindName(FieldKind kind) {
  switch (kind) {
    case FieldKind::Bool: return "bool";
    case FieldKind::Int: return "int";
    case FieldKind::Float: return "float";
    case FieldKind::String: return "string";
    case FieldKind::Vec2: return "vector2";
    case FieldKind::Vec3: return "vector3";
    case FieldKind::Color: return "colour";
    case FieldKind::Quat: return "rotation";
    case FieldKind::Object: return "object reference";
    case FieldKind::Component: return "component reference";
    case FieldKind::Event: return "event";
  }
  return "?";
}

namespace {

// Default stream formatting drops trailing zeros, so a bound of 1 reads "1" in a message, where
// std::to_string would give "1.000000".
std::string number(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

}  // namespace

void checkFieldLimits(const std::string& typeName, const FieldInfo& field) {
  const FieldLimits& l = field.limits;
  const bool ranged = l.min || l.above || l.max;
  const bool numeric = field.kind == FieldKind::Int || field.kind == FieldKind::Float;
  // An array of any kind can be empty, so an int array may be declared notEmpty though a single
  // int may not.
  const bool emptiable = field.isArray || field.kind == FieldKind::String || field.kind == FieldKind::Object ||
                         field.kind == FieldKind::Component;
  const std::string where = typeName + "." + field.name + ": ";
  if (ranged && !numeric) throw std::logic_error(where + "a range on a " + fieldKindName(field.kind) + " field");
  if (l.notEmpty && !emptiable)
    throw std::logic_error(where + "\"not empty\" on a " + std::string(fieldKindName(field.kind)) + " field");
  if (l.min && l.above) throw std::logic_error(where + "both a lowest value and a value to stay above");
  const std::optional<double> low = l.min ? l.min : l.above;
  // Equal bounds are fine with min (1 to 1 leaves 1) but not with above: more than 1 and at most 1
  // leaves nothing.
  if (low && l.max && (*low > *l.max || (l.above && *l.above >= *l.max)))
    throw std::logic_error(where + "the range is empty");
}

bool withinLimits(const FieldLimits& limits, double value, std::string& problem) {
  // The comma operator stores the message and then yields false; problem stays untouched when the
  // value passes.
  if (limits.min && value < *limits.min) return problem = "expected at least " + number(*limits.min), false;
  // Negated rather than written as <=, so that NaN fails this bound.
  if (limits.above && !(value > *limits.above)) return problem = "expected more than " + number(*limits.above), false;
  if (limits.max && value > *limits.max) return problem = "expected at most " + number(*limits.max), false;
  return true;
}

bool convertArg(const Arg& arg, ArgKind kind, Arg& out) {
  switch (kind) {
    case ArgKind::None:
      // Cleared before the test, so out ends up empty even on refusal; the other kinds leave it
      // unchanged when they return false.
      out = std::monostate{};
      return std::holds_alternative<std::monostate>(arg);
    case ArgKind::Int:
      if (auto* i = std::get_if<int>(&arg)) return out = *i, true;
      if (auto* b = std::get_if<bool>(&arg)) return out = *b ? 1 : 0, true;
      // A whole float within the int range (casting one outside it is undefined).
      if (auto* f = std::get_if<float>(&arg); f && std::floor(*f) == *f && *f >= -2147483648.0f && *f < 2147483648.0f)
        return out = static_cast<int>(*f), true;
      return false;
    case ArgKind::Float:
      if (auto* f = std::get_if<float>(&arg)) return out = *f, true;
      // Large ints may round: 16777217 becomes 16777216.
      if (auto* i = std::get_if<int>(&arg)) return out = static_cast<float>(*i), true;
      return false;
    case ArgKind::Bool:
      if (auto* b = std::get_if<bool>(&arg)) return out = *b, true;
      // Other ints are refused, so 2 does not count as true.
      if (auto* i = std::get_if<int>(&arg); i && (*i == 0 || *i == 1)) return out = *i == 1, true;
      return false;
    case ArgKind::String:
      if (auto* s = std::get_if<std::string>(&arg)) return out = *s, true;
      return false;
  }
  return false;
}

// Compares addresses, not names, so a type must exist as one ComponentType object; a type is also
// its own subtype.
bool ComponentType::isA(const ComponentType& other) const {
  for (const ComponentType* t = this; t; t = t->base_)
    if (t == &other) return true;
  return false;
}

// Calling an empty std::function would throw, hence the test for abstract types.
std::unique_ptr<Component> ComponentType::create() const { return factory_ ? factory_() : nullptr; }

// The result points into the type's own vector and holds only while that vector is unchanged.
const FieldInfo* ComponentType::field(std::string_view name) const {
  for (const ComponentType* t = this; t; t = t->base_)
    for (const FieldInfo& f : t->fields_)
      if (f.name == name) return &f;
  return nullptr;
}

const OperationInfo* ComponentType::operation(std::string_view name) const {
  for (const ComponentType* t = this; t; t = t->base_)
    for (const OperationInfo& op : t->operations_)
      if (op.name == name) return &op;
  return nullptr;
}

std::vector<const FieldInfo*> ComponentType::allFields() const {
  std::vector<const ComponentType*> chain;
  for (const ComponentType* t = this; t; t = t->base_) chain.push_back(t);
  std::vector<const FieldInfo*> out;
  // The chain was gathered from derived to base, so walking it backwards puts base fields first. A
  // redeclared name appears twice here, whereas field() finds just the derived one.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    for (const FieldInfo& f : (*it)->fields_) out.push_back(&f);
  return out;
}

void ComponentRegistry::add(const ComponentType& type) {
  // emplace keeps the first entry under a name, so bases shared by several types can be added
  // repeatedly.
  for (const ComponentType* t = &type; t; t = t->base()) types_.emplace(t->name(), t);
}

const ComponentType* ComponentRegistry::find(std::string_view name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : it->second;
}

std::vector<const ComponentType*> ComponentRegistry::all() const {
  std::vector<const ComponentType*> out;
  // The map is ordered by name, so the result is too, whatever the order of registration.
  for (auto& [name, type] : types_) out.push_back(type);
  return out;
}

}  // namespace engine
