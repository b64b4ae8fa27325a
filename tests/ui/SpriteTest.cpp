// Pictures from the resource folder, generated stand-ins, and whole folders.
#include "UiScene.h"

#include "platform/ui/Sprites.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <filesystem>
#include <fstream>

using namespace ls;
namespace fs = std::filesystem;

namespace {

/// A fresh assets folder with a few pictures under resources/.
struct PictureFolder {
    fs::path root;
    explicit PictureFolder(const std::string& tag) {
        // The tag keeps the folders of different tests apart. A folder left over under the same
        // name is deleted first, so a test finds only the pictures it wrote itself.
        root = fs::temp_directory_path() / ("ls-ui-" + tag + "-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
        fs::remove_all(root);
        fs::create_directories(root / "resources/chinese/UI 2.0/2.0");
    }
    // Tests declare the folder before their World, so the world is destroyed first and its files
    // outlive it.
    ~PictureFolder() { fs::remove_all(root); }
    // Writes a plain picture with all four channels at 200. The last argument of the writer is the
    // row length in bytes. The target directory must already exist, since stb creates none; the
    // constructor makes the ones used here.
    void png(const std::string& rel, int w, int h) {
        std::vector<unsigned char> px(size_t(w) * size_t(h) * 4, 200);
        stbi_write_png((root / "resources" / rel).string().c_str(), w, h, 4, px.data(), w * 4);
    }
    WorldOptions options() const {
        WorldOptions o;
        o.assetsRoot = root.string();
        return o;
    }
};

}  // namespace

TEST(Sprites, FilesLoadWithTheirSizeAndMissingOnesGetAStandIn) {
    PictureFolder f("load");
    f.png("chinese/UI 2.0/start.png", 128, 48);
    World w(f.options());
    auto real = w.assets().get<Sprite>("chinese/UI 2.0/start");
    ASSERT_NE(real, nullptr);
    EXPECT_EQ(real->width, 128);
    EXPECT_EQ(real->height, 48);
    ASSERT_NE(real->texture, nullptr);
    EXPECT_EQ(real->texture->rgba.size(), 128u * 48u * 4u);

    auto standIn = w.assets().get<Sprite>("no such picture");
    ASSERT_NE(standIn, nullptr);
    EXPECT_EQ(standIn->name, "no such picture");
    EXPECT_GT(standIn->width, 0);
    EXPECT_EQ(standIn->texture->rgba[3], 0) << "rounded: the corner pixel is clear";
    // Byte offset of the middle pixel: (row * width + column) * 4. The three bytes from there are
    // its colour and the fourth its alpha.
    size_t mid = (size_t(standIn->texture->height / 2) * size_t(standIn->texture->width) + size_t(standIn->texture->width / 2)) * 4;
    EXPECT_EQ(standIn->texture->rgba[mid + 3], 255);
    auto otherStandIn = w.assets().get<Sprite>("another picture");
    EXPECT_NE(std::vector<std::uint8_t>(standIn->texture->rgba.begin() + long(mid), standIn->texture->rgba.begin() + long(mid) + 3),
              std::vector<std::uint8_t>(otherStandIn->texture->rgba.begin() + long(mid), otherStandIn->texture->rgba.begin() + long(mid) + 3))
        << "the colour comes from the name";

    EXPECT_EQ(w.assets().get<Sprite>("../../etc/passwd"), nullptr) << "names stay inside the resource folder";
}

TEST(Sprites, AFolderGivesItsOwnPicturesByFileName) {
    PictureFolder f("folder");
    f.png("chinese/UI 2.0/start.png", 64, 32);
    f.png("chinese/UI 2.0/back_128_64.png", 128, 64);
    f.png("chinese/UI 2.0/2.0/start.png", 16, 16);  // a subfolder is a folder of its own
    World w(f.options());
    // The result is ordered by name, not by writing order, so "back_128_64" comes before "start".
    // Two entries and not three show that the subfolder was left out.
    auto sprites = loadSpriteFolder(w, "chinese/UI 2.0");
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(sprites[0]->name, "back_128_64");
    EXPECT_EQ(sprites[0]->width, 128);
    EXPECT_EQ(sprites[1]->name, "start");
    EXPECT_EQ(sprites[1]->height, 32);
    auto inner = loadSpriteFolder(w, "chinese/UI 2.0/2.0");
    ASSERT_EQ(inner.size(), 1u);
    EXPECT_EQ(inner[0]->width, 16);
    // A folder that does not exist and a path that leads outside both give an empty list.
    EXPECT_TRUE(loadSpriteFolder(w, "chinese/Textures").empty());
    EXPECT_TRUE(loadSpriteFolder(w, "../..").empty());
}

TEST(Sprites, ATextureDefinitionDrawsAPictureWhenNoFileIsThere) {
    PictureFolder f("drawn");
    fs::create_directories(f.root / "textures/skin");
    // Definitions live under textures/, beside resources/. The path below it without the extension
    // is the sprite's name, here "skin/coin".
    std::ofstream(f.root / "textures/skin/coin.json") << R"({"kind": "badge", "width": 24, "height": 16, "face": false, "icon": "coin", "iconSize": 1})";
    // This is well-formed JSON; it fails on its content, not on parsing.
    std::ofstream(f.root / "textures/skin/broken.json") << R"({"kind": "badge", "icon": "teapot"})";
    World w(f.options());
    auto coin = w.assets().get<Sprite>("skin/coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->width, 24);
    EXPECT_EQ(coin->height, 16);
    EXPECT_TRUE(coin->texture->rgba.empty()) << "headless, nothing is painted";
    // The size is known from the definition at once, while the pixels wait for this call. Reading
    // rgba before it would index an empty buffer.
    coin->texture->paintPending();
    const auto& px = coin->texture->rgba;
    EXPECT_EQ(px[3], 0) << "clear around the coin";
    // Row 8, column 12 of the 24 × 16 picture: (8 * 24 + 12) * 4 = 816, so its alpha is byte 819.
    size_t mid = (size_t(8) * 24 + 12) * 4;
    EXPECT_EQ(px[mid + 3], 255);
    EXPECT_GT(px[mid], px[mid + 2]) << "gold, not grey";
    auto broken = w.assets().get<Sprite>("skin/broken");
    ASSERT_NE(broken, nullptr) << "a bad definition falls back to a stand-in";
    EXPECT_EQ(broken->width, 64);
}
