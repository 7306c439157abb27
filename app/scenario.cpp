#include "app/scenario.hpp"

#include <charconv>
#include <cmath>
#include <iostream>
#include <optional>
#include <sstream>
#include <variant>

#include "engine/core/log.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/scene_io/field_io.hpp"
#include "engine/scene_io/scene_file.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"

namespace app {

namespace {

using engine::Component;
using engine::GameObject;
using Json = engine::scene_io::Json;

constexpr float kFieldTolerance = 1e-4f;
constexpr float kRotationTolerance = 1e-3f;

using Failure = ScenarioFailure;
using Token = ScenarioToken;

// --- Tokens ---------------------------------------------------------------------------------

// Splits a line into words and quoted strings. A '#' that stands alone (at the start of the line
// or after a space, and followed by a space or the end) starts a comment; "#Name" is a target.
std::vector<Token> tokenize(const std::string& line) {
  std::vector<Token> tokens;
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (c == '#' && (i + 1 == line.size() || line[i + 1] == ' ' || line[i + 1] == '\t' || line[i + 1] == '\r'))
      break;
    if (c == '"') {
      Token t;
      t.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        const char d = line[i++];
        if (d == '"') {
          closed = true;
          break;
        }
        if (d == '\\' && i < line.size()) {
          const char e = line[i++];
          if (e == 'n') t.text += '\n';
          else if (e == '"') t.text += '"';
          else if (e == '\\') t.text += '\\';
          else if (e == 't') t.text += '\t';
          else throw Failure(std::string("unknown escape \\") + e + " in a string");
          continue;
        }
        t.text += d;
      }
      if (!closed) throw Failure("a string is not closed");
      tokens.push_back(std::move(t));
      continue;
    }
    Token t;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') t.text += line[i++];
    tokens.push_back(std::move(t));
  }
  return tokens;
}

std::optional<int> asInt(const Token& t) {
  if (t.quoted) return std::nullopt;
  int v = 0;
  auto [p, ec] = std::from_chars(t.text.data(), t.text.data() + t.text.size(), v);
  if (ec != std::errc() || p != t.text.data() + t.text.size()) return std::nullopt;
  return v;
}

std::optional<float> asFloat(const Token& t) {
  if (t.quoted || t.text.empty()) return std::nullopt;
  try {
    size_t used = 0;
    const double d = std::stod(t.text, &used);
    if (used != t.text.size() || !std::isfinite(d)) return std::nullopt;
    return static_cast<float>(d);
  } catch (...) {
    return std::nullopt;
  }
}

std::optional<bool> asBool(const Token& t) {
  if (t.quoted) return std::nullopt;
  if (t.text == "true") return true;
  if (t.text == "false") return false;
  return std::nullopt;
}

bool isInteger(const Token& t) { return asInt(t).has_value(); }

std::string show(const Json& v) {
  if (v.is_null()) return "none";
  if (v.is_number_float()) {
    std::ostringstream s;
    s << v.get<double>();
    return s.str();
  }
  if (v.is_array()) {
    std::string out;
    for (size_t i = 0; i < v.size(); ++i) out += (i ? " " : "") + show(v[i]);
    return out;
  }
  return v.dump();
}

std::string showFloat(float f) {
  std::ostringstream s;
  s << f;
  return s.str();
}

// True when Euler angles `got`, as the engine reads them back, name the orientation `want` names.
// The engine reads angles back in [0, 360) with the pitch folded to within 90 degrees of level,
// so a scene's [120, 0, 0] reads back as (60, 180, 180): `want` is compared as written and as
// the engine would read it back.
bool sameAngles(engine::Vec3 want, engine::Vec3 got) {
  auto close = [&](engine::Vec3 w) {
    for (int i = 0; i < 3; ++i)
      if (std::fabs(engine::math::deltaAngle(got[i], w[i])) > kRotationTolerance) return false;
    return true;
  };
  return close(want) || close(engine::math::eulerAngles(engine::math::euler(want)));
}

// --- Targets --------------------------------------------------------------------------------

/// What a target expression names: an object, or a component (with its object).
struct Target {
  GameObject* object = nullptr;
  Component* component = nullptr;
};

/// One step of a target path: a name with an optional [index].
struct PathPart {
  std::string name;
  std::optional<size_t> index;
};

class Interpreter {
 public:
  Interpreter(GameApp& app, const std::vector<ScenarioCommands>& extra)
      : app_(app), engine_(app.engine()), extra_(extra), context_(app) {}

  int expectations() const { return context_.expectations; }

  void execute(const std::vector<Token>& t) {
    const std::string& cmd = t[0].text;
    if (cmd == "frames") {
      arity(t, 2);
      const auto n = asInt(t[1]);
      if (!n || *n < 0) throw Failure("frames needs a whole number >= 0");
      app_.runFrames(*n);
    } else if (cmd == "seconds") {
      arity(t, 2);
      const auto s = asFloat(t[1]);
      if (!s || *s < 0) throw Failure("seconds needs a number >= 0");
      app_.runSeconds(*s);
    } else if (cmd == "click") {
      arity(t, 2);
      click(t[1].text);
    } else if (cmd == "call") {
      if (t.size() != 2 && t.size() != 3) throw Failure("call takes a target.Operation and an optional argument");
      call(t[1].text, t.size() == 3 ? &t[2] : nullptr);
    } else if (cmd == "set") {
      if (t.size() < 3) throw Failure("set takes a target.field and a value");
      set(t[1].text, std::vector<Token>(t.begin() + 2, t.end()));
    } else if (cmd == "expect") {
      if (t.size() < 3) throw Failure("expect takes a target.field and a value");
      expectField(t[1].text, std::vector<Token>(t.begin() + 2, t.end()));
    } else if (cmd == "expect-active") {
      arity(t, 3);
      const bool want = boolArg(t[2]);
      GameObject& o = object(t[1].text);
      check(o.activeInHierarchy() == want, t[1].text + " active " + boolText(want), boolText(o.activeInHierarchy()));
    } else if (cmd == "expect-text") {
      arity(t, 3);
      GameObject& o = object(t[1].text);
      auto* text = o.getComponentInChildren<engine::ui::Text>(true);
      if (!text) throw Failure(t[1].text + " has no Text, nor has any of its descendants");
      check(text->text == t[2].text, t[1].text + " to show " + Json(t[2].text).dump(), Json(text->text).dump());
    } else if (cmd == "expect-interactable") {
      arity(t, 3);
      const bool want = boolArg(t[2]);
      auto& button = buttonOf(t[1].text);
      check(button.interactable == want, t[1].text + " interactable " + boolText(want), boolText(button.interactable));
    } else if (cmd == "expect-rotation") {
      arity(t, 5);
      expectRotation(t);
    } else if (cmd == "pref-int") {
      arity(t, 3);
      const auto v = asInt(t[2]);
      if (!v) throw Failure("pref-int needs a whole number");
      engine_.settings().setInt(t[1].text, *v);
    } else if (cmd == "pref-float") {
      arity(t, 3);
      const auto v = asFloat(t[2]);
      if (!v) throw Failure("pref-float needs a number");
      engine_.settings().setFloat(t[1].text, *v);
    } else if (cmd == "pref-string") {
      arity(t, 3);
      if (!t[2].quoted) throw Failure("pref-string needs a string in double quotes");
      engine_.settings().setString(t[1].text, t[2].text);
    } else if (cmd == "pref-delete-all") {
      arity(t, 1);
      engine_.settings().deleteAll();
    } else if (cmd == "expect-pref") {
      arity(t, 3);
      expectPref(t[1].text, t[2]);
    } else if (cmd == "expect-scene") {
      arity(t, 2);
      const auto n = asInt(t[1]);
      if (!n) throw Failure("expect-scene needs a build index");
      const int active = engine_.activeScene() ? engine_.activeScene()->buildIndex() : -1;
      check(active == *n, "scene " + std::to_string(*n), "scene " + std::to_string(active));
    } else if (cmd == "expect-timescale") {
      arity(t, 2);
      const auto x = asFloat(t[1]);
      if (!x) throw Failure("expect-timescale needs a number");
      const float scale = engine_.time().timeScale();
      check(std::fabs(scale - *x) <= kFieldTolerance, "time scale " + showFloat(*x), showFloat(scale));
    } else if (cmd == "expect-log" || cmd == "expect-no-log") {
      arity(t, 2);
      if (!t[1].quoted) throw Failure(cmd + " needs a string in double quotes");
      const bool found = engine::log::historyContains(t[1].text);
      const bool want = cmd == "expect-log";
      check(found == want, std::string(want ? "a" : "no") + " log line containing " + Json(t[1].text).dump(),
            found ? "one" : "none");
    } else if (cmd == "input") {
      arity(t, 3);
      const auto x = asFloat(t[2]);
      if (!x) throw Failure("input needs an axis name and a number");
      app_.input().setAxis(t[1].text, *x);
    } else if (cmd == "press" || cmd == "release") {
      arity(t, 2);
      app_.input().setButton(t[1].text, cmd == "press");
    } else if (cmd == "expect-pointer-capture") {
      arity(t, 2);
      const bool want = boolArg(t[1]);
      const bool wanted = app_.input().pointerCaptureWanted();
      check(wanted == want, "pointer capture " + boolText(want), boolText(wanted));
    } else if (cmd == "load-scene") {
      arity(t, 2);
      const auto n = asInt(t[1]);
      if (!n) throw Failure("load-scene needs a build index");
      if (!engine_.loadSceneNow(*n)) throw Failure("scene " + std::to_string(*n) + " could not be loaded");
    } else {
      for (const ScenarioCommands& commands : extra_)
        if (commands(t, context_)) return;
      throw Failure("unknown command \"" + cmd + "\"");
    }
  }

 private:
  static void arity(const std::vector<Token>& t, size_t n) {
    if (t.size() != n)
      throw Failure(t[0].text + " takes " + std::to_string(n - 1) + " argument" + (n == 2 ? "" : "s") + ", got " +
                    std::to_string(t.size() - 1));
  }
  static std::string boolText(bool b) { return b ? "true" : "false"; }
  static bool boolArg(const Token& t) {
    const auto b = asBool(t);
    if (!b) throw Failure("expected true or false, got \"" + t.text + "\"");
    return *b;
  }

  void check(bool ok, const std::string& expected, const std::string& got) { context_.check(ok, expected, got); }

  // Splits "A.b[2].c" into parts; the first part may be "#Name" or "/Path/To" (which holds no dot).
  static std::vector<PathPart> splitPath(const std::string& expr) {
    std::vector<PathPart> parts;
    size_t i = 0;
    while (i <= expr.size()) {
      size_t dot = expr.find('.', i);
      if (dot == std::string::npos) dot = expr.size();
      std::string piece = expr.substr(i, dot - i);
      if (piece.empty()) throw Failure("\"" + expr + "\" is not a target");
      PathPart part;
      if (const size_t open = piece.find('['); open != std::string::npos) {
        if (piece.back() != ']') throw Failure("\"" + piece + "\": an index is written [N]");
        const std::string digits = piece.substr(open + 1, piece.size() - open - 2);
        size_t index = 0;
        auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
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

  Target root(const PathPart& part) {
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

  // The component of `t` that has `field` (the component itself, or the first on the object).
  static Component* holderOf(const Target& t, const std::string& field) {
    if (t.component) return t.component->type().field(field) ? t.component : nullptr;
    for (auto& c : t.object->components())
      if (c->type().field(field)) return c.get();
    return nullptr;
  }

  static std::string nameOf(const Target& t) {
    return t.component ? t.component->type().name() + " on \"" + t.object->name() + "\"" : "\"" + t.object->name() + "\"";
  }

  // Follows reference fields: "CanvasMainMenu.LevelButtons[3]" → the button's object/component.
  Target follow(Target t, const PathPart& part) {
    Component* holder = holderOf(t, part.name);
    if (!holder) throw Failure(nameOf(t) + " has no field \"" + part.name + "\"");
    const engine::FieldInfo& field = *holder->type().field(part.name);
    if (field.kind != engine::FieldKind::Object && field.kind != engine::FieldKind::Component)
      throw Failure("\"" + part.name + "\" does not hold a reference");
    engine::Trackable* target = nullptr;
    if (field.isArray) {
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
    if (field.kind == engine::FieldKind::Object) {
      out.object = static_cast<GameObject*>(target);
    } else {
      out.component = static_cast<Component*>(target);
      out.object = &out.component->gameObject();
    }
    return out;
  }

  Target resolve(const std::vector<PathPart>& parts, size_t count) {
    Target t = root(parts[0]);
    for (size_t i = 1; i < count; ++i) t = follow(t, parts[i]);
    return t;
  }

  GameObject& object(const std::string& expr) {
    const auto parts = splitPath(expr);
    return *resolve(parts, parts.size()).object;
  }

  engine::ui::Button& buttonOf(const std::string& expr) {
    GameObject& o = object(expr);
    auto* button = o.getComponent<engine::ui::Button>();
    if (!button) throw Failure(expr + " has no Button");
    return *button;
  }

  void click(const std::string& expr) {
    auto& button = buttonOf(expr);
    if (!button.click()) engine::log::debug("scenario: click on " + expr + " did nothing (inactive or not interactable)");
  }

  void call(const std::string& expr, const Token* argToken) {
    const auto parts = splitPath(expr);
    if (parts.size() < 2 || parts.back().index) throw Failure("call takes target.Operation");
    const Target t = resolve(parts, parts.size() - 1);
    const std::string& op = parts.back().name;
    Component* c = t.component;
    if (!c || !c->type().operation(op)) {
      c = nullptr;
      for (auto& comp : t.object->components())
        if (comp->type().operation(op)) {
          c = comp.get();
          break;
        }
    }
    if (!c) throw Failure(nameOf(t) + " has no operation \"" + op + "\"");
    engine::Arg arg;
    if (argToken) {
      if (argToken->quoted) arg = argToken->text;
      else if (auto b = asBool(*argToken)) arg = *b;
      else if (auto i = asInt(*argToken)) arg = *i;
      else if (auto f = asFloat(*argToken)) arg = *f;
      else throw Failure("\"" + argToken->text + "\" is not an int, float, bool or string argument");
    }
    const engine::OperationInfo& info = *c->type().operation(op);
    engine::Arg converted;
    if (!engine::convertArg(arg, info.argument, converted))
      throw Failure(c->type().name() + "." + op + " takes " + engine::argKindName(info.argument));
    c->call(op, converted);
  }

  // A value for `set`/`expect`: none, true/false, numbers (several make a vector), a string, or
  // a reference "#Name" / "/Path".
  static Json value(const std::vector<Token>& tokens) {
    if (tokens.size() == 1) {
      const Token& t = tokens[0];
      if (t.quoted) return t.text;
      if (t.text == "none") return nullptr;
      if (auto b = asBool(t)) return *b;
      if (isInteger(t)) return *asInt(t);
      if (auto f = asFloat(t)) return *f;
      if (t.text.starts_with('#') || t.text.starts_with('/')) return Json{{"designator", t.text}};
      throw Failure("\"" + t.text + "\" is not a value (a number, true, false, none, \"string\", #Name or /Path)");
    }
    Json array = Json::array();
    for (const Token& t : tokens) {
      auto f = asFloat(t);
      if (!f) throw Failure("a vector is written as numbers: \"" + t.text + "\" is not one");
      array.push_back(*f);
    }
    return array;
  }

  engine::scene_io::ObjectResolver resolver() {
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

  // The component and field that "T.field" names.
  std::pair<Component*, const engine::FieldInfo*> fieldOf(const std::vector<PathPart>& parts) {
    if (parts.size() < 2) throw Failure("expected target.field");
    const Target t = resolve(parts, parts.size() - 1);
    const PathPart& last = parts.back();
    Component* holder = holderOf(t, last.name);
    if (!holder) throw Failure(nameOf(t) + " has no field \"" + last.name + "\"");
    const engine::FieldInfo* field = holder->type().field(last.name);
    if (last.index && !field->isArray) throw Failure("\"" + last.name + "\" is not an array");
    return {holder, field};
  }

  void set(const std::string& expr, const std::vector<Token>& tokens) {
    const auto parts = splitPath(expr);
    auto [holder, field] = fieldOf(parts);
    Json v = value(tokens);
    if (v.is_object()) v = v["designator"];
    std::string error;
    const bool ok = parts.back().index ? engine::scene_io::writeElement(*holder, *field, *parts.back().index, v, resolver(), error)
                                       : engine::scene_io::writeField(*holder, *field, v, resolver(), error);
    if (!ok) throw Failure("cannot set " + expr + ": " + error);
  }

  static bool sameValue(const Json& want, const Json& got) {
    if (want.is_number() && got.is_number())
      return std::fabs(want.get<double>() - got.get<double>()) <= kFieldTolerance;
    if (want.is_array() && got.is_array()) {
      if (want.size() != got.size()) return false;
      for (size_t i = 0; i < want.size(); ++i)
        if (!sameValue(want[i], got[i])) return false;
      return true;
    }
    return want == got;
  }

  void expectField(const std::string& expr, const std::vector<Token>& tokens) {
    const auto parts = splitPath(expr);
    auto [holder, field] = fieldOf(parts);
    const Json want = value(tokens);
    Json got;
    if (parts.back().index) {
      const size_t n = field->size(*holder);
      if (*parts.back().index >= n)
        throw Failure(expr + " is out of range (" + std::to_string(n) + " elements)");
      got = engine::scene_io::readElement(*holder, *field, *parts.back().index);
    } else {
      got = engine::scene_io::readField(*holder, *field);
    }
    if (field->kind == engine::FieldKind::Object || field->kind == engine::FieldKind::Component) {
      // References compare by the object they name.
      std::string wantText = "none";
      std::string wantPath;
      if (want.is_object()) {
        std::string error;
        GameObject* o = resolver()(want, error);
        if (!o) throw Failure(error);
        wantPath = o->path();
        wantText = want["designator"].get<std::string>();
      } else if (!want.is_null()) {
        throw Failure(expr + " holds a reference: expect none, #Name or /Path");
      }
      const std::string gotPath = got.is_null() ? "" : got.get<std::string>();
      check(gotPath == wantPath, expr + " " + wantText, got.is_null() ? "none" : gotPath);
      return;
    }
    if (field->kind == engine::FieldKind::Bool && want.is_number()) throw Failure(expr + " is true or false");
    if (field->kind == engine::FieldKind::Quat && want.is_array() && want.size() == 3 && got.is_array() &&
        got.size() == 3) {
      const engine::Vec3 w(want[0].get<float>(), want[1].get<float>(), want[2].get<float>());
      const engine::Vec3 g(got[0].get<float>(), got[1].get<float>(), got[2].get<float>());
      check(sameAngles(w, g), expr + " " + show(want), show(got));
      return;
    }
    check(sameValue(want, got), expr + " " + show(want), show(got));
  }

  void expectRotation(const std::vector<Token>& t) {
    GameObject& o = object(t[1].text);
    float want[3];
    for (int i = 0; i < 3; ++i) {
      const auto f = asFloat(t[static_cast<size_t>(i) + 2]);
      if (!f) throw Failure("expect-rotation needs three numbers");
      want[i] = *f;
    }
    const engine::Vec3 got = o.transform().localEulerAngles();
    const bool ok = sameAngles(engine::Vec3(want[0], want[1], want[2]), got);
    check(ok, t[1].text + " rotation " + showFloat(want[0]) + " " + showFloat(want[1]) + " " + showFloat(want[2]),
          showFloat(got.x) + " " + showFloat(got.y) + " " + showFloat(got.z));
  }

  void expectPref(const std::string& key, const Token& t) {
    using Kind = engine::SettingsStore::ValueKind;
    auto& store = engine_.settings();
    const Kind kind = store.kindOf(key);
    auto stored = [&]() -> std::string {
      switch (kind) {
        case Kind::Absent: return "absent";
        case Kind::Int: return std::to_string(store.getInt(key));
        case Kind::Float: return showFloat(store.getFloat(key)) + " (float)";
        case Kind::String: return Json(store.getString(key)).dump();
      }
      return "?";
    };
    const std::string what = "pref " + Json(key).dump() + " ";
    if (!t.quoted && t.text == "absent") {
      check(kind == Kind::Absent, what + "absent", stored());
    } else if (t.quoted) {
      check(kind == Kind::String && store.getString(key) == t.text, what + Json(t.text).dump(), stored());
    } else if (auto i = asInt(t)) {
      check(kind == Kind::Int && store.getInt(key) == *i, what + std::to_string(*i), stored());
    } else if (auto f = asFloat(t)) {
      check(kind == Kind::Float && std::fabs(store.getFloat(key) - *f) <= kFieldTolerance, what + showFloat(*f) + " (float)",
            stored());
    } else {
      throw Failure("expect-pref needs a number, a \"string\" or absent");
    }
  }

  GameApp& app_;
  engine::Engine& engine_;
  const std::vector<ScenarioCommands>& extra_;
  ScenarioContext context_;
};

}  // namespace

ScenarioResult ScenarioDriver::run(const std::string& text, const std::string& fileName) {
  ScenarioResult result;
  Interpreter interpreter(app_, extra_);
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    try {
      const std::vector<Token> tokens = tokenize(line);
      if (tokens.empty()) continue;
      if (tokens[0].quoted) throw Failure("a line starts with a command");
      interpreter.execute(tokens);
      // A scene load the command asked for (a button's bound call, say) happens now, between
      // frames, where the game would carry it out at the end of its frame.
      app_.engine().applyPendingLoad();
    } catch (const std::exception& e) {
      result.failure = fileName + ":" + std::to_string(number) + ": " + e.what();
      result.expectations = interpreter.expectations();
      return result;
    }
  }
  result.passed = true;
  result.expectations = interpreter.expectations();
  return result;
}

ScenarioResult ScenarioDriver::runFile(const std::filesystem::path& file) {
  std::string text, error;
  if (!engine::scene_io::readFile(file, text, error)) {
    ScenarioResult result;
    result.failure = error;
    return result;
  }
  return run(text, file.string());
}

int runScenario(GameApp& app, const std::filesystem::path& file, std::ostream& out,
                const std::vector<ScenarioCommands>& extra) {
  ScenarioDriver driver(app);
  for (const ScenarioCommands& commands : extra) driver.addCommands(commands);
  const ScenarioResult result = driver.runFile(file);
  if (result.passed) {
    out << "scenario passed: " << result.expectations << " expectations\n";
    return 0;
  }
  out << result.failure << "\n" << "scenario failed\n";
  return 1;
}

}  // namespace app
