// What one scene may cost to read: how deep prefabs nest, how many objects its uses make, and the
// build list's numbers. Each data set is written into a fresh assets folder under the test's
// temporary folder.
#include "scene/Probe.h"

#include "platform/scene/SceneReader.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace ls;
namespace fs = std::filesystem;

namespace {

// Writes generated prefab and scene files to a temporary folder, reads them through a fresh
// headless world, and compares the reported problems word for word, along with how many objects
// were built. The constructor makes the folder before a test body runs and the destructor removes
// it, so a test writes its files first and makes a world after them. A refused scene must leave
// the world with no objects. The generated texts break lines at chosen places, because the
// expected messages name a line.
class SceneLimitsTest : public ::testing::Test {
protected:
    SceneLimitsTest() {
        // The process id and the test's name keep folders apart when several test processes share
        // one temporary folder. The current test is already known here because a fixture is
        // constructed inside its running test.
        root = fs::path(::testing::TempDir()) /
               ("scene-limits-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left behind by an earlier process with the same id could hold stale prefabs, so
        // it is cleared before the new one is made.
        fs::remove_all(root);
        fs::create_directories(root / "prefabs");
        fs::create_directories(root / "scenes");
    }
    ~SceneLimitsTest() override { fs::remove_all(root); }

    // The unnamed stream closes at the end of the statement, so the text is on disk before a world
    // reads it. The folder part of the name must exist already, since a file stream makes no
    // folders.
    void write(const std::string& file, const std::string& text) { std::ofstream(root / file) << text; }

    /// A world on the folder written so far, quiet.
    std::unique_ptr<World> world() {
        WorldOptions o;
        o.assetsRoot = root.string();
        auto w = std::make_unique<World>(o);
        w->log().setPrintLevel(LogLevel::Off);
        return w;
    }

    static std::vector<std::string> messages(const std::vector<SceneProblem>& problems) {
        std::vector<std::string> out;
        for (const auto& p : problems) out.push_back(p.toString());
        return out;
    }

    fs::path root;
};

// Prefab k uses prefab k + 1 (as a child, or as a Probe's template), the last one is plain.
std::string chainLink(int k, int links, bool asTemplate) {
    const std::string name = "\"name\": \"c" + std::to_string(k) + "\"";
    // The last link ends the chain: with links = 3, c0 names c1, c1 names c2, and c2 is a bare
    // object.
    if (k == links - 1) return "{" + name + "}";
    const std::string next = "\"prefabs/c" + std::to_string(k + 1) + ".json\"";
    // The line break puts the reference on the file's second line, which is why the message
    // expected below says c63.json:2 for both kinds of link.
    if (asTemplate) return "{" + name + ",\n \"components\": [{\"type\": \"Probe\", \"spawn\": " + next + "}]}";
    return "{" + name + ",\n \"children\": [{\"prefab\": " + next + "}]}";
}

TEST_F(SceneLimitsTest, PrefabsNestedDeeperThanTheLimitAreOneProblemNamingTheChain) {
    struct Case {
        const char* what;
        int links;
        bool asTemplate;
        bool loads;
    };
    const int limit = SceneReader::kMaxPrefabDepth;
    // The limit is 64, as the message spells out: 64 links are c0 to c63 and load, while a 65th,
    // c64, is refused. The chains of 5000 must stop at that same place.
    const Case cases[] = {
        {"uses, as deep as allowed", limit, false, true},
        {"uses, one too deep", limit + 1, false, false},
        {"uses, 5000 deep (overflowed the stack)", 5000, false, false},
        {"templates, 5000 deep", 5000, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Files of the previous chain go away, so a link past the end of the new one cannot be
        // found by accident.
        fs::remove_all(root / "prefabs");
        fs::create_directories(root / "prefabs");
        for (int k = 0; k < c.links; ++k) write("prefabs/c" + std::to_string(k) + ".json", chainLink(k, c.links, c.asTemplate));
        write("scenes/chain.json", "{\"objects\": [{\"prefab\": \"prefabs/c0.json\"}]}");
        write("scenes/build.json", "{\"scenes\": [{\"index\": 0, \"name\": \"chain\", \"file\": \"scenes/chain.json\"}]}");
        auto w = world();
        std::vector<SceneProblem> problems;
        EXPECT_EQ(w->scenes().loadFile("scenes/chain.json", problems), c.loads);
        if (c.loads) {
            EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(messages(problems));
            EXPECT_EQ(w->objectCount(), size_t(c.asTemplate ? 1 : limit));
            continue;
        }
        // c63 is the 64th prefab, so the problem is placed at its reference to c64. The message
        // shows the first three and last three of 65 links and counts the 59 between them, c3 to
        // c61.
        const std::string where = c.asTemplate ? "(at c63.components[0].spawn)" : "(at c63.children[0])";
        const std::vector<std::string> expected = {
            "prefabs/c63.json:2: prefab \"prefabs/c64.json\" is nested too deep: more than 64 prefabs inside one another "
            "(prefabs/c0.json → prefabs/c1.json → prefabs/c2.json → … 59 more … → prefabs/c62.json → prefabs/c63.json → "
            "prefabs/c64.json) " + where};
        EXPECT_EQ(messages(problems), expected);
        EXPECT_EQ(w->objectCount(), 0u);
        // Checking every listed scene says the same and nothing more.
        problems.clear();
        // A second world has read nothing yet, so its answer cannot lean on prefabs the first one
        // read. It reaches the scene through build.json.
        EXPECT_FALSE(world()->scenes().validateAll(problems));
        EXPECT_EQ(messages(problems), expected);
    }
}

TEST_F(SceneLimitsTest, PrefabsThatDoubleAtEachUseStopAtTheObjectLimit) {
    // d0 is one object; d(k) holds two uses of d(k-1): d20 would be 2,097,151 objects.
    write("prefabs/d0.json", "{\"name\": \"d0\"}");
    // d(k) has 2^(k+1) - 1 objects: 1, 3, 7 and so on up to 65,535 for d15. The use named "b"
    // stands on the third line of its file, the line the message names.
    for (int k = 1; k <= 20; ++k) {
        const std::string prev = "\"prefabs/d" + std::to_string(k - 1) + ".json\"";
        write("prefabs/d" + std::to_string(k) + ".json", "{\"name\": \"d" + std::to_string(k) + "\", \"children\": [\n {\"prefab\": " +
                                                             prev + ", \"name\": \"a\"},\n {\"prefab\": " + prev + ", \"name\": \"b\"}]}");
    }
    write("scenes/many.json", "{\"objects\": [{\"prefab\": \"prefabs/d20.json\"}]}");
    auto w = world();
    std::vector<SceneProblem> problems;
    EXPECT_FALSE(w->scenes().loadFile("scenes/many.json", problems));
    // d16 = 1 + 2 × 65,535 objects is the first over 100,000: its second use is told.
    EXPECT_EQ(messages(problems),
              std::vector<std::string>{"prefabs/d16.json:3: too many objects: the 65535 objects of \"prefabs/d15.json\" would make "
                                       "more than the 100000 one scene may build (prefabs/d20.json → prefabs/d19.json → "
                                       "prefabs/d18.json → prefabs/d17.json → prefabs/d16.json) (at d16/b)"});
    EXPECT_EQ(w->objectCount(), 0u);

    // Within the limit the same prefabs build every object.
    write("scenes/fewer.json", "{\"objects\": [{\"prefab\": \"prefabs/d10.json\"}]}");
    problems.clear();
    // A new world starts without objects or earlier reads, and d10 then gives 2^11 - 1 = 2047.
    auto w2 = world();
    EXPECT_TRUE(w2->scenes().loadFile("scenes/fewer.json", problems)) << ::testing::PrintToString(messages(problems));
    EXPECT_EQ(w2->objectCount(), 2047u);
}

TEST_F(SceneLimitsTest, BuildIndicesBeyondAnIntAreRefusedNotWrapped) {
    write("scenes/a.json", "{\"objects\": [{\"name\": \"A\"}]}");
    // 4294967298 is 2^32 + 2, so cutting it to 32 bits would give the believable index 2.
    // 2147483647 is the largest 32-bit int and must still be accepted.
    write("scenes/build.json", "{\"scenes\": [\n"
                               " {\"index\": 0, \"name\": \"a\", \"file\": \"scenes/a.json\"},\n"
                               " {\"index\": 4294967298, \"name\": \"wraps\", \"file\": \"scenes/a.json\"},\n"
                               " {\"index\": 2147483647, \"name\": \"last\", \"file\": \"scenes/a.json\"}]}");
    auto w = world();
    std::vector<SceneProblem> problems;
    EXPECT_FALSE(w->scenes().loadBuildList(problems));
    EXPECT_EQ(messages(problems), std::vector<std::string>{"scenes/build.json:3: build index 4294967298 is out of range "
                                                           "(0 to 2147483647) (at scenes[1].index)"});
    // The refused entry is left out and its neighbours stay, so "last" sits at position 1 of the
    // list while its own index is unchanged.
    ASSERT_EQ(w->scenes().buildList().size(), 2u);
    EXPECT_EQ(w->scenes().buildList()[1].index, 2147483647);
}

}  // namespace
