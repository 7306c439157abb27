#pragma once
// AssistOffer: on the fail panel. Each time the panel opens it counts the loss of the mission
// (game/progress/assist.hpp); from the third loss in a row it shows its Box asking whether to
// switch on the auto-fire aid for the next try (or, with the aid on, to lower the difficulty).
// "Accept" takes the help, "Decline" turns it down for that mission for good; either hides the
// box.

#include "engine/core/component.hpp"
#include "engine/ui/text.hpp"
#include "game/progress/assist.hpp"

namespace game::level {

class AssistOffer : public engine::Component {
  TALON_COMPONENT(AssistOffer, engine::Component)
 public:
  /// The offer: hidden until made.
  engine::Ref<engine::GameObject> Box;
  /// Where the question is asked.
  engine::Ref<engine::ui::Text> Question;

  /// The panel opened: a loss to count, and maybe the offer.
  void onEnable() override;
  void Accept();
  void Decline();

  /// The help offered now (None once answered).
  progress::Assist offered() const { return offered_; }

 private:
  int level() const;
  void close();
  progress::Assist offered_ = progress::Assist::None;
};

}  // namespace game::level
