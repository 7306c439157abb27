/*
 * Keeps titled text writers in the order their titles were first added, in one list shared through
 * the engine's services.
 */
#include "engine/core/debug_sections.hpp"

#include <memory>

#include "engine/core/engine.hpp"

namespace engine {

void DebugSections::add(std::string title, Writer write) {
  for (Section& section : sections_)
    if (section.title == title) {
      // Swapping just the writer keeps the section's position.
      section.write = std::move(write);
      return;
    }
  sections_.push_back({std::move(title), std::move(write)});
}

DebugSections& debugSections(Engine& engine) {
  if (DebugSections* sections = engine.service<DebugSections>()) return *sections;
  return engine.provide(std::make_shared<DebugSections>());
}

}  // namespace engine
