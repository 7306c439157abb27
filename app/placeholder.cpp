/*
 * Two small components that hand over to each other through scene loads: the menu loads scene 1
 * and the level loads scene 0. The menu turns its object and counts clicks from the Fire button or
 * from its operations, which work on the same public fields that the table below lists by name.
 * Both types reach the engine through the register function at the end.
 */
#include "app/placeholder.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/core/type_builder.hpp"
#include "engine/input/input.hpp"

namespace app {

// Pairs each name with a member, and some fields with limits: volume runs from 0 to 1 and level
// times must be above 0. A renamed member needs its string checked too, since the compiler sees no
// link between them.
TALON_DEFINE_COMPONENT(PlaceholderMenu) {
  b.field("clicks", &PlaceholderMenu::clicks);
  b.field("volume", &PlaceholderMenu::volume, {.min = 0, .max = 1});
  b.field("turnSpeed", &PlaceholderMenu::turnSpeed);
  b.field("title", &PlaceholderMenu::title);
  b.field("levelTimes", &PlaceholderMenu::levelTimes, {.above = 0});
  b.field("levelNames", &PlaceholderMenu::levelNames);
  b.field("buttons", &PlaceholderMenu::buttons);
  b.field("panel", &PlaceholderMenu::panel);
  b.field("label", &PlaceholderMenu::label);
  b.field("lastHorizontal", &PlaceholderMenu::lastHorizontal);
  b.field("fireHeld", &PlaceholderMenu::fireHeld);
  b.op("Count", &PlaceholderMenu::Count);
  b.op("Add", &PlaceholderMenu::Add);
  b.op("SetTitle", &PlaceholderMenu::SetTitle);
  b.op("ShowPanel", &PlaceholderMenu::ShowPanel);
  b.op("SetVolume", &PlaceholderMenu::SetVolume);
  b.op("SavePoints", &PlaceholderMenu::SavePoints);
  b.op("Play", &PlaceholderMenu::Play);
  b.op("PlayAsync", &PlaceholderMenu::PlayAsync);
  b.op("Freeze", &PlaceholderMenu::Freeze);
  b.op("Blink", &PlaceholderMenu::Blink);
}

void PlaceholderMenu::start() {
  if (label) label->text = title;
  engine::log::info("menu ready: " + title);
}

void PlaceholderMenu::update() {
  transform().rotate({0.0f, turnSpeed * time().deltaTime(), 0.0f});
  // Without an input service the object still turns, and lastHorizontal and fireHeld keep their
  // last values.
  if (auto* input = engine().service<engine::input::Input>()) {
    lastHorizontal = input->axis("Horizontal");
    fireHeld = input->button("Fire");
    if (input->buttonDown("Fire")) ++clicks;
  }
}

void PlaceholderMenu::Count() { ++clicks; }
void PlaceholderMenu::Add(int amount) { clicks += amount; }

// Needs label to be set, whereas start() passes over an empty one. The label is filled from title
// because text has been moved from by then.
void PlaceholderMenu::SetTitle(std::string text) {
  title = std::move(text);
  label->text = title;
}

void PlaceholderMenu::ShowPanel(bool show) { panel->setActive(show); }
void PlaceholderMenu::SetVolume(float value) { volume = value; }
void PlaceholderMenu::SavePoints() { engine().settings().setInt("Points", clicks); }
void PlaceholderMenu::Play() { engine().loadScene(1); }
void PlaceholderMenu::PlayAsync() { engine().loadSceneAsync(1); }
// Blink waits in game time, so a freeze during its half second leaves the panel showing until the
// time scale is raised again.
void PlaceholderMenu::Freeze() { engine().time().setTimeScale(0.0f); }

engine::Routine PlaceholderMenu::Blink() {
  // Shows the panel for half a second of game time.
  panel->setActive(true);
  co_await engine::Seconds(0.5f);
  panel->setActive(false);
}

TALON_DEFINE_COMPONENT(PlaceholderLevel) {
  b.field("framesSeen", &PlaceholderLevel::framesSeen);
  b.op("Home", &PlaceholderLevel::Home);
}

void PlaceholderLevel::start() { engine::log::info("level placeholder started"); }
void PlaceholderLevel::update() { ++framesSeen; }
void PlaceholderLevel::Home() { engine().loadScene(0); }

void registerPlaceholderComponents(engine::ComponentRegistry& registry) {
  registry.add<PlaceholderMenu>();
  registry.add<PlaceholderLevel>();
}

}  // namespace app
