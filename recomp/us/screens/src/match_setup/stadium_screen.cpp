// The stadium and match-conditions screen: ten stadiums on a turning carousel and two match
// options. Start lets a slowing roulette pick all three; A stores the choice in the settings
// block, decides which side plays at home and derives the match conditions; B leaves as it came.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "../screen_input.hpp"
#include "sprite_tags.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/game_state.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"
#include "us_common/teams.hpp"

namespace us::screens::s43 {
namespace {

// Serves as the modulus of the carousel, the length of the table search in init_values and the
// bound of the roulette's random draw, so the stadium tables need at least this many entries.
constexpr int32_t stadiums = 10;
// The selected slot is the carousel's slot 4, which the roulette counts from slot 5.
constexpr int32_t selected_slot = 4;
// Both slots move together: with the carousel at 2, slot 4 shows position 6 and slot 5 position 7.
// The roulette slot is back at its starting position exactly when the selected slot is.
constexpr int32_t roulette_slot = 5;
// Multiplied by the step in stadium_turn, this gives the end for each direction: 9 when turning
// down and -9 when turning up.
constexpr int8_t carousel_end = 9;
constexpr uint8_t layers_3_4_scroll = 3;
// Passed to begin_screen_entry together with the frame step.
constexpr int16_t entry_effect_frames = 40;

// The settings block bytes this screen reads and writes.
constexpr uint32_t option_a_setting = 1;
constexpr uint32_t option_b_setting = 7;
constexpr uint32_t stadium_setting = 8;

// The non-negative remainder: the carousel runs from -9 to 9.
int32_t wrap(int32_t v) { return ((v % stadiums) + stadiums) % stadiums; }

// Turns a slot into an index from 0 to 9 for the stadium, image and palette tables. With the
// carousel at -9, slot 4 gives -5, whose C++ remainder is -5 as well, and adding 10 makes it 5.
int32_t carousel_position(uint8_t* rdram, int32_t slot) { return wrap(ram::stadium_carousel(rdram) + slot); }

// A view rather than a copy, whatever the type's name suggests: what store_stadium_choice assigns
// through it lands in the settings block itself.
match_setup_copy settings(const routine& r) { return r.view<match_setup_copy>(::us::ram::settings_block); }

// Either side's roulette locks the screen for both. Confirm, cancel, turning and the option
// handlers test this first and return without a sound or a change.
bool roulette_running(const routine& r) { return r.at(ram::roulette_busy, 0) == 1 || r.at(ram::roulette_busy, 1) == 1; }

// Two table entries share this body; each wrapper builds the routine from its own id and then goes
// to the same first loading step.
void stadium_screen_entry(const routine& r) { r.call(frontend::fn::set_next_step, fn::stadium_screen_load_a); }
void stadium_screen_entry_a(uint8_t* rdram, recomp_context* ctx) { stadium_screen_entry(routine(rdram, ctx, fn::stadium_screen_entry_a)); }
void stadium_screen_entry_b(uint8_t* rdram, recomp_context* ctx) { stadium_screen_entry(routine(rdram, ctx, fn::stadium_screen_entry_b)); }

// Loading takes two steps, each queueing one frame entry and then waiting: 6 frames here and 8 in
// stadium_screen_load_b before the setup runs.
void stadium_screen_load_a(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::stadium_screen_load_a);
    r.call(frontend::fn::queue_frame_entry_1be4c8);
    r.call(frontend::fn::wait_frames_then, fn::stadium_screen_load_b, int16_t{6});
}

void stadium_screen_load_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::stadium_screen_load_b);
    r.call(frontend::fn::queue_frame_entry_1be4d0);
    r.call(frontend::fn::wait_frames_then, fn::stadium_screen_setup, int16_t{8});
}

// Edges in the order left, top, right, bottom, as set_clip_window takes them. The box starts 12 by
// 12 pixels around (226, 131), the same centre as its full size in grow_box, so it opens evenly to
// all sides.
constexpr int16_t box_start[4] = {220, 125, 232, 137};

void init_box(const routine& r) {
    for (uint32_t k = 0; k < 4; k++) {
        r.at(ram::frame_box, k) = box_start[k];
    }
}

// The carousel turns so that the selected slot shows the stadium the settings name; a stadium
// the table does not hold leaves the position as it was.
void init_values(const routine& r) {
    // Brings the carousel, options, roulette flags and box to their starting state from the
    // settings block. The block is only read here, which is why cancelling needs nothing undone.
    uint8_t* rdram = r.rdram();
    frontend::shared::ram::screen_layer_flags(rdram) = layers_3_4_scroll;
    const int8_t stadium = settings(r).signed_byte(stadium_setting);
    // Looks for the table index of the stadium, because the settings hold the stadium's number
    // while the carousel works with positions.
    for (uint32_t i = 0; i < static_cast<uint32_t>(stadiums); i++) {
        if (r.at(ram::stadium_table, i) == stadium) {
            ram::stadium_position(rdram) = static_cast<int8_t>(i);
            break;
        }
    }
    const int8_t position = ram::stadium_position(rdram);
    // The inverse of carousel_position for slot 4, kept between 0 and 9. Position 2 gives 8, and 8
    // + 4 wraps back to 2; position 7 gives 3, and 3 + 4 is 7 again.
    ram::stadium_carousel(rdram) = static_cast<int8_t>(position < selected_slot ? position + 6 : position - selected_slot);
    // A flag left at 1 would make the handlers ignore every button, as only a running roulette
    // task clears it.
    r.at(ram::roulette_busy, 0) = 0;
    r.at(ram::roulette_busy, 1) = 0;
    init_box(r);
    // Both must be zero for the box to open again: a done value of 15 from an earlier visit would
    // stop grow_box at its start position.
    ram::frame_box_done(rdram) = 0;
    ram::frame_box_delay(rdram) = 0;
    ram::stadium_option_a(rdram) = settings(r).signed_byte(option_a_setting);
    ram::stadium_option_b(rdram) = settings(r).signed_byte(option_b_setting);
}

// The values are set before the sprite task is created, because the sprite hooks read the carousel
// and both options. Input starts with stadium_screen_frame_step, which is handed to
// begin_screen_entry at the end.
void stadium_screen_setup(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::stadium_screen_setup);
    r.call(engine::fn::reset_side0_setup);
    r.call(engine::fn::reset_front_end_screen, ram::stadium_screen_data);
    set_dpad_repeat(r);
    r.call(engine::fn::set_front_end_flag_08);
    r.view<game_state>(game_state_addr).scheduler_running() = 1;
    init_values(r);
    init_box(r);
    r.call(frontend::fn::create_sprite_task, ram::stadium_sprite_graphic);
    r.call(frontend::shared::fn::reset_draw_states_0_4);
    r.call(frontend::shared::fn::setup_screen_layer_0);
    r.call(frontend::shared::fn::setup_screen_layers_3_4);
    r.call(frontend::shared::fn::setup_screen_layers_1_2);
    r.call(engine::fn::finish_screen_entry_effect);
    r.call(engine::fn::begin_screen_entry, fn::stadium_screen_frame_step, entry_effect_frames);
}

// After ten frames the box grows by two pixels a frame along each edge until it reaches its
// full size; each edge that has arrived sets its bit.
void grow_box(const routine& r) {
    uint8_t* rdram = r.rdram();
    constexpr uint32_t all_edges = 15;
    constexpr int8_t delay_frames = 10;
    constexpr int16_t step = 2;
    constexpr int16_t full[4] = {160, 65, 292, 197};
    mem_ref<int8_t> delay = ram::frame_box_delay(rdram);
    // The first ten calls only count, so the eleventh is the first to move an edge.
    if (delay < delay_frames) {
        delay = static_cast<int8_t>(delay + 1);
        return;
    }
    mem_ref<uint8_t> done = ram::frame_box_done(rdram);
    // With all four bits set, the box is left alone for the rest of the screen.
    if (done == all_edges) {
        return;
    }
    for (uint32_t k = 0; k < 4; k++) {
        mem_ref<int16_t> edge = r.at(ram::frame_box, k);
        const bool shrinks = k < 2; // the left and top edges move towards 0
        // Each edge has 60 pixels to go, so calls 11 to 40 move it in 30 steps of 2 and it lands
        // exactly on its goal. Call 41 finds nothing left to move and sets the four bits, 1 + 2 +
        // 4 + 8 = 15.
        if (shrinks ? edge > full[k] : edge < full[k]) {
            edge = static_cast<int16_t>(edge + (shrinks ? -step : step));
        } else {
            done = static_cast<uint8_t>(done | (1u << k));
        }
    }
}

// The box grows before the clip window is set, so the window has this frame's edges. Input comes
// last, so a turn or a choice made now is picked up by code that runs afterwards.
void stadium_screen_frame_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::stadium_screen_frame_step);
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    r.call(frontend::shared::fn::scroll_screen_layers_3_4);
    r.call(frontend::shared::fn::update_screen_layers_1_2);
    r.call(fn::do_nothing_802ba190);
    grow_box(r);
    const auto box = [&r](uint32_t k) { return r.at(ram::frame_box, k).get(); };
    r.call(engine::fn::set_clip_window, uint8_t{0}, box(0), box(1), box(2), box(3));
    uint16_t pad = r.at(::us::ram::input_repeat_records, 0).pressed();
    // Unless one side has sole control, the presses of both pads are merged and either player can
    // work the screen. The handlers can't tell from the merged value which pad a press came from.
    if (::us::ram::single_side_control(rdram) != 1) {
        pad |= r.at(::us::ram::input_repeat_records, 1).pressed();
    }
    dispatch_menu_input(r, task, object, ram::stadium_handlers, pad);
}

// The home side: the team whose home the stadium is, the first side tested first; at a stadium
// of neither team the set-up bytes decide.
void mark_home_side(const routine& r, uint32_t home) {
    // Sets bit 0x08 in the match word of the side passed in and clears it in the other, so exactly
    // one side carries it. The other bits of both words are kept.
    constexpr uint32_t home_bit = 0x08;
    for (uint32_t side = 0; side < sides; side++) {
        mem_ref<uint32_t> word = r.at(::us::ram::team_records, side).match_word();
        word = side == home ? (word | home_bit) : (word & ~home_bit);
    }
}

// Compares the stadium with the venue byte of each side's team. A match with side 0 puts the bit
// on side 1's word, and a match with side 1 puts it on side 0's. If both teams share the venue,
// the first test decides.
void apply_stadium_home_side(const routine& r, uint8_t stadium) {
    const auto home_of = [&r](uint32_t side) {
        const uint8_t team = r.at(::us::ram::team_records, side).team_id();
        return r.span<uint8_t>(frontend::ram::team_venues + team, 1)[0].get();
    };
    const mem_span<uint8_t> deciders = r.span<uint8_t>(frontend::ram::second_colour_bytes, 2);
    if (stadium == home_of(0)) {
        mark_home_side(r, 1);
    } else if (stadium == home_of(1)) {
        mark_home_side(r, 0);
    } else {
        // The condition groups as (first is 0 or second is not 0), then 1, else 0. Side 0 gets the
        // bit only when the first byte is set and the second is clear: (1, 0) gives 0, while (0,
        // 0), (0, 1) and (1, 1) give 1.
        mark_home_side(r, deciders[0] == 0 || deciders[1] != 0 ? 1 : 0);
    }
}

// Copies the screen's working values into the settings block and derives from them what the match
// needs. Only stadium_confirm calls it, so until then the settings are as they were on entry.
void store_stadium_choice(const routine& r) {
    uint8_t* rdram = r.rdram();
    constexpr int32_t conditions_table = 6;
    // stadium_position is an index kept up to date by carousel_image_hook, not a stadium number.
    // The table turns it into the number that the settings and the conditions use.
    const int8_t stadium = r.at(ram::stadium_table, static_cast<uint32_t>(ram::stadium_position(rdram).get()));
    frontend::shared::ram::screen_layer_flags(rdram) = 0;
    const match_setup_copy s = settings(r);
    s.signed_byte(option_b_setting) = ram::stadium_option_b(rdram);
    s.signed_byte(option_a_setting) = ram::stadium_option_a(rdram);
    s.signed_byte(stadium_setting) = stadium;
    apply_stadium_home_side(r, static_cast<uint8_t>(stadium));
    r.call(engine::fn::reset_bytes_8013087a);
    // The reset comes before the conditions are set, and the parameter flag is decided last, after
    // the conditions are in place.
    r.call(engine::fn::set_match_conditions, stadium, conditions_table, ram::stadium_option_a(rdram).get(),
           ram::stadium_option_b(rdram).get());
    r.call(gfx2d::fn::decide_parameter_set_flag);
}

// The choice is stored before the exit begins with code 1. While a roulette runs the press is
// dropped, so a stadium that is still changing can't be stored.
void stadium_confirm(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::stadium_confirm);
    if (roulette_running(r)) {
        return;
    }
    r.call(frontend::fn::request_sound_256);
    store_stadium_choice(r);
    r.call(engine::fn::begin_screen_exit, 1);
}

// Leaves with code 0 and writes nothing to the settings, so the changed carousel and options are
// simply left behind.
void stadium_cancel(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::stadium_cancel);
    if (roulette_running(r)) {
        return;
    }
    r.call(engine::fn::begin_screen_exit, 0);
}

// The carousel turns one slot; past either end it comes back to 0.
template <const routine_id& Id, int8_t Step>
void stadium_turn(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    if (roulette_running(r)) {
        return;
    }
    r.call(frontend::fn::request_sound_258);
    // stadium_banner_turn_hook tests this flag to learn that the stadium has changed; without it
    // the banner would keep the old one.
    r.call(frontend::fn::set_fe_flag_a, 1);
    mem_ref<int8_t> carousel = ram::stadium_carousel(rdram);
    // Going from 9 or -9 to 0 still moves by one stadium, since 10 and -10 are the same as 0
    // modulo 10. At 9 the selected slot shows position 3 and at 0 position 4; at -9 it shows 5,
    // and turning up leads to 4.
    carousel = carousel == Step * carousel_end ? int8_t{0} : static_cast<int8_t>(carousel + Step);
}

// One body for both options: the cursor and its grid come in as template arguments, with direction
// 2 for up and left and 3 for down and right. The sound is requested before the neighbour is
// looked up, so it doesn't depend on the cursor moving.
template <const routine_id& Id, const global<int8_t>& Cursor, uint32_t Grid, uint8_t Direction>
void stadium_option(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    if (roulette_running(r)) {
        return;
    }
    r.call(frontend::fn::request_sound_257);
    mem_ref<int8_t> cursor = Cursor(rdram);
    cursor = r.call<int8_t>(frontend::fn::find_menu_neighbour, cursor.get(), Grid, Direction);
}

// The roulette task's locals: its side, phase, picks made in the phase, frames since the last
// pick and the roulette slot's stadium when Start was pressed.
struct roulette_task : record_view<roulette_task> {
    // The record is a view over a whole front-end task, so it takes that size; the fields below
    // lie inside the task from offset 0x38 on.
    static constexpr uint32_t size = fe_task::size;
    using record_view::record_view;

    mem_ref<int16_t> side() const { return field<int16_t, 0x38>(); }
    // Runs from 0 to 7: 0 prepares the first pick, 1 to 6 make picks and 7 ends the roulette.
    mem_ref<int16_t> phase() const { return field<int16_t, 0x3A>(); }
    mem_ref<int16_t> picks() const { return field<int16_t, 0x3C>(); }
    mem_ref<int16_t> frames() const { return field<int16_t, 0x3E>(); }
    mem_ref<int16_t> start() const { return field<int16_t, 0x40>(); }
};

// No task from a full pool means no roulette: nothing is written and the handlers stay open.
bool spawn_stadium_roulette(const routine& r, int8_t side) {
    // The task is spawned with a start delay of 2, and its locals are filled in straight after the
    // spawn.
    constexpr int16_t start_delay = 2;
    const uint32_t task = r.call(frontend::fn::spawn_delayed_task, fn::func_802BA2BC_ovl_46BA00, start_delay);
    if (task == 0) {
        return false;
    }
    const roulette_task t = r.view<roulette_task>(task);
    t.side() = side;
    t.phase() = 0;
    t.picks() = 0;
    t.frames() = 0;
    // Taken before any pick is made, so phase 6 can tell whether the roulette has come back to
    // where it started.
    t.start() = static_cast<int16_t>(carousel_position(r.rdram(), roulette_slot));
    return true;
}

void stadium_start_roulette(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::stadium_start_roulette);
    // The flags are kept per side, but one roulette at a time is allowed for both, since they
    // would share the same carousel and options.
    if (r.at(ram::roulette_busy, 0) != 0 || r.at(ram::roulette_busy, 1) != 0) {
        return;
    }
    const int8_t side = frontend::ram::current_side(rdram);
    // The flag is set only once the task exists, because the task is what clears it. Setting it
    // after a failed spawn would lock the screen for good.
    if (spawn_stadium_roulette(r, side)) {
        r.at(ram::roulette_busy, static_cast<uint32_t>(side)) = 1;
    }
}

// Picks carousel and options at random until the carousel shows another stadium.
void roulette_pick_random(const routine& r) {
    uint8_t* rdram = r.rdram();
    const auto draw = [&r](uint16_t n) { return r.call<int8_t>(engine::fn::get_random_below_u16, n); };
    const int8_t before = ram::stadium_carousel(rdram);
    // Draws the carousel from 0 to 9 and the options from 0 to 3 and 0 to 2. If the carousel value
    // repeats, all three are drawn again, so the options of the rejected round are lost too.
    do {
        ram::stadium_carousel(rdram) = draw(stadiums);
        ram::stadium_option_a(rdram) = draw(4);
        ram::stadium_option_b(rdram) = draw(3);
        r.call(frontend::fn::set_fe_flag_a, 1);
    } while (ram::stadium_carousel(rdram) == before);
}

// Phase k makes (pick limit + 1) picks, one every (frame limit + 1) frames, then moves on.
void advance_roulette_phase(const routine& r, const roulette_task& t, uint32_t phase) {
    // Tested before counting, so the change of phase takes a run of its own. With a pick limit of
    // 2, picks are made at counts 0, 1 and 2, and the next run finds 3 and moves on. The frame
    // count is already 0 then, so the new phase starts with a full wait.
    if (t.picks() > r.at(ram::roulette_pick_limits, phase)) {
        t.picks() = 0;
        t.phase() = static_cast<int16_t>(t.phase() + 1);
        return;
    }
    t.frames() = static_cast<int16_t>(t.frames() + 1);
    if (t.frames() > r.at(ram::roulette_frame_limits, phase)) {
        t.frames() = 0;
        t.picks() = static_cast<int16_t>(t.picks() + 1);
        roulette_pick_random(r);
        r.call(frontend::fn::request_sound_727);
    }
}

// The roulette task's step: each run handles the current phase once, and the phase is read before
// the switch, so a change takes effect on the next run.
void func_802BA2BC_ovl_46BA00(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_802BA2BC_ovl_46BA00);
    const roulette_task t = r.view<roulette_task>(r.arg<uint32_t>());
    // Both endings go through here, so the side's busy flag is cleared whenever the task ends and
    // the handlers open again.
    const auto finish = [&r, &t] {
        r.at(ram::roulette_busy, static_cast<uint32_t>(t.side().get())) = 0;
        r.call(frontend::fn::end_current_task);
    };
    const int16_t phase = t.phase();
    switch (phase) {
    case 0:
        // The first pick comes at once.
        t.frames() = 4095;
        // The next run raises the frame count from 4095 to 4096, which passes any frame limit
        // below that and makes the first pick without a wait.
        t.phase() = 1;
        break;
    case 1:
    case 2:
    case 3:
    case 4:
    case 5: advance_roulette_phase(r, t, static_cast<uint32_t>(phase)); break;
    case 6:
        // The last phase goes on only while the stadium of the start is shown.
        if (carousel_position(rdram, roulette_slot) == t.start()) {
            // A pick made here changes the stadium, so the following run ends the roulette. This
            // keeps it from stopping on the stadium it started from as long as picks remain in
            // this phase.
            advance_roulette_phase(r, t, 6);
        } else {
            finish();
        }
        break;
    case 7: finish(); break;
    // Phases outside 0 to 7 are reported as an error instead of being ignored.
    default: recomp::switch_error(r.name(), r.addr().vram, 0);
    }
}

// Sprite hooks and steps.

void update(const routine& r, const sprite_record& s) {
    r.call(frontend::fn::update_sprite, s.addr(), s.motion_record().get());
}

constexpr uint16_t carousel_group = 18;
constexpr uint16_t banner_group = 36;
// These layers also serve as the banner's state: stadium_banner_turn_hook reads from them whether
// a sprite is to go out or come in.
constexpr uint8_t banner_front = 5, banner_back = 4;

// Does more than draw: it writes stadium_position, which store_stadium_choice later uses for the
// choice. Turning and the roulette change only the carousel, so the position follows when this
// hook runs.
void carousel_image_hook(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::carousel_image_hook);
    const auto [task, sprite] = r.args<uint32_t, sprite_record>();
    static_cast<void>(task);
    const int32_t position = carousel_position(rdram, selected_slot);
    ram::stadium_position(rdram) = static_cast<int8_t>(position);
    r.call(engine::fn::set_sprite_image, sprite.addr(), carousel_group,
           r.at(ram::carousel_images, static_cast<uint32_t>(position)).get());
    update(r, sprite);
}

void stadium_draw_mode_hook(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::stadium_draw_mode_hook);
    const auto [record, motion] = r.args<uint32_t, uint32_t>();
    r.call(frontend::fn::set_draw_mode_bits, record, motion, 0u, 2u, 0u, 0u);
    // The flag set after the draw mode is the first condition in stadium_banner_turn_hook, so no
    // banner moves until this hook has run.
    r.call(frontend::fn::set_fe_flag_b, 1);
    r.ret(0);
}

void show_banner(const routine& r, const sprite_record& s, uint32_t position) {
    r.call(engine::fn::set_sprite_image, s.addr(), banner_group, r.at(ram::banner_images, position).get());
}

// Bank and code come from two tables with the same index, so both must be kept in step with the
// banner images.
void point_banner_palette(const routine& r, const sprite_record& s, uint32_t position) {
    r.call(gfx2d::fn::point_sprite_palette, s.addr(), r.at(ram::banner_palette_banks, position).get(),
           r.at(ram::banner_palette_codes, position).get());
}

// Gives a banner its starting image, layer and palette. The sprite with tag 0 starts in front and
// one with another tag behind, which is the split the turn hook relies on.
void stadium_banner_hook(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::stadium_banner_hook);
    const sprite_record sprite = r.arg<sprite_record>();
    const auto position = static_cast<uint32_t>(carousel_position(rdram, selected_slot));
    show_banner(r, sprite, position);
    sprite.layer() = tag_of(r, sprite) == 0 ? banner_front : banner_back;
    point_banner_palette(r, sprite, position);
    r.ret(0);
}

// When the carousel has turned, the banner in front slides out and the one behind comes in
// with the new stadium.
void stadium_banner_turn_hook(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::stadium_banner_turn_hook);
    const auto [task, sprite] = r.args<uint32_t, sprite_record>();
    static_cast<void>(task);
    // Flag A is tested only when flag B is set, so before that the request to turn is not even
    // looked at.
    if (r.call(frontend::fn::test_fe_flag_b, 1) != 0 && r.call(frontend::fn::test_fe_flag_a, 1) != 0) {
        const auto position = static_cast<uint32_t>(carousel_position(rdram, selected_slot));
        // The two roles swap at each turn. The sprite going out keeps its old image while the one
        // behind gets the new stadium before it comes in. The else matters: the first branch sets
        // the back layer, and a separate test would bring the same sprite straight back in.
        if (sprite.layer() == banner_front) {
            r.call(frontend::fn::start_sprite_script, sprite.addr(), ram::banner_script_out);
            sprite.layer() = banner_back;
        } else if (sprite.layer() == banner_back) {
            show_banner(r, sprite, position);
            r.call(frontend::fn::start_sprite_script, sprite.addr(), ram::banner_script_in);
            sprite.layer() = banner_front;
            point_banner_palette(r, sprite, position);
        }
    }
    update(r, sprite);
}

void stadium_brightness_hook(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::stadium_brightness_hook);
    constexpr uint8_t selected = 4;
    const uint32_t record = r.arg<uint32_t>();
    // The byte at 0x21 is compared with 4, the number of the selected slot: a match gives full
    // brightness, 255, and anything else a dimmed 140.
    const uint8_t grey = r.span<uint8_t>(record + 0x21, 1)[0] == selected ? 255 : 140;
    r.call(engine::fn::set_sprite_rgb, record, grey, grey, grey);
    r.ret(0);
}

// The sprites stay in their slots and only their images change. The tag is the slot number: with
// the carousel at 3, tag 4 shows image 7 and tag 9 shows image 2, as 12 wraps. It also indexes the
// y table unwrapped, so it must not be negative.
void carousel_slot_hook(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::carousel_slot_hook);
    constexpr int16_t slot_x = 385;
    const auto [task, sprite] = r.args<uint32_t, sprite_record>();
    static_cast<void>(task);
    const int8_t tag = tag_of(r, sprite);
    const auto e = static_cast<uint32_t>(wrap(tag + ram::stadium_carousel(rdram)));
    r.call(engine::fn::set_sprite_image, sprite.addr(), carousel_group, r.at(ram::carousel_images, e).get());
    r.call(frontend::fn::set_fe_sprite_position, sprite.addr(), slot_x,
           r.at(ram::carousel_slot_y, static_cast<uint32_t>(tag)).get());
    update(r, sprite);
}

// The number of images is deduced from the array passed in, so the range check follows the table's
// size. An option below 1 or past the end, negative ones included, shows image 0.
template <const routine_id& Id, const global<int8_t>& Option, uint32_t Images>
void option_image_hook(uint8_t* rdram, recomp_context* ctx, const global_array<uint32_t, Images>& images) {
    const routine r(rdram, ctx, Id);
    const auto [task, sprite] = r.args<uint32_t, sprite_record>();
    static_cast<void>(task);
    const int8_t option = Option(rdram);
    const uint32_t i = option >= 1 && option < static_cast<int8_t>(Images) ? static_cast<uint32_t>(option) : 0;
    r.call(engine::fn::set_sprite_word30, sprite.addr(), r.at(images, i).get());
    update(r, sprite);
}

void option_b_image_hook(uint8_t* rdram, recomp_context* ctx) {
    option_image_hook<fn::option_b_image_hook, ram::stadium_option_b>(rdram, ctx, ram::option_b_images);
}

void option_a_image_hook(uint8_t* rdram, recomp_context* ctx) {
    option_image_hook<fn::option_a_image_hook, ram::stadium_option_a>(rdram, ctx, ram::option_a_images);
}

// Tests before adding, so the alpha can't wrap: 244 becomes 254, while 245 and above become 255.
// It returns the new alpha, which is never 0, unlike alpha_step_up8_hook, which returns 0 when
// full.
void alpha_step_up_hook(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::alpha_step_up_hook);
    const auto [record, sprite] = r.args<uint32_t, sprite_record>();
    static_cast<void>(record);
    mem_ref<uint8_t> alpha = sprite.alpha();
    alpha = alpha >= 245 ? uint8_t{255} : static_cast<uint8_t>(alpha + 10);
    r.ret(alpha.get());
}

} // namespace

// The template arguments decide what the shared handlers do: -1 and 1 for turning up and down, and
// for the options a cursor, a grid and a direction. An option's cursor and grid have to be changed
// together in both of its entries.
routine_table stadium_screen_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(carousel_image_hook),
        US_ROUTINE(stadium_draw_mode_hook),
        US_ROUTINE(stadium_banner_hook),
        US_ROUTINE(stadium_banner_turn_hook),
        US_ROUTINE(stadium_brightness_hook),
        US_ROUTINE(carousel_slot_hook),
        US_ROUTINE(option_b_image_hook),
        US_ROUTINE(option_a_image_hook),
        US_ROUTINE(alpha_step_up_hook),
        US_ROUTINE(stadium_screen_entry_a),
        US_ROUTINE(stadium_screen_entry_b),
        US_ROUTINE(stadium_screen_load_a),
        US_ROUTINE(stadium_screen_load_b),
        US_ROUTINE(stadium_screen_setup),
        US_ROUTINE(stadium_screen_frame_step),
        US_ROUTINE(stadium_confirm),
        US_ROUTINE(stadium_cancel),
        US_TEMPLATE_ROUTINE(stadium_turn_up, stadium_turn<fn::stadium_turn_up, -1>),
        US_TEMPLATE_ROUTINE(stadium_turn_down, stadium_turn<fn::stadium_turn_down, 1>),
        US_TEMPLATE_ROUTINE(do_nothing_802b9e50, no_effect<fn::do_nothing_802b9e50>),
        US_TEMPLATE_ROUTINE(do_nothing_802b9e58, no_effect<fn::do_nothing_802b9e58>),
        US_TEMPLATE_ROUTINE(do_nothing_802b9e60, no_effect<fn::do_nothing_802b9e60>),
        US_TEMPLATE_ROUTINE(do_nothing_802b9e68, no_effect<fn::do_nothing_802b9e68>),
        US_TEMPLATE_ROUTINE(do_nothing_802b9e70, no_effect<fn::do_nothing_802b9e70>),
        US_TEMPLATE_ROUTINE(stadium_option_b_up,
                            stadium_option<fn::stadium_option_b_up, ram::stadium_option_b, ram::option_b_grid, 2>),
        US_TEMPLATE_ROUTINE(stadium_option_b_down,
                            stadium_option<fn::stadium_option_b_down, ram::stadium_option_b, ram::option_b_grid, 3>),
        US_TEMPLATE_ROUTINE(stadium_option_a_left,
                            stadium_option<fn::stadium_option_a_left, ram::stadium_option_a, ram::option_a_grid, 2>),
        US_TEMPLATE_ROUTINE(stadium_option_a_right,
                            stadium_option<fn::stadium_option_a_right, ram::stadium_option_a, ram::option_a_grid, 3>),
        US_ROUTINE(stadium_start_roulette),
        US_TEMPLATE_ROUTINE(do_nothing_802ba058, no_effect<fn::do_nothing_802ba058>),
        US_TEMPLATE_ROUTINE(do_nothing_802ba190, no_effect<fn::do_nothing_802ba190>),
        US_ROUTINE(func_802BA2BC_ovl_46BA00),
    };
    return {section, table};
}

} // namespace us::screens::s43
