// Scene files set the UI through the component registry: every type is registered under its
// name with the fields a menu or HUD needs.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.hpp"
#include "engine/scene_io/field_io.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/register.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"

namespace engine::ui {
namespace {

using scene_io::Json;

// The constructor body runs after both members are initialised, so the component types are
// registered once the engine and its scene exist and before a test body starts. Tests then build
// objects through `add` and `set`, which look types and fields up by name, so a renamed or
// unregistered one fails here.
class UiSceneFields : public ::testing::Test {
 protected:
  UiSceneFields() { registerComponents(engine_.registry()); }

  /// Adds a component by its registered type name, as the scene loader does.
  Component& add(GameObject& o, const char* typeName) {
    const ComponentType* type = engine_.registry().find(typeName);
    // It throws because a gtest ASSERT returns from its function without a value, which a function
    // returning a reference cannot do.
    if (!type) throw std::runtime_error(std::string("not registered: ") + typeName);
    return o.addComponent(type->create());
  }
  /// Writes `value` into field `name`, as a scene file would; designators are object names.
  void set(Component& c, const char* name, const Json& value) {
    const FieldInfo* field = c.type().field(name);
    // A missing field leaves `set` here, before `field` is dereferenced below. The calling test
    // still goes on with its next line, so one run can list several missing fields.
    ASSERT_NE(field, nullptr) << c.type().name() << " has no field " << name;
    std::string error;
    // Turns an object designator into an object. Anything but a string, or a name no object has,
    // gives null and fills `err`, so an object has to be created before a field can name it.
    auto resolve = [this](const Json& d, std::string& err) -> GameObject* {
      GameObject* o = d.is_string() ? engine_.findAny(d.get<std::string>()) : nullptr;
      if (!o) err = "no such object";
      return o;
    };
    EXPECT_TRUE(scene_io::writeField(c, *field, value, resolve, error)) << c.type().name() << "." << name << ": " << error;
  }

  Engine engine_;
  // Initialised from `engine_`, so it has to stay declared after it: members are initialised in
  // order of declaration.
  Scene& scene_ = engine_.createScene("ui");
};

// One small menu sets fields of each kind: numbers, flags, strings, vectors, colors and an object
// reference. The checks then read the typed components, the laid-out rectangle and a click, so a
// value has to be stored and also take effect.
TEST_F(UiSceneFields, AMenuBuiltFromFieldsLaysOutAndResponds) {
  GameObject& root = scene_.createObject("Canvas");
  Component& canvas = add(root, "Canvas");
  set(canvas, "sortOrder", 3);
  set(canvas, "referenceResolution", Json::array({640, 400}));
  set(canvas, "scaleWithScreenSize", true);
  set(canvas, "matchWidthOrHeight", 1.0);

  GameObject& play = scene_.createObject("Play", &root.transform());
  // The graphic sits on a child object, not on the button's own, so `targetGraphic` can only find
  // it through the name "Face".
  GameObject& face = scene_.createObject("Face", &play.transform());
  Component& rect = add(play, "RectTransform");
  set(rect, "anchorMin", Json::array({0, 0}));
  set(rect, "anchorMax", Json::array({0, 0}));
  set(rect, "pivot", Json::array({0, 0}));
  set(rect, "anchoredPosition", Json::array({10, 20}));
  set(rect, "sizeDelta", Json::array({100, 30}));
  // The image refuses raycasts while the label on Play accepts them, which leaves the label as the
  // graphic that can receive the click at the end.
  Component& image = add(face, "Image");
  set(image, "sprite", "ui/play.png");
  set(image, "color", "#ff000080");
  set(image, "raycastTarget", false);
  set(image, "fillAmount", 0.5);
  Component& label = add(play, "Text");
  set(label, "text", "Play");
  set(label, "fontSize", 32);
  set(label, "alignment", Json::array({0, 1}));
  set(label, "color", Json::array({0, 0, 0, 1}));
  set(label, "raycastTarget", true);
  Component& button = add(play, "Button");
  set(button, "interactable", true);
  set(button, "targetGraphic", "Face");
  set(button, "disabledColor", Json::array({0.2, 0.2, 0.2, 1}));

  GameObject& bar = scene_.createObject("Loading", &root.transform());
  // The range 0 to 10 and the whole-number flag are in place before the value is written, so 4.6
  // ends up as 5.
  Component& slider = add(bar, "Slider");
  set(slider, "minValue", 0);
  set(slider, "maxValue", 10);
  set(slider, "wholeNumbers", true);
  set(slider, "value", 4.6);
  Component& toggle = add(bar, "Toggle");
  set(toggle, "isOn", true);

  auto& b = static_cast<Button&>(button);
  EXPECT_EQ(b.graphic(), &static_cast<Image&>(image));
  // In the eight-digit form the last pair is alpha: 80 in hex is 128, giving 128/255.
  EXPECT_EQ(static_cast<Image&>(image).color, Color(1.0f, 0.0f, 0.0f, 128.0f / 255.0f));
  EXPECT_EQ(static_cast<Text&>(label).alignment, Vec2(0.0f, 1.0f));
  EXPECT_EQ(static_cast<Slider&>(slider).value(), 5.0f);
  EXPECT_TRUE(static_cast<Toggle&>(toggle).isOn());

  // 1280 × 800 is twice the 640 × 400 reference.
  const ScreenRect r = screenRectOf(play);
  // Anchors and pivot are all zero, so the position runs from the canvas corner to the rectangle's
  // own corner: (10, 20) × 2 = (20, 40), and the size (100, 30) × 2 = (200, 60).
  EXPECT_EQ(r.min, Vec2(20.0f, 40.0f));
  EXPECT_EQ(r.size, Vec2(200.0f, 60.0f));
  // The point is in screen pixels and lies inside the scaled rectangle, which spans 20 to 220
  // across and 40 to 100 up.
  EXPECT_TRUE(eventSystem(engine_).pointerClick({30, 50})) << "the label takes the press for its button";
}

TEST_F(UiSceneFields, ControlsShareTheBaseFieldsAndTheBaseIsNotPlaceable) {
  for (const char* name : {"Button", "Slider", "Toggle"}) {
    const ComponentType* type = engine_.registry().find(name);
    // Stops the test before a null `type` is used in the inner loop.
    ASSERT_NE(type, nullptr) << name;
    for (const char* field : {"interactable", "targetGraphic", "normalColor", "highlightedColor", "pressedColor",
                              "disabledColor"})
      EXPECT_NE(type->field(field), nullptr) << name << "." << field;
  }
  const ComponentType* base = engine_.registry().find("Selectable");
  ASSERT_NE(base, nullptr);
  // The base is found by name like its controls, but it is marked abstract, which is how the
  // registry tells it from a type an object can carry.
  EXPECT_TRUE(base->isAbstract());
}

}  // namespace
}  // namespace engine::ui
