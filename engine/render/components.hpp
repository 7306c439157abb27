#pragma once
// What a scene says about how it looks: mesh renderers (simple shapes with a colour and an
// optional texture), cameras, the directional light, and the fog and sky of RenderSettings.

#include <string>
#include <string_view>

#include "engine/core/component.hpp"

namespace engine::render {

/// The shapes a MeshRenderer draws, in the object's local space (the object's scale stretches
/// them). Sizes follow the physics colliders' defaults, so a collider and its mesh match:
/// - Box: the unit cube, -0.5 to 0.5 on each axis;
/// - Sphere: diameter 1;
/// - Capsule: radius 0.5, 2 tall end to end, along Y;
/// - Cylinder: radius 0.5, 2 tall, along Y, capped;
/// - Plane: 10 × 10 on the XZ plane through the origin, facing +Y (one-sided).
enum class Shape { Box, Sphere, Capsule, Cylinder, Plane };
inline constexpr int kShapeCount = 5;

/// "Box", "Sphere", ... (the names scene files use).
const char* shapeName(Shape shape);
/// The shape of a scene-file name, case-insensitively; false when the name is none of them.
bool parseShape(std::string_view name, Shape& shape);

class MeshRenderer : public Component {
  TALON_COMPONENT(MeshRenderer, Component)
 public:
  /// One of Box, Sphere, Capsule, Cylinder, Plane (see Shape); an unknown name draws a box and
  /// logs once.
  std::string shape = "Box";
  /// Multiplies the texture; alpha below 1 draws the mesh see-through, after the solid ones.
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  /// Picture under content/ ("textures/crate.png"); empty draws the colour alone. Shapes carry
  /// texture coordinates 0–1 per face (box), around and along (sphere, capsule, cylinder) and
  /// across (plane).
  std::string texture;
  /// Texture repeats across each face (2 tiles a floor texture twice each way).
  Vec2 textureScale{1.0f, 1.0f};

  /// The parsed shape (Box for an unknown name).
  Shape shapeKind() const;
};

/// A perspective camera at its object's placement, looking along its forward (+Z) axis. It draws
/// onto the screen, or, given a targetTexture, into a picture of that name that UI views
/// (ui::RawImage) show.
class Camera : public Component {
  TALON_COMPONENT(Camera, Component)
 public:
  /// Vertical field of view in degrees, 1–179 (values outside are clamped).
  float fieldOfView = 60.0f;
  /// Near and far clip distances in world units; near > 0, far > near (fixed up when not).
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  /// Fills the picture before anything is drawn, where the sky is off.
  Color clearColor{0.19f, 0.30f, 0.47f, 1.0f};
  /// Draws the RenderSettings sky gradient behind the scene instead of clearColor.
  bool sky = true;
  /// Leaves out meshes hidden behind large solid boxes (see culling.hpp). Scenes whose tall
  /// buildings are switched off, or seen through, turn it off.
  bool useOcclusionCulling = true;
  /// Among the cameras that could be the main one, the one with the highest depth is seen: a
  /// cut-scene's camera, switched on, takes over from the player's.
  int depth = 0;
  /// The layers whose meshes the camera draws, a bit per layer (bit n: layer n); -1 draws all.
  int cullingMask = -1;
  /// Empty: the camera draws onto the screen. Otherwise the name of the picture it draws into
  /// instead, shown by the UI views (ui::RawImage) whose texture names it, at the size they
  /// are shown; the camera draws only in frames in which such a view is shown. A camera with a
  /// target is never the main one.
  std::string targetTexture;

  /// The camera the game is seen through: of the enabled Cameras without a targetTexture on
  /// active objects tagged "MainCamera", the one with the highest depth (the first of equals);
  /// when none is tagged, the same among all such Cameras on active objects; nullptr when there
  /// is none. The answer is kept until a camera is switched on or off or destroyed, or an object
  /// takes or loses the tag, so that asking every frame does not walk every object of a large
  /// scene (a depth or target changed on a camera that stays on is seen at the next such change).
  static Camera* main(const Engine& engine);
  /// The first enabled Camera on an active object whose targetTexture is `texture` (not empty),
  /// or nullptr.
  static Camera* drawingInto(const Engine& engine, std::string_view texture);

  /// Whether meshes on `layer` (0–31) are drawn by this camera; other layers never are.
  bool seesLayer(int layer) const;

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  /// Clip distances and field of view after clamping (see the fields).
  float clampedFieldOfView() const;
  float clampedNear() const;
  float clampedFar() const;

  /// World to camera: +X right, +Y up, and the camera looking down -Z (GL's convention).
  Mat4 viewMatrix() const;
  /// Camera to clip space for a picture `aspect` = width / height.
  Mat4 projectionMatrix(float aspect) const;

  /// Where a world point lands on a screen of `screen` pixels: x, y in UI screen points
  /// (pixels from the bottom-left, +y up) and z the distance in front of the camera along its
  /// forward axis (negative behind it).
  Vec3 worldToScreenPoint(Vec3 world, Vec2 screen) const;
  /// The ray from the camera through a screen point (pixels from the bottom-left, +y up) of a
  /// screen of `screen` pixels: `origin` on the near plane, `direction` of unit length.
  void screenPointToRay(Vec2 screenPoint, Vec2 screen, Vec3& origin, Vec3& direction) const;
};

/// The scene's sun: a directional light shining along its object's forward axis.
class Light : public Component {
  TALON_COMPONENT(Light, Component)
 public:
  Color color{1.0f, 0.96f, 0.88f, 1.0f};
  /// Brightness of the direct light; 0 leaves the ambient term alone.
  float intensity = 1.0f;
  /// Light that reaches every surface whichever way it faces.
  Color ambient{0.35f, 0.37f, 0.42f, 1.0f};

  /// The first enabled Light on an active object, or nullptr.
  static Light* main(const Engine& engine);
};

/// Fog and sky for the scene (the first enabled one on an active object counts).
class RenderSettings : public Component {
  TALON_COMPONENT(RenderSettings, Component)
 public:
  /// "None", "Linear" (from fogStart to fogEnd), "Exponential" (fogDensity) or
  /// "ExponentialSquared". Unknown names read as None.
  std::string fogMode = "None";
  Color fogColor{0.60f, 0.66f, 0.72f, 1.0f};
  /// Linear fog: clear up to fogStart, solid fog from fogEnd on (world units from the camera).
  float fogStart = 30.0f;
  float fogEnd = 300.0f;
  /// Exponential fog: the fraction of light kept is exp(-density × distance) (or of its square).
  float fogDensity = 0.01f;
  /// The sky gradient: skyTop straight up, skyHorizon at the horizon, skyGround below it.
  Color skyTop{0.25f, 0.45f, 0.78f, 1.0f};
  Color skyHorizon{0.72f, 0.80f, 0.88f, 1.0f};
  Color skyGround{0.36f, 0.34f, 0.31f, 1.0f};

  enum class Fog { None, Linear, Exponential, ExponentialSquared };
  Fog fog() const;

  /// The first enabled RenderSettings on an active object, or nullptr (the defaults apply then).
  static RenderSettings* main(const Engine& engine);
};

}  // namespace engine::render
