// "mods.json" and the configuration-save thread: what is written, when, and in which order.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>

#include <gtest/gtest.h>

#include "mod_fixture.hpp"
#include "support/error_capture.hpp"
#include "support/file_size_limit.hpp"
#include "support/hang_guard.hpp"

namespace {

using namespace recomp::mods;
using mods_test::read_text;
using mods_test::write_file;
using Paths = std::vector<std::filesystem::path>;

// Collects the save thread's writes and lets the test wait for them.
class WriteLog {
public:
    // The returned callback captures this log and runs on the save thread, so the log must outlive
    // the context that holds it. The lock covers the push because the test thread reads the same
    // vector.
    SavedFileObserver observer() {
        return [this](const std::filesystem::path& file) {
            std::lock_guard lock(mutex_);
            files_.push_back(file);
            changed_.notify_all();
        };
    }
    // The predicate looks at the total so far, so writes that finished before the call count too,
    // and extra ones cannot make it miss. A failed ASSERT leaves only this function: the test is
    // marked failed but its body carries on.
    void wait_for(size_t count) {
        std::unique_lock lock(mutex_);
        ASSERT_TRUE(changed_.wait_for(lock, std::chrono::minutes(1), [&] { return files_.size() >= count; }));
    }
    // Returns a copy taken under the lock, so a test can index and compare it while the save
    // thread may still be adding to the log.
    Paths files() {
        std::lock_guard lock(mutex_);
        return files_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    Paths files_;
};

// Gives each test two folder mods with the same two string options. One starts disabled and the
// other has no such setting, so a list built from defaults enables only second_mod.
class ModSave : public mods_test::ModsFixture {
protected:
    void SetUp() override {
        ModsFixture::SetUp();
        // Both entries of the schema are copies of this object; only the ids set below tell them
        // apart.
        const nlohmann::json option = {{"name", "Option"}, {"type", "String"}, {"default", "x"}};
        nlohmann::json schema = {{"options", {option, option}}};
        schema["options"][0]["id"] = "label";
        schema["options"][1]["id"] = "size";
        folder_mod(mods() / "1", {{"mod.json", manifest("first_mod", {{"enabled_by_default", false},
                                                                      {"config_schema", schema}})}});
        folder_mod(mods() / "2", {{"mod.json", manifest("second_mod", {{"config_schema", schema}})}});
    }

    // With the default of an hour no test reaches the quiet time, so pending changes are written
    // when the context is destroyed. Tests of the timed write pass a short time and wait on the
    // log instead.
    std::unique_ptr<ModContext> opened(std::chrono::microseconds quiet = std::chrono::hours(1)) {
        auto context = make_context(quiet, log.observer());
        open_all(*context, mods());
        return context;
    }

    std::filesystem::path config_file(const std::string& id) const { return dir / "mod_config" / (id + ".json"); }

    // As a fixture member it outlives the contexts, which are locals of the test bodies, and it
    // gathers the writes of every context a test opens through opened().
    WriteLog log;
};

// Compared byte for byte: keys in sorted order, four spaces of indent, and no newline after the
// last brace.
constexpr const char* two_mods_list = R"({
    "enabled_mods": [
        "second_mod"
    ],
    "latest_game_mode": "",
    "mod_order": [
        "first_mod",
        "second_mod"
    ]
})";

TEST_F(ModSave, AChangeIsWrittenAfterTheQuietTime) {
    auto context = opened(std::chrono::milliseconds(20));
    context->set_mod_order("", "first_mod", 0);
    // The context is still alive here, so the file has to come from the quiet time running out.
    // Reading it straight after the wait also requires the observer to be called only once the
    // file is in place.
    log.wait_for(1);
    EXPECT_EQ(log.files(), Paths{mods_json()});
    EXPECT_EQ(read_text(mods_json()), two_mods_list);
}

TEST_F(ModSave, TheListIsLaidOutAsPythonWritesIt) {
    auto context = opened();
    // A hex escape takes in every hex digit that follows; the p is not one, so the two-byte
    // character ends where it should. The quotes check escaping, the character checks that UTF-8
    // is kept as it is.
    context->set_latest_game_mode("c\xC3\xB6p \"final\"");
    // Ending the context writes the pending change, so the file must not be read before this.
    context.reset();
    const std::string text = read_text(mods_json());
    EXPECT_NE(text.find("\"latest_game_mode\": \"c\xC3\xB6p \\\"final\\\"\""), std::string::npos) << text;
    // Python loads the file and dumps it again with sorted keys and unescaped UTF-8.
    // sys.stdout.write adds no newline, so the comparison also catches a stray one at the end of
    // the list.
    mods_test::run_in(dir.path(), "python3 -c 'import json,sys; sys.stdout.write(json.dumps(json.load(open(\"" +
                                      mods_json().string() +
                                      "\", encoding=\"utf-8\")), indent=4, sort_keys=True, ensure_ascii=False))' > py.json");
    EXPECT_EQ(text, read_text(dir / "py.json"));
}

TEST_F(ModSave, ABurstWritesEachFileOnceConfigurationsFirst) {
    auto context = opened();
    // Even values of i enable and odd ones disable, so the last call, with i = 9, disables. Ten
    // changes to the list must still give one write.
    for (int i = 0; i < 10; i++) {
        context->enable_mod("first_mod", i % 2 == 0, true);
    }
    context->set_mod_config_value("second_mod", "label", std::string("a"));
    context->set_mod_config_value("second_mod", "size", std::string("b"));
    // Index 0 is first_mod, so this overload has to queue that mod's file, not second_mod's.
    context->set_mod_config_value(0, "label", std::string("c"));
    context->set_mod_order("", "second_mod", 0);
    context.reset();
    const Paths files = log.files();
    // Must stop the test on a mismatch, since the next lines index three entries.
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[2], mods_json());
    // Compared as a set: the two configurations may come in either order, as long as both precede
    // the list.
    EXPECT_EQ((std::set<std::filesystem::path>{files[0], files[1]}),
              (std::set{config_file("first_mod"), config_file("second_mod")}));
    const nlohmann::json second = nlohmann::json::parse(read_text(config_file("second_mod")));
    // The two separate calls for second_mod end up together in its single write.
    EXPECT_EQ(second["storage"], (nlohmann::json{{"label", "a"}, {"size", "b"}}));
    const nlohmann::json list = nlohmann::json::parse(read_text(mods_json()));
    EXPECT_EQ(list["mod_order"], (nlohmann::json{"second_mod", "first_mod"}));
    EXPECT_EQ(list["enabled_mods"], (nlohmann::json{"second_mod"})); // the tenth toggle disabled it
}

TEST_F(ModSave, ABurstOfConfigurationChangesAloneLeavesTheListAlone) {
    auto context = opened(std::chrono::milliseconds(20));
    context->enable_mod("first_mod", true, true);
    // Splits the changes into two bursts. Without this wait the configuration could join the first
    // burst and be written ahead of the list.
    log.wait_for(1);
    context->set_mod_config_value("first_mod", "label", std::string("z"));
    log.wait_for(2);
    // Flushes whatever is still queued, so a needless second write of the list would show up in
    // the log.
    context.reset();
    EXPECT_EQ(log.files(), (Paths{mods_json(), config_file("first_mod")}));
}

TEST_F(ModSave, EveryAcceptedCallQueuesASaveAndRefusedOnesNone) {
    auto context = opened();
    context->set_mod_order("", "ghost", 0);
    context->enable_mod("ghost", true, true);
    // Only two mods are open, so index 5 is out of range.
    context->set_mod_config_value(5, "label", std::string("z"));
    context->set_mod_config_value("second_mod", "absent_option", std::string("z"));
    context.reset();
    // Only the unknown option of a known mod went through, and wrote its unchanged file.
    EXPECT_EQ(log.files(), Paths{config_file("second_mod")});

    // The second context reports to the same log, which already holds one entry; hence the look at
    // the last entry below.
    auto again = opened();
    again->enable_mod("second_mod", true, true); // already enabled
    again.reset();
    EXPECT_EQ(log.files().back(), mods_json());
}

TEST_F(ModSave, ADamagedListIsReadFromItsBackupWhichStaysGood) {
    // Cut off in the middle of the array, so it cannot be parsed.
    write_file(mods_json(), "{\"mod_order\": [\"second_mod\", ");
    // The reverse of the default enabled set and with second_mod first in the order, so a fallback
    // to defaults could not pass for a read of the backup. It has no latest_game_mode.
    write_file(mods_json().string() + ".bak", R"({"enabled_mods": ["first_mod"], "mod_order": ["second_mod", "first_mod"]})");
    auto context = opened();
    EXPECT_TRUE(context->is_mod_enabled("first_mod"));
    EXPECT_FALSE(context->is_mod_enabled("second_mod"));
    context->enable_mod("second_mod", true, true);
    context.reset();

    std::set<std::string> enabled;
    std::vector<std::string> order;
    // The backup lacks the mode, so reading it must leave this value alone. Had the save replaced
    // the backup with the new list, the mode would come back empty, as it does from the main file
    // below.
    std::string mode = "kept";
    ASSERT_TRUE(read_mod_list(mods_json().string() + ".bak", mode, enabled, order));
    EXPECT_EQ(enabled, (std::set<std::string>{"first_mod"}));
    EXPECT_EQ(mode, "kept");
    ASSERT_TRUE(read_mod_list(mods_json(), mode, enabled, order));
    EXPECT_EQ(enabled, (std::set<std::string>{"first_mod", "second_mod"}));
    EXPECT_EQ(order, (std::vector<std::string>{"second_mod", "first_mod"}));
    EXPECT_EQ(mode, "");
}

// A write that fails (a full disk, a file where the folder should be) is reported with the file
// and the reason and is not reported saved; the files keep what they held.
TEST_F(ModSave, FailedWritesAreReportedAndNotCalledSaved) {
    struct Case {
        const char* name;
        std::function<void(ModContext&)> change;
        std::filesystem::path file;
        std::string reason;
        bool full_disk;
    };
    // The full disk is imitated with a file size limit, which is why the expected reason is EFBIG.
    const Case cases[] = {
        {"the list on a full disk", [](ModContext& c) { c.set_mod_order("", "second_mod", 0); }, mods_json(),
         std::strerror(EFBIG), true},
        {"a configuration on a full disk",
         [](ModContext& c) { c.set_mod_config_value("second_mod", "label", std::string("kept?")); },
         config_file("second_mod"), std::strerror(EFBIG), true},
        {"a configuration whose folder is a file",
         [this](ModContext& c) {
             // Done once the context is open, so loading sees an ordinary folder and only the
             // later write meets the file in its place.
             std::filesystem::remove_all(dir / "mod_config");
             write_file(dir / "mod_config", "not a folder");
             c.set_mod_config_value("second_mod", "label", std::string("kept?"));
         },
         config_file("second_mod"), std::strerror(ENOTDIR), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what an earlier case left, be it a folder or a file, so each case starts from the
        // same known contents.
        std::filesystem::remove_all(dir / "mod_config");
        std::filesystem::create_directories(dir / "mod_config");
        write_file(mods_json(), two_mods_list);
        write_file(config_file("second_mod"), "{}");
        // A log for each case, declared before the context so that it is destroyed after it.
        WriteLog failed_log;
        auto context = make_context(std::chrono::hours(1), failed_log.observer());
        open_all(*context, mods());
        support::ErrorCapture errors;
        c.change(*context);
        {
            // Only the save thread writes while the limit holds; the pending change is written as
            // the context ends.
            std::optional<support::FileSizeLimit> full;
            if (c.full_disk) full.emplace(8);
            context.reset();
        }
        EXPECT_TRUE(failed_log.files().empty());
        const std::vector<std::string> messages = errors.messages();
        // One failed write gives exactly one message.
        ASSERT_EQ(messages.size(), 1u);
        const std::string start = "Mod settings could not be saved to " + c.file.string() + " (";
        EXPECT_EQ(messages[0].substr(0, start.size()), start) << messages[0];
        EXPECT_NE(messages[0].find(c.reason + "); the file keeps its earlier contents."), std::string::npos)
            << messages[0];
        // In the remaining case the folder itself was replaced, so there is no configuration file
        // left to compare.
        if (c.full_disk) {
            EXPECT_EQ(read_text(mods_json()), two_mods_list);
            EXPECT_EQ(read_text(config_file("second_mod")), "{}");
        }
    }
}

TEST_F(ModSave, AListThatCannotBeReadChangesNothing) {
    // Non-empty starting values, so that clearing the outputs before a failed read would be
    // noticed.
    std::set<std::string> enabled{"x"};
    std::vector<std::string> order{"y"};
    std::string mode = "z";
    EXPECT_FALSE(read_mod_list(dir / "absent.json", mode, enabled, order));
    EXPECT_EQ(enabled, std::set<std::string>{"x"});
    EXPECT_EQ(order, std::vector<std::string>{"y"});
    EXPECT_EQ(mode, "z");
    // A folder or a FIFO where the file should be is no list either (and reading it neither
    // throws nor blocks); a folder cannot be replaced.
    std::filesystem::create_directories(dir / "taken.json");
    ASSERT_EQ(mkfifo((dir / "pipe.json").c_str(), 0600), 0);
    EXPECT_FALSE(read_mod_list(dir / "taken.json", mode, enabled, order));
    EXPECT_FALSE(read_mod_list(dir / "pipe.json", mode, enabled, order));
    EXPECT_FALSE(write_mod_list(dir / "taken.json", mode, enabled, order).ok);
}

} // namespace

namespace {

// Where a list may come from outside: only a regular file under the cap is read, without
// blocking on a FIFO or reading a device without end, and one refused that is there is named with
// why on one line; a link to a good list is read through, and the list written back through it
// keeps the link.
TEST_F(ModSave, OnlyARegularListUnderTheCapIsReadAndALinkedOneStaysLinked) {
    const std::string good = R"({"enabled_mods": ["a"], "mod_order": ["a", "b"], "latest_game_mode": "m"})";
    write_file(dir / "store/list.json", good);
    std::string padded = good;
    padded.resize(max_mod_json_file_size + 1, ' '); // whitespace after the list: valid JSON still
    write_file(dir / "over.json", padded);
    std::string at_cap = good;
    // Exactly at the cap is still accepted; one byte more, as above, is refused.
    at_cap.resize(max_mod_json_file_size, ' ');
    write_file(dir / "at_cap.json", at_cap);
    ASSERT_EQ(mkfifo((dir / "fifo.json").c_str(), 0600), 0);
    // Opening for both reading and writing does not wait for a peer, and the open write end means
    // a reader never sees end of file.
    const int writer = ::open((dir / "fifo.json").c_str(), O_RDWR | O_CLOEXEC); // a blocking read waits for ever
    ASSERT_GE(writer, 0);
    std::filesystem::create_symlink("/dev/zero", dir / "zero.json");
    // The link's target does not exist, so it counts as an absent file and is refused without a
    // message.
    std::filesystem::create_symlink(dir / "store/missing.json", dir / "dangling.json");
    std::filesystem::create_symlink(dir / "store/list.json", dir / "linked.json");
    const std::string over = "has " + std::to_string(max_mod_json_file_size + 1) + " bytes, over the limit of " +
                             std::to_string(max_mod_json_file_size) + " bytes";
    const struct {
        const char* name;
        bool read;
        std::string problem; // of the file itself; its missing backup says nothing
    } cases[] = {
        {"over.json", false, over},
        {"fifo.json", false, "is not a regular file"},
        {"zero.json", false, "is not a regular file"},
        {"dangling.json", false, ""},
        {"at_cap.json", true, ""},
        {"linked.json", true, ""},
    };
    support::HangGuard guard;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::set<std::string> enabled;
        std::vector<std::string> order;
        std::string mode = "unchanged";
        testing::internal::CaptureStderr();
        EXPECT_EQ(read_mod_list(dir / c.name, mode, enabled, order), c.read);
        // All of stderr is compared, so an additional line about the absent backup would fail the
        // case.
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  c.problem.empty() ? std::string() : (dir / c.name).string() + " " + c.problem + "; it was not read.\n");
        EXPECT_EQ(mode, c.read ? "m" : "unchanged");
        EXPECT_EQ(enabled.size(), c.read ? 1u : 0u);
        EXPECT_EQ(order.size(), c.read ? 2u : 0u);
    }
    ::close(writer);
    // The new list lands in the link's target, while the backup is named after the link and sits
    // beside it.
    ASSERT_TRUE(write_mod_list(dir / "linked.json", "n", {"b"}, {"b", "a"}).ok);
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "linked.json"));
    std::set<std::string> enabled;
    std::vector<std::string> order;
    std::string mode;
    ASSERT_TRUE(read_mod_list(dir / "store/list.json", mode, enabled, order));
    EXPECT_EQ(enabled, std::set<std::string>{"b"});
    EXPECT_EQ(mode, "n");
    // Starts empty so that the b just read cannot mix with what the backup gives.
    enabled.clear();
    ASSERT_TRUE(read_mod_list(dir / "linked.json.bak", mode, enabled, order)) << "the old list is the backup";
    EXPECT_EQ(enabled, std::set<std::string>{"a"});
}

} // namespace
