// Left alone, the start-up screens play demonstration matches: one of sixteen fixed team pairs
// with random settings, shown until START or 900 frames, then a fade and back to the kernel's
// scenes. The title prompt shows two lines, the second blinking, and waits for START.
#include "us_engine/routines.hpp"

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/game_state.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"

namespace us::engine {
namespace {

// The phase is kept at level 1 of the scene indices, while the flag raised at the end of a state's
// run is at level 0.
constexpr uint32_t phase_level = 1;
constexpr uint32_t scene_level = 0;
constexpr uint16_t start_button = 0x1000;
constexpr uint16_t fade_running = 0x04;
constexpr int32_t demo_count = 16;
constexpr int32_t demo_frames = 900;
constexpr int32_t intro_frames = 48;
constexpr uint32_t demo_scene = 3;
constexpr uint32_t demo_sound = 1;
constexpr uint32_t leave_sound = 10;
constexpr uint32_t groups_cleared_at_reset = 0x4CB1;
constexpr uint32_t groups_cleared_for_demo = 0x2831;
constexpr uint32_t group_demo = 0x2000;

game_state state(const routine& r) { return game_state::current(r); }
// One counter serves all the attract states, so a state that hands over to a timed one must zero
// it first, or the next wait would start part-way through. The returned reference points into
// emulated memory, and assigning to it changes the game's own value.
mem_ref<int32_t> counter(const routine& r) { return ram::attract_counter(r.rdram()); }
void count(const routine& r) { counter(r) = counter(r) + 1; }
bool idle_held(const routine& r) { return kernel::ram::idle_timer_disabled(r.rdram()) != 0; }
bool fade_done(const routine& r) { return (frontend::ram::fe_status(r.rdram()) & fade_running) == 0; }
void set_phase(const routine& r, uint8_t phase) { state(r).scene_index(phase_level) = phase; }
mem_ref<uint8_t> setup_byte(const routine& r, uint32_t k) { return {r.rdram(), us::ram::match_setup_copy_addr + k}; }

// Controller records are 10 bytes apart with the buttons at offset 4, so the four ports are read
// at offsets 4, 14, 24 and 34.
bool start_on_any_port(const routine& r) {
    const uint32_t pads = state(r).addr() + game_state::controllers_offset;
    for (uint32_t port = 0; port < 4; port++) {
        if ((load<uint16_t>(r.rdram(), pads + 10 * port + 4) & start_button) != 0) {
            return true;
        }
    }
    return false;
}

void enable_idle_timer(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::enable_idle_timer);
    kernel::ram::idle_timer_disabled(rdram) = 0;
}

// Runs one step of the current phase. The handler's address is read from a table in emulated
// memory, so the phase is checked against the table's size before the read; a bad one ends the run
// instead of calling a stray address.
void run_attract_state(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_attract_state);
    const uint8_t phase = state(r).scene_index(phase_level);
    if (phase >= ram::attract_phases.count) {
        r.fatal("attract phase %u is past the six-entry phase table\n", phase);
    }
    r.call(fn_addr{r.at(ram::attract_phases, phase).get()});
}

// Zeroes the counter that the next phase waits on and seeds the random numbers before the demo
// settings are drawn from them. The flag words are shared with other code, so only the named bits
// are cleared.
void attract_state_reset(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::attract_state_reset);
    counter(r) = 0;
    r.call(sound::fn::request_sound, demo_sound);
    r.call(scene3d::fn::clear_record_80130764);
    r.call(scene3d::fn::clear_record_800ca9b0);
    match::ram::match_state_flags(rdram) &= ~0x80000u;
    match::ram::match_state_flags_b(rdram) &= ~0x20000u;
    state(r).overlay_group_word() &= ~groups_cleared_at_reset;
    kernel::ram::scene_group_word(rdram) &= ~0x10000u;
    r.call(kernel::fn::queue_file_list_801be470_once);
    r.call(fn::seed_random_from_time);
    r.call(kernel::fn::next_scene_phase);
}

void attract_state_start_demo(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::attract_state_start_demo);
    count(r);
    // The count goes up before the test, so after a reset to 0 the first four calls return here
    // and the fifth sets up the match.
    if (counter(r) <= 4) {
        return;
    }
    // The settings and the teams both look up demo_index, which stays put until the demo has faded
    // out, so the two always describe the same demo.
    r.call(fn::randomise_demo_match_settings);
    r.call(fn::set_demo_teams);
    r.call(fn::build_default_squads_0_to_105);
    kernel::ram::match_mode(rdram) = 0;
    r.call(fn::set_up_match_teams);
    r.call(gfx2d::fn::clear_element_draw_variant);
    r.call(gfx2d::fn::copy_squad_display_names);
    r.call(gfx2d::fn::set_element_draw_variant, 1u);
    r.call(fn::enable_idle_timer);
    const mem_ref<uint32_t>& groups = state(r).overlay_group_word();
    // Bit 0x2000 is in the cleared mask as well as being set, so the net effect is to clear 0x0831
    // and leave 0x2000 on, whatever it was before.
    groups = (groups & ~groups_cleared_for_demo) | group_demo;
    r.call(kernel::fn::next_scene_phase);
    r.call(scene3d::fn::prepare_match_kick_off_state);
    r.call(kernel::fn::request_scene, demo_scene);
    r.call(kernel::fn::set_demo_match);
    // The intro phase measures its 48 frames from this zero.
    counter(r) = 0;
}

void randomise_demo_match_settings(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::randomise_demo_match_settings);
    match::ram::control_layout(rdram) = 8;
    // Fixed values by byte offset in the set-up copy. Those for bytes 17 and 18 are provisional:
    // the draws at the end of this routine replace them.
    for (auto [k, v] : {std::pair{5u, 4}, {10u, 0}, {11u, 1}, {12u, 1}, {13u, 1}, {16u, 0}, {17u, 1}, {18u, 1},
                        {6u, 1}, {14u, 0}}) {
        setup_byte(r, k) = static_cast<uint8_t>(v);
    }
    kernel::ram::global_flags(rdram) &= static_cast<uint8_t>(~0x04);
    const uint32_t demo = ram::demo_index(rdram);
    r.require_index(demo, demo_count, "demo");
    // Entries are four bytes long and the last byte holds the value, so demo 5 reads offset 23.
    setup_byte(r, 8) = load<uint8_t>(rdram, ram::demo_setup_bytes + 4 * demo + 3);
    const auto random_below = [&](uint32_t n) { return r.call<uint32_t>(fn::get_random_below_u16, n); };
    // Six of the ten slots hold 0, two hold 1, and 2 and 3 have one each, which weights the draw.
    // The draws below share one random sequence, so changing their order or number changes what a
    // given seed produces.
    static constexpr uint8_t conditions[10] = {0, 1, 1, 2, 3, 0, 0, 0, 0, 0};
    const uint32_t pick = random_below(10);
    r.require_index(pick, 10, "condition draw");
    setup_byte(r, 1) = conditions[pick];
    setup_byte(r, 4) = 50;
    // The halfword fills bytes 2 and 3 and depends on the condition just stored: a pick of 4 gives
    // condition 3 and so 90, while any other pick gives 235.
    store<uint16_t>(rdram, us::ram::match_setup_copy_addr + 2, setup_byte(r, 1) == 3 ? 90 : 235);
    setup_byte(r, 7) = static_cast<uint8_t>(random_below(3));
    // Byte 19 becomes 1 for one draw value in five, byte 17 for two in five (3 and 4), and byte 18
    // becomes 2 for three in five (0 to 2) and otherwise 1.
    setup_byte(r, 19) = random_below(5) == 2 ? 1 : 0;
    setup_byte(r, 17) = random_below(5) >= 3 ? 1 : 0;
    setup_byte(r, 18) = random_below(5) < 3 ? 2 : 1;
}

void set_demo_teams(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_demo_teams);
    const uint32_t demo = ram::demo_index(rdram);
    r.require_index(demo, demo_count, "demo");
    const team_record side0 = r.at(us::ram::team_records, 0);
    const team_record side1 = r.at(us::ram::team_records, 1);
    // Each pair takes eight bytes, with the team ids in bytes 3 and 7, so demo 5 reads offsets 43
    // and 47. Both ids must be stored before the clash test, which reads them back from the
    // records.
    side0.team_id() = load<uint8_t>(rdram, ram::demo_team_pairs + 8 * demo + 3);
    side1.team_id() = load<uint8_t>(rdram, ram::demo_team_pairs + 8 * demo + 7);
    side0.match_word() = side0.match_word() & ~0x208u;
    side1.match_word() = side1.match_word() | 0x08u;
    const bool clash = (r.call<uint32_t>(frontend::fn::colour_codes_clash, uint32_t{side0.team_id()},
                                         uint32_t{side1.team_id()}) &
                        0xFF) != 0;
    // Only side 1 ever gets bit 0x200, and only when the colours clash; side 0 had it cleared
    // above. It is cleared here too when there is no clash, so nothing is left over from an
    // earlier match.
    side1.match_word() = clash ? side1.match_word() | 0x200u : side1.match_word() & ~0x200u;
    for (const team_record& side : {side0, side1}) {
        store<uint8_t>(rdram, side.addr() + 0x0A, 200);
        store<uint8_t>(rdram, side.addr() + 0xE40, 1);
    }
    side0.match_word() = side0.match_word() & ~0x01u;
    side1.match_word() = side1.match_word() | 0x01u;
}

void attract_state_demo_intro(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::attract_state_demo_intro);
    count(r);
    r.call(kernel::fn::run_match_world_scene);
    // Both conditions must hold: at least 48 counted frames and no fade running. A longer fade
    // therefore stretches the intro.
    if (counter(r) >= intro_frames && fade_done(r)) {
        set_phase(r, 3);
        counter(r) = 0;
    }
}

void attract_state_demo_play(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::attract_state_demo_play);
    r.call(kernel::fn::run_match_world_scene);
    // While the idle timer is held, the match keeps running but neither the count nor START is
    // looked at, so the demo cannot end.
    if (idle_held(r)) {
        return;
    }
    count(r);
    // The limit is passed on the 901st counted frame; START on any of the four ports ends the demo
    // sooner.
    if (start_on_any_port(r) || counter(r) > demo_frames) {
        r.call(fn::end_demo_with_fade);
    }
}

// Starts the fade before switching to phase 4, because the fade-out state takes a clear fade bit
// to mean that the fade has finished.
void end_demo_with_fade(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::end_demo_with_fade);
    r.call(sound::fn::request_sound, leave_sound);
    r.call(fn::start_fade_level_up, 1u, 10u);
    counter(r) = 0;
    set_phase(r, 4);
}

void attract_state_demo_fade_out(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::attract_state_demo_fade_out);
    // The match world is still run on each frame of the fade, and the clean-up waits until the
    // fade bit clears.
    r.call(kernel::fn::run_match_world_scene);
    if (!fade_done(r)) {
        return;
    }
    r.call(sound::fn::request_sound, demo_sound);
    r.call(fn::reset_after_demo);
    const uint32_t next = ram::demo_index(rdram) + 1;
    // Wraps from 15 to 0, which keeps the index inside the sixteen entries that the set-up
    // routines insist on.
    ram::demo_index(rdram) = next >= static_cast<uint32_t>(demo_count) ? 0 : next;
    counter(r) = 0;
    set_phase(r, 5);
}

void reset_after_demo(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_after_demo);
    r.call(kernel::fn::clear_demo_match);
    r.call(fn::reset_all_sprites);
    r.call(gfx2d::fn::reset_element_pool);
    r.call(scene3d::fn::reset_scene_objects);
    kernel::ram::team_images_on(rdram) = 0;
    r.call(scene3d::fn::clear_effect_enable_words);
    kernel::ram::match_effect_byte(rdram) = 0;
    state(r).half_22() = 0;
}

void attract_state_finish(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::attract_state_finish);
    count(r);
    // Counting from the zero left by the fade-out, the flag goes up on the fourth call.
    if (counter(r) > 3) {
        state(r).scene_flag(scene_level) = 1;
    }
}

void run_title_prompt_state(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_title_prompt_state);
    switch (state(r).scene_index(phase_level)) {
    case 0:
        r.call(fn::title_prompt_show);
        break;
    case 1:
        r.call(fn::title_prompt_step);
        break;
    default:
        r.fatal("prompt phase %u is past its two-entry table\n", state(r).scene_index(phase_level).get());
    }
}

void title_prompt_show(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::title_prompt_show);
    r.call(kernel::fn::clear_text_slots);
    r.call(kernel::fn::set_text_slot, 0u, ram::prompt_first_line, 136u, 80u);
    // Starting from 0 keeps the second line hidden for the first 16 steps. Slot 0 is written only
    // here; the step routine touches slot 1 alone.
    state(r).match_frame_counter() = 0;
    r.call(kernel::fn::next_scene_phase);
}

void title_prompt_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::title_prompt_step);
    const game_state gs = state(r);
    const uint16_t frames = gs.match_frame_counter();
    // The second line blinks: 16 frames hidden, 16 shown.
    if ((frames & 0x10) == 0) {
        r.call(kernel::fn::clear_text_slot, 1u);
    } else {
        r.call(kernel::fn::set_text_slot, 1u, ram::prompt_second_line, 120u, 176u);
    }
    // Only the first controller is read here, unlike the demo, which accepts START from any port.
    if ((load<uint16_t>(rdram, gs.addr() + game_state::controllers_offset + 4) & start_button) != 0) {
        r.call(kernel::fn::next_scene);
    }
    // With the counter starting at 0, this first holds on the 1026th step, when frames is 1025.
    if (frames > 1024) {
        gs.scene_flag(scene_level) = 1;
    }
    gs.match_frame_counter() = static_cast<uint16_t>(frames + 1);
}

} // namespace

// The routines above are local to this file, so this table is the way other code gets hold of
// them; a new one needs an entry here.
routine_table attract_sequence_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(enable_idle_timer),
        US_ROUTINE(run_attract_state),
        US_ROUTINE(attract_state_reset),
        US_ROUTINE(attract_state_start_demo),
        US_ROUTINE(randomise_demo_match_settings),
        US_ROUTINE(set_demo_teams),
        US_ROUTINE(attract_state_demo_intro),
        US_ROUTINE(attract_state_demo_play),
        US_ROUTINE(end_demo_with_fade),
        US_ROUTINE(attract_state_demo_fade_out),
        US_ROUTINE(reset_after_demo),
        US_ROUTINE(attract_state_finish),
        US_ROUTINE(run_title_prompt_state),
        US_ROUTINE(title_prompt_show),
        US_ROUTINE(title_prompt_step),
    };
    return {main_segment, table};
}

} // namespace us::engine
