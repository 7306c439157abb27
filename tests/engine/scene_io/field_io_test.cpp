// Field values through the registry: a refused value leaves the field as it was.

#include "engine/scene_io/field_io.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/type_builder.hpp"

namespace engine::scene_io::field_fixture {

using ::testing::HasSubstr;

class Gauge : public Component {
  TALON_COMPONENT(Gauge, Component)
 public:
  std::vector<int> marks;
  std::vector<std::string> names;
  std::vector<Ref<GameObject>> stops;
  Event onFull;
  void Reset() {}
  // Empty because no test invokes the event. What matters is the int parameter, which a bound
  // call's argument is checked against.
  void Fill(int) {}
};

TALON_DEFINE_COMPONENT(Gauge) {
  b.field("marks", &Gauge::marks);
  b.field("names", &Gauge::names);
  b.field("stops", &Gauge::stops);
  b.field("onFull", &Gauge::onFull);
  b.op("Reset", &Gauge::Reset);
  b.op("Fill", &Gauge::Fill);
}

class FieldIoTest : public ::testing::Test {
 protected:
  FieldIoTest() {
    engine_.registry().add<Gauge>();
    Scene& scene = engine_.createScene("Fields");
    home_ = &scene.createObject("Home");
    gauge_ = &home_->addComponent<Gauge>();
  }

  // The lookup's result is dereferenced without a test, so `name` must be one of the four fields
  // declared above.
  const FieldInfo& field(const char* name) { return *Gauge::staticType().field(name); }

  bool write(const char* name, const Json& value, std::string& error) {
    return writeField(*gauge_, field(name), value, resolver(), error);
  }

  // Designators are object names in this scene.
  ObjectResolver resolver() {
    // Refuses everything but the name of an existing object, JSON null included, so a null in an
    // array of references has to be taken by the writer itself. The lambda captures `this` and can
    // be used only while the fixture lives.
    return [this](const Json& d, std::string& error) -> GameObject* {
      GameObject* o = d.is_string() ? engine_.findAny(d.get<std::string>()) : nullptr;
      if (!o) error = "no object " + d.dump();
      return o;
    };
  }

  Engine engine_;
  GameObject* home_ = nullptr;
  Gauge* gauge_ = nullptr;
};

struct BadArray {
  const char* field;
  Json value;
  const char* problem;
};

TEST_F(FieldIoTest, ARefusedArrayLeavesEveryElementAsItWas) {
  // In each case the bad element comes after good ones, so a writer that stored elements as it
  // read them would be caught: with [7, 8, 9, 10, "x"] it would leave 7 to 10 behind.
  const std::vector<BadArray> cases = {
      {"marks", Json::parse(R"([7, 8, 9, 10, "x"])"), "element 4: expected a whole number"},
      {"marks", Json::parse(R"([7, 8.5])"), "element 1: expected a whole number"},
      {"names", Json::parse(R"(["c", "d", 3])"), "element 2: expected a string"},
      {"stops", Json::parse(R"(["Home", "Nowhere"])"), "element 1: no object \"Nowhere\""},
  };
  for (const BadArray& bad : cases) {
    // Every case starts from the same contents, so that what one case leaves behind cannot hide or
    // cause a failure in the next.
    gauge_->marks = {1, 2, 3};
    gauge_->names = {"a", "b"};
    gauge_->stops = {Ref<GameObject>(nullptr)};
    std::string error;
    EXPECT_FALSE(write(bad.field, bad.value, error)) << bad.field << " " << bad.value.dump();
    EXPECT_THAT(error, HasSubstr(bad.problem));
    EXPECT_EQ(gauge_->marks, (std::vector<int>{1, 2, 3})) << bad.value.dump();
    EXPECT_EQ(gauge_->names, (std::vector<std::string>{"a", "b"})) << bad.value.dump();
    // Ends the test when the size is wrong, because the next line reads element 0.
    ASSERT_EQ(gauge_->stops.size(), 1u) << bad.value.dump();
    EXPECT_EQ(gauge_->stops[0].get(), nullptr) << bad.value.dump();
  }
}

TEST_F(FieldIoTest, ARefusedEventKeepsItsBoundCalls) {
  std::string error;
  // The event first gets one good call, so that the refused write has something to lose. The
  // refused list starts with a good call too (Fill with 1); "full" for an int fails at call 1, and
  // Reset has to remain the one binding.
  ASSERT_TRUE(write("onFull", Json::parse(R"([{"target": "Home", "op": "Reset"}])"), error)) << error;
  EXPECT_FALSE(write("onFull", Json::parse(R"([{"target": "Home", "op": "Fill", "arg": 1},
                                               {"target": "Home", "op": "Fill", "arg": "full"}])"),
                     error));
  EXPECT_THAT(error, HasSubstr("call 1: Gauge.Fill takes int, got string \"full\""));
  ASSERT_EQ(gauge_->onFull.persistentCalls().size(), 1u);
  EXPECT_EQ(gauge_->onFull.persistentCalls()[0].operation, "Reset");
}

TEST_F(FieldIoTest, AnElementIsWrittenInsideTheArrayOrJustPastItsEnd) {
  gauge_->marks = {1, 2};
  std::string error;
  EXPECT_TRUE(writeElement(*gauge_, field("marks"), 1, 5, resolver(), error)) << error;
  // Index 2 equals the size, so the value is appended: [1, 5] becomes [1, 5, 6].
  EXPECT_TRUE(writeElement(*gauge_, field("marks"), 2, 6, resolver(), error)) << error;
  EXPECT_EQ(gauge_->marks, (std::vector<int>{1, 5, 6}));

  // Index 4 with three elements would leave a gap at 3, so the index is refused. Index 3 would be
  // an append, which is why the next write can fail on its value alone.
  EXPECT_FALSE(writeElement(*gauge_, field("marks"), 4, 9, resolver(), error));
  EXPECT_THAT(error, HasSubstr("index 4 is past the end of \"marks\" (3 elements)"));
  EXPECT_FALSE(writeElement(*gauge_, field("marks"), 3, "x", resolver(), error));
  EXPECT_EQ(gauge_->marks, (std::vector<int>{1, 5, 6})) << "a refused element does not lengthen the array";
  // An event is written as a JSON array, yet its calls cannot be addressed as elements.
  EXPECT_FALSE(writeElement(*gauge_, field("onFull"), 0, 1, resolver(), error));
  EXPECT_THAT(error, HasSubstr("is not an array"));
}

TEST_F(FieldIoTest, ReadsBackWhatWasWritten) {
  std::string error;
  ASSERT_TRUE(write("marks", Json::parse("[3, -4]"), error)) << error;
  ASSERT_TRUE(write("stops", Json::parse(R"(["Home", null])"), error)) << error;
  EXPECT_EQ(readField(*gauge_, field("marks")), Json::parse("[3, -4]"));
  EXPECT_EQ(readField(*gauge_, field("stops")), Json::parse(R"(["/Home", null])")) << "references read as paths";
  EXPECT_EQ(readElement(*gauge_, field("marks"), 1), Json(-4));
  EXPECT_TRUE(readElement(*gauge_, field("marks"), 2).is_null()) << "out of range reads null";
}

struct ArgCase {
  const char* json;
  Arg want;
  const char* problem;  // nullptr when accepted
};

TEST(ParseArg, AcceptsTheFourArgumentKindsAndNothingElse) {
  // The whole numbers sit around the edges of int: -2147483648 is the lowest value, 2147483648 is
  // one above the highest, and 18446744073709551615 is 2^64 - 1, which would become -1 if it were
  // squeezed into a signed type before the check. 1e39 fits a double but not a float, whose
  // largest value is about 3.4e38.
  const std::vector<ArgCase> cases = {
      {"null", std::monostate{}, nullptr},
      {"7", 7, nullptr},
      {"-2147483648", std::numeric_limits<int>::min(), nullptr},
      {"2147483648", {}, "within 32 bits"},
      {"18446744073709551615", {}, "within 32 bits"},
      {"1.5", 1.5f, nullptr},
      {"1e39", {}, "a float argument"},
      {"true", true, nullptr},
      {"\"go\"", std::string("go"), nullptr},
      {"[1]", {}, "an int, float, bool or string argument"},
      {"{}", {}, "an int, float, bool or string argument"},
  };
  for (const ArgCase& c : cases) {
    Arg got;
    std::string error;
    const bool ok = parseArg(Json::parse(c.json), got, error);
    if (c.problem) {
      EXPECT_FALSE(ok) << c.json;
      EXPECT_THAT(error, HasSubstr(c.problem)) << c.json;
    } else {
      EXPECT_TRUE(ok) << c.json << ": " << error;
      EXPECT_EQ(got, c.want) << c.json;
    }
  }
}

}  // namespace engine::scene_io::field_fixture
