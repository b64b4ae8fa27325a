// A fixed frame of the highway (the autoplay rider five seconds in), drawn offscreen by the game
// itself, against a committed picture:
// batching, level of detail or culling that changes what is drawn shows up here. Both pictures
// are compared at a quarter of the size (4×4 pixel averages), within a small tolerance, so the
// driver's rounding does not matter but a missing car, road piece or panel does.
//
// To renew the picture after an intended change of the look, run this test with
// LS_NEW_REFERENCE=1: it writes the new one into its temporary folder and names it.
#include "App.h"

#include <gtest/gtest.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace ls {
namespace {

constexpr int kScale = 4;

struct Picture {
    int w = 0, h = 0;
    std::vector<float> rgb;  // w × h × 3, 0..255
};

bool load(const std::string& path, Picture& out, bool shrink) {
    int w = 0, h = 0, n = 0;
    stbi_uc* p = stbi_load(path.c_str(), &w, &h, &n, 3);
    if (!p) return false;
    const int s = shrink ? kScale : 1;
    out.w = w / s;
    out.h = h / s;
    out.rgb.assign(size_t(out.w) * out.h * 3, 0);
    for (int y = 0; y < out.h * s; ++y)
        for (int x = 0; x < out.w * s; ++x)
            for (int c = 0; c < 3; ++c)
                out.rgb[(size_t(y / s) * out.w + x / s) * 3 + c] += float(p[(size_t(y) * w + x) * 3 + c]) / float(s * s);
    stbi_image_free(p);
    return true;
}

TEST(ReferenceFrame, TheHighwayLooksAsItsReferencePicture) {
    const std::string dir = ::testing::TempDir() + "/reference-frame-" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    const std::string shot = dir + "/highway.png";
    std::ostringstream out, err;
    const int code = runLanesplitter({"--offscreen", "--autoplay", "--seed", "3", "--frames", "300", "--env", "0", "--mode", "timed",
                                      "--level", "1", "--screenshot", shot, "--settings-db", dir + "/saves.db"},
                                     out, err);
    if (code != 0 && err.str().find("drawing is off") != std::string::npos) GTEST_SKIP() << "no GL: " << err.str();
    ASSERT_EQ(code, 0) << err.str();

    Picture now;
    ASSERT_TRUE(load(shot, now, true));
    if (std::getenv("LS_NEW_REFERENCE")) {
        std::vector<unsigned char> bytes(now.rgb.size());
        for (size_t k = 0; k < bytes.size(); ++k) bytes[k] = (unsigned char)std::lround(now.rgb[k]);
        const std::string fresh = dir + "/highway_frame.png";
        ASSERT_TRUE(stbi_write_png(fresh.c_str(), now.w, now.h, 3, bytes.data(), now.w * 3));
        GTEST_SKIP() << "new reference written to " << fresh << "; copy it to tests/data/";
    }
    Picture ref;
    ASSERT_TRUE(load(std::string(LS_TEST_DATA) + "/highway_frame.png", ref, false));
    ASSERT_EQ(now.w, ref.w);
    ASSERT_EQ(now.h, ref.h);

    // Mean difference over the picture, and the share of blocks off by more than a faint shade.
    double sum = 0;
    size_t off = 0;
    for (size_t k = 0; k < now.rgb.size(); k += 3) {
        float worst = 0;
        for (int c = 0; c < 3; ++c) {
            float d = std::abs(now.rgb[k + c] - ref.rgb[k + c]);
            sum += d;
            worst = std::max(worst, d);
        }
        if (worst > 24) ++off;
    }
    const double mean = sum / double(now.rgb.size());
    const double share = double(off) / double(now.rgb.size() / 3);
    // A car far ahead covers some 60 blocks of the 57,600: 0.1 % is well below that.
    EXPECT_LT(mean, 1.0) << "mean difference per channel";
    EXPECT_LT(share, 0.001) << off << " of " << now.rgb.size() / 3 << " blocks differ; the picture is " << shot
                            << " (after an intended change of the look, renew the reference: see the top of this file)";
    if (!HasFailure()) std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ls
