// The scene as the main camera sees it: colours where meshes project, light, fog, sky,
// see-through meshes and textures.

#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "render_fixture.hpp"

namespace engine::render::testing {
namespace {

using SceneRendering = RenderTest;

// The expected pixel comes from the camera's own projection, so this fails if the drawn picture
// and worldToScreenPoint disagree, for instance by a flipped axis or a wrong aspect ratio. The
// boxes lie at different depths and off both axes to bring such errors out.
TEST_F(SceneRendering, DrawsEachBoxInItsColourAtItsProjectedCentre) {
  Camera& camera = addCamera({0, 0, -10}, {0.1f, 0.1f, 0.1f, 1});
  addFlatLight();
  struct Case {
    Vec3 position;
    Color color;
  };
  const Case boxes[] = {
      {{0, 0, 0}, {1, 0, 0, 1}}, {{-3, 1, 0}, {0, 1, 0, 1}}, {{3, -1.5f, 2}, {0, 0, 1, 1}}, {{2, 2, -3}, {1, 1, 0, 1}}};
  for (const Case& c : boxes) addMesh("Box", Shape::Box, c.position, c.color);

  const Pixels picture = frame();
  ASSERT_EQ(picture.width, kWidth);
  ASSERT_EQ(picture.height, kHeight);
  for (const Case& c : boxes) {
    // The projected point is the centre inside the box, but the pixel shows the face in front of
    // it. Under the flat light all faces have the same colour, so it does not matter which one
    // that is.
    const Vec3 p = camera.worldToScreenPoint(c.position, screen());
    SCOPED_TRACE(::testing::Message() << "box at " << c.position.x << ", " << c.position.y << ", " << c.position.z);
    EXPECT_LT(colorDistance(picture.colorAtScreen({p.x, p.y}), c.color), 0.02f);
  }
  // The corners show the camera's background.
  EXPECT_LT(colorDistance(picture.colorAtScreen({1, 1}), camera.clearColor), 0.02f);
}

TEST_F(SceneRendering, LeavesOutWhatAWallHidesUnlessTheCameraSaysNot) {
  Camera& camera = addCamera({0, 1, -10}, {0.1f, 0.1f, 0.1f, 1});
  addFlatLight();
  MeshRenderer& wall = addMesh("Wall", Shape::Box, {0, 1, 0}, {0, 1, 0, 1});
  wall.transform().setLocalScale({12, 8, 0.3f});
  // The wall's front is 9.85 units from the camera and 6 units wide to either side. At the depth
  // of these two, 16 units away, it therefore hides everything up to about 6 × 16 / 9.85 = 9.7
  // units sideways. The unit box at x = 0 is well inside that, while the sphere starts at 10.5 and
  // stays in view.
  addMesh("Behind", Shape::Box, {0, 1, 6}, {1, 0, 0, 1});
  addMesh("Beside", Shape::Sphere, {11, 1, 6}, {0, 0, 1, 1});
  for (bool culling : {true, false}) {
    SCOPED_TRACE(culling ? "culling" : "no culling");
    camera.useOcclusionCulling = culling;
    const Pixels picture = frame();
    const FrameStats& stats = view_->renderer().stats();
    // With culling the box behind the wall is left out, so 1 is culled and 2 are drawn; without
    // it, 0 and 3. The second pass expects these exact numbers too, so the counts must start
    // afresh with each frame.
    EXPECT_EQ(stats.meshesCulled, culling ? 1 : 0);
    EXPECT_EQ(stats.meshesDrawn, culling ? 2 : 3);
    // The picture is the same either way: the wall in front, the sphere beside it.
    const Vec3 middle = camera.worldToScreenPoint({0, 1, 0}, screen());
    EXPECT_LT(colorDistance(picture.colorAtScreen({middle.x, middle.y}), {0, 1, 0, 1}), 0.02f);
    const Vec3 beside = camera.worldToScreenPoint({11, 1, 6}, screen());
    EXPECT_LT(colorDistance(picture.colorAtScreen({beside.x, beside.y}), {0, 0, 1, 1}), 0.02f);
  }
}

TEST_F(SceneRendering, DrawsNothingWithoutACameraButAPlainBackdrop) {
  addFlatLight();
  addMesh("Box", Shape::Box, {0, 0, 0}, {1, 0, 0, 1});
  const Pixels picture = frame();
  const Color centre = picture.colorAtScreen(screen() * 0.5f);
  // Comparing the centre with a corner shows that the box is missing without fixing the backdrop's
  // exact colour. The limit on red below rules out a picture that is red all over.
  EXPECT_LT(colorDistance(centre, picture.colorAtScreen({2, 2})), 0.01f);
  EXPECT_LT(centre.x, 0.2f);
}

// Every shape, seen along `view`, shows its lit front at its centre when the light travels the
// same way, and a dark one when it comes from behind. Drawing the wrong faces (a mesh wound
// inside out, culling the wrong side) swaps the two.
TEST_F(SceneRendering, ShowsTheSideFacingTheLightLitAndTheOtherDark) {
  struct Case {
    Shape shape;
    Vec3 view;
    Vec3 scale;
  };
  // The downward views lean by 0.01 along z because a direction parallel to the up axis would
  // leave the rotation around it undecided. The scale of -1 mirrors the box, which reverses its
  // winding although its outline stays the same, so the renderer has to allow for that when it
  // culls faces. The plane shrinks from 10 units to 2.
  const Case cases[] = {
      {Shape::Box, {0, 0, 1}, {1, 1, 1}},      {Shape::Box, {1, 0, 0}, {1, 1, 1}},
      {Shape::Box, {0, -1, 0.01f}, {1, 1, 1}}, {Shape::Box, {0, 0, 1}, {-1, 1, 1}},
      {Shape::Sphere, {0, 0, 1}, {2, 2, 2}},   {Shape::Capsule, {0, 0, 1}, {1, 1, 1}},
      {Shape::Cylinder, {1, 0, 0}, {1, 1, 1}}, {Shape::Cylinder, {0, -1, 0.01f}, {1, 1, 1}},
      {Shape::Plane, {0, -1, 0.01f}, {0.2f, 1, 0.2f}},
  };
  const Color albedo{0.8f, 0.6f, 0.4f, 1.0f};
  Camera& camera = addCamera();
  Light& light = scene_.createObject("Sun").addComponent<Light>();
  light.color = {1, 1, 1, 1};
  light.intensity = 1.0f;
  // Without ambient light the directional light is the only source, so a face turned away from it
  // must come out black.
  light.ambient = {0, 0, 0, 1};
  MeshRenderer& mesh = addMesh("Mesh", Shape::Box, {0, 0, 0}, albedo);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << shapeName(c.shape) << " seen along " << c.view.x << ", " << c.view.y << ", "
                                      << c.view.z << ", scale x " << c.scale.x);
    mesh.shape = shapeName(c.shape);
    mesh.transform().setLocalScale(c.scale);
    const Vec3 view = glm::normalize(c.view);
    // Stepping back 10 units against the view direction keeps the mesh at the origin in the middle
    // of the picture, whichever way the camera looks.
    camera.transform().setPositionAndRotation(-view * 10.0f, math::lookRotation(view));
    for (bool lit : {true, false}) {
      light.transform().setRotation(math::lookRotation(lit ? view : -view));
      const Color centre = frame().colorAtScreen(screen() * 0.5f);
      if (lit)
        EXPECT_LT(colorDistance(centre, albedo), 0.06f) << "lit";
      else
        EXPECT_LT(colorDistance(centre, {0, 0, 0, 1}), 0.02f) << "unlit";
    }
  }
}

TEST_F(SceneRendering, FadesDistantMeshesIntoTheFog) {
  addCamera({0, 0, -10});
  addFlatLight();
  const Color box{1, 0, 0, 1};
  addMesh("Box", Shape::Box, {0, 0, 0}, box);
  RenderSettings& look = scene_.createObject("Look").addComponent<RenderSettings>();
  // The table below copies this colour, so it has to be set first.
  look.fogColor = {0, 0, 1, 1};
  struct Case {
    const char* mode;
    float start, end, density;
    Color expected;  // the box's front face is 9.5 units away
  };
  // At 9.5 units the linear fog from 0 to 19 leaves (19 - 9.5) / 19 = 0.5 of the box's colour,
  // hence the even mix. Exponential fog of density 0.5 leaves e^-4.75, under 0.01, and the squared
  // kind with 0.001 leaves e^-0.00009, nearly 1. The "None" row carries values that would hide the
  // box in the other modes, so the mode alone must switch fog off.
  const Case cases[] = {
      {"None", 0, 1, 10, box},
      {"Linear", 1, 5, 0, look.fogColor},
      {"Linear", 50, 100, 0, box},
      {"Linear", 0, 19, 0, {0.5f, 0, 0.5f, 1}},
      {"Exponential", 0, 0, 0.5f, look.fogColor},
      {"Exponential", 0, 0, 0.0f, box},
      {"ExponentialSquared", 0, 0, 0.001f, box},
      {"ExponentialSquared", 0, 0, 0.5f, look.fogColor},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.mode << " " << c.start << " " << c.end << " " << c.density);
    look.fogMode = c.mode;
    look.fogStart = c.start;
    look.fogEnd = c.end;
    look.fogDensity = c.density;
    EXPECT_LT(colorDistance(frame().colorAtScreen(screen() * 0.5f), c.expected), 0.03f);
  }
}

TEST_F(SceneRendering, ShadesTheSkyFromTheGroundUpToTheTop) {
  Camera& camera = addCamera({0, 0, 0});
  // addCamera turns the sky off for a plain background, so it is turned back on here. The level
  // view along +Z puts the horizon at mid-height.
  camera.sky = true;
  RenderSettings& look = scene_.createObject("Look").addComponent<RenderSettings>();
  look.skyTop = {0, 0, 1, 1};
  look.skyHorizon = {1, 1, 1, 1};
  look.skyGround = {0, 1, 0, 1};
  const Pixels picture = frame();
  const Color top = picture.colorAtScreen({kWidth / 2.0f, kHeight - 1.0f});
  const Color middle = picture.colorAtScreen(screen() * 0.5f);
  const Color bottom = picture.colorAtScreen({kWidth / 2.0f, 0.0f});
  EXPECT_LT(colorDistance(middle, look.skyHorizon), 0.05f);
  // The view does not reach straight up or down, so the picture's edges show a blend. The checks
  // only ask which colour is closer.
  EXPECT_LT(colorDistance(top, look.skyTop), colorDistance(top, look.skyHorizon));
  EXPECT_LT(colorDistance(bottom, look.skyGround), colorDistance(bottom, look.skyHorizon));
}

TEST_F(SceneRendering, BlendsSeeThroughMeshesOverSolidOnesWhateverTheirOrder) {
  addCamera({0, 0, -10});
  addFlatLight();
  // The see-through box is created first and nearer: it must still be drawn after the solid one.
  addMesh("Glass", Shape::Box, {0, 0, -2}, {1, 0, 0, 0.5f});
  addMesh("Wall", Shape::Box, {0, 0, 2}, {0, 0, 1, 1});
  // Alpha 0.5 gives half of the glass's red and half of the wall's blue. Had the glass been
  // blended first, it would have mixed with the black background instead.
  EXPECT_LT(colorDistance(frame().colorAtScreen(screen() * 0.5f), {0.5f, 0, 0.5f, 1}), 0.03f);
}

TEST_F(SceneRendering, SkipsDisabledRenderersAndInactiveObjects) {
  addCamera({0, 0, -10}, {0, 0, 0, 1});
  addFlatLight();
  MeshRenderer& off = addMesh("Off", Shape::Box, {-2, 0, 0}, {1, 1, 1, 1});
  off.setEnabled(false);
  MeshRenderer& hidden = addMesh("Hidden", Shape::Box, {2, 0, 0}, {1, 1, 1, 1});
  hidden.gameObject().setActive(false);
  const Pixels picture = frame();
  // One mesh is off through its component and the other through its object; zero drawn needs both
  // to be honoured.
  EXPECT_EQ(view_->renderer().stats().meshesDrawn, 0);
  EXPECT_LT(picture.colorAtScreen(screen() * 0.5f).x, 0.02f);
}

TEST_F(SceneRendering, TintsTexturesByTheMeshColourAndFallsBackToTheColourAlone) {
  addCamera({0, 0, -10});
  addFlatLight();
  Pixels green;
  green.width = green.height = 4;
  // Sixteen pixels of four bytes fill the 4 × 4 picture. The file must exist before the first
  // frame that uses it, and the path set on the mesh is relative to content_, the renderer's
  // content root.
  for (int i = 0; i < 16; ++i) green.rgba.insert(green.rgba.end(), {0, 255, 0, 255});
  std::filesystem::create_directories(content_ / "textures");
  std::string error;
  ASSERT_TRUE(writePng(content_ / "textures" / "green.png", green, error)) << error;

  MeshRenderer& textured = addMesh("Crate", Shape::Box, {-2, 0, 0}, {0.5f, 1, 1, 1});
  textured.texture = "textures/green.png";
  MeshRenderer& missing = addMesh("Broken", Shape::Box, {2, 0, 0}, {1, 0, 0, 1});
  missing.texture = "textures/none.png";
  // The capture has to be open before the frame, since the missing file is reported while drawing.
  log::Capture capture;
  const Pixels picture = frame();
  const Camera& camera = *Camera::main(engine_);
  const Vec3 left = camera.worldToScreenPoint({-2, 0, 0}, screen());
  const Vec3 right = camera.worldToScreenPoint({2, 0, 0}, screen());
  // The green texel times the tint is (0 × 0.5, 1 × 1, 0 × 1), pure green. The tint alone would
  // show red 0.5 and blue 1, so this also proves that the texture was used.
  EXPECT_LT(colorDistance(picture.colorAtScreen({left.x, left.y}), {0, 1, 0, 1}), 0.02f);
  EXPECT_LT(colorDistance(picture.colorAtScreen({right.x, right.y}), {1, 0, 0, 1}), 0.02f);
  EXPECT_TRUE(capture.contains("none.png"));
}

TEST_F(SceneRendering, WritesTheCapturedFrameAsAPngThatReadsBackTheSame) {
  addCamera({0, 0, -10}, {0.2f, 0.4f, 0.6f, 1});
  addFlatLight();
  addMesh("Box", Shape::Box, {0, 0, 0}, {1, 0.5f, 0, 1});
  const Pixels picture = frame();
  std::string error;
  const auto file = content_ / "shot.png";
  ASSERT_TRUE(writePng(file, picture, error)) << error;
  Pixels back;
  ASSERT_TRUE(loadImage(file, back, error)) << error;
  EXPECT_EQ(back.width, picture.width);
  EXPECT_EQ(back.height, picture.height);
  // PNG is lossless, so the bytes must match exactly, with no tolerance.
  EXPECT_EQ(back.rgba, picture.rgba);
  // A missing folder makes writePng return false; it is not created on the way.
  EXPECT_FALSE(writePng(content_ / "no-such-folder" / "shot.png", picture, error));
}

// Below a render scale of 1 the scene is drawn smaller and stretched over the whole picture:
// everything stays where it is, only coarser; the UI stays sharp (it is drawn after).
TEST_F(SceneRendering, ASmallerRenderScaleKeepsEverythingWhereItIsOnlyCoarser) {
  Camera& camera = addCamera();
  addFlatLight();
  addMesh("Red", Shape::Box, {-2, 0, 0}, {1, 0, 0, 1});
  addMesh("Green", Shape::Sphere, {2.5f, 1, 0}, {0, 1, 0, 1});
  const Pixels sharp = frame();
  view_->renderer().setRenderScale(0.25f);
  const Pixels coarse = frame();
  ASSERT_EQ(coarse.width, kWidth);
  ASSERT_EQ(coarse.height, kHeight);
  for (const Vec3 at : {Vec3{-2, 0, 0}, Vec3{2.5f, 1, 0}}) {
    const Vec3 p = camera.worldToScreenPoint(at, screen());
    // The comparison is made at the shapes' centres, away from the edges, where the coarser
    // picture is bound to differ.
    EXPECT_LT(colorDistance(coarse.colorAtScreen({p.x, p.y}), sharp.colorAtScreen({p.x, p.y})), 0.02f);
  }
  EXPECT_LT(colorDistance(coarse.colorAtScreen({1, 1}), camera.clearColor), 0.02f);
  // Together with the corner at (1, 1), the one at (318, 198) shows that the stretched picture
  // reaches both ends.
  EXPECT_LT(colorDistance(coarse.colorAtScreen({kWidth - 2.0f, kHeight - 2.0f}), camera.clearColor), 0.02f);
  EXPECT_NE(coarse.rgba, sharp.rgba) << "the edges are drawn at a quarter of the pixels";
  view_->renderer().setRenderScale(1.0f);
  // Nothing in the scene moves, so going back to full scale must give the first picture again byte
  // for byte; anything left over from the smaller size would show.
  EXPECT_EQ(frame().rgba, sharp.rgba);
}

}  // namespace
}  // namespace engine::render::testing
