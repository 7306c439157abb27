#include "game/level/level_content.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/type_builder.hpp"
#include "engine/scene_io/scene_file.hpp"

namespace game::level {

TALON_DEFINE_COMPONENT(LevelContent) {
  b.field("Template", &LevelContent::Template, {.notEmpty = true});
}

bool LevelContent::Build() {
  if (tried_) return built_;
  tried_ = true;
  auto* templates = engine().service<engine::scene_io::TemplateLibrary>();
  if (!templates) {
    engine::log::error("LevelContent on \"" + gameObject().name() + "\": there are no content files to build from");
    return false;
  }
  std::string error;
  built_ = templates->buildObjects(Template, transform(), error);
  if (!built_) engine::log::error("LevelContent on \"" + gameObject().name() + "\": " + error);
  return built_;
}

void LevelContent::awake() {
  // Content joining a level that is already coming alive would come alive in the middle of the
  // level's own activation; the level manager builds it before, and anything else that switches
  // a level on must too.
  if (!tried_)
    engine::log::warning("LevelContent on \"" + gameObject().name() +
                 "\": the level was switched on before its content was built; it plays empty");
}

}  // namespace game::level
