#pragma once
// The soldiers' list on the debug panel (F1): one line per soldier alive in the loaded scenes,
// with what the perception overlay (F3) draws of him: his side, his state (calm, heard,
// searching, seeing, shooting), his reach and his hearing, his target and his hit points.

#include <string>

#include "engine/core/engine.hpp"
#include "game/npc/ai.hpp"

namespace game::npc {

/// The state's word as the list shows it: "calm", "heard", "searching", "seeing", "shooting".
const char* awarenessName(AI::Awareness awareness);

/// The list's text: a header line, then a line per soldier active in the scenes, in scene
/// order; "no soldiers" when there is none. Reach and hearing are in units, rounded.
std::string soldierList(engine::Engine& engine);

/// Adds the list to the debug panel of `engine` as its "Soldiers" section.
void addSoldierListToDebugPanel(engine::Engine& engine);

}  // namespace game::npc
