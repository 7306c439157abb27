#pragma once
// The UI drawn over the scene: engine/ui's drawing walk, as textured quads in screen pixels; a
// view (ui::RawImage) shows the picture its camera drew this frame.

#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/ui/draw_list.hpp"
#include "engine/render/font.hpp"
#include "engine/render/gl.hpp"
#include "engine/render/render_targets.hpp"
#include "engine/render/textures.hpp"

namespace engine::render {

struct FrameStats;

class UiPass {
 public:
  UiPass(TextureCache& textures, const RenderTargets& targets, const std::filesystem::path& fontFile);
  ~UiPass();

  /// Draws `items` (the drawing walk of the active canvases for `size`, back to front) on a
  /// `size`-pixel picture; a view whose picture was not drawn this frame is left out.
  void draw(const std::vector<ui::DrawItem>& items, Vec2 size, FrameStats& stats);

 private:
  struct Vertex {
    float x, y, u, v, r, g, b, a;
  };
  struct Run {
    GLuint texture;
    GLint first;
    GLsizei count;
  };
  struct CachedAtlas {
    FontAtlas atlas;
    GLuint texture = 0;
    /// Where the atlas's solid block is (texture coordinates).
    Vec2 white{0.0f};
    uint64_t lastUsed = 0;
  };
  /// The atlas to draw text `pixelHeight` tall from, baked and uploaded on first use.
  CachedAtlas* atlasFor(float pixelHeight);
  void addQuad(GLuint texture, const Vec2 (&corners)[4], const Vec2 (&uvs)[4], Color color);

  TextureCache* textures_;
  const RenderTargets* targets_;
  std::unique_ptr<Font> font_;
  std::map<int, CachedAtlas> atlases_;
  std::map<GLuint, Vec2> atlasWhite_;
  uint64_t frame_ = 0;
  gl::Program program_;
  gl::VertexArray vao_;
  gl::Buffer buffer_;
  std::vector<Vertex> vertices_;
  std::vector<Run> runs_;
};

}  // namespace engine::render
