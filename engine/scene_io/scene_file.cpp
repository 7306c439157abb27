/*
 * Turns JSON text into game objects with components and reports the first problem with its place.
 * Text goes from readFile through parseJson, where TextCheck vets syntax and nesting before a
 * document is built, to SceneBuilder. The builder creates objects and components first, queues
 * their fields in pending_, and writes the queue once the ids and roots are known. TemplateLibrary
 * keeps each loaded template's document, from which a nested builder makes copies.
 * PreparedSceneFile spreads read, parse and build over calls of advance(), and SceneFileSource
 * hands such loads out by index.
 */
#include "engine/scene_io/scene_file.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/core/log.hpp"

namespace engine::scene_io {

namespace {

// Escapes a key for a JSON pointer (RFC 6901).
std::string pointerKey(std::string_view key) {
  // One pass over the input, so the '~' of an escape just written is not escaped again: "a/b~c"
  // becomes "a~1b~0c".
  std::string out;
  for (char c : key) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}

// On failure `out` may be partly written: [1, 2, "x"] sets two components before it returns false.
// Callers must drop the vector then, as readCommonKeys does by giving up at once.
bool readVec3(const Json& v, Vec3& out) {
  if (!v.is_array() || v.size() != 3) return false;
  for (size_t i = 0; i < 3; ++i) {
    if (!v[i].is_number()) return false;
    // Checked as a double: turning a double beyond float range into a float is undefined.
    const double d = v[i].get<double>();
    // 1e39 is a fine double but lies above the largest float, about 3.4e38, so it is refused here.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
    out[static_cast<int>(i)] = static_cast<float>(d);
  }
  return true;
}

// Accepts parts of letters, digits, '_', '-' and '.' joined by '/'. Callers append the name to a
// folder, so "..", a leading '/', a backslash and a drive colon must all fail, or the path could
// leave that folder.
bool validTemplateName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.back() == '/') return false;
  size_t partStart = 0;
  // Runs one step past the last character so that the final part is checked like the others:
  // "rigs/.." is refused when i reaches 7, the length of the name.
  for (size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || name[i] == '/') {
      const std::string_view part = name.substr(partStart, i - partStart);
      if (part.empty() || part == "." || part == "..") return false;
      partStart = i + 1;
      continue;
    }
    const char c = name[i];
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

bool readFile(const std::filesystem::path& path, std::string& out, std::string& error) {
  // Binary mode keeps the bytes as they are on disk, so offsets the parser reports match the file
  // and no line ending is translated.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path.string() + ": cannot be read";
    return false;
  }
  std::ostringstream text;
  // An empty file inserts nothing and leaves `out` empty, yet the function still returns true; the
  // parser is then the one to reject it.
  text << in.rdbuf();
  out = text.str();
  return true;
}

namespace {

// "LINE:COLUMN" of the byte at `offset` (counted from 0) in `text`.
std::string lineColumn(std::string_view text, size_t offset) {
  // Columns count bytes, not characters, so a two-byte UTF-8 letter advances the column by 2. In
  // "ab\ncd", offset 4 is the 'd' and gives "2:2". An offset past the end is clamped to the end of
  // the text.
  size_t line = 1, column = 1;
  const size_t end = std::min(text.size(), offset);
  for (size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return std::to_string(line) + ":" + std::to_string(column);
}

// The offset of the bracket that opens level `depth` + 1, in text whose syntax is sound that far.
size_t offsetOfNesting(std::string_view text, int depth) {
  // Brackets inside strings must not count, so the scan tracks whether it is in one. With depth 2,
  // the text "[[[" raises level to 3 at the third bracket and returns offset 2.
  int level = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++level > depth) return i;
    } else if (c == ']' || c == '}') {
      --level;
    }
  }
  return text.size();
}

// Reads the whole text without building anything: the parser's own errors with their place, and
// nesting beyond the limit (refused before a deep document is built, copied or torn down, all of
// which recurse).
template <class JsonType>
class TextCheck final : public nlohmann::json_sax<JsonType> {
 public:
  explicit TextCheck(std::string_view text) : text_(text) {}
  const std::string& error() const { return error_; }

  // The value events carry nothing this check needs. Returning true lets the parser go on, while
  // false from any event stops it; enter() and parse_error() use that to end the parse with error_
  // set.
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(typename JsonType::number_integer_t) override { return true; }
  bool number_unsigned(typename JsonType::number_unsigned_t) override { return true; }
  bool number_float(typename JsonType::number_float_t, const typename JsonType::string_t&) override { return true; }
  bool string(typename JsonType::string_t&) override { return true; }
  bool binary(typename JsonType::binary_t&) override { return true; }
  bool key(typename JsonType::string_t&) override { return true; }
  bool start_object(std::size_t) override { return enter(); }
  bool start_array(std::size_t) override { return enter(); }
  bool end_object() override { return leave(); }
  bool end_array() override { return leave(); }

  // The parser calls this for syntax errors and for numbers out of range alike, and the type of
  // `e` tells them apart. Only the syntax error carries its own byte position.
  bool parse_error(std::size_t position, const std::string& lastToken, const nlohmann::detail::exception& e) override {
    if (const auto* syntax = dynamic_cast<const nlohmann::detail::parse_error*>(&e)) {
      error_ = syntaxErrorPlace(text_, *syntax);
      return false;
    }
    // A number too large for a double: placed at its first character, the message without
    // nlohmann's "[json.exception.out_of_range.406] " in front.
    std::string what = e.what();
    if (const size_t bracket = what.find("] "); what.starts_with('[') && bracket != std::string::npos)
      what = what.substr(bracket + 2);
    // `position` counts the bytes read up to the end of the token. In {"x":1e400} the token ends
    // after 10 bytes and is 5 long, so it starts at offset 5 and is reported as 1:6. The guard
    // keeps the unsigned subtraction from wrapping.
    const size_t start = position >= lastToken.size() ? position - lastToken.size() : 0;
    error_ = lineColumn(text_, start) + ": " + what;
    return false;
  }

 private:
  bool enter() {
    // Level 256 still passes and level 257 is refused. The start events bring no position, so the
    // text is scanned again to find the bracket, which happens at most once because false ends the
    // parse.
    if (++depth_ <= kMaxJsonDepth) return true;
    error_ = lineColumn(text_, offsetOfNesting(text_, kMaxJsonDepth)) + ": arrays and objects nested deeper than " +
             std::to_string(kMaxJsonDepth) + " levels";
    return false;
  }
  bool leave() {
    --depth_;
    return true;
  }

  std::string_view text_;
  int depth_ = 0;
  std::string error_;
};

}  // namespace

std::string syntaxErrorPlace(std::string_view text, const Json::parse_error& e) {
  std::string what = e.what();
  // nlohmann's text starts "[json.exception.parse_error.101] parse error at line 1, column 2: ..."
  if (const size_t colon = what.find(": "); colon != std::string::npos) what = what.substr(colon + 2);
  // nlohmann counts bytes from 1 and uses 0 when it has no position, hence the guard before the
  // subtraction. Byte 2 of a one-line text becomes offset 1 and prints as "1:2", replacing the
  // position that was cut from the message above.
  return lineColumn(text, e.byte > 0 ? e.byte - 1 : 0) + ": " + what;
}

template <class JsonType>
bool parseJsonText(std::string_view text, JsonType& out, std::string& error) {
  // The text is read twice: once by the check, which keeps no values, and once to build the
  // document. `out` is assigned only when both succeed, so a refused text leaves it as it was.
  TextCheck<JsonType> check(text);
  if (!JsonType::sax_parse(text.begin(), text.end(), &check)) {
    error = check.error().empty() ? "1:1: cannot be read as JSON" : check.error();
    return false;
  }
  try {
    out = JsonType::parse(text.begin(), text.end());
    return true;
  } catch (const nlohmann::detail::exception& e) {
    // The check above reads as the parser does; this is only a safety net.
    error = "1:1: " + std::string(e.what());
    return false;
  }
}

// The header only declares the template and its body is here, so other files can link only against
// these two types. A further JSON type needs its own line.
template bool parseJsonText<Json>(std::string_view, Json&, std::string&);
template bool parseJsonText<nlohmann::ordered_json>(std::string_view, nlohmann::ordered_json&, std::string&);

bool parseJson(const std::string& text, const std::string& fileName, Json& out, std::string& error) {
  std::string place;
  if (parseJsonText(text, out, place)) return true;
  error = fileName + ":" + place;
  return false;
}

// --- Building -------------------------------------------------------------------------------

bool SceneBuilder::fail(const std::string& place, const std::string& message) {
  // The first message is kept and later ones are ignored. It always returns false, so a bool
  // function can return the call directly and a pointer function can write `return fail(...),
  // nullptr`, where the comma operator discards the false.
  if (error_.empty()) error_ = fileName_ + ": at " + (place.empty() ? "/" : place) + ": " + message;
  return false;
}

bool SceneBuilder::build(const Json& document, Scene& scene, Transform* parent) {
  // Results of an earlier build are cleared, so one builder can be used again. outside_ is left
  // alone, because it is set before build() is called.
  scene_ = &scene;
  top_ = parent;
  ids_.clear();
  pending_.clear();
  roots_.clear();
  error_.clear();
  if (!document.is_object()) return fail("", "expected an object with \"objects\", got " + describe(document));
  // Unknown keys are errors rather than ignored, so a misspelt key is reported with its place
  // instead of silently having no effect.
  for (auto& [key, value] : document.items())
    if (key != "name" && key != "objects") return fail("/" + pointerKey(key), "unknown key \"" + key + "\"");
  if (document.contains("name") && !document["name"].is_string())
    return fail("/name", "expected a string, got " + describe(document["name"]));
  if (!document.contains("objects")) return fail("", "missing \"objects\"");
  const Json& objects = document["objects"];
  if (!objects.is_array()) return fail("/objects", "expected an array of objects, got " + describe(objects));

  // Objects and components first, so that references may point forward.
  for (size_t i = 0; i < objects.size(); ++i)
    if (!createObject(objects[i], scene, parent, "/objects/" + std::to_string(i))) return false;
  // Then every field, through the registry.
  for (const PendingFields& p : pending_) {
    const ComponentType& type = p.component->type();
    for (auto& [name, value] : p.fields->items()) {
      const std::string place = p.place + "/" + pointerKey(name);
      const FieldInfo* field = type.field(name);
      if (!field) return fail(place, type.name() + " has no field \"" + name + "\"");
      std::string error;
      auto resolver = [this](const Json& d, std::string& e) { return resolve(d, e); };
      if (!writeField(*p.component, *field, value, resolver, error)) return fail(place, error);
    }
  }
  return true;
}

GameObject* SceneBuilder::createObject(const Json& object, Scene& scene, Transform* parent, const std::string& place) {
  static const std::set<std::string, std::less<>> kKeys = {"name",     "id",    "tag",        "layer",   "active",
                                                           "position", "rotation", "scale", "components", "children"};
  if (!object.is_object()) return fail(place, "expected an object, got " + describe(object)), nullptr;
  // An instance accepts a different set of keys, with "overrides" but neither "components" nor
  // "children", so it branches off before the key check below.
  if (object.contains("template")) return createInstance(object, scene, parent, place);
  for (auto& [key, value] : object.items())
    if (!kKeys.count(key)) return fail(place + "/" + pointerKey(key), "unknown key \"" + key + "\""), nullptr;

  std::string name = "GameObject";
  // Indexing a const nlohmann document with an absent key is undefined behaviour, so each optional
  // key is tested with contains() before it is read.
  if (object.contains("name")) {
    if (!object["name"].is_string())
      return fail(place + "/name", "expected a string, got " + describe(object["name"])), nullptr;
    name = object["name"].get<std::string>();
  }
  GameObject& o = scene.createObject(name, parent);
  // Listed at once, so that a caller can take away a root this build leaves half made.
  if (parent == top_) roots_.push_back(&o);
  if (!readCommonKeys(object, o, place)) return nullptr;

  if (object.contains("components")) {
    const Json& components = object["components"];
    if (!components.is_array())
      return fail(place + "/components", "expected an array, got " + describe(components)), nullptr;
    for (size_t i = 0; i < components.size(); ++i) {
      const std::string at = place + "/components/" + std::to_string(i);
      const Json& c = components[i];
      if (!c.is_object()) return fail(at, "expected an object, got " + describe(c)), nullptr;
      for (auto& [key, value] : c.items())
        if (key != "type" && key != "enabled" && key != "fields")
          return fail(at + "/" + pointerKey(key), "unknown key \"" + key + "\""), nullptr;
      if (!c.contains("type") || !c["type"].is_string()) return fail(at, "missing the component's \"type\""), nullptr;
      const std::string typeName = c["type"].get<std::string>();
      const ComponentType* type = engine_.registry().find(typeName);
      if (!type) return fail(at + "/type", "unknown component type \"" + typeName + "\""), nullptr;
      std::unique_ptr<Component> component = type->create();
      if (!component) return fail(at + "/type", "component type \"" + typeName + "\" cannot be created"), nullptr;
      if (c.contains("enabled")) {
        if (!c["enabled"].is_boolean())
          return fail(at + "/enabled", "expected true or false, got " + describe(c["enabled"])), nullptr;
        component->setEnabled(c["enabled"].get<bool>());
      }
      // Ownership moves to the object here. The returned reference is what the queued fields use
      // afterwards, since `component` is empty from now on.
      Component& added = o.addComponent(std::move(component));
      if (c.contains("fields")) {
        if (!c["fields"].is_object())
          return fail(at + "/fields", "expected an object of field values, got " + describe(c["fields"])), nullptr;
        pending_.push_back({&added, &c["fields"], at + "/fields"});
      }
    }
  }

  if (object.contains("children")) {
    const Json& children = object["children"];
    if (!children.is_array()) return fail(place + "/children", "expected an array, got " + describe(children)), nullptr;
    int level = 0;
    // Counts the ancestors of this object, so a root has level 0 and its child level 1. An object
    // at level 64 may have an empty "children" array but no child. The walk follows the real
    // parent chain, so levels inside a template copy add to those above it, which also bounds the
    // recursion through nested templates.
    for (const Transform* t = parent; t; t = t->parent()) ++level;
    if (level >= kMaxHierarchyDepth && !children.empty()) {
      fail(place + "/children", "the hierarchy is deeper than " + std::to_string(kMaxHierarchyDepth) + " levels");
      return nullptr;
    }
    for (size_t i = 0; i < children.size(); ++i)
      if (!createObject(children[i], scene, &o.transform(), place + "/children/" + std::to_string(i))) return nullptr;
  }
  return &o;
}

bool SceneBuilder::readCommonKeys(const Json& object, GameObject& o, const std::string& place) {
  // An absent key counts as success and leaves `out` untouched; only a value of the wrong type
  // fails.
  auto stringAt = [&](const char* key, std::string& out) {
    if (!object.contains(key)) return true;
    if (!object[key].is_string()) return fail(place + "/" + key, "expected a string, got " + describe(object[key]));
    out = object[key].get<std::string>();
    return true;
  };
  // `tag` starts as the object's present tag, so that setTag() below writes the same value back
  // when the key is absent. For an instance this keeps the tag from the template.
  std::string tag = o.tag(), id;
  if (!stringAt("tag", tag) || !stringAt("id", id)) return false;
  o.setTag(tag);
  if (object.contains("id")) {
    if (id.empty()) return fail(place + "/id", "an id must not be empty");
    // Ids are unique within one builder. A template's own ids live in the nested builder's map, so
    // two copies of one template do not clash.
    if (!ids_.emplace(id, &o).second) return fail(place + "/id", "the id \"" + id + "\" is used twice");
  }
  if (object.contains("layer")) {
    const Json& layer = object["layer"];
    // Reading as 64 bits before narrowing stops a large number from wrapping into the range:
    // 4294967296 would become 0 as a 32-bit int, but here it is seen as above 31. A value such as
    // 5.0 is not an integer to nlohmann and is refused too.
    if (!layer.is_number_integer() || layer.get<int64_t>() < 0 || layer.get<int64_t>() > 31)
      return fail(place + "/layer", "expected a layer 0 to 31, got " + describe(layer));
    o.setLayer(layer.get<int>());
  }
  if (object.contains("active")) {
    if (!object["active"].is_boolean())
      return fail(place + "/active", "expected true or false, got " + describe(object["active"]));
    o.setActive(object["active"].get<bool>());
  }
  Vec3 v;
  if (object.contains("position")) {
    if (!readVec3(object["position"], v)) return fail(place + "/position", "expected [x, y, z]");
    o.transform().setLocalPosition(v);
  }
  if (object.contains("rotation")) {
    if (!readVec3(object["rotation"], v)) return fail(place + "/rotation", "expected Euler angles [x, y, z]");
    o.transform().setLocalRotation(math::euler(v));
  }
  if (object.contains("scale")) {
    if (!readVec3(object["scale"], v)) return fail(place + "/scale", "expected [x, y, z]");
    o.transform().setLocalScale(v);
  }
  return true;
}

GameObject* SceneBuilder::createInstance(const Json& object, Scene& scene, Transform* parent, const std::string& place) {
  static const std::set<std::string, std::less<>> kKeys = {"template", "name",     "id",       "tag",   "layer",
                                                           "active",   "position", "rotation", "scale", "overrides"};
  for (auto& [key, value] : object.items())
    if (!kKeys.count(key)) return fail(place + "/" + pointerKey(key), "unknown key \"" + key + "\""), nullptr;
  const Json& templateName = object["template"];
  if (!templateName.is_string())
    return fail(place + "/template", "expected a template name, got " + describe(templateName)), nullptr;
  if (!templates_) return fail(place + "/template", "templates are not available here"), nullptr;
  std::string error, templateFile;
  // The pointer leads into the library's map. Loading more templates during the build below adds
  // entries but does not move this one, as std::map keeps its nodes in place.
  const Json* document = templates_->document(templateName.get<std::string>(), error, templateFile);
  if (!document) return fail(place + "/template", error), nullptr;

  // The template's objects are built afresh from its file, their references within the copy.
  SceneBuilder copy(engine_, templateFile, templates_);
  const bool built = copy.build(*document, scene, parent);
  // Done before the result is checked, so that a half-built copy at root level also reaches
  // roots() and the caller can destroy it. A copy placed below another object goes away with that
  // object and is not listed.
  if (parent == top_) roots_.insert(roots_.end(), copy.roots().begin(), copy.roots().end());
  if (!built) return fail(place + "/template", copy.error()), nullptr;
  if (copy.roots().size() != 1) return fail(place + "/template", "a template holds exactly one root object"), nullptr;
  GameObject& root = *copy.roots().front();

  if (object.contains("name")) {
    if (!object["name"].is_string())
      return fail(place + "/name", "expected a string, got " + describe(object["name"])), nullptr;
    root.setName(object["name"].get<std::string>());
  }
  // Runs after the copy is complete, so the keys written here replace what the template set, and
  // those left out keep the template's values. The id is entered in this builder's map, not in the
  // copy's.
  if (!readCommonKeys(object, root, place)) return nullptr;
  if (object.contains("overrides") && !readOverrides(object["overrides"], root, place + "/overrides")) return nullptr;
  return &root;
}

bool SceneBuilder::readOverrides(const Json& overrides, GameObject& root, const std::string& place) {
  if (!overrides.is_array()) return fail(place, "expected an array of overrides, got " + describe(overrides));
  for (size_t i = 0; i < overrides.size(); ++i) {
    const std::string at = place + "/" + std::to_string(i);
    const Json& o = overrides[i];
    if (!o.is_object()) return fail(at, "expected an object, got " + describe(o));
    for (auto& [key, value] : o.items())
      if (key != "child" && key != "type" && key != "fields")
        return fail(at + "/" + pointerKey(key), "unknown key \"" + key + "\"");

    GameObject* target = &root;
    if (o.contains("child")) {
      if (!o["child"].is_string()) return fail(at + "/child", "expected a child path, got " + describe(o["child"]));
      const std::string child = o["child"].get<std::string>();
      // An empty path counts as not found; an override meant for the copy's root leaves "child"
      // out.
      Transform* t = child.empty() ? nullptr : root.transform().find(child);
      if (!t) return fail(at + "/child", "\"" + root.name() + "\" has no child \"" + child + "\"");
      target = &t->gameObject();
    }
    if (!o.contains("type") || !o["type"].is_string()) return fail(at, "missing the component's \"type\"");
    const std::string typeName = o["type"].get<std::string>();
    const ComponentType* type = engine_.registry().find(typeName);
    if (!type) return fail(at + "/type", "unknown component type \"" + typeName + "\"");
    Component* component = target->getComponent(*type);
    if (!component) return fail(at + "/type", "\"" + target->name() + "\" has no " + typeName);
    if (!o.contains("fields")) return fail(at, "missing the \"fields\" to write");
    if (!o["fields"].is_object())
      return fail(at + "/fields", "expected an object of field values, got " + describe(o["fields"]));
    // Queued in this builder, not written now. The copy has already written the template's own
    // fields, so these values land on top, and their references are looked up among this file's
    // objects, including ones that come later.
    pending_.push_back({component, &o["fields"], at + "/fields"});
  }
  return true;
}

GameObject* SceneBuilder::resolve(const Json& designator, std::string& error) {
  if (designator.is_object() && designator.contains("template")) {
    if (!designator["template"].is_string()) return error = "a template is named by a string", nullptr;
    if (!templates_) return error = "templates are not available here", nullptr;
    // Gives the library's shared template object itself, not a copy. If that template is still
    // being loaded, the library refuses it as referring to itself.
    return templates_->get(designator["template"].get<std::string>(), error);
  }
  if (!designator.is_string()) return error = "expected an object id or path, got " + describe(designator), nullptr;
  const std::string key = designator.get<std::string>();
  // Ids are tried before paths, so an id that begins with '/' wins over a path with the same text.
  if (auto it = ids_.find(key); it != ids_.end()) return it->second;
  if (key.starts_with('/')) {
    std::string_view path(key);
    path.remove_prefix(1);
    // "/Rig/Pivot/Eye" splits into the root name "Rig" and the rest "Pivot/Eye"; "/Rig" has no
    // second slash and names the root itself.
    const size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    // Root names may repeat. When a matching root lacks the child, the search goes on to the next
    // root of that name, and the outside scene is searched only after this file's roots.
    for (GameObject* root : roots_) {
      if (root->name() != rootName) continue;
      if (slash == std::string_view::npos) return root;
      if (Transform* t = root->transform().find(path.substr(slash + 1))) return &t->gameObject();
    }
    if (outside_) {
      for (GameObject* root : outside_->roots()) {
        if (root->name() != rootName) continue;
        if (slash == std::string_view::npos) return root;
        if (Transform* t = root->transform().find(path.substr(slash + 1))) return &t->gameObject();
      }
      return error = "no object at path \"" + key + "\" in this file or its scene", nullptr;
    }
    return error = "no object at path \"" + key + "\" in this file", nullptr;
  }
  return error = "no object with id \"" + key + "\" in this file", nullptr;
}

// --- Templates ------------------------------------------------------------------------------

GameObject* TemplateLibrary::get(std::string_view name) {
  std::string error;
  GameObject* t = get(name, error);
  if (!t) log::error(error);
  return t;
}

GameObject* TemplateLibrary::get(std::string_view name, std::string& error) {
  std::string fileName;
  if (!document(name, error, fileName)) return nullptr;
  // document() has just succeeded, so the entry is present and the result of find() needs no test.
  return loaded_.find(name)->second.root.get();
}

const Json* TemplateLibrary::document(std::string_view name, std::string& error, std::string& fileName) {
  if (auto it = loaded_.find(name); it != loaded_.end()) {
    // An entry whose root object no longer exists is dropped and the template is loaded again from
    // its file, so callers do not receive a dead object.
    if (it->second.root.get()) {
      fileName = it->second.fileName;
      return &it->second.document;
    }
    loaded_.erase(it);
  }
  if (!validTemplateName(name)) return error = "\"" + std::string(name) + "\" is not a valid template name", nullptr;
  // loading_ holds the templates whose build is under way. If A places B and B places A, the
  // second request for A finds it here and fails; without this the two would load each other
  // without end.
  if (loading_.count(name)) return error = "template \"" + std::string(name) + "\" refers to itself", nullptr;
  const std::filesystem::path file = dir_ / (std::string(name) + ".json");
  std::string text;
  Json document;
  if (!readFile(file, text, error)) return error = "unknown template \"" + std::string(name) + "\": " + error, nullptr;
  if (!parseJson(text, file.string(), document, error)) return nullptr;
  loading_.emplace(name);
  SceneBuilder builder(engine_, file.string(), this);
  Scene& holder = engine_.templateScene();
  const bool ok = builder.build(document, holder);
  // Removed on success and failure alike, or a template that failed once would be reported as
  // self-referring on the next try. The erase goes through find() because `name` is a string_view
  // and the set holds strings.
  loading_.erase(loading_.find(name));
  if (ok && builder.roots().size() != 1) {
    error = file.string() + ": a template holds exactly one root object, this one " +
            std::to_string(builder.roots().size());
  } else if (!ok) {
    error = builder.error();
  }
  if (!ok || builder.roots().size() != 1) {
    // The template scene outlives this call, so whatever a failed build left in it has to be
    // removed here. Templates that were loaded along the way stay in loaded_.
    for (GameObject* root : builder.roots()) engine_.destroyImmediate(*root);
    return nullptr;
  }
  GameObject* root = builder.roots().front();
  fileName = file.string();
  // The document moves into the map only now, after the build, because the builder's queue points
  // into it while it runs. The pointer returned is to the stored one.
  auto [it, added] = loaded_.emplace(std::string(name), Loaded{Ref<GameObject>(root), std::move(document), fileName});
  return &it->second.document;
}

bool TemplateLibrary::buildObjects(std::string_view name, Transform& parent, std::string& error) {
  if (!validTemplateName(name)) return error = "\"" + std::string(name) + "\" is not a valid file name", false;
  const std::filesystem::path file = dir_ / (std::string(name) + ".json");
  std::string text;
  Json document;
  if (!readFile(file, text, error)) return false;
  if (!parseJson(text, file.string(), document, error)) return false;
  SceneBuilder builder(engine_, file.string(), this);
  // The new objects sit in the template scene while their fields are written, so paths to objects
  // around `parent` can only be found through its scene, given here before build().
  builder.resolveOutsidePathsIn(&parent.gameObject().scene());
  if (!builder.build(document, engine_.templateScene())) {
    error = builder.error();
    for (GameObject* root : builder.roots()) engine_.destroyImmediate(*root);
    return false;
  }
  // Reached only when every object and field has succeeded, so a failure above leaves `parent`
  // without any of the new children.
  for (GameObject* root : builder.roots()) engine_.adoptFromTemplateScene(*root, &parent);
  return true;
}

// --- Scene files ----------------------------------------------------------------------------

namespace {

class PreparedSceneFile final : public PreparedScene {
 public:
  PreparedSceneFile(Engine& engine, std::filesystem::path file, int buildIndex, TemplateLibrary* templates)
      : engine_(engine), file_(std::move(file)), buildIndex_(buildIndex), templates_(templates) {}

  // Does one stage per call and returns the progress: 1/3 after reading, 2/3 after parsing, 1
  // after building. Further calls keep returning 1. After a failure it returns 0 each time and
  // does no more work, so callers need failed() to tell that from a start.
  float advance() override {
    if (failed_) return 0.0f;
    switch (stage_) {
      case 0:  // read the file
        if (!readFile(file_, text_, error_)) failed_ = true;
        break;
      case 1:  // parse it
        if (!parseJson(text_, file_.string(), document_, error_)) failed_ = true;
        // The document holds its own copies of the values, so the text is released before the
        // build. The document is dropped in turn after the next stage.
        text_.clear();
        break;
      case 2: {  // build its objects, not yet alive
        // The file name without its extension serves as the scene name when "name" is absent:
        // "menu.json" gives "menu". A "name" of the wrong type is passed over here and refused by
        // the builder.
        std::string name = file_.stem().string();
        if (document_.is_object() && document_.contains("name") && document_["name"].is_string())
          name = document_["name"].get<std::string>();
        scene_ = std::make_unique<Scene>(engine_, buildIndex_, name);
        SceneBuilder builder(engine_, file_.string(), templates_);
        if (!builder.build(document_, *scene_)) {
          error_ = builder.error();
          failed_ = true;
          // Destroys the partly built scene with all its objects, so this path needs no clean-up
          // through roots() and takeScene() returns null after a failure.
          scene_.reset();
        }
        document_ = Json();
        break;
      }
      default: break;
    }
    if (failed_) return 0.0f;
    if (stage_ < kStages) ++stage_;
    return static_cast<float>(stage_) / kStages;
  }
  bool failed() const override { return failed_; }
  const std::string& error() const override { return error_; }
  std::unique_ptr<Scene> takeScene() override { return std::move(scene_); }

 private:
  static constexpr int kStages = 3;
  Engine& engine_;
  std::filesystem::path file_;
  int buildIndex_;
  TemplateLibrary* templates_;
  int stage_ = 0;
  bool failed_ = false;
  std::string error_;
  std::string text_;
  Json document_;
  std::unique_ptr<Scene> scene_;
};

}  // namespace

std::unique_ptr<PreparedScene> prepareSceneFile(Engine& engine, std::filesystem::path file, int buildIndex,
                                                TemplateLibrary* templates) {
  return std::make_unique<PreparedSceneFile>(engine, std::move(file), buildIndex, templates);
}

SceneFileSource::SceneFileSource(std::filesystem::path contentRoot, TemplateLibrary* templates)
    : root_(std::move(contentRoot)), templates_(templates) {
  const std::filesystem::path list = root_ / "scenes" / "scenes.json";
  std::string text;
  Json document;
  if (!readFile(list, text, error_) || !parseJson(text, list.string(), document, error_)) return;
  if (!document.is_object() || !document.contains("scenes") || !document["scenes"].is_array()) {
    error_ = list.string() + ": at /: expected {\"scenes\": [\"file.json\", ...]}";
    return;
  }
  const Json& scenes = document["scenes"];
  for (size_t i = 0; i < scenes.size(); ++i) {
    const Json& entry = scenes[i];
    // Entries include their extension, as in "menu.json", which the name check allows because '.'
    // is an accepted character.
    if (!entry.is_string() || !validTemplateName(entry.get<std::string>())) {
      error_ = list.string() + ": at /scenes/" + std::to_string(i) + ": expected a file name inside scenes/, got " +
               describe(entry);
      // One bad entry empties the whole list. Keeping the earlier files would leave a source that
      // reports an error and still offers some scenes.
      files_.clear();
      return;
    }
    files_.push_back(root_ / "scenes" / entry.get<std::string>());
  }
}

std::filesystem::path SceneFileSource::file(int index) const {
  if (index < 0 || index >= sceneCount()) return {};
  return files_[static_cast<size_t>(index)];
}

std::unique_ptr<PreparedScene> SceneFileSource::prepare(Engine& engine, int index) {
  // An index outside the list gives null rather than a load that fails later; file() answers the
  // same case with an empty path.
  if (index < 0 || index >= sceneCount()) return nullptr;
  return prepareSceneFile(engine, files_[static_cast<size_t>(index)], index, templates_);
}

}  // namespace engine::scene_io
