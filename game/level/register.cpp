#include "game/level/register.hpp"

#include "game/level/assist_offer.hpp"
#include "game/level/detection_cue.hpp"
#include "game/level/game_manager.hpp"
#include "game/level/game_play_canvas.hpp"
#include "game/level/help_prompts.hpp"
#include "game/level/pointer_capture.hpp"
#include "game/level/rewarded_video_button.hpp"
#include "game/level/subtitles.hpp"
#include "game/level/ui_manager.hpp"

namespace game::level {

void registerComponents(engine::ComponentRegistry& registry) {
  registry.add<GameManager>();
  registry.add<UIManager>();
  registry.add<GamePlayCanvas>();
  registry.add<RewardedVideoButton>();
  registry.add<PointerCapture>();
  registry.add<DetectionCue>();
  registry.add<AssistOffer>();
  registry.add<HelpPrompts>();
  registry.add<ControlsCard>();
  registry.add<Subtitles>();
}

}  // namespace game::level
