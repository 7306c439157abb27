#pragma once
// The UI's event system: which object is selected (the last pressed button).

#include "engine/core/game_object.hpp"

namespace engine::ui {

class EventSystem {
 public:
  GameObject* selected() const { return selected_.get(); }
  void setSelected(GameObject* object) { selected_ = object; }

 private:
  Ref<GameObject> selected_;
};

/// The engine's event system (created on first use).
EventSystem& eventSystem(Engine& engine);

}  // namespace engine::ui
