/*
 * Converts between JSON values and component fields, using each field's FieldInfo to find its
 * address, kind and limits. writeField() and writeElement() go through writeScalar(), which checks
 * a value and then stores it through an untyped address; readField() and readElement() go through
 * readScalar() the same way. References and event targets are looked up by the caller's resolver.
 * Failures return false with a message in the error string, and callers further up add prefixes
 * such as the element or call number.
 */
#include "engine/scene_io/field_io.hpp"

#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/event.hpp"

namespace engine::scene_io {

namespace {

// Reads as double first so the range can be tested before narrowing: 1e39 is a valid double but
// exceeds the float maximum of about 3.4e38 and is refused. Whole numbers are accepted too. The
// output is untouched on failure.
bool readNumber(const Json& v, float& out) {
  if (!v.is_number()) return false;
  const double d = v.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(d);
  return true;
}

// Entries of `out` beyond the array's length keep their old values, which lets a caller preset
// defaults. A failure partway may already have overwritten earlier entries, so pass a local buffer
// and not the field itself.
bool readFloats(const Json& v, float* out, size_t minCount, size_t maxCount) {
  if (!v.is_array() || v.size() < minCount || v.size() > maxCount) return false;
  for (size_t i = 0; i < v.size(); ++i)
    if (!readNumber(v[i], out[i])) return false;
  return true;
}

// Accepts "#rrggbb" or "#rrggbbaa" in either letter case. "#ff8000" gives parts 255, 128, 0 and
// the preset alpha 255, so the colour is about (1, 0.502, 0, 1). `out` is set only after every
// digit has passed.
bool parseHexColour(const std::string& s, Color& out) {
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  unsigned parts[4] = {0, 0, 0, 255};
  // `i` steps over digit pairs, whose characters sit at i + 1 and i + 2 after the '#'. For 7
  // characters it takes 0, 2 and 4; for 9 it also takes 6, which fills the alpha part.
  for (size_t i = 0; i + 1 < s.size(); i += 2) {
    unsigned value = 0;
    for (size_t k = 1; k <= 2; ++k) {
      const char c = s[i + k];
      value <<= 4;
      if (c >= '0' && c <= '9') value |= static_cast<unsigned>(c - '0');
      else if (c >= 'a' && c <= 'f') value |= static_cast<unsigned>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') value |= static_cast<unsigned>(c - 'A' + 10);
      else return false;
    }
    parts[i / 2] = value;
  }
  out = Color(parts[0] / 255.0f, parts[1] / 255.0f, parts[2] / 255.0f, parts[3] / 255.0f);
  return true;
}

std::string expected(const char* what, const Json& got) { return std::string("expected ") + what + ", got " + describe(got); }

// "Not empty" on an array asks for an element; its elements themselves may be empty.
bool mustNotBeEmpty(const FieldInfo& field) { return field.limits.notEmpty && !field.isArray; }

// Turns a reference value into one component of the resolved object. A value without an "object"
// key is passed whole to the resolver, and the first component that fits the field's type is
// taken.
bool resolveComponent(const FieldInfo& field, const Json& value, const ObjectResolver& resolve, Component*& out,
                      std::string& error) {
  Json designator = value;
  std::string typeName;
  size_t index = 0;
  if (value.is_object() && value.contains("object")) {
    designator = value["object"];
    if (value.contains("component")) {
      // The comma form used throughout assigns the message and then returns false.
      if (!value["component"].is_string()) return error = expected("a component type name", value["component"]), false;
      typeName = value["component"].get<std::string>();
    }
    if (value.contains("index")) {
      if (!value["index"].is_number_unsigned()) return error = expected("a component index >= 0", value["index"]), false;
      index = value["index"].get<size_t>();
    }
  }
  GameObject* object = resolve(designator, error);
  if (!object) return false;
  const ComponentType& wanted = *field.referenceType;
  std::vector<Component*> candidates;
  for (auto& c : object->components())
    if (c->isA(wanted) && (typeName.empty() || c->type().name() == typeName)) candidates.push_back(c.get());
  if (index >= candidates.size()) {
    // Index 0 fails only when there are no candidates, hence "has no X component"; a higher index
    // may fail with some present, hence "has fewer X components".
    error = "object \"" + object->name() + "\" has " + (index == 0 ? "no " : "fewer ") +
            (typeName.empty() ? wanted.name() : typeName) + " component" + (index == 0 ? "" : "s");
    return false;
  }
  out = candidates[index];
  return true;
}

// Builds the complete list of calls aside and swaps it in at the end, so an error in any entry
// leaves the event's existing calls as they were.
bool writeEvent(Event& event, const Json& value, const ObjectResolver& resolve, std::string& error) {
  if (!value.is_array()) return error = expected("an array of bound calls", value), false;
  std::vector<PersistentCall> calls;
  for (size_t i = 0; i < value.size(); ++i) {
    const Json& c = value[i];
    const std::string at = "call " + std::to_string(i) + ": ";
    if (!c.is_object() || !c.contains("target") || !c.contains("op") || !c["op"].is_string())
      return error = at + expected("{\"target\": ..., \"op\": \"Name\"}", c), false;
    GameObject* object = resolve(c["target"], error);
    // The resolver has put its own message in `error`; the call number is added in front, as in
    // "call 2: ...".
    if (!object) return error = at + error, false;
    const std::string op = c["op"].get<std::string>();
    std::string typeName;
    if (c.contains("component")) {
      if (!c["component"].is_string()) return error = at + expected("a component type name", c["component"]), false;
      typeName = c["component"].get<std::string>();
    }
    Component* target = nullptr;
    // Takes the first component, in the object's order, whose type has the operation. Naming a
    // component type narrows the search when several offer the same operation.
    for (auto& comp : object->components()) {
      const bool typeMatches = typeName.empty() || comp->type().name() == typeName;
      if (typeMatches && comp->type().operation(op)) {
        target = comp.get();
        break;
      }
    }
    if (!target) {
      error = at + "object \"" + object->name() + "\" has no " + (typeName.empty() ? "component" : typeName) +
              " with an operation \"" + op + "\"";
      return false;
    }
    // Stays default-constructed when the entry has no "arg"; convertArg() below then decides
    // whether the operation accepts that.
    Arg arg;
    if (c.contains("arg") && !parseArg(c["arg"], arg, error)) return error = at + error, false;
    // Dereferenced without a check because the search above chose only a component whose type has
    // this operation.
    const OperationInfo& info = *target->type().operation(op);
    Arg converted;
    if (!convertArg(arg, info.argument, converted)) {
      error = at + target->type().name() + "." + op + " takes " + argKindName(info.argument) + ", got " +
              (c.contains("arg") ? describe(c["arg"]) : "no argument");
      return false;
    }
    calls.push_back({Ref<Component>(target), op, converted});
  }
  // Reached only when every entry has passed. An empty array therefore clears the event's calls.
  event.clearPersistentCalls();
  for (auto& call : calls) event.addPersistentCall(std::move(call));
  return true;
}

// Writes a scalar of `field.kind` at `address`; checks everything before writing anything.
bool writeScalar(const FieldInfo& field, void* address, const Json& value, const ObjectResolver& resolve,
                 std::string& error) {
  switch (field.kind) {
    case FieldKind::Bool:
      if (!value.is_boolean()) return error = expected("true or false", value), false;
      *static_cast<bool*>(address) = value.get<bool>();
      return true;
    case FieldKind::Int: {
      // Floats with a whole value are accepted, so 3.0 is stored as 3 while 2.5 is refused. NaN is
      // refused here too, as it differs from itself; infinity is caught by the range test below.
      if (value.is_number_float()) {
        const double d = value.get<double>();
        if (std::floor(d) != d) return error = expected("a whole number", value), false;
      }
      if (!value.is_number()) return error = expected("a whole number", value), false;
      // A double holds every 32-bit int exactly, so the comparison loses nothing, and the range
      // must be checked before the cast, which is undefined for values outside it.
      const double d = value.get<double>();
      if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
        return error = expected("a whole number within 32 bits", value), false;
      // withinLimits() supplies the message, and the offending value is appended to it.
      if (!withinLimits(field.limits, d, error)) return error += ", got " + describe(value), false;
      *static_cast<int*>(address) = static_cast<int>(d);
      return true;
    }
    case FieldKind::Float: {
      float f;
      if (!readNumber(value, f)) return error = expected("a number", value), false;
      if (!withinLimits(field.limits, f, error)) return error += ", got " + describe(value), false;
      *static_cast<float*>(address) = f;
      return true;
    }
    case FieldKind::String:
      if (!value.is_string()) return error = expected("a string", value), false;
      if (mustNotBeEmpty(field) && value.get_ref<const std::string&>().empty())
        return error = expected("a string that is not empty", value), false;
      *static_cast<std::string*>(address) = value.get<std::string>();
      return true;
    case FieldKind::Vec2: {
      float v[2];
      if (!readFloats(value, v, 2, 2)) return error = expected("[x, y]", value), false;
      *static_cast<Vec2*>(address) = Vec2(v[0], v[1]);
      return true;
    }
    case FieldKind::Vec3: {
      float v[3];
      if (!readFloats(value, v, 3, 3)) return error = expected("[x, y, z]", value), false;
      *static_cast<Vec3*>(address) = Vec3(v[0], v[1], v[2]);
      return true;
    }
    case FieldKind::Color: {
      Color c;
      // Alpha is preset to 1, so a three-number colour comes out opaque.
      float v[4] = {0, 0, 0, 1};
      // A string that is not a valid hex colour falls through to readFloats(), which refuses
      // anything but an array, so both forms share one error message.
      if (value.is_string() && parseHexColour(value.get<std::string>(), c)) {
        *static_cast<Color*>(address) = c;
        return true;
      }
      if (!readFloats(value, v, 3, 4)) return error = expected("[r, g, b, a] or \"#rrggbb\"", value), false;
      *static_cast<Color*>(address) = Color(v[0], v[1], v[2], v[3]);
      return true;
    }
    case FieldKind::Quat: {
      float v[3];
      if (!readFloats(value, v, 3, 3)) return error = expected("Euler angles [x, y, z]", value), false;
      *static_cast<Quat*>(address) = math::euler(v[0], v[1], v[2]);
      return true;
    }
    case FieldKind::Object: {
      // Null means "no reference" and clears the field, unless the field must not be empty. For an
      // array of references this test does not apply to the elements, so they may be null.
      if (value.is_null() && mustNotBeEmpty(field)) return error = expected("a reference that is not empty", value), false;
      if (value.is_null()) {
        static_cast<RefBase*>(address)->reset();
        return true;
      }
      // The shape is checked before the resolver runs, so it receives only a string or an object
      // with a "template" key.
      if (!value.is_string() && !(value.is_object() && value.contains("template")))
        return error = expected("an object reference", value), false;
      GameObject* object = resolve(value, error);
      if (!object) return false;
      static_cast<RefBase*>(address)->rebind(object);
      return true;
    }
    case FieldKind::Component: {
      if (value.is_null() && mustNotBeEmpty(field)) return error = expected("a reference that is not empty", value), false;
      if (value.is_null()) {
        static_cast<RefBase*>(address)->reset();
        return true;
      }
      if (!value.is_string() && !value.is_object()) return error = expected("a component reference", value), false;
      // Resolved into a local first, so the reference is rebound only once a matching component
      // has been found.
      Component* component = nullptr;
      if (!resolveComponent(field, value, resolve, component, error)) return false;
      static_cast<RefBase*>(address)->rebind(component);
      return true;
    }
    case FieldKind::Event:
      return writeEvent(*static_cast<Event*>(address), value, resolve, error);
  }
  return false;
}

// Tries `value` on a scratch value of `field.kind`, so that a whole array can be checked before
// any element of it is written.
bool checkScalar(const FieldInfo& field, const Json& value, const ObjectResolver& resolve, std::string& error) {
  // Each scratch must have the type writeScalar() casts the address to for that kind; a new kind
  // needs a matching case in both. References and events run the resolver here as well, so an
  // array element is resolved twice: once to check, once to write.
  switch (field.kind) {
    case FieldKind::Bool: {
      bool scratch = false;
      return writeScalar(field, &scratch, value, resolve, error);
    }
    case FieldKind::Int: {
      int scratch = 0;
      return writeScalar(field, &scratch, value, resolve, error);
    }
    case FieldKind::Float: {
      float scratch = 0;
      return writeScalar(field, &scratch, value, resolve, error);
    }
    case FieldKind::String: {
      std::string scratch;
      return writeScalar(field, &scratch, value, resolve, error);
    }
    case FieldKind::Vec2: {
      Vec2 scratch{0.0f};
      return writeScalar(field, &scratch, value, resolve, error);
    }
    case FieldKind::Vec3: {
      Vec3 scratch{0.0f};
      return writeScalar(field, &scratch, value, resolve, error);
    }
    case FieldKind::Color: {
      Color scratch{0.0f};
      return writeScalar(field, &scratch, value, resolve, error);
    }
    case FieldKind::Quat: {
      Quat scratch = math::euler(0.0f, 0.0f, 0.0f);
      return writeScalar(field, &scratch, value, resolve, error);
    }
    case FieldKind::Object:
    case FieldKind::Component: {
      // One scratch serves both reference kinds, because writeScalar() touches them only through
      // RefBase.
      RefBase scratch;
      return writeScalar(field, &scratch, value, resolve, error);
    }
    case FieldKind::Event: {
      Event scratch;
      return writeScalar(field, &scratch, value, resolve, error);
    }
  }
  return false;
}

// The cast must match what the field really holds; `field.kind` is the only guide to the type
// behind the address.
Json readScalar(const FieldInfo& field, void* address) {
  switch (field.kind) {
    case FieldKind::Bool: return *static_cast<bool*>(address);
    case FieldKind::Int: return *static_cast<int*>(address);
    case FieldKind::Float: return *static_cast<float*>(address);
    case FieldKind::String: return *static_cast<std::string*>(address);
    case FieldKind::Vec2: {
      const Vec2 v = *static_cast<Vec2*>(address);
      return Json::array({v.x, v.y});
    }
    case FieldKind::Vec3: {
      const Vec3 v = *static_cast<Vec3*>(address);
      return Json::array({v.x, v.y, v.z});
    }
    case FieldKind::Color: {
      const Color v = *static_cast<Color*>(address);
      return Json::array({v.x, v.y, v.z, v.w});
    }
    case FieldKind::Quat: {
      // Rotations are stored as quaternions but exchanged as Euler angles. One rotation has
      // several Euler forms, so the angles read may differ from those written.
      const Vec3 v = math::eulerAngles(*static_cast<Quat*>(address));
      return Json::array({v.x, v.y, v.z});
    }
    case FieldKind::Object:
    case FieldKind::Component: {
      Trackable* t = static_cast<RefBase*>(address)->getTrackable();
      if (!t) return nullptr;
      // The reference yields only a Trackable, so the field's kind decides which type to cast down
      // to.
      if (field.kind == FieldKind::Object) return static_cast<GameObject*>(t)->path();
      return static_cast<Component*>(t)->gameObject().path();
    }
    case FieldKind::Event: {
      Json calls = Json::array();
      for (const PersistentCall& call : static_cast<Event*>(address)->persistentCalls())
        calls.push_back({{"op", call.operation}, {"target", call.target ? call.target->gameObject().path() : ""}});
      return calls;
    }
  }
  return nullptr;
}

}  // namespace

// dump() adds quotes and escapes to strings, so an empty or odd string still shows in a message.
// Arrays give only their length and objects no content, which keeps messages short.
std::string describe(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return value.get<bool>() ? "true" : "false";
    case Json::value_t::string: return "string " + value.dump();
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "number " + value.dump();
    case Json::value_t::array: return "an array of " + std::to_string(value.size());
    case Json::value_t::object: return "an object";
    default: return "a value of another kind";
  }
}

// The JSON number's own form picks the argument type: 3 becomes an int, 3.0 a float. Conversion to
// what an operation takes is left to convertArg() in writeEvent().
bool parseArg(const Json& value, Arg& out, std::string& error) {
  if (value.is_null()) out = std::monostate{};
  else if (value.is_boolean()) out = value.get<bool>();
  else if (value.is_number_integer() || value.is_number_unsigned()) {
    // The range is tested as a double before the integer read, so an unsigned value too large for
    // int64_t is refused before it could wrap.
    const double d = value.get<double>();
    if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
      return error = expected("an int argument within 32 bits", value), false;
    out = static_cast<int>(value.get<int64_t>());
  } else if (value.is_number_float()) {
    float f;
    if (!readNumber(value, f)) return error = expected("a float argument", value), false;
    out = f;
  } else if (value.is_string()) out = value.get<std::string>();
  else return error = expected("an int, float, bool or string argument", value), false;
  return true;
}

bool writeField(Component& component, const FieldInfo& field, const Json& value, const ObjectResolver& resolve,
                std::string& error) {
  // A field that is not an array needs no separate checking pass, since writeScalar() checks
  // before it stores.
  if (!field.isArray) return writeScalar(field, field.address(component), value, resolve, error);
  if (!value.is_array()) return error = expected("an array", value), false;
  if (field.limits.notEmpty && value.empty()) return error = expected("an array that is not empty", value), false;
  // Every element is checked before the array changes, so a refused value leaves it whole.
  const size_t n = value.size();
  for (size_t i = 0; i < n; ++i) {
    if (!checkScalar(field, value[i], resolve, error)) {
      // Puts the position in front of the inner message, for example: element 2: expected a
      // number, got string "x".
      error = "element " + std::to_string(i) + ": " + error;
      return false;
    }
  }
  // Resizing also drops surplus old elements, so it waits until the whole array has passed the
  // checks.
  field.resize(component, n);
  for (size_t i = 0; i < n; ++i)
    if (!writeScalar(field, field.element(component, i), value[i], resolve, error)) return false;
  return true;
}

// Index may equal the current size, which appends. With 3 elements, index 3 grows the array to 4
// and index 4 is refused, so no gap can appear.
bool writeElement(Component& component, const FieldInfo& field, size_t index, const Json& value,
                  const ObjectResolver& resolve, std::string& error) {
  if (!field.isArray) return error = "field \"" + field.name + "\" is not an array", false;
  const size_t size = field.size(component);
  if (index > size) {
    error = "index " + std::to_string(index) + " is past the end of \"" + field.name + "\" (" + std::to_string(size) +
            " elements)";
    return false;
  }
  if (index == size) field.resize(component, size + 1);
  if (!writeScalar(field, field.element(component, index), value, resolve, error)) {
    // Takes back the element added above, so a refused value leaves the array at its old length.
    // For an existing element nothing needs undoing, since writeScalar() stores only after its
    // checks.
    if (index == size) field.resize(component, size);
    return false;
  }
  return true;
}

Json readField(Component& component, const FieldInfo& field) {
  if (!field.isArray) return readScalar(field, field.address(component));
  Json out = Json::array();
  const size_t n = field.size(component);
  for (size_t i = 0; i < n; ++i) out.push_back(readScalar(field, field.element(component, i)));
  return out;
}

Json readElement(Component& component, const FieldInfo& field, size_t index) {
  // Null stands both for a bad index and for an empty reference, so a caller that must tell them
  // apart has to check the size itself.
  if (!field.isArray || index >= field.size(component)) return nullptr;
  return readScalar(field, field.element(component, index));
}

}  // namespace engine::scene_io
