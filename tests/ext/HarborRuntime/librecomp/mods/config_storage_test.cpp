/*
 * Saves option values of a mod as JSON, alters or breaks the files on disk, and checks what a
 * fresh configuration reads back. The fixture points the runtime's data folder at a temporary
 * directory, so real files are written and nothing is mocked. Most tests build a configuration
 * with make_config, call save_config, then read the result as plain JSON or through
 * parse_mod_config_storage into a second object, so that no value can survive in memory alone. The
 * later tests cover the backup file: broken contents, failed writes and a writer process killed in
 * mid-save.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "librecomp/game.hpp"
#include "librecomp/json_writer.hpp"
#include "librecomp/mods/config.hpp"
#include "librecomp/mods/manifest.hpp"
#include "librecomp/version.hpp"
#include "support/file_size_limit.hpp"
#include "temp_dir.hpp"

namespace {

using nlohmann::json;
using namespace recomp::config;
using mods_test::read_text;
using mods_test::write_file;

class ConfigFile : public ::testing::Test {
protected:
    // The data folder and project version are set through free functions rather than on a Config,
    // so every test sets both before it builds one. The "mod_config" directory has to be created
    // here, because a save fails when it is absent.
    void SetUp() override {
        recomp::set_data_folder(dir.path());
        std::filesystem::create_directories(dir / "mod_config");
        recomp::ProjectVersion v;
        ASSERT_TRUE(recomp::parse_project_version("1.6.0-dev", v));
        recomp::set_project_version(v);
    }

    // The options of one mod, added in an order that is not the order of their ids.
    static std::unique_ptr<Config> make_config(const std::string& id = "my_mod") {
        // The defaults matter to later tests: speed is 1 (slow), count 3, scale 1.5. Count has
        // precision 0 and is stored as a JSON integer, while scale has precision 1 and is stored
        // as a float. The quotes, newline and non-ASCII characters put string escaping and key
        // sorting to work.
        auto c = std::make_unique<Config>();
        c->add_string_option("zz_name", "Name", "", "caf\xC3\xA9 \"quoted\"\n");
        c->add_enum_option("speed", "Speed", "", {{0, "fast", "Fast"}, {1, "slow", "Slow"}}, 1);
        c->add_number_option("count", "Count", "", 0, 10, 1, 0, false, 3);
        c->add_number_option("scale", "Scale", "", 0, 10, 0.1, 1, false, 1.5);
        c->add_bool_option("\xE2\x82\xAC_on", "On", "", true);
        c->set_id(id);
        c->set_mod_version("2.0.1");
        return c;
    }

    // An empty suffix gives the live file, ".bak" the previous version and ".temp" the one being
    // written.
    std::filesystem::path file(const char* suffix = "") const {
        return dir.path() / "mod_config" / (std::string("my_mod.json") + suffix);
    }

    mods_test::TempDir dir;
};

TEST_F(ConfigFile, WrittenTextMatchesPythonAndTheGoldenFile) {
    auto c = make_config();
    // Count has no decimals, so 7.9 is cut to 7 on its way to the file, not rounded to 8.
    c->set_option_value("count", 7.9);
    ASSERT_TRUE(c->save_config());
    const std::string text = read_text(file());
    std::string golden = read_text(std::filesystem::path(VELMORA_TEST_DATA_DIR) / "golden/mod_config.json");
    EXPECT_EQ(text, golden);

    // Python loads the saved file and dumps it again with sorted keys, four-space indents and raw
    // UTF-8. Equal bytes mean the writer agrees on order, spacing and escapes, and that it adds no
    // newline at the end, since sys.stdout.write adds none either.
    mods_test::run_in(dir.path(), "python3 -c 'import json,sys; sys.stdout.write(json.dumps(json.load(open(\"" +
                                      file().string() +
                                      "\", encoding=\"utf-8\")), indent=4, sort_keys=True, ensure_ascii=False))' > py.json");
    EXPECT_EQ(text, read_text(dir / "py.json"));
}

TEST_F(ConfigFile, ValuesRoundTripAndNumbersBecomeWholeBySaturation) {
    struct NumberCase {
        double value;
        json written;
    };
    // Fractions are dropped toward zero, so -2.9 gives -2 and not -3. Values beyond 32 bits stop
    // at the nearest limit: 1e12 becomes 2147483647. NaN has no whole form and is written as 3,
    // the option's default. The option's own range of 0 to 10 is not applied here, as the negative
    // results show.
    const NumberCase cases[] = {{2.9, 2},
                                {-2.9, -2},
                                {1e12, std::numeric_limits<int32_t>::max()},
                                {-1e12, std::numeric_limits<int32_t>::min()},
                                {std::numeric_limits<double>::quiet_NaN(), 3}};
    for (const NumberCase& nc : cases) {
        auto c = make_config();
        c->set_option_value("count", nc.value);
        c->set_option_value("scale", 2.5);
        c->set_option_value("speed", uint32_t{0});
        c->set_option_value("zz_name", std::string("x"));
        ASSERT_TRUE(c->save_config());
        json doc = json::parse(read_text(file()));
        EXPECT_EQ(doc["storage"]["count"], nc.written) << nc.value;
        EXPECT_TRUE(doc["storage"]["count"].is_number_integer());
        EXPECT_TRUE(doc["storage"]["scale"].is_number_float());

        // Only the file links this object to the saved one. The values set above for scale, speed
        // and zz_name differ from the defaults, so a load that did nothing would be noticed.
        auto back = make_config();
        ASSERT_TRUE(recomp::mods::parse_mod_config_storage("my_mod", *back));
        EXPECT_TRUE(back->is_loaded());
        // Number options hold a double in memory even when the file has an integer, hence the
        // conversion before comparing: a stored 2 comes back as 2.0.
        EXPECT_EQ(back->get_option_value("count"), ConfigValueVariant(nc.written.get<double>()));
        EXPECT_EQ(back->get_option_value("scale"), ConfigValueVariant(2.5));
        EXPECT_EQ(back->get_option_value("speed"), ConfigValueVariant(uint32_t{0}));
        EXPECT_EQ(back->get_option_value("zz_name"), ConfigValueVariant(std::string("x")));
    }
}

TEST_F(ConfigFile, MembersOfTheWrongKindReadAsDefaults) {
    // A member of the wrong kind costs only that option its value; the document still loads.
    // Neither the unknown member nor a mod_version other than 2.0.1 makes it fail.
    write_file(file(), json{{"mod_id", "my_mod"},
                            {"mod_version", "0.0.1"},
                            {"storage",
                             {{"speed", "FAST"}, {"count", true}, {"scale", "2"}, {"\xE2\x82\xAC_on", 1}, {"unknown", 5}}}}
                           .dump());
    auto c = make_config();
    ASSERT_TRUE(recomp::mods::parse_mod_config_storage("my_mod", *c));
    // The result 0 proves a match, because an unreadable value would have left the default of 1.
    EXPECT_EQ(c->get_option_value("speed"), ConfigValueVariant(uint32_t{0})); // FAST matches fast
    EXPECT_EQ(c->get_option_value("count"), ConfigValueVariant(3.0));
    EXPECT_EQ(c->get_option_value("scale"), ConfigValueVariant(1.5));
    EXPECT_EQ(c->get_option_value("\xE2\x82\xAC_on"), ConfigValueVariant(true));
    EXPECT_EQ(c->get_option_value("zz_name"), c->get_default_value("zz_name"));
    // An Enum member holding a number, and a value that names no choice.
    write_file(file(), json{{"mod_id", "my_mod"}, {"storage", {{"speed", 0}}}}.dump());
    c = make_config();
    recomp::mods::parse_mod_config_storage("my_mod", *c);
    // Enum members are read by key only. Were the number 0 accepted as a value, this would be
    // "fast" instead of the default 1.
    EXPECT_EQ(c->get_option_value("speed"), ConfigValueVariant(uint32_t{1}));
    // No choice has the value 9, so there is no key to write, and the save succeeds with the
    // member left out.
    c->set_option_value("speed", uint32_t{9});
    ASSERT_TRUE(c->save_config());
    json storage = json::parse(read_text(file()))["storage"];
    EXPECT_FALSE(storage.contains("speed"));
    EXPECT_FALSE(storage.contains("unknown"));
}

// Two options of one id and different types: the mod opens, a save writes the later option's
// value, and it reads back into that option.
TEST_F(ConfigFile, OptionsSharingAnIdWriteTheLaterOnesValue) {
    // The first two members are option schemas in manifest order, "written" is the expected JSON
    // under the shared id, and "read" is the typed value expected after loading.
    struct Case {
        json first, second;
        json written;
        ConfigValueVariant read;
    };
    const json s = {{"id", "x"}, {"name", "S"}, {"type", "String"}, {"default", "text"}};
    const json b = {{"id", "x"}, {"name", "B"}, {"type", "Bool"}, {"default", true}};
    // Choices given as bare strings are numbered from 0 in order, so "High" is written by name but
    // reads back as 1.
    const json e = {{"id", "x"}, {"name", "E"}, {"type", "Enum"}, {"options", {"Low", "High"}}, {"default", "High"}};
    const json n = {{"id", "x"}, {"name", "N"}, {"type", "Number"}, {"precision", 1}, {"default", 2.5}};
    const Case cases[] = {
        {s, b, true, true},
        {b, s, "text", std::string("text")},
        {e, n, 2.5, 2.5},
        {n, e, "High", uint32_t{1}},
        {s, s, "text", std::string("text")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first.dump() + " then " + c.second.dump());
        const std::string text = json{{"game_id", "velmora"}, {"id", "my_mod"}, {"display_name", "M"},
                                      {"version", "1.0.0"}, {"authors", {"A"}}, {"minimum_recomp_version", "0.0.0"},
                                      {"config_schema", {{"options", {c.first, c.second}}}}}
                                     .dump();
        // Both configurations get their options from the same manifest text, as an opened mod
        // would. The id is set afterwards because it decides the file name. A failed ASSERT_EQ
        // here returns from the lambda only, not from the test.
        auto open = [&](Config& config) {
            recomp::mods::ModManifest manifest;
            std::string param;
            ASSERT_EQ(recomp::mods::parse_manifest(manifest, std::vector<uint8_t>(text.begin(), text.end()), param,
                                                   config),
                      recomp::mods::ModOpenError::Good);
            config.set_id("my_mod");
        };
        Config config;
        open(config);
        ASSERT_TRUE(config.save_config());
        // Comparing the whole storage object also shows that the shared id appears once, with
        // nothing left from the earlier option.
        EXPECT_EQ(json::parse(read_text(file()))["storage"], json({{"x", c.written}}));
        Config back;
        open(back);
        ASSERT_TRUE(recomp::mods::parse_mod_config_storage("my_mod", back));
        EXPECT_EQ(back.get_option_value("x"), c.read);
    }
}

TEST_F(ConfigFile, DocumentsOfAnotherModOrShapeAreRefused) {
    // In turn: another mod's id, an id that is not a string, no storage, storage that is an array,
    // and a top level that is not an object.
    const json refused[] = {
        {{"mod_id", "other"}, {"storage", {{"count", 9}}}},
        {{"mod_id", 1}, {"storage", {{"count", 9}}}},
        {{"mod_id", "my_mod"}},
        {{"mod_id", "my_mod"}, {"storage", json::array()}},
        json::array({1}),
    };
    for (const json& doc : refused) {
        write_file(file(), doc.dump());
        auto c = make_config();
        EXPECT_FALSE(recomp::mods::parse_mod_config_storage("my_mod", *c)) << doc.dump();
        // Refusal is all or nothing: the object stays unloaded and count keeps its default of 3,
        // although some of these documents offer 9.
        EXPECT_FALSE(c->is_loaded());
        EXPECT_EQ(c->get_option_value("count"), ConfigValueVariant(3.0));
    }
}

TEST_F(ConfigFile, NoFileLeavesDefaultsAndWritesNothingForAMod) {
    auto c = make_config();
    bool loaded_callback = false;
    c->set_on_load([&] { loaded_callback = true; });
    // A missing file counts as success and marks the object loaded, but the load callback stays
    // silent because nothing was read.
    EXPECT_TRUE(c->load_config());
    EXPECT_TRUE(c->is_loaded());
    EXPECT_FALSE(loaded_callback);
    EXPECT_FALSE(std::filesystem::exists(file()));

    // A general configuration writes its defaults at once.
    Config general("General", "general", false);
    general.add_bool_option("b", "", "", true);
    EXPECT_TRUE(general.load_config());
    EXPECT_EQ(read_text(dir / "general.json"), "{\n    \"b\": true\n}");
}

TEST_F(ConfigFile, BrokenFileReadsTheBackupAndNeverBecomesIt) {
    auto c = make_config();
    c->set_option_value("count", 5.0);
    ASSERT_TRUE(c->save_config());
    c->set_option_value("count", 6.0);
    ASSERT_TRUE(c->save_config()); // the file holds 6, the backup 5
    EXPECT_EQ(json::parse(read_text(file(".bak")))["storage"]["count"], 5);

    // Cut off in mid-object, this text cannot be parsed, so the loader has to turn to the backup.
    // The 7 in it must not surface anywhere.
    write_file(file(), "{\"mod_id\": \"my_mod\", \"storage\": {\"count\": 7");
    auto back = make_config();
    ASSERT_TRUE(recomp::mods::parse_mod_config_storage("my_mod", *back));
    EXPECT_EQ(back->get_option_value("count"), ConfigValueVariant(5.0));

    // A save normally turns the current file into the backup. Doing so here would replace the good
    // 5 with unreadable text, so the backup has to stay as it is while the file itself becomes 8.
    back->set_option_value("count", 8.0);
    ASSERT_TRUE(back->save_config());
    EXPECT_EQ(json::parse(read_text(file()))["storage"]["count"], 8);
    EXPECT_EQ(json::parse(read_text(file(".bak")))["storage"]["count"], 5) << "the broken file was kept out";
    EXPECT_FALSE(std::filesystem::exists(file(".temp")));
}

TEST_F(ConfigFile, FailedWriteReportsFalseAndStillRunsOnSave) {
    auto c = make_config();
    int saves = 0;
    c->set_on_save([&] { ++saves; });
    // Without its directory the file cannot be created, and save_config does not make the
    // directory again.
    std::filesystem::remove_all(dir / "mod_config");
    EXPECT_FALSE(c->save_config());
    EXPECT_EQ(saves, 1);
}

// A ".temp" that cannot be written changes nothing on disk: neither the file nor its backup.
TEST_F(ConfigFile, UnwritableTempLeavesFileAndBackupAlone) {
    auto c = make_config();
    // The first save creates the file with 1; the second moves that version to the backup and
    // writes 2. Both must exist before the failure for the comparison to mean anything.
    for (double count : {1.0, 2.0}) {
        c->set_option_value("count", count);
        ASSERT_TRUE(c->save_config());
    }
    const std::string file_before = read_text(file());
    const std::string backup_before = read_text(file(".bak"));
    c->set_option_value("count", 3.0);
    {
        support::FileSizeLimit full_disk(8); // the new version cannot be written
        EXPECT_FALSE(c->save_config());
    }
    EXPECT_EQ(read_text(file()), file_before);
    EXPECT_EQ(read_text(file(".bak")), backup_before);
}

// A writer killed at any moment leaves a file and a backup that both read as this mod's.
TEST_F(ConfigFile, KilledWriterLeavesReadableFileAndBackup) {
    {
        // Two complete saves come first so that the file and its backup both exist even if the
        // first child is killed before it finishes a write.
        auto c = make_config();
        for (int i = 0; i < 2; ++i) {
            c->set_option_value("count", static_cast<double>(i));
            ASSERT_TRUE(c->save_config());
        }
    }
    for (int round = 0; round < 12; ++round) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        // The child has no way out of its loop except SIGKILL, so it never runs the checks below
        // or returns into the test framework.
        if (pid == 0) {
            auto c = make_config();
            // A long string makes each write span many blocks.
            for (int i = 0;; ++i) {
                // Length and letter change with i, from 20000 to 20999 characters, so successive
                // versions differ in size as well as content.
                c->set_option_value("zz_name", std::string(20000 + i % 1000, static_cast<char>('a' + i % 26)));
                c->set_option_value("count", static_cast<double>(i));
                c->save_config();
            }
        }
        // The delay grows from 2 ms to 20.7 ms over the twelve rounds, so the kills land at
        // different points of a save.
        usleep(static_cast<useconds_t>(2000 + round * 1700));
        kill(pid, SIGKILL);
        int status = 0;
        // Waiting ensures that the child is gone before its files are read. The status check then
        // confirms that the signal ended it, not an exit or a crash of another kind.
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        for (const char* suffix : {"", ".bak"}) {
            // The last argument turns exceptions off, so a torn file yields a discarded value that
            // the next line can report with its round and suffix.
            json doc = json::parse(read_text(file(suffix)), nullptr, false);
            ASSERT_FALSE(doc.is_discarded()) << "round " << round << suffix;
            EXPECT_EQ(doc["mod_id"], "my_mod");
            EXPECT_TRUE(doc["storage"].is_object());
        }
        auto back = make_config();
        EXPECT_TRUE(recomp::mods::parse_mod_config_storage("my_mod", *back));
    }
}

} // namespace
