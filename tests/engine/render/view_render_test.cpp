// Cameras that draw into a picture for the UI's views (Camera::targetTexture, ui::RawImage): the
// picture shows in the view's rect, upright, and nowhere else; only the layers the camera sees
// are in it; and a camera whose picture no view shows draws nothing at all.

#include <gtest/gtest.h>

#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/raw_image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "render_fixture.hpp"

namespace engine::render::testing {
namespace {

constexpr int kStandLayer = 30;
constexpr Color kBlack{0, 0, 0, 1};
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};
constexpr Color kWhite{1, 1, 1, 1};

class ViewRendering : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    if (IsSkipped()) return;
    addFlatLight();
    // The player's camera looks at the origin, where nothing stands, and never at the stand's layer.
    addCamera({0, 0, -10}, kBlack).cullingMask = ~(1 << kStandLayer);
    // A display stand far away: a red box with a green one above it, and a blue one in front
    // that stands on the ordinary layer, which the stand's camera leaves out.
    stand(addMesh("Red", Shape::Box, {100, 0, 0}, kRed));
    stand(addMesh("Green", Shape::Box, {100, 0.9f, 0}, kGreen)).transform().setLocalScale(Vec3(0.5f));
    addMesh("Glass", Shape::Box, {100, 0, -1.5f}, kBlue).transform().setLocalScale(Vec3(0.3f));
    GameObject& eye = scene_.createObject("StandCamera");
    eye.transform().setPosition({100, 0, -3});
    standCamera_ = &eye.addComponent<Camera>();
    standCamera_->targetTexture = "Stand";
    standCamera_->cullingMask = 1 << kStandLayer;
    standCamera_->sky = false;
    standCamera_->clearColor = {0.5f, 0.5f, 0.5f, 1};

    canvas_ = &scene_.createObject("Canvas");
    ui::Canvas& canvas = canvas_->addComponent<ui::Canvas>();
    canvas.scaleWithScreenSize = false;  // a canvas unit is a pixel
    canvas.scaleFactor = 1.0f;
  }

  MeshRenderer& stand(MeshRenderer& mesh) {
    mesh.gameObject().setLayer(kStandLayer);
    return mesh;
  }
  /// An element 160 × 120 pixels, its bottom-left corner at `corner`.
  GameObject& element(const char* name, Vec2 corner) {
    GameObject& o = scene_.createObject(name, &canvas_->transform());
    auto& rt = o.addComponent<ui::RectTransform>();
    rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
    rt.anchoredPosition = corner;
    rt.sizeDelta = {160, 120};
    return o;
  }
  ui::RawImage& view(Vec2 corner) {
    ui::RawImage& v = element("View", corner).addComponent<ui::RawImage>();
    v.texture = "Stand";
    return v;
  }
  /// Where a point of the stand lands in a view whose bottom-left corner is at `corner`.
  Vec2 inView(Vec2 corner, Vec3 world) const {
    const Vec3 p = standCamera_->worldToScreenPoint(world, {160, 120});
    return corner + Vec2(p.x, p.y);
  }
  static bool near(Color a, Color b) { return colorDistance(a, b) < 0.03f; }

  Camera* standCamera_ = nullptr;
  GameObject* canvas_ = nullptr;
};

TEST_F(ViewRendering, DrawsACameraWithATargetIntoItsViewAloneAndOnlyWhileTheViewShows) {
  Pixels picture = frame();
  EXPECT_EQ(view_->renderer().stats().viewsDrawn, 0) << "no view shows the stand";
  for (Vec2 p : {screen() * 0.5f, Vec2(20, 20), Vec2(300, 180)}) EXPECT_TRUE(near(picture.colorAtScreen(p), kBlack));

  const Vec2 corner{120, 40};
  ui::RawImage& shown = view(corner);
  picture = frame();
  EXPECT_EQ(view_->renderer().stats().viewsDrawn, 1);
  EXPECT_TRUE(near(picture.colorAtScreen(inView(corner, {100, 0, 0})), kRed));
  EXPECT_TRUE(near(picture.colorAtScreen(inView(corner, {100, 0.9f, 0})), kGreen)) << "upright, the green box on top";
  EXPECT_TRUE(near(picture.colorAtScreen(corner + Vec2(8, 8)), {0.5f, 0.5f, 0.5f, 1})) << "the camera's background";
  EXPECT_TRUE(near(picture.colorAtScreen({60, 100}), kBlack)) << "outside the view, the player's camera";
  EXPECT_TRUE(near(picture.colorAtScreen(screen() * 0.5f - Vec2(100, 0)), kBlack));

  shown.gameObject().setActive(false);
  picture = frame();
  EXPECT_EQ(view_->renderer().stats().viewsDrawn, 0) << "a hidden view costs nothing";
  EXPECT_TRUE(near(picture.colorAtScreen(inView(corner, {100, 0, 0})), kBlack));
}

TEST_F(ViewRendering, DrawsOnlyTheLayersEachCameraSees) {
  const Vec2 corner{120, 40};
  view(corner);
  // The stand's camera looking from the player's place still sees only the stand.
  standCamera_->transform().setPosition({100, 0, -10});
  const Pixels picture = frame();
  EXPECT_TRUE(near(picture.colorAtScreen(inView(corner, {100, 0, 0})), kRed)) << "through the blue box in front";
  EXPECT_EQ(view_->renderer().stats().meshesDrawn, 3)
      << "the two stand boxes in the view, the blue one alone for the player's camera";
}

TEST_F(ViewRendering, ShowsTheUiBeneathWhereTheCameraClearsSeeThrough) {
  const Vec2 corner{120, 40};
  element("Backdrop", corner).addComponent<ui::Image>().color = kWhite;
  view(corner);
  standCamera_->clearColor = {0, 0, 0, 0};
  const Pixels picture = frame();
  EXPECT_TRUE(near(picture.colorAtScreen(corner + Vec2(8, 8)), kWhite));
  EXPECT_TRUE(near(picture.colorAtScreen(inView(corner, {100, 0, 0})), kRed));
}

TEST_F(ViewRendering, NeverMakesACameraWithATargetTheMainOne) {
  EXPECT_NE(Camera::main(engine_), standCamera_);
  EXPECT_EQ(Camera::drawingInto(engine_, "Stand"), standCamera_);
  EXPECT_EQ(Camera::drawingInto(engine_, ""), nullptr);
  standCamera_->setEnabled(false);
  EXPECT_EQ(Camera::drawingInto(engine_, "Stand"), nullptr);
}

}  // namespace
}  // namespace engine::render::testing
