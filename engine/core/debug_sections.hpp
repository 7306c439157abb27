#pragma once
// Sections of text the debug panel (F1) shows below its own figures, each written afresh every
// frame the panel is drawn. The engine knows nothing of what they show: the game adds its own
// (the soldiers' list) when it starts. Reached as engine.service<DebugSections>().

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Engine;

class DebugSections {
 public:
  /// Writes a section's text: lines separated by '\n'.
  using Writer = std::function<std::string(Engine&)>;
  struct Section {
    std::string title;
    Writer write;
  };

  /// Adds a section titled `title` after those added before. A title already added is
  /// replaced in its place, so adding twice shows one section.
  void add(std::string title, Writer write);
  const std::vector<Section>& sections() const { return sections_; }

 private:
  std::vector<Section> sections_;
};

/// The engine's sections, made on first use.
DebugSections& debugSections(Engine& engine);

}  // namespace engine
