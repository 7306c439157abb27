/*
 * Runs the options panel and two small components that use the same stored settings. The settings
 * store holds the truth: change and Defaults write to it, call applyStoredOptions so the game
 * follows, then refresh the texts by reading the store again. The rows only tie an option's spec
 * to the Text that shows it, and are searched for once, on the first onEnable or Defaults.
 */
#include "game/options/options_menu.hpp"

#include <algorithm>
#include <cctype>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/type_builder.hpp"
#include "framework/player/shooter_player.hpp"
#include "game/options/apply_options.hpp"
#include "game/progress/difficulty.hpp"

namespace game::options {

TALON_DEFINE_COMPONENT(OptionsMenu) {
  b.field("closeWhenShown", &OptionsMenu::closeWhenShown);
  b.op("Increase", &OptionsMenu::Increase);
  b.op("Decrease", &OptionsMenu::Decrease);
  b.op("Defaults", &OptionsMenu::Defaults);
}

TALON_DEFINE_COMPONENT(OptionsApplier) { b.field("scalePlayerHitPoints", &OptionsApplier::scalePlayerHitPoints); }

TALON_DEFINE_COMPONENT(DifficultyLabel) { b.field("prefix", &DifficultyLabel::prefix); }

// --- OptionsMenu -----------------------------------------------------------------------------

void OptionsMenu::findRows() {
  // Set even when no row turns up, so the search isn't repeated; rows added to the panel later
  // aren't picked up.
  found_ = true;
  rows_.clear();
  // Depth first in the panel's order, so the rows keep the order they are laid out in.
  std::vector<engine::Transform*> open{&transform()};
  while (!open.empty()) {
    engine::Transform* t = open.back();
    open.pop_back();
    if (const progress::OptionSpec* spec = progress::findOption(t->gameObject().name())) {
      engine::ui::Text* value = nullptr;
      for (engine::Transform* child : t->children())
        if (child->gameObject().name() == "Value") value = child->gameObject().getComponent<engine::ui::Text>();
      if (value) rows_.push_back({spec, value});
      else engine::log::warning("OptionsMenu: the row \"" + t->gameObject().name() + "\" has no Value text");
    }
    // The stack gives back the last push first, so children go on in reverse: for A, B, C the
    // pushes are C, B, A, and A is visited next, with everything below it before B.
    const auto& children = t->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) open.push_back(*it);
  }
}

std::vector<std::string> OptionsMenu::keys() const {
  std::vector<std::string> out;
  for (const Row& row : rows_) out.emplace_back(row.spec->key);
  return out;
}

void OptionsMenu::onEnable() {
  if (!found_) findRows();
  refresh();
}

void OptionsMenu::refresh() {
  const engine::SettingsStore& store = engine().settings();
  for (const Row& row : rows_)
    if (engine::ui::Text* text = row.value.get()) text->text = progress::showOption(*row.spec, progress::readOption(store, *row.spec));
}

// Works on any known key, whether or not the panel has a row for it; an unknown one is logged and
// nothing is stored.
void OptionsMenu::change(const std::string& key, int direction) {
  const progress::OptionSpec* spec = progress::findOption(key);
  if (!spec) {
    engine::log::warning("OptionsMenu: no option \"" + key + "\"");
    return;
  }
  engine::SettingsStore& store = engine().settings();
  const float now = progress::readOption(store, *spec);
  progress::writeOption(store, *spec, progress::stepOption(*spec, now, direction));
  applyStoredOptions(engine());
  refresh();
}

void OptionsMenu::update() {
  const engine::GameObject* watched = closeWhenShown.get();
  if (watched && watched->activeInHierarchy()) gameObject().setActive(false);
}

void OptionsMenu::Increase(std::string key) { change(key, +1); }
void OptionsMenu::Decrease(std::string key) { change(key, -1); }

void OptionsMenu::Defaults() {
  if (!found_) findRows();
  engine::SettingsStore& store = engine().settings();
  // Removing the key, instead of storing a default, leaves it to the reading side to supply one.
  // Options without a row here keep their values.
  for (const Row& row : rows_) store.deleteKey(row.spec->key);
  applyStoredOptions(engine());
  refresh();
}

// --- OptionsApplier --------------------------------------------------------------------------

void OptionsApplier::start() {
  applyStoredOptions(engine());
  if (!scalePlayerHitPoints) return;
  auto* player = engine().findObjectOfType<framework::ShooterPlayer>();
  if (!player) return;
  const float scale = progress::difficultyScales(progress::storedDifficulty(engine().settings())).playerHitPoints;
  // Both are multiplied, so the share of health left stays the same: 80 of 100 at a scale of 1.5
  // becomes 120 of 150. A second run on the same player would scale again.
  player->maxHitPoints *= scale;
  player->hitPoints *= scale;
}

// --- DifficultyLabel -------------------------------------------------------------------------

void DifficultyLabel::onEnable() {
  auto* text = gameObject().getComponent<engine::ui::Text>();
  if (!text) return;
  std::string name = progress::difficultyName(progress::storedDifficulty(engine().settings()));
  // toupper is undefined for most negative values, which a plain char can hold, hence the unsigned
  // char parameter.
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  text->text = prefix + name;
}

}  // namespace game::options
