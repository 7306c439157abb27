#pragma once
// A UI text element.

#include <string>

#include "engine/core/component.hpp"

namespace engine::ui {

class Text : public Component {
  TALON_COMPONENT(Text, Component)
 public:
  std::string text;
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  int fontSize = 24;
};

}  // namespace engine::ui
