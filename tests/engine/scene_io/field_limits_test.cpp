// Field limits: a value a component declares it cannot work with is refused where it is written,
// and a value on the limit is taken.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/type_builder.hpp"
#include "engine/scene_io/field_io.hpp"
#include "engine/scene_io/scene_file.hpp"

namespace engine::scene_io::limits_fixture {

using ::testing::HasSubstr;
using ::testing::StartsWith;

class Sight : public Component {
  TALON_COMPONENT(Sight, Component)
};

// Has no fields: it serves as the target of Launcher's typed reference.
TALON_DEFINE_COMPONENT(Sight) {}

class Launcher : public Component {
  TALON_COMPONENT(Launcher, Component)
 public:
  // These initial values are not held to the limits declared below: muzzle, sight and tags start
  // out empty although their fields forbid it, and scenes that leave them out are still expected
  // to build. Limits apply to values that are written.
  int magazine = 1;
  float fireRate = 1.0f;
  float spread = 0.0f;
  float chance = 0.5f;  // no limits: the game gives every value a meaning
  std::string clip = "shot";
  Ref<GameObject> muzzle;
  Ref<Sight> sight;
  std::vector<float> bursts{1.0f};
  std::vector<std::string> tags;
};

TALON_DEFINE_COMPONENT(Launcher) {
  b.field("magazine", &Launcher::magazine, {.min = 1});
  // `above` excludes its bound while `min` and `max` include theirs: fireRate takes 0.001 but not
  // 0, and spread takes both 0 and 45.
  b.field("fireRate", &Launcher::fireRate, {.above = 0});
  b.field("spread", &Launcher::spread, {.min = 0, .max = 45});
  b.field("chance", &Launcher::chance);
  b.field("clip", &Launcher::clip, {.notEmpty = true});
  b.field("muzzle", &Launcher::muzzle, {.notEmpty = true});
  b.field("sight", &Launcher::sight, {.notEmpty = true});
  // On an array the two limits act at different levels: `above` is checked for each element,
  // `notEmpty` for the array itself. So [1, 2, 0] fails at element 2 and [] fails as a whole.
  b.field("bursts", &Launcher::bursts, {.above = 0, .notEmpty = true});
  // The strings inside are not covered by `notEmpty`, so [""] is taken while [] is refused.
  b.field("tags", &Launcher::tags, {.notEmpty = true});
}

namespace fs = std::filesystem;

struct LimitCase {
  const char* what;
  std::string fields;   // the Launcher's "fields" object, without braces
  std::string problem;  // empty when the value is taken; else part of the message
  std::string field;    // the field the message places it on
};

// The cases stand on both sides of a limit: 1 and 0 for a minimum of 1, 0.001 and 0 for a value to
// exceed, 45 and 45.5 for a maximum of 45. The last one writes a good magazine first, so the
// message has to name the second field.
const std::vector<LimitCase> kCases = {
    {"an int on its lowest value", R"("magazine": 1)", "", ""},
    {"an int below its lowest value", R"("magazine": 0)", "expected at least 1, got number 0", "magazine"},
    {"a negative int", R"("magazine": -30)", "expected at least 1, got number -30", "magazine"},
    {"a float just above the value it must exceed", R"("fireRate": 0.001)", "", ""},
    {"a float on the value it must exceed", R"("fireRate": 0)", "expected more than 0, got number 0", "fireRate"},
    {"a float on both ends of its range", R"("spread": 0, "magazine": 2)", "", ""},
    {"a float on the top of its range", R"("spread": 45)", "", ""},
    {"a float over the top of its range", R"("spread": 45.5)", "expected at most 45, got number 45.5", "spread"},
    {"a float under the bottom of its range", R"("spread": -0.5)", "expected at least 0, got number -0.5", "spread"},
    {"an unlimited float far out", R"("chance": -7)", "", ""},
    {"a string that is not empty", R"("clip": "x")", "", ""},
    {"an empty string", R"("clip": "")", "expected a string that is not empty, got string \"\"", "clip"},
    {"an object reference to an object", R"("muzzle": "b")", "", ""},
    {"an empty object reference", R"("muzzle": null)", "expected a reference that is not empty, got null", "muzzle"},
    {"a component reference to a component", R"("sight": "b")", "", ""},
    {"an empty component reference", R"("sight": null)", "expected a reference that is not empty, got null",
     "sight"},
    {"an array within its limits", R"("bursts": [0.5, 3])", "", ""},
    {"an empty array", R"("bursts": [])", "expected an array that is not empty, got an array of 0", "bursts"},
    {"an array with an element outside", R"("bursts": [1, 2, 0])", "element 2: expected more than 0, got number 0",
     "bursts"},
    {"an array of strings that holds an empty one", R"("tags": [""])", "", ""},
    {"an empty array of strings", R"("tags": [])", "expected an array that is not empty", "tags"},
    {"a later field outside once the earlier ones are in", R"("magazine": 5, "spread": 90)",
     "expected at most 45, got number 90", "spread"},
};

class FieldLimitsTest : public ::testing::Test {
 protected:
  FieldLimitsTest() {
    fs::remove_all(root_);
    fs::create_directories(root_ / "templates");
    engine_.registry().add<Launcher>();
    engine_.registry().add<Sight>();
  }
  ~FieldLimitsTest() override {
    // The overload with an error code does not throw; an exception leaving a destructor would end
    // the whole test program.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  fs::path write(const std::string& relative, const std::string& text) {
    const fs::path file = root_ / relative;
    fs::create_directories(file.parent_path());
    // The temporary stream is closed at the end of this statement, so the text is complete before
    // the file is read.
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }

  // A Launcher on "A" with `fields`; "B" carries a Sight to point at.
  static std::string launcherWith(const std::string& fields) {
    return R"({"objects": [
      {"name": "A", "id": "a", "components": [{"type": "Launcher", "fields": {)" +
           fields + R"(}}]},
      {"name": "B", "id": "b", "components": [{"type": "Sight"}]}
    ]})";
  }

  /// Prepares `file` to the end; the error, or "" when the scene was built.
  std::string prepareError(const fs::path& file) {
    auto prepared = prepareSceneFile(engine_, file, 0, &templates_);
    // advance() does its work inside the condition and returns the progress, 1.0 when done.
    // failed() is asked first, so a failed preparation is not advanced again, and the count of 100
    // keeps one that makes no progress from hanging the test run.
    for (int slices = 0; slices < 100 && !prepared->failed() && prepared->advance() < 1.0f; ++slices) {
    }
    return prepared->failed() ? prepared->error() : "";
  }

  // Process id and test name give each test a folder of its own, even with several test processes
  // at once. root_ must stay above templates_, which is built from it; both are initialised before
  // the constructor body creates the folders.
  fs::path root_ = fs::temp_directory_path() / ("talon-field-limits-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
  Engine engine_;
  TemplateLibrary templates_{engine_, root_ / "templates"};
};

TEST_F(FieldLimitsTest, ASceneValueOutsideALimitIsRefusedWithItsPlaceAndOneOnTheLimitIsTaken) {
  for (const LimitCase& c : kCases) {
    const fs::path file = write("scenes/limits.json", launcherWith(c.fields));
    const std::string error = prepareError(file);
    if (c.problem.empty()) {
      EXPECT_EQ(error, "") << c.what;
      continue;
    }
    // The place stays the field's even when an array element is at fault; the element's number is
    // in the problem text. For bursts [1, 2, 0] the pointer ends in "/bursts" and "element 2:
    // expected more than 0" follows.
    EXPECT_THAT(error, StartsWith(file.string() + ": at /objects/0/components/0/fields/" + c.field + ": ")) << c.what;
    EXPECT_THAT(error, HasSubstr(c.problem)) << c.what;
  }
}

TEST_F(FieldLimitsTest, ATemplateValueOutsideALimitIsRefusedNamingTheTemplateFile) {
  write("templates/jammed.json", R"({"objects": [{"components": [{"type": "Launcher", "fields": {"magazine": 0}}]}]})");
  const fs::path file = write("scenes/limits.json", launcherWith(R"("muzzle": {"template": "jammed"})"));
  const std::string error = prepareError(file);
  // The message holds two places: first the scene's field that names the template, then the place
  // inside the template file.
  EXPECT_THAT(error, StartsWith(file.string() + ": at /objects/0/components/0/fields/muzzle: "));
  EXPECT_THAT(error, HasSubstr("jammed.json: at /objects/0/components/0/fields/magazine: expected at least 1"));
}

TEST_F(FieldLimitsTest, ARefusedValueLeavesTheFieldAsItWas) {
  GameObject& host = engine_.createScene("Test").createObject("Host");
  auto& launcher = host.addComponent<Launcher>();
  launcher.bursts = {2.0f, 4.0f};
  // None of the fields written here holds a reference, so this resolver just fills the parameter.
  // If the accepted write at the end did depend on it, that write would fail.
  const ObjectResolver none = [](const Json&, std::string& error) -> GameObject* {
    error = "no objects here";
    return nullptr;
  };
  const ComponentType& type = Launcher::staticType();
  std::string error;
  EXPECT_FALSE(writeField(launcher, *type.field("magazine"), Json(0), none, error));
  EXPECT_EQ(launcher.magazine, 1);
  EXPECT_FALSE(writeField(launcher, *type.field("bursts"), Json::array({1.0, -1.0}), none, error));
  // Index 2 is where a two-element array may be appended to, so it is the limit, not the index,
  // that refuses -1.
  EXPECT_FALSE(writeElement(launcher, *type.field("bursts"), 2, Json(-1.0), none, error));
  EXPECT_EQ(launcher.bursts, (std::vector<float>{2.0f, 4.0f}));
  EXPECT_TRUE(writeElement(launcher, *type.field("bursts"), 0, Json(0.25), none, error)) << error;
  EXPECT_EQ(launcher.bursts, (std::vector<float>{0.25f, 4.0f}));
}

// Declarations a type cannot have are caught when the type is first built.
TEST(FieldLimits, AMistakenDeclarationIsRefusedWhenTheTypeIsBuilt) {
  using Describe = void (*)(TypeBuilder<Launcher>&);
  // The lambdas capture nothing, which lets them convert to the plain function pointer type
  // Describe.
  const std::vector<std::pair<const char*, Describe>> mistakes = {
      {"a range on a string", [](TypeBuilder<Launcher>& b) { b.field("clip", &Launcher::clip, {.min = 0}); }},
      {"\"not empty\" on a number",
       [](TypeBuilder<Launcher>& b) { b.field("magazine", &Launcher::magazine, {.notEmpty = true}); }},
      {"a lowest value above the highest",
       [](TypeBuilder<Launcher>& b) { b.field("spread", &Launcher::spread, {.min = 10, .max = 5}); }},
      {"a value to exceed on the highest",
       [](TypeBuilder<Launcher>& b) { b.field("spread", &Launcher::spread, {.above = 5, .max = 5}); }},
      {"both kinds of lower bound",
       [](TypeBuilder<Launcher>& b) { b.field("spread", &Launcher::spread, {.min = 0, .above = 0}); }},
  };
  for (const auto& [what, describe] : mistakes)
    EXPECT_THROW(ComponentType::make<Launcher>("Mistaken", describe), std::logic_error) << what;
  // Equal bounds are allowed with `min`, since they leave the one value 5. With `above` = 5 and
  // `max` = 5 nothing is left, as no number is both greater than 5 and at most 5.
  EXPECT_NO_THROW(ComponentType::make<Launcher>("OneValue", [](TypeBuilder<Launcher>& b) {
    b.field("spread", &Launcher::spread, {.min = 5, .max = 5});
  }));
}

}  // namespace engine::scene_io::limits_fixture
