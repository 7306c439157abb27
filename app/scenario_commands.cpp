// The driver's own commands, one row each: frames and seconds, clicks and calls, fields,
// expectations, the settings store, input and scene loads.

#include <algorithm>
#include <cmath>
#include <sstream>

#include "app/options.hpp"
#include "app/scenario.hpp"
#include "app/scenario_targets.hpp"
#include "app/scenario_tokens.hpp"
#include "engine/core/log.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/scene_io/field_io.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"

namespace app {

namespace {

using engine::Component;
using engine::GameObject;
using Json = engine::scene_io::Json;
using Failure = ScenarioFailure;
using Token = ScenarioToken;
using Tokens = std::vector<Token>;
using scenario::asBool;
using scenario::asFloat;
using scenario::asInt;
using scenario::boolArg;
using scenario::PathPart;
using scenario::splitPath;
using scenario::Target;
using scenario::Targets;

constexpr float kFieldTolerance = 1e-4f;
constexpr float kRotationTolerance = 1e-3f;

// --- Values -----------------------------------------------------------------------------------

std::string boolText(bool b) { return b ? "true" : "false"; }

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

bool sameValue(const Json& want, const Json& got) {
  if (want.is_number() && got.is_number()) return std::fabs(want.get<double>() - got.get<double>()) <= kFieldTolerance;
  if (want.is_array() && got.is_array()) {
    if (want.size() != got.size()) return false;
    for (size_t i = 0; i < want.size(); ++i)
      if (!sameValue(want[i], got[i])) return false;
    return true;
  }
  return want == got;
}

// A value for `set`/`expect`: none, true/false, numbers (several make a vector), a string, or
// a reference "#Name" / "/Path".
Json value(const Tokens& tokens) {
  if (tokens.size() == 1) {
    const Token& t = tokens[0];
    if (t.quoted) return t.text;
    if (t.text == "none") return nullptr;
    if (auto b = asBool(t)) return *b;
    if (auto i = asInt(t)) return *i;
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

Tokens valueTokens(const Tokens& t) { return Tokens(t.begin() + 2, t.end()); }

// --- Frames and time --------------------------------------------------------------------------

Failure tooManyFrames(const std::string& command, const ScenarioToken& count) {
  return Failure(command + " " + count.text + " is more frames than a run can take (at most " +
                 std::to_string(kMaxRunFrames) + ")");
}

void frames(const Tokens& t, ScenarioContext& context) {
  const auto n = asInt(t[1]);
  if (!n) {
    // A whole number too long for an int.
    const std::string& text = t[1].text;
    if (!t[1].quoted && !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
      throw tooManyFrames("frames", t[1]);
  }
  if (!n || *n < 0) throw Failure("frames needs a whole number >= 0");
  context.app.runFrames(*n);
}

void seconds(const Tokens& t, ScenarioContext& context) {
  const auto s = asFloat(t[1]);
  if (!s || *s < 0) throw Failure("seconds needs a number >= 0");
  const std::optional<int> frames = framesFor(*s, context.app.step());
  if (!frames) throw tooManyFrames("seconds", t[1]);
  context.app.runFrames(*frames);
}

// --- Buttons and operations -------------------------------------------------------------------

void click(const Tokens& t, ScenarioContext& context) {
  auto& button = Targets(context.app.engine()).buttonOf(t[1].text);
  if (!button.click()) engine::log::debug("scenario: click on " + t[1].text + " did nothing (inactive or not interactable)");
}

void call(const Tokens& t, ScenarioContext& context) {
  const std::string& expr = t[1].text;
  const Token* argToken = t.size() == 3 ? &t[2] : nullptr;
  const auto parts = splitPath(expr);
  if (parts.size() < 2 || parts.back().index) throw Failure("call takes target.Operation");
  const Target target = Targets(context.app.engine()).resolve(parts, parts.size() - 1);
  const std::string& op = parts.back().name;
  Component* c = target.component;
  if (!c || !c->type().operation(op)) {
    c = nullptr;
    for (auto& comp : target.object->components())
      if (comp->type().operation(op)) {
        c = comp.get();
        break;
      }
  }
  if (!c) throw Failure(Targets::nameOf(target) + " has no operation \"" + op + "\"");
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

// --- Fields -----------------------------------------------------------------------------------

// Writes through the registry as the scene loader does, so a value outside the field's declared
// limits is refused here too.
void set(const Tokens& t, ScenarioContext& context) {
  const std::string& expr = t[1].text;
  Targets targets(context.app.engine());
  const auto parts = splitPath(expr);
  auto [holder, field] = targets.fieldOf(parts);
  Json v = value(valueTokens(t));
  if (v.is_object()) v = v["designator"];
  std::string error;
  const bool ok = parts.back().index
                      ? engine::scene_io::writeElement(*holder, *field, *parts.back().index, v, targets.objectResolver(), error)
                      : engine::scene_io::writeField(*holder, *field, v, targets.objectResolver(), error);
  if (!ok) throw Failure("cannot set " + expr + ": " + error);
}

void expectField(const Tokens& t, ScenarioContext& context) {
  const std::string& expr = t[1].text;
  Targets targets(context.app.engine());
  const auto parts = splitPath(expr);
  auto [holder, field] = targets.fieldOf(parts);
  const Json want = value(valueTokens(t));
  Json got;
  if (parts.back().index) {
    const size_t n = field->size(*holder);
    if (*parts.back().index >= n) throw Failure(expr + " is out of range (" + std::to_string(n) + " elements)");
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
      GameObject* o = targets.objectResolver()(want, error);
      if (!o) throw Failure(error);
      wantPath = o->path();
      wantText = want["designator"].get<std::string>();
    } else if (!want.is_null()) {
      throw Failure(expr + " holds a reference: expect none, #Name or /Path");
    }
    const std::string gotPath = got.is_null() ? "" : got.get<std::string>();
    context.check(gotPath == wantPath, expr + " " + wantText, got.is_null() ? "none" : gotPath);
    return;
  }
  if (field->kind == engine::FieldKind::Bool && want.is_number()) throw Failure(expr + " is true or false");
  if (field->kind == engine::FieldKind::Quat && want.is_array() && want.size() == 3 && got.is_array() && got.size() == 3) {
    const engine::Vec3 w(want[0].get<float>(), want[1].get<float>(), want[2].get<float>());
    const engine::Vec3 g(got[0].get<float>(), got[1].get<float>(), got[2].get<float>());
    context.check(sameAngles(w, g), expr + " " + show(want), show(got));
    return;
  }
  context.check(sameValue(want, got), expr + " " + show(want), show(got));
}

// --- Objects and UI ---------------------------------------------------------------------------

void expectActive(const Tokens& t, ScenarioContext& context) {
  const bool want = boolArg(t[2]);
  GameObject& o = Targets(context.app.engine()).object(t[1].text);
  context.check(o.activeInHierarchy() == want, t[1].text + " active " + boolText(want), boolText(o.activeInHierarchy()));
}

void expectText(const Tokens& t, ScenarioContext& context) {
  GameObject& o = Targets(context.app.engine()).object(t[1].text);
  auto* text = o.getComponentInChildren<engine::ui::Text>(true);
  if (!text) throw Failure(t[1].text + " has no Text, nor has any of its descendants");
  context.check(text->text == t[2].text, t[1].text + " to show " + Json(t[2].text).dump(), Json(text->text).dump());
}

void expectInteractable(const Tokens& t, ScenarioContext& context) {
  const bool want = boolArg(t[2]);
  auto& button = Targets(context.app.engine()).buttonOf(t[1].text);
  context.check(button.interactable == want, t[1].text + " interactable " + boolText(want), boolText(button.interactable));
}

void expectRotation(const Tokens& t, ScenarioContext& context) {
  GameObject& o = Targets(context.app.engine()).object(t[1].text);
  float want[3];
  for (int i = 0; i < 3; ++i) {
    const auto f = asFloat(t[static_cast<size_t>(i) + 2]);
    if (!f) throw Failure("expect-rotation needs three numbers");
    want[i] = *f;
  }
  const engine::Vec3 got = o.transform().localEulerAngles();
  const bool ok = sameAngles(engine::Vec3(want[0], want[1], want[2]), got);
  context.check(ok, t[1].text + " rotation " + showFloat(want[0]) + " " + showFloat(want[1]) + " " + showFloat(want[2]),
                showFloat(got.x) + " " + showFloat(got.y) + " " + showFloat(got.z));
}

// --- The settings store -----------------------------------------------------------------------

void prefInt(const Tokens& t, ScenarioContext& context) {
  const auto v = asInt(t[2]);
  if (!v) throw Failure("pref-int needs a whole number");
  context.app.engine().settings().setInt(t[1].text, *v);
}

void prefFloat(const Tokens& t, ScenarioContext& context) {
  const auto v = asFloat(t[2]);
  if (!v) throw Failure("pref-float needs a number");
  context.app.engine().settings().setFloat(t[1].text, *v);
}

void prefString(const Tokens& t, ScenarioContext& context) {
  if (!t[2].quoted) throw Failure("pref-string needs a string in double quotes");
  context.app.engine().settings().setString(t[1].text, t[2].text);
}

void prefDeleteAll(const Tokens&, ScenarioContext& context) { context.app.engine().settings().deleteAll(); }

void expectPref(const Tokens& tokens, ScenarioContext& context) {
  using Kind = engine::SettingsStore::ValueKind;
  const std::string& key = tokens[1].text;
  const Token& t = tokens[2];
  auto& store = context.app.engine().settings();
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
    context.check(kind == Kind::Absent, what + "absent", stored());
  } else if (t.quoted) {
    context.check(kind == Kind::String && store.getString(key) == t.text, what + Json(t.text).dump(), stored());
  } else if (auto i = asInt(t)) {
    context.check(kind == Kind::Int && store.getInt(key) == *i, what + std::to_string(*i), stored());
  } else if (auto f = asFloat(t)) {
    context.check(kind == Kind::Float && std::fabs(store.getFloat(key) - *f) <= kFieldTolerance,
                  what + showFloat(*f) + " (float)", stored());
  } else {
    throw Failure("expect-pref needs a number, a \"string\" or absent");
  }
}

// --- Scenes, time scale and the log -----------------------------------------------------------

void expectScene(const Tokens& t, ScenarioContext& context) {
  const auto n = asInt(t[1]);
  if (!n) throw Failure("expect-scene needs a build index");
  engine::Engine& engine = context.app.engine();
  const int active = engine.activeScene() ? engine.activeScene()->buildIndex() : -1;
  context.check(active == *n, "scene " + std::to_string(*n), "scene " + std::to_string(active));
}

void expectTimescale(const Tokens& t, ScenarioContext& context) {
  const auto x = asFloat(t[1]);
  if (!x) throw Failure("expect-timescale needs a number");
  const float scale = context.app.engine().time().timeScale();
  context.check(std::fabs(scale - *x) <= kFieldTolerance, "time scale " + showFloat(*x), showFloat(scale));
}

void expectLog(const Tokens& t, ScenarioContext& context) {
  const std::string& cmd = t[0].text;
  if (!t[1].quoted) throw Failure(cmd + " needs a string in double quotes");
  const bool found = engine::log::historyContains(t[1].text);
  const bool want = cmd == "expect-log";
  context.check(found == want, std::string(want ? "a" : "no") + " log line containing " + Json(t[1].text).dump(),
                found ? "one" : "none");
}

void loadScene(const Tokens& t, ScenarioContext& context) {
  const auto n = asInt(t[1]);
  if (!n) throw Failure("load-scene needs a build index");
  if (!context.app.engine().loadSceneNow(*n)) throw Failure("scene " + std::to_string(*n) + " could not be loaded");
}

// --- Input ------------------------------------------------------------------------------------

void input(const Tokens& t, ScenarioContext& context) {
  const auto x = asFloat(t[2]);
  if (!x) throw Failure("input needs an axis name and a number");
  context.app.input().setAxis(t[1].text, *x);
}

void pressOrRelease(const Tokens& t, ScenarioContext& context) {
  context.app.input().setButton(t[1].text, t[0].text == "press");
}

void expectPointerCapture(const Tokens& t, ScenarioContext& context) {
  const bool want = boolArg(t[1]);
  const bool wanted = context.app.input().pointerCaptureWanted();
  context.check(wanted == want, "pointer capture " + boolText(want), boolText(wanted));
}

constexpr size_t kAny = ScenarioCommand::kAnyCount;

}  // namespace

const ScenarioCommands& builtInScenarioCommands() {
  static const ScenarioCommands commands = {
      // name, arguments (fewest, most), message for a wrong count, handler
      {"frames", 1, 1, "", frames},
      {"seconds", 1, 1, "", seconds},
      {"click", 1, 1, "", click},
      {"call", 1, 2, "call takes a target.Operation and an optional argument", call},
      {"set", 2, kAny, "set takes a target.field and a value", set},
      {"expect", 2, kAny, "expect takes a target.field and a value", expectField},
      {"expect-active", 2, 2, "", expectActive},
      {"expect-text", 2, 2, "", expectText},
      {"expect-interactable", 2, 2, "", expectInteractable},
      {"expect-rotation", 4, 4, "", expectRotation},
      {"pref-int", 2, 2, "", prefInt},
      {"pref-float", 2, 2, "", prefFloat},
      {"pref-string", 2, 2, "", prefString},
      {"pref-delete-all", 0, 0, "", prefDeleteAll},
      {"expect-pref", 2, 2, "", expectPref},
      {"expect-scene", 1, 1, "", expectScene},
      {"expect-timescale", 1, 1, "", expectTimescale},
      {"expect-log", 1, 1, "", expectLog},
      {"expect-no-log", 1, 1, "", expectLog},
      {"input", 2, 2, "", input},
      {"press", 1, 1, "", pressOrRelease},
      {"release", 1, 1, "", pressOrRelease},
      {"expect-pointer-capture", 1, 1, "", expectPointerCapture},
      {"load-scene", 1, 1, "", loadScene},
  };
  return commands;
}

}  // namespace app
