#pragma once
// AnalyticsManager: reports presses of chosen buttons to the analytics service, as custom
// events named after the pressed button. The buttons keep their own actions; the report comes
// in addition, after them.

#include <vector>

#include "engine/core/component.hpp"
#include "engine/ui/button.hpp"

namespace game::ads {

class AnalyticsManager : public engine::Component {
  TALON_COMPONENT(AnalyticsManager, engine::Component)
 public:
  /// The buttons whose presses are reported; one listed twice reports each press twice. Read
  /// once, at creation: a button added later is not reported.
  std::vector<engine::Ref<engine::ui::Button>> Buttons;

  /// Adds the report to every button of Buttons, in order.
  void awake() override;
  /// Sends one custom event named after the UI's selected object (on a press, the pressed
  /// button). With nothing selected, nothing is sent.
  void AnalyticsEvent();
};

}  // namespace game::ads
