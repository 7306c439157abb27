/*
 * Paints the 3D scene with GL. Construction builds two shader programs and one vertex array per
 * shape. Drawing then clears the framebuffer, works out the light and camera values, paints the
 * sky if the camera wants it, and turns the visible renderers into pairs of batch key and instance
 * data. The pairs are sorted so that equal keys sit together, uploaded as one buffer and drawn
 * with one instanced call per run of equal keys. The scratch vectors are refilled before use,
 * while the buffer capacity, the shape names already logged and the last view-projection persist
 * between frames.
 */
#include "engine/render/scene_pass.hpp"

#include <algorithm>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>
#include <numeric>
#include <stdexcept>

#include "engine/core/log.hpp"
#include "engine/render/culling.hpp"
#include "engine/render/fog.hpp"
#include "engine/render/meshes.hpp"
#include "engine/render/renderer.hpp"

namespace engine::render {

namespace {

// Locations 0 to 2 advance per vertex and 3 to 11 per instance; they must agree with the attribute
// numbers in the constructor and in bindInstances. Matrices arrive as separate columns because one
// attribute holds at most four floats.
constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec3 iNormal0;
layout(location = 8) in vec3 iNormal1;
layout(location = 9) in vec3 iNormal2;
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec2 iUvScale;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
  vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
  vUv = aUv * iUvScale;
  vColor = iColor;
  gl_Position = uViewProjection * world;
}
)";

// Has no #version line and uses uFogColor and fogKept without declaring them, so it compiles only
// after going through fragmentWithFog. The light direction is negated because it points away from
// the light: light going (0,-1,0) onto a normal of (0,1,0) gives a lambert of 1.
constexpr const char* kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform vec3 uLightDirection;  // the way the light travels
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
out vec4 fragColor;
void main() {
  vec4 albedo = texture(uTexture, vUv) * vColor;
  float lambert = max(dot(normalize(vNormal), -uLightDirection), 0.0);
  vec3 color = albedo.rgb * (uAmbient + uLightColor * lambert);
  color = mix(uFogColor, color, fogKept(length(vWorld - uCameraPosition)));
  fragColor = vec4(color, albedo.a);
}
)";

// A triangle covering the screen; each pixel turns its view ray into a sky colour.
constexpr const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Unprojects the pixel at the near and far planes, dividing each by w, and takes the direction
// between them. The powers below 1 make the colour leave the horizon quickly: at up = 0.25 the mix
// is already about 0.44 of the way to uTop. Fog fades out by the same height, 0.25.
constexpr const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform int uFogMode;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
  vec4 nearPoint = uInverseViewProjection * vec4(vNdc, -1.0, 1.0);
  vec4 farPoint = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
  vec3 ray = normalize(farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w);
  float up = ray.y;
  vec3 color = up >= 0.0 ? mix(uHorizon, uTop, pow(up, 0.6)) : mix(uHorizon, uGround, pow(-up, 0.4));
  // Fog hides the horizon line, as it hides the far ground.
  if (uFogMode != 0) color = mix(uFogColor, color, smoothstep(0.0, 0.25, abs(up)));
  fragColor = vec4(color, 1.0);
}
)";

// A program id of 0 means the build failed; the exception then carries the build error and names
// the shader through `what`.
GLuint buildOrThrow(const char* vs, const char* fs, const char* what) {
  std::string error;
  const GLuint program = gl::buildProgram(vs, fs, error);
  if (!program) throw std::runtime_error(std::string("renderer: the ") + what + " shader does not build: " + error);
  return program;
}

Vec3 rgb(Color c) { return {c.x, c.y, c.z}; }

}  // namespace

// Needs a current GL context. The cache is kept by pointer, so it must outlive this pass.
ScenePass::ScenePass(TextureCache& textures) : textures_(&textures) {
  meshProgram_.id = buildOrThrow(kMeshVertex, fragmentWithFog(kMeshFragment).c_str(), "mesh");
  skyProgram_.id = buildOrThrow(kSkyVertex, kSkyFragment, "sky");
  // The sky reads no attributes, but a core profile still refuses to draw without a vertex array
  // bound.
  skyVao_.create();
  instanceBuffer_.create();
  for (int s = 0; s < kShapeCount; ++s) {
    const MeshData data = buildMesh(static_cast<Shape>(s));
    Mesh& mesh = meshes_[s];
    mesh.vao.create();
    mesh.vertices.create();
    mesh.indices.create();
    mesh.indexCount = static_cast<GLsizei>(data.indices.size());
    // The vertex array is bound first because it records the element buffer binding and the
    // attribute pointers that follow.
    glBindVertexArray(mesh.vao.id);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices.id);
    glBufferData(GL_ARRAY_BUFFER, data.vertices.size() * sizeof(MeshVertex), data.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices.id);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, data.indices.size() * sizeof(uint32_t), data.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    // A divisor of 1 advances these attributes once per instance. Their pointers are left unset
    // here, since bindInstances aims them before each draw.
    for (GLuint a = 3; a <= 11; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribDivisor(a, 1);
    }
  }
  glBindVertexArray(0);
}

ScenePass::~ScenePass() = default;

// Aims the instance attributes at one batch inside the shared buffer, because GL 3.3 has no draw
// call that takes a first instance. An Instance is 31 floats, 124 bytes, so a batch starting at
// instance 10 has base 1240 and its third model column lies at 1240 + 32. The mesh's vertex array
// stays bound for the draw that follows.
void ScenePass::bindInstances(const Mesh& mesh, size_t firstInstance) {
  glBindVertexArray(mesh.vao.id);
  // glVertexAttribPointer captures the buffer bound at the time of the call, so this must come
  // before the pointers.
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.id);
  const size_t base = firstInstance * sizeof(Instance);
  auto at = [base](size_t offset) { return reinterpret_cast<void*>(base + offset); };
  for (GLuint column = 0; column < 4; ++column)
    glVertexAttribPointer(3 + column, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          at(offsetof(Instance, model) + column * 4 * sizeof(float)));
  for (GLuint column = 0; column < 3; ++column)
    glVertexAttribPointer(7 + column, 3, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          at(offsetof(Instance, normal) + column * 3 * sizeof(float)));
  glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), at(offsetof(Instance, color)));
  glVertexAttribPointer(11, 2, GL_FLOAT, GL_FALSE, sizeof(Instance), at(offsetof(Instance, uvScale)));
}

void ScenePass::draw(Engine& engine, const Camera* camera, Vec2 size, FrameStats& stats) {
  glViewport(0, 0, static_cast<GLsizei>(size.x), static_cast<GLsizei>(size.y));
  // glClear obeys the depth mask and the scissor box, so both are reset before either clear below;
  // with the mask off, old depths would survive.
  glDepthMask(GL_TRUE);
  glDisable(GL_SCISSOR_TEST);
  if (!camera) {
    // Nothing looks at the scene (a menu of UI alone): a plain dark backdrop.
    glClearColor(0.05f, 0.05f, 0.06f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Keeps viewProjection() from returning the matrix of an earlier camera.
    viewProjection_ = Mat4(1.0f);
    return;
  }

  const RenderSettings* look = RenderSettings::main(engine);
  if (!look) look = &defaultLook_;
  const Light* light = Light::main(engine);
  // The shader uses this direction without normalizing it, so the fallback is normalized here.
  const Vec3 lightDirection =
      light ? light->transform().forward() : glm::normalize(Vec3(0.35f, -0.8f, 0.5f));
  const Vec3 lightColor = light ? rgb(light->color) * light->intensity : rgb(defaultLight_.color);
  const Vec3 ambient = rgb(light ? light->ambient : defaultLight_.ambient);
  const auto fog = look->fog();

  const Mat4 view = camera->viewMatrix();
  const Mat4 projection = camera->projectionMatrix(size.x / size.y);
  viewProjection_ = projection * view;
  const Vec3 cameraPosition = camera->transform().position();
  const Vec3 cameraForward = camera->transform().forward();

  const Color clear = camera->clearColor;
  // A view's picture keeps the clear colour's alpha, so that the UI beneath shows where the
  // camera sees nothing; the screen is always opaque.
  glClearColor(clear.x, clear.y, clear.z, camera->targetTexture.empty() ? 1.0f : clear.w);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_BLEND);

  // The sky ignores and leaves alone the depth buffer, so the meshes drawn later cover it wherever
  // they are. Its triangle lies at the far plane, where GL_LESS against a buffer cleared to 1
  // would reject it.
  if (camera->sky) {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glUseProgram(skyProgram_.id);
    glUniformMatrix4fv(skyProgram_.uniform("uInverseViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(glm::inverse(viewProjection_)));
    glUniform3fv(skyProgram_.uniform("uTop"), 1, glm::value_ptr(rgb(look->skyTop)));
    glUniform3fv(skyProgram_.uniform("uHorizon"), 1, glm::value_ptr(rgb(look->skyHorizon)));
    glUniform3fv(skyProgram_.uniform("uGround"), 1, glm::value_ptr(rgb(look->skyGround)));
    glUniform1i(skyProgram_.uniform("uFogMode"), static_cast<int>(fog));
    glUniform3fv(skyProgram_.uniform("uFogColor"), 1, glm::value_ptr(rgb(look->fogColor)));
    glBindVertexArray(skyVao_.id);
    // No buffer feeds this draw: the shader makes the corners (-1,-1), (3,-1) and (-1,3) from
    // gl_VertexID, and clipping leaves exactly the screen.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    ++stats.triangles;
  }

  const std::vector<Component*> renderers = engine.findObjectsOfType(MeshRenderer::staticType());
  // A mask of -1 has every bit set, so the layer lookup can be skipped.
  const bool everyLayer = camera->cullingMask == -1;
  auto drawn = [&](const Component* c) {
    return c->isActiveAndEnabled() && (everyLayer || camera->seesLayer(c->gameObject().layer()));
  };

  // Gather the large solid boxes that may hide others, the largest in view first.
  occluders_.clear();
  if (camera->useOcclusionCulling) {
    for (Component* c : renderers) {
      if (!drawn(c)) continue;
      const auto& renderer = static_cast<const MeshRenderer&>(*c);
      // Only a solid box may hide others. The 0.999 limit matches the one for key.transparent
      // below, so a mesh that is blended never acts as an occluder.
      if (renderer.color.w < 0.999f || renderer.shapeKind() != Shape::Box) continue;
      const Mat4& model = c->transform().localToWorld();
      if (!canOcclude(model)) continue;
      Occluder occluder;
      occluder.worldToBox = glm::inverse(model);
      occluder.owner = c;
      // The weight approximates apparent size: the summed lengths of the model axes over the
      // distance to the box's origin. Axes of 10, 4 and 1 at distance 5 give 3, while a 2 by 2 by
      // 2 box at distance 1 gives 6 and ranks higher. The lower bound avoids dividing by zero when
      // the camera sits at the origin of the box.
      const float size = glm::length(Vec3(model[0])) + glm::length(Vec3(model[1])) + glm::length(Vec3(model[2]));
      occluder.weight = size / std::max(glm::distance(Vec3(model[3]), cameraPosition), 1e-3f);
      occluders_.push_back(occluder);
    }
    // Sorting matters only for choosing which occluders to keep. Below the limit their order is
    // free, since the test later asks whether any one of them hides the mesh.
    if (occluders_.size() > kMaxOccluders) {
      std::partial_sort(occluders_.begin(), occluders_.begin() + kMaxOccluders, occluders_.end(),
                        [](const Occluder& a, const Occluder& b) { return a.weight > b.weight; });
      occluders_.resize(kMaxOccluders);
    }
  }

  // Gather every drawn mesh renderer with its batch, leaving out those an occluder hides.
  gathered_.clear();
  // Runs parallel to gathered_: index i in both is the same mesh, so the two must be cleared and
  // pushed together.
  depths_.clear();
  for (Component* c : renderers) {
    if (!drawn(c)) continue;
    const auto& renderer = static_cast<const MeshRenderer&>(*c);
    if (renderer.color.w <= 0.0f) continue;
    // insert reports true only the first time a name goes in, so an unknown shape is logged once
    // rather than on every frame.
    Shape shape = Shape::Box;
    if (!parseShape(renderer.shape, shape) && unknownShapes_.insert(renderer.shape).second)
      log::warning("MeshRenderer on \"" + c->gameObject().name() + "\": unknown shape \"" + renderer.shape +
                   "\", drawn as a box");
    if (!occluders_.empty()) {
      Vec3 corners[8];
      boundsCorners(shape, c->transform().localToWorld(), corners);
      // The owner check stops a box from being tested against itself.
      const bool hidden = std::any_of(occluders_.begin(), occluders_.end(), [&](const Occluder& o) {
        return o.owner != c && hiddenBehind(o, cameraPosition, corners);
      });
      if (hidden) {
        ++stats.meshesCulled;
        continue;
      }
    }
    BatchKey key;
    key.shape = shape;
    key.transparent = renderer.color.w < 0.999f;
    // The texture stays 0 when none is named or it cannot be read; the draw loop then binds white.
    if (!renderer.texture.empty()) key.texture = textures_->get(renderer.texture, gl::Sampling::Repeat);
    const Mat4& model = c->transform().localToWorld();
    const glm::mat3 linear(model);
    // The sign of the determinant tells whether the triangles wind the other way: scale (-1,1,1)
    // gives -1 and is mirrored, while (-1,-1,1) gives +1 and is not.
    const float det = glm::determinant(linear);
    key.mirrored = det < 0.0f;
    // The inverse transpose keeps normals perpendicular under uneven scale: a scale of (2,1,1)
    // needs (0.5,1,1) for normals. A mesh flattened to almost no volume has no usable inverse, so
    // its own matrix is used. The fragment shader restores unit length.
    const glm::mat3 normal = std::fabs(det) > 1e-12f ? glm::transpose(glm::inverse(linear)) : linear;
    Instance instance;
    // glm stores matrices column by column, which is the layout bindInstances reads back.
    std::memcpy(instance.model, glm::value_ptr(model), sizeof instance.model);
    std::memcpy(instance.normal, glm::value_ptr(normal), sizeof instance.normal);
    std::memcpy(instance.color, glm::value_ptr(renderer.color), sizeof instance.color);
    instance.uvScale[0] = renderer.textureScale.x;
    instance.uvScale[1] = renderer.textureScale.y;
    gathered_.push_back({key, instance});
    // Depth is measured to the mesh's origin along the camera's forward axis, not as straight-line
    // distance.
    depths_.push_back(glm::dot(Vec3(model[3]) - cameraPosition, cameraForward));
  }

  // Batches in key order; see-through meshes far to near inside theirs so they blend right.
  std::vector<uint32_t>& order = order_;
  // Sorting indices avoids moving the much larger key and instance pairs around.
  order.resize(gathered_.size());
  std::iota(order.begin(), order.end(), 0u);
  // Two solid meshes with equal keys compare as equivalent, so their relative order is
  // unspecified. See-through ones with depths 3, 9 and 5 come out as 9, 5, 3.
  std::sort(order.begin(), order.end(), [this](uint32_t a, uint32_t b) {
    const BatchKey& ka = gathered_[a].first;
    const BatchKey& kb = gathered_[b].first;
    if (ka < kb) return true;
    if (kb < ka) return false;
    return ka.transparent && depths_[a] > depths_[b];
  });
  instances_.clear();
  instances_.reserve(order.size());
  // Position k here matches order[k], so each batch is one contiguous range and the draw loop can
  // pass its index straight to bindInstances.
  for (uint32_t i : order) instances_.push_back(gathered_[i].second);
  if (instances_.empty()) return;

  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.id);
  const size_t bytes = instances_.size() * sizeof(Instance);
  // Capacity at least doubles when it grows and never shrinks: from 100, a need for 101 gives 200
  // and a need for 500 gives 500.
  if (instances_.size() > instanceCapacity_) instanceCapacity_ = std::max(instances_.size(), instanceCapacity_ * 2);
  // A fresh store each frame: the driver need not wait for last frame's draws still reading it.
  glBufferData(GL_ARRAY_BUFFER, instanceCapacity_ * sizeof(Instance), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instances_.data());

  glUseProgram(meshProgram_.id);
  glUniformMatrix4fv(meshProgram_.uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection_));
  glUniform3fv(meshProgram_.uniform("uLightDirection"), 1, glm::value_ptr(lightDirection));
  glUniform3fv(meshProgram_.uniform("uLightColor"), 1, glm::value_ptr(lightColor));
  glUniform3fv(meshProgram_.uniform("uAmbient"), 1, glm::value_ptr(ambient));
  glUniform3fv(meshProgram_.uniform("uCameraPosition"), 1, glm::value_ptr(cameraPosition));
  setFogUniforms(meshProgram_, *look);
  glUniform1i(meshProgram_.uniform("uTexture"), 0);
  glActiveTexture(GL_TEXTURE0);

  // Set on every draw, because the sky above and the end of this method switch some of this state
  // off.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  const GLuint white = textures_->white();
  size_t first = 0;
  // Each turn draws one run of equal keys, found by neither key being less than the other. Sorted
  // keys A, A, B give the ranges 0 to 2 and 2 to 3.
  while (first < order.size()) {
    const BatchKey key = gathered_[order[first]].first;
    size_t end = first + 1;
    while (end < order.size() && !(key < gathered_[order[end]].first) && !(gathered_[order[end]].first < key)) ++end;
    if (key.transparent) {
      glEnable(GL_BLEND);
      // Alpha has its own factors so that it accumulates as coverage: 0.5 over an empty 0 gives
      // 0.5, where the colour factors would give 0.25. Over an opaque 1 it stays 1.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      // See-through meshes are still tested against the solid ones, which come first in key order,
      // but do not write depth and so cannot block each other.
      glDepthMask(GL_FALSE);
    } else {
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
    }
    // The view flips z, so a triangle wound counter-clockwise outside lands clockwise on screen.
    glFrontFace(key.mirrored ? GL_CCW : GL_CW);
    glBindTexture(GL_TEXTURE_2D, key.texture ? key.texture : white);
    const Mesh& mesh = meshes_[static_cast<int>(key.shape)];
    bindInstances(mesh, first);
    const auto count = static_cast<GLsizei>(end - first);
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, count);
    ++stats.drawCalls;
    ++stats.sceneDrawCalls;
    stats.meshesDrawn += count;
    // Counts triangles over all instances: a mesh of 36 indices drawn 10 times adds 120.
    stats.triangles += mesh.indexCount / 3 * count;
    first = end;
  }
  // Undoes what the last batch left behind, since a see-through one ends with blending on and
  // depth writes off. The depth test stays enabled.
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
}

}  // namespace engine::render
