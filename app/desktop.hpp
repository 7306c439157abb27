#pragma once
// The desktop game: the window (or an offscreen surface for screenshots), the real clock, and
// the screen requests the menu makes.

#include <filesystem>
#include <memory>

#include "app/game_app.hpp"
#include "engine/render/render_loop.hpp"

namespace app {

/// Opens what `options` asks to see: a window, or an offscreen surface for --screenshot or
/// --timedemo in a headless run or where there is no display. Returns nullptr when the game runs headless: asked
/// for, or no display here (then `options.headless` is set and the reason is printed in one line).
std::unique_ptr<engine::render::RenderContext> openView(Options& options, const std::filesystem::path& content);

/// Runs frames on the real clock (or the fixed step when headless) until the window closes, the
/// player quits, or --frames / --seconds is reached; then writes --screenshot. Returns the exit code.
int runWithView(GameApp& game, engine::render::RenderContext& view);

}  // namespace app
