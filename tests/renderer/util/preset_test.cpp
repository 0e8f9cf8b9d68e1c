/*
 * Checks how a preset's enabled flag and vectors of three or four floats pass through JSON, and
 * what happens when the JSON has the wrong shape. The helpers let the exceptions of nlohmann::json
 * reach the caller, so the tests compare the library's own error ids.
 */
#include "tessera/util/preset.hpp"

#include <gtest/gtest.h>

namespace {

using namespace Tessera;
using nlohmann::json;

TEST(PresetBaseJson, ReadsAndWritesEnabled) {
    PresetBase preset;
    EXPECT_TRUE(preset.readJson(json::object()));
    // A missing key is not an error: the read succeeds and the flag is false.
    EXPECT_FALSE(preset.enabled);
    EXPECT_TRUE(preset.readJson(json::parse(R"({"enabled": true})")));
    EXPECT_TRUE(preset.enabled);

    // The write replaces only its own key, so other entries of the object survive.
    json out = json::parse(R"({"enabled": false, "other": 1})");
    EXPECT_TRUE(preset.writeJson(out));
    EXPECT_EQ(out.dump(), R"({"enabled":true,"other":1})");
    PresetBase back;
    back.readJson(out);
    EXPECT_TRUE(back.enabled);
}

TEST(PresetBaseJson, WrongShapesRaiseTheLibraryErrors) {
    PresetBase preset;
    try {
        preset.readJson(json::array({1}));
        FAIL();
    } catch (const json::type_error& e) {
        EXPECT_EQ(e.id, 306);
        EXPECT_NE(std::string(e.what()).find("cannot use value() with array"), std::string::npos);
    }
    EXPECT_THROW(preset.readJson(json::parse(R"({"enabled": "yes"})")), json::type_error);
}

TEST(VectorJson, ArraysOfThreeAndFour) {
    json j = json::object({{"a", 1}});
    writeFloat3(j, {1.5f, -2.0f, 0.25f});
    // Writing replaces the whole value, here an object, with an array.
    EXPECT_EQ(j.dump(), "[1.5,-2.0,0.25]");
    writeFloat4(j, {1, 2, 3, 4});
    EXPECT_EQ(j.dump(), "[1.0,2.0,3.0,4.0]");

    float3 v3;
    // Elements past the third are ignored, whereas a short array throws.
    readFloat3(json::parse("[1, 2, 3, 4]"), v3);
    EXPECT_EQ(v3, (float3{1, 2, 3}));
    float4 v4;
    readFloat4(json::parse("[0.5, 2, 3, 4]"), v4);
    EXPECT_EQ(v4, float4(0.5f, 2, 3, 4));

    try {
        readFloat3(json::parse("[1, 2]"), v3);
        FAIL();
    } catch (const json::out_of_range& e) {
        EXPECT_EQ(e.id, 401);
        EXPECT_NE(std::string(e.what()).find("array index "), std::string::npos);
    }
    try {
        readFloat4(json::object(), v4);
        FAIL();
    } catch (const json::type_error& e) {
        EXPECT_EQ(e.id, 304);
    }
}

} // namespace
