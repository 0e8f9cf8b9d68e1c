#pragma once
// The match set-up between the front end and a match: the 32-byte settings block the player
// edits, the 2112-byte set-up block the front-end screens share, and the 32-byte match set-up
// copy the match reads. The settings block and the copy have the same shape: byte n is setting
// n (bytes 2-3 hold a halfword).
#include <cstdint>

#include "us_common/record.hpp"

namespace us {

struct match_setup_copy : record_view<match_setup_copy> {
    static constexpr uint32_t size = 32;
    using record_view::record_view;

    mem_ref<uint8_t> byte(uint32_t n) const { return element<uint8_t, 0, size>(n); }
    mem_ref<int8_t> signed_byte(uint32_t n) const { return element<int8_t, 0, size>(n); }
};

// The last competition match set up for a user, kept so that it can be played again: both
// team ids, the low halves of both sides' match words, the pairing's swap flag, the conditions
// with their flag, the venue and the conditions' companion byte.
struct match_setup_record : record_view<match_setup_record> {
    static constexpr uint32_t size = 11;
    using record_view::record_view;

    mem_ref<uint8_t> team_id(uint32_t side) const { return element<uint8_t, 0, 2>(side); }
    mem_ref<uint16_t> match_word_low(uint32_t side) const { return element<uint16_t, 2, 2>(side); }
    mem_ref<uint8_t> swap() const { return field<uint8_t, 6>(); }
    mem_ref<uint8_t> conditions() const { return field<uint8_t, 7>(); }
    mem_ref<uint8_t> conditions_flag() const { return field<uint8_t, 8>(); }
    mem_ref<uint8_t> venue() const { return field<uint8_t, 9>(); }
    mem_ref<uint8_t> companion() const { return field<uint8_t, 10>(); }
};

namespace ram {
constexpr record_pool<match_setup_record, 1> match_setup_records{0x80130A9E};
constexpr uint32_t settings_block = 0x80136140;
constexpr uint32_t match_setup_copy_addr = 0x80131070;
constexpr uint32_t setup_block = 0x80130830;
constexpr uint32_t setup_block_bytes = 2112;
static_assert(setup_block + setup_block_bytes == match_setup_copy_addr);

// The settings block's first byte: which controllers play which side (0-8).
constexpr global<int8_t> match_control_mode{settings_block};
// Fields of the set-up block the set-up routines write; its first byte is 1 once the front end
// has restarted and its screens may reload.
constexpr global<uint8_t> front_end_reload{setup_block};
constexpr global<uint16_t> plain_mode_half{0x80130862};
constexpr global<uint8_t> setup_changed{0x80130858};
constexpr global<uint8_t> match_in_progress{0x80130834};
constexpr global<uint8_t> single_side_control{0x80130836};
constexpr global<uint8_t> competition_skip_flag{0x80130837};
// The option choice the front end keeps across a match; cleared by the match hand-over and by
// the pre-match menu's commit.
constexpr global<uint8_t> saved_option_choice{0x80130857};
constexpr uint32_t side_ports = 0x8013085F;
constexpr global<uint32_t> setup_team_record{0x8013091C};
constexpr global<uint32_t> setup_team_order{0x80130920};
// Address of the set-up side's input repeat record + 4.
constexpr global<uint32_t> setup_repeat_record{0x80130864};
// The copy of the competition header words that `compare_setup_copy` checks against.
constexpr uint32_t competition_header_words = 0x8017BF1C;
constexpr uint32_t competition_header_copy = 0x801309C8;
constexpr uint32_t setup_halfword_table = 0x80130A08;
// Side-choice bytes, the entry counters and the state block the match set-up resets.
constexpr uint32_t side_choice_bytes = 0x8013087A;
constexpr global<int8_t> side_choice_a{0x8013087E};
constexpr global<int8_t> side_choice_b{0x8013087F};
constexpr uint32_t entry_count = 16;
constexpr uint32_t setup_state_words = 0x80130A24;
// Level settings per side: 0 = computed, n = fixed level n - 1.
constexpr uint32_t level_settings = 0x80130878;
} // namespace ram

} // namespace us
