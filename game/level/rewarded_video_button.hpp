#pragma once
// RewardedVideoButton: sits on the continue and the skip button of the level-failed panel. A
// press shows the rewarded video, and only a video watched to the end grants the reward: the
// UIManager operation named in `Reward` ("PlayerRewards" for the continue, "PlayerSkipRewards"
// for the skip). A skipped or failed video grants nothing; when no video can be shown (offline,
// none ready, no ad orchestrator) nothing is shown either. Either way `Notice` tells the player
// why, and the button can be pressed again.

#include <string>

#include "engine/core/component.hpp"
#include "engine/ui/text.hpp"

namespace game::level {

/// What the player reads under the buttons when a press granted nothing.
inline constexpr const char* kNoVideoNotice = "No video available right now. Try again later.";
inline constexpr const char* kVideoNotWatchedNotice = "Watch the whole video to get the reward.";

class RewardedVideoButton : public engine::Component {
  TALON_COMPONENT(RewardedVideoButton, engine::Component)
 public:
  /// The UIManager operation a watched video grants.
  std::string Reward;
  /// The panel text that explains a press that granted nothing; cleared by the next press.
  engine::Ref<engine::ui::Text> Notice;

  /// Bound to the button: shows the rewarded video and waits for its outcome. The last button
  /// pressed is the one that waits; another press starts over.
  void Watch();

  /// True while a shown video's outcome is awaited.
  bool waiting() const;

 private:
  engine::Routine AwaitOutcome();
  void tell(const char* text);
  void grant();
};

}  // namespace game::level
