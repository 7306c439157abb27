/*
 * Hands the level's component types to the engine's registry, one add call for each type. It keeps
 * no state and creates no components; the registry passed in receives everything. The work each
 * type does, and the fields and operations it offers by name, are defined beside the type itself.
 */
#include "game/level/register.hpp"

#include "game/level/assist_offer.hpp"
#include "game/level/check_point_manager.hpp"
#include "game/level/checkpoint.hpp"
#include "game/level/courier_escape.hpp"
#include "game/level/crosshair_hider.hpp"
#include "game/level/detection_cue.hpp"
#include "game/level/environment_settings.hpp"
#include "game/level/game_manager.hpp"
#include "game/level/game_play_canvas.hpp"
#include "game/level/help_prompts.hpp"
#include "game/level/level8.hpp"
#include "game/level/level_content.hpp"
#include "game/level/order_hint.hpp"
#include "game/level/panel_deactive.hpp"
#include "game/level/plant_explosives.hpp"
#include "game/level/pointer_capture.hpp"
#include "game/level/rewarded_video_button.hpp"
#include "game/level/voice_captions.hpp"
#include "game/level/survival_bottle.hpp"
#include "game/level/survival_game.hpp"
#include "game/level/tarn_tweaks.hpp"
#include "game/level/timeline_scripts.hpp"
#include "game/level/trigger_level_fail.hpp"
#include "game/level/ui_manager.hpp"
#include "game/level/use_btn_script.hpp"

namespace game::level {

// Each add names a concrete class, so the header that declares the class has to be included above.
// A type dropped from this list is no longer registered here, even though its own file still
// compiles. A new component of the level therefore needs both its include and its line here.
void registerComponents(engine::ComponentRegistry& registry) {
  registry.add<GameManager>();
  registry.add<LevelContent>();
  registry.add<UIManager>();
  registry.add<GamePlayCanvas>();
  registry.add<RewardedVideoButton>();
  registry.add<PointerCapture>();
  registry.add<DetectionCue>();
  registry.add<SurvivalGame>();
  registry.add<SurvivalBottle>();
  registry.add<CheckPointManager>();
  registry.add<Checkpoint>();
  registry.add<PlantExplosives>();
  registry.add<UseBtnScript>();
  registry.add<TriggerLevelFail>();
  registry.add<CourierEscape>();
  registry.add<Level8>();
  registry.add<EnvironmentSettings>();
  registry.add<TimelineScripts>();
  registry.add<CrosshairHider>();
  registry.add<PanelDeactive>();
  registry.add<TarnTweaks>();
  registry.add<OrderHint>();
  registry.add<AssistOffer>();
  registry.add<HelpPrompts>();
  registry.add<ControlsCard>();
  registry.add<VoiceCaptions>();
}

}  // namespace game::level
