// The competition title card: a short screen that shows the competition or mode just chosen,
// one of nineteen cards made of the sprites tagged with its kind, a 3D model and a colour
// variant, brought in by two fades. Twenty-one entries set the card (some also the match mode);
// A or B ends it, always with exit code 1.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "../screen_input.hpp"
#include "sprite_tags.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"

namespace us::screens::s43 {
namespace {

// What an entry writes. `kind_if_double_round` takes the place of `kind` when the competition
// plays each pairing twice; the model and variant may follow the match mode (7 or not); `kept`
// leaves the byte as the card before left it.
constexpr int8_t kept = -1;
// Both marks are negative so that they cannot be mistaken for a real value, since 0 is a valid
// kind and a valid variant.
constexpr int8_t by_match_mode = -2;
// A mark works only in the columns where title_card_entry tests for it: `kept` in the double-round
// kind, variant and match mode, and `by_match_mode` in the model and variant. Anywhere else it
// would be stored as if it were a value.
struct title_row {
    uint8_t kind;
    int8_t kind_if_double_round;
    int8_t model;
    int8_t variant;
    int8_t match_mode;
};
// A row is found by its position, which the routine table passes as a template argument, so rows
// cannot be moved or inserted without renumbering there. The last row repeats kind 4 and model 13
// of row 6 but leaves the variant alone, where row 6 sets it to 3.
constexpr title_row title_rows[] = {
    {17, 0, 32, 0, 6},                                // 0x802BA8F0
    {18, 1, 32, 0, 6},                                // 0x802BA960
    {2, kept, 32, 0, 6},                              // 0x802BA9D0
    {3, kept, 32, 0, 6},                              // 0x802BAA20
    {6, kept, by_match_mode, by_match_mode, kept},    // 0x802BAA70
    {7, kept, by_match_mode, by_match_mode, kept},    // 0x802BAADC
    {4, kept, 13, 3, kept},                           // 0x802BAB48
    {5, kept, 13, 3, kept},                           // 0x802BAB90
    {8, kept, 33, 1, 13},                             // 0x802BABD8
    {12, kept, 33, 1, 13},                            // 0x802BAC2C
    {13, kept, 33, 1, 13},                            // 0x802BAC80
    {9, kept, 33, 1, 13},                             // 0x802BACD0
    {11, kept, 34, 2, 7},                             // 0x802BAD24
    {12, kept, 34, 2, kept},                          // 0x802BAD88
    {13, kept, 34, 2, kept},                          // 0x802BADD0
    {14, kept, 34, 2, kept},                          // 0x802BAE18
    {15, kept, 14, 3, kept},                          // 0x802BAE60
    {16, kept, 14, 3, kept},                          // 0x802BAEA8
    {17, kept, 12, 4, 7},                             // 0x802BAEF0
    {18, kept, 12, 4, kept},                          // 0x802BAF44
    {4, kept, 13, kept, kept},                        // 0x802BAF8C
};

// The cards of the two-stage mode (match mode 7) and the others of their kind.
constexpr uint8_t staged_mode = 7;
// Chosen when a row says `by_match_mode`: mode 7 gives model 34 with variant 2, and any other mode
// gives 33 with 1. The rows with fixed models 33 and 34 use the same pairs.
constexpr int8_t staged_model = 34, other_model = 33;
constexpr int8_t staged_variant = 2, other_variant = 1;

// One body serves all the entries; each instance differs only in its routine id and its row.
template <const routine_id& Id, uint32_t Row>
void title_card_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const title_row& row = title_rows[Row];
    // Read before the row's own match mode is stored, so the model and variant follow the mode the
    // game was in on arrival.
    const bool staged = kernel::ram::match_mode(rdram) == staged_mode;
    const bool double_round = frontend::ram::double_round(rdram) == 1;
    // Row 0 shows kind 17, or kind 0 when double_round is 1. The test is against `kept` and not
    // against zero, because 0 is a real kind here.
    ram::title_card_kind(rdram) = row.kind_if_double_round != kept && double_round ? static_cast<uint8_t>(row.kind_if_double_round) : row.kind;
    // There is no `kept` case for the model, so each row has to supply one or use `by_match_mode`.
    ram::title_card_model(rdram) = row.model == by_match_mode ? (staged ? staged_model : other_model) : row.model;
    if (row.variant == by_match_mode) {
        ram::title_card_variant(rdram) = static_cast<uint8_t>(staged ? staged_variant : other_variant);
    } else if (row.variant != kept) {
        ram::title_card_variant(rdram) = static_cast<uint8_t>(row.variant);
    }
    // Most rows leave the match mode alone. Those that set it change shared game state, which
    // outlasts the card.
    if (row.match_mode != kept) {
        kernel::ram::match_mode(rdram) = static_cast<uint8_t>(row.match_mode);
    }
    r.call(frontend::fn::set_next_step, fn::title_card_start);
}

constexpr uint8_t jingle_kind = 4;
constexpr int16_t start_wait = 2;
constexpr int16_t entry_effect_frames = 40;
constexpr int16_t settle_frames = 18;
// The bit of fe_status that the steps below poll to learn whether a fade is still going.
constexpr uint16_t fade_running = 0x04;

// The scene objects and model instances are reset before the card's file lists are queued, and the
// set-up follows after a wait of 2 frames.
void title_card_start(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::title_card_start);
    r.call(engine::fn::set_transition_in_style, 1);
    r.call(engine::fn::set_transition_out_style, 1);
    r.call(scene3d::fn::reset_scene_objects);
    r.call(scene3d::fn::load_sine_table);
    r.call(scene3d::fn::reset_model_instances);
    r.call(frontend::shared::fn::queue_file_list_3d6440_ret0);
    r.call(frontend::shared::fn::queue_file_list_3d6448_ret0);
    r.call(frontend::shared::fn::reset_draw_states_0_4);
    r.call(frontend::fn::wait_frames_then, fn::title_card_setup, start_wait);
}

void title_card_setup(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::title_card_setup);
    // Kind 4 comes from rows 6 and 20, so both of those entries request this sound.
    if (ram::title_card_kind(rdram) == jingle_kind) {
        r.call(frontend::fn::request_sound_2306_once);
    }
    r.call(engine::fn::reset_side0_setup);
    r.call(engine::fn::reset_front_end_screen, ram::title_card_screen_data);
    r.call(frontend::fn::create_sprite_task, ram::title_card_sprites);
    r.call(engine::fn::finish_screen_entry_effect);
    // The model step is handed to the screen entry with a count of 40 frames, so the first sprites
    // are created before the model is placed.
    r.call(engine::fn::begin_screen_entry, fn::title_card_show_model, entry_effect_frames);
}

// Places the model picked by the entry and starts the first fade, with level 65 and 25 frames. The
// next step is set at once and does the waiting itself.
void title_card_show_model(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::title_card_show_model);
    constexpr int32_t fade_level = 65, fade_frames = 25;
    r.call(engine::fn::clear_flag80148100_bit08);
    r.call(scene3d::fn::place_model_step_by_id, static_cast<int32_t>(ram::title_card_model(rdram).get()));
    r.call(engine::fn::start_fade_mode3, fade_level, fade_frames);
    r.call(frontend::fn::set_next_step, fn::title_card_after_fade);
}

bool fade_runs(const routine& r) { return (frontend::ram::fe_status(r.rdram()) & fade_running) != 0; }

void title_card_after_fade(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::title_card_after_fade);
    constexpr int32_t fade_level = 1, fade_frames = 10;
    // Returning without naming a next step keeps the task here, so the fade is polled again on the
    // next run. The sprites and the second fade below are therefore started once only, after the
    // first fade has ended.
    if (fade_runs(r)) {
        return;
    }
    r.call(frontend::fn::create_sprite_task, ram::title_card_second_sprites);
    r.call(engine::fn::start_fade_mode3_down, fade_level, fade_frames);
    r.call(frontend::fn::set_next_step, fn::title_card_settle);
}

void title_card_settle(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::title_card_settle);
    // The same polling for the second fade. With fades of 25 and 10 frames and the 18 settling
    // frames, input is first read some 53 frames or more after the model step.
    if (fade_runs(r)) {
        return;
    }
    r.call(frontend::fn::wait_frames_then, fn::title_card_frame_step, settle_frames);
}

void title_card_frame_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::title_card_frame_step);
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    // The menu code indexes the handler table directly, so title_card_handlers needs an entry for
    // every code the mapping can return, including the one for no button.
    const uint8_t code = r.call<uint8_t>(frontend::s17::fn::map_pad_to_menu_code6, menu_buttons(r));
    r.call(fn_addr{r.at(ram::title_card_handlers, code).get()}, task, object);
}

// Two routine ids share this body, so either exit handler ends the card in the same way and with
// the same code.
template <const routine_id& Id>
void title_card_exit(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    r.call(frontend::fn::request_sound_256);
    r.call(frontend::shared::fn::reset_draw_states_0_4);
    r.call(scene3d::fn::reset_scene_objects);
    r.call(engine::fn::begin_screen_exit, 1);
}

// Sprite hooks.

constexpr uint16_t card_palette_bank = 49;

// Of the sprites of every kind, only the card's own are shown.
void title_card_show_if_kind(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::title_card_show_if_kind);
    const auto [record, sprite] = r.args<uint32_t, sprite_record>();
    static_cast<void>(record);
    // Compared as 32-bit signed values, so a negative tag matches no kind. The state is written
    // both ways, which also hides a sprite that was visible before.
    sprite.draw_state() = tag_of(r, sprite) == static_cast<int32_t>(ram::title_card_kind(rdram).get()) ? 1 : 0;
    r.ret(1);
}

void title_card_variant_palette(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::title_card_variant_palette);
    // Variants map to palette codes by position, with 2 and 3 crossed over: 0 to 0, 1 to 1, 2 to
    // 3, 3 to 2 and 4 to 5. Row 12 with variant 2 thus gets code 3, and row 6 with variant 3 gets
    // code 2.
    constexpr uint16_t codes[] = {0, 1, 3, 2, 5};
    const uint8_t variant = ram::title_card_variant(rdram);
    // A variant of 5 or more falls back to code 0 instead of reading past the table.
    const uint16_t code = variant < std::size(codes) ? codes[variant] : uint16_t{0};
    r.call(gfx2d::fn::set_sprite_palette, r.arg<uint32_t>(), card_palette_bank, code);
    r.ret(0);
}

// A trial of the card palettes: D-up and D-down on controller 1 step through the eight codes,
// the index shown as a number in text slot 0.
void title_card_palette_trial(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::title_card_palette_trial);
    constexpr uint16_t up = 0x0800, down = 0x0400;
    constexpr int32_t last = 7, slot = 0, x = 32, y = 32;
    const auto [record, sprite] = r.args<uint32_t, uint32_t>();
    static_cast<void>(record);
    const uint16_t pad = r.at(::us::ram::controller_inputs, 0).pressed();
    int32_t index = ram::palette_trial_index(rdram);
    // Up lowers the index and down raises it, so pressing both at once leaves it unchanged.
    if ((pad & up) != 0) {
        index--;
    }
    if ((pad & down) != 0) {
        index++;
    }
    // The index stops at the ends and does not wrap: up at 0 gives -1 and is put back to 0, down
    // at 7 gives 8 and is put back to 7. A stored value outside the range is corrected here too.
    index = index < 0 ? 0 : index > last ? last : index;
    ram::palette_trial_index(rdram) = static_cast<int8_t>(index);
    r.call(kernel::fn::set_text_slot_hex, slot, index, x, y);
    // The index is used as the palette code itself, without the variant mapping of
    // title_card_variant_palette.
    r.call(gfx2d::fn::set_sprite_palette, sprite, card_palette_bank, static_cast<uint16_t>(index));
    r.ret(0);
}

} // namespace

// The number given to each title_card_entry instance is its row in title_rows. The address in the
// routine's name matches the one noted beside that row, which is the way to check the pairing
// after a change.
routine_table title_card_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(title_card_palette_trial),
        US_ROUTINE(title_card_variant_palette),
        US_ROUTINE(title_card_show_if_kind),
        US_TEMPLATE_ROUTINE(title_card_entry_802ba8f0, title_card_entry<fn::title_card_entry_802ba8f0, 0>),
        US_TEMPLATE_ROUTINE(title_card_entry_802ba960, title_card_entry<fn::title_card_entry_802ba960, 1>),
        US_TEMPLATE_ROUTINE(title_card_entry_802ba9d0, title_card_entry<fn::title_card_entry_802ba9d0, 2>),
        US_TEMPLATE_ROUTINE(title_card_entry_802baa20, title_card_entry<fn::title_card_entry_802baa20, 3>),
        US_TEMPLATE_ROUTINE(title_card_entry_802baa70, title_card_entry<fn::title_card_entry_802baa70, 4>),
        US_TEMPLATE_ROUTINE(title_card_entry_802baadc, title_card_entry<fn::title_card_entry_802baadc, 5>),
        US_TEMPLATE_ROUTINE(title_card_entry_802bab48, title_card_entry<fn::title_card_entry_802bab48, 6>),
        US_TEMPLATE_ROUTINE(title_card_entry_802bab90, title_card_entry<fn::title_card_entry_802bab90, 7>),
        US_TEMPLATE_ROUTINE(title_card_entry_802babd8, title_card_entry<fn::title_card_entry_802babd8, 8>),
        US_TEMPLATE_ROUTINE(title_card_entry_802bac2c, title_card_entry<fn::title_card_entry_802bac2c, 9>),
        US_TEMPLATE_ROUTINE(title_card_entry_802bac80, title_card_entry<fn::title_card_entry_802bac80, 10>),
        US_TEMPLATE_ROUTINE(title_card_entry_802bacd0, title_card_entry<fn::title_card_entry_802bacd0, 11>),
        US_TEMPLATE_ROUTINE(title_card_entry_802bad24, title_card_entry<fn::title_card_entry_802bad24, 12>),
        US_TEMPLATE_ROUTINE(title_card_entry_802bad88, title_card_entry<fn::title_card_entry_802bad88, 13>),
        US_TEMPLATE_ROUTINE(title_card_entry_802badd0, title_card_entry<fn::title_card_entry_802badd0, 14>),
        US_TEMPLATE_ROUTINE(title_card_entry_802bae18, title_card_entry<fn::title_card_entry_802bae18, 15>),
        US_TEMPLATE_ROUTINE(title_card_entry_802bae60, title_card_entry<fn::title_card_entry_802bae60, 16>),
        US_TEMPLATE_ROUTINE(title_card_entry_802baea8, title_card_entry<fn::title_card_entry_802baea8, 17>),
        US_TEMPLATE_ROUTINE(title_card_entry_802baef0, title_card_entry<fn::title_card_entry_802baef0, 18>),
        US_TEMPLATE_ROUTINE(title_card_entry_802baf44, title_card_entry<fn::title_card_entry_802baf44, 19>),
        US_TEMPLATE_ROUTINE(title_card_entry_802baf8c, title_card_entry<fn::title_card_entry_802baf8c, 20>),
        US_ROUTINE(title_card_start),
        US_ROUTINE(title_card_setup),
        US_ROUTINE(title_card_show_model),
        US_ROUTINE(title_card_after_fade),
        US_ROUTINE(title_card_settle),
        US_ROUTINE(title_card_frame_step),
        US_TEMPLATE_ROUTINE(title_card_exit_a, title_card_exit<fn::title_card_exit_a>),
        US_TEMPLATE_ROUTINE(title_card_exit_b, title_card_exit<fn::title_card_exit_b>),
        US_TEMPLATE_ROUTINE(do_nothing_802bb21c, no_effect<fn::do_nothing_802bb21c>),
        US_TEMPLATE_ROUTINE(do_nothing_802bb224, no_effect<fn::do_nothing_802bb224>),
        US_TEMPLATE_ROUTINE(do_nothing_802bb22c, no_effect<fn::do_nothing_802bb22c>),
        US_TEMPLATE_ROUTINE(do_nothing_802bb234, no_effect<fn::do_nothing_802bb234>),
        US_TEMPLATE_ROUTINE(do_nothing_802bb23c, no_effect<fn::do_nothing_802bb23c>),
    };
    return {section, table};
}

} // namespace us::screens::s43
