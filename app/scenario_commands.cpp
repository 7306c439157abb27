// The driver's own commands, one row each: frames and seconds, clicks and calls, fields,
// expectations, objects placed in the world, the settings store, input and scene loads.

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>

#include <SDL.h>
#include <glm/geometric.hpp>

#include "app/autoplay.hpp"
#include "app/options.hpp"
#include "app/scenario.hpp"
#include "app/scenario_targets.hpp"
#include "app/scenario_tokens.hpp"
#include "engine/core/log.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/input/bindings.hpp"
#include "engine/input/devices.hpp"
#include "engine/nav/nav_mesh_agent.hpp"
#include "engine/physics/collider.hpp"
#include "engine/scene_io/field_io.hpp"
#include "engine/scene_io/scene_file.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "framework/player/look_controller.hpp"
#include "framework/player/player_motor.hpp"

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
// In degrees, applied to each of the three angles on its own.
constexpr float kRotationTolerance = 1e-3f;

// --- Values -----------------------------------------------------------------------------------

std::string boolText(bool b) { return b ? "true" : "false"; }

// Text of a value for failure messages. Floats go through a stream with its default six
// significant digits, so a float 0.1, which is 0.10000000149 as a double, shows as 0.1. Arrays are
// joined with spaces, the way a script writes a vector, and strings keep their JSON quotes.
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
  // The second try sends `want` through a rotation and back, which gives it the same form as
  // `got`. The first covers angles that are written in that form already.
  return close(want) || close(engine::math::eulerAngles(engine::math::euler(want)));
}

// Compares by JSON type. Numbers match across int and float within the tolerance, so 3 matches
// 3.00005; arrays need equal lengths and matching elements; all else must be equal exactly, so the
// string "3" does not match the number 3.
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
  // The order of the tests decides the type. A quoted token is a string whatever it holds, so
  // "none" in quotes is text and not null. Int is tried before float, so that 3 stays a whole
  // number. A reference is wrapped in an object to keep it apart from a plain string; `set`
  // unwraps it and `expectField` resolves it.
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
  // Several tokens make a vector, and its elements are floats even when written as whole numbers:
  // 1 2 3 becomes [1.0, 2.0, 3.0].
  Json array = Json::array();
  for (const Token& t : tokens) {
    auto f = asFloat(t);
    if (!f) throw Failure("a vector is written as numbers: \"" + t.text + "\" is not one");
    array.push_back(*f);
  }
  return array;
}

// Drops the command's name and its target. This needs at least two tokens, which the argument
// counts of `set` and `expect` guarantee, along with one value token or more.
Tokens valueTokens(const Tokens& t) { return Tokens(t.begin() + 2, t.end()); }

// --- Frames and time --------------------------------------------------------------------------

Failure tooManyFrames(const std::string& command, const ScenarioToken& count) {
  // Quotes the count as the script wrote it, since the number itself may not fit the type it would
  // be held in.
  return Failure(command + " " + count.text + " is more frames than a run can take (at most " +
                 std::to_string(kMaxRunFrames) + ")");
}

void frames(const Tokens& t, ScenarioContext& context) {
  // No result can mean a word or a number out of range. The two are told apart below so that each
  // gets a fitting message.
  const auto n = asInt(t[1]);
  if (!n) {
    // A whole number too long for an int.
    const std::string& text = t[1].text;
    // Digits alone that still gave no int must be too large, such as 99999999999. With a minus
    // sign the text fails this test and gets the general message instead.
    if (!t[1].quoted && !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
      throw tooManyFrames("frames", t[1]);
  }
  if (!n || *n < 0) throw Failure("frames needs a whole number >= 0");
  context.app.runFrames(*n);
}

void seconds(const Tokens& t, ScenarioContext& context) {
  const auto s = asFloat(t[1]);
  if (!s || *s < 0) throw Failure("seconds needs a number >= 0");
  // The time is turned into whole frames with the app's own step. An empty result means that the
  // count is beyond what a run can take, and is reported with the seconds as written.
  const std::optional<int> frames = framesFor(*s, context.app.step());
  if (!frames) throw tooManyFrames("seconds", t[1]);
  context.app.runFrames(*frames);
}

// The bot plays for that long: its inputs are set before every frame, and let go at the end.
void autoplay(const Tokens& t, ScenarioContext& context) {
  const auto s = asFloat(t[1]);
  if (!s || *s < 0) throw Failure("autoplay needs a number of seconds >= 0");
  const std::optional<int> frames = framesFor(*s, context.app.step());
  if (!frames) throw tooManyFrames("autoplay", t[1]);
  AutoplayBot bot(context.app.engine(), context.app.input());
  // Frames are run one at a time here, not in one runFrames call as in `seconds`, because the bot
  // has to choose its inputs again from the state each frame leaves behind.
  for (int i = 0; i < *frames; ++i) {
    bot.drive();
    context.app.runFrame();
  }
  // Without this the last values the bot set would be left on these inputs for the commands that
  // follow.
  for (const char* axis : {"Horizontal", "Vertical"}) context.app.input().setAxis(axis, 0.0f);
  context.app.input().setButton("Fire", false);
}

// --- Buttons and operations -------------------------------------------------------------------

void click(const Tokens& t, ScenarioContext& context) {
  auto& button = Targets(context.app.engine()).buttonOf(t[1].text);
  // A click that the button refuses does not fail the scenario; it leaves a debug line and the
  // script goes on. A script that depends on the effect has to follow the click with an
  // expectation.
  if (!button.click()) engine::log::debug("scenario: click on " + t[1].text + " did nothing (inactive or not interactable)");
}

void call(const Tokens& t, ScenarioContext& context) {
  const std::string& expr = t[1].text;
  const Token* argToken = t.size() == 3 ? &t[2] : nullptr;
  const auto parts = splitPath(expr);
  // The last part names the operation and the parts before it the target, so at least two are
  // needed. In Door.Open, Open is the operation and Door is resolved. An operation cannot carry an
  // [N] index.
  if (parts.size() < 2 || parts.back().index) throw Failure("call takes target.Operation");
  const Target target = Targets(context.app.engine()).resolve(parts, parts.size() - 1);
  const std::string& op = parts.back().name;
  Component* c = target.component;
  // A component named in the path is preferred when it has the operation. Otherwise the object's
  // components are searched in order and the first that has it is used, so a path that names only
  // the object works too.
  if (!c || !c->type().operation(op)) {
    c = nullptr;
    for (auto& comp : target.object->components())
      if (comp->type().operation(op)) {
        c = comp.get();
        break;
      }
  }
  if (!c) throw Failure(Targets::nameOf(target) + " has no operation \"" + op + "\"");
  // Stays default-constructed when the script gives no argument, and still goes through the
  // conversion below.
  engine::Arg arg;
  if (argToken) {
    // Quotes force a string: "1" is passed as text and 1 as an int. Bool, int and float are then
    // tried in that order, so a whole number becomes a float only through the conversion to the
    // declared kind.
    if (argToken->quoted) arg = argToken->text;
    else if (auto b = asBool(*argToken)) arg = *b;
    else if (auto i = asInt(*argToken)) arg = *i;
    else if (auto f = asFloat(*argToken)) arg = *f;
    else throw Failure("\"" + argToken->text + "\" is not an int, float, bool or string argument");
  }
  // The lookup cannot come back empty: `c` was either found to have the operation or replaced by a
  // component that has it.
  const engine::OperationInfo& info = *c->type().operation(op);
  // The argument is brought to the kind the operation declares before the call. One that cannot be
  // converted fails the command, and the operation is not run.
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
  // The writers take a reference as its bare text together with a resolver. So for `set`, #Door
  // and "#Door" in quotes come to the same value.
  if (v.is_object()) v = v["designator"];
  std::string error;
  // An index on the last path part selects a single element; without one the whole field is
  // written. On failure the writer's own reason is added to the message.
  const bool ok = parts.back().index
                      ? engine::scene_io::writeElement(*holder, *field, *parts.back().index, v, targets.objectResolver(), error)
                      : engine::scene_io::writeField(*holder, *field, v, targets.objectResolver(), error);
  if (!ok) throw Failure("cannot set " + expr + ": " + error);
}

// The value `expr` names: the whole field, or one element of it when the path ends in [N].
Json readValue(const std::string& expr, const std::vector<PathPart>& parts, engine::Component& holder,
               const engine::FieldInfo& field) {
  if (!parts.back().index) return engine::scene_io::readField(holder, field);
  // Checked here so that a bad index gives a message with the size. With 3 elements the valid
  // indices are 0 to 2, and an empty array refuses every index.
  const size_t n = field.size(holder);
  if (*parts.back().index >= n) throw Failure(expr + " is out of range (" + std::to_string(n) + " elements)");
  return engine::scene_io::readElement(holder, field, *parts.back().index);
}

void expectField(const Tokens& t, ScenarioContext& context) {
  const std::string& expr = t[1].text;
  Targets targets(context.app.engine());
  const auto parts = splitPath(expr);
  auto [holder, field] = targets.fieldOf(parts);
  const Json want = value(valueTokens(t));
  const Json got = readValue(expr, parts, *holder, *field);
  if (field->kind == engine::FieldKind::Object || field->kind == engine::FieldKind::Component) {
    // References compare by the object they name.
    std::string wantText = "none";
    std::string wantPath;
    // The designator is resolved to an object first, so #Door and the full path of the same object
    // compare equal. A designator that finds nothing fails with the resolver's message, not as a
    // mismatch.
    if (want.is_object()) {
      std::string error;
      GameObject* o = targets.objectResolver()(want, error);
      if (!o) throw Failure(error);
      wantPath = o->path();
      wantText = want["designator"].get<std::string>();
    } else if (!want.is_null()) {
      throw Failure(expr + " holds a reference: expect none, #Name or /Path");
    }
    // An empty reference becomes an empty path, which equals `wantPath` when the script expects
    // none.
    const std::string gotPath = got.is_null() ? "" : got.get<std::string>();
    context.check(gotPath == wantPath, expr + " " + wantText, got.is_null() ? "none" : gotPath);
    return;
  }
  // JSON keeps 1 and true apart, so the comparison below could not succeed. Failing here tells the
  // writer of the script that the value has the wrong type.
  if (field->kind == engine::FieldKind::Bool && want.is_number()) throw Failure(expr + " is true or false");
  // Rotations are compared as orientations, because different triples of angles can name the same
  // one. Anything but three values on both sides goes on to the plain comparison.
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
  // The argument is read before the object is looked up, so a word that is no bool is reported
  // first. The check then uses activeInHierarchy, not the object's activeSelf flag.
  const bool want = boolArg(t[2]);
  GameObject& o = Targets(context.app.engine()).object(t[1].text);
  context.check(o.activeInHierarchy() == want, t[1].text + " active " + boolText(want), boolText(o.activeInHierarchy()));
}

void expectText(const Tokens& t, ScenarioContext& context) {
  GameObject& o = Targets(context.app.engine()).object(t[1].text);
  auto* text = o.getComponentInChildren<engine::ui::Text>(true);
  if (!text) throw Failure(t[1].text + " has no Text, nor has any of its descendants");
  // The whole text has to match, unlike `expect-log`, which looks for a part. Dumping both sides
  // as JSON adds quotes and escapes line breaks, which keeps the message on one line and makes
  // stray spaces visible.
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
    // The angles follow the name and the target, at tokens 2 to 4. The table demands exactly four
    // arguments, so these indices exist.
    const auto f = asFloat(t[static_cast<size_t>(i) + 2]);
    if (!f) throw Failure("expect-rotation needs three numbers");
    want[i] = *f;
  }
  // Local angles, so for a child object the script gives the rotation relative to its parent.
  const engine::Vec3 got = o.transform().localEulerAngles();
  const bool ok = sameAngles(engine::Vec3(want[0], want[1], want[2]), got);
  context.check(ok, t[1].text + " rotation " + showFloat(want[0]) + " " + showFloat(want[1]) + " " + showFloat(want[2]),
                showFloat(got.x) + " " + showFloat(got.y) + " " + showFloat(got.z));
}

// --- Objects in the world ---------------------------------------------------------------------

// Where an object stands: for a body (the player, a soldier: an upright capsule) the bottom of
// its capsule, its feet; for a navigation agent without one the agent's point on the mesh;
// for anything else its origin.
engine::Vec3 standingPoint(const GameObject& o) {
  auto* capsule = o.getComponent<engine::physics::CapsuleCollider>();
  // Half the height below the centre is the bottom: a centre at y 1 with height 2 puts the feet at
  // y 0. A capsule along another axis is passed over and the object is treated as if it had none.
  if (capsule && capsule->direction == 1)
    return capsule->worldCenter() - engine::math::kUp * (capsule->worldHeight() * 0.5f);
  // The offset is taken off the origin's height: an origin at y 1 with baseOffset 0.25 gives a
  // point at y 0.75.
  if (auto* agent = o.getComponent<engine::nav::NavMeshAgent>())
    return o.transform().position() - engine::math::kUp * agent->baseOffset;
  return o.transform().position();
}

// The look controller that turns `o`'s view: its motor's, one below it, or the scene's when
// `o` is the player.
framework::LookController* lookOf(const GameObject& o) {
  // The first match wins, from the most specific source to the least. The scene-wide instance is
  // used for an object tagged Player only, so that turning another object leaves the player's view
  // alone. The result may be null, and `placeAt` tests for that.
  if (auto* motor = o.getComponent<framework::PlayerMotor>(); motor && motor->look) return motor->look.get();
  if (auto* look = o.getComponentInChildren<framework::LookController>(true)) return look;
  if (o.compareTag("Player")) return framework::LookController::instance.get();
  return nullptr;
}

// Moves `o` so that it stands on `point`, facing `yaw` degrees about the vertical when given
// (0 faces +z, 90 faces +x). A navigation agent is warped along, and the player's look turns
// with him, so that neither pulls him back or round in the next frame; the player is set down
// at rest, without the run or the fall he had.
void placeAt(GameObject& o, engine::Vec3 point, std::optional<float> yaw) {
  // The turn has to come before the offset is measured. A capsule whose centre is off the origin
  // swings round with the object, so an offset taken earlier would set the feet down beside
  // `point`.
  if (yaw) o.transform().setRotation(engine::math::angleAxis(*yaw, engine::math::kUp));
  // Adds the distance from the standing point to the origin. With the origin at y 1, the feet at y
  // 0 and a target at y 5, the origin goes to y 6 and the feet to y 5.
  const engine::Vec3 origin = point + (o.transform().position() - standingPoint(o));
  o.transform().setPosition(origin);
  if (auto* motor = o.getComponent<framework::PlayerMotor>()) motor->velocity = engine::Vec3(0.0f);
  // An agent that is inactive or disabled is not warped, and only its transform moves. A refused
  // warp is no failure of the command: the object keeps its new position and a warning is logged.
  if (auto* agent = o.getComponent<engine::nav::NavMeshAgent>(); agent && agent->isActiveAndEnabled()) {
    if (!agent->warp(origin)) engine::log::warning("scenario: \"" + o.name() + "\" was placed off the navigation mesh");
  }
  // Without a yaw the view is left as it is. With one, the angle and the rotation made from it are
  // set together so that they agree, and the pending turn and recoil are cleared so that they are
  // not added on top.
  if (auto* look = yaw ? lookOf(o) : nullptr) {
    look->horizontalAngle = *yaw;
    look->horizontalDelta = 0.0f;
    look->horizontalRecoil = 0.0f;
    look->yawRotation = engine::math::angleAxis(*yaw, engine::math::kUp);
  }
}

// X Y Z from tokens[first] on; `usage` is the message when they are missing or not numbers.
engine::Vec3 pointArg(const Tokens& t, size_t first, const std::string& usage) {
  float xyz[3];
  for (size_t i = 0; i < 3; ++i) {
    // The length is tested before the token is read. `place Crate 1 2` passes the table's count
    // check with three arguments, and the missing Z is caught here.
    const auto f = first + i < t.size() ? asFloat(t[first + i]) : std::nullopt;
    if (!f) throw Failure(usage);
    xyz[i] = *f;
  }
  return engine::Vec3(xyz[0], xyz[1], xyz[2]);
}

// The optional yaw at tokens[at], degrees.
std::optional<float> yawArg(const Tokens& t, size_t at, const std::string& usage) {
  // A missing yaw is allowed and means that the facing stays as it is; one that is present but not
  // a number is an error.
  if (at >= t.size()) return std::nullopt;
  const auto f = asFloat(t[at]);
  if (!f) throw Failure(usage);
  return *f;
}

std::string showPoint(engine::Vec3 p) { return showFloat(p.x) + " " + showFloat(p.y) + " " + showFloat(p.z); }

void spawn(const Tokens& t, ScenarioContext& context) {
  const std::string usage = "spawn takes a template, a name, X Y Z and an optional yaw";
  engine::Engine& engine = context.app.engine();
  const std::string& name = t[2].text;
  // All numbers are read before anything is created, so a mistyped coordinate leaves no copy
  // behind in the scene.
  const engine::Vec3 point = pointArg(t, 3, usage);
  const std::optional<float> yaw = yawArg(t, 6, usage);
  // The copy is found later as #NAME, so its name must read as one target step.
  if (name.find_first_of("#/.[") != std::string::npos)
    throw Failure("\"" + name + "\" cannot name an object a script can find: write it without '#', '/', '.' or '['");
  // A second object of the same name would make #NAME ambiguous for the lines that follow.
  if (engine.findAny(name)) throw Failure("an object named \"" + name + "\" already exists");
  auto* templates = engine.service<engine::scene_io::TemplateLibrary>();
  if (!templates) throw Failure("there are no templates to spawn from");
  std::string error;
  GameObject* original = templates->get(t[1].text, error);
  if (!original) throw Failure(error);
  // Copied inactive, so that the script can set fields before its creation steps run.
  const bool wasActive = original->activeSelf();
  // The template itself is switched off for the moment of copying, so that the copy starts out
  // inactive, and then gets its former state back. The copy stays inactive until the script uses
  // `set-active` on it.
  original->setActive(false);
  GameObject& copy = engine.instantiate(*original);
  original->setActive(wasActive);
  copy.setName(name);
  // Placed after the naming, so that a warning from `placeAt` shows the new name. The facing of
  // the template is kept when no yaw is given.
  placeAt(copy, point, yaw);
}

void setActive(const Tokens& t, ScenarioContext& context) {
  const bool active = boolArg(t[2]);
  // Also the step that brings a spawned object to life once its fields are set.
  Targets(context.app.engine()).object(t[1].text).setActive(active);
}

void place(const Tokens& t, ScenarioContext& context) {
  const std::string usage = "place takes a target and X Y Z with an optional yaw, or a target and where another stands";
  Targets targets(context.app.engine());
  GameObject& o = targets.object(t[1].text);
  // Two arguments mean "where another stands". A number in that place is an incomplete position,
  // as in `place Crate 4`, and gets the usage message instead of a search for an object called 4.
  if (t.size() == 3) {
    if (asFloat(t[2])) throw Failure(usage);
    // Standing point goes to standing point, so two bodies of different heights end up on the same
    // ground. The facing of `o` is not changed.
    placeAt(o, standingPoint(targets.object(t[2].text)), std::nullopt);
    return;
  }
  placeAt(o, pointArg(t, 2, usage), yawArg(t, 5, usage));
}

void expectNear(const Tokens& t, ScenarioContext& context) {
  const std::string usage = "expect-near takes a target, X Y Z and a distance >= 0";
  const engine::Vec3 want = pointArg(t, 2, usage);
  const auto radius = asFloat(t[5]);
  if (!radius || *radius < 0.0f) throw Failure(usage);
  // Measured from the point that `placeAt` sets down, so the coordinates given to `place` can be
  // used again here, whatever the height of the object's origin.
  const engine::Vec3 got = standingPoint(Targets(context.app.engine()).object(t[1].text));
  // Height counts in this distance. An object 3 away on the ground and 4 above is 5 away, which
  // passes with a radius of 5 because the limit is inclusive.
  const float distance = glm::length(got - want);
  context.check(distance <= *radius, t[1].text + " within " + showFloat(*radius) + " of " + showPoint(want),
                showPoint(got) + " (" + showFloat(distance) + " away)");
}

void expectFacing(const Tokens& t, ScenarioContext& context) {
  const std::string usage = "expect-facing takes a target, the target it faces and an angle in degrees >= 0";
  const auto limit = asFloat(t[3]);
  if (!limit || *limit < 0.0f) throw Failure(usage);
  Targets targets(context.app.engine());
  const engine::GameObject& who = targets.object(t[1].text);
  const engine::Vec3 toward = standingPoint(targets.object(t[2].text)) - standingPoint(who);
  const engine::Vec3 forward = who.transform().forward();
  // Only x and z are kept, so a target that stands higher or lower does not add to the angle.
  const engine::Vec2 flatToward(toward.x, toward.z), flatForward(forward.x, forward.z);
  // A target straight overhead or a view straight up leaves no length on the ground, and
  // normalizing that would divide by zero.
  if (glm::length(flatToward) < 1e-4f || glm::length(flatForward) < 1e-4f) throw Failure(usage + ": no direction on the ground");
  const float cosine = glm::dot(glm::normalize(flatToward), glm::normalize(flatForward));
  // Rounding can push the cosine of two unit vectors slightly past 1, where acos gives NaN and the
  // check would fail for a perfect match. A view along +z and a target at (3, 3) on the ground
  // give a cosine of 0.707, which is 45 degrees.
  const float degrees = glm::degrees(std::acos(std::clamp(cosine, -1.0f, 1.0f)));
  context.check(degrees <= *limit, t[1].text + " facing " + t[2].text + " within " + showFloat(*limit) + " degrees",
                showFloat(degrees) + " degrees off");
}

void expectExists(const Tokens& t, ScenarioContext& context) {
  const bool want = boolArg(t[2]);
  const auto parts = splitPath(t[1].text);
  bool exists = false;
  // Only the lookup is inside the try, and only a ScenarioFailure is taken as "not there"; other
  // exceptions still end the run.
  try {
    const Target target = Targets(context.app.engine()).resolve(parts, parts.size());
    // An object that is marked for destruction already counts as gone, even while it can still be
    // found.
    exists = target.object && !target.object->destroyRequested();
  } catch (const Failure&) {
    // Naming nothing is an answer here, not a mistake.
  }
  context.check(exists == want, t[1].text + (want ? " to exist" : " to be gone"), exists ? "it exists" : "nothing");
}

// expect-below / expect-above: a number field compared strictly with a bound.
void expectBound(const Tokens& t, ScenarioContext& context) {
  // Both rows share this handler, and the command's name picks the direction. A value equal to the
  // bound fails either way.
  const bool below = t[0].text == "expect-below";
  const std::string& expr = t[1].text;
  const auto bound = asFloat(t[2]);
  if (!bound) throw Failure(t[0].text + " needs a number to compare with");
  const auto parts = splitPath(t[1].text);
  auto [holder, field] = Targets(context.app.engine()).fieldOf(parts);
  const bool number = field->kind == engine::FieldKind::Int || field->kind == engine::FieldKind::Float;
  // An array field needs an [N] index, because the conversion to a double below works on a single
  // number only.
  if (!number || (field->isArray && !parts.back().index)) throw Failure(expr + " is not a number");
  const Json got = readValue(expr, parts, *holder, *field);
  const double value = got.get<double>();
  const bool ok = below ? value < *bound : value > *bound;
  context.check(ok, expr + (below ? " below " : " above ") + showFloat(*bound), show(got));
}

// --- The settings store -----------------------------------------------------------------------

void prefInt(const Tokens& t, ScenarioContext& context) {
  // The three pref commands differ in the kind they store. `expect-pref` compares the kind as well
  // as the value, so it matters which one a script uses.
  const auto v = asInt(t[2]);
  if (!v) throw Failure("pref-int needs a whole number");
  context.app.engine().settings().setInt(t[1].text, *v);
}

void prefFloat(const Tokens& t, ScenarioContext& context) {
  const auto v = asFloat(t[2]);
  if (!v) throw Failure("pref-float needs a number");
  // A whole number is stored as a float here too, and `expect-pref` will then not find an int.
  context.app.engine().settings().setFloat(t[1].text, *v);
}

void prefString(const Tokens& t, ScenarioContext& context) {
  // The quotes are required so that a bare 5 or true is not stored as text by mistake.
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
  // Describes what is stored, kind included: an int 3 shows as 3, a float 3 as 3 (float) and a
  // string as "3". Without that a mismatch of kinds would read "expected 3, got 3".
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
  // Only the bare word asks for a missing key; "absent" in quotes looks for a string with that
  // text. The branches below test the kind first, so a value is read only as the kind it was
  // stored as.
  if (!t.quoted && t.text == "absent") {
    context.check(kind == Kind::Absent, what + "absent", stored());
  } else if (t.quoted) {
    context.check(kind == Kind::String && store.getString(key) == t.text, what + Json(t.text).dump(), stored());
  } else if (auto i = asInt(t)) {
    // A number written as an int matches int prefs only. After `pref-float volume 1`, expecting 1
    // fails even though the values are equal.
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
  // With no active scene the index is -1, which also appears in the failure message.
  const int active = engine.activeScene() ? engine.activeScene()->buildIndex() : -1;
  context.check(active == *n, "scene " + std::to_string(*n), "scene " + std::to_string(active));
}

void expectTimescale(const Tokens& t, ScenarioContext& context) {
  const auto x = asFloat(t[1]);
  if (!x) throw Failure("expect-timescale needs a number");
  const float scale = context.app.engine().time().timeScale();
  // Compared with the tolerance, since a scale such as 0.1 has no exact float form.
  context.check(std::fabs(scale - *x) <= kFieldTolerance, "time scale " + showFloat(*x), showFloat(scale));
}

void expectLog(const Tokens& t, ScenarioContext& context) {
  const std::string& cmd = t[0].text;
  if (!t[1].quoted) throw Failure(cmd + " needs a string in double quotes");
  const bool found = engine::log::historyContains(t[1].text);
  // One handler serves `expect-log` and `expect-no-log`: the check holds when finding the text
  // agrees with the command's name.
  const bool want = cmd == "expect-log";
  context.check(found == want, std::string(want ? "a" : "no") + " log line containing " + Json(t[1].text).dump(),
                found ? "one" : "none");
}

void loadScene(const Tokens& t, ScenarioContext& context) {
  const auto n = asInt(t[1]);
  if (!n) throw Failure("load-scene needs a build index");
  // The load is carried out within the command and its failure ends the run, whereas a load that a
  // handler leaves pending is applied by the driver afterwards.
  if (!context.app.engine().loadSceneNow(*n)) throw Failure("scene " + std::to_string(*n) + " could not be loaded");
}

// --- Input ------------------------------------------------------------------------------------

void input(const Tokens& t, ScenarioContext& context) {
  const auto x = asFloat(t[2]);
  if (!x) throw Failure("input needs an axis name and a number");
  // Sets the named axis directly, without the device layer or the bindings. `key` is the command
  // that goes through both.
  context.app.input().setAxis(t[1].text, *x);
}

void pressOrRelease(const Tokens& t, ScenarioContext& context) {
  // The table sends only `press` and `release` here, so anything but "press" means letting go.
  context.app.input().setButton(t[1].text, t[0].text == "press");
}

// A physical control as SDL reports it, through the device layer and the player's bindings.
void key(const Tokens& t, ScenarioContext& context) {
  const auto control = engine::input::parseControl(t[1].text);
  if (!control) throw Failure("key needs a control name such as \"Key:G\", \"Mouse:Left\" or \"Pad:a\", got " + t[1].text);
  // Tested before the event is built, so that a misspelt word is not taken for "up".
  if (t[2].text != "down" && t[2].text != "up") throw Failure("key needs down or up after the control");
  const bool down = t[2].text == "down";
  // Zeroed, so the fields that a case below does not fill in have a defined value of 0.
  SDL_Event e{};
  using Device = engine::input::Control::Device;
  switch (control->device) {
    case Device::Key:
      e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
      e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
      // Only the scancode, the physical key, is filled in. The keysym's sym stays 0, so a handler
      // that goes by sym would not recognise this key.
      e.key.keysym.scancode = static_cast<SDL_Scancode>(control->code);
      break;
    case Device::Mouse:
      e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
      e.button.button = static_cast<uint8_t>(control->code);
      e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
      break;
    case Device::Wheel:
      // `up` is accepted for a wheel but sends nothing, so a script can write the same down and up
      // pair for any control.
      if (!down) return;  // a notch has no release
      e.type = SDL_MOUSEWHEEL;
      // The control's code is the scroll amount itself, given both as a whole number and in SDL's
      // precise float field.
      e.wheel.y = control->code;
      e.wheel.preciseY = static_cast<float>(control->code);
      e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
      break;
    case Device::PadButton:
      e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
      e.cbutton.button = static_cast<uint8_t>(control->code);
      e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
      break;
    case Device::PadTrigger:
      e.type = SDL_CONTROLLERAXISMOTION;
      e.caxis.axis = static_cast<uint8_t>(control->code);
      // SDL reports a trigger as an axis and not a button. 32767 is the top of its range, fully
      // pulled, and 0 is released.
      e.caxis.value = down ? 32767 : 0;
      break;
  }
  // Handed straight to the device layer instead of SDL's event queue, so it has been handled
  // before the next script line runs.
  context.app.devices().handle(e);
}

// Mouse movement as SDL reports it: DX right, DY down, in window pixels.
void mouseMove(const Tokens& t, ScenarioContext& context) {
  const auto dx = asInt(t[1]);
  const auto dy = asInt(t[2]);
  if (!dx || !dy) throw Failure("mouse-move needs whole numbers of pixels right and down");
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  // Only the relative movement is set; the absolute position in the event stays 0. A positive `dy`
  // moves down, as in SDL.
  e.motion.xrel = *dx;
  e.motion.yrel = *dy;
  context.app.devices().handle(e);
}

void expectPointerCapture(const Tokens& t, ScenarioContext& context) {
  const bool want = boolArg(t[1]);
  // Looks at what the input layer asks for, not at whether SDL has really captured the mouse.
  const bool wanted = context.app.input().pointerCaptureWanted();
  context.check(wanted == want, "pointer capture " + boolText(want), boolText(wanted));
}

constexpr size_t kAny = ScenarioCommand::kAnyCount;

}  // namespace

// Built on the first call and kept for the life of the program; each driver copies it and appends
// the extra rows behind, so a built-in name wins over a later one. The handlers index their tokens
// without testing the size, so the fewest-arguments number must cover every token a handler reads
// unconditionally. A row whose two counts differ needs its own message, because the default one
// names only the fewest.
const ScenarioCommands& builtInScenarioCommands() {
  static const ScenarioCommands commands = {
      // name, arguments (fewest, most), message for a wrong count, handler
      {"frames", 1, 1, "", frames},
      {"seconds", 1, 1, "", seconds},
      {"autoplay", 1, 1, "", autoplay},
      {"click", 1, 1, "", click},
      {"call", 1, 2, "call takes a target.Operation and an optional argument", call},
      {"set", 2, kAny, "set takes a target.field and a value", set},
      {"expect", 2, kAny, "expect takes a target.field and a value", expectField},
      {"expect-active", 2, 2, "", expectActive},
      {"expect-text", 2, 2, "", expectText},
      {"expect-interactable", 2, 2, "", expectInteractable},
      {"expect-rotation", 4, 4, "", expectRotation},
      {"spawn", 5, 6, "spawn takes a template, a name, X Y Z and an optional yaw", spawn},
      {"set-active", 2, 2, "", setActive},
      {"place", 2, 5, "place takes a target and X Y Z with an optional yaw, or a target and where another stands", place},
      {"expect-near", 5, 5, "", expectNear},
      {"expect-facing", 3, 3, "", expectFacing},
      {"expect-exists", 2, 2, "", expectExists},
      {"expect-below", 2, 2, "", expectBound},
      {"expect-above", 2, 2, "", expectBound},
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
      {"key", 2, 2, "key takes a control name and down or up", key},
      {"mouse-move", 2, 2, "mouse-move takes pixels right and down", mouseMove},
      {"load-scene", 1, 1, "", loadScene},
  };
  return commands;
}

}  // namespace app
