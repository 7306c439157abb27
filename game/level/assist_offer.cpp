/*
 * Turns the opening of a panel into a recorded loss and, when that loss earns one, an offer of
 * help. The result of recordLoss is kept in offered_, which drives the question text and the box
 * and also gates both answers. Accept and Decline do nothing while it is None, and close sets it
 * back to None, so an offer can be answered only once.
 */
#include "game/level/assist_offer.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/core/type_builder.hpp"
#include "game/level/game_manager.hpp"
#include "game/progress/stored_keys.hpp"

namespace game::level {

TALON_DEFINE_COMPONENT(AssistOffer) {
  b.field("Box", &AssistOffer::Box);
  b.field("Question", &AssistOffer::Question);
  b.op("Accept", &AssistOffer::Accept);
  b.op("Decline", &AssistOffer::Decline);
}

// A running GameManager wins over the stored number, because its awake may have replaced an
// out-of-range stored level with a playable one.
int AssistOffer::level() const {
  if (const GameManager* manager = GameManager::instance.get()) return manager->LevelNumber;
  return engine().settings().getInt(progress::keys::kLevel, 0);
}

void AssistOffer::onEnable() {
  offered_ = progress::recordLoss(engine().settings(), level());
  if (engine::ui::Text* question = Question.get()) question->text = progress::assistQuestion(offered_);
  // Set either way, so a box left showing from an earlier opening is hidden when this loss brings
  // no offer.
  if (engine::GameObject* box = Box.get()) box->setActive(offered_ != progress::Assist::None);
  if (offered_ != progress::Assist::None) engine::log::info("assist: offered for mission " + std::to_string(level()));
}

void AssistOffer::close() {
  offered_ = progress::Assist::None;
  if (engine::GameObject* box = Box.get()) box->setActive(false);
}

void AssistOffer::Accept() {
  if (offered_ == progress::Assist::None) return;
  // Recorded before ApplyAutoFire, which reads the settings store again instead of taking a value
  // from here.
  progress::acceptAssist(engine().settings(), offered_);
  // The aid switches at once, for a continue as much as for a restart.
  if (GameManager* manager = GameManager::instance.get()) manager->ApplyAutoFire();
  engine::log::info("assist: accepted for mission " + std::to_string(level()));
  close();
}

void AssistOffer::Decline() {
  if (offered_ == progress::Assist::None) return;
  progress::declineAssist(engine().settings(), level());
  engine::log::info("assist: declined for mission " + std::to_string(level()));
  close();
}

}  // namespace game::level
