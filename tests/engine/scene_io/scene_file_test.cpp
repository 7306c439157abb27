// The scene loader: what it refuses (and how it says so) and what it builds.

#include "engine/scene_io/scene_file.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/type_builder.hpp"

namespace engine::scene_io::loader_fixture {

using ::testing::HasSubstr;
using ::testing::StartsWith;

/// Every operation the test components run, as "Object.Operation argument", in order.
std::vector<std::string>& journal() {
  // The components have no access to the fixture, so they all write to this one list. It lives
  // until the process ends, which is why the fixture's constructor clears it: lines from an
  // earlier test would otherwise show up in a later comparison.
  static std::vector<std::string> lines;
  return lines;
}

class Marker : public Component {
  TALON_COMPONENT(Marker, Component)
 public:
  int id = 0;
  Ref<GameObject> partner;  // a reference inside a template, remapped when it is copied
};

class SpecialMarker : public Marker {
  // Derived from Marker so that a reference typed Marker can be tried against a subclass, and a
  // reference asking for SpecialMarker against an object with a plain Marker.
  TALON_COMPONENT(SpecialMarker, Marker)
};

// One field of every kind the loader writes, and operations of every argument kind.
class Mover : public Component {
  TALON_COMPONENT(Mover, Component)
 public:
  bool armed = false;
  int count = 0;
  float speed = 0.0f;
  std::string label;
  Vec2 size{0.0f};
  Vec3 offset{0.0f};
  Color tint{1.0f};
  Quat facing = math::euler(0.0f, 0.0f, 0.0f);
  Ref<GameObject> target;
  Ref<Marker> marker;
  // An ordinary reference like `target`. Whether it points to a template or to a scene object is
  // decided by the value in the file; one test gives `marker` a {"template": ...} as well.
  Ref<GameObject> prefab;
  Ref<GameObject> spare;
  std::vector<Ref<GameObject>> waypoints;
  std::vector<Ref<Marker>> markers;
  std::vector<float> times;
  std::vector<std::string> names;
  Event onHit;

  void Ping() { journal().push_back(gameObject().name() + ".Ping"); }
  void Record(int n) { journal().push_back(gameObject().name() + ".Record " + std::to_string(n)); }
  void Note(std::string text) { journal().push_back(gameObject().name() + ".Note " + text); }
  void Toggle(bool on) { journal().push_back(gameObject().name() + ".Toggle " + (on ? "true" : "false")); }
  // std::to_string prints six decimals, so an argument of 2 is noted as "2.000000", the text the
  // event test compares with.
  void Scale(float f) { journal().push_back(gameObject().name() + ".Scale " + std::to_string(f)); }
};

// Notes, as it comes alive, the field the file wrote: a field written late reads empty here.
class Waker : public Component {
  TALON_COMPONENT(Waker, Component)
 public:
  std::string label;
  void awake() override { journal().push_back(gameObject().name() + ".awake " + label); }
};

TALON_DEFINE_COMPONENT(Waker) { b.field("label", &Waker::label); }

TALON_DEFINE_COMPONENT(Marker) {
  b.field("id", &Marker::id);
  b.field("partner", &Marker::partner);
}

// Declares nothing of its own and still takes Marker's fields: one document below writes "id": 2
// to a SpecialMarker and reads it back.
TALON_DEFINE_COMPONENT(SpecialMarker) {}

TALON_DEFINE_COMPONENT(Mover) {
  b.field("armed", &Mover::armed);
  b.field("count", &Mover::count);
  b.field("speed", &Mover::speed);
  b.field("label", &Mover::label);
  b.field("size", &Mover::size);
  b.field("offset", &Mover::offset);
  b.field("tint", &Mover::tint);
  b.field("facing", &Mover::facing);
  b.field("target", &Mover::target);
  b.field("marker", &Mover::marker);
  b.field("prefab", &Mover::prefab);
  b.field("spare", &Mover::spare);
  b.field("waypoints", &Mover::waypoints);
  b.field("markers", &Mover::markers);
  b.field("times", &Mover::times);
  b.field("names", &Mover::names);
  b.field("onHit", &Mover::onHit);
  // The argument an operation takes follows from the method's parameter: none, int, string, bool
  // and float for these five. Messages about bound calls name that type, as in "Mover.Record takes
  // int", so changing a signature changes which documents are accepted.
  b.op("Ping", &Mover::Ping);
  b.op("Record", &Mover::Record);
  b.op("Note", &Mover::Note);
  b.op("Toggle", &Mover::Toggle);
  b.op("Scale", &Mover::Scale);
}

namespace fs = std::filesystem;

// An engine that knows the test components, over a content folder of its own.
class SceneFileTest : public ::testing::Test {
 protected:
  SceneFileTest() {
    // A run that was cut short may have left a folder behind, and the system can hand out the same
    // process id again. Old templates in it could then be found by this test.
    fs::remove_all(root_);
    fs::create_directories(root_ / "scenes");
    fs::create_directories(root_ / "templates");
    // Marker is not registered by itself, although many documents create one, so they rely on the
    // registration of these types bringing it in.
    engine_.registry().add<Mover>();
    engine_.registry().add<SpecialMarker>();
    engine_.registry().add<Waker>();
    journal().clear();
  }
  ~SceneFileTest() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  fs::path write(const std::string& relative, const std::string& text) {
    const fs::path file = root_ / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }

  /// Prepares `file` as build index 0 to the end; returns the error, or "" when it was built.
  std::string prepareError(const fs::path& file) {
    auto prepared = prepareSceneFile(engine_, file, 0, &templates_);
    float done = 0.0f;
    // Each advance() does a slice of the work and returns the progress so far. The loop ends at
    // 1.0, at a failure or after 100 slices; in the last case the check below reports that
    // preparation never finished, instead of the test hanging.
    for (int slices = 0; slices < 100 && !prepared->failed() && done < 1.0f; ++slices) done = prepared->advance();
    if (!prepared->failed()) {
      EXPECT_EQ(done, 1.0f) << "preparation never finished";
      EXPECT_NE(prepared->takeScene(), nullptr);
      return "";
    }
    // Every bad document passes through here, so for each of them it is also checked that a failed
    // preparation gives out no half-built scene.
    EXPECT_EQ(prepared->takeScene(), nullptr) << "a failed preparation still handed out a scene";
    return prepared->error();
  }

  /// Loads `document` as the only scene of the content folder and makes it active.
  Scene& load(const std::string& document) {
    // Written before the source is made, because the source is asked for ok() as soon as it is
    // constructed. The single entry makes main.json build index 0, the index loaded below.
    write("scenes/scenes.json", R"({"scenes": ["main.json"]})");
    write("scenes/main.json", document);
    auto source = std::make_unique<SceneFileSource>(root_, &templates_);
    EXPECT_TRUE(source->ok()) << source->error();
    engine_.setSceneSource(std::move(source));
    // Opened just before the load, so that on a failure the last captured line tells why the scene
    // was refused and can serve as the test's message.
    log::Capture capture;
    const bool loaded = engine_.loadSceneNow(0);
    EXPECT_TRUE(loaded) << (capture.lines().empty() ? "" : capture.lines().back());
    // The expectation above records the failure but goes on, and without a loaded scene there is
    // nothing to return a reference to. GoogleTest reports the exception as a failure of the
    // running test.
    if (!loaded) throw std::runtime_error("the scene did not load");
    return *engine_.activeScene();
  }

  template <class T>
  T& component(const char* objectName) {
    GameObject* o = engine_.findAny(objectName);
    // Both lookups can give null. Throwing with the object's name makes the test fail with a
    // reason, where returning a reference through null would crash the whole program.
    if (!o) throw std::runtime_error(std::string("no object ") + objectName);
    T* c = o->getComponent<T>();
    if (!c) throw std::runtime_error(std::string("no component on ") + objectName);
    return *c;
  }

  // A folder of this test's own, so that tests may run in parallel processes.
  static fs::path freshFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    // Names of parameterised tests contain slashes, as in "MalformedScenes/SceneFileRefuses". Left
    // in, they would turn the one folder into nested ones, and removing root_ would leave the
    // outer ones behind.
    for (char& c : name)
      if (c == '/') c = '-';
    return fs::temp_directory_path() / ("talon-scene-io-" + std::to_string(::getpid()) + "-" + name);
  }

  // templates_ is built from the other two and so must stay below them: members are initialised in
  // the order of their declaration. This happens before the constructor body, so the template
  // folder does not exist yet when the library is given its path.
  fs::path root_ = freshFolder();
  Engine engine_;
  TemplateLibrary templates_{engine_, root_ / "templates"};
};

// --- Refusals -------------------------------------------------------------------------------

struct BadDocument {
  // Also becomes the test's name through caseName, so two entries must still differ once spaces,
  // punctuation and case are folded away; GoogleTest does not accept two parameters with the same
  // name.
  const char* what;
  std::string document;
  std::string place;    // a JSON pointer, or "LINE:COLUMN" for syntax errors
  std::string problem;  // part of the message that says what is wrong
  std::vector<std::pair<std::string, std::string>> templates = {};  // name → file text
  // GoogleTest calls this to show the parameter, so a failure prints the short description instead
  // of the whole document, which can be tens of thousands of characters long.
  friend void PrintTo(const BadDocument& bad, std::ostream* out) { *out << bad.what; }
};

// A scene of one object with `depth` levels of objects below it, each the only child of the last.
std::string chainOfChildren(int depth) {
  // With depth 1 the result is {"objects": [{"name": "Top", "children": [{"name": "Below"}]}]}.
  // The first loop leaves each object open, the second closes one object and one list for every
  // level, and the last line closes the top object, its list and the document.
  std::string document = R"({"objects": [{"name": "Top")";
  // Each round adds 31 characters and two JSON levels, a list and an object, to the 27 characters
  // and three levels of the top. The parser's limit of 256 is passed by the object of round 127,
  // since 3 + 2 * 127 = 257. Its brace stands at column 27 + 126 * 31 + 16 = 3949, the place
  // expected for the chain of 3000.
  for (int i = 0; i < depth; ++i) document += R"(, "children": [{"name": "Below")";
  for (int i = 0; i < depth; ++i) document += "}]";
  return document + "}]}";
}

// The JSON pointer of the children list at hierarchy level `level` (the top object is level 0).
std::string childrenAt(int level) {
  // For level 2 this gives "/objects/0/children/0/children/0/children". In a chain one level too
  // deep the list at level 64 is the one refused, because it would hold objects at level 65.
  std::string place = "/objects/0";
  for (int i = 0; i < level; ++i) place += "/children/0";
  return place + "/children";
}

// A Mover on an object "a", with `fields`; a second object "b" has a Marker.
std::string moverWith(const std::string& fields) {
  // The layout is part of what some cases expect, since they count columns on the second line.
  // After `"speed": ` the value starts at column 83, where a number overflow is reported. Six JSON
  // levels are open by then, so in a run of opening brackets the 251st is level 257 and stands at
  // column 83 + 250 = 333. Changing the text before the fields moves both numbers.
  return R"({"objects": [
    {"name": "A", "id": "a", "components": [{"type": "Mover", "fields": {)" +
         fields + R"(}}]},
    {"name": "B", "id": "b", "components": [{"type": "Marker"}]}
  ]})";
}

// Points at the Mover that moverWith puts on its first object. It has to be defined above
// kBadDocuments, whose entries use it: variables in one source file are initialised in the order
// of their definitions.
const std::string kMoverField = "/objects/0/components/0/fields/";

// A scene of a door (id "door") and, second, an instance written with `keys`.
std::string instanceOf(const std::string& keys) {
  // The instance comes second, so its places start with "/objects/1". The door in front gives
  // overrides something in the scene to refer to and provides an id that is already taken.
  return R"({"objects": [{"name": "Door", "id": "door"}, {)" + keys + "}]}";
}

// A rig template: a Mover on its root, a bare child "Pivot" with a Mover on its child "Eye".
const std::vector<std::pair<std::string, std::string>> kRig = {{"rig", R"({"objects": [
    {"name": "Rig", "components": [{"type": "Mover", "fields": {"count": 2}}],
     "children": [{"name": "Pivot", "children": [{"name": "Eye", "id": "eye",
                   "components": [{"type": "Mover", "fields": {"target": "eye", "speed": 1}}]}]}]}
  ]})"}};

// The number cases show which form of place applies. 1e400 does not fit a double, so parsing
// itself fails and the place is a line and column; 1e300 parses, does not fit a float and is
// placed by its JSON pointer. Pointers write "~" as "~0" and "/" as "~1", so the field "a/b~c" is
// found at "a~1b~0c". An error inside a template is placed at the scene's field or instance that
// names the template, and the template file's own place follows in the problem text.
const std::vector<BadDocument> kBadDocuments = {
    {"a syntax error, placed by line and column", "{\n  \"objects\": [\n    {\"name\": oops}\n  ]\n}", "3:14",
     "syntax error"},
    {"a truncated file", "{\"objects\": [", "1:14", "unexpected end of input"},
    {"a document that is not an object", "[1, 2]", "/", "expected an object with \"objects\", got an array of 2"},
    {"an unknown top-level key", R"({"objects": [], "lights": []})", "/lights", "unknown key \"lights\""},
    {"a missing object list", R"({"name": "Empty"})", "/", "missing \"objects\""},
    {"a scene name that is not a string", R"({"name": 3, "objects": []})", "/name", "expected a string, got number 3"},
    {"objects that are not an array", R"({"objects": {"name": "A"}})", "/objects",
     "expected an array of objects, got an object"},
    {"an object that is not an object", R"({"objects": [{"name": "A"}, 7]})", "/objects/1",
     "expected an object, got number 7"},
    {"an unknown key on an object", R"({"objects": [{"name": "A", "colour": "red"}]})", "/objects/0/colour",
     "unknown key \"colour\""},
    {"an unknown key deep in the hierarchy", R"({"objects": [{"children": [{}, {"children": [{"wings": 2}]}]}]})",
     "/objects/0/children/1/children/0/wings", "unknown key \"wings\""},
    {"a name that is not a string", R"({"objects": [{"name": ["A"]}]})", "/objects/0/name",
     "expected a string, got an array of 1"},
    {"an empty id", R"({"objects": [{"id": ""}]})", "/objects/0/id", "an id must not be empty"},
    {"an active flag that is not a bool", R"({"objects": [{"active": "yes"}]})", "/objects/0/active",
     "expected true or false, got string \"yes\""},
    {"a layer above 31", R"({"objects": [{"layer": 32}]})", "/objects/0/layer", "expected a layer 0 to 31, got number 32"},
    {"a negative layer", R"({"objects": [{"layer": -1}]})", "/objects/0/layer", "expected a layer 0 to 31, got number -1"},
    {"a fractional layer", R"({"objects": [{"layer": 2.5}]})", "/objects/0/layer", "expected a layer 0 to 31"},
    {"a position of two numbers", R"({"objects": [{"position": [1, 2]}]})", "/objects/0/position", "expected [x, y, z]"},
    {"a position beyond float range", R"({"objects": [{"position": [1, 1e300, 0]}]})", "/objects/0/position",
     "expected [x, y, z]"},
    {"a number beyond the range of a double", R"({"objects": [{"position": [1, 1e400, 0]}]})", "1:31",
     "number overflow"},
    {"a negative number beyond the range of a double", "{\"objects\": [\n  {\"layer\": -2e308}]}", "2:13",
     "number overflow"},
    {"a field value beyond the range of a double", moverWith(R"("speed": 1e400)"), "2:83", "number overflow"},
    {"a hierarchy one level deeper than the limit", chainOfChildren(kMaxHierarchyDepth + 1),
     childrenAt(kMaxHierarchyDepth), "deeper than 64 levels"},
    {"a hierarchy thousands of levels deep", chainOfChildren(3000), "1:3949", "nested deeper than 256 levels"},
    {"arrays nested thousands deep in a field", moverWith(R"("speed": )" + std::string(5000, '[')), "2:333",
     "nested deeper than"},
    {"a rotation with a string", R"({"objects": [{"rotation": [0, "90", 0]}]})", "/objects/0/rotation",
     "expected Euler angles [x, y, z]"},
    {"a scale that is a number", R"({"objects": [{"scale": 2}]})", "/objects/0/scale", "expected [x, y, z]"},
    {"a duplicate id", R"({"objects": [{"id": "a"}, {"children": [{"id": "a"}]}]})", "/objects/1/children/0/id",
     "the id \"a\" is used twice"},
    {"components that are not an array", R"({"objects": [{"components": {"type": "Mover"}}]})",
     "/objects/0/components", "expected an array, got an object"},
    {"children that are not an array", R"({"objects": [{"children": "B"}]})", "/objects/0/children",
     "expected an array, got string \"B\""},
    {"a component without a type", R"({"objects": [{"components": [{"fields": {}}]}]})", "/objects/0/components/0",
     "missing the component's \"type\""},
    {"an unknown component type", R"({"objects": [{"components": [{"type": "Rocket"}]}]})",
     "/objects/0/components/0/type", "unknown component type \"Rocket\""},
    {"an abstract component type", R"({"objects": [{"components": [{"type": "Component"}]}]})",
     "/objects/0/components/0/type", "component type \"Component\" cannot be created"},
    {"an unknown key on a component", R"({"objects": [{"components": [{"type": "Mover", "feilds": {}}]}]})",
     "/objects/0/components/0/feilds", "unknown key \"feilds\""},
    {"an enabled flag that is not a bool", R"({"objects": [{"components": [{"type": "Mover", "enabled": 1}]}]})",
     "/objects/0/components/0/enabled", "expected true or false, got number 1"},
    {"fields that are not an object", R"({"objects": [{"components": [{"type": "Mover", "fields": [1]}]}]})",
     "/objects/0/components/0/fields", "expected an object of field values, got an array of 1"},
    {"an unknown field", moverWith(R"("speeed": 2)"), kMoverField + "speeed", "Mover has no field \"speeed\""},
    {"a field name that needs escaping in the pointer", moverWith(R"("a/b~c": 2)"), kMoverField + "a~1b~0c",
     "Mover has no field \"a/b~c\""},
    {"a number for a bool", moverWith(R"("armed": 1)"), kMoverField + "armed", "expected true or false, got number 1"},
    {"a fraction for an int", moverWith(R"("count": 2.5)"), kMoverField + "count",
     "expected a whole number, got number 2.5"},
    {"a string for an int", moverWith(R"("count": "3")"), kMoverField + "count",
     "expected a whole number, got string \"3\""},
    {"an int beyond 32 bits", moverWith(R"("count": 3000000000)"), kMoverField + "count",
     "expected a whole number within 32 bits"},
    {"a string for a float", moverWith(R"("speed": "fast")"), kMoverField + "speed",
     "expected a number, got string \"fast\""},
    {"a float beyond float range", moverWith(R"("speed": 1e39)"), kMoverField + "speed", "expected a number"},
    {"a number for a string", moverWith(R"("label": 5)"), kMoverField + "label", "expected a string, got number 5"},
    {"three numbers for a vector2", moverWith(R"("size": [1, 2, 3])"), kMoverField + "size",
     "expected [x, y], got an array of 3"},
    {"two numbers for a vector3", moverWith(R"("offset": [1, 2])"), kMoverField + "offset",
     "expected [x, y, z], got an array of 2"},
    {"a vector3 with a bool in it", moverWith(R"("offset": [1, true, 3])"), kMoverField + "offset",
     "expected [x, y, z]"},
    {"a colour of two numbers", moverWith(R"("tint": [1, 0])"), kMoverField + "tint",
     "expected [r, g, b, a] or \"#rrggbb\", got an array of 2"},
    {"a colour of five numbers", moverWith(R"("tint": [1, 0, 0, 1, 1])"), kMoverField + "tint",
     "expected [r, g, b, a] or \"#rrggbb\""},
    {"a colour with a short hex code", moverWith(R"("tint": "#12345")"), kMoverField + "tint",
     "expected [r, g, b, a] or \"#rrggbb\", got string \"#12345\""},
    {"a colour with a bad hex digit", moverWith(R"("tint": "#12345g")"), kMoverField + "tint",
     "expected [r, g, b, a] or \"#rrggbb\""},
    {"a rotation field of a quaternion's four numbers", moverWith(R"("facing": [0, 0, 0, 1])"),
     kMoverField + "facing", "expected Euler angles [x, y, z]"},
    {"a number for an object reference", moverWith(R"("target": 4)"), kMoverField + "target",
     "expected an object reference, got number 4"},
    {"a reference to a missing id", moverWith(R"("target": "ghost")"), kMoverField + "target",
     "no object with id \"ghost\" in this file"},
    {"a reference to a missing path", moverWith(R"("target": "/A/Nope")"), kMoverField + "target",
     "no object at path \"/A/Nope\" in this file"},
    {"a reference to a missing root", moverWith(R"("target": "/C")"), kMoverField + "target",
     "no object at path \"/C\" in this file"},
    {"a component reference to an object without one", moverWith(R"("marker": "a")"), kMoverField + "marker",
     "object \"A\" has no Marker component"},
    {"a component reference naming a type the object lacks",
     moverWith(R"("marker": {"object": "b", "component": "SpecialMarker"})"), kMoverField + "marker",
     "object \"B\" has no SpecialMarker component"},
    {"a component reference past the object's components", moverWith(R"("marker": {"object": "b", "index": 1})"),
     kMoverField + "marker", "object \"B\" has fewer Marker components"},
    {"a negative component index", moverWith(R"("marker": {"object": "b", "index": -1})"), kMoverField + "marker",
     "expected a component index >= 0, got number -1"},
    {"a bad element in an array of references", moverWith(R"("waypoints": ["a", "ghost"])"),
     kMoverField + "waypoints", "element 1: no object with id \"ghost\""},
    {"a bad element in an array of numbers", moverWith(R"("times": [1, 2, "x"])"), kMoverField + "times",
     "element 2: expected a number, got string \"x\""},
    {"a single value for an array", moverWith(R"("names": "one")"), kMoverField + "names",
     "expected an array, got string \"one\""},
    {"an event that is not a list", moverWith(R"("onHit": {"target": "a", "op": "Ping"})"), kMoverField + "onHit",
     "expected an array of bound calls, got an object"},
    {"an event call without an operation", moverWith(R"("onHit": [{"target": "a"}])"), kMoverField + "onHit",
     "call 0: expected {\"target\": ..., \"op\": \"Name\"}"},
    {"an event bound to a missing operation",
     moverWith(R"("onHit": [{"target": "a", "op": "Ping"}, {"target": "a", "op": "Explode"}])"), kMoverField + "onHit",
     "call 1: object \"A\" has no component with an operation \"Explode\""},
    {"an event bound to a component the target lacks",
     moverWith(R"("onHit": [{"target": "b", "component": "Mover", "op": "Ping"}])"), kMoverField + "onHit",
     "call 0: object \"B\" has no Mover with an operation \"Ping\""},
    {"an event bound to a missing object", moverWith(R"("onHit": [{"target": "ghost", "op": "Ping"}])"),
     kMoverField + "onHit", "call 0: no object with id \"ghost\""},
    {"an event argument of the wrong type", moverWith(R"("onHit": [{"target": "a", "op": "Record", "arg": "x"}])"),
     kMoverField + "onHit", "call 0: Mover.Record takes int, got string \"x\""},
    {"an event argument missing", moverWith(R"("onHit": [{"target": "a", "op": "Note"}])"), kMoverField + "onHit",
     "call 0: Mover.Note takes string, got no argument"},
    {"an event argument to an operation that takes none",
     moverWith(R"("onHit": [{"target": "a", "op": "Ping", "arg": 1}])"), kMoverField + "onHit",
     "call 0: Mover.Ping takes no argument, got number 1"},
    {"an event argument that is a list", moverWith(R"("onHit": [{"target": "a", "op": "Record", "arg": [1]}])"),
     kMoverField + "onHit", "call 0: expected an int, float, bool or string argument, got an array of 1"},
    {"a template name that climbs out of the folder", moverWith(R"("prefab": {"template": "../secret"})"),
     kMoverField + "prefab", "\"../secret\" is not a valid template name"},
    {"a template name with an absolute path", moverWith(R"("prefab": {"template": "/etc/passwd"})"),
     kMoverField + "prefab", "is not a valid template name"},
    {"a template name that is not a string", moverWith(R"("prefab": {"template": 3})"), kMoverField + "prefab",
     "a template is named by a string"},
    {"a missing template file", moverWith(R"("prefab": {"template": "ghost"})"), kMoverField + "prefab",
     "ghost.json: cannot be read"},
    {"a template file with two roots", moverWith(R"("prefab": {"template": "twins"})"), kMoverField + "prefab",
     "twins.json: a template holds exactly one root object, this one 2",
     {{"twins", R"({"objects": [{"name": "Left"}, {"name": "Right"}]})"}}},
    {"a template file with no root", moverWith(R"("prefab": {"template": "empty"})"), kMoverField + "prefab",
     "empty.json: a template holds exactly one root object, this one 0", {{"empty", R"({"objects": []})"}}},
    {"a template that refers to itself", moverWith(R"("prefab": {"template": "loop"})"), kMoverField + "prefab",
     "template \"loop\" refers to itself",
     {{"loop", R"({"objects": [{"components": [{"type": "Mover", "fields": {"prefab": {"template": "loop"}}}]}]})"}}},
    {"templates that refer to each other", moverWith(R"("prefab": {"template": "ping"})"), kMoverField + "prefab",
     "template \"ping\" refers to itself",
     {{"ping", R"({"objects": [{"components": [{"type": "Mover", "fields": {"prefab": {"template": "pong"}}}]}]})"},
      {"pong", R"({"objects": [{"components": [{"type": "Mover", "fields": {"prefab": {"template": "ping"}}}]}]})"}}},
    {"a template with an error of its own", moverWith(R"("prefab": {"template": "broken"})"), kMoverField + "prefab",
     "broken.json: at /objects/0/components/0/fields/speed: expected a number",
     {{"broken", R"({"objects": [{"components": [{"type": "Mover", "fields": {"speed": "x"}}]}]})"}}},
    {"a template that names an object of the scene using it", moverWith(R"("prefab": {"template": "needy"})"),
     kMoverField + "prefab", "needy.json: at /objects/0/components/0/fields/target: no object with id \"a\" in this file",
     {{"needy", R"({"objects": [{"components": [{"type": "Mover", "fields": {"target": "a"}}]}]})"}}},
    {"a template with a syntax error", moverWith(R"("prefab": {"template": "garbled"})"), kMoverField + "prefab",
     "garbled.json:1:13: syntax error", {{"garbled", R"({"objects": ])"}}},
    // Instances of a template placed in the scene.
    {"an instance of an unknown template", instanceOf(R"("template": "ghost")"), "/objects/1/template",
     "unknown template \"ghost\""},
    {"an instance of a template with an error of its own", instanceOf(R"("template": "broken")"),
     "/objects/1/template", "broken.json: at /objects/0/components/0/fields/speed: expected a number",
     {{"broken", R"({"objects": [{"components": [{"type": "Mover", "fields": {"speed": "x"}}]}]})"}}},
    {"an instance placed deep in the hierarchy", R"({"objects": [{"children": [{"template": "ghost"}]}]})",
     "/objects/0/children/0/template", "unknown template \"ghost\""},
    {"an instance with a key of its own", instanceOf(R"("template": "rig", "components": [])"),
     "/objects/1/components", "unknown key \"components\"", kRig},
    {"an override of a child the template lacks",
     instanceOf(R"("template": "rig", "overrides": [{"child": "Pivot/Ear", "type": "Mover", "fields": {}}])"),
     "/objects/1/overrides/0/child", "\"Rig\" has no child \"Pivot/Ear\"", kRig},
    {"an override of a component the object lacks",
     instanceOf(R"("template": "rig", "overrides": [{"type": "Mover", "fields": {"count": 1}},
                                                    {"child": "Pivot", "type": "Mover", "fields": {}}])"),
     "/objects/1/overrides/1/type", "\"Pivot\" has no Mover", kRig},
    {"an override of a field that does not exist",
     instanceOf(R"("template": "rig", "overrides": [{"child": "Pivot/Eye", "type": "Mover", "fields": {"sped": 1}}])"),
     "/objects/1/overrides/0/fields/sped", "Mover has no field \"sped\"", kRig},
    {"an override with a value the field refuses",
     instanceOf(R"("template": "rig", "overrides": [{"type": "Mover", "fields": {"target": "ghost"}}])"),
     "/objects/1/overrides/0/fields/target", "no object with id \"ghost\" in this file", kRig},
    {"an override of an unknown component type",
     instanceOf(R"("template": "rig", "overrides": [{"type": "Rocket", "fields": {}}])"), "/objects/1/overrides/0/type",
     "unknown component type \"Rocket\"", kRig},
    {"overrides that are not a list", instanceOf(R"("template": "rig", "overrides": {"type": "Mover"})"),
     "/objects/1/overrides", "expected an array of overrides, got an object", kRig},
    {"a template holding an instance of itself", instanceOf(R"("template": "nest")"), "/objects/1/template",
     "nest.json: at /objects/0/children/0/template: template \"nest\" refers to itself",
     {{"nest", R"({"objects": [{"name": "Nest", "children": [{"template": "nest"}]}]})"}}},
    {"an instance whose id is taken", instanceOf(R"("template": "rig", "id": "door")"), "/objects/1/id",
     "the id \"door\" is used twice", kRig},
};

// GoogleTest makes a new fixture for each parameter, so every document gets its own folder, engine
// and template library, and no template from one case can be found by another.
class SceneFileRefuses : public SceneFileTest, public ::testing::WithParamInterface<BadDocument> {};

TEST_P(SceneFileRefuses, NamingTheFileThePlaceAndTheProblem) {
  const BadDocument& bad = GetParam();
  // The templates have to be in place before the scene is prepared, because the scene names them.
  // The cases about missing templates list none.
  for (const auto& [name, text] : bad.templates) write("templates/" + name + ".json", text);
  const fs::path file = write("scenes/bad.json", bad.document);
  const std::string error = prepareError(file);
  ASSERT_FALSE(error.empty()) << bad.what << ": the document was accepted";
  const bool syntax = !bad.place.starts_with('/');
  const std::string where = syntax ? file.string() + ":" + bad.place + ": " : file.string() + ": at " + bad.place + ": ";
  // The closing ": " is part of the prefix, so the place must match to its end: "/objects/1" would
  // not be satisfied by an error at "/objects/1/template".
  EXPECT_THAT(error, StartsWith(where)) << bad.what;
  EXPECT_THAT(error, HasSubstr(bad.problem)) << bad.what;
}

// Test names may hold only letters, digits and underscores, so every other character is dropped
// and the next letter is raised: "an empty id" becomes "AnEmptyId" and "a quaternion's four
// numbers" becomes "AQuaternionSFourNumbers".
std::string caseName(const ::testing::TestParamInfo<BadDocument>& info) {
  std::string name;
  bool upper = true;
  for (const char* p = info.param.what; *p; ++p) {
    const char c = *p;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      // Only lower-case letters need raising; capitals and digits are copied as they are. A digit
      // still ends the start of a word, so a letter right behind one stays small.
      name += upper && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
      upper = false;
    } else {
      upper = true;
    }
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(MalformedScenes, SceneFileRefuses, ::testing::ValuesIn(kBadDocuments), caseName);

TEST_F(SceneFileTest, ARefusedSceneLeavesTheLoadedOneActive) {
  Scene& first = load(R"({"name": "First", "objects": [{"name": "Keep"}]})");
  // Overwrites the file that the scene list already names as build index 0. The second load goes
  // through the same source, so it has to read the file again to meet the bad speed.
  write("scenes/main.json", moverWith(R"("speed": "fast")"));
  log::Capture capture;
  EXPECT_FALSE(engine_.loadSceneNow(0));
  // Compares addresses: the very scene loaded first has to stay, not one built again from the same
  // content. So the new scene must be complete before the old one is given up.
  EXPECT_EQ(engine_.activeScene(), &first);
  EXPECT_NE(engine_.find("Keep"), nullptr);
  EXPECT_TRUE(capture.contains("main.json: at " + kMoverField + "speed: expected a number")) << "the log says why";
}

TEST_F(SceneFileTest, AFailedTemplateIsRetriedOnceItsFileIsMended) {
  write("templates/crate.json", R"({"objects": [{"name": "Crate"}, {"name": "Lid"}]})");
  std::string error;
  EXPECT_EQ(templates_.get("crate", error), nullptr);
  EXPECT_THAT(error, HasSubstr("exactly one root object"));
  // Refusing the file must also undo it: Crate and Lid may not stay among the templates, where
  // they would mix with the objects of the next attempt.
  EXPECT_EQ(engine_.templateScene().objectCount(), 0u) << "the refused template's objects are gone";
  write("templates/crate.json", R"({"objects": [{"name": "Crate", "children": [{"name": "Lid"}]}]})");
  // Same name, same library, and now a file with one root. This succeeds only if the library did
  // not remember the earlier failure as its answer for "crate".
  GameObject* crate = templates_.get("crate", error);
  ASSERT_NE(crate, nullptr) << error;
  EXPECT_EQ(crate->name(), "Crate");
}

TEST_F(SceneFileTest, ATemplateRefusedHalfwayLeavesNothingBehind) {
  // The second child is refused after the root and the first child were created.
  write("templates/half.json", R"({"objects": [{"name": "Half", "children": [{"name": "Ok"}, {"layer": 99}]}]})");
  std::string error;
  EXPECT_EQ(templates_.get("half", error), nullptr);
  EXPECT_THAT(error, HasSubstr("half.json: at /objects/0/children/1/layer: expected a layer 0 to 31"));
  // The count covers the root as well as the child, so both Half and Ok must be gone again after
  // the layer of 99 is refused.
  EXPECT_EQ(engine_.templateScene().objectCount(), 0u);
}

// --- What it builds -------------------------------------------------------------------------

TEST_F(SceneFileTest, AHierarchyAsDeepAsTheLimitIsBuiltWhole) {
  // The top object is level 0 and does not count towards the limit: 64 levels below it are taken
  // here, while the refusals above include a chain of 65.
  load(chainOfChildren(kMaxHierarchyDepth));
  int levels = 0;
  // Walks down as long as there is exactly one child and counts the steps. The deepest object has
  // none, which ends the loop, so a chain that was cut short gives a smaller number.
  for (Transform* t = &engine_.findAny("Top")->transform(); t->childCount() == 1; t = t->child(0)) ++levels;
  EXPECT_EQ(levels, kMaxHierarchyDepth);
}

TEST_F(SceneFileTest, BuildsTheHierarchyPlacementsAndFlagsAsWritten) {
  Scene& scene = load(R"({
    "name": "Yard",
    "objects": [
      {"name": "Root", "id": "root", "tag": "Player", "layer": 8,
       "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
       "components": [{"type": "Mover", "enabled": false, "fields": {"count": 4}}],
       "children": [
         {"name": "First", "position": [0, 0, 1]},
         {"name": "Second", "active": false, "children": [{"name": "Deep"}]}
       ]},
      {"name": "Other"}
    ]
  })");
  EXPECT_EQ(scene.name(), "Yard");
  EXPECT_EQ(scene.buildIndex(), 0);
  const std::vector<GameObject*> roots = scene.roots();
  ASSERT_EQ(roots.size(), 2u);
  GameObject& root = *roots[0];
  EXPECT_EQ(root.name(), "Root");
  EXPECT_EQ(roots[1]->name(), "Other");
  EXPECT_EQ(root.tag(), "Player");
  EXPECT_EQ(root.layer(), 8);
  // Other names neither a tag nor a layer, so these two lines pin the defaults a file may rely on.
  EXPECT_EQ(roots[1]->tag(), "Untagged");
  EXPECT_EQ(roots[1]->layer(), 0);

  ASSERT_EQ(root.transform().childCount(), 2);
  GameObject& first = root.transform().children()[0]->gameObject();
  GameObject& second = root.transform().children()[1]->gameObject();
  EXPECT_EQ(first.name(), "First");
  EXPECT_EQ(second.name(), "Second");
  // The path runs through Second, which is inactive, so a lookup by path must not skip inactive
  // objects.
  EXPECT_EQ(engine_.findPath("/Root/Second/Deep"), &second.transform().children()[0]->gameObject());

  // The child sits one unit along the root's forward, which the 90 degree yaw turned to +X,
  // doubled by the root's scale.
  const Vec3 p = first.transform().position();
  // The local offset (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0) and added to the root's
  // (1, 2, 3), which gives (3, 2, 3). The tolerance allows for rounding in the rotation.
  EXPECT_NEAR(p.x, 1.0f + 2.0f, 1e-4f);
  EXPECT_NEAR(p.y, 2.0f, 1e-4f);
  EXPECT_NEAR(p.z, 3.0f, 1e-4f);
  EXPECT_NEAR(root.transform().localEulerAngles().y, 90.0f, 1e-3f);

  EXPECT_TRUE(first.activeInHierarchy());
  EXPECT_FALSE(second.activeSelf());
  // Deep has no flag of its own in the file. It is inactive because its parent Second is, which is
  // the difference between activeSelf and activeInHierarchy.
  EXPECT_FALSE(engine_.findAny("Deep")->activeInHierarchy());

  auto& mover = *root.getComponent<Mover>();
  // Disabling a component must not keep its fields from being written: the count of 4 has to
  // arrive all the same.
  EXPECT_FALSE(mover.enabled());
  EXPECT_EQ(mover.count, 4);
}

TEST_F(SceneFileTest, WritesEveryFieldKindAsWritten) {
  // The colour is given with eight hex digits, two for each channel with alpha last: ff is 255 /
  // 255 = 1, 80 is 128 / 255, about 0.502, and 00 is 0. The facing is given as Euler angles in
  // degrees although the field is a quaternion. The text is a raw string, so the backslashes
  // around 7 reach the JSON parser, which turns them into plain quotes.
  load(moverWith(R"(
    "armed": true, "count": -7, "speed": 2.5, "label": "Dock \"7\"", "size": [3, 4], "offset": [1, 2, 3],
    "tint": "#ff800080", "facing": [0, 180, 0], "times": [0.5, 2], "names": ["north", "", "south"])"));
  auto& m = component<Mover>("A");
  EXPECT_TRUE(m.armed);
  EXPECT_EQ(m.count, -7);
  EXPECT_FLOAT_EQ(m.speed, 2.5f);
  EXPECT_EQ(m.label, "Dock \"7\"");
  EXPECT_EQ(m.size, Vec2(3, 4));
  EXPECT_EQ(m.offset, Vec3(1, 2, 3));
  EXPECT_FLOAT_EQ(m.tint.x, 1.0f);
  EXPECT_NEAR(m.tint.y, 128.0f / 255.0f, 1e-6f);
  EXPECT_FLOAT_EQ(m.tint.z, 0.0f);
  EXPECT_NEAR(m.tint.w, 128.0f / 255.0f, 1e-6f);
  EXPECT_NEAR(math::eulerAngles(m.facing).y, 180.0f, 1e-3f);
  EXPECT_EQ(m.times, (std::vector<float>{0.5f, 2.0f}));
  // The empty string in the middle has to keep its place; dropping it would shift "south" to index
  // 1.
  EXPECT_EQ(m.names, (std::vector<std::string>{"north", "", "south"}));
}

TEST_F(SceneFileTest, ResolvesIdsPathsAndReferencesForward) {
  // The Mover is built before every object it names.
  load(R"({"objects": [
    {"name": "Hunter", "components": [{"type": "Mover", "fields": {
       "target": "prey", "spare": "/Den/Cub", "marker": "prey"}}]},
    {"name": "Den", "children": [{"name": "Cub"}, {"name": "Prey", "id": "prey", "components": [{"type": "Marker"}]}]}
  ]})");
  auto& m = component<Mover>("Hunter");
  // A pointer to Prey can be written only once Prey exists, and Prey comes last in the file. So
  // references have to wait until the objects are built, whether they are given by id, as here, or
  // by path, as in the next line.
  EXPECT_EQ(m.target.get(), engine_.findAny("Prey"));
  EXPECT_EQ(m.spare.get(), engine_.findPath("/Den/Cub"));
  // The file names the same object for `target` and `marker`; the field's type decides that here
  // its Marker component is meant.
  EXPECT_EQ(m.marker.get(), engine_.findAny("Prey")->getComponent<Marker>());
}

TEST_F(SceneFileTest, FillsArraysOfObjectAndComponentReferences) {
  load(R"({"objects": [
    {"name": "Guide", "components": [{"type": "Mover", "fields": {
       "waypoints": ["w1", "/Path/Two", null, "w1"],
       "markers": ["plain", {"object": "both", "component": "SpecialMarker"}, {"object": "both", "index": 0},
                   {"object": "both", "index": 1}, null]}}]},
    {"name": "Path", "children": [{"name": "One", "id": "w1"}, {"name": "Two"}]},
    {"name": "Plain", "id": "plain", "components": [{"type": "SpecialMarker"}]},
    {"name": "Both", "id": "both", "components": [{"type": "Marker", "fields": {"id": 1}},
                                                  {"type": "SpecialMarker", "fields": {"id": 2}}]}
  ]})");
  auto& m = component<Mover>("Guide");
  GameObject* one = engine_.findAny("One");
  ASSERT_EQ(m.waypoints.size(), 4u);
  EXPECT_EQ(m.waypoints[0].get(), one);
  EXPECT_EQ(m.waypoints[1].get(), engine_.findAny("Two"));
  // A null keeps its slot instead of being skipped, so the array stays as long as in the file, and
  // "w1" may be named twice.
  EXPECT_EQ(m.waypoints[2].get(), nullptr);
  EXPECT_EQ(m.waypoints[3].get(), one);

  ASSERT_EQ(m.markers.size(), 5u);
  // A SpecialMarker is a Marker, so it answers a plain Marker reference.
  EXPECT_EQ(m.markers[0].get(), engine_.findAny("Plain")->getComponent<SpecialMarker>());
  ASSERT_NE(m.markers[1].get(), nullptr);
  EXPECT_EQ(m.markers[1]->id, 2) << "named by its type";
  ASSERT_NE(m.markers[2].get(), nullptr);
  // "index" counts the components that fit the field's type, in the order the file lists them and
  // with subclasses included. Both has a Marker with id 1 and a SpecialMarker with id 2, so index
  // 0 gives id 1 and index 1 gives id 2. Naming "component" narrows the search to that type first,
  // which is why element 1 also gets id 2.
  EXPECT_EQ(m.markers[2]->id, 1) << "the first Marker on the object";
  ASSERT_NE(m.markers[3].get(), nullptr);
  EXPECT_EQ(m.markers[3]->id, 2) << "the second Marker on the object";
  EXPECT_EQ(m.markers[4].get(), nullptr);
}

TEST_F(SceneFileTest, AnEventRunsItsBoundCallsInOrderThenTheListenersAddedInCode) {
  // Two arguments are converted to what the operation takes: the whole number 2 goes to a float
  // parameter, and 4.0, a float without a fraction, to an int one. B carries a Marker in front of
  // its Mover, and since no call names a component, the search has to go past the Marker, which
  // has no operations.
  load(R"({"objects": [
    {"name": "A", "id": "a", "components": [{"type": "Mover", "fields": {"onHit": [
      {"target": "b", "op": "Record", "arg": 3},
      {"target": "a", "op": "Note", "arg": "hello"},
      {"target": "b", "op": "Toggle", "arg": true},
      {"target": "a", "op": "Scale", "arg": 2},
      {"target": "b", "op": "Ping"},
      {"target": "b", "op": "Record", "arg": 4.0}
    ]}}]},
    {"name": "B", "id": "b", "components": [{"type": "Marker"}, {"type": "Mover"}]}
  ]})");
  auto& m = component<Mover>("A");
  m.onHit.addListener([] { journal().push_back("listener 1"); });
  m.onHit.addListener([] { journal().push_back("listener 2"); });
  // Leaves just what invoke() adds, so the comparison below covers the whole sequence: the six
  // calls from the file first, then the listeners, although these could have been added at any
  // time before.
  journal().clear();
  m.onHit.invoke();
  EXPECT_EQ(journal(), (std::vector<std::string>{"B.Record 3", "A.Note hello", "B.Toggle true", "A.Scale 2.000000",
                                                 "B.Ping", "B.Record 4", "listener 1", "listener 2"}));
}

TEST_F(SceneFileTest, ATemplateNamedByAFieldIsLoadedOnceAndCanBeInstantiated) {
  // A template's name is its path below the template folder without ".json", so subfolders are
  // part of it: this file is "props/crate". The id "lid" is known within the file alone.
  write("templates/props/crate.json", R"({"objects": [
    {"name": "Crate", "components": [{"type": "Marker", "fields": {"id": 9, "partner": "lid"}}],
     "children": [{"name": "Lid", "id": "lid"}]}
  ]})");
  // One value fills two kinds of field: the object reference gets the template's root, the
  // component reference gets the Marker on that root.
  load(R"({"objects": [
    {"name": "Spawner", "components": [{"type": "Mover", "fields": {
       "prefab": {"template": "props/crate"}, "marker": {"template": "props/crate"}}}]}
  ]})");
  auto& spawner = component<Mover>("Spawner");
  GameObject* crate = spawner.prefab.get();
  ASSERT_NE(crate, nullptr);
  // Templates live in a scene of their own that counts as not loaded. This keeps them from coming
  // alive and from being found by name, while references to them work as usual.
  EXPECT_EQ(&crate->scene(), &engine_.templateScene());
  EXPECT_FALSE(crate->activeInHierarchy()) << "a template never comes alive";
  EXPECT_EQ(engine_.findAny("Crate"), nullptr) << "templates are not among the loaded scenes";
  EXPECT_EQ(spawner.marker.get(), crate->getComponent<Marker>()) << "the same template object both times";

  // The copy goes to the active scene and is active there, although the object it was copied from
  // is not.
  GameObject& copy = engine_.instantiate(*crate, Vec3(5, 0, 0), math::euler(0, 0, 0));
  EXPECT_EQ(&copy.scene(), engine_.activeScene());
  EXPECT_TRUE(copy.activeInHierarchy());
  EXPECT_EQ(copy.transform().position(), Vec3(5, 0, 0));
  auto* marker = copy.getComponent<Marker>();
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->id, 9);
  ASSERT_EQ(copy.transform().childCount(), 1);
  EXPECT_EQ(marker->partner.get(), &copy.transform().children()[0]->gameObject())
      << "a reference inside the template points into the copy";
  // The template's own reference must still point to the template's Lid. Had the copying changed
  // it, the next copy would start from a reference into the first one.
  EXPECT_EQ(crate->getComponent<Marker>()->partner.get(), &crate->transform().children()[0]->gameObject());
}

TEST_F(SceneFileTest, AnInstanceCopiesItsTemplateWithItsPlacementOverridesAndReferencesIntoTheScene) {
  // The root has a position, a tag and a count, so that each can be either replaced or inherited
  // by an instance. Eye refers to itself by id, which shows later whether a reference was moved
  // into the copy.
  write("templates/rigs/player.json", R"({"objects": [
    {"name": "Rig", "tag": "Player", "position": [9, 9, 9], "components": [{"type": "Mover", "fields": {"count": 2}}],
     "children": [{"name": "Pivot", "children": [{"name": "Eye", "id": "eye",
                   "components": [{"type": "Mover", "fields": {"target": "eye", "speed": 1, "label": "eye"}}]}]}]}
  ]})");
  // Two instances of one template: Player replaces the placement and two components' fields, Guard
  // replaces nothing but its name and active flag. An override without "child" is meant for the
  // instance's root. Names are resolved in the scene's file and not in the template's, and
  // Player's override names Gate, which comes later in the file.
  load(R"({"objects": [
    {"name": "Door", "id": "door"},
    {"template": "rigs/player", "name": "Player", "id": "player", "position": [1, 0, 2], "rotation": [0, 90, 0],
     "overrides": [{"child": "Pivot/Eye", "type": "Mover", "fields": {"target": "door", "speed": 3}},
                   {"type": "Mover", "fields": {"spare": "/Yard/Gate"}}]},
    {"name": "Yard", "children": [
      {"name": "Gate"},
      {"template": "rigs/player", "name": "Guard", "active": false}]},
    {"name": "Watcher", "components": [{"type": "Mover", "fields": {"target": "/Player/Pivot/Eye", "spare": "player"}}]}
  ]})");

  GameObject* player = engine_.findAny("Player");
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(&player->scene(), engine_.activeScene()) << "the copy belongs to the scene, not to the templates";
  EXPECT_EQ(player->tag(), "Player") << "what the instance leaves unsaid comes from the template";
  // The instance's position replaces the template's (9, 9, 9) and is not added to it.
  EXPECT_EQ(player->transform().localPosition(), Vec3(1, 0, 2));
  EXPECT_NEAR(player->transform().localEulerAngles().y, 90.0f, 1e-3f);
  auto& root = *player->getComponent<Mover>();
  // The override of the root's Mover writes `spare` alone, so the template's count of 2 has to
  // survive it.
  EXPECT_EQ(root.count, 2);
  EXPECT_EQ(root.spare.get(), engine_.findAny("Gate")) << "an override's path names an object of the scene";

  Transform* eyeAt = player->transform().find("Pivot/Eye");
  ASSERT_NE(eyeAt, nullptr);
  auto& eye = *eyeAt->gameObject().getComponent<Mover>();
  // Two files give this field a value. The template's "eye" is looked up within the template, the
  // override's "door" within the scene, and the override has to win because it is written last.
  EXPECT_EQ(eye.target.get(), engine_.findAny("Door")) << "an override's id names an object of the scene";
  EXPECT_EQ(eye.speed, 3.0f) << "the override is written after the template's own value";
  EXPECT_EQ(eye.label, "eye");

  GameObject* guard = engine_.findAny("Guard");
  ASSERT_NE(guard, nullptr);
  EXPECT_EQ(guard->transform().parent(), &engine_.findAny("Yard")->transform());
  EXPECT_FALSE(guard->activeSelf());
  // Guard gives no position, so the template's own is kept as its local one under Yard.
  EXPECT_EQ(guard->transform().localPosition(), Vec3(9, 9, 9));
  Transform* guardEye = guard->transform().find("Pivot/Eye");
  ASSERT_NE(guardEye, nullptr);
  auto& guardsEye = *guardEye->gameObject().getComponent<Mover>();
  EXPECT_EQ(guardsEye.target.get(), &guardEye->gameObject()) << "a reference inside the template stays in its copy";
  EXPECT_EQ(guardsEye.speed, 1.0f) << "one instance's overrides leave the other alone";

  auto& watcher = component<Mover>("Watcher");
  // The path uses the name the instance was given, "Player", since the copy no longer carries the
  // template's name "Rig". Below the root the template's names still hold.
  EXPECT_EQ(watcher.target.get(), &eyeAt->gameObject()) << "the scene names an instance's child by its path";
  EXPECT_EQ(watcher.spare.get(), player) << "and the instance by its id";
}

TEST_F(SceneFileTest, AnInstanceInsideATemplateComesWithEveryCopyOfIt) {
  write("templates/rig.json", R"({"objects": [
    {"name": "Rig", "components": [{"type": "Mover", "fields": {"speed": 1}}]}]})");
  // Lead is an instance of one template inside another. Its override names "post", an id of the
  // squad file, so it has to be resolved there and not in the rig or in the scene that later uses
  // the squad.
  write("templates/squad.json", R"({"objects": [
    {"name": "Squad", "children": [
      {"name": "Post", "id": "post"},
      {"template": "rig", "name": "Lead", "overrides": [{"type": "Mover", "fields": {"speed": 2, "target": "post"}}]}]}
  ]})");
  load(R"({"objects": [
    {"template": "squad", "name": "North"},
    {"template": "squad", "name": "South", "position": [0, 0, -10]}
  ]})");
  for (const char* squad : {"North", "South"}) {
    GameObject* o = engine_.findAny(squad);
    ASSERT_NE(o, nullptr) << squad;
    Transform* lead = o->transform().find("Lead");
    ASSERT_NE(lead, nullptr) << squad;
    auto& mover = *lead->gameObject().getComponent<Mover>();
    EXPECT_EQ(mover.speed, 2.0f) << squad << ": the squad's own override holds in every copy";
    // Each copy must point to the Post beside it. If the reference were not moved along while
    // copying, North and South would both point to the Post of the template.
    EXPECT_EQ(mover.target.get(), &o->transform().find("Post")->gameObject()) << squad << ": its own post";
  }
}

// --- Objects built into a loaded scene ------------------------------------------------------

TEST_F(SceneFileTest, ObjectsBuiltUnderALiveObjectComeAliveWholeAndNameTheSceneByPath) {
  // Unlike a template, this file has two root objects and names an object it does not contain,
  // "/Hud/Cross". Both are allowed because its objects are built straight into a scene and are not
  // kept for copying.
  write("templates/levels/one.json", R"({"name": "One", "objects": [
    {"name": "Guard", "components": [{"type": "Waker", "fields": {"label": "on watch"}},
                                     {"type": "Mover", "fields": {"target": "/Hud/Cross", "spare": "post"}}]},
    {"name": "Post", "id": "post", "position": [0, 0, 4]}
  ]})");
  load(R"({"objects": [
    {"name": "Hud", "children": [{"name": "Cross"}]},
    {"name": "Level", "position": [100, 0, 0]}
  ]})");
  GameObject& level = *engine_.findAny("Level");
  std::string error;
  // The objects become children of Level, which is live, so they come alive within this call. They
  // must be complete by then: Guard's label has to be written before its awake() runs.
  ASSERT_TRUE(templates_.buildObjects("levels/one", level.transform(), error)) << error;

  // Both root objects of the file hang directly below Level, in the file's order; there is no
  // extra object around them.
  ASSERT_EQ(level.transform().childCount(), 2);
  GameObject& guard = level.transform().children()[0]->gameObject();
  EXPECT_EQ(&guard.scene(), engine_.activeScene());
  EXPECT_TRUE(guard.activeInHierarchy());
  EXPECT_EQ(journal(), std::vector<std::string>{"Guard.awake on watch"}) << "alive only once its fields were written";
  auto& mover = *guard.getComponent<Mover>();
  // The file is searched first and the scene second. A path in an ordinary scene or template file
  // has no such second chance, and one that leads nowhere is refused there.
  EXPECT_EQ(mover.target.get(), engine_.findAny("Cross")) << "a path the file does not hold names the scene's object";
  EXPECT_EQ(mover.spare.get(), engine_.findAny("Post")) << "an id names the file's own object";
  // The file's (0, 0, 4) counts from Level, which stands at (100, 0, 0).
  EXPECT_EQ(engine_.findAny("Post")->transform().position(), Vec3(100, 0, 4)) << "placed under its parent";
  EXPECT_TRUE(engine_.templateScene().roots().empty()) << "nothing is left among the templates";
}

struct BadObjects {
  const char* name;
  const char* file;  // the content of templates/levels/bad.json; nullptr: no such file
  const char* message;
};

// Each case stops the build at another point: no file, an error after a first good object, a
// reference that cannot be resolved although its object is otherwise fine, and text that does not
// parse. None of them may leave anything in the scene.
const BadObjects kBadObjects[] = {
    {"MissingFile", nullptr, "levels/bad.json"},
    {"UnknownKey", R"({"objects": [{"name": "A"}, {"name": "B", "colour": 1}]})", "at /objects/1/colour: unknown key"},
    {"NoSuchPath", R"({"objects": [{"name": "A", "components": [{"type": "Mover", "fields": {"target": "/Hud/Gone"}}]}]})",
     "no object at path \"/Hud/Gone\" in this file or its scene"},
    {"Syntax", R"({"objects": [)", "bad.json:1:"},
};

class BuiltObjectsRefused : public SceneFileTest, public ::testing::WithParamInterface<BadObjects> {};

TEST_P(BuiltObjectsRefused, WithFilePlaceAndProblemAndNothingAdded) {
  if (GetParam().file) write("templates/levels/bad.json", GetParam().file);
  // Hud is there but has no child "Gone", so in the case of the missing path the search does reach
  // the scene and fails at its last step.
  load(R"({"objects": [{"name": "Hud"}, {"name": "Level"}]})");
  GameObject& level = *engine_.findAny("Level");
  std::string error;
  EXPECT_FALSE(templates_.buildObjects("levels/bad", level.transform(), error));
  EXPECT_THAT(error, HasSubstr(GetParam().message));
  // Both places have to be empty: the parent the objects were meant for, and the template scene.
  // In the case with the unknown key, object A was good, and it may not be kept either.
  EXPECT_EQ(level.transform().childCount(), 0);
  EXPECT_TRUE(engine_.templateScene().roots().empty()) << "a half-built file leaves nothing among the templates";
}

INSTANTIATE_TEST_SUITE_P(Files, BuiltObjectsRefused, ::testing::ValuesIn(kBadObjects),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneFileTest, ObjectsAreBuiltOnlyFromFilesInsideTheTemplateFolder) {
  load(R"({"objects": [{"name": "Level"}]})");
  std::string error;
  // load() has just written scenes/main.json, so this name leads to a file that exists. The
  // refusal must therefore come from the name, which leaves the template folder, and not from a
  // file that cannot be read.
  EXPECT_FALSE(templates_.buildObjects("../scenes/main", engine_.findAny("Level")->transform(), error));
  EXPECT_THAT(error, HasSubstr("is not a valid file name"));
}

// --- The scene list -------------------------------------------------------------------------

TEST_F(SceneFileTest, TheSceneListGivesTheBuildOrder) {
  // The position in the list is the build index, so menu.json is 0 and levels/one.json is 1. Names
  // count from the scenes folder and may include subfolders.
  write("scenes/scenes.json", R"({"scenes": ["menu.json", "levels/one.json"]})");
  write("scenes/menu.json", R"({"name": "Menu", "objects": [{"name": "Title"}]})");
  write("scenes/levels/one.json", R"({"objects": [{"name": "Floor"}]})");
  auto source = std::make_unique<SceneFileSource>(root_, &templates_);
  ASSERT_TRUE(source->ok()) << source->error();
  EXPECT_EQ(source->sceneCount(), 2);
  EXPECT_EQ(source->file(1), root_ / "scenes" / "levels" / "one.json");
  // Valid indices are 0 and 1. One past the end gives an empty path from file() and null from
  // prepare(), and a negative index gives null too, without an exception.
  EXPECT_EQ(source->file(2), fs::path());
  EXPECT_EQ(source->prepare(engine_, 2), nullptr);
  EXPECT_EQ(source->prepare(engine_, -1), nullptr);
  // The engine takes ownership here. `source` is null afterwards, so everything asked of it has to
  // come first.
  engine_.setSceneSource(std::move(source));

  // Index 1 is loaded first, which shows that scenes can be loaded in any order and that the
  // active scene keeps the index it was loaded by.
  ASSERT_TRUE(engine_.loadSceneNow(1));
  EXPECT_EQ(engine_.activeScene()->buildIndex(), 1);
  EXPECT_EQ(engine_.activeScene()->name(), "one") << "a scene without a name is named after its file";
  EXPECT_NE(engine_.find("Floor"), nullptr);
  ASSERT_TRUE(engine_.loadSceneNow(0));
  EXPECT_EQ(engine_.activeScene()->name(), "Menu");
  // Loading index 0 replaces the level, so its objects are no longer found by name.
  EXPECT_EQ(engine_.find("Floor"), nullptr) << "the level was unloaded";
}

struct BadSceneList {
  const char* what;
  const char* text;  // nullptr: no scenes.json at all
  const char* problem;
  friend void PrintTo(const BadSceneList& bad, std::ostream* out) { *out << bad.what; }
};

class SceneListRefuses : public SceneFileTest, public ::testing::WithParamInterface<BadSceneList> {};

TEST_P(SceneListRefuses, WithAMessageNamingTheList) {
  const BadSceneList& bad = GetParam();
  // The fixture has already created the scenes folder, so in the "missing" case it is the file
  // alone that is absent.
  if (bad.text) write("scenes/scenes.json", bad.text);
  SceneFileSource source(root_, &templates_);
  EXPECT_FALSE(source.ok()) << bad.what;
  // One bad entry refuses the whole list: "climbsOut" and "numberOverflow" both start with a good
  // "menu.json", and the count must still be 0, not 1.
  EXPECT_EQ(source.sceneCount(), 0) << bad.what;
  // The prefix ends in a bare colon because what follows differs: a line and column directly
  // behind it for syntax errors, otherwise a space and the message or the place.
  EXPECT_THAT(source.error(), StartsWith((root_ / "scenes" / "scenes.json").string() + ":")) << bad.what;
  EXPECT_THAT(source.error(), HasSubstr(bad.problem)) << bad.what;
}

// The columns can be counted off. {"scenes": ["menu.json" has 23 characters, so the missing end is
// reported at column 24; with a comma and a space behind it, 1e400 starts at column 26. As in
// scene files, such a number fails in the parser and gets a line and column, while the number 3
// parses and gets a pointer. The short names have no spaces, so they serve as test names
// unchanged.
INSTANTIATE_TEST_SUITE_P(
    BadLists, SceneListRefuses,
    ::testing::Values(BadSceneList{"missing", nullptr, "cannot be read"},
                      BadSceneList{"syntax", "{\"scenes\": [\"menu.json\"", "1:24: syntax error"},
                      BadSceneList{"notAList", R"({"scenes": "menu.json"})", "expected {\"scenes\": [\"file.json\", ...]}"},
                      BadSceneList{"climbsOut", R"({"scenes": ["menu.json", "../../etc/x.json"]})",
                                   "at /scenes/1: expected a file name inside scenes/, got string \"../../etc/x.json\""},
                      BadSceneList{"number", R"({"scenes": [3]})",
                                   "at /scenes/0: expected a file name inside scenes/, got number 3"},
                      BadSceneList{"numberOverflow", R"({"scenes": ["menu.json", 1e400]})",
                                   "1:26: number overflow parsing '1e400'"}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace engine::scene_io::loader_fixture
