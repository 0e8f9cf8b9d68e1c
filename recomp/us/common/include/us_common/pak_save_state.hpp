#pragma once
// The pak code's bookkeeping block (cleared with the save images): the slot bindings, the note
// numbers the search found, the note counts, the per-channel and per-note results and the note
// states; and the directory pass that the engine's pak check and the save loading both make.
#include <cstdint>

#include "us_common/addresses/kernel.hpp"
#include "us_common/record.hpp"
#include "us_common/routine.hpp"

namespace us::pak_save_state {

// The whole block, cleared with the save images; its first field is the slot channels.
constexpr uint32_t block = 0x800C39D0;
constexpr uint32_t block_bytes = 660;
// Channel of pak position (or save slot) 0 and 1; the note choice (or file index) of each.
constexpr global_array<int16_t, 2> slot_channels{block};
constexpr global_array<int16_t, 2> note_choices{0x800C39D4};
constexpr global_array<int16_t, 16> found_notes{0x800C39D8};
constexpr global<int32_t> max_notes{0x800C39F8};
constexpr global<int32_t> used_notes{0x800C39FC};
constexpr global<int32_t> found_count{0x800C3A00};
constexpr global_array<int32_t, 4> channel_status{0x800C3A04};
constexpr global_array<int32_t, 16> note_results{0x800C3A14};
constexpr uint32_t note_states = 0x800C3A64;
constexpr uint32_t note_state_bytes = 32;
constexpr uint32_t notes = 16;

// Every directory entry's state into its record (first word -1 when it could not be read),
// its result word, and no note found yet.
inline void read_note_states(const routine& r, uint32_t channel) {
    for (uint32_t m = 0; m < notes; m++) {
        const uint32_t state = note_states + note_state_bytes * m;
        const int32_t result = r.call<int32_t>(kernel::fn::pak_file_state, channel, m, state);
        r.at(note_results, m) = result;
        if (result != 0) {
            store<int32_t>(r.rdram(), state, -1);
        }
        r.at(found_notes, m) = -1;
    }
}

} // namespace us::pak_save_state
