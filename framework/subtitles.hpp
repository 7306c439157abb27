#pragma once
// Subtitles: the HUD's line of spoken words. Whoever speaks a voice line (a soldier's reply, a
// joke, a move trigger's word) asks for its subtitle with the clip's path and length; the line
// the scene gives for that clip shows on `line` for as long as the clip lasts, and a later
// line takes its place. A clip the table has no line for shows nothing. Like the level, the HUD
// registers itself while enabled, so speakers reach it through a checked reference; without a
// HUD nothing shows.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/ui/text.hpp"

namespace framework {

class Subtitles : public engine::Component {
  TALON_COMPONENT(Subtitles, engine::Component)
 public:
  /// The one-line text the subtitle shows on (its object is shown and hidden with it).
  engine::Ref<engine::ui::Text> line;
  /// Clip paths and, at the same index, the words spoken in each.
  std::vector<std::string> clips;
  std::vector<std::string> lines;

  void onEnable() override;
  void onDisable() override;
  void start() override;
  /// Hides the line once its clip has ended (unscaled time: the voice plays in real time).
  void update() override;

  /// Shows the words of `clip` for `seconds`; false (and nothing shown) when it has none.
  bool show(std::string_view clip, float seconds);
  /// The words of `clip`, or nullptr.
  const std::string* wordsOf(std::string_view clip) const;
  /// The text shown now, empty when none.
  const std::string& shown() const { return shown_; }

 private:
  void hide();
  std::string shown_;
  float until_ = 0.0f;
};

/// Shows the subtitle of `clip` for `seconds` on the registered HUD; nothing without one.
void showSubtitle(engine::Engine& engine, std::string_view clip, float seconds);
/// Shows the subtitle of `clip` for the clip's own length (read through the audio system).
void showSubtitle(engine::Engine& engine, std::string_view clip);

}  // namespace framework
