// The game's folders include one another in one direction only: src/layers.txt says which folder
// may include which, and every include between two folders under src/ must be one it allows.
// Inside the engine, modules (a header and its .cpp) include one another only within the groups
// src/platform/cycles.txt names. LS_LAYERS_TREE names another checkout to hold to this tree's
// tables (an older one, to see what it got wrong).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Two parent_path steps lead from the test data folder to the root of the tree: /x/tests/data
// gives /x. A trailing slash in LS_TEST_DATA would use up one of the steps.
const fs::path kSourceRoot = fs::path(LS_TEST_DATA).parent_path().parent_path();

using Table = std::map<std::string, std::set<std::string>>;

// A file that cannot be opened reads as an empty string, with no error. Tests that read a real
// table therefore assert first that a known row is there.
std::string readText(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/// "folder: below below …" lines; '#' starts a comment.
Table parseTable(const std::string& text) {
    Table t;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Without a '#', find gives npos and substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::istringstream name(line.substr(0, colon)), below(line.substr(colon + 1));
        std::string folder, w;
        // Takes the first word before the colon; a line with nothing there is skipped.
        if (!(name >> folder)) continue;
        // The row is made even when nothing follows the colon, so "platform:" places a folder that
        // may include no other. A second line for the same folder adds to its set.
        auto& allowed = t[folder];
        while (below >> w) allowed.insert(w);
    }
    return t;
}

/// Every way the folders under `root`/src break `table`, as "path:line: what", in path order.
std::vector<std::string> layerProblems(const fs::path& root, const Table& table) {
    std::vector<std::string> out;
    std::set<std::string> folders;
    for (auto& e : fs::directory_iterator(root / "src"))
        if (e.is_directory()) folders.insert(e.path().filename().string());
    // A folder without a row is reported once here, ahead of the include problems, and its files
    // are still read below.
    for (auto& f : folders)
        if (!table.count(f)) out.push_back("src/" + f + ": not in src/layers.txt");
    std::vector<fs::path> files;
    for (auto& f : folders)
        for (auto& e : fs::recursive_directory_iterator(root / "src" / f))
            if (e.is_regular_file() && (e.path().extension() == ".h" || e.path().extension() == ".cpp")) files.push_back(e.path());
    // Directory iterators promise no order, so sorting is what makes the result comparable with a
    // fixed list.
    std::sort(files.begin(), files.end());
    // Matches quoted includes with a folder in front and captures that first folder. <vector> and
    // a bare "Rect.h" do not match, so they are not judged.
    const std::regex include(R"re(^\s*#\s*include\s*"(\w+)/[^"]+")re");
    for (auto& file : files) {
        const std::string rel = fs::relative(file, root).generic_string();
        // Cuts the folder out of the path after "src/", which is four characters: in
        // "src/low/Coin.cpp" the next slash is at 7, so three characters from 4 give "low".
        const std::string own = rel.substr(4, rel.find('/', 4) - 4);
        auto allowed = table.find(own);
        std::istringstream lines(readText(file));
        std::string line;
        for (int n = 1; std::getline(lines, line); ++n) {
            std::smatch m;
            if (!std::regex_search(line, m, include)) continue;
            const std::string to = m[1];
            if (to == own || !folders.count(to)) continue;  // its own folder, or not a folder of src/
            // Game folders may include the engine without listing it, which is why the fixture's
            // "low" row can be empty while Coin.h includes platform/World.h.
            if (to == "platform" && own != "platform") continue;
            // A folder that is not in the table has no allowances, so each include it makes of
            // another game folder is reported.
            if (allowed != table.end() && allowed->second.count(to)) continue;
            const std::string name = line.substr(line.find('"') + 1, line.rfind('"') - line.find('"') - 1);
            out.push_back(rel + ":" + std::to_string(n) + ": includes " + name + " (" + own + " may not include " + to + ")");
        }
    }
    return out;
}

/// The folders that `table` lets `from` reach, directly or through others.
std::set<std::string> reach(const Table& table, const std::string& from) {
    // The start is not put in by hand: it shows up in the result only if some chain of rows leads
    // back to it, and the one-way test relies on that.
    std::set<std::string> seen;
    std::function<void(const std::string&)> walk = [&](const std::string& f) {
        auto it = table.find(f);
        if (it == table.end()) return;
        // Only a name seen for the first time is walked, so the recursion ends even when the table
        // has a loop.
        for (auto& b : it->second)
            if (seen.insert(b).second) walk(b);
    };
    walk(from);
    return seen;
}

std::string lines(const std::vector<std::string>& v) {
    std::string s;
    for (auto& x : v) s += x + "\n";
    return s;
}

/// The engine's module graph: "render/Graphics" → the modules its header and .cpp include.
std::map<std::string, std::set<std::string>> engineModules(const fs::path& root) {
    const fs::path engine = root / "src/platform";
    // Dropping the extension makes a header and its .cpp one node: audio/Audio.h and
    // audio/Audio.cpp both become "audio/Audio".
    auto moduleOf = [&](const fs::path& file) {
        return fs::relative(file, engine).replace_extension().generic_string();
    };
    std::map<std::string, std::set<std::string>> graph;
    const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    for (auto& e : fs::recursive_directory_iterator(engine)) {
        const fs::path& file = e.path();
        if (!e.is_regular_file() || (file.extension() != ".h" && file.extension() != ".cpp")) continue;
        // Makes the node even if the file includes nothing, because cycleProblems takes a missing
        // node to mean that the module does not exist.
        auto& out = graph[moduleOf(file)];
        std::istringstream lines(readText(file));
        std::string line;
        while (std::getline(lines, line)) {
            std::smatch m;
            if (!std::regex_search(line, m, include)) continue;
            // An include is tried from src/ first and then from the including file's own folder,
            // and the first file that exists settles it. "Audio.h" inside audio/Audio.cpp is found
            // by the second try; system headers match neither the pattern nor a path.
            for (const fs::path& to : {root / "src" / m[1].str(), file.parent_path() / m[1].str()}) {
                if (!fs::is_regular_file(to)) continue;
                // Both sides are made canonical so that ".." steps and symbolic links do not give
                // one module two names.
                const std::string rel = fs::relative(fs::weakly_canonical(to), fs::weakly_canonical(engine)).generic_string();
                // A relative path starting with ".." lies outside the engine and is left to the
                // folder table. A .cpp including its own header is no edge, so the graph has no
                // self-loops.
                if (rel.rfind("..", 0) != 0 && moduleOf(engine / rel) != moduleOf(file)) out.insert(moduleOf(engine / rel));
                break;
            }
        }
    }
    return graph;
}

/// The module cycles (strongly connected parts of more than one module), each in name order.
std::vector<std::set<std::string>> moduleCycles(const std::map<std::string, std::set<std::string>>& graph) {
    // Tarjan's algorithm: index is the order of first visit, and low is the smallest index known
    // to be reachable among modules still on the stack. A module whose low equals its index closes
    // a component.
    std::map<std::string, int> index, low;
    std::vector<std::string> stack;
    std::set<std::string> onStack;
    std::vector<std::set<std::string>> out;
    int next = 0;
    std::function<void(const std::string&)> visit = [&](const std::string& v) {
        index[v] = low[v] = next++;
        stack.push_back(v);
        onStack.insert(v);
        // An included file that is neither .h nor .cpp can be named as a target without having a
        // node of its own; it then counts as a leaf.
        if (auto it = graph.find(v); it != graph.end())
            for (auto& w : it->second) {
                if (!index.count(w)) {
                    visit(w);
                    low[v] = std::min(low[v], low[w]);
                } else if (onStack.count(w)) {
                    // A module already off the stack belongs to a finished component, so it must
                    // not pull low down.
                    low[v] = std::min(low[v], index[w]);
                }
            }
        // With World at index 1 and audio/Audio at 2, the include back to World gives audio/Audio
        // low 1, so it returns here and waits on the stack. World then has low 1 too and pops both
        // as one part.
        if (low[v] != index[v]) return;
        std::set<std::string> part;
        std::string w;
        do {
            w = stack.back();
            stack.pop_back();
            onStack.erase(w);
            part.insert(w);
        } while (w != v);
        // A part of one module is no cycle, since self-includes were never recorded.
        if (part.size() > 1) out.push_back(part);
    };
    for (auto& [v, _] : graph)
        if (!index.count(v)) visit(v);
    std::sort(out.begin(), out.end());
    return out;
}

/// Every engine module cycle that no group of `groups` holds whole, and every module a group names
/// that is not there.
std::vector<std::string> cycleProblems(const fs::path& root, const Table& groups) {
    const auto graph = engineModules(root);
    std::vector<std::string> out;
    for (auto& part : moduleCycles(graph)) {
        // One group must hold the entire cycle; being spread over two groups does not count.
        // std::includes needs sorted ranges, which both sets provide.
        const bool held = std::any_of(groups.begin(), groups.end(), [&](auto& g) {
            return std::includes(g.second.begin(), g.second.end(), part.begin(), part.end());
        });
        if (held) continue;
        std::string names;
        for (auto& m : part) names += " " + m;
        out.push_back(std::to_string(part.size()) + " modules include one another:" + names);
    }
    // Also reports names left in a group after a module was moved or removed, so the groups cannot
    // go stale unnoticed.
    for (auto& [group, members] : groups)
        for (auto& m : members)
            if (!graph.count(m)) out.push_back(group + ": no module " + m + " in src/platform");
    return out;
}

TEST(Layers, TheTableRunsOneWayOverKnownFolders) {
    const Table table = parseTable(readText(kSourceRoot / "src/layers.txt"));
    // An unread table would be empty and the loop below would pass without checking anything, so
    // the test stops here.
    ASSERT_TRUE(table.count("core") && table.count("rider") && table.count("hud")) << "src/layers.txt was not read";
    for (auto& [folder, below] : table) {
        EXPECT_FALSE(reach(table, folder).count(folder)) << folder << " can reach itself through the table";
        for (auto& b : below) EXPECT_TRUE(table.count(b)) << folder << " lists " << b << ", which the table does not place";
    }
    // layerProblems judges the engine's own includes by this row, so an entry here would open a
    // way from the engine into the game.
    EXPECT_TRUE(table.at("platform").empty()) << "the engine includes no game folder";
}

TEST(Layers, AnIncludeAgainstTheTableIsNamed) {
    const fs::path root = fs::temp_directory_path() / ("ls-layers-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::remove_all(root);
    // Creates the folders first; the temporary stream closes at the end of its statement, so the
    // text is on disk before the tree is scanned.
    auto write = [&](const std::string& rel, const std::string& text) {
        fs::create_directories((root / rel).parent_path());
        std::ofstream(root / rel) << text;
    };
    write("src/platform/World.h", "#pragma once\n#include <vector>\n");
    write("src/low/Coin.h", "#pragma once\n#include \"platform/World.h\"\n");
    // Of these three includes only the second is a problem: the first stays in its own folder and
    // "third" is no folder under src/.
    write("src/low/Coin.cpp", "#include \"low/Coin.h\"\n#include \"high/Panel.h\"\n#include \"third/party.h\"\n");
    write("src/high/Panel.h", "#pragma once\n#include \"low/Coin.h\"\n#include \"platform/World.h\"\n");
    write("src/stray/Thing.h", "#pragma once\n#include \"low/Coin.h\"\n");
    const Table table = parseTable("# fixture\nplatform:\nlow:\nhigh: low   # high sits on low\n");
    const std::vector<std::string> expected = {
        "src/stray: not in src/layers.txt",
        "src/low/Coin.cpp:2: includes high/Panel.h (low may not include high)",
        "src/stray/Thing.h:2: includes low/Coin.h (stray may not include low)",
    };
    EXPECT_EQ(layerProblems(root, table), expected);
    fs::remove_all(root);
}

TEST(Layers, EveryIncludeBetweenFoldersFollowsTheTable) {
    const Table table = parseTable(readText(kSourceRoot / "src/layers.txt"));
    // Only the sources come from the other checkout, the table stays this tree's. An empty
    // variable counts as unset.
    const char* other = std::getenv("LS_LAYERS_TREE");
    const fs::path tree = other && *other ? fs::path(other) : kSourceRoot;
    const auto found = layerProblems(tree, table);
    EXPECT_TRUE(found.empty()) << found.size() << " includes against src/layers.txt in " << tree.string() << ":\n" << lines(found);
}

TEST(Layers, AnEngineModuleCycleOutsideTheGroupsIsNamed) {
    const fs::path root = fs::temp_directory_path() / ("ls-cycles-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::remove_all(root);
    auto write = [&](const std::string& rel, const std::string& text) {
        fs::create_directories((root / rel).parent_path());
        std::ofstream(root / rel) << text;
    };
    write("src/platform/World.h", "#pragma once\n#include \"platform/Services.h\"\n");
    write("src/platform/World.cpp", "#include \"platform/World.h\"\n#include \"platform/audio/Audio.h\"\n");
    write("src/platform/Services.h", "#pragma once\n");
    write("src/platform/audio/Audio.h", "#pragma once\n#include <vector>\n");
    write("src/platform/audio/Audio.cpp", "#include \"Audio.h\"\n#include \"platform/World.h\"\n");
    // This cycle runs through the .cpp files alone, as neither ui header includes the other. It
    // still counts because header and source are one module.
    write("src/platform/ui/Layout.cpp", "#include \"platform/ui/Rect.h\"\n");
    write("src/platform/ui/Rect.cpp", "#include \"Layout.h\"\n");
    write("src/platform/ui/Layout.h", "#pragma once\n");
    write("src/platform/ui/Rect.h", "#pragma once\n");
    const Table groups = parseTable("layout: ui/Layout ui/Rect\ngone: Services Mixer\n");
    // The ui cycle is missing because the "layout" group holds it whole, and Services because it
    // exists. World comes before audio/Audio since capitals sort first.
    const std::vector<std::string> expected = {
        "2 modules include one another: World audio/Audio",
        "gone: no module Mixer in src/platform",
    };
    EXPECT_EQ(cycleProblems(root, groups), expected);
    fs::remove_all(root);
}

TEST(Layers, EngineModulesIncludeOneAnotherOnlyInsideTheirGroups) {
    const Table groups = parseTable(readText(kSourceRoot / "src/platform/cycles.txt"));
    // With no groups read, the failure would list cycles that are in fact permitted; this stops
    // with the real cause instead.
    ASSERT_TRUE(groups.count("objects")) << "src/platform/cycles.txt was not read";
    const char* other = std::getenv("LS_LAYERS_TREE");
    const fs::path tree = other && *other ? fs::path(other) : kSourceRoot;
    const auto found = cycleProblems(tree, groups);
    EXPECT_TRUE(found.empty()) << found.size() << " engine module cycles outside src/platform/cycles.txt in " << tree.string()
                               << ":\n" << lines(found);
}

}  // namespace
