/*
 * Fixes the texts that failure codes turn into, for two enums that share the name error_to_string,
 * and the way a detail is joined to such a text. The codes are written as integers and cast, so
 * the number behind each text is fixed too.
 */
#include "librecomp/mods/load_failures.hpp"

#include <gtest/gtest.h>

namespace {

using namespace recomp::mods;

TEST(LoadFailureText, NamesEveryCodeAndTheUnknownOnes) {
    struct Case {
        int32_t code;
        const char* text;
    };
    // 8, 9 and -2 have no text of their own, so the number itself is put in, sign included.
    const Case load_cases[] = {
        {0, "Good"},
        {2, "Mod requires a newer version of this project"},
        {5, "Failed to load mod code"},
        {7, "Invalid ROM patch"},
        {8, "Unknown mod loading error 8"},
        {9, "Unknown mod loading error 9"},
        {-2, "Unknown mod loading error -2"},
    };
    for (const Case& c : load_cases) {
        EXPECT_EQ(error_to_string(static_cast<LoadFailure>(c.code)), c.text);
    }
    const Case code_cases[] = {
        {0, "Good"},
        {1, "Code mod loading internal error"},
        {11, "Imported function not found"},
        {18, "Attempted to replace a function that's been patched by the base recomp"},
        {23, "Mod DLL has an unsupported API version"},
    };
    for (const Case& c : code_cases) {
        EXPECT_EQ(error_to_string(static_cast<CodeLoadFailure>(c.code)), c.text);
    }
}

TEST(LoadFailureText, CodeFailureDetailAppendsTheStepsOwnDetail) {
    EXPECT_EQ(code_load_failure_detail(CodeLoadFailure::ImportMissing, "core:do_thing"),
              "Imported function not found:core:do_thing");
    // An empty detail drops the colon as well.
    EXPECT_EQ(code_load_failure_detail(CodeLoadFailure::RecompileFailed, ""), "Failed to recompile mod");
}

} // namespace
