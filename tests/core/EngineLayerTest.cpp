// The engine layer (src/platform) stands on its own: it includes only its own headers and third-
// party ones, and no text or name in its code is an object, component, field or operation of the
// game. The game's words are read from the game's own sources and its registration table.
#include "platform/Reflection.h"
#include "platform/audio/ClipSynth.h"
#include "platform/render/Badge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kSourceRoot = fs::path(LS_TEST_DATA).parent_path().parent_path();

std::string readText(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<fs::path> sourcesUnder(const fs::path& dir) {
    std::vector<fs::path> out;
    for (auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file() && (e.path().extension() == ".h" || e.path().extension() == ".cpp")) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

// Words of the game that are also the engine's own: the main camera's tag is the engine's, and the
// host activity's methods belong to the Android host the desktop host stands in for, whatever the
// game names its own operations that call them.
const std::set<std::string> kSharedWords = {
    "MainCamera", "showBanner", "showInsert", "showVideo", "enterTarnGameCenter", "exitGame", "androidToast",
    "getLanguageType", "getGGtype",
};

// A plain lowercase word ("key", "box", "test", "traffic") names too many things to be the game's
// alone; the game's own names have capitals in them ("Scripts", "PauseGame", "trafficCar"). The
// lowercase words that are the game's all the same are those it registers with the engine (its
// badge icons and clip recipes, such as "nitrous" and "coin") and its own name.
bool distinctive(const std::string& w) {
    return std::any_of(w.begin(), w.end(), [](char ch) { return std::isupper((unsigned char)ch); });
}

struct GameWords {
    std::set<std::string> classes;  // component classes: also checked as names in code
    std::set<std::string> words;    // classes, objects, tags, fields and operations: checked as texts
    std::vector<std::string> names; // the game's own name, lowercase: no text may contain it
};

std::string lowercase(std::string s) {
    for (char& ch : s) ch = char(std::tolower((unsigned char)ch));
    return s;
}

GameWords gameWords() {
    GameWords g;
    std::set<std::string> components;
    // Component classes are those declared in the game's folders; every other registered class
    // is the engine's, and its names are the engine's words.
    const std::regex component(R"(LS_COMPONENT\((\w+)\))");
    // A class registered under a name that is not its own ("WavingAnimation Script").
    const std::regex registeredAs(R"re(LS_REGISTER_COMPONENT_AS\(\s*(\w+)\s*,[^,]+,\s*"([^"]+)"\s*\))re");
    std::set<std::string> classNames;
    const std::regex found(R"re((?:find|findPath|findWithTag|findObjectsWithTag|compareTag)\("/*([^"]+)")re");
    for (auto& dir : fs::directory_iterator(kSourceRoot / "src")) {
        if (!dir.is_directory() || dir.path().filename() == "platform") continue;
        for (auto& file : sourcesUnder(dir.path())) {
            const std::string text = readText(file);
            for (std::sregex_iterator m(text.begin(), text.end(), component), end; m != end; ++m) {
                components.insert((*m)[1]);
                classNames.insert((*m)[1]);
            }
            for (std::sregex_iterator m(text.begin(), text.end(), registeredAs), end; m != end; ++m) components.insert((*m)[2]);
            for (std::sregex_iterator m(text.begin(), text.end(), found), end; m != end; ++m) g.words.insert((*m)[1]);
        }
    }
    std::set<std::string> engine;
    for (const ls::TypeInfo* t : ls::TypeRegistry::instance().all()) {
        const bool game = components.count(t->name) != 0;
        std::set<std::string>& into = game ? g.words : engine;
        into.insert(t->name);
        for (auto& f : t->fields) into.insert(f.name);
        for (auto& o : t->ops) into.insert(o.name);
    }
    for (auto& r : ls::staticResetTable()) g.words.insert(r.name.substr(r.name.find("::") + 2));
    for (auto& w : engine) g.words.erase(w);
    for (auto& w : kSharedWords) g.words.erase(w);
    std::erase_if(g.words, [](const std::string& w) { return !distinctive(w); });
    for (auto& c : classNames)
        if (distinctive(c) && !engine.count(c) && !kSharedWords.count(c)) g.classes.insert(c);
    for (auto& w : ls::clipRecipeNames()) g.words.insert(w);
    for (std::string names = ls::badgeIconNames(); !names.empty();) {
        const size_t comma = names.find(", ");
        g.words.insert(names.substr(0, comma));
        names = comma == std::string::npos ? "" : names.substr(comma + 2);
    }
    for (auto& w : engine) g.words.erase(w);
    // The game's name, as the build names the project ("LaneSplitter"): also spaced and run together.
    std::smatch project;
    const std::string cmake = readText(kSourceRoot / "CMakeLists.txt");
    if (std::regex_search(cmake, project, std::regex(R"(project\((\w+))"))) {
        const std::string name = project[1];
        g.names.push_back(lowercase(name));
        g.names.push_back(lowercase(std::regex_replace(name, std::regex("([a-z])([A-Z])"), "$1 $2")));
    }
    return g;
}

/// Every way `text` (a file of the engine layer) leans on the game, as "file:line: what".
std::vector<std::string> problems(const std::string& file, const std::string& text, const GameWords& g) {
    std::vector<std::string> out;
    std::istringstream lines(text);
    std::string line;
    const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    const std::regex literal(R"re("((?:[^"\\]|\\.)*)")re");
    const std::regex name(R"(\b[A-Za-z_]\w*\b)");
    bool inComment = false;
    for (int n = 1; std::getline(lines, line); ++n) {
        const std::string where = file + ":" + std::to_string(n) + ": ";
        std::smatch m;
        if (std::regex_search(line, m, include)) {
            if (m[1].str().rfind("platform/", 0) != 0) out.push_back(where + "includes " + m[1].str());
            continue;
        }
        // The code of the line: without comments, and with its texts set apart.
        std::string code;
        for (size_t k = 0; k < line.size(); ++k) {
            if (inComment) {
                if (line.compare(k, 2, "*/") == 0) inComment = false, ++k;
            } else if (line.compare(k, 2, "/*") == 0) {
                inComment = true, ++k;
            } else if (line.compare(k, 2, "//") == 0) {
                break;
            } else if (line[k] == '"') {
                size_t e = k + 1;
                while (e < line.size() && line[e] != '"') e += line[e] == '\\' ? 2 : 1;
                code += line.substr(k, e - k + 1);
                k = e;
            } else {
                code += line[k];
            }
        }
        std::string bare;  // the code with every text emptied
        for (std::sregex_iterator t(code.begin(), code.end(), literal), end; t != end; ++t) {
            const std::string s = (*t)[1];
            if (g.words.count(s)) out.push_back(where + "names the game's \"" + s + "\"");
            for (auto& n : g.names)
                if (lowercase(s).find(n) != std::string::npos)
                    out.push_back(where + "names the game \"" + s + "\"");
        }
        bare = std::regex_replace(code, literal, "\"\"");
        for (std::sregex_iterator t(bare.begin(), bare.end(), name), end; t != end; ++t) {
            const std::string word = (*t)[0];
            if (g.classes.count(word)) out.push_back(where + "names the game's class " + word);
            // A name that carries the game's, as a JNI export carries its Java package.
            for (auto& n : g.names)
                if (n.find(' ') == std::string::npos && lowercase(word).find(n) != std::string::npos)
                    out.push_back(where + "names the game in " + word);
        }
    }
    return out;
}

TEST(EngineLayer, AFileThatKnowsTheGameIsCaught) {
    const GameWords g = gameWords();
    ASSERT_TRUE(g.words.count("Scripts") && g.words.count("PauseGame") && g.words.count("FailPanel"));
    const fs::path fixture = kSourceRoot / "tests/core/data/engine-layer/Pump.cpp";
    const auto found = problems("Pump.cpp", readText(fixture), g);
    const std::vector<std::string> expected = {
        "Pump.cpp:5: includes hud/GameDesign.h",
        "Pump.cpp:10: names the game's \"Scripts\"",
        "Pump.cpp:10: names the game's \"PauseGame\"",
        "Pump.cpp:11: names the game's class GameDesign",
        "Pump.cpp:18: names the game's \"nitrous\"",
        "Pump.cpp:18: names the game \" for Lane Splitter\"",
        "Pump.cpp:19: names the game's \"WavingAnimation Script\"",
        "Pump.cpp:20: names the game's class WavingAnimationScript",
        "Pump.cpp:27: names the game in Java_org_lanesplitter_Bridge_send",
    };
    EXPECT_EQ(found, expected);
}

TEST(EngineLayer, TheEngineIncludesOnlyItselfAndNamesNothingOfTheGame) {
    const GameWords g = gameWords();
    ASSERT_GT(g.classes.size(), 10u) << "the game's classes were not found under " << kSourceRoot;
    std::vector<std::string> all;
    for (auto& file : sourcesUnder(kSourceRoot / "src/platform")) {
        auto found = problems(fs::relative(file, kSourceRoot).string(), readText(file), g);
        all.insert(all.end(), found.begin(), found.end());
    }
    std::string list;
    for (auto& p : all) list += p + "\n";
    EXPECT_TRUE(all.empty()) << list;
}

}  // namespace
