#pragma once
// Small OpenGL helpers shared by the render passes: shader programs and textures. Every call
// needs the window's GL context current.

#include <epoxy/gl.h>

#include <string>

#include "engine/render/pixels.hpp"

namespace engine::render::gl {

/// A linked program from GLSL 330 sources; 0 (and the compiler's message in `error`) on failure.
GLuint buildProgram(const char* vertexSource, const char* fragmentSource, std::string& error);

/// Texture sampling the renderer uses.
enum class Sampling {
  /// Repeating, mipmapped: mesh textures.
  Repeat,
  /// Clamped at the edges, smooth: UI sprites.
  Clamp,
};

/// A 2D RGBA texture of `pixels` (rows from the top: v = 0 is the picture's top row).
GLuint uploadTexture(const Pixels& pixels, Sampling sampling);
/// A one-channel texture of `coverage` that samples as (1, 1, 1, coverage): glyph atlases.
GLuint uploadCoverage(const uint8_t* coverage, int width, int height);

/// Owns a GL object name and deletes it with `Delete` (glDeleteBuffers and the like).
struct Buffer {
  GLuint id = 0;
  Buffer() = default;
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;
  ~Buffer() { reset(); }
  void create() {
    if (!id) glGenBuffers(1, &id);
  }
  void reset() {
    if (id) glDeleteBuffers(1, &id);
    id = 0;
  }
};
struct VertexArray {
  GLuint id = 0;
  VertexArray() = default;
  VertexArray(const VertexArray&) = delete;
  VertexArray& operator=(const VertexArray&) = delete;
  ~VertexArray() { reset(); }
  void create() {
    if (!id) glGenVertexArrays(1, &id);
  }
  void reset() {
    if (id) glDeleteVertexArrays(1, &id);
    id = 0;
  }
};
struct Program {
  GLuint id = 0;
  Program() = default;
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  ~Program() { reset(); }
  void reset() {
    if (id) glDeleteProgram(id);
    id = 0;
  }
  GLint uniform(const char* name) const { return glGetUniformLocation(id, name); }
};

}  // namespace engine::render::gl
