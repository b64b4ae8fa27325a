// Texts become glyph quads from a font atlas: Chinese and Latin, lines, wrapping, alignment.
#include "UiScene.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/TextPop.h"

using namespace ls;

namespace {

/// The largest coverage under a glyph quad, read back from the atlas.
int maxCoverage(const Texture& atlas, const Vertex2D* quad) {
    // The limits start at the wrong ends of the 0..1 range, so the first corner replaces both.
    // Taking the minimum and maximum over all six vertices makes the result independent of their
    // order and of a flipped v axis.
    vec2 lo{1}, hi{0};
    for (int k = 0; k < 6; ++k) lo = glm::min(lo, quad[k].uv), hi = glm::max(hi, quad[k].uv);
    int x0 = int(lo.x * float(atlas.width)), x1 = int(hi.x * float(atlas.width));
    int y0 = int(lo.y * float(atlas.height)), y1 = int(hi.y * float(atlas.height));
    // Stays 0 for a quad that spans no whole pixel, so a degenerate quad fails the callers' "more
    // than 100" checks.
    int best = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) best = std::max(best, int(atlas.alpha[size_t(y) * size_t(atlas.width) + size_t(x)]));
    return best;
}

// One label with a Text, centred at (640, 360). Tests change the text's fields and ask for the
// batch again to see the effect.
struct TextScene : UiScene {
    Text* text;
    TextScene(const std::string& s, vec2 size = {600, 200}) {
        text = &widget("Label", {640, 360}, size).addComponent<Text>();  // 340..940 × 260..460 at 600×200
        text->text = s;
    }
    // Builds the draw list afresh on every call and returns a reference into it, so triangles from
    // an earlier call must be copied before the next one. Without a coverage batch it records a
    // failure and returns an empty batch, which lets the test run on without a dangling reference.
    const DrawBatch2D& textBatch() {
        list = drawList();
        for (auto& b : list)
            if (b.coverage) return b;
        ADD_FAILURE() << "no text batch";
        return empty;
    }
    std::vector<DrawBatch2D> list;
    DrawBatch2D empty;
};

// Counts lines from glyph quads alone: it sorts their top edges and starts a new line at each jump
// of more than 20 units. Tops of 400, 402 and 430 have gaps of 2 and 28, which makes two lines. No
// quads means no lines.
int lineCount(const std::vector<Vertex2D>& tris) {
    std::vector<float> tops;
    for (size_t k = 0; k < tris.size(); k += 6) {
        // y grows upwards here, so the larger value is the top edge.
        float top = std::max({tris[k].position.y, tris[k + 2].position.y});
        tops.push_back(top);
    }
    std::sort(tops.begin(), tops.end());
    int lines = tops.empty() ? 0 : 1;
    for (size_t k = 1; k < tops.size(); ++k) lines += tops[k] - tops[k - 1] > 20;  // beyond any glyph's rise
    return lines;
}

}  // namespace

TEST(Text, ChineseGameOverTextYieldsCoveredGlyphsInsideItsRectangle) {
    TextScene s("游戏结束 :(");
    const DrawBatch2D& b = s.textBatch();
    ASSERT_NE(b.texture, nullptr);
    EXPECT_TRUE(b.coverage);
    ASSERT_EQ(b.triangles.size() % 6, 0u);
    EXPECT_EQ(b.triangles.size() / 6, 6u) << "four Chinese glyphs, ':' and '(' (the space has no quad)";
    for (size_t k = 0; k < b.triangles.size(); k += 6) {
        // Coverage runs to 255. A clear value above 100 shows that the quad's atlas coordinates
        // point at a drawn glyph and not at blank space.
        EXPECT_GT(maxCoverage(*b.texture, &b.triangles[k]), 100) << "glyph " << k / 6;
        for (int v = 0; v < 6; ++v) {
            vec2 p = b.triangles[k + v].position;
            EXPECT_TRUE(p.x >= 340 && p.x <= 940 && p.y >= 260 && p.y <= 460) << p.x << "," << p.y;
        }
    }
    EXPECT_EQ(b.triangles[0].color, Color::white());
}

TEST(Text, LineBreaksAndWrappingMakeLines) {
    {
        TextScene s("1200 米\n下一个");
        EXPECT_EQ(lineCount(s.textBatch().triangles), 2);
    }
    {
        // Much wider than 200 units at size 28: Chinese breaks between any characters, Latin between words.
        TextScene s("目标完成下一个标记收集比分接近的比赛 and some words", {200, 400});
        const DrawBatch2D& b = s.textBatch();
        EXPECT_GE(lineCount(b.triangles), 3);
        vec4 bounds = boundsOf(b.triangles);
        // The rectangle is 200 wide about x = 640, so it spans 540 to 740; one unit of slack is
        // allowed for rounding. The bounds hold x, y, width and height, so x + z is the right
        // edge.
        EXPECT_GE(bounds.x, 540 - 1);
        EXPECT_LE(bounds.x + bounds.z, 740 + 1);
    }
    {
        TextScene s("PRice  :     1000 ", {100, 100});
        // The text has several spaces and a narrow rectangle, so with wrapping on it could break;
        // switched off, it must stay on one line.
        s.text->wrap = false;
        EXPECT_EQ(lineCount(s.textBatch().triangles), 1);
    }
}

namespace {

/// How many glyphs stand on each line of a laid-out block (a glyph belongs to the line its
/// middle falls in).
std::vector<int> glyphsPerLine(const TextBlock& block) {
    std::vector<int> counts(size_t(std::max(block.lines, 0)), 0);
    for (auto& g : block.glyphs) {
        int line = int(std::floor(-(g.min.y + g.max.y) * 0.5f / float(block.lineHeight)));
        if (line >= 0 && line < block.lines) ++counts[size_t(line)];
    }
    return counts;
}

// Lays the string out by itself in the default style, so the widths of different strings can be
// compared directly.
float widthOf(World& w, const std::string& s) {
    TextBlock block;
    EXPECT_TRUE(layoutTextBlock(w, nullptr, s, TextStyle{}, block));
    return block.width;
}

}  // namespace

TEST(Text, PairsThatTheFontKernsSitCloser) {
    World w;
    // The font carries its kerning in its positioning tables, not in an old kern table.
    EXPECT_LT(widthOf(w, "AV"), widthOf(w, "A") + widthOf(w, "V"));
    EXPECT_LT(widthOf(w, "To"), widthOf(w, "T") + widthOf(w, "o"));
    // Exact equality is meant: without kerning, the width of a pair is simply the sum of the two
    // advances.
    EXPECT_EQ(widthOf(w, "Wa"), widthOf(w, "W") + widthOf(w, "a")) << "a pair the font does not kern";
    EXPECT_EQ(widthOf(w, "游戏"), 2 * widthOf(w, "游"));
}

TEST(Text, LinesBreakWhereTheLineBreakingRulesAllow) {
    // At 28 pixels every Chinese character and full-width mark is 28 wide: five fit in 142.
    struct Case {
        const char* text;
        float wrap;
        // Spaces have no quad and are not counted: "Collect 30 coins" gives 7 + 2 + 5 = 14.
        std::vector<int> perLine;
        const char* why;
    };
    // How the comma case comes out: five characters take 140 of 142, and the comma would be the
    // sixth at 168. A break right before it is forbidden, so the break moves back before the fifth
    // character. That leaves four on the first line, and the fifth, the comma and the sixth on the
    // second.
    const Case cases[] = {
        {"一二三四五六七", 142, {5, 2}, "Chinese breaks between any two characters"},
        {"一二三四五，六", 142, {4, 3}, "a comma never begins a line: it takes the character before it along"},
        {"一二三四五。六", 142, {4, 3}, "nor does a full stop"},
        {"一二三四五！六", 142, {4, 3}, "nor an exclamation mark"},
        {"一二三四五」六", 142, {4, 3}, "nor a closing bracket"},
        {"一二三四（五六", 142, {4, 3}, "an opening bracket never ends a line"},
        {"一二三四“五六", 142, {4, 3}, "nor an opening quote in a Chinese text"},
        {"一二三四五。", 142, {4, 2}, "a full stop after a full line pulls its character down"},
        {"Close calls ahead", 150, {10, 5}, "Latin breaks after the spaces between words"},
        {"well-known", 100, {5, 5}, "and after a hyphen"},
        {"Collect 30 coins", 1000, {14}, "a line that fits is not broken"},
        {"一二三\n四", 142, {3, 1}, "a line feed always breaks"},
    };
    World w;
    for (const Case& c : cases) {
        TextStyle style;
        style.wrapWidth = c.wrap;
        TextBlock block;
        ASSERT_TRUE(layoutTextBlock(w, nullptr, c.text, style, block));
        EXPECT_EQ(glyphsPerLine(block), c.perLine) << c.text << ": " << c.why;
    }
}

TEST(Text, AlignmentPlacesTheBlockInTheRectangle) {
    struct Case {
        TextAlign align;
        bool left, right, top, bottom;  // which rectangle edges the text hugs
    };
    const Case cases[] = {
        {TextAlign::UpperLeft, true, false, true, false},
        {TextAlign::LowerRight, false, true, false, true},
        {TextAlign::MiddleCenter, false, false, false, false},
    };
    for (auto& c : cases) {
        TextScene s("1000");
        s.text->alignment = c.align;
        vec4 b = boundsOf(s.textBatch().triangles);
        // Distances from the text's bounds to the edges of the default rectangle, 340..940 by
        // 260..460. The top gap is measured from 460 because y points up.
        float gapLeft = b.x - 340, gapRight = 940 - (b.x + b.z), gapBottom = b.y - 260, gapTop = 460 - (b.y + b.w);
        // Each flag is checked both ways: an edge marked false must have a wide gap, so text that
        // merely fills the rectangle would fail too.
        EXPECT_EQ(gapLeft < 10, c.left) << int(c.align);
        EXPECT_EQ(gapRight < 10, c.right) << int(c.align);
        EXPECT_EQ(gapTop < 15, c.top) << int(c.align);
        EXPECT_EQ(gapBottom < 15, c.bottom) << int(c.align);
        if (c.align == TextAlign::MiddleCenter) {
            EXPECT_NEAR(gapLeft, gapRight, 2);
        }
    }
}

TEST(Text, BestFitShrinksALongTextIntoItsRectangle) {
    TextScene s("收集 250 完成此关卡所需的硬币", {160, 40});
    s.text->fontSize = 40;
    s.text->wrap = false;
    // Only the number is kept, since the next textBatch call rebuilds the list. Its being wider
    // than 160 proves that the text really needs shrinking, otherwise the later check would pass
    // without best fit.
    float natural = boundsOf(s.textBatch().triangles).z;
    EXPECT_GT(natural, 160);
    s.text->bestFit = true;
    vec4 fitted = boundsOf(s.textBatch().triangles);
    EXPECT_LE(fitted.z, 160 + 1);
    // The 160 wide rectangle about x = 640 begins at 560.
    EXPECT_GE(fitted.x, 560 - 1);
}

TEST(Text, FontSizeFollowsTheCanvasScale) {
    TextScene s("游戏");
    float small = boundsOf(s.textBatch().triangles).z;
    // Twice the width and height of the 1280 × 720 reference doubles the canvas scale. The ratio
    // has some tolerance because glyph bounds do not scale exactly.
    s.world.graphics().resize(2560, 1440);
    float large = boundsOf(s.textBatch().triangles).z;
    EXPECT_NEAR(large / small, 2, 0.15);
}

TEST(Text, ScalingAPanelStretchesItsTextWithoutNewGlyphSizes) {
    TextScene s("游戏");
    // The atlas is compared by address: a new raster size would show up as another texture.
    const Texture* atlas = s.textBatch().texture;
    float full = boundsOf(s.textBatch().triangles).z;
    s.text->object().transform().setLocalScale({0.5f, 0.5f, 1});  // a panel popping in
    EXPECT_EQ(s.textBatch().texture, atlas) << "the same raster size, so the same atlas";
    EXPECT_NEAR(boundsOf(s.textBatch().triangles).z, full * 0.5f, 1.0f);
    // At zero scale the text must yield no batch at all. The draw list is read directly here, as
    // textBatch would report a missing batch as a failure.
    s.text->object().transform().setLocalScale({0, 0, 1});
    EXPECT_TRUE(s.drawList().empty());
}

TEST(Text, EmptyOrFullyTransparentTextDrawsNothing) {
    TextScene s("");
    EXPECT_TRUE(s.drawList().empty());
    // With a real character in place, the zero alpha set next is the only reason left for drawing
    // nothing.
    s.text->text = "x";
    s.text->color.a = 0;
    EXPECT_TRUE(s.drawList().empty());
}

TEST(Text, AnOutlineLaysEachGlyphsBakedRimInItsRimColourUnderTheGlyph) {
    TextScene s("险过");
    // A copy, not a reference, because the next textBatch call replaces the list it comes from.
    const std::vector<Vertex2D> plain = s.textBatch().triangles;
    s.text->outlineColor = {0, 0, 0, 0.8f};
    s.text->outlineWidth = 3;
    s.text->color.a = 0.5f;
    const std::vector<Vertex2D> rimmed = s.textBatch().triangles;
    ASSERT_EQ(rimmed.size(), plain.size() * 2) << "one rim quad under each glyph";
    // The glyphs come last, on top, unmoved; every quad before them is the rim, fading with the text.
    const size_t glyphs = rimmed.size() - plain.size();
    for (size_t k = 0; k < plain.size(); ++k) EXPECT_EQ(rimmed[glyphs + k].position, plain[k].position);
    // The rim's alpha is its own times the text's: 0.8 * 0.5 = 0.4.
    for (size_t k = 0; k < glyphs; ++k) EXPECT_FLOAT_EQ(rimmed[k].color.a, 0.4f);
    const Texture& atlas = *s.textBatch().texture;
    for (size_t k = 0; k < glyphs; k += 6) EXPECT_GT(maxCoverage(atlas, &rimmed[k]), 100) << "rim " << k / 6;
    vec4 a = boundsOf(plain), b = boundsOf(rimmed);
    EXPECT_NEAR(a.x - b.x, 3, 1) << "the rim reaches out by its width at the 1280 × 720 reference size";
    // The rim adds 3 units on the left and 3 on the right, so the whole is 6 wider.
    EXPECT_NEAR(b.z - a.z, 6, 1);
}

TEST(Text, WorldTextQuadsAreInEmUnitsAboutTheAnchor) {
    World w;
    std::vector<GlyphQuad> quads;
    const Texture* atlas = layoutText(w, nullptr, 64, "+ 10", TextAnchor::MiddleCenter, quads);
    ASSERT_NE(atlas, nullptr);
    // Three quads for four characters, as the space has none.
    ASSERT_EQ(quads.size(), 3u);
    vec2 lo{1e9f}, hi{-1e9f};
    for (auto& q : quads) {
        lo = glm::min(lo, q.min), hi = glm::max(hi, q.max);
        EXPECT_GE(q.uvMin.x, 0);
        EXPECT_LE(q.uvMax.x, 1);
        EXPECT_GT(q.uvMin.y, q.uvMax.y) << "the glyph's bottom is lower in the atlas";
    }
    EXPECT_LT(hi.x - lo.x, 3) << "a few characters are a few ems wide";
    // The text is centred about 0 when its left and right extremes cancel out. The vertical check
    // below is looser, since glyph shapes need not lie evenly about the middle of their line.
    EXPECT_NEAR(lo.x + hi.x, 0, 0.1f) << "centred";
    EXPECT_LT(std::abs(lo.y + hi.y), 0.5f);

    layoutText(w, nullptr, 64, "+ 10", TextAnchor::UpperLeft, quads);
    lo = vec2{1e9f}, hi = vec2{-1e9f};
    for (auto& q : quads) lo = glm::min(lo, q.min), hi = glm::max(hi, q.max);
    // With the anchor at the upper left, glyphs extend to the right and down into negative y. The
    // small slack allows for a glyph that reaches slightly past its origin.
    EXPECT_GE(lo.x, -0.05f);
    EXPECT_LE(hi.y, 0.01f) << "hangs below the anchor";

    // Outlined: one rim quad under each glyph, reaching out by the outline's width (in ems).
    std::vector<GlyphQuad> rims;
    const Texture* same = layoutText(w, nullptr, 64, "+ 10", TextAnchor::MiddleCenter, quads, 0.05f, &rims);
    EXPECT_EQ(same, atlas) << "the rims are baked into the glyphs' own atlas";
    // The quads vector has been passed three times by now. It must be refilled on each call rather
    // than appended to, or it would hold nine quads against three rims.
    ASSERT_EQ(rims.size(), quads.size());
    for (size_t k = 0; k < quads.size(); ++k) {
        EXPECT_NEAR(quads[k].min.x - rims[k].min.x, 0.05f, 0.02f);
        EXPECT_NEAR(rims[k].max.y - quads[k].max.y, 0.05f, 0.02f);
    }
}

TEST(Text, OverlayLineSitsOnADarkBox) {
    World w;
    std::vector<DrawBatch2D> out;
    buildOverlayText(w, "恭喜购买成功!!!", {640, 100}, 24, Color::white(), out);
    ASSERT_EQ(out.size(), 2u);
    // The box comes first and has no texture; batches are drawn in order, so the text lands on top
    // of it.
    EXPECT_EQ(out[0].texture, nullptr);
    EXPECT_LT(out[0].triangles[0].color.a, 1);
    EXPECT_LT(out[0].triangles[0].color.r, 0.2f);
    EXPECT_TRUE(out[1].coverage);
    vec4 box = boundsOf(out[0].triangles), text = boundsOf(out[1].triangles);
    EXPECT_LT(box.x, text.x);
    EXPECT_GT(box.x + box.z, text.x + text.z);
    EXPECT_LT(box.y, text.y);
    EXPECT_GT(box.y + box.w, text.y + text.w);
    EXPECT_NEAR(text.x + text.z * 0.5f, 640, 2);

    // Appended after what is already there (a plain band), the line keeps its own batches.
    std::vector<DrawBatch2D> list(1);
    buildOverlayText(w, "恭喜购买成功!!!", {640, 100}, 24, Color::white(), list);
    ASSERT_EQ(list.size(), 3u);
    for (auto& v : list[2].triangles) EXPECT_TRUE(v.uv.x <= 1 && v.uv.y <= 1) << "atlas coordinates are fractions";
}

TEST(Text, Utf8DecodingReadsChineseAndReplacesBrokenBytes) {
    EXPECT_EQ(decodeUtf8("米a"), (std::u32string{U'米', U'a'}));
    // These are the first two of the three bytes of 米 (E7 B1 B3). Each stranded byte gives its own
    // replacement character.
    EXPECT_EQ(decodeUtf8("\xE7\xB1"), (std::u32string{0xFFFD, 0xFFFD}));  // cut short
    // The byte FF never occurs in UTF-8. Only that byte is replaced, and decoding goes on with the
    // next one.
    EXPECT_EQ(decodeUtf8("\xFFok"), (std::u32string{0xFFFD, U'o', U'k'}));
}

TEST(Text, FontsResolveByNameWithTheDefaultForUnknownNames) {
    World w;
    auto def = w.assets().get<Font>("default");
    ASSERT_NE(def, nullptr) << "fonts-wqy-microhei is needed for Chinese texts";
    EXPECT_NE(def->file.find("wqy"), std::string::npos);
    auto other = w.assets().get<Font>("DejaVu Sans");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->name, "DejaVu Sans");
    // Checked after the second lookup, because the two fonts must be separate assets: a shared one
    // would now carry the other name.
    EXPECT_EQ(def->name, "default") << "other names never rename the default font";
    // A Latin font still draws Chinese: missing glyphs come from the default font.
    std::vector<GlyphQuad> quads;
    layoutText(w, other.get(), 32, "米", TextAnchor::MiddleCenter, quads);
    EXPECT_EQ(quads.size(), 1u);
}

TEST(Text, AChangedNumberBouncesOnceAndSettlesOnItsOwnScale) {
    TextScene s("0");
    Object& o = s.text->object();
    // A resting scale other than 1 shows whether the bounce multiplies the object's own scale or
    // overwrites it.
    o.transform().setLocalScale({2, 2, 1});
    auto& pop = o.addComponent<TextPop>();
    pop.scale = 1.5f;
    pop.seconds = 0.3f;
    // Runs the given number of frames and returns the largest x scale seen. The comma operator
    // steps the frame before the scale is read. The frames must outlast the bounce, as later
    // checks expect the object to be at rest.
    auto peakOver = [&](int frames) {
        float peak = 0;
        for (int k = 0; k < frames; ++k) s.frame(), peak = std::max(peak, o.transform().localScale().x);
        return peak;
    };
    EXPECT_FLOAT_EQ(peakOver(30), 2) << "the first text seen does not bounce";
    s.text->text = "1";
    // The peak is 1.5 * 2 = 3. The tolerance is there because frames sample the bounce at steps
    // and may miss its exact top.
    EXPECT_NEAR(peakOver(30), 3, 0.05f) << "up to scale × its own scale";
    // Compared exactly, so that rounding errors cannot pile up in the resting scale over many
    // bounces.
    EXPECT_EQ(o.transform().localScale(), vec3(2, 2, 1)) << "and back exactly";
    s.text->text = "";
    EXPECT_FLOAT_EQ(peakOver(30), 2) << "an emptied text does not bounce";

    // A count rolling up a step each frame keeps it near the top until it stops.
    for (int k = 2; k < 40; ++k) {
        s.text->text = std::to_string(k);
        s.frame();
        // The first changes are skipped to give the scale time to climb. After that a new change
        // each frame must hold it above 2.8, close to the top of 3.
        if (k > 10) {
            EXPECT_GT(o.transform().localScale().x, 2.8f) << k;
        }
    }
    peakOver(30);
    EXPECT_EQ(o.transform().localScale(), vec3(2, 2, 1));

    // Switched off mid-bounce, it leaves the object at its own scale.
    s.text->text = "done";
    // Two frames bring the bounce under way before it is switched off, so there is an enlarged
    // scale to undo.
    s.frame();
    s.frame();
    pop.setEnabled(false);
    s.frame();
    EXPECT_EQ(o.transform().localScale(), vec3(2, 2, 1));
}

