#include "launcher/settings.hpp"
#include "net/pass_phrase.hpp"
#include "support/file_size_limit.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;
using vlm::LauncherSettings;

namespace {

class LauncherSettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("velmora_settings_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        fs::permissions(dir_, fs::perms::owner_all);
        fs::remove_all(dir_);
    }
    void write(const std::string& text) { std::ofstream(dir_ / "launcher.ini", std::ios::binary) << text; }
    std::string read() {
        std::ifstream in(dir_ / "launcher.ini", std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    fs::path dir_;
};

} // namespace

TEST_F(LauncherSettingsFile, MissingFileGivesDefaults) {
    LauncherSettings s = vlm::load_launcher_settings(dir_);
    EXPECT_FALSE(s.fullscreen);
    EXPECT_TRUE(s.widescreen);
    EXPECT_TRUE(s.full_detail);
    EXPECT_TRUE(s.player_shadows);
    EXPECT_EQ(s.version, "");
    EXPECT_EQ(s.room_words, "");
    EXPECT_EQ(s.region, "EU");
    EXPECT_EQ(s.online_mode, 0u);
    EXPECT_EQ(s.broker_address, "127.0.0.1:9099");
}

TEST_F(LauncherSettingsFile, ReadsMalformedContentForgivingly) {
    struct Case {
        const char* text;
        bool fullscreen, widescreen;
        const char* region;
        const char* version;
    } cases[] = {
        {"region asia\n", false, true, "asia", ""},
        {"region XX\n", false, true, "EU", ""},
        {"fullscreen 1 widescreen 0\n", true, false, "EU", ""},
        {"fullscreen true widescreen 01\n", false, false, "EU", ""},
        {"version us\nregion\n", false, true, "EU", "us"},
        {"unknown 5 version frit version ende\n", false, true, "EU", "ende"},
        {"Fullscreen 1\n", false, true, "EU", ""},
        {"", false, true, "EU", ""},
    };
    for (const Case& c : cases) {
        write(c.text);
        LauncherSettings s = vlm::load_launcher_settings(dir_);
        EXPECT_EQ(s.fullscreen, c.fullscreen) << c.text;
        EXPECT_EQ(s.widescreen, c.widescreen) << c.text;
        EXPECT_EQ(s.region, c.region) << c.text;
        EXPECT_EQ(s.version, c.version) << c.text;
    }
}

TEST_F(LauncherSettingsFile, WritesTheDocumentedLines) {
    LauncherSettings s;
    s.version = "us";
    ASSERT_TRUE(vlm::save_launcher_settings(dir_, s));
    EXPECT_EQ(read(), "fullscreen 0\nwidescreen 1\nfull_detail 1\nplayer_shadows 1\nversion us\nregion EU\n");

    s.version.clear();
    ASSERT_TRUE(vlm::save_launcher_settings(dir_, s));
    EXPECT_EQ(read(), "fullscreen 0\nwidescreen 1\nfull_detail 1\nplayer_shadows 1\nregion EU\n");
    EXPECT_FALSE(fs::exists(dir_ / "launcher.ini.tmp"));
}

TEST_F(LauncherSettingsFile, RoundTripKeepsStoredFieldsOnly) {
    // A typed phrase keeps its words: white space between them is stored as the phrase's "-".
    struct Case {
        const char* typed;
        const char* read;
    } cases[] = {
        {"EU-STRIKER-KEEPER-WINGER-DEFENDER", "EU-STRIKER-KEEPER-WINGER-DEFENDER"},
        {"STRIKER KEEPER WINGER DEFENDER", "STRIKER-KEEPER-WINGER-DEFENDER"},
        {" eu\tstriker  keeper,winger\r\ndefender ", "-eu-striker--keeper,wingerdefender-"},
        {" \n", "-"},
        {"\r\n", ""},
    };
    for (const Case& c : cases) {
        LauncherSettings s;
        s.fullscreen = true;
        s.player_shadows = false;
        s.version = "frit";
        s.room_words = c.typed;
        s.region = "OC";
        s.online_mode = 3;
        s.broker_address = "10.1.2.3:1";
        ASSERT_TRUE(vlm::save_launcher_settings(dir_, s));
        LauncherSettings r = vlm::load_launcher_settings(dir_);
        EXPECT_TRUE(r.fullscreen) << c.typed;
        EXPECT_FALSE(r.player_shadows) << c.typed;
        EXPECT_EQ(r.version, "frit") << c.typed;
        EXPECT_EQ(r.room_words, c.read) << c.typed;
        EXPECT_EQ(vlm::net::normalize_pass_phrase(r.room_words), vlm::net::normalize_pass_phrase(c.typed)) << c.typed;
        EXPECT_EQ(r.region, "OC") << c.typed;
        EXPECT_EQ(r.online_mode, 0u) << c.typed;
        EXPECT_EQ(r.broker_address, "127.0.0.1:9099") << c.typed;
    }
}

TEST_F(LauncherSettingsFile, FailedWriteIsReportedAndKeepsTheOldFile) {
    write("fullscreen 1\n");
    std::string error;
    {
        support::FileSizeLimit full_disk(8);
        EXPECT_FALSE(vlm::save_launcher_settings(dir_, LauncherSettings{}, &error));
    }
    EXPECT_NE(error.find("launcher.ini"), std::string::npos) << error;
    EXPECT_EQ(read(), "fullscreen 1\n");
}
