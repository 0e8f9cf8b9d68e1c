/*
 * Compares recomp::dump_json with the text Python's json.dumps gives for the same document, byte
 * for byte. The helper writes the document to a file, has python3 load and print it, and reads the
 * result back. Non-finite numbers are compared with a fixed text instead.
 */
#include "librecomp/json_writer.hpp"

#include <cstdio>
#include <limits>

#include <gtest/gtest.h>

#include "temp_dir.hpp"

namespace {

using nlohmann::json;

// Python's json.dumps with the project's settings is the reference layout.
std::string python_dump(const mods_test::TempDir& dir, const json& value) {
    // Python sees the value only through nlohmann's own dump, which writes non-finite numbers as
    // null, so they can't be compared this way.
    mods_test::write_file(dir / "in.json", value.dump());
    std::string cmd = "python3 -c 'import json,sys; sys.stdout.write(json.dumps(json.load(open(\"in.json\", "
                      "encoding=\"utf-8\")), indent=4, sort_keys=True, ensure_ascii=False))' > out.json";
    mods_test::run_in(dir.path(), cmd);
    return mods_test::read_text(dir / "out.json");
}

TEST(JsonWriter, MatchesPythonLayoutByteForByte) {
    mods_test::TempDir dir;
    // The numbers straddle the points where Python changes notation: 1e15 prints as
    // 1000000000000000.0 but 1e16 as 1e+16, and 1e-4 as 0.0001 but 1e-5 as 1e-05.
    json doc = {
        {"mod_id", "caf\xC3\xA9_mod"},
        {"zeta", json::array()},
        {"Alpha", json::object()},
        {"\xE2\x82\xAC", "euro \xF0\x9F\x98\x80 and \"quotes\" \\ / \b\f\n\r\t \x01 \x1f \x7f"},
        {"numbers", {0, -1, 2147483648LL, std::numeric_limits<int64_t>::min(), std::numeric_limits<uint64_t>::max(),
                     0.0, -0.0, 2.5, 100.0, 0.1, 1.0 / 3, 1e15, 1e16, 123456789012345.6, 1234567890123456.7,
                     1e-4, 1e-5, 0.000123, 5e-324, 1.7976931348623157e308, -1e22, 12345678.0}},
        {"nested", {{"b", {{"deep", {true, false, nullptr}}}}, {"a", json::array({json::object(), json::array()})}}},
        {"storage", {{"option_b", 2}, {"option_a", "Fast"}}},
    };
    EXPECT_EQ(recomp::dump_json(doc), python_dump(dir, doc));
    for (const json& scalar : {json(1.5), json("x"), json(nullptr), json::object(), json::array()}) {
        EXPECT_EQ(recomp::dump_json(scalar), python_dump(dir, scalar));
    }
}

TEST(JsonWriter, NonFiniteNumbersBecomeNullSoTheFileStillParses) {
    json doc = {{"a", std::numeric_limits<double>::quiet_NaN()}, {"b", -std::numeric_limits<double>::infinity()}};
    std::string text = recomp::dump_json(doc);
    EXPECT_EQ(text, "{\n    \"a\": null,\n    \"b\": null\n}");
    // With exceptions turned off, parse reports bad text as a discarded value.
    EXPECT_FALSE(json::parse(text, nullptr, false).is_discarded());
}

} // namespace
