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

void setActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (engine::GameObject* o = object.get()) o->setActive(active);
}

}  // namespace

void UseBtnScript::start() {
  isDone_ = false;
  if (!UseButton) {
    UseButton = engine().findAny(kTouchUseButton);
    borrowedTouchButton_ = static_cast<bool>(UseButton);
    if (!UseButton) engine::log::debug("UseBtnScript: no use button on screen to reveal");
  }
  setActive(UseButton, false);
  setActive(SniperPanel, false);
}

void UseBtnScript::onTriggerEnter(engine::Component& other) {
  if (!other.gameObject().compareTag("Player") || isDone_) return;
  engine::log::debug("Use Button Script");
  isDone_ = true;
  setActive(UseButton, true);
  setActive(SniperPanel, true);
  invoke("HideSniperPanel", kSniperHintSeconds);
}

void UseBtnScript::HideSniperPanel() { setActive(SniperPanel, false); }

void UseBtnScript::onDestroy() {
  if (borrowedTouchButton_) setActive(UseButton, true);
}

}  // namespace game::level
