// The player's folders by the XDG base-directory rules: an absolute $XDG_* first, else under an
// absolute $HOME; relative values are invalid and ignored; with neither there is no folder, never
// the working one.
#include "UserDirs.h"

#include <gtest/gtest.h>

#include <map>

namespace ls {
namespace {

UserDirs dirsWith(const std::map<std::string, std::string>& vars) {
    return userDirs([&](const char* name) -> const char* {
        auto it = vars.find(name);
        return it == vars.end() ? nullptr : it->second.c_str();
    });
}

TEST(UserDirs, FollowTheBaseDirectoryRules) {
    struct Case {
        std::map<std::string, std::string> env;
        std::string data, config;
    };
    const std::vector<Case> cases = {
        {{{"HOME", "/home/p"}}, "/home/p/.local/share/lanesplitter", "/home/p/.config/lanesplitter"},
        {{{"HOME", "/home/p"}, {"XDG_DATA_HOME", "/d"}, {"XDG_CONFIG_HOME", "/c"}}, "/d/lanesplitter", "/c/lanesplitter"},
        // Empty and relative values are as good as unset.
        {{{"HOME", "/home/p"}, {"XDG_DATA_HOME", ""}, {"XDG_CONFIG_HOME", "rel/conf"}},
         "/home/p/.local/share/lanesplitter", "/home/p/.config/lanesplitter"},
        {{{"HOME", "/home/p"}, {"XDG_DATA_HOME", "./here"}, {"XDG_CONFIG_HOME", "/c"}},
         "/home/p/.local/share/lanesplitter", "/c/lanesplitter"},
        // No usable home: an absolute $XDG_* still counts, else there is no folder at all.
        {{{"XDG_DATA_HOME", "/d"}}, "/d/lanesplitter", ""},
        {{{"HOME", "relative/home"}}, "", ""},
        {{{"HOME", ""}, {"XDG_CONFIG_HOME", "."}}, "", ""},
        {{}, "", ""},
    };
    for (size_t k = 0; k < cases.size(); ++k) {
        UserDirs d = dirsWith(cases[k].env);
        EXPECT_EQ(d.data, cases[k].data) << "case " << k;
        EXPECT_EQ(d.config, cases[k].config) << "case " << k;
    }
}

TEST(UserDirs, TheFilesLieInTheirFoldersAndAreEmptyWithoutOne) {
    UserDirs d = dirsWith({{"HOME", "/home/p"}});
    EXPECT_EQ(d.settingsFile(), "/home/p/.config/lanesplitter/settings.json");
    EXPECT_EQ(d.savesDatabase(), "/home/p/.local/share/lanesplitter/settings.db");
    EXPECT_EQ(d.replaysDir(), "/home/p/.local/share/lanesplitter/replays");
    UserDirs none = dirsWith({});
    EXPECT_EQ(none.settingsFile(), "");
    EXPECT_EQ(none.savesDatabase(), "");
    EXPECT_EQ(none.replaysDir(), "");
}

}  // namespace
}  // namespace ls
