/*
 * Keeps a use button hidden until the player first walks into the trigger zone, then shows it
 * together with a brief hint. start() hides both, onTriggerEnter() shows both once and schedules
 * HideSniperPanel, and onDestroy() shows the button again. The button is the scene's UseButton or,
 * when that is unset, the touch layer's control, held in touch_ while it is hidden.
 */
#include "game/level/use_btn_script.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/type_builder.hpp"

namespace game::level {

struct UseBtnScript::Fields {
  static constexpr bool UseBtnScript::*isDone = &UseBtnScript::isDone_;
};

TALON_DEFINE_COMPONENT(UseBtnScript) {
  b.field("UseButton", &UseBtnScript::UseButton);
  b.field("isDone", UseBtnScript::Fields::isDone);
  b.field("SniperPanel", &UseBtnScript::SniperPanel);
  b.op("HideSniperPanel", &UseBtnScript::HideSniperPanel);
}

namespace {

void setWidgetActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (engine::GameObject* o = object.get()) o->setActive(active);
}

}  // namespace

void UseBtnScript::showUseButton(bool shown) {
  if (engine::input::TouchControls* touch = touch_.get()) {
    touch->showControl(kTouchUseButton, shown);
    // Once the control is revealed the reference is dropped, so onDestroy() leaves the touch layer
    // alone.
    if (shown) touch_ = nullptr;
  }
  setWidgetActive(UseButton, shown);
}

void UseBtnScript::start() {
  isDone_ = false;
  // The touch controls show their buttons every frame: the one to keep hidden is told to them.
  if (!UseButton) {
    touch_ = engine().findObjectOfType<engine::input::TouchControls>(true);
    if (!touch_) engine::log::debug("UseBtnScript: no use button on screen to reveal");
  }
  showUseButton(false);
  setWidgetActive(SniperPanel, false);
}

void UseBtnScript::onTriggerEnter(engine::Component& other) {
  if (!other.gameObject().compareTag("Player") || isDone_) return;
  engine::log::debug("Use Button Script");
  // Set on the player's first entry, so later ones neither reopen the hint nor schedule another
  // hide.
  isDone_ = true;
  showUseButton(true);
  setWidgetActive(SniperPanel, true);
  invoke("HideSniperPanel", kSniperHintSeconds);
}

void UseBtnScript::HideSniperPanel() { setWidgetActive(SniperPanel, false); }

void UseBtnScript::onDestroy() { showUseButton(true); }

}  // namespace game::level
