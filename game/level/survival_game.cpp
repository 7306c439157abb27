/*
 * Spawns bottles through a chain of routines and counts the player's losses. start() begins the
 * chain, and each SpawnBottle starts its successor after the wait. ChanceLoss counts down
 * separately and hands the end of the run to UIManager.
 */
#include "game/level/survival_game.hpp"

#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/type_builder.hpp"
#include "game/level/ui_manager.hpp"

namespace game::level {

namespace log = engine::log;

// Gives the registration below access to private members, which a nested struct may name.
struct SurvivalGame::Fields {
  static constexpr int SurvivalGame::*Chances = &SurvivalGame::Chances_;
  static constexpr int SurvivalGame::*z = &SurvivalGame::z_;
  static constexpr int SurvivalGame::*x = &SurvivalGame::x_;
};

TALON_DEFINE_COMPONENT(SurvivalGame) {
  b.field("Bottles", &SurvivalGame::Bottles);
  b.field("Chances", SurvivalGame::Fields::Chances);
  b.field("ChancesText", &SurvivalGame::ChancesText);
  b.field("z", SurvivalGame::Fields::z);
  b.field("x", SurvivalGame::Fields::x);
  b.op("ChanceLoss", &SurvivalGame::ChanceLoss);
  b.op("RefillChances", &SurvivalGame::RefillChances);
  // start() and SpawnBottle() start the routine by this name alone, so the strings have to match.
  b.op("SpawnBottle", &SurvivalGame::SpawnBottle);
}

void SurvivalGame::start() {
  Chances_ = kStartingChances;
  x_ = kStartingChances;
  startRoutine("SpawnBottle");
}

engine::Routine SurvivalGame::SpawnBottle() {
  if (Bottles.empty()) {
    if (!reportedNoBottles_) log::error("SurvivalGame on \"" + gameObject().name() + "\": no bottle templates, nothing spawns");
    reportedNoBottles_ = true;
    co_return;
  }
  // The index relies on an exclusive upper bound: three templates give 0, 1 or 2.
  const int r = engine::random().range(0, static_cast<int>(Bottles.size()));
  if (engine::GameObject* bottle = Bottles[static_cast<size_t>(r)].get()) {
    // A template kept switched off in the scene comes alive as its copy.
    engine().instantiate(*bottle, transform().position(), transform().rotation()).setActive(true);
  } else
    log::warning("SurvivalGame: bottle template " + std::to_string(r) + " is missing");
  // A missing template reaches this wait too, so one empty slot does not break the chain.
  co_await engine::Seconds(kBottleInterval);
  startRoutine("SpawnBottle");
  log::debug("Send It");
}

void SurvivalGame::ChanceLoss() {
  --x_;
  if (engine::ui::Text* text = ChancesText.get()) text->text = std::to_string(x_);
  // From 10, the tenth loss gives 0 and ends the level; an eleventh gives -1 and returns here.
  if (x_ != 0) return;
  if (UIManager* hud = UIManager::instance.get())
    hud->Game_Loss();
  else
    log::warning("SurvivalGame: the chances ran out but there is no UIManager to end the level");
}

void SurvivalGame::RefillChances() {
  ++z_;
  if (z_ == kRefillCalls) Chances_ = kStartingChances;
}

}  // namespace game::level
