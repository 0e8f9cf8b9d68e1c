// The renderer's settings file: layout against Python's json.dumps, round trips, bad files,
// validation, and where the file lives.
#include "tessera/config/configuration.hpp"

#include "support/rom_builder.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <pwd.h>
#include <random>
#include <sstream>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using Tessera::UserConfiguration;
using Config = UserConfiguration;

// Checks the settings record from text to file location. The helpers turn a record into text, read
// files back and produce random valid records; the file tests then compare the layout with a
// golden file and with Python, and feed the reader good and bad input. Reading only converts and
// resets, while validate separately brings values into range. The remaining tests cover sample
// counts, graphics API choice, defaults, and the data folder, for which HOME is changed for a
// scope and then restored.
std::string written(const Config& config) {
    std::ostringstream out;
    EXPECT_TRUE(config.write(out));
    return out.str();
}

// Binary mode keeps the bytes as they are, including the zero bytes between records. A file that
// cannot be opened gives an empty string, not an error.
std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Any field in its valid range, floats with all their digits.
Config randomValidConfig(std::mt19937_64& rng) {
    // Both ends of the range are included, so pick(0, 2) can return 0, 1 or 2 and reaches the last
    // enumerator of a three-value enumeration.
    auto pick = [&](int32_t low, int32_t high) { return std::uniform_int_distribution<int32_t>(low, high)(rng); };
    auto real = [&](double low, double high) { return std::uniform_real_distribution<double>(low, high)(rng); };
    Config c;
    // Limited to the two choices that isGraphicsAPISupported accepts.
    c.graphicsAPI = pick(0, 1) ? Config::GraphicsAPI::Vulkan : Config::GraphicsAPI::Automatic;
    c.resolution = Config::Resolution(pick(0, 2));
    c.displayBuffering = pick(0, 1);
    c.antialiasing = Config::Antialiasing(pick(0, 3));
    // About one record in four gets a whole number, because a double such as 2.0 must keep its
    // decimal point in the file. The others test long fractions.
    c.resolutionMultiplier = pick(0, 3) == 0 ? double(pick(0, 32)) : real(0.0, 32.0);
    c.downsampleMultiplier = pick(1, 32);
    c.filtering = Config::Filtering(pick(0, 2));
    c.aspectRatio = Config::AspectRatio(pick(0, 2));
    c.aspectTarget = real(0.1, 100.0);
    c.extAspectRatio = Config::AspectRatio(pick(0, 2));
    // Now and then exactly 0.1, which has a short decimal form, beside random values that need
    // many digits.
    c.extAspectTarget = pick(0, 3) == 0 ? 1e-1 : real(0.1, 100.0);
    c.upscale2D = Config::Upscale2D(pick(0, 2));
    c.threePointFiltering = pick(0, 1);
    c.refreshRate = Config::RefreshRate(pick(0, 2));
    c.refreshRateTarget = pick(10, 1000);
    c.internalColorFormat = Config::InternalColorFormat(pick(0, 2));
    c.hardwareResolve = Config::HardwareResolve(pick(0, 2));
    c.idleWorkActive = pick(0, 1);
    c.developerMode = pick(0, 1);
    return c;
}

std::vector<Config> sampleConfigs() {
    // The fixed seed repeats the same records on each run, so a record number in a failure message
    // can be found again.
    std::mt19937_64 rng(54);
    // The vector starts with one default record, and the layout test relies on finding it at index
    // 0. The 300 random ones follow, 301 in all.
    std::vector<Config> configs(1);
    for (int i = 0; i < 300; i++) {
        configs.push_back(randomValidConfig(rng));
    }
    return configs;
}

TEST(UserConfigurationFile, DefaultsMatchTheGoldenFile) {
    std::string golden = readText(std::filesystem::path(VELMORA_TEST_DATA_DIR) / "config" / "default_tessera.json");
    // A missing golden file reads as empty text, so it is reported here and not as a confusing
    // difference.
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(written(Config{}), golden);
}

// Python parses each record and prints it again with sorted keys and an indent of 4. Text that
// comes back unchanged must already have had that key order, spacing and number format.
TEST(UserConfigurationFile, LayoutMatchesPythonJsonDumps) {
    support::TempDir dir;
    std::string all;
    std::vector<std::string> ours;
    for (const Config& config : sampleConfigs()) {
        ours.push_back(written(config));
        all += ours.back();
        // A zero byte ends each record. It cannot occur raw inside JSON text, so it separates
        // records without doubt, and one Python process can handle them all.
        all += '\0';
    }
    // The temporary stream closes at the end of this statement, so the whole file is on disk
    // before Python opens it.
    std::ofstream(dir / "ours.bin", std::ios::binary) << all;
    // The script sits inside single quotes for the shell, so it may use only double quotes itself.
    // The split leaves an empty piece after the last zero byte, which [:-1] drops.
    std::string command = "cd '" + dir.path().string() +
                          "' && python3 -c 'import json,sys\n"
                          "docs = open(\"ours.bin\").read().split(\"\\0\")[:-1]\n"
                          "sys.stdout.write(\"\".join(json.dumps(json.loads(d), indent=4, sort_keys=True) + \"\\n\\0\" "
                          "for d in docs))' > python.bin";
    // The steps are joined with &&, so a failed cd, a missing python3 or a script error all end
    // the test here.
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::string python = readText(dir / "python.bin");
    size_t start = 0;
    for (size_t i = 0; i < ours.size(); i++) {
        size_t end = python.find('\0', start);
        // Must stop the test: without a terminator, end + 1 would wrap round to 0 and the walk
        // would start again at the first record.
        ASSERT_NE(end, std::string::npos) << "record " << i;
        ASSERT_EQ(ours[i], python.substr(start, end - start)) << "record " << i;
        start = end + 1;
    }
    // Python rewrites 2 and 2.0 alike, so the float fields' type is checked on our side.
    EXPECT_NE(ours[0].find("\"resolutionMultiplier\": 2.0,"), std::string::npos);
    // The default is 16/9 rounded to float and then widened to double, which explains the digits
    // after 1.7777777.
    EXPECT_NE(ours[0].find("\"aspectTarget\": 1.7777777910232544,"), std::string::npos);
}

TEST(UserConfigurationFile, WriteThenReadGivesTheSameRecord) {
    for (const Config& config : sampleConfigs()) {
        std::istringstream in(written(config));
        Config back;
        // Starts with the opposite value, so a reader that skipped this key would be noticed
        // whichever value the record holds.
        back.developerMode = !config.developerMode;
        ASSERT_TRUE(back.read(in));
        // Equality includes the doubles, so the writer has to print enough digits for each one to
        // come back exactly.
        ASSERT_EQ(back, config) << written(config);
    }
}

// A record far from the defaults, to see that a failed read resets it.
Config changedConfig() {
    Config c;
    c.antialiasing = Config::Antialiasing::MSAA4X;
    c.refreshRateTarget = 144;
    c.developerMode = true;
    c.resolutionMultiplier = 3.0;
    return c;
}

TEST(UserConfigurationFile, BadFiles) {
    // Gives a default record with one change applied, so each expected result names only the
    // fields that differ from the defaults.
    auto with = [](auto change) {
        Config c;
        change(c);
        return c;
    };
    const struct {
        const char* text;
        bool ok;
        Config want;
    } cases[] = {
        {"{}", true, Config{}},
        {R"({"configuration": {}})", true, Config{}},
        {R"({"configuration": {"antialiasing": "MSAA16X"}})", true, Config{}},
        {R"({"configuration": {"graphicsAPI": "Glide"}})", true,
         with([](Config& c) { c.graphicsAPI = Config::GraphicsAPI::D3D12; })},
        {R"({"configuration": {"filtering": 1, "upscale2D": null}})", true, with([](Config& c) {
             // A value that is not a known name does not fail the read for an enumeration; a fixed
             // choice is used instead. The number 1 gives Nearest, null gives Original and the
             // name "Glide" gives D3D12.
             c.filtering = Config::Filtering::Nearest;
             c.upscale2D = Config::Upscale2D::Original;
         })},
        {R"({"configuration": {"mystery": [1], "developerMode": true}, "other": 5})", true,
         with([](Config& c) { c.developerMode = true; })},
        // Floats in integer keys truncate; anything beyond 32 bits saturates.
        {R"({"configuration": {"downsampleMultiplier": 2.9, "refreshRateTarget": -75.9}})", true, with([](Config& c) {
             // Truncation goes towards zero, so -75.9 becomes -75 and not -76. The negative rate
             // is kept, because limits are the business of validate, not of read.
             c.downsampleMultiplier = 2;
             c.refreshRateTarget = -75;
         })},
        {R"({"configuration": {"downsampleMultiplier": 1e300, "refreshRateTarget": -1e300}})", true,
         with([](Config& c) {
             // Converting a double this large straight to a 32-bit integer is undefined in C++, so
             // the limit has to be applied before the conversion.
             c.downsampleMultiplier = INT32_MAX;
             c.refreshRateTarget = INT32_MIN;
         })},
        {R"({"configuration": {"displayBuffering": 18446744073709551615, "refreshRateTarget": -9223372036854775808}})",
         true, with([](Config& c) {
             // These two are integers in the JSON text, the largest unsigned and the smallest
             // signed 64-bit values, so they check saturation without a floating-point number in
             // between.
             c.displayBuffering = INT32_MAX;
             c.refreshRateTarget = INT32_MIN;
         })},
        {R"({"configuration": {"resolutionMultiplier": 1e308, "aspectTarget": 7}})", true, with([](Config& c) {
             // Read keeps the huge multiplier as it is. An integer such as 7 is accepted for a
             // floating-point field, whereas a string or null in a number field fails the whole
             // read.
             c.resolutionMultiplier = 1e308;
             c.aspectTarget = 7.0;
         })},
        {R"({"configuration": {"threePointFiltering": 1}})", false, Config{}},
        {R"({"configuration": {"developerMode": "true"}})", false, Config{}},
        {R"({"configuration": {"displayBuffering": true}})", false, Config{}},
        {R"({"configuration": {"resolutionMultiplier": "2"}})", false, Config{}},
        {R"({"configuration": {"refreshRateTarget": null}})", false, Config{}},
        {R"({"configuration": 5})", false, Config{}},
        {R"([{"configuration": {}}])", false, Config{}},
        {R"({"configuration": {"developerMode": true}} trailing)", false, Config{}},
        {R"({"configuration": {"developerMode": true})", false, Config{}},
        {"not json", false, Config{}},
        {"", false, Config{}},
    };
    for (const auto& c : cases) {
        // Starting far from the defaults shows that read resets the record first: keys missing
        // from a good file return to their defaults, and a failed read leaves nothing of the old
        // or partly read values.
        Config config = changedConfig();
        std::istringstream in(c.text);
        testing::internal::CaptureStderr();
        bool ok = config.read(in);
        // Ends the capture begun above, so the checks that follow can print their own failures
        // normally.
        std::string message = testing::internal::GetCapturedStderr();
        EXPECT_EQ(ok, c.ok) << c.text;
        EXPECT_EQ(config, c.want) << c.text;
        if (c.ok) {
            EXPECT_EQ(message, "") << c.text;
        } else {
            // rfind with position 0 can match only at the start, so this tests for the prefix.
            EXPECT_EQ(message.rfind("JSON parsing error: ", 0), 0u) << c.text << ": " << message;
            // Together with the check on the last character, this means exactly one complete line
            // is printed per failure.
            EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
            EXPECT_EQ(message.back(), '\n');
        }
    }
}

TEST(UserConfigurationFile, AStreamThatCannotBeWrittenFails) {
    // A stream that was never opened still begins in a good state. The failure appears only when
    // output is attempted, so write has to look at the stream afterwards.
    std::ofstream closed;
    EXPECT_FALSE(Config{}.write(closed));
}

TEST(UserConfigurationFile, EnumerationsOutOfRangeAreWrittenAsTheFirstName) {
    Config c;
    // Neither 9 nor -1 has a name. Writing still succeeds and falls back to a valid one, so the
    // file can be read again.
    c.antialiasing = Config::Antialiasing(9);
    c.refreshRate = Config::RefreshRate(-1);
    std::string text = written(c);
    EXPECT_NE(text.find("\"antialiasing\": \"None\""), std::string::npos);
    EXPECT_NE(text.find("\"refreshRate\": \"Original\""), std::string::npos);
}

TEST(UserConfiguration, Validation) {
    // Applies a change to a default record and validates it. Most expected records go through the
    // same steps, so they also require that a value already at its limit passes validation
    // unchanged.
    auto validated = [](auto change) {
        Config c;
        change(c);
        c.validate();
        return c;
    };
    // The limit is a float, and widened to double it is slightly more than 0.1. Writing 0.1 as a
    // double here would not compare equal.
    const float minimumAspect = 0.1f;
    const struct {
        const char* what;
        Config got;
        Config want;
    } cases[] = {
        {"defaults stay", validated([](Config&) {}), Config{}},
        {"downsample 0", validated([](Config& c) { c.downsampleMultiplier = 0; }),
         validated([](Config& c) { c.downsampleMultiplier = 1; })},
        {"downsample 33", validated([](Config& c) { c.downsampleMultiplier = 33; }),
         validated([](Config& c) { c.downsampleMultiplier = 32; })},
        {"refresh 5000", validated([](Config& c) { c.refreshRateTarget = 5000; }),
         validated([](Config& c) { c.refreshRateTarget = 1000; })},
        {"refresh saturated low", validated([](Config& c) { c.refreshRateTarget = INT32_MIN; }),
         validated([](Config& c) { c.refreshRateTarget = 10; })},
        {"multiplier -1", validated([](Config& c) { c.resolutionMultiplier = -1.0; }),
         validated([](Config& c) { c.resolutionMultiplier = 0.0; })},
        {"multiplier huge", validated([](Config& c) { c.resolutionMultiplier = 1e308; }),
         validated([](Config& c) { c.resolutionMultiplier = 32.0; })},
        {"aspect targets", validated([](Config& c) { c.aspectTarget = 0.0, c.extAspectTarget = 1e9; }),
         validated([&](Config& c) { c.aspectTarget = minimumAspect, c.extAspectTarget = 100.0; })},
        {"buffering", validated([](Config& c) { c.displayBuffering = 7; }),
         validated([](Config& c) { c.displayBuffering = 1; })},
        {"negative buffering", validated([](Config& c) { c.displayBuffering = -7; }), Config{}},
        {"enumerations above", validated([](Config& c) {
             // Values above the range move to the last enumerator: 9 becomes Manual, 4 becomes
             // MSAA8X and 3 becomes Automatic.
             c.resolution = Config::Resolution(9);
             c.antialiasing = Config::Antialiasing(4);
             c.hardwareResolve = Config::HardwareResolve(3);
             // The graphics API is not clamped like the others. An unusable value returns to the
             // default, so the expected record does not mention it.
             c.graphicsAPI = Config::GraphicsAPI(12);
         }),
         validated([](Config& c) {
             c.resolution = Config::Resolution::Manual;
             c.antialiasing = Config::Antialiasing::MSAA8X;
             c.hardwareResolve = Config::HardwareResolve::Automatic;
         })},
        {"enumerations below", validated([](Config& c) {
             // Values below the range move to the lowest enumerator of their type.
             c.filtering = Config::Filtering(-4);
             c.upscale2D = Config::Upscale2D(-1);
         }),
         validated([](Config& c) {
             c.filtering = Config::Filtering::Nearest;
             c.upscale2D = Config::Upscale2D::Original;
         })},
        {"unsupported APIs", validated([](Config& c) { c.graphicsAPI = Config::GraphicsAPI::Metal; }), Config{}},
        {"negative API", validated([](Config& c) { c.graphicsAPI = Config::GraphicsAPI(-3); }), Config{}},
        {"Vulkan kept", validated([](Config& c) { c.graphicsAPI = Config::GraphicsAPI::Vulkan; }),
         validated([](Config& c) { c.graphicsAPI = Config::GraphicsAPI::Vulkan; })},
        {"booleans untouched", validated([](Config& c) { c.idleWorkActive = false, c.developerMode = true; }),
         validated([](Config& c) { c.idleWorkActive = false, c.developerMode = true; })},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.got, c.want) << c.what << "\n" << written(c.got);
    }
    // Pins the stored minimum to its exact digits, so a change of the limit from float to double
    // would show.
    EXPECT_EQ(validated([](Config& c) { c.aspectTarget = 0.0; }).aspectTarget, 0.10000000149011612);
}

TEST(UserConfiguration, SampleCountsAndGraphicsAPIs) {
    using A = Config::Antialiasing;
    using G = Config::GraphicsAPI;
    // A value with no enumerator, such as 7, counts as one sample, the same as no antialiasing.
    const std::pair<A, uint32_t> samples[] = {{A::None, 1}, {A::MSAA2X, 2}, {A::MSAA4X, 4}, {A::MSAA8X, 8}, {A(7), 1}};
    for (auto [antialiasing, count] : samples) {
        EXPECT_EQ(Config::sampleCount(antialiasing), count);
        Config c;
        c.antialiasing = antialiasing;
        // The member form must agree with the static one for the record's own setting.
        EXPECT_EQ(c.sampleCount(), count);
    }
    // Each entry holds the API, whether it is supported and what it resolves to. Resolving
    // replaces only Automatic, by Vulkan; D3D12 and Metal come back unchanged although
    // unsupported, so the two questions must be asked separately.
    const std::tuple<G, bool, G> apis[] = {{G::D3D12, false, G::D3D12},
                                           {G::Vulkan, true, G::Vulkan},
                                           {G::Metal, false, G::Metal},
                                           {G::Automatic, true, G::Vulkan}};
    for (auto [api, supported, resolved] : apis) {
        EXPECT_EQ(Config::isGraphicsAPISupported(api), supported);
        EXPECT_EQ(Config::resolveGraphicsAPI(api), resolved);
    }
}

TEST(RendererConfigurations, Defaults) {
    Tessera::EmulatorConfiguration emulator;
    EXPECT_TRUE(emulator.postBlendNoise && emulator.renderToRAM && emulator.copyWithGPU);
    EXPECT_FALSE(emulator.postBlendNoiseNegative);
    Tessera::EnhancementConfiguration enhancement;
    EXPECT_EQ(enhancement.presentationMode, Tessera::EnhancementConfiguration::PresentationMode::SkipBuffering);
    EXPECT_TRUE(enhancement.reinterpretationFixULS && enhancement.removeBlackBorders && enhancement.fixRectLR &&
                enhancement.fixBilerpMismatch && enhancement.framebufferFastPath);
    EXPECT_FALSE(enhancement.forceBranch || enhancement.scaleLOD);
}

// Sets or unsets HOME for one scope.
class HomeScope {
public:
    explicit HomeScope(std::optional<std::string> home) {
        // The old value is copied into a string because the pointer from getenv may become invalid
        // once setenv or unsetenv runs.
        if (const char* old = std::getenv("HOME")) {
            old_ = old;
        }
        // No value means unset, which is different from setting HOME to an empty string.
        if (home) {
            setenv("HOME", home->c_str(), 1);
        } else {
            unsetenv("HOME");
        }
    }
    // Runs even when an ASSERT leaves the test early. If HOME did not exist before, it is removed
    // again rather than left behind as empty. The environment belongs to the whole process, so
    // scopes must be nested and not overlap across threads.
    ~HomeScope() {
        if (old_) {
            setenv("HOME", old_->c_str(), 1);
        } else {
            unsetenv("HOME");
        }
    }

private:
    // Stays empty when HOME was not set at the start.
    std::optional<std::string> old_;
};

TEST(UserDataPath, ConfigFolderOrHome) {
    support::TempDir home;
    {
        HomeScope scope(home.path().string());
        // The temporary home has no .config yet, so the folder goes directly under it. The leading
        // dot is added to the name in both places.
        EXPECT_EQ(Tessera::userDataPath("tessera"), home / ".tessera");
        std::filesystem::create_directory(home / ".config");
        // The same call now gives another answer, so the presence of .config has to be looked up
        // on each call and not remembered.
        EXPECT_EQ(Tessera::userDataPath("tessera"), home / ".config" / ".tessera");
    }
    {
        HomeScope scope(std::nullopt);
        // With HOME unset, the user's password entry supplies the home folder. The expected path
        // therefore depends on the machine and is worked out here in the same way.
        const passwd* entry = getpwuid(getuid());
        ASSERT_NE(entry, nullptr);
        std::filesystem::path base = entry->pw_dir;
        std::error_code ec;
        // symlink_status does not follow links, so a .config link with a missing target still
        // counts as present. The error code version reports problems without throwing.
        if (std::filesystem::exists(std::filesystem::symlink_status(base / ".config", ec))) {
            base /= ".config";
        }
        EXPECT_EQ(Tessera::userDataPath("tessera"), base / ".tessera");
    }
}

TEST(ApplicationPaths, FilesFollowTheDataFolderAndTheFolderIsMade) {
    Tessera::ApplicationPaths paths;
    // An empty folder means that no data location is known. The file paths must stay empty too,
    // otherwise they would become relative names in the working directory.
    paths.assign({});
    EXPECT_TRUE(paths.isEmpty());
    EXPECT_TRUE(paths.configurationPath.empty() && paths.imguiPath.empty());
    EXPECT_FALSE(Tessera::createDataFolder(paths));

    support::TempDir dir;
    // Neither a nor b exists yet, so creating the folder has to make the missing parent as well.
    // assign itself only works out paths.
    paths.assign(dir / "a" / "b");
    EXPECT_FALSE(paths.isEmpty());
    EXPECT_EQ(paths.configurationPath, dir / "a" / "b" / "tessera.json");
    EXPECT_EQ(paths.imguiPath, dir / "a" / "b" / "tessera-imgui.ini");
    EXPECT_TRUE(Tessera::createDataFolder(paths));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "a" / "b"));
    // A folder that already exists counts as success, so the result says whether the folder is
    // there, not whether this call made it.
    EXPECT_TRUE(Tessera::createDataFolder(paths));

    std::ofstream(dir / "file") << "x";
    // The path exists but is a regular file, so a test for mere existence would wrongly succeed.
    paths.assign(dir / "file");
    EXPECT_FALSE(Tessera::createDataFolder(paths));
    // A folder cannot be made beneath a regular file, and this must come back as false and not as
    // an exception.
    paths.assign(dir / "file" / "below");
    EXPECT_FALSE(Tessera::createDataFolder(paths));
}

} // namespace
