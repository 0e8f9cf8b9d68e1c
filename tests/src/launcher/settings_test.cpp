#include "launcher/settings.hpp"
#include "net/pass_phrase.hpp"
#include "support/file_size_limit.hpp"
#include "support/hang_guard.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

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

// What may stand in the file's place: a FIFO (held open by a writer, so a blocking read would wait
// for ever), a device without end and a huge sparse file give the defaults with one line naming
// the file, and the save at exit puts a regular file there; a link to a good file is read
// through and stays linked, and a dangling one gives the defaults quietly and is then filled.
TEST_F(LauncherSettingsFile, OnlyARegularFileUnderTheCapIsReadAndTheSaveLeavesOne) {
    const fs::path file = dir_ / "launcher.ini";
    const fs::path elsewhere = dir_ / "kept" / "launcher.ini";
    const std::string named = file.string() + " ";
    const std::string defaults = "; the launcher starts with its default settings.\n";
    const uint64_t cap = vlm::max_launcher_settings_file_size;
    int writer = -1;
    const struct {
        const char* name;
        std::function<void()> make;
        std::string message;   // standard error's line
        bool read_fullscreen;  // the file's "fullscreen 1" was read
        bool linked_after;     // the save kept the link, and wrote `elsewhere`
    } cases[] = {
        {"a FIFO",
         [&] {
             ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
             writer = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
             ASSERT_GE(writer, 0);
         },
         named + "is not a regular file" + defaults, false, false},
        {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", file); },
         named + "is not a regular file" + defaults, false, false},
        {"a sparse file over the cap",
         [&] {
             std::ofstream(file) << "fullscreen 1\n";
             fs::resize_file(file, uint64_t{2} << 30);
         },
         named + "has " + std::to_string(uint64_t{2} << 30) + " bytes, over the limit of " + std::to_string(cap) +
             " bytes" + defaults,
         false, false},
        {"a file just over the cap",
         [&] { std::ofstream(file) << "fullscreen 1" << std::string(cap + 1 - 12, ' '); },
         named + "has " + std::to_string(cap + 1) + " bytes, over the limit of " + std::to_string(cap) + " bytes" +
             defaults,
         false, false},
        {"a file at the cap", [&] { std::ofstream(file) << "fullscreen 1" << std::string(cap - 12, ' '); }, "", true,
         false},
        {"an empty file", [&] { std::ofstream(file).close(); }, "", false, false},
        {"a dangling link", [&] { fs::create_symlink(elsewhere, file); }, "", false, true},
        {"a link to a good file",
         [&] {
             std::ofstream(elsewhere) << "fullscreen 1\n";
             fs::create_symlink(elsewhere, file);
         },
         "", true, true},
    };
    support::HangGuard guard;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "kept");
        c.make();
        testing::internal::CaptureStderr();
        LauncherSettings s = vlm::load_launcher_settings(dir_);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
        EXPECT_EQ(s.fullscreen, c.read_fullscreen);
        EXPECT_EQ(s.region, "EU");
        if (writer >= 0) {
            ::close(writer);
            writer = -1;
        }
        s.widescreen = false;
        std::string error;
        ASSERT_TRUE(vlm::save_launcher_settings(dir_, s, &error)) << error;
        EXPECT_EQ(fs::is_symlink(file), c.linked_after);
        EXPECT_TRUE(fs::is_regular_file(file));
        EXPECT_EQ(read(), vlm::launcher_settings_text(s));
        if (c.linked_after) {
            EXPECT_EQ(fs::read_symlink(file), elsewhere);
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(elsewhere)));
        }
        EXPECT_FALSE(vlm::load_launcher_settings(dir_).widescreen);
    }
}
