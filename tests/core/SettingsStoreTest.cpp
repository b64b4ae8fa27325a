#include "platform/Log.h"
#include "platform/SettingsStore.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct StoreFile : ::testing::Test {
    fs::path dir;
    std::string path;
    ls::Log log;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("ls-store-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        path = (dir / "nested" / "settings.db").string();
    }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(StoreFile, ValuesSurviveReopeningAndKeysAreCaseSensitive) {
    {
        auto s = ls::SettingsStore::open(path, log);
        EXPECT_EQ(s->GetInt("coins", 0), 0);
        s->SetInt("coins", 250);
        s->SetInt("Coins", -3);
        s->SetInt("coins", 251);
    }
    auto s = ls::SettingsStore::open(path, log);
    EXPECT_EQ(s->GetInt("coins", 0), 251);
    EXPECT_EQ(s->GetInt("Coins", 0), -3);
    EXPECT_EQ(s->GetInt("never", 7), 7);
    s->DeleteAll();
    EXPECT_EQ(ls::SettingsStore::open(path, log)->GetInt("coins", 0), 0);
}

TEST_F(StoreFile, AWriteThatReturnedSurvivesKillNine) {
    int pipefd[2];
    ASSERT_EQ(::pipe(pipefd), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipefd[0]);
        ls::Log childLog;
        auto s = ls::SettingsStore::open(path, childLog);
        s->SetInt("TotalCoins", 4242);
        char ok = 1;
        (void)!::write(pipefd[1], &ok, 1);
        for (;;) ::pause();  // killed here, with the store still open
    }
    ::close(pipefd[1]);
    char ok = 0;
    ASSERT_EQ(::read(pipefd[0], &ok, 1), 1);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(pipefd[0]);
    EXPECT_EQ(ls::SettingsStore::open(path, log)->GetInt("TotalCoins", 0), 4242);
}

TEST_F(StoreFile, ADamagedFileIsSetAsideAndTheGameStartsAfresh) {
    fs::create_directories(fs::path(path).parent_path());
    {
        std::ofstream junk(path, std::ios::binary);
        junk << "this is not a database, just forty-odd bytes of junk......";
    }
    auto s = ls::SettingsStore::open(path, log);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetInt("coins", 0), 0);
    s->SetInt("coins", 5);
    EXPECT_TRUE(fs::exists(path + ".damaged"));
    ASSERT_FALSE(log.lines().empty());
    EXPECT_NE(log.lines().back().text.find(path + ".damaged"), std::string::npos) << log.lines().back().text;
    EXPECT_EQ(ls::SettingsStore::open(path, log)->GetInt("coins", 0), 5);
}

}  // namespace
