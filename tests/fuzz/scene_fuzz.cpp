// A scene or template file with the game's own components: built, or refused with a message
// naming the file. The input is also the template "self", so a field naming
// {"template": "self"} loads it through the template library as well, and a level's content
// file, built under a level root of a live scene.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/game_app.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/scene_io/scene_file.hpp"
#include "fuzz_entry.hpp"

namespace {

// The run's own template folder, removed when the run ends: the corpus replays run one process
// a file, and would otherwise leave a folder each behind.
struct TemplateFolder {
  std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("talon-fuzz-scene-" + std::to_string(::getpid()));
  std::filesystem::path templates = root / "templates";
  TemplateFolder() { std::filesystem::create_directories(templates); }
  ~TemplateFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
};

const std::filesystem::path& templateDir() {
  static const TemplateFolder folder;
  return folder.templates;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::ofstream(templateDir() / "self.json", std::ios::binary | std::ios::trunc) << text;

  engine::log::Capture quiet;
  engine::Engine engine;
  app::registerComponents(engine.registry());
  engine::scene_io::TemplateLibrary templates(engine, templateDir());
  engine::scene_io::Json document;
  std::string error;
  if (!engine::scene_io::parseJson(text, "fuzz.json", document, error)) {
    if (error.find("fuzz.json:") != 0) fuzz::broken("a scene refused without naming the file");
    return 0;
  }
  engine::Scene scene(engine, 0, "fuzz");
  engine::scene_io::SceneBuilder builder(engine, "fuzz.json", &templates);
  if (!builder.build(document, scene) && builder.error().find("fuzz.json: at ") != 0)
    fuzz::broken("a scene refused without its file and place");

  // The same file as a level's content, built under the level's root in a live scene: whole, or
  // refused with the file named and nothing added, neither to the level nor among the templates.
  engine::Scene& live = engine.createScene("live", 0);
  live.createObject("Hud");
  engine::GameObject& level = live.createObject("Level");
  // Templates the file names are loaded (and kept) on first use; that is done here, beforehand.
  std::string ignored;
  templates.get("self", ignored);
  const size_t templatesBefore = engine.templateScene().roots().size();
  std::string contentError;
  if (!templates.buildObjects("self", level.transform(), contentError)) {
    if (contentError.find("self.json") == std::string::npos) fuzz::broken("level content refused without naming the file");
    if (level.transform().childCount() != 0) fuzz::broken("refused level content left objects under the level");
    if (engine.templateScene().roots().size() != templatesBefore)
      fuzz::broken("refused level content left objects among the templates");
  }
  return 0;
}
