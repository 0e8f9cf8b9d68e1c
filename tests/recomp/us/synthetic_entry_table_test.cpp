// The synthetic image's front-end entry table against the entry codes the match world's exits
// store in a friendly: the entry dispatch takes the word of the code as the screen task's next
// step without a check of its own, so a code with an empty word runs address 0.
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "synthetic_friendly_run.hpp"
#include "us_common/addresses/frontend.hpp"

namespace {

// The codes the match world's exits store in match mode 0 (the friendly), by exit; the full
// time's exit stores the friendly's byte of the mode table instead, read from the image.
struct ExitCode {
    const char* exit;
    uint16_t code;
};
const ExitCode friendly_exit_codes[] = {
    {"a side's team changes at a closing stoppage or replay (exit b outside mode 4)", 1},
    {"a shoot-out of kind 0 at its end (exit f)", 7},
    {"the pause menu's quit (exit c outside mode 3)", 11},
    {"the half time (exit d)", 12},
    {"a side leaving for its team changes (exit g)", 14},
    {"extra time ending level (exit e)", 16},
};

uint32_t word_at(const std::vector<uint8_t>& rom, uint32_t at) {
    return uint32_t{rom[at]} << 24 | uint32_t{rom[at + 1]} << 16 | uint32_t{rom[at + 2]} << 8 | rom[at + 3];
}

TEST(SyntheticEntryTable, EveryCodeAFriendlysExitStoresHasAnEntryStep) {
    const std::vector<uint8_t> rom = synthetic_image::release_a().build();
    std::vector<ExitCode> codes(std::begin(friendly_exit_codes), std::end(friendly_exit_codes));
    codes.push_back({"full time, the friendly's byte of the mode table (exit a)",
                     rom[synthetic_image::in_main(synthetic_image::prematch::entry_codes_by_mode +
                                                      synthetic_image::prematch::friendly_mode)]});
    for (const ExitCode& c : codes) {
        SCOPED_TRACE(std::string(c.exit) + ", code " + std::to_string(c.code));
        ASSERT_LT(c.code, us::frontend::ram::fe_entry_table.count);
        const uint32_t at = synthetic_image::in_section(synthetic_image::front_end_kernel,
                                                            us::frontend::ram::fe_entry_table.addr + 4 * c.code);
        ASSERT_LE(at + 4, rom.size());
        EXPECT_NE(word_at(rom, at), 0u);
    }
}

} // namespace
