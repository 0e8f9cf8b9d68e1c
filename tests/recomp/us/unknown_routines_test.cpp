// The stand-ins for routines no description makes buildable: a call returns 0 and the game goes
// on, and the first call in the program says on standard error which routine is missing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "recomp_us/unknown_routines.hpp"
#include "support/emulated_memory.hpp"

namespace {

size_t count_of(const std::string& text, const std::string& line) {
    size_t n = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + line.size())) n++;
    return n;
}

class UnknownRoutines : public support::EmulatedMemoryTest {};

TEST_F(UnknownRoutines, ACallReturnsZeroAndTheFirstSaysWhichRoutineIsMissing) {
    // A fresh program for each routine, so that its first call is the one checked.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const us::routine_table& t : us::unknown_routine_tables()) {
        for (const us::routine_entry& e : t.routines) {
            SCOPED_TRACE(e.name);
            char line[128];
            std::snprintf(line, sizeof line, "%s (0x%08X) is not known to this build; the game goes on without it\n", e.name, e.vram);
            const std::string said = line;
            // The program's exit code: 0 when every call returned 0 and the line came once, 1
            // for another result, 2 for the line missing or repeated.
            EXPECT_EXIT(
                {
                    testing::internal::CaptureStderr();
                    bool zero = true;
                    for (int call = 0; call < 3; call++) {
                        ctx.r2 = 0xDEADBEEF;
                        e.func(rdram, &ctx);
                        zero &= ctx.r2 == 0;
                    }
                    const std::string err = testing::internal::GetCapturedStderr();
                    std::exit(!zero ? 1 : count_of(err, said) != 1 ? 2 : 0);
                },
                testing::ExitedWithCode(0), "");
        }
    }
}

} // namespace
