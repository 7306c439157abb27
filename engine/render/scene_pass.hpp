#pragma once
// The 3D part of a frame: sky, then the mesh renderers in instanced batches, lit by the scene's
// directional light and fogged by its RenderSettings.

#include <array>
#include <set>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/render/components.hpp"
#include "engine/render/culling.hpp"
#include "engine/render/gl.hpp"
#include "engine/render/textures.hpp"

namespace engine::render {

struct FrameStats;

/// One instanced draw's worth of mesh renderers.
struct BatchKey {
  Shape shape = Shape::Box;
  GLuint texture = 0;
  bool transparent = false;
  /// A placement with negative scale turns the mesh inside out: its triangles wind the other way.
  bool mirrored = false;
  bool operator<(const BatchKey& o) const {
    if (transparent != o.transparent) return !transparent;  // solid ones first
    if (shape != o.shape) return shape < o.shape;
    if (texture != o.texture) return texture < o.texture;
    return mirrored < o.mirrored;
  }
};

class ScenePass {
 public:
  explicit ScenePass(TextureCache& textures);
  ~ScenePass();

  /// Draws the scene through `camera` (nullptr: just clears) on a `size`-pixel picture, into the
  /// framebuffer bound now: the meshes on the layers the camera sees. Leaves the depth buffer
  /// holding the scene, for the overlay.
  void draw(Engine& engine, const Camera* camera, Vec2 size, FrameStats& stats);

  /// The camera's view-projection of the last draw (for the overlay).
  const Mat4& viewProjection() const { return viewProjection_; }

 private:
  struct Instance {
    float model[16];
    float normal[9];
    float color[4];
    float uvScale[2];
  };
  struct Mesh {
    gl::VertexArray vao;
    gl::Buffer vertices, indices;
    GLsizei indexCount = 0;
  };
  void bindInstances(const Mesh& mesh, size_t firstInstance);

  TextureCache* textures_;
  gl::Program meshProgram_, skyProgram_;
  std::array<Mesh, kShapeCount> meshes_;
  gl::Buffer instanceBuffer_;
  gl::VertexArray skyVao_;
  size_t instanceCapacity_ = 0;
  Mat4 viewProjection_{1.0f};
  std::set<std::string> unknownShapes_;
  // What a scene without a RenderSettings or a Light looks like.
  RenderSettings defaultLook_;
  Light defaultLight_;
  // Kept between frames so that a steady scene allocates nothing per frame.
  std::vector<std::pair<BatchKey, Instance>> gathered_;
  std::vector<float> depths_;
  std::vector<uint32_t> order_;
  std::vector<Instance> instances_;
  std::vector<Occluder> occluders_;
};

}  // namespace engine::render
