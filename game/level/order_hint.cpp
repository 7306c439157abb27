/*
 * Each late update asks the player's useAim what the use command would do and turns the answer
 * into a label. words builds the text, useControl names the control, and show writes it and hides
 * the label's object when the text is empty.
 */
#include "game/level/order_hint.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/type_builder.hpp"
#include "engine/input/bindings.hpp"
#include "engine/input/devices.hpp"

namespace game::level {

TALON_DEFINE_COMPONENT(OrderHint) {
  b.field("hint", &OrderHint::hint);
  // After the player's own frame, before the view's last late updates.
  b.executionOrder(500);
}

void OrderHint::start() { show({}); }

std::string OrderHint::words(framework::UseAim::Action action, std::string_view control) {
  std::string_view order;
  switch (action) {
    case framework::UseAim::Action::Follow: order = kHintFollow; break;
    case framework::UseAim::Action::Hold: order = kHintHold; break;
    case framework::UseAim::Action::MoveHere: order = kHintMove; break;
    // Returns before the brackets are added, so no order gives an empty string, which show takes
    // as hidden.
    case framework::UseAim::Action::None: return {};
  }
  return "[" + std::string(control) + "] " + std::string(order);
}

std::string OrderHint::useControl() const {
  const auto* devices = engine().service<engine::input::InputDevices>();
  // With no device service there are no bindings to read, so a fixed key name stands in.
  if (!devices) return "F";
  if (devices->touchControlsShown()) return "USE";
  const auto& buttons = devices->bindings().buttons;
  const auto use = buttons.find("Use");
  if (use == buttons.end() || use->second.empty()) return "USE";
  // "Key:F" reads "F"; the other devices keep their names ("Pad:dpup").
  const std::string name = engine::input::controlName(use->second.front());
  // rfind from position 0 matches only at the start, so the four characters cut are always the
  // prefix.
  return name.rfind("Key:", 0) == 0 ? name.substr(4) : name;
}

void OrderHint::lateUpdate() {
  // Looked up again each frame until a player is found, and once more if the reference goes empty.
  if (!player_)
    if (engine::GameObject* object = engine().findWithTag("Player")) player_ = object->getComponent<framework::ShooterPlayer>();
  const framework::ShooterPlayer* player = player_.get();
  if (!player || player->dead) {
    show({});
    return;
  }
  const framework::UseAim::Action action = player->useAim().action;
  show(action == framework::UseAim::Action::None ? std::string() : words(action, useControl()));
}

void OrderHint::show(const std::string& text) {
  engine::ui::Text* label = hint.get();
  if (!label) return;
  // Text and active state are each written only on a change, as this runs every frame.
  if (label->text != text) label->text = text;
  const bool visible = !text.empty();
  if (label->gameObject().activeSelf() != visible) label->gameObject().setActive(visible);
}

}  // namespace game::level
