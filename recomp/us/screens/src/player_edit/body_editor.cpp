// The body editor of scene group R: the height (150-200 cm), the weight within the bounds the 3D
// engine gives for that height, and the variant 0-7 of the player being made, with his turning
// 3D model that follows the height and the build and slides to a second view for the variant,
// the measures' digits, gauge markers, frame and cursor.
#include "us_screens/routines.hpp"

#include <algorithm>
#include <cstdint>

#include "editor_sprites.hpp"
#include "menu_template.hpp"
#include "register_screen.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/model_instance.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"
#include "us_common/teams.hpp"

namespace us::screens::s28 {
namespace {

using menu_template::item_of;

// Lets the player choose height, weight and variant, shows them on a 3D model and on sprites, and
// writes them to the player record on confirmation. The entry routine queues files and defers
// set-up, which runs init_body_editor and names the frame routine that works with the handler
// table. Handlers change three shared floats, body_measures, through adjust_body_measure, and the
// model and sprite routines read these again on each run. The cursor byte selects the measure, the
// model's view and the highlighted sprites. The gauge's x is stored separately and has to be
// recomputed when the weight is changed on its own. The record keeps height and build, not weight,
// so weight is derived from those two on loading.
constexpr uint32_t player_record = ::us::ram::player23_data;
constexpr uint32_t model = scene3d::ram::model_instances;
constexpr uint16_t measure_sound = 727;
constexpr float shortest = 150.0f, tallest = 200.0f;
// The number of the once bit that tells a first visit from a return to this screen.
constexpr uint32_t first_visit_bit = 5;

// The values serve both as cursor positions and as indices into body_measures, and they match the
// row order of the digits, so renumbering them would break all of these.
enum measure : int8_t { height = 0, weight = 1, variant = 2 };

// Gives a reference into emulated memory, not a copy: assigning to it changes the stored measure,
// and reading it later sees the new value.
mem_ref<float> measure_of(const routine& r, uint32_t m) { return r.at(ram::body_measures, m); }
int8_t cursor_of(const routine& r) { return ram::body_cursor(r.rdram()); }
void sound(const routine& r, uint16_t id) { r.call(sound::fn::request_sound, id); }

// The weight of a build percentage at a height, and back.
float weight_at(const routine& r, float h, float percent) {
    return r.call<float>(scene3d::fn::map_percent_to_value, h, percent);
}
// The inverse direction of weight_at: the build percentage of weight w at height h, where 0 stands
// for the lightest weight and 100 for the heaviest.
float build_of(const routine& r, float h, float w) { return r.call<float>(scene3d::fn::map_value_to_percent_b, h, w); }

// Set-up and frame.

void body_editor_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::body_editor_entry);
    r.call(s48::fn::queue_file_lists_0_1_2_3_8);
    r.call(kernel::fn::queue_alternate_file_list);
    r.call(gfx2d::fn::set_element_draw_variant, 3u);
    // Set-up uses the screen's data, so it is left to a later step, after the files have been
    // queued and the wait has passed.
    r.call(frontend::fn::wait_frames_then, fn::body_editor_setup, menu_template::entry_wait);
}

void body_editor_setup(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::body_editor_setup);
    constexpr register_screen screen{ram::body_screen_data, ram::body_sprite_graphic, 4, 2, fn::body_editor_frame};
    // The initialisation is handed over as a callback, so set_up_register_screen determines the
    // moment at which it runs.
    set_up_register_screen(r, screen, [&r] { r.call(fn::init_body_editor); });
}

// The first visit after the group's once bits were cleared sets the measures: a new player's
// default, or the record's own (a stored height or build past its range taken at the bound).
void init_body_editor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_body_editor);
    menu_template::enter_group_r_mode(r);
    // The cursor and the dim flag are reset on every visit, before the once bit is tested; the
    // measures below are not.
    ram::body_cursor(rdram) = height;
    ram::body_dim_flag(rdram) = 0;
    // Any result but 1 means the measures have been set before. They are then kept, edits
    // included, and the gauge's x with them.
    if (r.call(s48::fn::test_and_set_once_bit, first_visit_bit) != 1) {
        return;
    }
    // Path 0 starts a new player and path 1 loads the record. Another value leaves the three
    // measures as they are, though the gauge is still computed from them.
    const uint8_t path = s48::ram::group_r_path(rdram);
    if (path == 0) {
        measure_of(r, height) = 175.0f;
        measure_of(r, weight) = 68.0f;
        measure_of(r, variant) = 0.0f;
    } else if (path == 1) {
        const mem_span<uint8_t> rec = r.span<uint8_t>(player_record, 0x38);
        // The byte holds centimetres above 100: 75 gives 175, while 20 gives 120 and is raised to
        // 150.
        const float h = static_cast<float>(std::clamp(rec[0x2D] + 100, 150, 200));
        measure_of(r, height) = h;
        // Needs the clamped height, because the same build means a different weight at each
        // height. The byte is unsigned, so only the upper bound has to be enforced.
        measure_of(r, weight) = weight_at(r, h, static_cast<float>(std::min<uint8_t>(rec[0x2E], 100)));
        measure_of(r, variant) = static_cast<float>(r.call<uint8_t>(s48::fn::player_role_low_bits, player_record));
    }
    // Has to come after the height and the weight are set, since the routine reads both from
    // memory.
    ram::build_gauge_x(rdram) = r.call<float>(fn::compute_build_gauge_x);
}

// Handlers.

void body_editor_confirm(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::body_editor_confirm);
    sound(r, 256);
    // The measures go into the record before the exit begins. Until then the handlers have changed
    // only the working floats.
    r.call(fn::store_body_measures);
    r.call(engine::fn::begin_screen_exit, 0u);
}

void body_editor_back(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::body_editor_back);
    const uint8_t path = s48::ram::group_r_path(rdram);
    // Leaves without storing, so the record stays as it was. The exit code is 1 on path 0 and 2 on
    // path 1; confirmation uses 0. On another path nothing happens.
    if (path == 0 || path == 1) {
        r.call(engine::fn::begin_screen_exit, uint32_t{path} + 1);
    }
}

template <const routine_id& Id, int8_t Step>
void move_body_cursor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    sound(r, 257);
    // Going back is written as a step of 2, because -1 % 3 is -1 in C++. From height, (0 + 2) % 3
    // gives 2, the variant, and from there a step of 1 returns to 0.
    ram::body_cursor(rdram) = static_cast<int8_t>((cursor_of(r) + Step) % 3);
}

template <const routine_id& Id, int8_t Change>
void adjust_by(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    r.call(fn::adjust_body_measure, Change);
}

// Measures.

void compute_build_gauge_x(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::compute_build_gauge_x);
    const float h = measure_of(r, height), w = measure_of(r, weight);
    const float heaviest = weight_at(r, h, 100.0f), lightest = weight_at(r, h, 0.0f);
    // Maps the weight linearly onto 97 pixels: the lightest stands at 169, the heaviest at 266 and
    // the midpoint at 217.5. The division relies on the two bounds being different.
    r.ret((w - lightest) * 97.0f / (heaviest - lightest) + 169.0f);
}

// A step of the measure under the cursor, held at its bounds; a step against a bound the
// measure already touches is silent. A new height keeps the build.
void adjust_body_measure(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::adjust_body_measure);
    const auto d = r.arg<int32_t>();
    const int8_t c = cursor_of(r);
    // The variant wraps round instead of stopping at a bound, so it has its own routine, which
    // also plays the sound.
    if (c == variant) {
        r.call(fn::step_body_variant, d);
        return;
    }
    if (c != height && c != weight) {
        return;
    }
    const float h = measure_of(r, height);
    // The build has to be taken before the height is written; afterwards the old weight would give
    // a different percentage at the new height. For a weight step it is not used.
    const float build = c == height ? build_of(r, h, measure_of(r, weight)) : 0.0f;
    // The weight's bounds depend on the current height, so they are asked for on each step, while
    // the height's are fixed.
    const float low = c == height ? shortest : weight_at(r, h, 0.0f);
    const float high = c == height ? tallest : weight_at(r, h, 100.0f);
    mem_ref<float> m = measure_of(r, static_cast<uint32_t>(c));
    // Compared before the step is added. Exact float equality works because a measure held at a
    // bound was assigned that very value. At 198 cm a step of 5 gives 200 with a sound, and the
    // next one stays at 200 in silence.
    const bool at_low = m == low, at_high = m == high;
    // This stores the unchecked sum, which may be out of range until the tests below put the bound
    // in its place.
    m = m + static_cast<float>(d);
    if (m < low) {
        m = low;
        if (!at_low) {
            sound(r, measure_sound);
        }
    } else if (m > high) {
        m = high;
        if (!at_high) {
            sound(r, measure_sound);
        }
    } else {
        sound(r, measure_sound);
    }
    // Only a weight step moves the build marker. A height step keeps the build, so the stored
    // gauge x is left alone.
    if (c == weight) {
        ram::build_gauge_x(rdram) = r.call<float>(fn::compute_build_gauge_x);
        return;
    }
    const float nh = measure_of(r, height);
    mem_ref<float> w = measure_of(r, weight);
    // The old build is applied to the new height, so a player in the middle of his range stays in
    // the middle as he grows.
    w = weight_at(r, nh, build);
    const float lightest = weight_at(r, nh, 0.0f), heaviest = weight_at(r, nh, 100.0f);
    // The percentage has been through two float conversions, so the result is held within the new
    // height's bounds again.
    if (lightest > w) {
        w = lightest;
    } else if (w > heaviest) {
        w = heaviest;
    }
}

void step_body_variant(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_body_variant);
    const auto d = static_cast<int16_t>(r.arg<int32_t>());
    // Adding 8 before the remainder keeps the steps used here, up to 5 either way, from going
    // negative: 0 - 1 + 8 gives 7, 7 + 1 + 8 gives 0, and 2 - 5 + 8 gives 5.
    const auto v = static_cast<int16_t>(static_cast<int16_t>(static_cast<int16_t>(measure_of(r, variant)) + d + 8) % 8);
    // The palette is applied at the moment of change, because drive_body_model follows the other
    // measures but does not set the variant again.
    r.call(scene3d::fn::apply_palette_ramp_to_instance, model, int32_t{v});
    measure_of(r, variant) = static_cast<float>(v);
    sound(r, measure_sound);
}

void store_body_measures(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_body_measures);
    const float h = measure_of(r, height), w = measure_of(r, weight);
    const mem_span<uint8_t> rec = r.span<uint8_t>(player_record, 0x38);
    // The reverse of the loading in init_body_editor: 150 to 200 cm become 50 to 100, which fits
    // the byte.
    rec[0x2D] = static_cast<uint8_t>(static_cast<int32_t>(h - 100.0f));
    // The cast drops the fraction, so a build of 42.9 is stored as 42. The weight loaded later
    // comes from that whole percentage and can differ slightly from the one shown here.
    rec[0x2E] = static_cast<uint8_t>(static_cast<int32_t>(build_of(r, h, w)));
    r.call(s48::fn::set_player_byte19_low3, player_record,
           static_cast<uint8_t>(static_cast<uint32_t>(measure_of(r, variant).get())));
}

// The model.

void setup_body_model(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_body_model);
    constexpr uint32_t figure = 117, options = 0x1000001;
    const model_instance m = r.view<model_instance>(model);
    m.position(0) = -10.4f;
    m.position(1) = -11.8f;
    m.position(2) = 161.0f;
    m.forward(2) = -1.0f;
    r.call(scene3d::fn::setup_model_instance, model, figure, 0u, options);
    r.call(scene3d::fn::start_instance_script, model, ram::body_model_script);
    // Puts the current variant on the new instance, since step_body_variant applies it only when
    // it changes.
    r.call(scene3d::fn::apply_palette_ramp_to_instance, model,
           int32_t{static_cast<int16_t>(measure_of(r, variant).get())});
    r.ret(0);
}

// A fixed fraction of the way between the two presets a frame, stopping on the target.
void ease_toward(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ease_toward);
    // The start serves only to size the step; the movement itself continues from the current
    // value.
    const auto [current, start, target] = r.args<float, float, float>();
    if (current == target) {
        r.ret(current);
        return;
    }
    // The step depends on the whole distance between the presets, not on what remains, so the
    // speed is constant. With a factor of 0.1 and presets 0 and 10, each call moves by 1.
    const auto step = static_cast<float>(ram::body_ease_factor(rdram) * static_cast<double>(target - start));
    const float next = current + step;
    // The sign of the step tells which side of the target counts as overshoot. Returning the
    // target itself there makes the equality test above succeed on the next call.
    if (step > 0.0f) {
        r.ret(next < target ? next : target);
    } else {
        r.ret(next > target ? next : target);
    }
}

// value + or - a double step, stored as a float.
float stepped(float value, double step) { return static_cast<float>(static_cast<double>(value) + step); }

void drive_body_model(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::drive_body_model);
    constexpr uint16_t c_right = 0x0001, c_left = 0x0002, c_down = 0x0004, c_up = 0x0008;
    constexpr uint16_t d_right = 0x0100, d_left = 0x0200, d_down = 0x0400, d_up = 0x0800;
    const float h = measure_of(r, height);
    // Proportions are set on each run from the working floats, cut to whole numbers, so the
    // handlers need not touch the model when height or weight changes.
    r.call(scene3d::fn::set_instance_body_proportions, model, int32_t{static_cast<int16_t>(h)},
           int32_t{static_cast<int16_t>(build_of(r, h, measure_of(r, weight)))});
    const model_instance m = r.view<model_instance>(model);
    // Preset 1 is the view for the variant, and preset 0 the one for height and weight.
    const uint32_t k = cursor_of(r) == variant ? 1 : 0;
    for (uint32_t axis = 0; axis < 3; axis++) {
        // Each preset is three consecutive floats. With the cursor on the variant, axis 2 starts
        // from entry 2 and aims at entry 5. Moving the cursor during the slide swaps the two, and
        // the model turns back from where it is.
        const float start = r.at(ram::body_view_presets, 3 * (1 - k) + axis),
                    target = r.at(ram::body_view_presets, 3 * k + axis);
        m.position(axis) = r.call<float>(fn::ease_toward, m.position(axis).get(), start, target);
    }
    // The first controller turns the model, up to 2.0 either way.
    const uint16_t first = r.at(::us::ram::input_repeat_records, 0).held();
    mem_ref<float> turn = r.span<float>(model + 0x5C, 1)[0];
    // Right is tested first, so it wins when both directions are held. With neither held the turn
    // stays where it was left.
    if ((first & c_right) != 0) {
        turn = stepped(turn, r.at(ram::body_turn_steps, 0));
        if (turn >= 2.0f) {
            turn = 2.0f;
        }
    } else if ((first & c_left) != 0) {
        // The table holds a separate step size for each direction; the left one is negated here.
        turn = stepped(turn, -r.at(ram::body_turn_steps, 1));
        if (turn <= -2.0f) {
            turn = -2.0f;
        }
    }
    // The second controller moves three floats of the model's script record, unbounded.
    const uint16_t second = r.at(::us::ram::input_repeat_records, 1).held();
    // The entries pair up by position: left and right drive the first float, down and up the
    // second, and the C buttons down and up the third.
    const uint16_t lowers[3] = {d_left, d_down, c_down}, raises[3] = {d_right, d_up, c_up};
    for (uint32_t f = 0; f < 3; f++) {
        // The floats lie at +0x2C, +0x30 and +0x34, and each has two step sizes, lowering first:
        // the third uses entries 4 and 5. If both directions are held, the value is lowered.
        mem_ref<float> v = r.span<float>(ram::body_model_script + 0x2C + 4 * f, 1)[0];
        if ((second & lowers[f]) != 0) {
            v = stepped(v, -r.at(ram::body_script_steps, 2 * f));
        } else if ((second & raises[f]) != 0) {
            v = stepped(v, r.at(ram::body_script_steps, 2 * f + 1));
        }
    }
}

// Sprites.

void measure_digit_place_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::measure_digit_place_routine);
    const sprite_record s = r.arg<sprite_record>();
    const uint32_t i = item_of(r, s);
    // Three items make up a measure, so i / 3 selects the shared line while x is given per digit.
    r.call(frontend::fn::set_fe_sprite_position, s.addr(), int32_t{r.at(ram::measure_digit_x, i).get()},
           int32_t{r.at(ram::measure_digit_y, i / 3).get()});
    r.call(s48::fn::set_sprite_word_table, ram::body_digit_images);
    r.ret(0);
}

// Digits 0-2 the height, 3-5 the weight (its hundreds only when there are any, the other two
// moved in to close the gap), 6-7 the variant shown from 1.
void func_802B7D6C_ovl_3C9B50(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_802B7D6C_ovl_3C9B50);
    const auto [task, s] = r.args<uint32_t, sprite_record>();
    static_cast<void>(task);
    const uint32_t i = item_of(r, s), m = i / 3;
    // Limits the index to the three measures. The float is cut to a whole number, so a weight of
    // 68.7 reads 68.
    const int32_t n = static_cast<int16_t>(measure_of(r, std::min<uint32_t>(m, 2)).get());
    int32_t digit = 0;
    switch (i) {
    case 0:
        digit = n / 100;
        break;
    case 1:
        digit = n / 10 % 10;
        break;
    case 2:
        digit = n % 10;
        break;
    case 3:
        digit = n / 100;
        // Written both ways, so the hundreds digit returns when the weight reaches 100 again.
        s.draw_state() = digit != 0 ? 1 : 0;
        break;
    case 4:
        digit = n / 10 % 10;
        // Must use the same test as the units below, or the two digits would drift apart. A weight
        // of 68 puts them at 105 and 116, and 102 puts them at 110 and 122.
        s.x() = static_cast<int16_t>(n / 100 != 0 ? 110 : 105);
        break;
    case 5:
        digit = n % 10;
        s.x() = static_cast<int16_t>(n / 100 != 0 ? 122 : 116);
        break;
    case 6:
        // The stored 0 to 7 appears as 1 to 8, so within that range the tens digit is hidden and
        // the units digit stands at 110.
        digit = (n + 1) / 10 % 10;
        s.draw_state() = digit != 0 ? 1 : 0;
        break;
    case 7:
        digit = (n + 1) % 10;
        s.x() = static_cast<int16_t>((n + 1) / 10 != 0 ? 116 : 110);
        break;
    default:
        break;
    }
    r.call(s48::fn::set_sprite_word30_from_table, s.addr(), static_cast<int8_t>(digit));
    // The digits dim only when the flag is exactly 1, whereas dim_marker_routine accepts any
    // non-zero flag. The digits of the measure under the cursor keep palette 2.
    const bool dimmed = ram::body_dim_flag(rdram) == 1 && static_cast<int32_t>(m) != cursor_of(r);
    r.call(gfx2d::fn::set_sprite_palette, s.addr(), uint16_t{130}, static_cast<uint16_t>(dimmed ? 5 : 2));
}

void measure_marker_select(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::measure_marker_select);
    const auto [task, s] = r.args<uint32_t, sprite_record>();
    static_cast<void>(task);
    // The choice depends on the item alone, so it is made once here and the chosen step need not
    // repeat it.
    r.call(frontend::fn::set_next_step, item_of(r, s) == 2 ? fn::measure_frame_step : fn::measure_marker_step);
}

// The height marker climbs from y 186 at 150 cm to 76 at 200 cm; the build marker stands at
// the gauge's x.
void measure_marker_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::measure_marker_step);
    const auto [task, s] = r.args<uint32_t, sprite_record>();
    static_cast<void>(task);
    const uint16_t i = item_of(r, s);
    if (i == 0) {
        const auto h = static_cast<int32_t>(measure_of(r, height).get());
        // Integer arithmetic, 110 pixels over 50 cm: 175 cm gives 186 - 2750 / 50 = 131, and 151
        // cm gives 186 - 110 / 50 = 184, the fraction being dropped.
        s.y() = static_cast<int16_t>(186 - (110 * h - 16500) / 50);
    } else if (i == 1) {
        // Uses the stored x instead of computing it, so the marker is right only if the code that
        // changed the weight has refreshed it.
        s.x() = static_cast<int16_t>(static_cast<int32_t>(ram::build_gauge_x(rdram).get()));
    }
}

// The frame round the chosen measure's digits, as wide as its number.
void measure_frame_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::measure_frame_step);
    const auto [task, s] = r.args<uint32_t, sprite_record>();
    static_cast<void>(task);
    const int8_t c = cursor_of(r);
    const uint32_t m = static_cast<uint32_t>(std::clamp<int32_t>(c, 0, 2));
    // The variant is counted from 1 here, as its digits show it, so that the width matches the
    // number on screen.
    const int32_t v = static_cast<int32_t>(measure_of(r, m).get()) + (c == variant ? 1 : 0);
    int32_t x = 98;
    // A height of 175 takes the wide frame at x 92, a weight of 68 the middle one at 98, and a
    // variant shown as 4 the narrow one at 104.
    if (v / 100 != 0) {
        s.image_word() = 0x802BCFA0;
        x = 92;
    } else if (v / 10 == 0) {
        s.image_word() = 0x802BCFD0;
        x = 104;
    } else {
        s.image_word() = 0x802BCBBC;
    }
    r.call(frontend::fn::set_fe_sprite_position, s.addr(), x, int32_t{r.at(ram::measure_digit_y, m).get()});
}

void place_body_cursor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_body_cursor);
    const sprite_record s = r.arg<sprite_record>();
    r.call(frontend::fn::set_fe_sprite_position, s.addr(), 38,
           int32_t{r.at(ram::body_cursor_rows, item_of(r, s)).get()});
    r.ret(0);
}

void body_cursor_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::body_cursor_step);
    const auto [task, s] = r.args<uint32_t, sprite_record>();
    s.draw_state() = 1;
    // place_body_cursor receives only the sprite and finds its row through item_of, so the cursor
    // has to be written to the motion record before that call.
    r.view<sprite_motion>(s.motion_record()).parameter() = static_cast<uint16_t>(cursor_of(r));
    r.call(fn::place_body_cursor, s.addr());
    r.call(s48::fn::pulse_sprite_colour, task, s.addr());
}

void dim_marker_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::dim_marker_routine);
    const auto [task, s] = r.args<uint32_t, sprite_record>();
    static_cast<void>(task);
    // Marks the measures that are not under the cursor, and only while the dim flag is set; the
    // state is written on each run, so the marks follow the cursor.
    s.draw_state() = ram::body_dim_flag(rdram) != 0 && static_cast<int32_t>(item_of(r, s)) != cursor_of(r) ? 1 : 0;
}

void scale_image_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::scale_image_routine);
    const sprite_record s = r.arg<sprite_record>();
    s.image_word() = item_of(r, s) == 0 ? 0x802BCBEC : 0x802BCC94;
    r.ret(0);
}

void scale_place_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::scale_place_routine);
    const sprite_record s = r.arg<sprite_record>();
    switch (item_of(r, s)) {
    case 0:
        s.image_word() = 0x802BCB98;
        // The y of 131 is the one measure_marker_step gives for 175 cm. That step writes only y
        // for item 0, so x has to be set here.
        r.call(frontend::fn::set_fe_sprite_position, s.addr(), 285, 131);
        break;
    case 1:
        s.image_word() = 0x802BCBB0;
        // The reverse case: for item 1 the step writes only x, so y 211 comes from here. The x of
        // 217 is the middle of the gauge.
        r.call(frontend::fn::set_fe_sprite_position, s.addr(), 217, 211);
        break;
    case 2:
        // The same image as the two-digit frame in measure_frame_step, which sets the position
        // itself, so none is given here.
        s.image_word() = 0x802BCBBC;
        break;
    default:
        break;
    }
    r.ret(0);
}

} // namespace

routine_table body_editor_routines() {
    // The previous and next entries use steps 2 and 1 modulo 3. The lower and raise entries share
    // one template with changes of 1 or 5, which apply to whichever measure the cursor is on.
    static constexpr routine_entry table[] = {
        US_ROUTINE(body_editor_entry),
        US_ROUTINE(body_editor_setup),
        US_TEMPLATE_ROUTINE(body_editor_frame, menu_template::menu_frame<fn::body_editor_frame, ram::body_handlers>),
        US_ROUTINE(body_editor_confirm),
        US_ROUTINE(body_editor_back),
        US_TEMPLATE_ROUTINE(body_editor_prev, move_body_cursor<fn::body_editor_prev, 2>),
        US_TEMPLATE_ROUTINE(body_editor_next, move_body_cursor<fn::body_editor_next, 1>),
        US_TEMPLATE_ROUTINE(body_editor_lower, adjust_by<fn::body_editor_lower, -1>),
        US_TEMPLATE_ROUTINE(body_editor_raise, adjust_by<fn::body_editor_raise, 1>),
        US_TEMPLATE_ROUTINE(body_editor_lower_five, adjust_by<fn::body_editor_lower_five, -5>),
        US_TEMPLATE_ROUTINE(body_editor_raise_five, adjust_by<fn::body_editor_raise_five, 5>),
        US_TEMPLATE_ROUTINE(body_editor_ignore_input_802b8db8, no_effect<fn::body_editor_ignore_input_802b8db8>),
        US_TEMPLATE_ROUTINE(body_editor_ignore_input_802b8dc0, no_effect<fn::body_editor_ignore_input_802b8dc0>),
        US_ROUTINE(init_body_editor),
        US_ROUTINE(store_body_measures),
        US_ROUTINE(adjust_body_measure),
        US_ROUTINE(step_body_variant),
        US_ROUTINE(compute_build_gauge_x),
        US_ROUTINE(setup_body_model),
        US_ROUTINE(drive_body_model),
        US_ROUTINE(ease_toward),
        US_ROUTINE(measure_digit_place_routine),
        US_ROUTINE(func_802B7D6C_ovl_3C9B50),
        US_ROUTINE(measure_marker_select),
        US_ROUTINE(measure_marker_step),
        US_ROUTINE(measure_frame_step),
        US_ROUTINE(place_body_cursor),
        US_ROUTINE(body_cursor_step),
        US_TEMPLATE_ROUTINE(body_cursor_start, pulse_cursor_start<fn::body_cursor_start, fn::body_cursor_step>),
        US_TEMPLATE_ROUTINE(
            measure_mark_12_routine,
            mark_by_cursor<fn::measure_mark_12_routine, s48::fn::mark_sprite_palette_12, ram::body_cursor>),
        US_TEMPLATE_ROUTINE(
            measure_mark_14_routine,
            mark_by_cursor<fn::measure_mark_14_routine, s48::fn::mark_sprite_palette_14, ram::body_cursor>),
        US_TEMPLATE_ROUTINE(measure_item_palette_step,
                            menu_template::cursor_item_palette_step<fn::measure_item_palette_step, ram::body_cursor>),
        US_ROUTINE(dim_marker_routine),
        US_TEMPLATE_ROUTINE(body_fade_routine, fade_frame<fn::body_fade_routine, 7, 0x802BCCC4>),
        US_ROUTINE(scale_image_routine),
        US_ROUTINE(scale_place_routine),
        US_TEMPLATE_ROUTINE(set_image_word_routine_802b85a8,
                            set_image_word_routine<fn::set_image_word_routine_802b85a8, 0x802BCAFC>),
        US_TEMPLATE_ROUTINE(set_image_word_routine_802b85bc,
                            set_image_word_routine<fn::set_image_word_routine_802b85bc, 0x802BCB2C>),
        US_TEMPLATE_ROUTINE(set_image_word_routine_802b85d0,
                            set_image_word_routine<fn::set_image_word_routine_802b85d0, 0x802BCB38>),
        US_TEMPLATE_ROUTINE(set_image_word_routine_802b85e4,
                            set_image_word_routine<fn::set_image_word_routine_802b85e4, 0x802BCB14>),
        US_TEMPLATE_ROUTINE(set_image_word_routine_802b85f8,
                            set_image_word_routine<fn::set_image_word_routine_802b85f8, 0x802BCB20>),
        US_TEMPLATE_ROUTINE(set_image_word_routine_802b8908,
                            set_image_word_routine<fn::set_image_word_routine_802b8908, 0x802BCCD0>),
        US_TEMPLATE_ROUTINE(set_image_word_routine_802b8944,
                            set_image_word_routine<fn::set_image_word_routine_802b8944, 0x802BCD24>),
        US_TEMPLATE_ROUTINE(set_image_word_routine_802b8a24,
                            set_image_word_routine<fn::set_image_word_routine_802b8a24, 0x802BCD78>),
    };
    return {section, table};
}

} // namespace us::screens::s28
