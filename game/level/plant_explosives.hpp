#pragma once
// PlantExplosives: a zone where the player plants a bomb by standing still in it. Entering shows
// the overlay, the bomb and the progress bar; every physics step inside adds 10 to the progress,
// and at 1000 (100 steps) the bomb is planted and the cut-scene object is switched on. Leaving
// before that resets the progress and hides the bar and the bomb; once planted the zone ignores
// the player.
//
//   waiting ──entry──► planting ──100 steps──► planted (cut-scene on)
//                         │
//                         └──exit──► waiting (progress 0)

#include "engine/core/component.hpp"
#include "engine/ui/slider.hpp"

namespace game::level {

/// Progress a physics step in the zone adds, and the progress that plants the bomb.
inline constexpr int kPlantStep = 10;
inline constexpr int kPlantFull = 1000;

class PlantExplosives : public engine::Component {
  TALON_COMPONENT(PlantExplosives, engine::Component)
 public:
  /// Planting progress, 0 to kPlantFull; its object is shown while planting.
  engine::Ref<engine::ui::Slider> WaitBar;
  /// The bomb model, shown while planting and after.
  engine::Ref<engine::GameObject> Explosives;
  /// The cut-scene, switched on once planted.
  engine::Ref<engine::GameObject> TimelineObj;
  /// An overlay image shown on entering the zone.
  engine::Ref<engine::GameObject> TransitionImage;

  /// Hides the overlay, the bomb and the bar.
  void start() override;
  void onTriggerEnter(engine::Component& other) override;
  void onTriggerStay(engine::Component& other) override;
  void onTriggerExit(engine::Component& other) override;

  int progress() const { return x_; }
  bool planted() const { return isDone_; }

  struct Fields;

 private:
  bool actsOn(const engine::Component& other) const;
  void showBar(bool shown);
  int x_ = 0;
  bool isDone_ = false;
};

}  // namespace game::level
