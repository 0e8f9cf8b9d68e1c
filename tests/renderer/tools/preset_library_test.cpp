// Library files of scene presets: the text form against Python's json.dumps, round trips, and
// files from outside that are broken in every way the reader must survive.
#include "tessera/tools/preset_scene.hpp"

#include "preset_file_support.hpp"

#include <gtest/gtest.h>

#include "support/file_size_limit.hpp"
#include "support/hang_guard.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <optional>
#include <random>

namespace {

using namespace Tessera;
namespace fs = std::filesystem;

using preset_test::PresetFileTest;
using preset_test::randomName;

// The caller's generator is drawn from in a fixed sequence, so one seed reproduces a whole run.
// Values lie between -50 and 50 and are finite, which matters because save() refuses a preset
// holding NaN or infinity.
PresetScene randomScene(std::mt19937& rng) {
    std::uniform_real_distribution<float> value(-50.0f, 50.0f);
    PresetScene scene;
    scene.enabled = rng() & 1;
    scene.estimateAmbientLight = rng() & 1;
    for (float* f : {&scene.ambientLightIntensity, &scene.giDiffuseStrength, &scene.giBackgroundStrength,
                     &scene.tonemapExposure, &scene.tonemapWhite, &scene.tonemapBlack, &scene.minLuminance,
                     &scene.luminanceRange, &scene.lumaUpdateTime}) {
        *f = value(rng);
    }
    // A braced list is evaluated left to right, so the components take three successive draws in a
    // defined order. Function arguments in parentheses would not guarantee that.
    for (float3* c : {&scene.ambientBaseColor, &scene.ambientNoGIColor, &scene.eyeLightDiffuseColor,
                      &scene.eyeLightSpecularColor}) {
        *c = {value(rng), value(rng), value(rng)};
    }
    return scene;
}

TEST_F(PresetFileTest, WriterMatchesPythonAndRandomLibrariesRoundTrip) {
    // The fixed seed makes a failing round repeat on the next run.
    std::mt19937 rng(71);
    for (int round = 0; round < 8; ++round) {
        PresetSceneLibrary library;
        // Up to 8 presets are drawn, and a remainder of 0 leaves the library empty. The right side
        // of the assignment is evaluated first, so a scene takes its numbers before its name does.
        // A repeated name overwrites the earlier scene, and the map can then hold fewer entries
        // than were drawn.
        for (int i = int(rng() % 9); i > 0; --i) library.presetMap[randomName(rng)] = randomScene(rng);
        const fs::path path = folder / "scenes.json";
        preset_test::saveAndLoad(library, path);
        if (library.presetMap.empty()) {
            // A library without presets is written as a bare null and a newline, not as an object
            // with an empty list. The loader takes that form back as an empty library.
            EXPECT_EQ(read(path), "null\n");
        }
    }
}

TEST_F(PresetFileTest, LastElementOfANameWinsAndNamelessElementsAreDropped) {
    // The two elements in the middle cover both ways of having no name: an empty string and a
    // missing member. Neither is an error; the rest of the file is still read.
    const fs::path path = write("dup.json", R"({"presets": [
        {"name": "a", "enabled": true, "tonemapWhite": 1},
        {"name": "", "enabled": true},
        {"enabled": true},
        {"name": "a", "enabled": true, "tonemapWhite": 2}]})");
    PresetSceneLibrary library;
    ASSERT_TRUE(library.load(path));
    // Four elements shrink to one: two are dropped for want of a name, and the second "a" replaces
    // the first, so tonemapWhite ends as 2 and not 1.
    ASSERT_EQ(library.presetMap.size(), 1u);
    EXPECT_EQ(library.presetMap.at("a").tonemapWhite, 2.0f);

    // "presets" as an object: its values in key order.
    PresetSceneLibrary fromObject;
    // The keys "y" and "x" do not name the presets; the names "b" and "c" come from inside the
    // values. These elements also show that "enabled" may be left out.
    ASSERT_TRUE(fromObject.load(write("object.json", R"({"presets": {"y": {"name": "b"}, "x": {"name": "c"}}})")));
    EXPECT_EQ(fromObject.presetMap.size(), 2u);
}

TEST_F(PresetFileTest, BadFilesPrintOneLineAndKeepTheLibrary) {
    struct Case {
        const char* name;
        std::string text;
        const char* message; // a part of the line on standard error
    };
    // The root object counts as a level too, so 64 arrays inside it make 65, one more than the
    // reader allows.
    const std::string deep = std::string(64, '[') + std::string(64, ']');
    // Each text has one defect, so the message can be tied to it. 1e39 and -1e300 are valid JSON
    // and fit a double, but a float ends near 3.4e38. The oversized file is well formed and its
    // null list would load; the padding alone equals presetFileMaxBytes, and the characters around
    // it push the file over the limit.
    const Case cases[] = {
        {"not json", "{\"presets\": [", "parse error"},
        {"not an object", "[1, 2]", "cannot use at()"},
        {"no presets", "{\"other\": 1}", "key 'presets' not found"},
        {"presets a number", "{\"presets\": 5}", "not an array or an object"},
        {"element a string", "{\"presets\": [\"x\"]}", "cannot use value()"},
        {"name a number", "{\"presets\": [{\"name\": 5}]}", "type must be string"},
        {"float a string", "{\"presets\": [{\"name\": \"a\", \"tonemapWhite\": \"x\"}]}", "type must be number"},
        {"short colour", "{\"presets\": [{\"name\": \"a\", \"ambientBaseColor\": [1, 2]}]}", "out of range"},
        {"float too large", "{\"presets\": [{\"name\": \"a\", \"tonemapWhite\": 1e39}]}", "beyond the range"},
        {"colour too large", "{\"presets\": [{\"name\": \"a\", \"ambientBaseColor\": [1, -1e300, 2]}]}",
         "beyond the range"},
        {"too deep", "{\"presets\": " + deep + "}", "nested deeper than 64 levels"},
        {"too large", "{\"presets\": null, \"pad\": \"" + std::string(presetFileMaxBytes, ' ') + "\"}",
         "larger than 64 MiB"},
    };
    for (const Case& c : cases) {
        const fs::path path = write("bad.json", c.text);
        PresetSceneLibrary library;
        // The preset with a value that is not from the file shows later whether a failed load
        // touched the library. A fresh library per case keeps one failure from hiding another.
        library.presetMap["kept"].tonemapWhite = 7.0f;
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(library.load(path)) << c.name;
        // The capture must be ended before the next one starts, since GoogleTest allows one
        // capture of standard error at a time.
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(path.string()), std::string::npos) << c.name << ": " << err;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.name << ": " << err;
        // Exactly one newline is wanted, so text passed on from the JSON parser must not spread
        // the report over several lines.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.name << ": " << err;
        // This has to stop the test on failure, because at("kept") below would throw if the preset
        // were gone.
        ASSERT_EQ(library.presetMap.size(), 1u) << c.name;
        EXPECT_EQ(library.presetMap.at("kept").tonemapWhite, 7.0f) << c.name;
    }

    // 64 levels (the root, the list, the element and 61 arrays) are fine; a null root or null list is an empty library.
    PresetSceneLibrary library;
    const std::string deepest = std::string(61, '[') + std::string(61, ']');
    EXPECT_TRUE(library.load(write("deep.json", "{\"presets\": [{\"name\": \"d\", \"x\": " + deepest + "}]}")));
    EXPECT_EQ(library.presetMap.size(), 1u);
    // The library still holds "d" from the load before, so an empty map afterwards proves that a
    // successful load replaces the contents and does not merge into them.
    EXPECT_TRUE(library.load(write("null.json", "null\n")));
    EXPECT_TRUE(library.presetMap.empty());
    EXPECT_TRUE(library.load(write("nulllist.json", "{\"presets\": null}")));

    ::testing::internal::CaptureStderr();
    // A file that cannot be opened gives two lines, one for the failed open and one for the failed
    // load, whereas bad contents give one. The text is compared whole, including the system's
    // reason.
    EXPECT_FALSE(library.load(folder / "missing.json"));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Unable to open file at " + (folder / "missing.json").string() + ".\nUnable to read presets from " +
                  (folder / "missing.json").string() + ": the file cannot be read: No such file or directory\n");
}

// A library picked in the file dialog may be anything: a FIFO (held open by a writer, so a
// blocking read would wait for ever), a device without end or a huge sparse file is refused on
// one line naming it and keeps the library; a link to a good library is read through.
TEST_F(PresetFileTest, FilesThatAreNoLibraryAreRefusedWithoutReadingThem) {
    const fs::path good = write("good.json", R"({"presets": [{"name": "linked", "tonemapWhite": 3}]})");
    ASSERT_EQ(::mkfifo((folder / "fifo.json").c_str(), 0600), 0);
    // Opening the FIFO for reading and writing returns at once on Linux, where a write-only open
    // would wait for a reader. While this descriptor is open, a reader sees neither data nor an
    // end of file.
    const int writer = ::open((folder / "fifo.json").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    // The link leads to a character device, so the file type has to be judged after following
    // links, the same way the good link further down has to be followed.
    fs::create_symlink("/dev/zero", folder / "zero.json");
    std::ofstream(folder / "sparse.json").close();
    // 2 << 30 is 2 GiB, far beyond the 64 MiB limit, yet the file takes up almost no disk space.
    // The 64-bit operand matters, as the result does not fit a signed 32-bit int.
    fs::resize_file(folder / "sparse.json", uint64_t{2} << 30);
    // The target is not created, so opening the link fails with the same reason as a missing file,
    // and the message names the link, not its target.
    fs::create_symlink(folder / "gone.json", folder / "dangling.json");
    fs::create_symlink(good, folder / "linked.json");
    fs::create_directories(folder / "folder.json");
    const struct {
        const char* name;
        std::string message; // the whole of standard error; empty when the file loads
    } cases[] = {
        {"fifo.json", "Unable to read presets from " + (folder / "fifo.json").string() +
                          ": the file is not a regular file\n"},
        {"zero.json", "Unable to read presets from " + (folder / "zero.json").string() +
                          ": the file is not a regular file\n"},
        {"folder.json", "Unable to read presets from " + (folder / "folder.json").string() + ": the file is a folder\n"},
        {"sparse.json", "Unable to read presets from " + (folder / "sparse.json").string() +
                            ": the file is larger than 64 MiB\n"},
        {"dangling.json", "Unable to open file at " + (folder / "dangling.json").string() +
                              ".\nUnable to read presets from " + (folder / "dangling.json").string() +
                              ": the file cannot be read: No such file or directory\n"},
        {"linked.json", ""},
    };
    // Declared outside the loop, so a single guard stays alive across the loads of all the cases.
    support::HangGuard guard;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PresetSceneLibrary library;
        library.presetMap["kept"].tonemapWhite = 7.0f;
        ::testing::internal::CaptureStderr();
        // The expected text doubles as the expected result: an empty message stands for a load
        // that must return true.
        EXPECT_EQ(library.load(folder / c.name), c.message.empty());
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.message);
        ASSERT_EQ(library.presetMap.size(), 1u);
        // The one remaining name tells the outcomes apart. A refused file leaves "kept", while the
        // linked library replaces it with "linked", so the size is 1 either way.
        EXPECT_EQ(library.presetMap.begin()->first, c.message.empty() ? "linked" : "kept");
    }
    ::close(writer);
}

TEST_F(PresetFileTest, FailedSavesKeepTheOldFile) {
    const fs::path path = write("scenes.json", "old contents\n");
    PresetSceneLibrary library;
    // One unusable number is enough to refuse the whole save, although the preset "good" beside it
    // could be written. The message names the preset at fault.
    library.presetMap["bad"].tonemapWhite = std::nanf("");
    library.presetMap["good"] = PresetScene();
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(library.save(path));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Unable to save file to " + path.string() + ": preset \"bad\" holds a number that is not finite.\n");
    // Infinity goes the same way as NaN. The output is captured here just to keep it out of the
    // test log, and the file is checked once for both refusals.
    library.presetMap["bad"].tonemapWhite = INFINITY;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(library.save(path));
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(read(path), "old contents\n");

    // Writers that fail: the one error line names the file and what the system said.
    library.presetMap.erase("bad");
    // Together with "good" this makes five presets. Their text has to exceed the 1024 bytes of the
    // full-disk case below, or that save would succeed.
    for (const char* name : {"a", "b", "c", "d"}) library.presetMap[name] = PresetScene();
    // The folder at the target path has a folder inside it, so it cannot be mistaken for something
    // replaceable, and the check after the loop can see that its contents survived.
    fs::create_directories(folder / "occupied.json" / "inside");
    struct Case {
        const char* name;
        fs::path path;
        size_t fileSizeLimit;  // 0: none
        std::string reason;
    };
    const Case cases[] = {
        {"a folder where the file should be", folder / "occupied.json", 0,
         "cannot replace " + (folder / "occupied.json").string() + ": " + std::strerror(EISDIR)},
        // What a full disk does to the scratch file, for root as for anyone; the captured line still fits.
        {"a full disk", path, 1024, std::strerror(EFBIG)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::testing::internal::CaptureStderr();
        {
            // The limit is set up just for cases that ask for one, and the inner block ends it
            // right after the save, before the captured text is read and checked.
            std::optional<support::FileSizeLimit> full;
            if (c.fileSizeLimit != 0) full.emplace(c.fileSizeLimit);
            EXPECT_FALSE(library.save(c.path));
        }
        const std::string err = ::testing::internal::GetCapturedStderr();
        const std::string start = "Unable to save file to " + c.path.string() + ": ";
        EXPECT_EQ(err.substr(0, start.size()), start) << err;
        // Appending the full stop and newline pins the system's reason to the end of the line,
        // with nothing after it.
        EXPECT_NE(err.find(c.reason + ".\n"), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
    EXPECT_TRUE(fs::is_directory(folder / "occupied.json" / "inside"));
    // The old text survives even the save that ran out of room part way, because the new text goes
    // to a scratch file first and the target is replaced afterwards.
    EXPECT_EQ(read(path), "old contents\n");
}

} // namespace
