/*
 * Works out once a frame whether a mission is being played and passes the answer on. update()
 * stores missionPlayed() in `playing`, then uses it to ask for pointer capture, to let look input
 * through and to accept the auto-fire key. Nothing is remembered between frames, so a panel or an
 * ad takes effect in the next update().
 */
#include "game/level/pointer_capture.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/type_builder.hpp"
#include "engine/input/input.hpp"
#include "game/level/game_manager.hpp"
#include "game/level/ui_manager.hpp"
#include "services/ad_screen.hpp"

namespace game::level {

TALON_DEFINE_COMPONENT(PointerCapture) {
  b.executionOrder(kPointerCaptureOrder);
  b.field("input", &PointerCapture::input);
  b.field("playing", &PointerCapture::playing);
}

namespace {

// A reference with no object counts as not shown, so a scene may leave a panel unset.
bool shown(const engine::Ref<engine::GameObject>& object) {
  const engine::GameObject* o = object.get();
  return o && o->activeInHierarchy();
}

}  // namespace

void PointerCapture::start() {
  if (!input.get())
    if (engine::GameObject* player = engine().findWithTag("Player")) input = player->getComponent<framework::InputState>();
}

bool PointerCapture::missionPlayed() const {
  if (time().timeScale() <= 0.0f) return false;
  const UIManager* hud = UIManager::instance.get();
  if (!hud || !hud->gameObject().activeInHierarchy()) return false;
  // The HUD hides its items for every panel; the loss shows its panel a second before that.
  const bool hudUp = hud->HUD_item.empty() || std::any_of(hud->HUD_item.begin(), hud->HUD_item.end(), shown);
  // A HUD with no items listed counts as up, since it has nothing that could be hidden.
  if (!hudUp || shown(hud->Pause_Panel) || shown(hud->Complete_Panel) || shown(hud->Fail_Panel)) return false;
  const auto* ads = engine().service<services::AdScreen>();
  // Without an ad screen service there is no ad to wait for.
  return !ads || ads->cardCount() == 0;
}

void PointerCapture::update() {
  playing = missionPlayed();
  auto* keys = engine().service<engine::input::Input>();
  if (keys) keys->setPointerCaptureWanted(playing);
  if (framework::InputState* state = input.get()) state->acceptLook = playing;
  if (playing && keys && keys->buttonDown("AutoFire")) {
    if (GameManager* manager = GameManager::instance.get()) manager->UseAutoFire();
  }
}

// update() no longer runs after this, so look input is switched back on here; otherwise a
// component disabled during a pause would leave the player unable to turn.
void PointerCapture::onDisable() {
  playing = false;
  if (auto* keys = engine().service<engine::input::Input>()) keys->setPointerCaptureWanted(false);
  if (framework::InputState* state = input.get()) state->acceptLook = true;
}

}  // namespace game::level
