#pragma once
// What the competition progress screen and its sprite routines read alike: the competition
// header, the tournament view of match modes 7 and 13, the fixed layout, the pairing list, the
// sprites' index and owning task, and the digit images of image group 51.
#include <cstdint>

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/competition.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"

namespace us::screens::s42 {

inline competition_header header(const routine& r) { return r.at(::us::ram::competition_headers, 0); }

inline bool tournament_view(uint8_t* rdram) {
    const uint8_t mode = kernel::ram::match_mode(rdram);
    return mode == 7 || mode == 13;
}
inline bool mode8(uint8_t* rdram) { return kernel::ram::match_mode(rdram) == 8; }

// Tournament blocks and four-team leagues stand at fixed places; an eight- or six-team league
// table scrolls.
inline bool fixed_layout(const routine& r) { return header(r).team_count() == 4 || tournament_view(r.rdram()); }
// Each team has a row of home and a row of away results.
inline bool two_rows(const routine& r) { return header(r).league_size() != 0; }

inline int16_t mode_category(const routine& r) { return r.call<int16_t>(engine::fn::get_mode_category); }

// Byte i of the pairing list: a competition team record index, signed.
inline int8_t pairing(const routine& r, int32_t i) {
    return r.span<int8_t>(frontend::ram::screen_round_pairs + static_cast<uint32_t>(i), 1)[0];
}

inline competition_team_record team_entry(const routine& r, int32_t t) {
    return r.at(::us::ram::competition_team_records, static_cast<uint32_t>(t));
}
// Status 1: a plain team, without an entrant record.
inline bool plain_team(const routine& r, int32_t t) { return team_entry(r, t).participant() == 1; }
inline bool highlighted_team(const routine& r, int32_t t) {
    return static_cast<uint8_t>(team_entry(r, t).team_id()) == r.at(::us::ram::team_records, 0).team_id();
}

// A sprite and what its routines read of it: its motion record's index and owning task.
struct progress_sprite {
    const routine& r;
    sprite_record s;
    uint32_t motion;

    progress_sprite(const routine& rr, uint32_t sprite) : r(rr), s(rr.view<sprite_record>(sprite)), motion(s.motion_record()) {}
    progress_sprite(const routine& rr, uint32_t sprite, uint32_t motion_record)
        : r(rr), s(rr.view<sprite_record>(sprite)), motion(motion_record) {}
    uint32_t addr() const { return s.addr(); }
    int32_t index() const { return r.view<sprite_motion>(motion).index(); }
    uint32_t owner_task() const { return r.view<sprite_motion>(motion).owner_task(); }
    void hide() const { s.draw_state() = draw_state_hidden; }
    void show() const { s.draw_state() = draw_state_sprite; }
    void place(int32_t x, int32_t y) const { r.call(frontend::fn::set_fe_sprite_position, s.addr(), x, y); }
    void image(int32_t id) const { r.call(engine::fn::set_sprite_by_id, s.addr(), id); }
    void script(uint32_t script_addr) const { r.call(frontend::fn::start_sprite_script, s.addr(), script_addr); }
    void update() const { r.call(frontend::fn::update_sprite, s.addr(), motion); }
    void update_no_motion() const { r.call(frontend::fn::update_sprite_no_motion, s.addr(), motion); }
    // Entry n of image group 51: the digits from entry 80, the ordinal suffixes 92-95.
    void group51_entry(uint32_t n) const {
        constexpr uint32_t group = 51;
        s.image() = r.span<uint32_t>(engine::ram::image_group_table + 4 * group, 1)[0] + image_entry_size * n;
    }
    void digit(int32_t d) const { group51_entry(static_cast<uint32_t>(80 + d)); }
};

// The halfword locals +0x24 and +0x26 of a sprite's task, where the steps keep what they showed.
inline mem_ref<int16_t> task_local(const routine& r, uint32_t task, uint32_t i) {
    return r.span<int16_t>(task + fe_task::locals_offset, 2)[i];
}

// Halfword i of a ROM table of the overlay.
inline int16_t table_halfword(const routine& r, uint32_t table, int32_t i) {
    return r.span<int16_t>(table + 2 * static_cast<uint32_t>(i), 1)[0];
}

// A hook's body on (sprite, motion), which returns 0 so the sprite's script goes on; a step's on
// (task, sprite).
template <typename Body>
void sprite_hook(uint8_t* rdram, recomp_context* ctx, const routine_id& id, Body&& body) {
    const routine r(rdram, ctx, id);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    body(progress_sprite(r, sprite, motion));
    r.ret(0);
}
template <typename Body>
void sprite_step(uint8_t* rdram, recomp_context* ctx, const routine_id& id, Body&& body) {
    const routine r(rdram, ctx, id);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    body(task, progress_sprite(r, sprite));
}

} // namespace us::screens::s42
