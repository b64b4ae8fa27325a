// Switching texts, fonts and pictures to the device's language: the switcher's set-up, the table
// lookup in both directions, subtree translation, and the components that use it.
#include "common/GameStatics.h"
#include "i18n/LanguageManager.h"
#include "i18n/Translate.h"
#include "platform/Config.h"
#include "platform/World.h"
#include "platform/host/DesktopHost.h"
#include "platform/host/ScriptedHost.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Widgets.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Gives each test a fresh world with a scripted host. Tests build objects by hand, wake a switcher
// with a chosen host code, then either call it directly or run frames so that components act by
// themselves. The switcher's instance and the scenes' language are static and outlive a world, so
// the statics are reset on both sides of a test.
struct LanguageTest : ::testing::Test {
    std::unique_ptr<ls::World> world;
    // Borrowed: the world owns the host, so this pointer dangles from world.reset() until SetUp
    // assigns it again.
    ls::ScriptedHost* host = nullptr;

    // Also called in the middle of the table-driven tests, to start each case from a new world.
    void SetUp() override {
        resetGameStatics();
        ls::WorldOptions o;
        o.assetsRoot = LS_TEST_DATA "/i18n";  // resources/chinese/… holds a few small pictures
        world = std::make_unique<ls::World>(o);
        auto h = std::make_unique<ls::ScriptedHost>();
        // Taken before the move, which leaves h null.
        host = h.get();
        world->setHost(std::move(h));
    }
    void TearDown() override {
        // The world goes before the statics are reset, so nothing its objects might still write
        // while being destroyed reaches the next test.
        world.reset();
        resetGameStatics();
    }
    ls::World& w() { return *world; }
    void frames(int n) {
        for (int k = 0; k < n; ++k) w().frame(1.0f / 60);
    }
    ls::Object& obj(const std::string& name, ls::Object* parent = nullptr, bool active = true) {
        ls::Object& o = w().createObject(name, parent);
        o.setActive(active);
        return o;
    }
    /// The switcher as a scene has it, with the host answering `hostCode`.
    LanguageManager& switcher(int hostCode, bool chineseScenes = false, const std::string& name = "LanguageManager") {
        // Has to be in place before the object is activated below, because the switcher asks for
        // it as it wakes.
        host->answers["getLanguageType"] = hostCode;
        // Created inactive so that isChinese and font are filled in before the set-up reads them.
        auto& o = obj(name, nullptr, false);
        auto& m = o.addComponent<LanguageManager>();
        m.isChinese = chineseScenes;
        m.font = std::make_shared<ls::Font>();
        m.font->name = "cjk";
        // Runs the set-up at once: callers can look up texts straight after this helper without
        // running a frame.
        o.setActive(true);
        return m;
    }
    ls::Text& text(const std::string& name, const std::string& s, ls::Object* parent = nullptr, bool active = true) {
        auto& t = obj(name, parent, active).addComponent<ls::Text>();
        t.text = s;
        return t;
    }
    // Carries a name and a size but no texture, which is enough for picture lookups: they go by
    // the name, or by name, width and height.
    static std::shared_ptr<ls::Sprite> sprite(const std::string& name, float w, float h) {
        auto s = std::make_shared<ls::Sprite>();
        s->name = name;
        s->width = w;
        s->height = h;
        return s;
    }
    int hostCalls(const std::string& method) const {
        int n = 0;
        // Adds 1 for a matching name and 0 otherwise, over the calls recorded since the host was
        // made.
        for (auto& c : host->calls) n += c.method == method;
        return n;
    }
};

TEST_F(LanguageTest, TheHostCodeMapsToTheGamesLanguageTypes) {
    // The last three pairs are codes without an entry of their own: 4, -1 and 99 give 2, the same
    // type as code 0.
    const std::pair<int, int> cases[] = {{1, 1}, {0, 2}, {2, 3}, {10, 4}, {9, 5}, {3, 6}, {13, 7}, {8, 8},
                                         {4, 2}, {-1, 2}, {99, 2}};
    for (auto [code, type] : cases) EXPECT_EQ(LanguageManager::languageTypeOfCode(code), type) << "code " << code;
    EXPECT_EQ(LanguageManager::getLanguageType(), 2) << "no switcher: the device counts as English";
}

TEST_F(LanguageTest, SetUpAsksTheHostOnceAndKeepsTheFirstSwitcher) {
    auto& first = switcher(1);
    EXPECT_EQ(LanguageManager::_instance.get(), &first);
    EXPECT_TRUE(first.object().persistent());
    // Holds the host's code rather than the mapped type. The two agree for code 1; for code 0 the
    // field is 0 while the type is 2.
    EXPECT_EQ(first.languagType, 1);
    EXPECT_EQ(hostCalls("getLanguageType"), 1);
    EXPECT_EQ(LanguageManager::changeType, 2) << "scenes are English unless a switcher says otherwise";

    // A later scene's copy is removed, but still says its scenes are Chinese.
    auto& second = switcher(0, true, "LanguageManager2");
    // By the end of this frame the copy's object is gone, so second must not be used after it.
    frames(1);
    EXPECT_EQ(LanguageManager::_instance.get(), &first);
    // The copy was given a name of its own so that this search cannot find the first switcher
    // instead.
    EXPECT_EQ(w().find("LanguageManager2"), nullptr);
    // Uses the same numbers as the device type, 1 for Chinese and 2 for English, so the two can be
    // compared directly.
    EXPECT_EQ(LanguageManager::changeType, 1);
    (void)second;
}

// Two lookups are filled from the same folders by opposite rules. Both hold a "start", but the
// table's is 8 wide, from the first folder, and the array's is 16 wide, from the last; the width
// tells which one a caller got.
TEST_F(LanguageTest, TheNameTableKeepsTheEarlierFolderAndImagesTakeTheLastFolder) {
    auto& m = switcher(1);
    ASSERT_TRUE(m.ht.count("start"));
    EXPECT_EQ(m.ht["start"]->width, 8) << "chinese/Textures comes first";
    EXPECT_TRUE(m.ht.count("level1"));
    EXPECT_TRUE(m.ht.count("btnPlay_128_64"));
    // Asserted rather than expected, as the next lines index the array.
    ASSERT_EQ(m.spriteArr.size(), 2u) << "only chinese/UI 2.0/2.0's pictures";
    EXPECT_EQ(m.spriteArr[0]->name, "logo");
    EXPECT_EQ(m.spriteArr[1]->name, "start");

    auto& start = obj("Start").addComponent<ls::Image>();
    start.sprite = sprite("start", 64, 32);
    auto& level = obj("Level").addComponent<ls::Image>();
    // Kept so that the check below can compare the pointer itself: an equal-looking copy would not
    // pass.
    auto levelPicture = sprite("level1", 64, 64);
    level.sprite = levelPicture;
    auto& plain = obj("Plain").addComponent<ls::Image>();
    m.changeEnglishImage(start);
    m.changeEnglishImage(level);
    // An image without a picture is accepted and stays without one.
    m.changeEnglishImage(plain);
    EXPECT_EQ(start.sprite->width, 16) << "the last folder's picture";
    EXPECT_EQ(level.sprite, levelPicture) << "a picture only in an earlier folder is never taken";
    EXPECT_EQ(plain.sprite, nullptr);
}

TEST_F(LanguageTest, TheLookupFollowsTheSourceColumnAndTheDeviceType) {
    struct Case { bool chineseScenes; int hostCode; const char* in; const char* out; };
    // Matching is exact, so "pause" and "PAUSE " come back as they went in. From English scenes
    // only host code 1 changes a text; from Chinese scenes code 1 changes nothing and the other
    // codes give the English cell. The pair 加载 and BG sits the other way round in its row: 加载 is
    // found from English scenes and BG from Chinese ones.
    const Case cases[] = {
        {false, 1, "PAUSE", "暂停"},       {false, 1, "None", "无"},          {false, 1, "加载", "BG"},
        {false, 1, "Pistol", "手枪"},      {false, 1, "pause", "pause"},      {false, 1, "PAUSE ", "PAUSE "},
        {false, 1, "暂停", "暂停"},        {false, 0, "PAUSE", "PAUSE"},      {false, 2, "PAUSE", "PAUSE"},
        {false, 99, "KILLED", "KILLED"},
        {true, 0, "简单", "Easy Room"},    {true, 0, "帽子", "Work Hat"},     {true, 0, "BG", "加载"},
        {true, 0, "女战士", "Soldier Woman"}, {true, 0, "暂停 ", "暂停 "},     {true, 0, "PAUSE", "PAUSE"},
        {true, 1, "简单", "简单"},
        // Chinese scenes on a device of a language the table has no column for: the English cell.
        {true, 2, "暂停", "PAUSE"},        {true, 13, "升级", "LEVEL UP"},    {true, 8, "无", "None"},
    };
    // The scenes' language is static and the first switcher stays the instance, so each case needs
    // new statics and a new world.
    for (const Case& c : cases) {
        resetGameStatics();
        world.reset();
        SetUp();
        auto& m = switcher(c.hostCode, c.chineseScenes);
        EXPECT_EQ(m.getLanguageText(c.in), c.out)
            << (c.chineseScenes ? "Chinese" : "English") << " scenes, host code " << c.hostCode << ", \"" << c.in << "\"";
    }
}

// A small interface: texts (one under an inactive panel), an image, a sprite-swap button and a
// colour-tint button with the same state pictures.
struct Panel {
    ls::Text* pause = nullptr;
    ls::Text* hidden = nullptr;
    ls::Text* unknown = nullptr;
    ls::Image* image = nullptr;
    ls::Button* swap = nullptr;
    ls::Button* tint = nullptr;
};

// A free function, so it takes the fixture to reach its helpers. The pointers it returns are good
// only while that fixture's world lives.
Panel makePanel(LanguageTest& t) {
    Panel p;
    // The object has no component of its own, so its name is what changeText can find it by.
    auto& canvas = t.obj("Canvas");
    p.pause = &t.text("Pause", "PAUSE", &canvas);
    auto& inactive = t.obj("Inactive", &canvas, false);
    p.hidden = &t.text("Killed", "KILLED", &inactive);
    p.unknown = &t.text("Title", "Lane Splitter", &canvas);
    p.image = &t.obj("Start", &canvas).addComponent<ls::Image>();
    p.image->sprite = LanguageTest::sprite("start", 64, 32);
    // Loops over the addresses of the two fields, so that each new button is stored in its field
    // and comparing the address tells which kind to make. The widths 128 and 128.5 give the keys
    // btnPlay_128_64, which has a picture, and btnPlay_128.5_64, which has none.
    for (auto** b : {&p.swap, &p.tint}) {
        auto& o = t.obj(b == &p.swap ? "Swap" : "Tint", &canvas);
        *b = &o.addComponent<ls::Button>();
        (*b)->transition = b == &p.swap ? ls::ButtonTransition::SpriteSwap : ls::ButtonTransition::ColorTint;
        (*b)->highlightedSprite = LanguageTest::sprite("btnPlay", 128, 64);
        (*b)->pressedSprite = LanguageTest::sprite("btnPlay", 128.5f, 64);
    }
    return p;
}

TEST_F(LanguageTest, AChineseDeviceTranslatesEnglishScenesInTheWholeSubtree) {
    auto& m = switcher(1);
    Panel p = makePanel(*this);
    // Works within the call; no frame is run before the checks.
    m.changeText();
    EXPECT_EQ(p.pause->text, "暂停");
    EXPECT_EQ(p.hidden->text, "击败") << "inactive objects are translated too";
    EXPECT_EQ(p.unknown->text, "Lane Splitter");
    EXPECT_EQ(p.unknown->font, m.font) << "a text with no row gets the font all the same";
    EXPECT_EQ(p.pause->font, m.font);
    // The authored picture was 64 wide, so 16 shows that the folder's picture took its place.
    EXPECT_EQ(p.image->sprite->width, 16);
    ASSERT_NE(p.swap->highlightedSprite, nullptr);
    EXPECT_EQ(p.swap->highlightedSprite->name, "btnPlay_128_64") << "found under name_width_height";
    EXPECT_EQ(p.swap->pressedSprite->name, "btnPlay") << "btnPlay_128.5_64 has no picture";
    EXPECT_EQ(p.swap->disabledSprite, nullptr) << "an unset state picture stays unset";
    EXPECT_EQ(p.tint->highlightedSprite->name, "btnPlay") << "only sprite-swap buttons change pictures";
    // The device's type and then the scenes' type: 1 for the Chinese device, 2 for English scenes.
    // An English device logs 2+2.
    EXPECT_TRUE(w().log().contains("1+2"));
}

// Device and scenes are both type 2, and equal types stop the whole pass: texts, fonts and
// pictures all stay.
TEST_F(LanguageTest, AnEnglishDeviceLeavesEnglishScenesAlone) {
    auto& m = switcher(0);
    Panel p = makePanel(*this);
    auto before = p.image->sprite;
    m.changeText();
    EXPECT_EQ(p.pause->text, "PAUSE");
    EXPECT_EQ(p.pause->font, nullptr);
    EXPECT_EQ(p.image->sprite, before);
    EXPECT_TRUE(w().log().contains("2+2"));
}

// Host code 2 is type 3, which differs from the scenes' type 2, so the pass runs. The text lookup
// has no column for type 3 and returns its input, while fonts and pictures do not depend on the
// column.
TEST_F(LanguageTest, AThirdLanguageDeviceChangesFontsAndPicturesButNotTexts) {
    auto& m = switcher(2);
    Panel p = makePanel(*this);
    m.changeText();
    EXPECT_EQ(p.pause->text, "PAUSE");
    EXPECT_EQ(p.pause->font, m.font);
    EXPECT_EQ(p.image->sprite->width, 16);
    EXPECT_EQ(p.swap->highlightedSprite->name, "btnPlay_128_64");
}

// Keys have to match picture names character for character, so 128 must not become 128.0. A large
// size turns to exponent form, 1e6 giving 1e+06, and underscores in the name are kept as they are.
TEST_F(LanguageTest, SpriteKeysWriteTheSizeInItsShortestForm) {
    EXPECT_EQ(LanguageManager::spriteKey(*sprite("btn", 128, 64)), "btn_128_64");
    EXPECT_EQ(LanguageManager::spriteKey(*sprite("btn", 128.5f, 0.25f)), "btn_128.5_0.25");
    EXPECT_EQ(LanguageManager::spriteKey(*sprite("a_b", 1e6f, 3)), "a_b_1e+06_3");
}

TEST_F(LanguageTest, TranslateObjectWorksOnStartAndTheEnableFormOnlyWhenAsked) {
    switcher(1);
    auto& panel = obj("Panel");
    panel.addComponent<TranslateObject>();
    auto& t = text("Pause", "PAUSE", &panel);
    auto& other = obj("Other");
    auto& asked = other.addComponent<TranslateObject_enable>();
    auto& u = other.addComponent<ls::Text>();
    u.text = "LEVEL UP";
    // The first frame starts both components. The first translates the text on its child object;
    // the second waits for changetext().
    frames(1);
    EXPECT_EQ(t.text, "暂停");
    EXPECT_EQ(u.text, "LEVEL UP") << "nothing translates it on start";
    asked.changetext();
    EXPECT_EQ(u.text, "升级");
    EXPECT_TRUE(w().log().contains("LEVEL UP"));
}

// Covers each kind of target on one object apiece: a text takes the string and the switcher's
// font, an image takes the replacement picture, and a raw image takes that picture's texture.
TEST_F(LanguageTest, ItemTransalteReplacesAuthoredChineseOnAnEnglishDevice) {
    auto& m = switcher(0, true);
    auto replacement = sprite("start_en", 32, 32);
    // Without a texture here the raw image check would compare null with null and pass even if
    // nothing had been replaced.
    replacement->texture = std::make_shared<ls::Texture>();
    auto& label = obj("Label");
    auto& t = label.addComponent<ls::Text>();
    t.text = "开始游戏";
    auto& i = label.addComponent<ItemTransalte>();
    i.transstr = "Start";
    auto& pic = obj("Picture");
    auto& img = pic.addComponent<ls::Image>();
    img.sprite = sprite("start_cn", 32, 32);
    pic.addComponent<ItemTransalte>().trancsprite = replacement;
    auto& raw = obj("Raw");
    auto& r = raw.addComponent<ls::RawImage>();
    raw.addComponent<ItemTransalte>().trancsprite = replacement;
    auto& bare = obj("Bare");
    auto& bareImage = bare.addComponent<ls::Image>();
    bareImage.sprite = sprite("keep", 1, 1);
    bare.addComponent<ItemTransalte>();  // no picture given: the picture stays
    frames(1);
    EXPECT_EQ(t.text, "Start");
    EXPECT_EQ(t.font, m.font);
    EXPECT_EQ(img.sprite, replacement);
    EXPECT_EQ(r.texture, replacement->texture);
    EXPECT_EQ(bareImage.sprite->name, "keep");
}

TEST_F(LanguageTest, ItemTransalteReplacesTheWorldsTextsToo) {
    auto& m = switcher(0, true);
    auto& sign = obj("Sign");
    // A text standing in the world is a different component from an interface text, yet takes the
    // same string and font.
    auto& mesh = sign.addComponent<ls::TextMesh>();
    mesh.text = "刹车";
    sign.addComponent<ItemTransalte>().transstr = "BRAKE";
    frames(1);
    EXPECT_EQ(mesh.text, "BRAKE");
    EXPECT_EQ(mesh.font, m.font);
}

// A panel shown in the middle of a frame is drawn in the player's language from that frame on:
// its replacement goes in as it is enabled, not a frame later when it starts.
TEST_F(LanguageTest, APanelShownMidFrameIsTranslatedBeforeItIsDrawn) {
    switcher(0, true);
    auto& panel = obj("Panel", nullptr, false);
    auto& label = obj("Label", &panel);
    auto& t = label.addComponent<ls::Text>();
    t.text = "继续 (回车)";
    label.addComponent<ItemTransalte>().transstr = "Continue (Return)";
    frames(1);
    EXPECT_EQ(t.text, "继续 (回车)") << "not shown yet";
    panel.setActive(true);
    // No frame runs between the activation and this check, so the replacement must happen while
    // the object is being enabled.
    EXPECT_EQ(t.text, "Continue (Return)");
}

// The player chooses another language: every text of the scene follows at once, in both directions,
// the replacement texts, the table's texts in the interface and in the world, and what is shown for
// one language only; a text the game has rewritten since is the game's to keep.
TEST_F(LanguageTest, AChosenLanguageRelabelsTheSceneBothWays) {
    auto& m = switcher(1, true);
    auto& canvas = obj("Canvas");
    auto& own = obj("Start", &canvas);
    auto& ownText = own.addComponent<ls::Text>();
    ownText.text = "开始游戏";
    own.addComponent<ItemTransalte>().transstr = "Play";
    auto& rewritten = obj("Count", &canvas);
    auto& rewrittenText = rewritten.addComponent<ls::Text>();
    rewrittenText.text = "硬币";
    rewritten.addComponent<ItemTransalte>().transstr = "Coins";
    auto& table = text("Pause", "暂停", &canvas);
    auto& sign = obj("Sign").addComponent<ls::TextMesh>();
    sign.text = "暂停";
    auto& hiddenLabel = text("Later", "暂停", &obj("Hidden", &canvas, false));
    auto& chineseOnly = obj("Link", &canvas);
    chineseOnly.addComponent<Chinese_show>().chinaShow = chinese_show;
    frames(1);
    ASSERT_EQ(ownText.text, "开始游戏");
    ASSERT_TRUE(chineseOnly.activeSelf());
    // Now matches neither the authored 硬币 nor the replacement Coins, which is how a later switch
    // can tell that the text is no longer its own.
    rewrittenText.text = "12";  // the game writes its own text over it

    // The choice is only stored here; the refresh on the next line reads it and relabels the scene
    // before returning.
    w().config().set("language", "en");
    LanguageManager::refreshFromHost(w());
    EXPECT_EQ(LanguageManager::getLanguageType(), 2);
    EXPECT_EQ(ownText.text, "Play");
    EXPECT_EQ(table.text, "PAUSE");
    // The sign stands outside the canvas, so a refresh reaches further than the canvas subtree.
    EXPECT_EQ(sign.text, "PAUSE");
    EXPECT_EQ(hiddenLabel.text, "PAUSE") << "inactive panels too";
    EXPECT_EQ(rewrittenText.text, "12");
    EXPECT_FALSE(chineseOnly.activeSelf());
    // The one call dates from the switcher's set-up.
    EXPECT_EQ(hostCalls("getLanguageType"), 1) << "a chosen language is not asked of the host";
    EXPECT_EQ(w().config().get(ls::DesktopHost::kNoBrowserKey), "Could not open the browser") << "the engine's own words too";

    w().config().set("language", "zh");
    LanguageManager::refreshFromHost(w());
    // The authored text comes back although it had been overwritten, so the component has to
    // remember it.
    EXPECT_EQ(ownText.text, "开始游戏");
    EXPECT_EQ(table.text, "暂停");
    EXPECT_EQ(sign.text, "暂停");
    EXPECT_TRUE(chineseOnly.activeSelf());
    EXPECT_EQ(w().config().get(ls::DesktopHost::kNoBrowserKey), "无法打开浏览器");

    // "Automatic" goes back to the device's language, which only the host knows.
    host->answers["getLanguageType"] = 0;
    // With the key gone the refresh asks the host again, which raises the count from 1 to 2 and
    // picks up the new answer.
    w().config().erase("language");
    LanguageManager::refreshFromHost(w());
    EXPECT_EQ(ownText.text, "Play");
    EXPECT_EQ(hostCalls("getLanguageType"), 2);
    // The raw host code again, not the type, which would be 2.
    EXPECT_EQ(m.languagType, 0);
}

TEST_F(LanguageTest, ChangeTextPassesOverTheCanvasOfObjectsThatSurviveLoads) {
    auto& m = switcher(1);
    // The gateway's own canvas comes first in the hierarchy and survives scene loads.
    auto& gateway = obj("ADManager");
    gateway.setPersistent(true);
    // Named Canvas as well, so a search by name alone would meet this one first.
    auto& gatewayLogo = text("Logo", "PAUSE", &obj("Canvas", &gateway));
    auto& hidden = obj("Canvas", nullptr, false);
    auto& hiddenLabel = text("Label", "PAUSE", &hidden);
    auto& canvas = obj("Canvas");
    auto& label = text("Label", "PAUSE", &canvas);
    m.changeText();
    EXPECT_EQ(label.text, "暂停") << "the loaded scene's active canvas";
    EXPECT_EQ(gatewayLogo.text, "PAUSE");
    EXPECT_EQ(hiddenLabel.text, "PAUSE") << "an inactive canvas is not the one";
    EXPECT_EQ(LanguageManager::sceneCanvas(w()), &canvas);

    // With only the gateway's canvas there is nothing to translate.
    w().destroy(canvas);
    // Lets the destruction take effect. The references canvas and label are dead from here on.
    frames(1);
    // The inactive canvas at the root is still there beside the gateway's, and neither of them
    // counts.
    EXPECT_EQ(LanguageManager::sceneCanvas(w()), nullptr);
    // Also shows that changeText copes with having no canvas.
    m.changeText();
    EXPECT_EQ(gatewayLogo.text, "PAUSE");
}

// Device and scenes are both type 1, so the component leaves even the font alone.
TEST_F(LanguageTest, ItemTransalteLeavesTextsOnADeviceOfTheScenesLanguage) {
    switcher(1, true);
    auto& label = obj("Label");
    auto& t = label.addComponent<ls::Text>();
    t.text = "开始游戏";
    label.addComponent<ItemTransalte>().transstr = "Start";
    frames(1);
    EXPECT_EQ(t.text, "开始游戏");
    EXPECT_EQ(t.font, nullptr);
}

TEST_F(LanguageTest, ChineseShowPicksTheObjectsForTheDevice) {
    struct Case { int hostCode; showType mode; bool active; };
    // Only host code 1 counts as Chinese. Code 2, a third language, falls on the English side in
    // both modes.
    const Case cases[] = {{1, chinese_show, true}, {1, english_show, false}, {0, chinese_show, false},
                          {0, english_show, true}, {2, chinese_show, false}, {2, english_show, true}};
    for (const Case& c : cases) {
        resetGameStatics();
        world.reset();
        SetUp();
        // Must come before the object wakes, since the device's language decides whether it stays.
        switcher(c.hostCode);
        auto& o = obj("Shown", nullptr, false);  // fields are set before the object wakes, as in a scene
        o.addComponent<Chinese_show>().chinaShow = c.mode;
        o.setActive(true);
        frames(1);
        EXPECT_EQ(o.activeSelf(), c.active) << "code " << c.hostCode << " mode " << int(c.mode);
        // A hidden object is enabled and hides itself again within this call, as no frame follows.
        // For a shown one the call changes nothing.
        o.setActive(true);  // enabling again decides again
        EXPECT_EQ(o.activeSelf(), c.active) << "code " << c.hostCode << " mode " << int(c.mode) << " re-enabled";
    }
}

// The flag is static, so a second component on another object sees that the companion has had its
// showing. Resetting the statics between tests clears it.
TEST_F(LanguageTest, GuoneishowShowsItsCompanionOncePerProcess) {
    switcher(1);
    auto& loading = obj("Loading", nullptr, false);
    auto& a = obj("A", nullptr, true);
    a.addComponent<guoneishow>().loading = &loading;
    frames(1);
    EXPECT_TRUE(a.activeSelf());
    EXPECT_TRUE(loading.activeSelf());
    EXPECT_TRUE(guoneishow::hasshow);
    // Put away by hand, so that a second showing would be noticed.
    loading.setActive(false);
    auto& b = obj("B");
    b.addComponent<guoneishow>().loading = &loading;
    frames(1);
    EXPECT_TRUE(b.activeSelf());
    EXPECT_FALSE(loading.activeSelf()) << "only the first one shows the companion";
}

TEST_F(LanguageTest, GuoneishowHidesItselfAndItsCompanionElsewhere) {
    switcher(0);
    auto& loading = obj("Loading");
    auto& a = obj("A");
    a.addComponent<guoneishow>().loading = &loading;
    auto& lone = obj("Lone");
    // Has no companion set; hiding must work with a null one.
    lone.addComponent<guoneishow>();
    frames(1);
    EXPECT_FALSE(a.activeSelf());
    EXPECT_FALSE(loading.activeSelf());
    EXPECT_FALSE(lone.activeSelf());
    // Hiding does not use up the single showing.
    EXPECT_FALSE(guoneishow::hasshow);
}

// With no instance to supply a font or a table, both components leave their texts alone, even the
// one whose own replacement string is set.
TEST_F(LanguageTest, WithoutASwitcherEveryWidgetStaysAsAuthored) {
    auto& panel = obj("Panel");
    panel.addComponent<TranslateObject>();
    auto& t = panel.addComponent<ls::Text>();
    t.text = "PAUSE";
    auto& item = obj("Item");
    auto& u = item.addComponent<ls::Text>();
    u.text = "开始";
    item.addComponent<ItemTransalte>().transstr = "Start";
    frames(1);
    EXPECT_EQ(t.text, "PAUSE");
    EXPECT_EQ(u.text, "开始");
}

}  // namespace
