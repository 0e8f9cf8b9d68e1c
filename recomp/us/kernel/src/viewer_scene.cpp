// The development viewer the scene table can reach: any animation on the match's 34 model
// instances, the light, fog and colour-scale triples and the first instance's node placement
// edited from four controllers, and the placements written into the game's tables in RAM.
#include "us_kernel/routines.hpp"

#include <iterator>

#include "buttons.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/game_state.hpp"
#include "us_common/routine.hpp"

namespace us::kernel {
namespace {

using namespace buttons;

// Numbers run from 0 to 218. Classes 0 and 1 use three numbers for one animation, so 219 numbers
// cover animations 0 to 72.
constexpr int32_t animation_count = 219;
// The highest index, not a count: the range check on the playback index adds 1.
constexpr int32_t last_playback = 527;
constexpr int32_t node_count = 19;
constexpr uint32_t instance_count = 34;
constexpr uint32_t instance_size = 256;
constexpr uint32_t instance_flags = 0x74;
// Three 4-byte floats for each of the 19 nodes, 228 bytes a row.
constexpr uint32_t placement_row = node_count * 12;
constexpr int32_t model_limit = 24;
constexpr int32_t model_fallback = 15;
constexpr uint32_t flag_operation = 12;
constexpr uint8_t flag_frame_pacing = 0x08;
constexpr uint32_t back_scene = 11;

// One controller's buttons, copied once per call, so that every edit in that call tests the same
// state.
struct pad {
    uint16_t held, pressed;
    bool has(uint16_t b) const { return (pressed & b) != 0; }
    // Held buttons count too while Z is held on the same controller.
    bool fine(uint16_t b) const { return (((held & Z) != 0 ? held | pressed : pressed) & b) != 0; }
};

// Controller records lie 10 bytes apart, so port 2 starts 20 bytes into the block; the held word
// is at +2 and the pressed word at +4.
pad read_pad(const routine& r, uint32_t port) {
    const uint32_t at = game_state::current(r).addr() + game_state::controllers_offset + 10 * port;
    return {load<uint16_t>(r.rdram(), at + 2), load<uint16_t>(r.rdram(), at + 4)};
}

// Goes to the opposite end instead of taking a remainder: with a count of 3, 3 gives 0 and -1
// gives 2, but 5 also gives 0. It suits steps of one.
int32_t wrap(int32_t v, int32_t count) { return v < 0 ? count - 1 : v >= count ? 0 : v; }
int32_t wrap_animation_number(int32_t n) { return n >= animation_count ? 0 : n < 0 ? animation_count - 1 : n; }

// A placement control: a coarse step snapped to its grid, or a step of 1 with Z held.
int32_t step_on_grid(int32_t value, int32_t delta, int32_t grid, bool fine, int32_t lo, int32_t hi) {
    // Only the sign of delta counts in a fine step: 160 with delta 25 becomes 161.
    int32_t v = value + (fine ? (delta > 0 ? 1 : -1) : delta);
    if (!fine) {
        // The coarse sum is cut down to a multiple of the grid: 160 + 25 = 185 becomes 175. Limits
        // come after this, so 160 - 25 = 135 becomes 125 and then the lower limit of 150.
        v = v / grid * grid;
    }
    return v < lo ? lo : v > hi ? hi : v;
}

// The first instance begins with 19 pointers, one per node, 76 bytes in all and so ahead of its
// flags word at 0x74. The check keeps a bad node number from reading other fields as a pointer.
uint32_t node_object(const routine& r, int32_t node) {
    r.require_index(static_cast<uint32_t>(node), node_count, "node object");
    return load<uint32_t>(r.rdram(), scene3d::ram::model_instances + 4 * static_cast<uint32_t>(node));
}

void edit_triple(const routine& r, const pad& p2) {
    uint8_t* rdram = r.rdram();
    // With Z held the held buttons replace the pressed ones, so A or B changes the component on
    // every call; without Z each press counts once.
    const bool z = (p2.held & Z) != 0;
    const uint16_t buttons = z ? p2.held : p2.pressed;
    // Both selections are read before START and UP can move them, so a colour change in the same
    // call still goes to the old component.
    const int32_t t = ram::viewer_triple(rdram);
    const int32_t c = ram::viewer_component(rdram);
    r.require_index(static_cast<uint32_t>(t), 5, "colour triple");
    r.require_index(static_cast<uint32_t>(c), 3, "colour component");
    if ((buttons & (A | B)) != 0) {
        const uint32_t triple = ram::viewer_triples[t];
        const uint32_t at = triple + 4 * static_cast<uint32_t>(c);
        const int32_t v = load<int32_t>(rdram, at) + ((buttons & A) != 0 ? -1 : 1);
        // The mask keeps a component in 0 to 255 and lets it run round: 0 - 1 is stored as 255,
        // and 255 + 1 as 0.
        store<int32_t>(rdram, at, v & 0xFF);
        // Indexed by the same number as viewer_triples, so both lists must keep the same order.
        // The setter gets the whole triple, read back after the store.
        static constexpr fn_addr setters[] = {gfx2d::fn::set_colour_scale, gfx2d::fn::set_colour_triple_0,
                                              gfx2d::fn::set_fog_colour, gfx2d::fn::set_colour_triple_1,
                                              gfx2d::fn::set_colour_triple_3};
        r.call(setters[t], load<uint32_t>(rdram, triple), load<uint32_t>(rdram, triple + 4),
               load<uint32_t>(rdram, triple + 8));
    }
    if (p2.has(START)) {
        ram::viewer_component(rdram) = wrap(c + 1, 3);
    }
    if (p2.has(UP)) {
        ram::viewer_triple(rdram) = wrap(t + 1, 5);
    }
    if (p2.has(R)) {
        ram::viewer_step(rdram) = 0.01f;
    }
    if (p2.has(L)) {
        // Sets the three placement floats of the node selected for controller 3 to 1.0, not to 0.
        const uint32_t node = node_object(r, ram::viewer_node(rdram));
        for (uint32_t axis = 0; axis < 3; axis++) {
            store<float>(rdram, node + 0x0C + 4 * axis, 1.0f);
        }
    }
}

// Controller 3 moves the selected node by the step; node 0 by the step times its own factors.
void move_node(const routine& r, const pad& p3) {
    uint8_t* rdram = r.rdram();
    const int32_t selected = ram::viewer_node(rdram);
    const uint32_t node = node_object(r, selected);
    // The position in this list also picks the double at viewer_node_factors + 8 * i for node 0,
    // so reordering the entries would pair buttons with other factors.
    constexpr struct {
        uint16_t button;
        uint32_t offset;
        float sign;
    } moves[] = {{UP, 0x10, 1}, {DOWN, 0x10, -1}, {LEFT, 0x0C, -1}, {RIGHT, 0x0C, 1}, {C_RIGHT, 0x14, 1},
                 {C_LEFT, 0x14, -1}};
    for (uint32_t i = 0; i < std::size(moves); i++) {
        if (!p3.fine(moves[i].button)) {
            continue;
        }
        const float step = ram::viewer_step(rdram);
        const float v = load<float>(rdram, node + moves[i].offset);
        // For node 0 the factor is a double, so the sum is made in double and rounded to float
        // once; the other nodes stay in float throughout.
        const float moved =
            selected == 0 ? static_cast<float>(v + moves[i].sign * step * load<double>(rdram, ram::viewer_node_factors + 8 * i))
                          : v + moves[i].sign * step;
        store<float>(rdram, node + moves[i].offset, moved);
    }
    if (p3.fine(C_UP)) {
        // The limit applies before the increment, so the stored step may pass 1.0 by one
        // increment; the next C_UP starts from 1.0 again.
        const float step = ram::viewer_step(rdram) > 1.0f ? 1.0f : ram::viewer_step(rdram);
        ram::viewer_step(rdram) = static_cast<float>(step + ram::viewer_step_up(rdram));
    }
    if (p3.fine(C_DOWN)) {
        const float step = ram::viewer_step(rdram) < ram::viewer_step_floor(rdram) ? 1e-7f : ram::viewer_step(rdram);
        ram::viewer_step(rdram) = static_cast<float>(step - ram::viewer_step_down(rdram));
    }
    if (p3.fine(R)) {
        ram::viewer_node(rdram) = wrap(selected + 1, node_count);
    }
    if (p3.fine(L)) {
        // Reads the selection again, so R and L in the same call cancel out: 18 goes to 0 and back
        // to 18.
        ram::viewer_node(rdram) = wrap(ram::viewer_node(rdram) - 1, node_count);
    }
}

void edit_placement(const routine& r, const pad& p4) {
    uint8_t* rdram = r.rdram();
    const bool fine = (p4.held & Z) != 0;
    // These need a new press even with Z held: Z only makes the step 1, it does not repeat it. UP
    // wins over DOWN, and RIGHT over LEFT below.
    if (p4.has(UP) || p4.has(DOWN)) {
        ram::viewer_row_value(rdram) =
            step_on_grid(ram::viewer_row_value(rdram), p4.has(UP) ? 25 : -25, 25, fine, 150, 200);
    }
    if (p4.has(LEFT) || p4.has(RIGHT)) {
        ram::viewer_table_choice(rdram) =
            step_on_grid(ram::viewer_table_choice(rdram), p4.has(RIGHT) ? 50 : -50, 50, fine, 0, 100);
    }
    if (!p4.has(START)) {
        return;
    }
    const int32_t choice = ram::viewer_table_choice(rdram);
    // Only exactly 0 and 50 choose the first two tables; 100, or a fine value such as 51, chooses
    // the third.
    const uint32_t table = ram::viewer_placement_tables[choice == 0 ? 0 : choice == 50 ? 1 : 2];
    // 150, 175 and 200 give rows 0, 1 and 2; a fine value between them falls to the lower row, as
    // 174 gives 0.
    const int32_t row = (ram::viewer_row_value(rdram) - 150) / 25;
    r.require_index(static_cast<uint32_t>(row), 3, "placement row");
    for (int32_t n = 0; n < node_count; n++) {
        const uint32_t node = node_object(r, n);
        for (uint32_t axis = 0; axis < 3; axis++) {
            // Rows, then nodes, then axes: row 1, node 2, axis 1 lies at 228 + 24 + 4 = 256 bytes
            // into the table.
            store<float>(rdram, table + placement_row * static_cast<uint32_t>(row) + 12 * static_cast<uint32_t>(n) + 4 * axis,
                         load<float>(rdram, node + 0x0C + 4 * axis));
        }
    }
}

// Turns the number and the current class into an animation and flags, then applies them to all 34
// instances. The classes go in pairs with the same animations; the odd one of a pair adds flag
// 0x2.
void set_viewer_animation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_viewer_animation);
    const int32_t n = r.arg<int32_t>();
    const int32_t cls = ram::viewer_class(rdram);
    uint32_t flags = 0x40000000;
    uint32_t animation = 0;
    if ((cls & 1) != 0) {
        flags |= 0x2;
    }
    switch (cls) {
    case 0:
    case 1:
        // Number 7 in class 1 gives animation 2 with flags 0x40000003.
        animation = static_cast<uint32_t>(r.div(n, 3));
        if (r.rem(n, 3) == 1) {
            flags |= 0x1;
        } else if (r.rem(n, 3) == 2) {
            // The third variant drops the odd class's 0x2, so number 8 gives animation 2 with
            // flags 0x40000004 in class 0 and class 1 alike.
            flags = (flags & ~0x6u) | 0x4;
        }
        break;
    case 2:
    case 3:
        // The number repeats every 6 here, so 8 gives 0x28078; classes 4 and 5 repeat every 4, and
        // 6 and 7 ignore it.
        animation = 0x28076 + static_cast<uint32_t>(r.rem(n, 6));
        break;
    case 4:
    case 5:
        animation = 0x1007C + static_cast<uint32_t>(r.rem(n, 4));
        break;
    case 6:
    case 7:
        animation = 0x30080;
        break;
    default:
        r.fatal("animation class %d is outside 0 to 7\n", cls);
    }
    r.call(scene3d::fn::clear_texture_cache);
    for (uint32_t i = 0; i < instance_count; i++) {
        // Only the first instance also gets the top flag bit.
        r.call(scene3d::fn::apply_instance_appearance, scene3d::ram::model_instances + instance_size * i, animation, 0u,
               flags | (i == 0 ? 0x80000000u : 0));
    }
}

// One call is one step of the viewer: edits first, then either a scene change, a restarted
// animation or the next frame number. The first two return early, so the frame does not advance in
// those calls.
void run_scene_viewer(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_scene_viewer);
    const pad p1 = read_pad(r, 0), p2 = read_pad(r, 1), p3 = read_pad(r, 2), p4 = read_pad(r, 3);
    if (p1.has(Z)) {
        ram::global_flags(rdram) &= static_cast<uint8_t>(~flag_frame_pacing);
        if (ram::viewer_model(rdram) > model_limit) {
            ram::viewer_model(rdram) = model_fallback;
        }
        const uint32_t model = static_cast<uint32_t>(ram::viewer_model(rdram));
        r.call(scene3d::fn::load_model, model);
        // The placing call's result is what the animation command works on, so load, place and
        // command must stay in this order.
        const uint32_t placed = r.call<uint32_t>(scene3d::fn::place_model_third_step, model);
        r.call(scene3d::fn::apply_animation_command, placed, flag_operation, 0u, 0u, 0u, 0.0f);
    }
    if (p1.has(RIGHT)) {
        match::ram::second_condition(rdram) = static_cast<uint8_t>(wrap(match::ram::second_condition(rdram) + 1, 3));
    }
    if (p1.has(DOWN)) {
        ram::viewer_variant(rdram) = wrap(ram::viewer_variant(rdram) + 1, 20);
        r.call(scene3d::fn::load_panorama_tiles, static_cast<uint32_t>(ram::viewer_variant(rdram)));
    }
    if (p1.has(UP)) {
        ram::match_condition(rdram) = static_cast<uint8_t>(wrap(ram::match_condition(rdram) + 1, 4));
        r.call(scene3d::fn::create_hook_object_once);
    }
    edit_triple(r, p2);
    // Runs before move_node, so START on controller 4 stores the positions as they were before
    // controller 3's moves in this call.
    edit_placement(r, p4);
    move_node(r, p3);

    if (p1.has(START)) {
        // The cast to 8 bits closes the cycle: 10 goes to 255, and 255 + 1 becomes 0. Without it
        // 256 would count as above 10 and the value would stay at 255.
        const uint8_t count = static_cast<uint8_t>(scene3d::ram::match_venue(rdram) + 1);
        scene3d::ram::match_venue(rdram) = count > 10 ? uint8_t{255} : count;
        r.call(fn::request_scene, back_scene);
        return;
    }
    bool restart = false;
    if (p2.has(C_LEFT) || p2.has(C_RIGHT)) {
        const int32_t i = ram::viewer_playback_index(rdram) + (p2.has(C_RIGHT) ? 1 : -1);
        // Stops at 0 and 527 instead of wrapping, unlike the animation number and the class.
        ram::viewer_playback_index(rdram) = i < 0 ? 0 : i > last_playback ? last_playback : i;
        ram::viewer_frame(rdram) = 0;
        restart = true;
    }
    if (p2.has(C_UP) || p2.has(C_DOWN)) {
        // May leave the range for a moment; the restart block wraps it before it is used.
        ram::viewer_animation(rdram) = ram::viewer_animation(rdram) + (p2.has(C_DOWN) ? 1 : -1);
        restart = true;
    }
    if (p2.has(RIGHT) || p2.has(LEFT)) {
        ram::viewer_class(rdram) = wrap(ram::viewer_class(rdram) + (p2.has(RIGHT) ? 1 : -1), 8);
        restart = true;
    }
    if (restart) {
        ram::viewer_animation(rdram) = wrap_animation_number(ram::viewer_animation(rdram));
        r.call(fn::set_viewer_animation, ram::viewer_animation(rdram).get());
        return;
    }
    for (uint32_t i = 0; i < instance_count; i++) {
        const uint32_t at = scene3d::ram::model_instances + instance_size * i + instance_flags;
        // Clears bit 0 of each instance's flags word and leaves the other bits alone.
        store<uint32_t>(rdram, at, load<uint32_t>(rdram, at) & ~1u);
    }
    const int32_t index = ram::viewer_playback_index(rdram);
    r.require_index(static_cast<uint32_t>(index), last_playback + 1, "playback entry");
    const int32_t frame = ram::viewer_frame(rdram) + 1;
    const int32_t frames = load<uint16_t>(rdram, scene3d::ram::anim_last_frames + 2 * static_cast<uint32_t>(index));
    // The table holds the last frame's number, not a count: with 30, frame 30 is still reached and
    // the next call goes to 0.
    ram::viewer_frame(rdram) = frame > frames ? 0 : frame;
}

} // namespace

routine_table viewer_scene_routines() {
    // Static storage keeps the entries in place after the function returns.
    static constexpr routine_entry table[] = {
        US_ROUTINE(set_viewer_animation),
        US_ROUTINE(run_scene_viewer),
    };
    return {main_segment, table};
}

} // namespace us::kernel
