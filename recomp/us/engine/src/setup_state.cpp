// The match set-up state: the resets of the set-up block at boot, for a new session and per
// side, and `apply_stored_match_settings`, which checks the settings block and derives the match set-up copy
// from it by the match mode.
#include "us_engine/routines.hpp"

#include "team_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/competition.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/game_state.hpp"
#include "us_common/match.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/routine.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/addresses/screens.hpp"

namespace us::engine {
namespace {

// Sixteen words, the size of both the live competition header and the copy that compare_setup_copy
// holds against it.
constexpr uint32_t header_words_bytes = 64;
constexpr uint32_t setup_area_team_offset = 0xDAA;
// 0xDAA + 86 is 0xE00, so the cleared stretch ends just before byte 0xE00, which has its own
// source in the per-side bytes. A larger size would wipe that byte in each clear_setup_areas.
constexpr uint32_t setup_area_team_bytes = 86;
constexpr uint32_t task_locals_offset = 0x24;
// Together with the offset this covers 0x24 to 0x73 of the task; the bytes before 0x24 are left
// alone.
constexpr uint32_t task_locals_bytes = 80;

// Two views of the same layout: this one is the stored choices, setup_copy the values the match
// uses. Both write straight through to game memory, so a correction made through the first changes
// the stored setting itself.
match_setup_copy settings(const routine& r) { return r.view<match_setup_copy>(ram::settings_block); }
match_setup_copy setup_copy(const routine& r) { return r.view<match_setup_copy>(ram::match_setup_copy_addr); }

int32_t clamp(const routine& r, int32_t v, int32_t lo, int32_t hi) { return r.call<int32_t>(fn::clamp_int, v, lo, hi); }

bool scene_mode_set(const routine& r) { return r.call(fn::is_match_scene_mode_set) != 0; }

// Settings byte n masked, and copied to the match.
void mask_setting(const match_setup_copy& s, const match_setup_copy& m, uint32_t n, uint8_t mask) {
    // The masked value is written back first, so setting and copy agree. Masking drops the high
    // bits and does not limit the value: with mask 3 a 6 becomes 2, not 3.
    s.byte(n) &= mask;
    m.byte(n) = s.byte(n).get();
}

// The settings apply: ranges and masks of the player's choices.
void derive_from_settings(const routine& r, int32_t mode, const match_setup_copy& s, const match_setup_copy& m) {
    uint8_t* rdram = r.rdram();
    // Mode 4 forces its value only into the copy and leaves the stored setting for other modes.
    // Mode 8 keeps bytes 1, 7 and 8 of the copy as they were.
    if (mode == 4) {
        m.byte(1) = 0;
    } else if (mode != 8) {
        // A value that is too high goes back to 0 and is not cut to the nearest limit: 4 becomes
        // 0, not 3.
        if (s.signed_byte(1) >= 4) {
            s.byte(1) = 0;
        }
        m.byte(1) = s.byte(1).get();
    }
    if (mode != 8) {
        ram::match_copy_m1(rdram) = m.byte(1).get();
    }
    mask_setting(s, m, 6, 3);
    if (mode != 8) {
        mask_setting(s, m, 7, 3);
        // Comes after the masking, so the stored byte is still put in range while the copy alone
        // is forced to 0.
        if (mode == 4) {
            m.byte(7) = 0;
        }
        s.byte(8) = static_cast<uint8_t>(clamp(r, s.signed_byte(8), 0, 10));
        // 0xFF lies outside the 0 to 10 a player can choose, so the value for mode 4 cannot be
        // mistaken for a setting.
        m.byte(8) = mode == 4 ? 0xFF : s.byte(8).get();
    }
    // Once a match is under way byte 10 stays as it is. Without this test, applying the settings
    // again could draw another random value in the middle of the match.
    if (!scene_mode_set(r)) {
        uint8_t b = s.byte(10);
        // Low bits of 3 ask for a random draw. The result goes only into the copies; the setting
        // keeps its 3, so the next set-up draws again.
        if ((b & 3) == 3) {
            b = static_cast<uint8_t>(r.call(fn::draw_random_mode_byte));
        }
        m.byte(10) = b;
        ram::match_copy_m10(rdram) = b;
    }
    for (uint32_t n = 11; n <= 13; n++) {
        mask_setting(s, m, n, 1);
    }
    mask_setting(s, m, 16, 3);
    // Here the fallback is 2: a stored 7 becomes 2, while 0 to 4 are kept.
    if (s.signed_byte(5) >= 5) {
        s.byte(5) = 2;
    }
    m.byte(5) = s.byte(5).get();
    ram::match_copy_m5(rdram) = s.byte(5).get();
}

// The mode fixes the match: the settings are not consulted.
void derive_from_mode(const routine& r, int32_t mode, const match_setup_copy& m) {
    uint8_t* rdram = r.rdram();
    // Only a starting value; the last case of this function turns it back to 0, so that case has
    // to stay at the end.
    m.byte(6) = 1;
    for (uint32_t n = 11; n <= 13; n++) {
        m.byte(n) = 0;
    }
    // Indexed by the mode's category; -1 means that byte 16 keeps its value, and so does a
    // category of 9 or more. Category 2 gives 2, category 4 gives 1, category 5 changes nothing.
    static constexpr int8_t by_category[9] = {3, 3, 2, 2, 1, -1, 1, 0, 0};
    const uint32_t category = r.call(fn::get_mode_category) & 0xFFFF;
    if (category < 9 && by_category[category] >= 0) {
        m.byte(16) = static_cast<uint8_t>(by_category[category]);
    }
    // Overrides the table for these two modes. In mode 5 stages 1, 2, 8 and 9 give 2, and the
    // others give 0, whatever the category said.
    if (mode == 3) {
        m.byte(16) = 2;
    } else if (mode == 5) {
        const uint32_t h = ram::career_week_stage(rdram);
        m.byte(16) = (h == 1 || h == 2 || h == 8 || h == 9) ? 2 : 0;
    }
    ram::match_copy_m1(rdram) = m.byte(1).get();
    if (!scene_mode_set(r)) {
        ram::match_copy_m10(rdram) = m.byte(10).get();
    }
    // In mode 5 neither branch runs: byte 5 keeps the value already in the copy, and match_copy_m5
    // is refreshed from that.
    if (mode == 3) {
        m.byte(5) = frontend::ram::resume_time_mode(rdram).get();
    } else if (mode != 5) {
        m.byte(5) = static_cast<uint8_t>(ram::competition_level_byte(rdram).get());
    }
    ram::match_copy_m5(rdram) = m.byte(5).get();
    if (mode == 5 && ram::sub_mode(rdram) == 2) {
        m.byte(8) = 0xFF;
        m.byte(6) = 0;
        m.byte(7) = 0;
    }
}

// Puts the stored settings in range and fills the copy the match reads. Byte 0 comes first because
// later steps read it; then the mode decides whether the player's choices or fixed values fill the
// main fields. The steps under the last condition are skipped during a match, so the routine can
// be run again without losing the match's counts.
void apply_stored_match_settings(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_stored_match_settings);
    const match_setup_copy s = settings(r);
    const match_setup_copy m = setup_copy(r);
    const int32_t mode = static_cast<int8_t>(kernel::ram::match_mode(rdram).get());

    // Read as signed, so 0xFF counts as -1 and becomes 0, while 12 becomes 8. The result is stored
    // in three places that have to agree.
    const auto players = static_cast<uint8_t>(clamp(r, s.signed_byte(0), 0, 8));
    s.byte(0) = players;
    m.byte(0) = players;
    match::ram::control_layout(rdram) = players;
    // Uses settings byte 0 as a row number, so it may only run after the clamp above has been
    // written back.
    r.call(fn::set_five_bytes_80130873_by_config);
    r.call(fn::copy_side_bytes_to_teams_e00);
    ram::competition_skip_flag(rdram) = 0;

    // Mode 8 uses the settings without asking further. A plain mode does too, except 3 and 5,
    // which are fixed by the mode like the competitions.
    if (mode == 8 || (r.call(fn::is_plain_mode) != 0 && mode != 3 && mode != 5)) {
        derive_from_settings(r, mode, s, m);
    } else {
        derive_from_mode(r, mode, m);
    }

    if (mode == 4 || mode == 5) {
        m.byte(14) = 0;
    } else {
        // In modes 4 and 5 the copy is forced to 0 and the stored setting is not even masked; here
        // both are brought into line.
        mask_setting(s, m, 14, 1);
    }
    mask_setting(s, m, 15, 1);
    static constexpr int32_t limits[3] = {2, 2, 1};
    for (uint32_t i = 0; i < 3; i++) {
        // These bytes are read unsigned, unlike byte 0, so 0xFF counts as 255 and becomes the
        // upper limit, 2 for byte 17, and not 0.
        const auto v = static_cast<uint8_t>(clamp(r, s.byte(17 + i), 0, limits[i]));
        s.byte(17 + i) = v;
        m.byte(17 + i) = v;
    }
    // Stands for bytes 23 to 28, so in mode 5 only byte 25 is set. The stored settings keep their
    // values for the other modes.
    static constexpr uint8_t mode5_flags[6] = {0, 0, 1, 0, 0, 0};
    for (uint32_t n = 23; n <= 28; n++) {
        if (mode == 5) {
            m.byte(n) = mode5_flags[n - 23];
        } else {
            mask_setting(s, m, n, 1);
        }
    }
    if (mode == 5) {
        m.byte(22) = 0;
    } else {
        mask_setting(s, m, 22, 1);
    }
    r.call(fn::reset_state_bytes_80130a1c);
    if (!scene_mode_set(r)) {
        store<uint8_t>(rdram, ram::substitution_counts, 0);
        store<uint8_t>(rdram, ram::substitution_counts + 1, 0);
        r.call(fn::reset_word_tables_80130a2c);
        // Takes a new reference copy of the header, and the flag is cleared below. From here on
        // compare_setup_copy reports only differences that arise after this point.
        r.call(fn::copy_64_bytes_8017bf1c_to_801309c8);
        r.call(fn::clear_setup_halfword_table);
        ram::setup_changed(rdram) = 0;
    }
}

void clear_setup_block(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_setup_block);
    r.call(fn::clear_bytes, ram::setup_block, ram::setup_block_bytes);
}

void init_front_end_state(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_front_end_state);
    r.call(gfx2d::fn::set_default_clip_window, 0, 0, 320, 240);
    r.call(fn::clear_setup_block);
    bool connected = false;
    // Stops at the first of the four ports that answers exactly 1. The flag below has the reverse
    // sense: 0 means that some controller was found.
    for (uint32_t port = 0; port < 4 && !connected; port++) {
        connected = r.at(us::ram::controller_inputs, port).present() == 1;
    }
    kernel::ram::no_controller_flag(rdram) = connected ? 0 : 1;
    ram::fe_entry_code(rdram) = 0;
    store<uint8_t>(rdram, us::frontend::ram::skipped_match_entry_code.addr, 0);
    r.call(fn::apply_stored_match_settings);
    game_state::current(r).overlay_group_word() = 0;
    // Undoes the count that apply_stored_match_settings has just put in these three places. All
    // three are cleared together, and the five control bytes have to be derived again afterwards
    // because they still belong to the old row.
    match::ram::control_layout(rdram) = 0;
    setup_copy(r).byte(0) = 0;
    settings(r).byte(0) = 0;
    r.call(fn::set_five_bytes_80130873_by_config);
    r.call(fn::reset_match_setup_state);
    ram::plain_mode_half(rdram) = 1;
    r.call(fn::clear_bytes_8013086d_and_reset_controls);
    r.call(fn::set_five_bytes_80130873_to_1);
    r.call(fn::clear_bytes_80130871);
    r.call(fn::copy_team_byte_0b_both);
    r.call(fn::clear_save_image0);
    r.call(fn::reset_save_slot_defaults, 0);
    r.call(fn::reset_save_slot_defaults, 1);
    r.call(fn::load_all_save_items, 0);
}

// Zeroing the play seconds, the period and the scene mode makes is_match_scene_mode_set answer 0,
// so the next apply_stored_match_settings also runs the steps it holds back during a match.
void reset_match_setup_state(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_match_setup_state);
    match::ram::clock_seconds_elapsed(rdram) = 0;
    match::ram::play_seconds_elapsed(rdram) = 0;
    ram::match_period(rdram) = 0;
    ram::clear_direction_side(rdram) = 0;
    kernel::ram::match_scene_mode(rdram) = 0;
    store<uint8_t>(rdram, ram::substitution_counts, 0);
    store<uint8_t>(rdram, ram::substitution_counts + 1, 0);
    r.call(fn::clear_setup_areas);
    call_for_both_sides(r, fn::reset_side_markers);
    call_for_both_sides(r, fn::reset_side_tail);
}

void clear_setup_areas(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_setup_areas);
    r.call(fn::clear_bytes, ram::goal_records.addr, ram::setup_work_area_bytes);
    for (uint32_t side = 0; side < sides; side++) {
        r.call(fn::clear_bytes, side_team(r, side).addr() + setup_area_team_offset, setup_area_team_bytes);
    }
}

team_record side_arg_team(const routine& r) { return side_team(r, static_cast<uint32_t>(r.arg<int8_t>())); }

void reset_side_markers(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_side_markers);
    const team_record team = side_team(r, r.arg<uint8_t>());
    // Three halfwords, at 0x11C6, 0x11C8 and 0x11CA, each set to 0xFFFF and not to zero.
    for (uint32_t offset = 0x11C6; offset <= 0x11CA; offset += 2) {
        store<uint16_t>(rdram, team.addr() + offset, 0xFFFF);
    }
}

void reset_side_tail(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_side_tail);
    const team_record team = side_arg_team(r);
    for (uint32_t offset = 0x11D4; offset <= 0x11D6; offset++) {
        team.byte(offset) = 0;
    }
    // Three {u16 slot, u16 count, u8 state} entries, the last one without its state byte.
    static constexpr struct {
        uint32_t offset;
        uint16_t value;
    } halves[] = {{0x11D8, 0xFFFF}, {0x11DA, 0}, {0x11DE, 0xFFFF}, {0x11E0, 0}, {0x11E4, 0xFFFF}};
    for (const auto& h : halves) {
        store<uint16_t>(rdram, team.addr() + h.offset, h.value);
    }
    // The state byte lies four past the start of its entry: 0x11D8 + 4 is 0x11DC and 0x11DE + 4 is
    // 0x11E2. Entries are six bytes apart.
    team.byte(0x11DC) = 2;
    team.byte(0x11E2) = 2;
    // Belongs to the third entry, which starts at 0x11E4; here one byte at offset two is cleared,
    // not a halfword as in the first two.
    team.byte(0x11E6) = 0;
}

// The live header is the source, the kept copy the target. Running this accepts the present header
// as the known state for compare_setup_copy.
void copy_64_bytes_8017bf1c_to_801309c8(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::copy_64_bytes_8017bf1c_to_801309c8);
    for (uint32_t at = 0; at < header_words_bytes; at += 4) {
        store<uint32_t>(rdram, ram::competition_header_copy + at, load<uint32_t>(rdram, ram::competition_header_words + at));
    }
}

void clear_setup_halfword_table(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_setup_halfword_table);
    for (uint32_t i = 0; i < 10; i++) {
        store<uint16_t>(rdram, ram::setup_halfword_table + 2 * i, 0);
    }
}

// Compares chosen parts of the live header with the kept copy and leaves the copy alone, so the
// same difference is reported again until copy_64_bytes_8017bf1c_to_801309c8 has run.
void compare_setup_copy(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::compare_setup_copy);
    // {offset, width, mask}: the header fields a change of which counts as a new set-up.
    static constexpr struct {
        uint32_t offset;
        uint32_t width;
        uint32_t mask;
    } fields[] = {{0x08, 4, 0xFFFF0000}, {0x20, 2, 0xFFFF},     {0x26, 2, 0xFFFF},     {0x28, 4, 0x00FF00FF},
                  {0x2F, 1, 0xFF},       {0x30, 4, 0xFFFF0000}, {0x34, 4, 0xFF0000FF}};
    const auto read = [&](uint32_t base, uint32_t offset, uint32_t width) -> uint32_t {
        return width == 4 ? load<uint32_t>(rdram, base + offset)
             : width == 2 ? load<uint16_t>(rdram, base + offset)
                          : load<uint8_t>(rdram, base + offset);
    };
    bool changed = false;
    for (const auto& f : fields) {
        // The mask takes out the parts that do not count. At offset 0x08 only the upper half
        // matters: 0x00010002 against 0x00010003 is no change, against 0x00020002 it is.
        const uint32_t now = read(ram::competition_header_words, f.offset, f.width) & f.mask;
        const uint32_t kept = read(ram::competition_header_copy, f.offset, f.width) & f.mask;
        changed = changed || now != kept;
    }
    ram::setup_changed(rdram) = changed ? 1 : 0;
    r.ret(changed ? 1 : 0);
}

// Reading a 1 also clears it, so one change is handed out once. A second call gives 0 until
// compare_setup_copy sets the flag again.
void take_setup_changed_flag(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::take_setup_changed_flag);
    const uint8_t v = ram::setup_changed(rdram);
    if (v == 1) {
        ram::setup_changed(rdram) = 0;
    }
    r.ret(uint32_t{v});
}

void reset_setup_for_new_session(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_setup_for_new_session);
    frontend::ram::neutral_ground(rdram) = 0;
    r.call(fn::reset_all_sprites);
    r.call(frontend::s17::fn::reset_block_pools);
    for (uint32_t side = 0; side < sides; side++) {
        side_team(r, side).byte(0xE00) = 0;
    }
    r.call(fn::clear_bytes_8013086d_and_reset_controls);
    r.call(fn::copy_team_byte_0b_both);
    // Has to come before the control bytes are derived further down. With all config bytes at 1,
    // each code other than 0 in the chosen row then gives 1.
    r.call(fn::set_five_bytes_80130873_to_1);
    r.call(fn::clear_bytes_80130871);
    match::ram::control_layout(rdram) = 0;
    setup_copy(r).byte(0) = 0;
    settings(r).byte(0) = 0;
    r.call(fn::set_five_bytes_80130873_by_config);
    ram::plain_mode_half(rdram) = 1;
    for (const uint32_t at : {us::screens::s27::ram::menu8_last_choice.addr, us::match::ram::practice_drill.addr}) {
        store<uint8_t>(rdram, at, 0);
    }
    ram::fe_entry_code(rdram) = 0;
    for (const uint32_t at : {us::frontend::ram::skipped_match_entry_code.addr, us::ram::competition_skip_flag.addr, us::ram::match_in_progress.addr, 0x80130835u}) {
        store<uint8_t>(rdram, at, 0);
    }
    // apply_stored_match_settings does not touch byte 9, so the copy gets it here.
    setup_copy(r).byte(9) = settings(r).byte(9).get();
    ram::mode_header_byte(rdram) = 0;
    ram::competition_stage(rdram) = 0;
    // Runs after the player count has been set to 0, because reset_side0_setup inside it reads
    // that count to set single_side_control.
    r.call(fn::set_up_match_teams);
    ram::career_active(rdram) = 0;
    for (const uint32_t at : {us::screens::ram::saved_menu_cursor.addr, us::screens::ram::saved_menu_cursor_mode3.addr, us::screens::prematch::ram::prematch_left_back.addr}) {
        store<uint8_t>(rdram, at, 0);
    }
}

// reset_side_setup takes its side from current_side and not from an argument, so the side must be
// stored before the call. A negative side means that the one already stored is kept.
void set_side_and_reset(const routine& r, int32_t side) {
    if (side >= 0) {
        frontend::ram::current_side(r.rdram()) = static_cast<uint8_t>(side);
    }
    r.call(fn::reset_side_setup);
    r.call(fn::clear_task_locals);
}

void reset_side0_setup(uint8_t* rdram, recomp_context* ctx) { set_side_and_reset(routine(rdram, ctx, fn::reset_side0_setup), 0); }
void reset_side1_setup(uint8_t* rdram, recomp_context* ctx) { set_side_and_reset(routine(rdram, ctx, fn::reset_side1_setup), 1); }
void reset_current_side_setup(uint8_t* rdram, recomp_context* ctx) {
    set_side_and_reset(routine(rdram, ctx, fn::reset_current_side_setup), -1);
}

// The word holds the address of the current task, so the wipe hits whichever task is current at
// the call. A task that gets here loses what it kept in those 80 bytes.
void clear_task_locals(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_task_locals);
    r.call(fn::clear_bytes, ram::current_task_word(rdram) + task_locals_offset, task_locals_bytes);
}

void reset_side_setup(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_side_setup);
    const uint32_t side = static_cast<uint8_t>(frontend::ram::current_side(rdram).get());
    const team_record team = side_team(r, side);
    for (const uint32_t at : {us::frontend::ram::menu_level_1.addr, us::frontend::ram::menu_level2.addr, us::frontend::ram::menu_level3.addr}) {
        store<uint8_t>(rdram, at, 0);
    }
    store<uint16_t>(rdram, us::frontend::ram::fe_stage.addr, 0);
    const uint32_t above = r.call(fn::test_byte_above_3_not_8, static_cast<int32_t>(settings(r).signed_byte(0)));
    // The test is turned round: counts 0 to 3 and 8 give 1, counts 4 to 7 give 0.
    ram::single_side_control(rdram) = above == 0 ? 1 : 0;
    for (uint32_t k = 0; k < sides; k++) {
        // Gives each side the port of its own number, undoing any other assignment made through
        // set_side_controller.
        r.call(fn::set_side_controller, k, k);
        r.call(fn::set_side_control_flag, k);
    }
    r.call(frontend::fn::set_input_repeat, 0x0F00u, 4u, 4u);
    // Read after the loop above, so the port equals the side; read earlier it could still be a
    // port from a former assignment.
    const uint32_t port = load<uint8_t>(rdram, ram::side_ports + side);
    // This word and the two after it hold addresses for the current side. If current_side changes
    // later they still point at the old side's data until this routine runs again.
    ram::setup_team_record(rdram) = team.addr();
    ram::setup_repeat_record(rdram) = us::ram::input_repeat_records.address_of(port) + 4;
    ram::setup_team_order(rdram) = team.addr() + 0x6DC;
    frontend::shared::ram::formation_screen_team(rdram) = team.team_id().get();
    store<uint8_t>(rdram, us::frontend::shared::ram::badge_pair_choices + side, 0);
    store<uint8_t>(rdram, us::frontend::shared::ram::state_script_choices + side, 0);
    store<uint8_t>(rdram, us::frontend::shared::ram::plate_display_mode.addr, 1);
    store<uint8_t>(rdram, us::frontend::shared::ram::menu_cursor.addr, 1);
    store<uint8_t>(rdram, us::screens::s32::ram::defaults_choice.addr, 0);
    store<uint8_t>(rdram, us::screens::prematch::ram::top_choice.addr, 0);
    store<uint8_t>(rdram, us::engine::ram::full_reset_on_tear_down.addr, 0);
}

void set_side_controller(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_side_controller);
    const auto [side, port] = r.args<int8_t, uint8_t>();
    // The side is a signed byte and goes straight into an address, so the cast turns a negative
    // one into a large number that fails the range requirement.
    r.require_index(static_cast<uint32_t>(side), sides, "side");
    store<uint8_t>(rdram, ram::side_ports + static_cast<uint32_t>(side), port);
}

void test_byte_above_3_not_8(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::test_byte_above_3_not_8);
    const int8_t v = r.arg<int8_t>();
    // Only 4 to 7 give 1. For 3, for 8 and for negative values the answer is 0.
    r.ret(v > 3 && v != 8 ? 1 : 0);
}

void set_side_control_flag(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_side_control_flag);
    const auto side = static_cast<uint32_t>(r.arg<int8_t>());
    const team_record team = side_team(r, side);
    // Outside a match the flag comes from the per-side defaults. During one it is bit 0 of the
    // team's match word, so the value there is 0 or 1 whatever other bits are set.
    const uint8_t flag = ram::match_in_progress(rdram) == 0 ? load<uint8_t>(rdram, ram::side_control_defaults + side)
                                                            : static_cast<uint8_t>(team.match_word() & 1);
    store<uint8_t>(rdram, frontend::shared::ram::side_image_values + side, flag);
}

// Empty in this program.
void empty_state_routine_a(uint8_t*, recomp_context*) {}
void empty_state_routine_b(uint8_t*, recomp_context*) {}
void empty_state_routine_c(uint8_t*, recomp_context*) {}
void empty_state_routine_d(uint8_t*, recomp_context*) {}
void empty_state_routine_e(uint8_t*, recomp_context*) {}
void empty_state_routine_f(uint8_t*, recomp_context*) {}

} // namespace

routine_table setup_state_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(init_front_end_state),
        US_ROUTINE(apply_stored_match_settings),
        US_ROUTINE(copy_64_bytes_8017bf1c_to_801309c8),
        US_ROUTINE(compare_setup_copy),
        US_ROUTINE(clear_setup_halfword_table),
        US_ROUTINE(take_setup_changed_flag),
        US_ROUTINE(empty_state_routine_a),
        US_ROUTINE(reset_setup_for_new_session),
        US_ROUTINE(reset_match_setup_state),
        US_ROUTINE(reset_side_markers),
        US_ROUTINE(reset_side_tail),
        US_ROUTINE(clear_setup_areas),
        US_ROUTINE(reset_side0_setup),
        US_ROUTINE(reset_side1_setup),
        US_ROUTINE(reset_current_side_setup),
        US_ROUTINE(clear_task_locals),
        US_ROUTINE(clear_setup_block),
        US_ROUTINE(reset_side_setup),
        US_ROUTINE(set_side_controller),
        US_ROUTINE(test_byte_above_3_not_8),
        US_ROUTINE(set_side_control_flag),
        US_ROUTINE(empty_state_routine_b),
        US_ROUTINE(empty_state_routine_c),
        US_ROUTINE(empty_state_routine_d),
        US_ROUTINE(empty_state_routine_e),
        US_ROUTINE(empty_state_routine_f),
    };
    return {main_segment, table};
}

} // namespace us::engine
