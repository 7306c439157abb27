#pragma once
// Stand-ins for the menu and the game scene until the real menus and levels arrive: small
// components that show the engine's pieces working (bound buttons, fields, routines, input,
// the settings store and scene loads).

#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"

namespace app {

class PlaceholderMenu : public engine::Component {
  TALON_COMPONENT(PlaceholderMenu, engine::Component)
 public:
  int clicks = 0;
  float volume = 1.0f;
  float turnSpeed = 0.0f;  // degrees per second about the up axis
  std::string title = "Talon";
  std::vector<int> levelTimes;
  std::vector<std::string> levelNames;
  std::vector<engine::Ref<engine::ui::Button>> buttons;
  engine::Ref<engine::GameObject> panel;
  engine::Ref<engine::ui::Text> label;
  float lastHorizontal = 0.0f;
  bool fireHeld = false;

  void start() override;
  void update() override;

  void Count();
  void Add(int amount);
  void SetTitle(std::string text);
  void ShowPanel(bool show);
  void SetVolume(float value);
  void SavePoints();
  void Play();
  void PlayAsync();
  void Freeze();
  engine::Routine Blink();
};

class PlaceholderLevel : public engine::Component {
  TALON_COMPONENT(PlaceholderLevel, engine::Component)
 public:
  int framesSeen = 0;
  void start() override;
  void update() override;
  void Home();
};

void registerPlaceholderComponents(engine::ComponentRegistry& registry);

}  // namespace app
