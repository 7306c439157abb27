/*
 * Builds a plain-text table of the active soldiers for the debug panel. The panel's section calls
 * soldierList, which walks the engine's objects, writes one line for each enabled AI component and
 * puts the header in front once it knows there is at least one line. Nothing is kept between
 * calls, so the text follows the scene as it is at that moment.
 */
#include "game/npc/soldier_list.hpp"

#include <cmath>
#include <cstdio>

#include "engine/core/debug_sections.hpp"
#include "engine/core/game_object.hpp"

namespace game::npc {

namespace {

const char* sideName(int faction) {
  switch (faction) {
    case 1: return "ally";
    case 2: return "enemy";
    case 3: return "rogue";
    default: return "none";
  }
}

/// Whom the soldier is after, by name: the player (his lean point counts as him), another
/// soldier, or "none".
std::string targetName(const AI& ai) {
  const engine::GameObject* target = ai.target.get();
  if (!target) return "none";
  const engine::GameObject* player = ai.playerObj.get();
  if (player && target != player && target->transform().isChildOf(player->transform()))
    return player->name() + " (lean)";
  return target->name();
}

/// A whole number of units; a reach beyond what a line can hold reads as its order of size.
long rounded(float units) {
  if (!std::isfinite(units)) return 0;
  // Clamping to one thousand million keeps the value inside a 32-bit long, beyond whose range
  // lround has no defined result: 3e12 comes out as 1000000000.
  return std::lround(std::fmax(std::fmin(units, 1.0e9f), -1.0e9f));
}

}  // namespace

const char* awarenessName(AI::Awareness awareness) {
  switch (awareness) {
    case AI::Awareness::Calm: return "calm";
    case AI::Awareness::Heard: return "heard";
    case AI::Awareness::Searching: return "searching";
    case AI::Awareness::Seeing: return "seeing";
    case AI::Awareness::Shooting: return "shooting";
  }
  return "calm";
}

std::string soldierList(engine::Engine& engine) {
  std::string text;
  char line[256];
  engine.forEachObject([&](engine::GameObject& object) {
    if (!object.activeInHierarchy()) return;
    for (const auto& component : object.components()) {
      const auto* ai = dynamic_cast<const AI*>(component.get());
      if (!ai || !ai->isActiveAndEnabled()) continue;
      const framework::CharacterHealth* health = ai->CharacterHealthComponent.get();
      const std::string hitPoints = health ? std::to_string(rounded(health->hitPoints)) : std::string("-");
      // Names are cut to 16 characters, so a long one can't push the later columns out of line.
      std::snprintf(line, sizeof line, "%-16.16s %d %-5s  %-9s  %5ld  %7ld  %-16.16s %4s\n", object.name().c_str(),
                    ai->factionNum, sideName(ai->factionNum), awarenessName(ai->awareness()),
                    rounded(ai->attackRangeAmt), rounded(ai->listenRange), targetName(*ai).c_str(), hitPoints.c_str());
      text += line;
    }
  });
  if (text.empty()) return "no soldiers";
  // The header's seven-character faction column covers a one-digit number, the space and the
  // five-character side name of the lines below it.
  std::snprintf(line, sizeof line, "%-16s %-7s  %-9s  %5s  %7s  %-16s %4s\n", "soldier", "faction", "state", "reach",
                "hearing", "target", "hp");
  text.insert(0, line);
  text.pop_back();  // no new line after the last
  return text;
}

void addSoldierListToDebugPanel(engine::Engine& engine) {
  engine::debugSections(engine).add("Soldiers", [](engine::Engine& e) { return soldierList(e); });
}

}  // namespace game::npc
