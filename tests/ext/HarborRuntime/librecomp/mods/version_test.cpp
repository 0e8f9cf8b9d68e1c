#include "librecomp/version.hpp"

#include <gtest/gtest.h>

#include "librecomp/mods/manifest.hpp"

namespace {

using recomp::Version;
using recomp::mods::Dependency;
using recomp::mods::parse_dependency;

struct VersionCase {
    const char* text;
    bool ok;
    int major, minor, patch;
    const char* suffix;
    const char* written;
};
constexpr VersionCase bad(const char* text) { return {text, false, 0, 0, 0, "", ""}; }

TEST(Version, ReadsAndWritesTheGrammar) {
    const VersionCase cases[] = {
        {"1.2.3", true, 1, 2, 3, "", "1.2.3"},
        {"01.002.3-beta", true, 1, 2, 3, "-beta", "1.2.3-beta"},
        {"1.0.0-rc.1", true, 1, 0, 0, "-rc.1", "1.0.0-rc.1"},
        {"1.0.0+build:7.x", true, 1, 0, 0, "+build:7.x", "1.0.0+build:7.x"},
        {"65535.65535.65535", true, 65535, 65535, 65535, "", "65535.65535.65535"},
        {"0000000000000001.0.0", true, 1, 0, 0, "", "1.0.0"},
        bad("1.0"),
        bad("1..3"),
        bad("1.0."),
        bad("70000.0.0"),
        bad("1.70000.0"),
        bad("1.0.70000"),
        bad("1.0.0.1"),
        bad("1.0.0 "),
        bad(" 1.0.0"),
        bad("+1.0.0"),
        bad("1.-1.0"),
        bad("a.b.c"),
        bad(""),
        bad("99999999999999999999.0.0"),
    };
    for (const VersionCase& c : cases) {
        Version v{7, 7, 7, "keep"};
        ASSERT_EQ(Version::from_string(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v.major, c.major) << c.text;
            EXPECT_EQ(v.minor, c.minor) << c.text;
            EXPECT_EQ(v.patch, c.patch) << c.text;
            EXPECT_EQ(v.suffix, c.suffix) << c.text;
            EXPECT_EQ(v.to_string(), c.written) << c.text;
        } else {
            EXPECT_EQ(v.to_string(), "7.7.7keep") << c.text; // untouched on failure
        }
    }
    EXPECT_EQ(Version{}.to_string(), "-1.-1.-1");
}

TEST(Version, DependencyStringsFollowTheIdAndVersionGrammar) {
    struct Case {
        const char* text;
        bool ok;
        const char* id = "";
        const char* version = "";
    };
    const Case cases[] = {
        {"lib_a", true, "lib_a", "0.0.0"},
        {"lib_a:2.0.0", true, "lib_a", "2.0.0"},
        {"_x9:1.2.3-a:b", true, "_x9", "1.2.3-a:b"},
        {"*", true, "*", "0.0.0"},
        {".", true, ".", "0.0.0"},
        {"*:1.0.0", true, "*", "1.0.0"},
        {"lib-a", false},
        {":1.0.0", false},
        {"9lib", false},
        {"", false},
        {"lib_a:", false},
        {"lib_a:1.0", false},
        {"**", false},
        {"lib a", false},
    };
    for (const Case& c : cases) {
        Dependency d{"before", Version{5, 5, 5, ""}, true};
        ASSERT_EQ(parse_dependency(c.text, d), c.ok) << c.text;
        EXPECT_EQ(d.mod_id, c.ok ? c.id : "before") << c.text;
        EXPECT_EQ(d.version.to_string(), c.ok ? c.version : "5.5.5") << c.text;
        EXPECT_TRUE(d.optional) << "the caller sets optional";
    }
}

} // namespace
