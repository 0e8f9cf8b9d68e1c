// The start of every stretch of play (section 55): the one-time starts of the special modes, the
// figure, ball, team and control records cleared and rebuilt, the play phase, the kick-off or
// restart placement, the controllers bound, the cue lists and camera, the featured player and the
// face textures; the kernel's start for the penalty phase and its small hooks.
#include <initializer_list>

#include "init_access.hpp"
#include "librecomp/memory.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/match_setup.hpp"
#include "us_match/routines.hpp"

namespace us::match::init {
namespace {

constexpr uint8_t period_end_first = 11;
constexpr uint8_t period_end_second = 12;
// Upper bound for the controller set-up number, which indexes tables of two bytes per set-up, one
// for each side.
constexpr uint8_t control_setups = 9;
constexpr uint8_t scene_3 = 3;

// Match-state flag words and team flag words at every start.
constexpr uint32_t start_mask_b = 0xFFEFF9FE;
// Clears 0x10084. That takes in both bits of human_side_flags, so rebuild_records can decide them
// afresh at each start.
constexpr uint32_t team_start_mask = 0xFFFEFF7B;
constexpr uint32_t kick_off_start = 0x400000;
constexpr uint32_t penalty_start = 0x100000;
constexpr uint32_t period_start_b = 0x100;
constexpr uint32_t started_b = 0x80000;
// Clears the bits 0x3210 of the state halfword when a new period begins.
constexpr uint16_t period_state_mask = 0xCDEF;
constexpr uint32_t first_kick_off_b = 0x100;
constexpr uint32_t side0_first_kick_off_a = 0x40;
constexpr uint32_t random_team_bit = 0x8000;
// Two bits, 0x10000 and 0x80. human_side_option is the higher one alone, so it can be taken away
// again by itself.
constexpr uint32_t human_side_flags = 0x10080;
constexpr uint32_t human_side_option = 0x10000;
// kicks_off_this_period and bench_on_minus_z together.
constexpr uint32_t side0_kick_off = 0x18;
constexpr uint16_t goal_stoppage = 0x20;
constexpr uint32_t ball_flag_8 = 0x8;
constexpr uint32_t restart_not_taken = 0x80;
constexpr uint16_t kick_off_countdown = 60;
constexpr uint32_t lod_level = 2;


// Section-55 rows per controller set-up: 0 gives that side the human set-up flags (the masks of
// the two per-side option bytes follow at ram::team_control_option_masks).
using ram::human_side_rows;

// Cleared at the start; the goal scene sets it when it writes its snapshot.
constexpr auto scene_3_half = ram::goal_snapshot_written;
constexpr global<uint8_t> mode_4_option_70{ram::match_setup_copy_addr};
constexpr global<uint8_t> substitutions_on{gfx2d::ram::substitution_allowed};
constexpr uint32_t stoppage_halves[] = {scene3d::ram::ball_out_quadrant, scene3d::ram::ball_out_quadrant + 2,
                                        ram::spot_side_flags.addr};

// Cue routines appended at every start.
constexpr uint32_t start_cues = fn::watch_possession_spell.addr.vram;
// Cue lists take the address of a routine in the game's memory, not a host function pointer.
constexpr uint32_t featured_cue = fn::watch_featured_position.addr.vram;
// Byte offsets into the event tallies block, read by find_featured_player.
constexpr uint32_t featured_count_offset = 0x4C;
constexpr uint32_t featured_index_offset = 0x51;

constexpr uint32_t controller_slots = 5;

restart_state state(const routine& r) { return match_state(r); }
mem_ref<uint32_t> flags_a(const routine& r) { return ram::match_state_flags(r.rdram()); }
mem_ref<uint32_t> flags_b(const routine& r) { return ram::match_state_flags_b(r.rdram()); }

void zero(const routine& r, uint32_t addr, uint32_t bytes) { recomp::fill_rdram(r.rdram(), addr, 0, bytes, r.who()); }

// Side 0 always goes first. Keep that order for routines that draw random numbers, as a swap could
// change which team gets which draw.
void for_both_teams(const routine& r, const routine_id& id) {
    r.call(id, side_team(r, 0).addr());
    r.call(id, side_team(r, 1).addr());
}

// Stops with a message for a set-up of 9 or more, so callers can index the two-byte rows without a
// check of their own.
uint8_t controller_setup(const routine& r) {
    const uint8_t s = ram::control_layout(r.rdram());
    r.require_index(s, control_setups, "controller set-up");
    return s;
}

// The mode is read anew before each test, so a change made by one start routine counts for the
// tests after it. Modes 3 and 5 share one start routine. The option overrides come last and run in
// every mode.
void special_starts(const routine& r) {
    if (match_mode(r) == practice_mode_4) {
        r.call(fn::start_practice_mode_4);
    }
    if (match_mode(r) == one_time_start_mode) {
        r.call(fn::func_8022942C_ovl_4FEC70);
    }
    if (match_mode(r) == featured_player_mode) {
        r.call(fn::func_8022942C_ovl_4FEC70);
    }
    if (match_mode(r) == practice_mode_9) {
        r.call(fn::start_practice_mode_9);
    }
    r.call(fn::apply_mode_option_overrides);
}

// Runs before rebuild_records and only when the play phase is kick_off. It drops what other starts
// carry over, such as the match-state flags, which it overwrites whole instead of masking.
void first_kick_off(const routine& r) {
    const team_record t0 = side_team(r, 0);
    const team_record t1 = side_team(r, 1);
    r.call(scene3d::fn::clear_three_state_blocks);
    r.call(scene3d::fn::clear_match_figures);
    r.call(fn::clear_role_table);
    r.call(fn::reset_team_player_bytes);
    t0.flags_ea4() |= side0_first_kick_off_a;
    r.call(scene3d::fn::reset_team_flag_words);
    state(r).restart_control_slot() = no_restart_slot;
    // Takes one bit of a random number per team. The bit is only ever added here, so a 0 drawn
    // does not clear one that is already set.
    t0.match_word() |= r.call<uint32_t>(scene3d::fn::get_random) & random_team_bit;
    flags_a(r) = 0;
    flags_b(r) = first_kick_off_b;
    t1.match_word() |= r.call<uint32_t>(scene3d::fn::get_random) & random_team_bit;
    r.call(fn::reset_cue_list_state);
    r.call(fn::shuffle_cue_sets_b);
    r.call(fn::set_random_team_countdown, t0.addr());
    r.call(fn::set_random_team_countdown, t1.addr());
    // Scene 3 alone also starts without a period override and without a goal snapshot marked as
    // written.
    if (scene3d::ram::scene_number(r.rdram()) == scene_3) {
        screens::ram::final_period_override(r.rdram()) = 0;
        scene_3_half(r.rdram()) = 0;
    }
    // The captain's slot is turned into a player index now, since later substitutions may put
    // another player in that slot. A slot or player past the squad stops with a message.
    captain_player(r.rdram()) = lineup_player(r, t0, t0.designated_slot_4());
}

// Runs at each start, whatever the phase. Records are cleared first and filled again from the
// players, and only then come the routines that count roles and compute scale factors.
void rebuild_records(const routine& r) {
    zero(r, ram::pass_samples, ball_work_bytes);
    zero(r, scene3d::ram::no_control_record, control_record_bytes);
    r.call(scene3d::fn::set_base_lod_level, lod_level);
    scene3d::ram::instance_control(r.rdram()) &= ~instance_double_frame;
    r.call(fn::clear_phase_control_halfword);
    r.call(fn::reset_match_ball_state);
    // The reset has to precede the fill from the players, or it could wipe what was just set up.
    r.call(scene3d::fn::reset_team_figures);
    r.call(fn::init_team_figures_from_players);
    r.call(kernel::fn::assign_markers_both_teams);
    r.call(kernel::fn::count_players_by_role);
    r.call(fn::compute_team_scale_factors);
    r.call(fn::clear_control_record_state);
    state(r).stoppage_counter() = 0;
    // Bits outside the masks end here, substitution_made among them. Flags such as kick_off_start
    // and penalty_start lie inside the mask and last until a first kick-off zeroes the word.
    flags_a(r) &= start_mask_a;
    flags_b(r) &= start_mask_b;
    const uint8_t setup = controller_setup(r);
    // Both teams are cleared before either gets its new flags.
    for (uint32_t k = 0; k < sides; k++) {
        const team_record t = side_team(r, k);
        t.match_word() &= team_start_mask;
    }
    for (uint32_t k = 0; k < sides; k++) {
        const team_record t = side_team(r, k);
        // One byte per side: set-up 3, side 1 reads byte 7. A zero gives the side both flags,
        // 0x10080; if its team_control_any option is set, 0x10000 goes again and 0x80 stays. The
        // option was already masked by apply_mode_option_overrides.
        if (r.span<uint8_t>(human_side_rows + 2 * setup + k, 1)[0] == 0) {
            t.match_word() |= human_side_flags;
            if (r.at(ram::team_control_any, k) != 0) {
                t.match_word() &= ~human_side_option;
            }
        }
    }
    for_both_teams(r, fn::check_team_choice_byte);
}

// The ball record is zeroed first because the steps after it write into it: the float at 0x58, the
// flags, and in place_teams_for_kickoff the conceding team. Zeroing later would lose them.
void place_for_kick_off(const routine& r) {
    const match_ball b = ball(r);
    zero(r, b.addr(), match_ball::size);
    state(r).focus_figure() = 0;
    kernel::ram::match_scene_mode(r.rdram()) = kick_off;
    state(r).restart_control_slot() = no_restart_slot;
    r.span<float>(b.addr() + 0x58, 1)[0] = -half_pi_f;
    b.flags_a() = restart_not_taken;
    r.call(fn::place_teams_for_kickoff);
    // The countdown of 60 is set after both teams are placed.
    r.call(fn::set_period_end_delay, uint32_t{kick_off_countdown});
    ram::clock_half(r.rdram()) = 0;
}

// Sorts the start by phase. Throw-ins, penalties and phases 3 to 8 do their small set-up and
// return; whatever is left up to phase 13 ends in a kick-off placement. A phase above 13 changes
// nothing.
void set_play_phase(const routine& r) {
    const uint8_t phase = play_phase(r);
    if (phase > end_of_match) {
        return;
    }
    if (phase == throw_in) {
        state(r).throw_receiver(0) = 0;
        state(r).throw_receiver(1) = 0;
        return;
    }
    // The delay is 0 here, unlike the 60 of a kick-off, and one stoppage bit is cleared in three
    // separate halfwords.
    if (phase == penalty_kick) {
        r.call(fn::set_period_end_delay, 0);
        state(r).restart_control_slot() = no_restart_slot;
        for (const uint32_t h : stoppage_halves) {
            // The complement is computed as an int, so it is cut back to 16 bits: 0x20 gives
            // 0xFFDF.
            r.span<uint16_t>(h, 1)[0] &= static_cast<uint16_t>(~goal_stoppage);
        }
        ball(r).flags_a() &= ~ball_flag_8;
        flags_a(r) |= penalty_start;
        return;
    }
    // rebuild_records has just set this counter to 0. Phases 3 to 8 raise it to 1, while throw-ins
    // and penalties leave it at 0.
    if (phase >= goal_kick && phase <= last_dead_ball) {
        state(r).stoppage_counter() = 1;
        return;
    }
    // The end of a period moves the period number on by one, then carries on below into the
    // kick-off of the next.
    if (phase == period_end_first || phase == period_end_second) {
        for_both_teams(r, fn::adjust_team_byte_0a_by_score);
        flags_b(r) |= period_start_b;
        ::us::ram::match_period(r.rdram()) += 1;
        state(r).state_bits() &= period_state_mask;
    }
    // After a goal the clock runs on and kicks_off_now is left as it was found. In the other cases
    // the flag is copied from the period flag, and this must happen before the placement, which
    // picks the taker's side by it.
    if (phase != after_goal && phase != end_of_match) {
        r.call(fn::init_period_clock);
        for_both_teams(r, fn::set_kickoff_flag_from_period_flag);
        flags_a(r) |= kick_off_start;
    }
    place_for_kick_off(r);
}

// Builds the objects, markers, effects and player lists that depend on the rebuilt figures and on
// the phase, so it must follow rebuild_records and set_play_phase.
void prepare_scene(const routine& r) {
    ::us::ram::restart_phase(r.rdram()) = play_phase(r);
    r.call(fn::init_team_match_state);
    r.call(fn::create_deferred_scene_objects);
    r.call(fn::copy_controller_bytes_to_control_records);
    r.call(gfx2d::fn::create_player_markers);
    if (play_phase(r) != penalty_kick) {
        r.call(fn::recreate_pending_scene_object);
    }
    r.call(fn::init_pooled_effects);
    r.call(fn::compute_lateral_orders);
    r.call(fn::build_player_order_lists);
    for_both_teams(r, fn::shuffle_team_draw_lists);
    // Phases 2 to 9 get their restart set up; all others, kick-offs included, flag the substitutes
    // on the pitch instead.
    const uint8_t phase = play_phase(r);
    if (phase >= throw_in && phase <= penalty_kick) {
        r.call(fn::set_up_restart);
    } else {
        for_both_teams(r, fn::flag_substitutes_on_pitch);
    }
}

// Control is handed out before the figure handlers run for the first time.
void bind_and_cue(const routine& r) {
    r.call(fn::assign_initial_human_control, uint32_t{play_phase(r)});
    r.call(fn::func_80227FE0_ovl_4FEC70);
    for_both_teams(r, fn::build_team_facing_list);
    r.call(fn::run_match_figure_handlers);
    // The list state is reset before any cue is added. Moving the reset below the appends would
    // throw the new cues away.
    r.call(fn::reset_cue_list_state);
    r.call(fn::shuffle_cue_sets_a);
    r.call(fn::clear_block_8026e37c);
    r.call(fn::add_possession_watcher, start_cues);
    r.call(fn::append_to_cue_list, fn::count_down_name_run.addr.vram);
    // Only while the period number is below 2. set_play_phase has already moved that number on if
    // a period has just ended.
    if (::us::ram::match_period(r.rdram()) < 2) {
        r.call(fn::append_to_cue_list, fn::watch_mid_period_remark.addr.vram);
    }
    r.call(fn::start_idle_control_watch);
    r.call(fn::start_second_half_spell_watch);
    r.call(fn::start_match_start_remark);
    for_both_teams(r, fn::order_team_players_by_position);
    // The two practice modes run without officials.
    if (match_mode(r) != practice_mode_4 && match_mode(r) != practice_mode_9) {
        r.call(fn::create_officials);
    }
}

// Stores player indices, not slots. Side 1's keeper goes to entry 1 and its captain to entry 3.
void remember_players(const routine& r) {
    for (uint32_t s = 0; s < sides; s++) {
        const team_record t = side_team(r, s);
        r.at(remembered_players, s) = lineup_player(r, t, 0);
        r.at(remembered_players, 2 + s) = lineup_player(r, t, t.designated_slot_4());
    }
    // rebuild_records cleared this bit, so it is set here only if a routine called since then has
    // set it.
    if ((flags_a(r) & substitution_made) != 0) {
        r.call(fn::create_side_figures);
    }
}

// The featured player's figure: the first of side 0's starting eleven with his index, else the
// first substitute record.
void find_featured_player(const routine& r) {
    const uint32_t block = ram::event_tallies_addr;
    // Nothing happens outside mode 5 or once the count byte is no longer 0. The caller has just
    // cleared featured_player, so it stays 0 in those cases.
    if (match_mode(r) != featured_player_mode || r.span<uint8_t>(block + featured_count_offset, 1)[0] != 0) {
        return;
    }
    const team_record t0 = side_team(r, 0);
    const uint8_t featured = r.span<uint8_t>(block + featured_index_offset, 1)[0];
    uint32_t slot = 0;
    // The bound is tested before the entry is read. If nobody matches, slot ends at pitch_slots,
    // and that value picks the record used below.
    while (slot < pitch_slots && t0.order(slot) != featured) {
        slot++;
    }
    // The cue list was reset in bind_and_cue, so this append has to come after it to survive.
    r.call(fn::append_to_cue_list, featured_cue);
    r.view<event_tallies>(block).featured_player() = ::us::ram::match_figures.address_of(slot);
    r.call(fn::create_spinning_marker);
}

// The order of the steps carries the data: options are masked before the team flags use them, the
// phase is settled before the scene is built, and the cue list is reset before the featured
// player's cue joins it.
void run_match_initialisation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_match_initialisation);
    special_starts(r);
    if (play_phase(r) == kick_off) {
        first_kick_off(r);
    }
    rebuild_records(r);
    set_play_phase(r);
    prepare_scene(r);
    bind_and_cue(r);
    remember_players(r);
    if (match_mode(r) == practice_mode_9) {
        r.call(fn::start_practice_drill_mode_9);
    }
    if (match_mode(r) == practice_mode_4) {
        r.call(fn::start_practice_drill_mode_4);
    }
    r.call(fn::func_802292A0_ovl_4FEC70);
    // The routine just called puts the ball at height 0, so the resting height of 1.4 must be
    // written after it.
    ball(r).pos_y() = rest_height;
    r.call(gfx2d::fn::init_rumble_records);
    r.call(gfx2d::fn::reset_rumble);
    // Cleared at each start, so no figure from an earlier stretch stays featured when the search
    // returns early.
    r.view<event_tallies>(ram::event_tallies_addr).featured_player() = 0;
    find_featured_player(r);
    r.call(fn::load_figure_textures_once);
    r.call(fn::select_image_offset_by_mode);
    // Set as the last step, once all the set-up above has been done.
    flags_b(r) |= started_b;
}

// Both special_starts and the mode 2 start call this. The masks can only remove option bits, so
// running it again with the same set-up changes nothing more.
void apply_mode_option_overrides(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_mode_option_overrides);
    const uint8_t setup = controller_setup(r);
    const mem_span<uint8_t> masks = r.span<uint8_t>(ram::team_control_option_masks.addr + 2 * setup, 2);
    r.at(ram::team_control_any, 0) &= masks[0].get();
    r.at(ram::team_control_any, 1) &= masks[1].get();
    const uint8_t mode = match_mode(r);
    switch (mode) {
    case one_time_start_mode:
        frontend::ram::match_options_byte16(rdram) = 3;
        break;
    case practice_mode_4:
    case practice_mode_9:
        mode_4_option_70(rdram) = 0;
        frontend::ram::offside_off_setting(rdram) = 1;
        ram::fouls_off(rdram) = 1;
        substitutions_on(rdram) = 0;
        break;
    case featured_player_mode:
        substitutions_on(rdram) = 1;
        frontend::ram::official_style(rdram) = 0;
        ram::commentary_off(rdram) = 0;
        break;
    default:
        // Modes without overrides keep side 0's two control options as masked above; only modes 3,
        // 4, 5 and 9 go on to zero them.
        return;
    }
    r.at(ram::team_control_any, 0) = 0;
    r.at(ram::team_control_first_only, 0) = 0;
}

// Copies one bit into another: a word of 0x11 becomes 0x13, and 0x03 becomes 0x01. The old value
// is cleared first, so a side that kicked off last time does not keep the flag.
void set_kickoff_flag_from_period_flag(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_kickoff_flag_from_period_flag);
    const team_record t = r.arg<team_record>();
    const bool period = (t.match_word() & kicks_off_this_period) != 0;
    t.match_word() = (t.match_word() & ~kicks_off_now) | (period ? kicks_off_now : 0u);
}

// Marks each control record as used or not from the configuration byte of its controller. Both
// starts run it after clear_control_record_state.
void copy_controller_bytes_to_control_records(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::copy_controller_bytes_to_control_records);
    const mem_span<uint8_t> bytes = r.span<uint8_t>(engine::ram::five_config_bytes, controller_slots);
    for (uint32_t i = 0; i < controller_slots; i++) {
        r.at(::us::ram::control_records, i).in_use() = bytes[i].get();
    }
}

// Clears only the listed words and halfwords and the two state fields; the rest of each record is
// kept. clear_control_records is the one that wipes them whole.
void clear_control_record_state(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_control_record_state);
    constexpr uint32_t words[] = {0x00, 0x38, 0x40, 0x44, 0x4C, 0x50, 0x54, 0x58};
    constexpr uint32_t halves[] = {0x5C, 0x5E, 0x60, 0x62};
    for (uint32_t i = 0; i < controller_slots; i++) {
        const control_record c = r.at(::us::ram::control_records, i);
        for (const uint32_t o : words) {
            r.span<uint32_t>(c.addr() + o, 1)[0] = 0;
        }
        for (const uint32_t o : halves) {
            r.span<uint16_t>(c.addr() + o, 1)[0] = 0;
        }
        c.repeat_state() = 0;
        c.charge_state() = 0;
    }
}

// One fill from the first record on, which relies on the five records lying next to each other.
void clear_control_records(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_control_records);
    zero(r, ::us::ram::control_records.address_of(0), control_record::size * controller_slots);
}

// The restart camera of the dead-ball module for play phases 2 to 8.
void func_80227FE0_ovl_4FEC70(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_80227FE0_ovl_4FEC70);
    static constexpr const routine_id* cameras[] = {
        &fn::copy_view_pair_to_event_record, &fn::start_goal_kick_camera, &fn::set_camera_for_spot,
        &fn::mark_event_10_at_ball,          &fn::mark_event_10_with_spot_zone, &fn::mark_event_10_with_spot_zone,
        &fn::mark_event_10_at_ball,
    };
    // The phase less 2 is the index, so a corner, phase 4, takes the third entry. The seven
    // entries match phases 2 to 8 exactly; widening the range needs more entries.
    const uint8_t phase = play_phase(r);
    if (phase >= throw_in && phase <= last_dead_ball) {
        r.call(*cameras[phase - throw_in]);
    }
}

// Mode 7 sets the offset, mode 5 leaves it as it stands, and all other modes clear it.
void select_image_offset_by_mode(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::select_image_offset_by_mode);
    const uint8_t mode = match_mode(r);
    if (mode == image_offset_mode) {
        r.call(scene3d::fn::set_image_index_offset_3);
    } else if (mode != featured_player_mode) {
        r.call(scene3d::fn::clear_image_index_offset);
    }
}

// The kernel's alternative start: side 0 kicks off a fresh match with the controllers in use.
void prepare_team_choices(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::prepare_team_choices);
    zero(r, ::us::ram::ball_addr, match_ball::size);
    computer_level_option(rdram) = 4;
    engine::ram::clear_direction_side(rdram) = 0;
    kernel::ram::match_scene_mode(rdram) = kick_off;
    const mem_span<uint8_t> controllers = r.span<uint8_t>(engine::ram::five_config_bytes, controller_slots);
    // Marks all five controllers as in use in the configuration bytes, from which
    // copy_controller_bytes_to_control_records later fills the records.
    for (uint32_t i = 0; i < controller_slots; i++) {
        controllers[i] = 1;
    }
    // Only one side may hold the period's kick-off flag, so it is set for side 0 and removed from
    // side 1. set_kickoff_flag_from_period_flag turns it into kicks_off_now.
    side_team(r, 0).match_word() |= side0_kick_off;
    side_team(r, 1).match_word() &= ~kicks_off_this_period;
    r.call(scene3d::fn::check_setting_below_170);
    r.call(scene3d::fn::resolve_random_team_choices);
}

// The kernel's start for match mode 2, in place of the sequence: play resumes in the penalty phase.
void reset_match_for_mode_2(uint8_t* rdram, recomp_context* ctx) {
    // Shares many steps with the normal start but places no teams, draws no random bits and
    // applies no start masks. The figures are reset before they are filled from the players, and
    // the control records cleared before the controller bytes go in.
    const routine r(rdram, ctx, fn::reset_match_for_mode_2);
    r.call(fn::apply_mode_option_overrides);
    r.call(scene3d::fn::clear_three_state_blocks);
    r.call(fn::reset_match_ball_state);
    r.call(scene3d::fn::clear_match_figures);
    r.call(scene3d::fn::reset_team_flag_words);
    r.call(scene3d::fn::set_base_lod_level, lod_level);
    r.call(fn::reset_match_ball_state);
    r.call(scene3d::fn::reset_team_figures);
    r.call(fn::clear_control_record_state);
    r.call(fn::init_team_figures_from_players);
    r.call(fn::init_team_match_state);
    r.call(fn::create_deferred_scene_objects);
    // Sets the phase directly, in place of the sorting that set_play_phase does.
    kernel::ram::match_scene_mode(rdram) = penalty_kick;
    r.call(fn::reset_cue_list_state);
    r.call(fn::copy_controller_bytes_to_control_records);
}

} // namespace

// Two of the game's routines have no effect, yet their addresses are entered too, so that calls to
// them find a routine.
routine_table match_start_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(run_match_initialisation),
        US_ROUTINE(apply_mode_option_overrides),
        US_ROUTINE(set_kickoff_flag_from_period_flag),
        US_ROUTINE(copy_controller_bytes_to_control_records),
        US_ROUTINE(clear_control_record_state),
        US_ROUTINE(clear_control_records),
        US_ROUTINE(func_80227FE0_ovl_4FEC70),
        US_ROUTINE(select_image_offset_by_mode),
        US_ROUTINE(prepare_team_choices),
        US_ROUTINE(reset_match_for_mode_2),
        US_TEMPLATE_ROUTINE(empty_match_start_step, no_effect<fn::empty_match_start_step>),
        US_TEMPLATE_ROUTINE(empty_prematch_step, no_effect<fn::empty_prematch_step>),
    };
    return {match_initialisation_section, table};
}

} // namespace us::match::init
