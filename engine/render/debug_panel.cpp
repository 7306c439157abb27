/*
 * Shows an ImGui window with frame figures, the debug sections and a tree of the objects in each
 * scene. The constructor creates the context before starting the SDL and OpenGL backends on it,
 * and the destructor takes them down in reverse. handleEvent feeds input to ImGui and reports
 * whether the panel wants it, while draw runs one whole ImGui frame, with both backends' NewFrame
 * calls ahead of ImGui's own.
 */
#include "engine/render/debug_panel.hpp"

#include <SDL2/SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <string>

#include "engine/core/debug_sections.hpp"
#include "engine/render/renderer.hpp"

namespace engine::render {

namespace {

void objectTree(GameObject& object) {
  // Nodes share the label "object", so the address tells them apart; without it, siblings would
  // open and close together.
  ImGui::PushID(&object);
  const bool active = object.activeInHierarchy();
  if (!active) ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyle().Colors[ImGuiCol_TextDisabled]);
  // A leaf gets no arrow but still counts as open, so it goes through TreePop like the others.
  const bool leaf = object.transform().childCount() == 0 && object.componentCount() == 0;
  const bool open = ImGui::TreeNodeEx("object", leaf ? ImGuiTreeNodeFlags_Leaf : 0, "%s", object.name().c_str());
  // Popped before the contents, so the grey covers only this object's label and each child chooses
  // its own colour.
  if (!active) ImGui::PopStyleColor();
  if (open) {
    for (const auto& component : object.components()) {
      const bool on = component->isActiveAndEnabled();
      ImGui::BulletText("%s%s", component->type().name().c_str(), on ? "" : " (off)");
    }
    for (Transform* child : object.transform().children()) objectTree(child->gameObject());
    ImGui::TreePop();
  }
  ImGui::PopID();
}

}  // namespace

DebugPanel::DebugPanel(Window& window) : window_(&window) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // the panel's layout is not worth a file in the working folder
  io.LogFilename = nullptr;
  ImGui::StyleColorsDark();
  ImGui_ImplSDL2_InitForOpenGL(window.sdlWindow(), window.glContext());
  ImGui_ImplOpenGL3_Init("#version 330 core");
}

DebugPanel::~DebugPanel() {
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
}

bool DebugPanel::handleEvent(const SDL_Event& event) {
  // ImGui gets every event, even kinds reported as not wanted, so that its input state stays
  // complete.
  ImGui_ImplSDL2_ProcessEvent(&event);
  // ImGui works out the capture flags in NewFrame, so the answer reflects the last frame begun.
  const ImGuiIO& io = ImGui::GetIO();
  switch (event.type) {
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL: return io.WantCaptureMouse;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT: return io.WantCaptureKeyboard;
    default: return false;
  }
}

void DebugPanel::draw(Engine& engine, const FrameStats& stats, Vec2 size, bool& overlay) {
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  // Applies only when the window first appears, after which the user's placement stands. With no
  // settings file, that means once per run.
  ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
  // Wide enough for the soldiers' list, a line of about 75 characters.
  ImGui::SetNextWindowSize(ImVec2(560, size.y * 0.6f), ImGuiCond_FirstUseEver);
  if (ImGui::Begin("Talon debug (F1)")) {
    // Guards against dividing by a zero frame time; 20 ms gives 50 fps.
    const double fps = stats.frameMs > 0.0 ? 1000.0 / stats.frameMs : 0.0;
    ImGui::Text("frame %.2f ms (%.0f fps), render %.2f ms (GPU wait %.2f ms)", stats.frameMs, fps, stats.renderMs,
                stats.gpuWaitMs);
    ImGui::Text("draw calls %d (scene %d, particles %d, UI %d, overlay %d)", stats.drawCalls, stats.sceneDrawCalls,
                stats.particleDrawCalls, stats.uiDrawCalls, stats.overlayDrawCalls);
    ImGui::Text("triangles %d, meshes %d, particles %d, UI items %d, views %d", stats.triangles, stats.meshesDrawn,
                stats.particlesDrawn, stats.uiItems, stats.viewsDrawn);
    ImGui::Text("time %.2f s, scale %.2f, frame %lld", engine.time().time(), engine.time().timeScale(),
                static_cast<long long>(engine.time().frameCount()));
    ImGui::Checkbox("Debug overlay (F3)", &overlay);
    // Without the service the panel goes straight on to the scenes.
    if (const DebugSections* sections = engine.service<DebugSections>())
      for (const DebugSections::Section& section : sections->sections()) {
        ImGui::PushID(&section);
        if (ImGui::CollapsingHeader(section.title.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
          // The text is written only while the header is open, so a closed section skips that
          // work. A section with no writer shows empty text.
          const std::string text = section.write ? section.write(engine) : std::string();
          // Takes the text as it is, so a percent sign in it is not read as a format.
          ImGui::TextUnformatted(text.c_str());
        }
        ImGui::PopID();
      }
    ImGui::Separator();
    for (Scene* scene : engine.scenes()) {
      const std::string title = scene->name() + " (" + std::to_string(scene->buildIndex()) + ", " +
                                std::to_string(scene->objectCount()) + " objects)";
      ImGui::PushID(scene);
      if (ImGui::CollapsingHeader(title.c_str(), ImGuiTreeNodeFlags_DefaultOpen))
        for (GameObject* root : scene->roots()) objectTree(*root);
      ImGui::PopID();
    }
  }
  // ImGui requires End even when Begin returned false for a collapsed window, so it stands outside
  // the if.
  ImGui::End();
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace engine::render
