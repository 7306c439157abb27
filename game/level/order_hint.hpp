#pragma once
// OrderHint: the HUD's word on what "Use" will do where the player aims. Aimed at an ally who
// takes orders it offers "Follow me" or "Hold here"; aimed at open ground while allies follow
// him, "Move here". Each hint names what gives the command: the key bound to "Use", or the
// on-screen USE button while the touch controls show. Otherwise the hint is hidden.

#include <string>
#include <string_view>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/ui/text.hpp"
#include "framework/player/shooter_player.hpp"

namespace game::level {

inline constexpr std::string_view kHintFollow = "Follow me";
inline constexpr std::string_view kHintHold = "Hold here";
inline constexpr std::string_view kHintMove = "Move here";

class OrderHint : public engine::Component {
  TALON_COMPONENT(OrderHint, engine::Component)
 public:
  /// The hint's text; its object is shown only while there is a hint.
  engine::Ref<engine::ui::Text> hint;

  void start() override;
  /// Reads what the player's use command would do this frame.
  void lateUpdate() override;

  /// The hint for `action` given by `control` ("[F] Follow me"); empty for no order.
  static std::string words(framework::UseAim::Action action, std::string_view control);
  /// What gives the use command now: "USE" while the touch controls show, else the first key
  /// (or button) bound to "Use".
  std::string useControl() const;

 private:
  void show(const std::string& text);
  engine::Ref<framework::ShooterPlayer> player_;
};

}  // namespace game::level
