// Pictures on their way to the driver: most let their pixels go once uploaded and still draw;
// those painted again keep them, and new pixels after a release are uploaded like the first.
#include "RenderFixture.h"

#include "platform/render/Texture.h"

namespace ls::test {

class Upload : public OffscreenView {
protected:
    void SetUp() override {
        OffscreenView::SetUp();
        if (IsSkipped()) return;
        box = &addBox(*world, {0, 0, 3}, Color::white());
        box->transform().setLocalScale({4, 4, 1});
    }
    static std::shared_ptr<Texture> solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        auto t = std::make_shared<Texture>();
        t->width = w;
        t->height = h;
        for (int k = 0; k < w * h; ++k) t->rgba.insert(t->rgba.end(), {r, g, b, 255});
        return t;
    }
    Color drawnCentre() {
        frame();
        return centre();
    }
    MeshRenderer* box = nullptr;
};

TEST_F(Upload, APictureLetsItsPixelsGoOnceUploadedAndStillDraws) {
    auto picture = solid(4, 4, 255, 0, 0);
    box->material().mainTexture = picture;
    EXPECT_TRUE(near(drawnCentre(), {1, 0, 0, 1}));
    EXPECT_TRUE(picture->rgba.empty());
    EXPECT_EQ(picture->width, 4) << "the size stays";
    EXPECT_TRUE(near(drawnCentre(), {1, 0, 0, 1})) << "drawn again from the driver's copy";

    // Painted anew: the new pixels go up and are let go in turn.
    picture->rgba = solid(2, 2, 0, 255, 0)->rgba;
    picture->width = picture->height = 2;
    ++picture->version;
    EXPECT_TRUE(near(drawnCentre(), {0, 1, 0, 1}));
    EXPECT_TRUE(picture->rgba.empty());
}

TEST_F(Upload, APicturePaintedAgainKeepsItsPixels) {
    auto picture = solid(4, 4, 0, 0, 255);
    picture->keepPixels = true;
    box->material().mainTexture = picture;
    EXPECT_TRUE(near(drawnCentre(), {0, 0, 1, 1}));
    EXPECT_EQ(picture->rgba.size(), 4u * 4u * 4u);
}

TEST_F(Upload, AnAlphaOnlyPictureDrawsWhiteWithItsAlpha) {
    auto coverage = std::make_shared<Texture>();
    coverage->width = coverage->height = 2;
    coverage->alpha.assign(4, 128);
    box->material().mainTexture = coverage;
    box->material().transparent = true;
    box->material().color = {1, 1, 0, 1};
    // Yellow at half coverage over the dark blue background.
    const Color seen = drawnCentre();
    EXPECT_TRUE(near(seen, {0.5f, 0.5f, 0.1f, 1}, 0.04f)) << seen.r << " " << seen.g << " " << seen.b;
}

}  // namespace ls::test
