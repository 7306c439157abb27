/*
 * Turns the UI's draw items into textured quads and paints them in list order. Each draw first
 * builds the vertices and runs on the CPU, where a run is a stretch of neighbouring quads sharing
 * a texture, then uploads everything once and issues one draw call per run. Text takes its glyphs
 * from atlases cached by baked height, and a frame counter marks which of them were used last. The
 * map of solid blocks is kept in step with those atlases, so that a plain rect following text can
 * join the text's run.
 */
#include "engine/render/ui_pass.hpp"

#include <cmath>
#include <stdexcept>

#include "engine/core/log.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/draw_list.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/raw_image.hpp"
#include "engine/ui/text.hpp"

namespace engine::render {

namespace {

// Maps pixels with the origin at the bottom left to clip space: on an 800 by 600 picture (0,0)
// becomes (-1,-1) and (400,300) becomes (0,0).
constexpr const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

// Both the number of rows added under an atlas and the width of the solid block in them.
constexpr int kWhiteRows = 4;

/// More baked sizes than a screen of scaling UI uses; the least recently drawn goes first.
constexpr size_t kAtlasLimit = 12;

}  // namespace

// A shader that fails to build throws, but a missing font is only logged and the rest of the UI
// still draws. The texture cache and the targets are kept by pointer and must outlive this pass.
UiPass::UiPass(TextureCache& textures, const RenderTargets& targets, const std::filesystem::path& fontFile)
    : textures_(&textures), targets_(&targets) {
  std::string error;
  program_.id = gl::buildProgram(kUiVertex, kUiFragment, error);
  if (!program_.id) throw std::runtime_error("renderer: the UI shader does not build: " + error);
  font_ = Font::load(fontFile, error);
  if (!font_) log::error("UI text will not be drawn: " + error);
  vao_.create();
  buffer_.create();
  glBindVertexArray(vao_.id);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_.id);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, r)));
  glBindVertexArray(0);
}

UiPass::~UiPass() {
  for (auto& [height, cached] : atlases_)
    if (cached.texture) glDeleteTextures(1, &cached.texture);
}

// Returns nullptr without a font or when the bake has no glyphs. The empty result is cached as
// well, so a size that gives nothing is not baked again on each call.
UiPass::CachedAtlas* UiPass::atlasFor(float pixelHeight) {
  if (!font_) return nullptr;
  const int baked = Font::bakedHeightFor(pixelHeight);
  auto it = atlases_.find(baked);
  if (it == atlases_.end()) {
    if (atlases_.size() >= kAtlasLimit) {
      auto oldest = atlases_.begin();
      for (auto a = atlases_.begin(); a != atlases_.end(); ++a)
        if (a->second.lastUsed < oldest->second.lastUsed) oldest = a;
      if (oldest->second.texture) {
        // GL may hand a deleted texture's id out again, so a stale entry here could make an
        // unrelated texture pass for an atlas.
        atlasWhite_.erase(oldest->second.texture);
        glDeleteTextures(1, &oldest->second.texture);
      }
      atlases_.erase(oldest);
    }
    CachedAtlas cached;
    cached.atlas = font_->bake(baked);
    if (!cached.atlas.glyphs.empty()) {
      // A solid block under the glyphs: plain rects drawn between texts sample it and so share
      // the texts' draw call. Glyph rects are in pixels, so a taller atlas keeps them right.
      FontAtlas& a = cached.atlas;
      // Coverage is stored row by row, so appending width times 4 bytes adds rows at the end
      // without moving the glyphs.
      a.coverage.resize(a.coverage.size() + static_cast<size_t>(a.width) * kWhiteRows, 0);
      for (int y = a.height; y < a.height + kWhiteRows; ++y)
        for (int x = 0; x < kWhiteRows; ++x) a.coverage[static_cast<size_t>(y) * a.width + x] = 255;
      // Points at the middle of the block, away from its edges, so filtering picks up no
      // neighbouring empty pixels. An atlas of 256 by 128 gives (2/256, 130/132).
      cached.white = {kWhiteRows * 0.5f / a.width, (a.height + kWhiteRows * 0.5f) / (a.height + kWhiteRows)};
      a.height += kWhiteRows;
      cached.texture = gl::uploadCoverage(a.coverage.data(), a.width, a.height);
      atlasWhite_[cached.texture] = cached.white;
    }
    cached.atlas.coverage = {};  // the GPU has it now
    it = atlases_.emplace(baked, std::move(cached)).first;
  }
  it->second.lastUsed = frame_;
  return it->second.texture ? &it->second : nullptr;
}

// Corners go round the quad, and both triangles share the diagonal from 0 to 2. A run is extended
// only if it is the last one, which keeps the painting order: textures A, A, B, A make three runs.
void UiPass::addQuad(GLuint texture, const Vec2 (&corners)[4], const Vec2 (&uvs)[4], Color color) {
  if (runs_.empty() || runs_.back().texture != texture)
    runs_.push_back({texture, static_cast<GLint>(vertices_.size()), 0});
  static constexpr int kTriangles[6] = {0, 1, 2, 0, 2, 3};
  for (int i : kTriangles)
    vertices_.push_back({corners[i].x, corners[i].y, uvs[i].x, uvs[i].y, color.x, color.y, color.z, color.w});
  runs_.back().count += 6;
}

void UiPass::draw(const std::vector<ui::DrawItem>& items, Vec2 size, FrameStats& stats) {
  ++frame_;
  vertices_.clear();
  runs_.clear();
  for (const ui::DrawItem& item : items) {
    const ui::ScreenRect& rect = item.rect;
    const float turn = rect.rotation * math::kDeg2Rad;
    const float c = std::cos(turn), s = std::sin(turn);
    // A point of the unrotated rect's frame (pixels from its bottom-left) on the screen.
    auto place = [&](Vec2 local) {
      // Takes the offset from the pivot, turns it and adds the pivot back. At 90 degrees an offset
      // of (10,0) becomes (0,10), a counter-clockwise turn with y upwards.
      const Vec2 p = rect.min + local - rect.pivot;
      return rect.pivot + Vec2(c * p.x - s * p.y, s * p.x + c * p.y);
    };
    if (item.color.w <= 0.0f) continue;
    if (item.kind == ui::DrawItem::Kind::Image) {
      if (item.fill <= 0.0f || rect.size.x <= 0.0f || rect.size.y <= 0.0f) continue;
      // Stays 0 for an image without a sprite and for one whose file cannot be read; both are
      // drawn as plain coloured rects.
      GLuint texture = 0;
      if (!item.image->sprite.empty()) texture = textures_->get(item.image->sprite, gl::Sampling::Clamp);
      // A partial fill cuts the picture from the right instead of squeezing it: at 0.25 a 200
      // pixel rect is drawn 50 wide, and the texture's u also stops at 0.25.
      const float w = rect.size.x * item.fill;
      const Vec2 corners[4] = {place({0, 0}), place({w, 0}), place({w, rect.size.y}), place({0, rect.size.y})};
      if (texture) {
        // v runs opposite to the screen's y, so the first row of the picture lands at the top.
        const Vec2 uvs[4] = {{0, 1}, {item.fill, 1}, {item.fill, 0}, {0, 0}};
        addQuad(texture, corners, uvs, item.color);
      } else if (auto white = runs_.empty() ? atlasWhite_.end() : atlasWhite_.find(runs_.back().texture);
                 white != atlasWhite_.end()) {
        // All four corners share one point, so the whole quad samples solid white and only the
        // item's colour shows.
        const Vec2 uvs[4] = {white->second, white->second, white->second, white->second};
        addQuad(white->first, corners, uvs, item.color);
      } else {
        const Vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        addQuad(textures_->white(), corners, uvs, item.color);
      }
      ++stats.uiItems;
    } else if (item.kind == ui::DrawItem::Kind::View) {
      const GLuint picture = targets_->drawnTexture(item.view->texture);
      if (!picture || rect.size.x <= 0.0f || rect.size.y <= 0.0f) continue;
      const Vec2 corners[4] = {place({0, 0}), place({rect.size.x, 0}), place(rect.size), place({0, rect.size.y})};
      // A camera's picture keeps its rows from the bottom, as the screen does.
      const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
      addQuad(picture, corners, uvs, item.color);
      ++stats.uiItems;
    } else {
      const ui::Text& text = *item.text;
      const float pixelHeight = static_cast<float>(text.fontSize) * rect.scale.y;
      // Written as a negated comparison so that a NaN height is skipped too.
      if (text.text.empty() || !(pixelHeight >= 1.0f)) continue;
      CachedAtlas* cached = atlasFor(pixelHeight);
      if (!cached) continue;
      const TextLayout layout = font_->layout(text.text, cached->atlas, pixelHeight, rect.size, text.alignment);
      // Unturned text starts on a whole pixel, so glyphs land on the grid they were baked for.
      Vec2 snap{0.0f};
      // A rect starting at x = 10.3 shifts its glyphs by -0.3. Turned text cannot line up with the
      // pixel grid, so it is left as it is.
      if (rect.rotation == 0.0f) snap = Vec2(std::round(rect.min.x), std::round(rect.min.y)) - rect.min;
      for (const GlyphQuad& q : layout.quads) {
        const Vec2 lo = q.min + snap, hi = q.max + snap;
        const Vec2 corners[4] = {place(lo), place({hi.x, lo.y}), place(hi), place({lo.x, hi.y})};
        const Vec2 uvs[4] = {{q.uvMin.x, q.uvMax.y}, q.uvMax, {q.uvMax.x, q.uvMin.y}, q.uvMin};
        addQuad(cached->texture, corners, uvs, item.color);
      }
      ++stats.uiItems;
    }
  }
  if (vertices_.empty()) return;

  glViewport(0, 0, static_cast<GLsizei>(size.x), static_cast<GLsizei>(size.y));
  // The quads have no depth of their own; their order in the list alone decides what covers what.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(program_.id);
  glUniform2f(program_.uniform("uScreen"), size.x, size.y);
  glUniform1i(program_.uniform("uTexture"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_.id);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_.id);
  // One upload serves all the runs, each of which addresses its part through first and count.
  glBufferData(GL_ARRAY_BUFFER, vertices_.size() * sizeof(Vertex), vertices_.data(), GL_STREAM_DRAW);
  for (const Run& run : runs_) {
    glBindTexture(GL_TEXTURE_2D, run.texture);
    glDrawArrays(GL_TRIANGLES, run.first, run.count);
    ++stats.drawCalls;
    ++stats.uiDrawCalls;
    stats.triangles += run.count / 3;
  }
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

}  // namespace engine::render
