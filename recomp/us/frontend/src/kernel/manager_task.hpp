#pragma once
// The locals of a computer side's manager task, which its main step in the kernel and the
// scripted input steps of section 26 share.
#include <cstdint>

#include "us_common/addresses/frontend.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/record.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"

namespace us::frontend {

struct manager_task : record_view<manager_task> {
    static constexpr uint32_t size = fe_task::size;
    using record_view::record_view;

    mem_ref<int16_t> stage() const { return field<int16_t, 0x24>(); }
    mem_ref<int8_t> side() const { return field<int8_t, 0x27>(); }
    mem_ref<uint32_t> pair() const { return field<uint32_t, 0x28>(); }
    mem_ref<uint16_t> first_slot() const { return field<uint16_t, 0x28>(); }
    mem_ref<uint16_t> second_slot() const { return field<uint16_t, 0x2A>(); }
    mem_ref<int16_t> frames_left() const { return field<int16_t, 0x2C>(); }
    mem_ref<uint16_t> position() const { return field<uint16_t, 0x2E>(); }
    mem_ref<fn_addr> return_step() const { return field<fn_addr, 0x30>(); }
    mem_ref<int16_t> moves() const { return field<int16_t, 0x34>(); }
    mem_ref<int16_t> selected() const { return field<int16_t, 0x38>(); }

    // What every manager visit and substitution run starts from.
    void clear_script() const {
        stage() = 0;
        frames_left() = 0;
        position() = 0;
    }
};

inline uint32_t checked_side(const routine& r, int8_t side) {
    r.require_index(static_cast<uint32_t>(side), sides, "side");
    return static_cast<uint32_t>(side);
}

// Non-zero while a player manages the side.
inline bool side_managed_by_player(const routine& r, int8_t side) {
    return r.span<uint8_t>(ram::controller_use_bytes + ram::tactics_manual_stride * checked_side(r, side), 1)[0] != 0;
}

// The per-side byte a run of the scripted input sets when it ends.
inline mem_ref<uint8_t> input_done_byte(const routine& r, int8_t side) {
    return r.at(ram::substitution_screen_bytes, checked_side(r, side));
}

} // namespace us::frontend
