// What the knockout round screen's display scripts call. The team side: per slot on screen a
// plate (frame, band, name, badge, the first user team's marker), the 3D emblems that follow
// the plates and appear from the headings their rounds need, and the turning trophy. The
// bracket side: lines and result numbers of played fixtures, connectors by who went through,
// stage-gated lines, heading markers, the round heading and numbers, the half arrows and the
// slide between the two views. Every step reads the bracket tables the set-up built each frame;
// nothing here changes the screen's state but the view request the slide consumes.
#include "us_screens/routines.hpp"

#include <cstdint>
#include <tuple>

#include "round_heading.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/competition.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/routine.hpp"
#include "us_common/scene_object.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"

namespace us::screens::s40 {
namespace {

// Used for an empty bracket slot and for an empty team id alike. entrant_team hands it through
// unchanged, so callers have a single value to test.
constexpr uint8_t empty_team = 0xFF;
// The answer of get_user_team_code for a team that belongs to no user; show_if_user_team shows its
// sprite for other answers.
constexpr uint8_t other_team_code = 4;
// The scales are kept as the bit patterns of 32-bit floats and written through the _bits
// accessors, so exactly these bits reach the object without a conversion.
constexpr uint32_t emblem_scale_bits = 0x3B89A027;       // 0.0042
constexpr uint32_t late_emblem_scale_bits = 0x3BB78034;  // 0.0056
constexpr uint32_t trophy_scale_bits = 0x3D99999A;       // 0.075
constexpr uint16_t heading_list = 54;
constexpr uint32_t team_plate_group = 10;
constexpr uint32_t empty_plate_index = 45;
// Digit d is entry 80 + d, so digit 7 is entry 87.
constexpr uint32_t first_digit_entry = 80;
// The task local that holds a sprite task's 2D element (+0x5C) and the trophy's model (+0x60).
constexpr uint32_t element_local = (0x5C - 0x24) / 4;
// Locals are counted in four-byte words from task offset +0x24: (0x5C - 0x24) / 4 is local 14 and
// (0x60 - 0x24) / 4 is local 15.
constexpr uint32_t model_local = (0x60 - 0x24) / 4;

// This file tells two values apart: 6 is the eight-entrant bracket, and 7 is handled with it
// wherever there is no second half to show. Other values take the sixteen-entrant layout.
int16_t category(const routine& r) { return r.call<int16_t>(engine::fn::get_mode_category); }
// Says how far the competition has come. Gates and markers compare it with thresholds, so a higher
// value reveals later rounds.
uint8_t heading(const routine& r) { return ram::knockout_heading(r.rdram()); }
// The half of the bracket on screen, 0 or 1. It is multiplied by the number of slots one half has
// in a round, so another value would read the slots of a different round.
int16_t half(const routine& r) { return ram::knockout_half(r.rdram()); }
sprite_record sprite_at(const routine& r, uint32_t a) { return r.view<sprite_record>(a); }
uint32_t motion_of(const routine& r, uint32_t sprite) { return sprite_at(r, sprite).motion_record(); }
uint16_t parameter_of(const routine& r, uint32_t motion) { return r.view<sprite_motion>(motion).parameter(); }
// The slot parameter p: the low byte of the motion record's parameter.
uint32_t slot_param(const routine& r, uint32_t sprite) { return parameter_of(r, motion_of(r, sprite)) & 0xFFu; }
// Goes from the motion record to the task that owns it, which is where a sprite's line element and
// the trophy's model are kept.
fe_task task_of(const routine& r, uint32_t motion) { return r.view<fe_task>(r.view<sprite_motion>(motion).owner_task()); }
uint32_t line_element(const routine& r, uint32_t sprite) { return task_of(r, motion_of(r, sprite)).local(element_local); }
// Changes the draw state alone; position, image and alpha stay as they are, so a sprite can be
// shown again without being set up anew.
void set_visible(const sprite_record& s, bool visible) { s.draw_state() = visible ? 1 : 0; }
void update(const routine& r, uint32_t sprite) { r.call(frontend::fn::update_sprite, sprite, motion_of(r, sprite)); }
// Table bytes are unsigned, so these positions run from 0 to 255. Larger or negative ones need the
// signed halfword tables read by table_half.
uint8_t table_byte(const routine& r, uint32_t table, uint32_t i) { return r.span<uint8_t>(table + i, 1)[0]; }
// The index counts halfwords and not bytes: entry 3 lies 6 bytes into the table.
int16_t table_half(const routine& r, uint32_t table, uint32_t i) { return r.span<int16_t>(table + 2 * i, 1)[0]; }
void place(const routine& r, uint32_t sprite, int32_t x, int32_t y) { r.call(frontend::fn::set_fe_sprite_position, sprite, x, y); }
// A fixed x and a y per parameter.
void place_from(const routine& r, uint32_t sprite, uint32_t x_table, uint32_t y_table, uint32_t p) {
    place(r, sprite, table_byte(r, x_table, 0), table_byte(r, y_table, p));
}
// Callers return straight after this, so that no more work is done on the sprite of a task that is
// ending.
void end_task(const routine& r) { r.call(frontend::fn::end_current_task); }

// The team of a competition entry; an empty slot (0xFF) names none.
uint8_t entrant_team(const routine& r, uint8_t entrant) {
    // Has to come before the lookup: the entrant is passed on as a signed byte, so 0xFF would ask
    // for record -1.
    if (entrant == empty_team) {
        return empty_team;
    }
    return static_cast<uint8_t>(r.call<int32_t>(engine::fn::get_434_record_byte0, static_cast<int8_t>(entrant)));
}
// Bracket slots hold entrant numbers and not team numbers; entrant_team turns one into the other.
uint8_t entrant_at(const routine& r, uint32_t slot) { return r.at(engine::ram::bracket_slots, slot); }
// Eight slots per half: half 0 covers slots 0 to 7, and in half 1 parameter 3 is slot 11.
uint32_t first_view_slot(const routine& r, uint32_t p) { return static_cast<uint32_t>(half(r) * 8) + p; }
// Counts the slots of the rounds before: 8 + 4 = 12 with eight entrants, 16 + 8 + 4 = 28 with
// sixteen.
uint32_t last_round_slot(const routine& r, uint32_t p) { return (category(r) == 6 ? 12u : 28u) + p; }
// knockout_team_ids already holds teams, so the first view needs no entrant lookup;
// last_round_team goes through the bracket slot and the entrant's record.
uint8_t first_view_team(const routine& r, uint32_t p) { return r.at(ram::knockout_team_ids, first_view_slot(r, p)); }
uint8_t last_round_team(const routine& r, uint32_t p) { return entrant_team(r, entrant_at(r, last_round_slot(r, p))); }

// Steps receive (task, sprite); callbacks (sprite, motion) and answer 0 to the script.
enum class plate_view : uint8_t { first, last_round };
uint8_t plate_team(const routine& r, plate_view v, uint32_t p) {
    return v == plate_view::first ? first_view_team(r, p) : last_round_team(r, p);
}

// Steps of the team plates. A plate's team is its slot's in the first view, else its entrant's.
template <const routine_id& Id, plate_view V>
void show_if_user_team(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    // The team is looked up again on each run, so the plate follows when the half on screen
    // changes. An empty slot's 0xFF is passed on like a team number.
    const uint8_t team = plate_team(r, V, slot_param(r, sprite));
    set_visible(sprite_at(r, sprite), r.call<uint8_t>(frontend::shared::fn::get_user_team_code, team) != other_team_code);
    update(r, sprite);
}

// The frame: black and see-through on an empty slot, else dark blue.
void colour_frame(const routine& r, uint32_t sprite, uint8_t team) {
    const sprite_record s = sprite_at(r, sprite);
    const bool empty = team == empty_team;
    // Colour and alpha are both written in both cases, so a frame that turns from empty to filled
    // loses its see-through look: blue 0 with alpha 205 becomes blue 164 with alpha 255.
    r.call(engine::fn::set_sprite_rgb, sprite, 0u, 0u, empty ? 0u : 164u);
    s.alpha() = empty ? 205 : 255;
    update(r, sprite);
}

void colour_plate_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::colour_plate_frame);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    colour_frame(r, sprite, first_view_team(r, slot_param(r, sprite)));
}

// The final plates' frame reads the entrant of slot 28 + p whatever the bracket's size.
void colour_final_plate_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::colour_final_plate_frame);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    colour_frame(r, sprite, entrant_team(r, entrant_at(r, 28 + slot_param(r, sprite))));
}

// The band is blue-green (0, 224, 224) on a filled slot and black on an empty one. Both instances
// take the team from the first view's slot, and the alpha is not touched.
template <const routine_id& Id>
void colour_band(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    const uint32_t g = first_view_team(r, slot_param(r, sprite)) == empty_team ? 0u : 224u;
    r.call(engine::fn::set_sprite_rgb, sprite, 0u, g, g);
    update(r, sprite);
}

// Holds the addresses of two byte tables, not a position. The first byte of x serves every plate
// of the kind, while y has one byte per parameter. The constants below are passed as template
// references, so one body can serve several plates.
struct table_place {
    uint32_t x, y;
};
constexpr table_place plate_a{ram::plate_a_x, ram::plate_a_y};
// Shares plate_a's x table and brings its own y table, so a change to that x moves both kinds of
// plate.
constexpr table_place final_plate_a{ram::plate_a_x, ram::final_plate_a_y};
constexpr table_place plate_b{ram::plate_b_x, ram::plate_b_y};
constexpr table_place final_plate_b{ram::final_plate_b_x, ram::final_plate_b_y};
constexpr table_place plate_c{ram::plate_c_x, ram::plate_c_y};
constexpr table_place final_plate_c{ram::plate_c_x, ram::final_plate_c_y};
constexpr table_place marker_a{ram::marker_a_x, ram::marker_a_y};
constexpr table_place marker_c{ram::marker_c_x, ram::marker_c_y};
constexpr table_place marker_d{ram::marker_d_x, ram::marker_d_y};

// A script callback: it is handed the motion record directly and does not have to find it through
// the sprite. It places the sprite and leaves the update to others.
template <const routine_id& Id, const table_place& Place>
void place_plate(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    place_from(r, sprite, Place.x, Place.y, parameter_of(r, motion) & 0xFFu);
    r.ret(0);
}

// The name: yellow for the first user team, half see-through once the team is out; an empty
// slot shows the blank name 20 pixels left and 2 up.
template <const routine_id& Id, plate_view V, const table_place& Place>
void show_name(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    const uint32_t p = slot_param(r, sprite);
    const uint8_t team = plate_team(r, V, p);
    const int32_t x = table_byte(r, Place.x, 0);
    const int32_t y = table_byte(r, Place.y, p);
    const sprite_record s = sprite_at(r, sprite);
    // Both branches write image, position and alpha, so a slot can change between empty and filled
    // from one frame to the next. The offsets start from the table values each time and do not add
    // up.
    if (team == empty_team) {
        r.call(engine::fn::set_sprite_image, sprite, team_plate_group, empty_plate_index);
        place(r, sprite, x - 20, y - 2);
        s.alpha() = 128;
    } else {
        r.call(frontend::shared::fn::set_sprite_image_group10, sprite, team);
        place(r, sprite, x, y);
        r.call(frontend::shared::fn::set_user_team_colours, sprite, team);
        // is_team_out_of_round takes an entrant, so the team is first turned back into the number
        // of its record.
        const int32_t entrant = r.call<int32_t>(engine::fn::find_434_record_by_byte0, team);
        const uint8_t out = r.call<uint8_t>(frontend::fn::is_team_out_of_round, static_cast<uint8_t>(entrant),
                                            ram::knockout_round_current(rdram).get());
        // Written after the team colours, so this alpha is the one that stands. Just the answer 1
        // dims the name; other answers leave it opaque.
        s.alpha() = out == 1 ? 128 : 255;
    }
    update(r, sprite);
}

template <const routine_id& Id, plate_view V>
void draw_badge(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    r.call(frontend::shared::fn::set_user_team_marker, sprite, plate_team(r, V, slot_param(r, sprite)), 0u);
    update(r, sprite);
}

// Emblems.

void set_xy_scale(const scene_object& o, uint32_t bits) {
    // The z scale is left out on purpose of the emblems' set-up: create_bracket_emblems made it 0
    // and it stays so, as the emblems are flat.
    o.scale_x_bits() = bits;
    o.scale_y_bits() = bits;
}

void place_plate_emblem(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_plate_emblem);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    const uint32_t p = parameter_of(r, motion) & 0xFFu;
    place_from(r, sprite, ram::plate_emblem_x, ram::plate_emblem_y, p);
    // Needs create_bracket_emblems to have run, because the object address comes from its table.
    // This is where a first view emblem gets a size; until then its scale is 0.
    set_xy_scale(r.view<scene_object>(r.at(ram::knockout_emblems_first, p)), emblem_scale_bits);
    r.ret(0);
}

void start_plate_emblem(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_plate_emblem);
    // Placement and scale are done once by place_plate_emblem; from here on the task repeats the
    // follow step, which keeps emblem and plate together.
    r.call(frontend::fn::goto_step_now, fn::follow_plate_emblem);
    r.ret(0);
}

void follow_plate_emblem(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::follow_plate_emblem);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    const uint32_t p = slot_param(r, sprite);
    const uint32_t emblem = r.at(ram::knockout_emblems_first, p);
    const uint8_t team = first_view_team(r, p);
    // An empty slot's emblem loses its flag and keeps its last team data and position; both are
    // written again before the flag comes back.
    if (team == empty_team) {
        r.call(engine::fn::clear_object_flag_4000, emblem);
    } else {
        const sprite_record s = sprite_at(r, sprite);
        // Takes the sprite's position before the update below runs, whereas follow_later_emblem
        // updates the sprite first and then reads it.
        r.call(engine::fn::set_object_screen_position, emblem, int32_t{s.x()}, int32_t{s.y()});
        r.call(scene3d::fn::bind_object_data54, emblem, uint32_t{team});
        r.call(engine::fn::set_object_flag_4000, emblem);
    }
    update(r, sprite);
}

// The later rounds' emblems: the entrant of a bracket slot, emblem j of the later list. An
// empty slot's emblem is hidden, as the first view hides it, and shown again once filled.
enum class later_round : uint8_t { second, third, late, final };
// Finds the slot for parameter p in a later round. With knockout_first_round_slots at 16, half 1
// and p 1, the second round gives 16 + 4 + 1 = 21. The late and final slots do not depend on the
// half.
uint32_t later_slot(const routine& r, later_round which, uint32_t p) {
    switch (which) {
    case later_round::second: return ram::knockout_first_round_slots(r.rdram()) + static_cast<uint32_t>(half(r) * 4) + p;
    case later_round::third: return ram::knockout_round_mark_2(r.rdram()) + static_cast<uint32_t>(half(r) * 2) + p;
    case later_round::late: return 56 + p;
    default: return last_round_slot(r, p);
    }
}
// Where a round starts in the list of later emblems: second 0 to 3, third 4 and 5, late 6 to 9,
// final from 10. The parameter must therefore stay below 4, 2 and 4 in the first three, or it
// would take an emblem of the next round.
constexpr uint32_t later_emblem_base(later_round which) {
    return which == later_round::second ? 0 : which == later_round::third ? 4 : which == later_round::late ? 6 : 10;
}

template <const routine_id& Id, later_round Which>
void follow_later_emblem(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    const uint32_t p = slot_param(r, sprite);
    const uint8_t entrant = entrant_at(r, later_slot(r, Which, p));
    const uint32_t emblem = r.at(ram::knockout_emblems_later, later_emblem_base(Which) + p);
    // Updated before the empty test, so the sprite keeps running its script on both paths and its
    // position is current when the emblem is placed from it.
    update(r, sprite);
    // Returns before the team lookup and the scale, so an emblem whose slot has not been filled
    // yet also keeps the zero size it was created with.
    if (entrant == empty_team) {
        r.call(engine::fn::clear_object_flag_4000, emblem);
        return;
    }
    const uint8_t team = entrant_team(r, entrant);
    // Set here on each run and not in a placing callback as for the first view; the later emblems
    // have no such callback.
    set_xy_scale(r.view<scene_object>(emblem), late_emblem_scale_bits);
    const sprite_record s = sprite_at(r, sprite);
    r.call(frontend::fn::screen_to_plane_xy_offset, emblem, int32_t{s.x()}, int32_t{s.y()});
    r.call(scene3d::fn::bind_object_data54, emblem, uint32_t{team});
    // The flag is set last, after scale, position and team data, so the emblem appears complete.
    r.call(engine::fn::set_object_flag_4000, emblem);
}

// Heading gates: a sprite whose round the heading has not reached ends its task.
enum class gate : uint8_t { not_0, above_2, above_4, above_6, above_8, round3 };
// Answers whether a round may be drawn at heading h. Heading 3 passes not_0 and above_2 but not
// above_4. The default case is round3, which also asks for a bracket other than the eight-entrant
// one.
bool passes(const routine& r, gate g) {
    const uint8_t h = heading(r);
    switch (g) {
    case gate::not_0: return h != 0;
    case gate::above_2: return h > 2;
    case gate::above_4: return h > 4;
    case gate::above_6: return h > 6;
    case gate::above_8: return h > 8;
    default: return category(r) != 6 && h >= 7;
    }
}

// Decides once: either the task ends here or it moves on to Next, and the gate is not asked again.
// A heading that rises later needs a new task to bring the sprite in.
template <const routine_id& Id, gate G, const routine_id& Next>
void emblem_gate(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    if (!passes(r, G)) {
        end_task(r);
        return;
    }
    r.call(frontend::fn::set_next_step, Next);
}

void create_bracket_emblems(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_bracket_emblems);
    // Creates an object with all three scales 0, so it has no size on screen until
    // place_plate_emblem or follow_later_emblem gives it one.
    const auto create = [&r]() {
        const uint32_t object = r.call(scene3d::fn::create_grid_scene_object, 0u);
        r.call(engine::fn::add_object_entry_800a789c, object, 0u, 0u, 0u);
        const scene_object o = r.view<scene_object>(object);
        o.scale_x_bits() = 0;
        o.scale_y_bits() = 0;
        o.scale_z_bits() = 0;
        return object;
    };
    // Both loops take their length from the table itself, so enlarging a table also creates the
    // objects for it.
    for (uint32_t j = 0; j < ram::knockout_emblems_first.count; j++) {
        r.at(ram::knockout_emblems_first, j) = create();
    }
    for (uint32_t j = 0; j < ram::knockout_emblems_later.count; j++) {
        r.at(ram::knockout_emblems_later, j) = create();
    }
    // The task has nothing left to do: the emblems live on through the two tables, and the plate
    // tasks move them.
    end_task(r);
}

// The trophy: model 23 before a camera at the origin looking along -z, turning 2 degrees a frame.
void setup_trophy_model(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_trophy_model);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    (void)sprite;
    r.call(scene3d::fn::load_sine_table);
    // The model instances are reset before the trophy is created; the other way round the reset
    // would hit the new model too.
    r.call(scene3d::fn::reset_model_instances);
    r.call(scene3d::fn::set_camera_lookat, 0u, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f);
    const uint32_t model = r.call(scene3d::fn::create_model_object_23);
    // Kept in the task that owns the motion record, which is where turn_trophy_model looks the
    // model up on each frame.
    task_of(r, motion).local(model_local) = model;
    r.call(engine::fn::add_object_entry_800a789c, model, 0u, 0u, 0u);
    // Hidden until turn_trophy_model first sets the flag, so the trophy is not drawn before it has
    // been placed at its sprite.
    r.call(engine::fn::clear_object_flag_4000, model);
    const scene_object o = r.view<scene_object>(model);
    o.scale_x_bits() = trophy_scale_bits;
    o.scale_y_bits() = trophy_scale_bits;
    o.scale_z_bits() = trophy_scale_bits;
    o.alpha() = 255;
    ram::knockout_trophy_angle(rdram) = 0;
    r.ret(0);
}

void turn_trophy_model(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::turn_trophy_model);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    update(r, sprite);
    // Read from the task local filled by setup_trophy_model, which therefore has to run before
    // this step.
    const uint32_t model = task_of(r, motion_of(r, sprite)).local(model_local);
    r.call(engine::fn::set_object_flag_4000, model);
    r.call(fn::place_model_at_sprite, sprite, model);
    // At 2 degrees a frame a full turn takes 180 frames. The wrap keeps the stored angle small
    // enough for its halfword however long the screen stays open.
    const int32_t angle = r.call<int32_t>(engine::fn::wrap_int_to_range, int32_t{ram::knockout_trophy_angle(rdram)} + 2, 0, 360);
    ram::knockout_trophy_angle(rdram) = static_cast<int16_t>(angle);
    r.span<float>(model + 0x7C, 1)[0] = 0.0f;
    // The angle is handed to the model in degrees, as a float at +0x64.
    r.span<float>(model + 0x64, 1)[0] = static_cast<float>(static_cast<int16_t>(angle));
}

void place_model_at_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_model_at_sprite);
    const auto [sprite, model] = r.args<uint32_t, uint32_t>();
    const sprite_record s = sprite_at(r, sprite);
    const double scale = ram::trophy_place_scale(rdram);
    const scene_object o = r.view<scene_object>(model);
    // Measures from the middle of a 320 by 240 screen. A sprite at (200, 100) gives 40 and 20
    // times the scale: y is subtracted the other way round because screen y grows downwards and
    // the model's upwards.
    o.x() = static_cast<float>((static_cast<double>(s.x()) - 160.0) * scale);
    o.y() = static_cast<float>((120.0 - static_cast<double>(s.y())) * scale);
}

// The bracket side.

// The bracket slot of line index L: the first round's eight lines of the half on screen, then
// the later rounds' from the round marks.
uint32_t line_slot(const routine& r, uint32_t l) {
    uint8_t* rdram = r.rdram();
    const uint32_t h = static_cast<uint32_t>(half(r));
    if (l < 8) {
        return h * 8 + l;
    }
    if (l < 12) {
        return (l - 8) + ram::knockout_round_mark_1(rdram) + h * 4;
    }
    if (l < 14) {
        return (l - 12) + ram::knockout_round_mark_2(rdram) + h * 2;
    }
    return (l - 14) + ram::knockout_round_mark_3(rdram);
}
// The line index L, the second argument of the line routines.
uint32_t line_arg(const routine& r) { return std::get<1>(r.args<uint32_t, uint32_t>()) & 0xFFu; }
// Just the value 1 counts as through; everything else reads as not through. Callers see to it that
// the round has been reached before they draw from this.
bool went_through(const routine& r, uint32_t slot) { return r.at(ram::knockout_advanced, slot) == 1; }

// Connectors: the graphic of an entrant that went through, or of one that did not.
enum class connector : uint8_t { round1, round2, round3, late, final };
// A connector joins a pair of slots, and the slot given here is the first of the pair, hence 2 *
// p. In half 1, round 1 connector 2 looks at slot 8 + 4 = 12, and its partner in 13 is not asked.
uint32_t connector_slot(const routine& r, connector c, uint32_t p) {
    uint8_t* rdram = r.rdram();
    const uint32_t h = static_cast<uint32_t>(half(r));
    switch (c) {
    case connector::round1: return h * 8 + 2 * p;
    case connector::round2: return ram::knockout_first_round_slots(rdram) + h * 4 + 2 * p;
    // One connector per half, so the parameter is not used.
    case connector::round3: return ram::knockout_round_mark_2(rdram) + 2 * h;
    case connector::late: return 56 + 2 * p;
    default: return category(r) == 6 ? 12u : 28u;
    }
}
// Each address names two 32-bit image words side by side: the first for a pair whose first entrant
// went through, the second, 4 bytes on, for the other outcome.
constexpr uint32_t connector_words(connector c) {
    return c == connector::round1   ? ram::round1_connector_words
           : c == connector::round2 ? ram::round2_connector_words
           : c == connector::round3 ? ram::round3_connector_words
           : c == connector::late   ? ram::late_connector_words
                                    : ram::final_connector_words;
}

template <const routine_id& Id, connector C>
void draw_connector(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    const bool through = went_through(r, connector_slot(r, C, slot_param(r, sprite)));
    // Writes the image word straight into the sprite record and runs again on each frame, so the
    // graphic follows the half on screen.
    sprite_at(r, sprite).image_word() = r.span<uint32_t>(connector_words(C) + (through ? 0u : 4u), 1)[0].get();
    update(r, sprite);
}

// Pairs the heading a connector waits for with its place. Where placed is false the tables are
// left empty and not read, and the sprite stays where its script put it.
struct connector_gate {
    gate g;
    bool placed;
    table_place where;
};
// A connector shares its threshold with the emblems it leads to: round 1 connectors and second
// round emblems both wait for not_0, round 2 connectors and third round emblems for above_2, round
// 3 and late connectors and the final emblems for heading 7.
constexpr connector_gate round1_gate{gate::not_0, true, {ram::round1_connector_x, ram::round1_connector_y}};
constexpr connector_gate round2_gate{gate::above_2, true, {ram::round2_connector_x, ram::round2_connector_y}};
constexpr connector_gate round3_gate{gate::round3, false, {}};
constexpr connector_gate late_gate{gate::above_6, true, {ram::late_connector_x, ram::late_connector_y}};
constexpr connector_gate final_gate{gate::above_8, false, {}};

template <const routine_id& Id, const connector_gate& G, const routine_id& Next>
void gate_connector(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    if (!passes(r, G.g)) {
        end_task(r);
        return;
    }
    // Placed once, here, because draw_connector changes the image but not the position.
    if (G.placed) {
        place_from(r, sprite, G.where.x, G.where.y, slot_param(r, sprite));
    }
    r.call(frontend::fn::goto_step_now, Next);
}

// Lines and result numbers.

void init_line_element(const routine& r, uint32_t element) {
    // Sets the element up afresh, at (0, 0). It runs at the start and again whenever a played line
    // is shown, so settings such as the colour have to be made after it.
    r.call(scene3d::fn::init_element_style5, element, 0, 0, 10u, 10u, 2u);
}

// The line element is the sprite task's first element (task word +0x5C): the script's element
// is set up as a line and kept there.
void init_bracket_line(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_bracket_line);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    (void)sprite;
    // Found through the motion record's owner, since a callback is given no task.
    const fe_task task = task_of(r, motion);
    const uint32_t element = task.local(element_local);
    init_line_element(r, element);
    task.local(element_local) = element;
    r.ret(0);
}

void show_line_when_played(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_line_when_played);
    const uint32_t element = r.arg<uint32_t>();
    const gfx2d_element e = r.view<gfx2d_element>(element);
    // A result byte with its top bit set means that there is no result yet. A result of 3 shows
    // the line and 0xFF hides it; show_result_tens makes the same test by reading the byte as
    // signed.
    if (r.at(ram::knockout_results, line_slot(r, line_arg(r))) < 0x80) {
        init_line_element(r, element);
        e.draw_state() = draw_state_element;
    } else {
        e.draw_state() = draw_state_hidden;
    }
}

void colour_line_by_advance(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::colour_line_by_advance);
    const uint32_t element = r.arg<uint32_t>();
    // The second argument is the line index, the same number that show_line_when_played takes, so
    // both look at the same slot.
    r.call(gfx2d::fn::set_element_byte12, element, went_through(r, line_slot(r, line_arg(r))) ? 10u : 5u);
}

void line_slot_tiebreak(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::line_slot_tiebreak);
    // Takes the line index as its first argument, unlike the line routines that go through
    // line_arg.
    const uint32_t l = r.arg<uint32_t>() & 0xFFu;
    // Sign-extended, so the empty mark 0xFF comes back as -1 and show_if_tiebreak can test for a
    // negative number.
    r.ret(static_cast<int32_t>(static_cast<int8_t>(r.at(ram::knockout_results_tiebreak, line_slot(r, l)).get())));
}

void colour_tiebreak_by_advance(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::colour_tiebreak_by_advance);
    const uint32_t sprite = r.arg<uint32_t>();
    // Receives the sprite and not the element, and finds the element in the sprite's task;
    // colour_line_by_advance is given the element itself.
    r.view<gfx2d_element>(line_element(r, sprite)).colour() = went_through(r, line_slot(r, line_arg(r))) ? 3 : 4;
}

// Where a line sprite stands: per parameter in the first rounds, per last-round index g after.
enum class line_kind : uint8_t { bracket, final };
void place_line(const routine& r, uint32_t sprite, line_kind k, uint32_t p) {
    if (k == line_kind::bracket) {
        // The first rounds' x table holds halfwords, the final one bytes. In both cases the sprite
        // stands 8 pixels left of the table's x.
        place(r, sprite, table_half(r, ram::line_x, p) - 8, table_byte(r, ram::line_y, p));
        return;
    }
    // The eight-entrant bracket has its own entries in the same tables: parameter 14 reads entry 0
    // in the larger bracket and entry 2 in the small one.
    const uint32_t g = p - 14 + (category(r) == 6 ? 2u : 0u);
    place(r, sprite, table_byte(r, ram::final_line_x, g) - 8, table_byte(r, ram::final_line_y, g));
}
// An eight-entrant bracket draws twelve lines and numbers: the rest end their tasks.
bool past_small_bracket(const routine& r, uint32_t p, uint32_t last) { return category(r) == 6 && p > last; }

template <const routine_id& Id, line_kind K, bool Anchor>
void line_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    const uint32_t p = slot_param(r, sprite);
    // With eight entrants, parameters 0 to 11 are drawn and 12 and 13 end their tasks. The final
    // kind is not tested, because the last round exists in both sizes.
    if (K == line_kind::bracket && past_small_bracket(r, p, 11)) {
        end_task(r);
        return;
    }
    place_line(r, sprite, K, p);
    // An anchor is placed and updated like a line and then hidden, so it holds a position without
    // being seen. Hiding comes after the update so that it has the last word.
    if (Anchor) {
        update(r, sprite);
        r.call(engine::fn::hide_sprite, sprite);
        return;
    }
    const uint32_t element = line_element(r, sprite);
    // Show first, colour second: showing a played line sets its element up afresh, and the colour
    // must come after that.
    r.call(fn::show_line_when_played, element, p);
    r.call(fn::colour_line_by_advance, element, p);
    update(r, sprite);
}

// The second results of a level fixture, two digits; hidden when there are none.
template <const routine_id& Id, line_kind K>
void tiebreak_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    const uint32_t p = slot_param(r, sprite);
    if (K == line_kind::bracket && past_small_bracket(r, p, 11)) {
        end_task(r);
        return;
    }
    const uint32_t element = line_element(r, sprite);
    const gfx2d_element e = r.view<gfx2d_element>(element);
    const int32_t t = r.call<int32_t>(fn::line_slot_tiebreak, p);
    // Compared as a byte because the routine returns the mark sign-extended, as -1. The return
    // skips the update, as there is nothing to draw.
    if (static_cast<uint8_t>(t) == 0xFF) {
        e.draw_state() = draw_state_hidden;
        return;
    }
    int32_t x = 0, y = 0;
    if (K == line_kind::bracket) {
        x = table_half(r, ram::number_x, p);
        y = table_byte(r, ram::number_y, p);
    } else {
        // The same shift as in place_line, so number and line use matching entries of their
        // tables.
        const uint32_t g = p - 14 + (category(r) == 6 ? 2u : 0u);
        x = table_byte(r, ram::final_number_x, g);
        y = table_byte(r, ram::final_number_y, g);
    }
    // The number's position goes into the element itself and not into the sprite. The colour
    // follows because this call sets the element up, and the draw state comes after both.
    r.call(scene3d::fn::init_element_style4, element, x, y, 10u, 2u, t);
    r.call(fn::colour_tiebreak_by_advance, sprite, p);
    e.draw_state() = draw_state_element;
    update(r, sprite);
}

void show_if_tiebreak(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_if_tiebreak);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    set_visible(sprite_at(r, sprite), r.call<int32_t>(fn::line_slot_tiebreak, 2 * slot_param(r, sprite)) >= 0);
    update(r, sprite);
}

void set_digit_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_digit_image);
    const auto [sprite, d] = r.args<uint32_t, uint32_t>();
    // The image is taken from the group's entry 80 + d, so d is expected to be a single digit from
    // 0 to 9.
    sprite_at(r, sprite).image() = heading::group51_image(r, first_digit_entry + d);
}

void show_result_tens(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_result_tens);
    const uint32_t sprite = r.arg<uint32_t>();
    const int8_t result = static_cast<int8_t>(r.at(ram::knockout_results, line_slot(r, line_arg(r))).get());
    // Read as signed, a missing result such as 0xFF is negative and hides the digit.
    if (result < 0) {
        r.call(engine::fn::hide_sprite, sprite);
        return;
    }
    // Undoes a hide from an earlier frame, when the fixture had no result or the other half was on
    // screen.
    r.call(engine::fn::show_sprite, sprite);
    // 12 gives the digit 1. A result below 10 gives 0, and that zero is drawn as well.
    r.call(fn::set_digit_image, sprite, static_cast<uint32_t>(result / 10));
}

// Stage-gated lines: by the competition's kind byte, which lines of the bracket are drawn.
bool four_round_stage_shows(uint8_t kind, uint32_t p) {
    switch (kind) {
    case 14: return p < 8;
    case 15: return (p & 0xFC) < 12;
    case 16: return (p & 0xFE) < 14;
    case 17: return true;
    default: return false;
    }
}
// Kind 16 belongs to the round that three-round brackets lack, so it shows nothing here; 14, 15
// and 17 follow the four-round rule.
bool three_round_stage_shows(uint8_t kind, uint32_t p) { return kind != 16 && four_round_stage_shows(kind, p); }
// The same byte of header 0 that leaving the draw choice with B sets to 0, a value for which
// neither rule shows a line.
uint8_t stage_kind(const routine& r) { return r.at(::us::ram::competition_headers, 0).stage(); }

void func_802CC670_ovl_448DB0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_802CC670_ovl_448DB0);
    // Answers for the four-round bracket; show_line_by_stage chooses it for categories other than
    // 6.
    r.ret(four_round_stage_shows(stage_kind(r), r.arg<uint32_t>() & 0xFFu) ? 1 : 0);
}

void stage_shows_line_three_rounds(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::stage_shows_line_three_rounds);
    r.ret(three_round_stage_shows(stage_kind(r), r.arg<uint32_t>() & 0xFFu) ? 1 : 0);
}

void show_line_by_stage(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_line_by_stage);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    // Both rules take the line index and answer 1 or 0, so the bracket's size decides just which
    // one is called.
    const routine_id& rule = category(r) == 6 ? fn::stage_shows_line_three_rounds : fn::func_802CC670_ovl_448DB0;
    set_visible(sprite_at(r, sprite), r.call<uint8_t>(rule, slot_param(r, sprite)) != 0);
    update(r, sprite);
}

// Heading markers.
enum class heading_rule : uint8_t { is_0, below_3, not_0, above_2, below_5, above_4, below_7, above_6 };
// The rules come in opposite pairs: is_0 and not_0, below_3 and above_2, below_5 and above_4,
// below_7 and above_6. Of two sprites given a pair, exactly one is visible: at heading 2 the
// below_3 one, at heading 3 the above_2 one.
bool holds(heading_rule rule, uint8_t h) {
    switch (rule) {
    case heading_rule::is_0: return h == 0;
    case heading_rule::below_3: return h < 3;
    case heading_rule::not_0: return h != 0;
    case heading_rule::above_2: return h > 2;
    case heading_rule::below_5: return h < 5;
    case heading_rule::above_4: return h > 4;
    case heading_rule::below_7: return h < 7;
    default: return h > 6;
    }
}

// A script callback that receives the sprite first. It sets the visibility and answers 0; the
// update is not made here.
template <const routine_id& Id, heading_rule Rule>
void show_if_heading(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    set_visible(sprite_at(r, r.arg<uint32_t>()), holds(Rule, heading(r)));
    r.ret(0);
}

void show_last_round_mark(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_last_round_mark);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    // Category 7 has no such mark, so the task ends instead of hiding the sprite on each frame.
    if (category(r) == 7) {
        end_task(r);
        return;
    }
    set_visible(sprite_at(r, sprite), heading(r) > 7);
    update(r, sprite);
}

// Placement callbacks by the motion's parameter i.
template <const routine_id& Id, const table_place& Place>
void place_marker(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    // Uses the parameter's full 16 bits as the table index, where place_plate keeps the low byte.
    place_from(r, sprite, Place.x, Place.y, parameter_of(r, motion));
    r.ret(0);
}

void place_marker_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_marker_b);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    // Has its own routine because this x comes from a halfword table, which place_from cannot
    // read.
    place(r, sprite, table_half(r, ram::marker_b_x, 0), table_byte(r, ram::marker_b_y, parameter_of(r, motion)));
    r.ret(0);
}

void place_at_pair(const routine& r, uint32_t sprite, uint32_t i, int32_t dx) {
    // Pairs are stored as x, y halfwords: pair 3 is entries 6 and 7. dx shifts x alone, which lets
    // a second sprite stand 9 pixels left of the first by the same table.
    place(r, sprite, table_half(r, ram::place_pairs, 2 * i) + dx, table_half(r, ram::place_pairs, 2 * i + 1));
}

// Pair i; an eight-entrant bracket has no sprite at index 6.
template <const routine_id& Id, int32_t Dx>
void place_from_pair(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    const uint32_t i = parameter_of(r, motion);
    // Hidden without being placed, so pair 6 is read just for the other brackets.
    if (category(r) == 6 && i == 6) {
        r.call(engine::fn::hide_sprite, sprite);
    } else {
        place_at_pair(r, sprite, i, Dx);
    }
    r.ret(0);
}

// Pair i + 1, or pair i in match mode 7.
template <const routine_id& Id, int32_t Dx>
void place_from_mode_pair(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    const uint32_t i = parameter_of(r, motion);
    // Outside match mode 7 parameter 0 reads pair 1, so pair 0 is reached from here in mode 7
    // alone.
    place_at_pair(r, sprite, kernel::ram::match_mode(rdram) == 7 ? i : i + 1, Dx);
    r.ret(0);
}

// The half arrows of a sixteen-entrant bracket.
bool small_bracket(const routine& r) {
    // These categories fit on one screen, so there is no other half to go to: the arrows stay
    // hidden and end_if_small_bracket ends the tasks that use it.
    const int16_t c = category(r);
    return c == 6 || c == 7;
}

// The up arrow is hidden at half 0 and the down arrow at half 1, so in the large bracket one arrow
// shows at a time and points to the other half.
template <const routine_id& Id, int16_t HiddenAt>
void half_arrow(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    set_visible(sprite_at(r, sprite), !small_bracket(r) && half(r) != HiddenAt);
    update(r, sprite);
}

void end_if_small_bracket(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::end_if_small_bracket);
    if (small_bracket(r)) {
        end_task(r);
    }
}

void draw_half_marker(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_half_marker);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    const uint32_t h = static_cast<uint32_t>(half(r));
    // Image and palette both follow the half: 6 and 0x90 for half 0, 7 and 0x91 for half 1.
    r.call(engine::fn::set_sprite_image, sprite, 57u, h + 6);
    r.call(gfx2d::fn::set_sprite_palette, sprite, 49u, (0x90u + h) & 0xFFu);
    update(r, sprite);
}

// The round heading, title and numbers (entries of list 54).

void heading_entry(const routine& r, uint32_t sprite, uint32_t entry) {
    r.call(engine::fn::set_sprite_by_group_entry, sprite, uint32_t{heading_list}, entry);
}
// The round whose heading is displayed, a different variable from knockout_heading, which the
// gates and markers read.
uint8_t round_shown(const routine& r) { return ram::knockout_round_shown(r.rdram()); }
uint8_t shown_entry_byte(const routine& r, uint32_t i) {
    // The entry is looked up by the round shown on each call. Byte 0 feeds the round name and the
    // first number, byte 1 the second number with its tens digit.
    const uint32_t entry = r.call(engine::fn::get_mode_entry, uint32_t{round_shown(r)});
    return r.span<uint8_t>(entry + i, 1)[0];
}

void set_heading_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_heading_frame);
    // Category 7 has a frame of its own, entry 43; the others share entry 15.
    heading_entry(r, r.arg<uint32_t>(), category(r) == 7 ? 43u : 15u);
    r.ret(0);
}

void set_heading_label(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_heading_label);
    const uint32_t sprite = r.arg<uint32_t>();
    // Asked before the round, so category 7 gets its label in whatever round is shown. The others
    // have one in round 0 alone.
    if (category(r) == 7) {
        heading_entry(r, sprite, 54);
    } else if (round_shown(r) == 0) {
        heading_entry(r, sprite, 12);
    } else {
        r.call(engine::fn::hide_sprite, sprite);
    }
    r.ret(0);
}

void set_round_name(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_round_name);
    const uint32_t sprite = r.arg<uint32_t>();
    // The names follow each other in the list from entry 57 on, so a first byte of 4 picks entry
    // 61.
    heading_entry(r, sprite, 57u + shown_entry_byte(r, 0));
    const sprite_record s = sprite_at(r, sprite);
    // Relative to where the sprite stands now, so the callback is meant to run once per placement;
    // a second run would lower it by another pixel.
    s.y() = static_cast<int16_t>(s.y() + 1);
    r.ret(0);
}

void digit(const routine& r, uint32_t sprite, uint32_t d) { r.call(frontend::shared::fn::set_digit_image_entry, sprite, d); }

// The units of a calendar byte, 4 pixels left when it has one digit.
template <const routine_id& Id, uint32_t Byte, uint32_t XTable>
void round_units(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const uint32_t sprite = r.arg<uint32_t>();
    if (category(r) == 7) {
        r.call(engine::fn::hide_sprite, sprite);
    } else {
        const uint32_t v = shown_entry_byte(r, Byte);
        digit(r, sprite, v % 10);
        // 23 draws the digit 3 at the table's x. 7 draws the digit 7 four pixels further left,
        // which centres it because no tens digit stands beside it.
        place(r, sprite, table_byte(r, XTable, 0) - (v < 10 ? 4 : 0), table_byte(r, ram::round_number_y, 0));
    }
    r.ret(0);
}

void set_round_tens_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_round_tens_b);
    const uint32_t sprite = r.arg<uint32_t>();
    // Category 7 has no number, so it is given 0 tens and takes the same path as a number below
    // 10: the digit is hidden. 23 gives 2.
    const uint32_t tens = category(r) == 7 ? 0u : shown_entry_byte(r, 1) / 10u;
    if (tens == 0) {
        r.call(engine::fn::hide_sprite, sprite);
    } else {
        r.call(engine::fn::show_sprite, sprite);
        digit(r, sprite, tens);
        place(r, sprite, table_byte(r, ram::round_tens_b_x, 0), table_byte(r, ram::round_number_y, 0));
    }
    r.ret(0);
}

// The title of the round shown: entry per round, the first round's one pixel lower.
template <const routine_id& Id, uint32_t Rounds>
void round_title(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [sprite, round] = r.args<uint32_t, uint32_t>();
    // Titles for rounds 1 and up; round 0 is handled apart with entry 54. Four rounds run 54, 53,
    // 51, 52 and three run 54, 51, 52, so the last two rounds have the same titles in both. The
    // closing 0 fills the array and is not read, since shown stays below 3 there.
    constexpr uint32_t four[] = {53, 51, 52};
    constexpr uint32_t three[] = {51, 52, 0};
    const uint32_t* titles = Rounds == 4 ? four : three;
    const uint32_t shown = round & 0xFFu;
    if (shown == 0) {
        heading_entry(r, sprite, 54);
        const sprite_record s = sprite_at(r, sprite);
        // Shifts the sprite from its current y, so this too counts on one call per placement.
        s.y() = static_cast<int16_t>(s.y() + 1);
    } else if (shown < Rounds) {
        // Round 1 is the first element, hence the minus 1. A round number at or beyond Rounds
        // leaves the sprite as it is.
        heading_entry(r, sprite, titles[shown - 1]);
    }
}

void set_round_title(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_round_title);
    // The number of rounds follows from the bracket's size: three for eight entrants, four
    // otherwise.
    const routine_id& title = category(r) == 6 ? fn::round_title_three_rounds : fn::round_title_four_rounds;
    r.call(title, r.arg<uint32_t>(), uint32_t{round_shown(r)});
    r.ret(0);
}

void set_round_badge(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_round_badge);
    const uint32_t sprite = r.arg<uint32_t>();
    // The badge belongs to round 0; in later rounds the sprite is hidden and not moved.
    if (round_shown(r) != 0) {
        r.call(engine::fn::hide_sprite, sprite);
    } else {
        heading_entry(r, sprite, 55);
        const sprite_record s = sprite_at(r, sprite);
        // A step of 2 pixels left from the current x, not a fixed place.
        s.x() = static_cast<int16_t>(s.x() - 2);
    }
    r.ret(0);
}

// Views.

void force_second_view(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::force_second_view);
    // Does nothing when the view is already 1. Otherwise it stores the view and also the request,
    // which slide_between_views then turns into the slide to the second view.
    if (ram::knockout_view(rdram) != 1) {
        ram::knockout_view(rdram) = 2;
        ram::knockout_view_switch(rdram) = 2;
    }
    r.ret(0);
}

// Takes the view request of the frame: the slide to the view asked for starts, and the
// request is consumed.
void slide_between_views(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::slide_between_views);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    const int16_t request = ram::knockout_view_switch(rdram);
    // Values other than 1 and 2 start nothing and are left in place.
    if (request == 1 || request == 2) {
        const uint32_t script = request == 1 ? ram::slide_to_first_view : ram::slide_to_second_view;
        r.call(frontend::fn::start_sprite_motion_script, sprite, script, 0u);
        // Cleared as soon as the script starts; otherwise the slide would start again from its
        // beginning on each frame.
        ram::knockout_view_switch(rdram) = 0;
    }
    update(r, sprite);
}

// Hangs count elements of a chain on a parent: each follows it (flag bits 0x1B but 0x04) and
// names it in word +0x1C.
void mark_element_chain(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::mark_element_chain);
    const auto [value, first, count] = r.args<uint32_t, uint32_t, uint32_t>();
    uint32_t element = first;
    // The count is the low byte of the argument, so 0 leaves the chain untouched. The count alone
    // ends the loop, not a zero link, so the chain must have at least that many elements.
    for (uint32_t i = 0; i < (count & 0xFFu); i++) {
        r.call(gfx2d::fn::or_element_flags_0c, element, 0x1Bu);
        r.call(gfx2d::fn::set_element_word1c, element, value);
        const gfx2d_element e = r.view<gfx2d_element>(element);
        // The flag call can set bits but not remove them, so 0x04, which is not part of 0x1B, is
        // cleared by hand in case it was set before.
        e.parent_flags() = static_cast<uint16_t>(e.parent_flags() & ~0x04u);
        // The first word of an element is the address of the next one.
        element = r.span<uint32_t>(element, 1)[0];
    }
}

} // namespace

routine_table knockout_bracket_routines() {
    // The scripts reach these routines by id, and gates hand over to the id named as Next, so a
    // follow or draw step has to be listed here as well as its gate. The static array outlives the
    // call that returns it.
    static constexpr routine_entry table[] = {
        US_ROUTINE(mark_element_chain),
        US_TEMPLATE_ROUTINE(show_plate_if_user_team, show_if_user_team<fn::show_plate_if_user_team, plate_view::first>),
        US_TEMPLATE_ROUTINE(place_plate_a, place_plate<fn::place_plate_a, plate_a>),
        US_ROUTINE(colour_plate_frame),
        US_TEMPLATE_ROUTINE(colour_plate_band, colour_band<fn::colour_plate_band>),
        US_TEMPLATE_ROUTINE(place_plate_b, place_plate<fn::place_plate_b, plate_b>),
        US_TEMPLATE_ROUTINE(show_plate_name, show_name<fn::show_plate_name, plate_view::first, plate_b>),
        US_TEMPLATE_ROUTINE(place_plate_c, place_plate<fn::place_plate_c, plate_c>),
        US_TEMPLATE_ROUTINE(draw_plate_badge, draw_badge<fn::draw_plate_badge, plate_view::first>),
        US_ROUTINE(place_plate_emblem),
        US_ROUTINE(start_plate_emblem),
        US_ROUTINE(follow_plate_emblem),
        US_TEMPLATE_ROUTINE(show_final_plate_if_user_team,
                            show_if_user_team<fn::show_final_plate_if_user_team, plate_view::last_round>),
        US_TEMPLATE_ROUTINE(place_final_plate_a, place_plate<fn::place_final_plate_a, final_plate_a>),
        US_ROUTINE(colour_final_plate_frame),
        US_TEMPLATE_ROUTINE(colour_plate_band_b, colour_band<fn::colour_plate_band_b>),
        US_TEMPLATE_ROUTINE(place_final_plate_b, place_plate<fn::place_final_plate_b, final_plate_b>),
        US_TEMPLATE_ROUTINE(show_final_plate_name, show_name<fn::show_final_plate_name, plate_view::last_round, final_plate_b>),
        US_TEMPLATE_ROUTINE(place_final_plate_c, place_plate<fn::place_final_plate_c, final_plate_c>),
        US_TEMPLATE_ROUTINE(draw_final_plate_badge, draw_badge<fn::draw_final_plate_badge, plate_view::last_round>),
        US_TEMPLATE_ROUTINE(gate_round1_connector, gate_connector<fn::gate_round1_connector, round1_gate, fn::draw_round1_connector>),
        US_TEMPLATE_ROUTINE(draw_round1_connector, draw_connector<fn::draw_round1_connector, connector::round1>),
        US_TEMPLATE_ROUTINE(gate_round2_connector, gate_connector<fn::gate_round2_connector, round2_gate, fn::draw_round2_connector>),
        US_TEMPLATE_ROUTINE(draw_round2_connector, draw_connector<fn::draw_round2_connector, connector::round2>),
        US_TEMPLATE_ROUTINE(gate_round3_connector, gate_connector<fn::gate_round3_connector, round3_gate, fn::draw_round3_connector>),
        US_TEMPLATE_ROUTINE(draw_round3_connector, draw_connector<fn::draw_round3_connector, connector::round3>),
        US_ROUTINE(init_bracket_line),
        US_TEMPLATE_ROUTINE(draw_bracket_line, line_step<fn::draw_bracket_line, line_kind::bracket, false>),
        US_TEMPLATE_ROUTINE(place_bracket_line_anchor, line_step<fn::place_bracket_line_anchor, line_kind::bracket, true>),
        US_TEMPLATE_ROUTINE(draw_tiebreak_number, tiebreak_step<fn::draw_tiebreak_number, line_kind::bracket>),
        US_TEMPLATE_ROUTINE(place_from_pairs, place_from_pair<fn::place_from_pairs, 0>),
        US_TEMPLATE_ROUTINE(place_from_pairs_left, place_from_pair<fn::place_from_pairs_left, -9>),
        US_ROUTINE(show_if_tiebreak),
        US_TEMPLATE_ROUTINE(show_if_heading_0, show_if_heading<fn::show_if_heading_0, heading_rule::is_0>),
        US_TEMPLATE_ROUTINE(show_if_heading_below_3, show_if_heading<fn::show_if_heading_below_3, heading_rule::below_3>),
        US_TEMPLATE_ROUTINE(show_if_heading_not_0, show_if_heading<fn::show_if_heading_not_0, heading_rule::not_0>),
        US_TEMPLATE_ROUTINE(show_if_heading_above_2, show_if_heading<fn::show_if_heading_above_2, heading_rule::above_2>),
        US_TEMPLATE_ROUTINE(place_marker_a, place_marker<fn::place_marker_a, marker_a>),
        US_TEMPLATE_ROUTINE(gate_round2_emblem, emblem_gate<fn::gate_round2_emblem, gate::not_0, fn::follow_round2_emblem>),
        US_TEMPLATE_ROUTINE(follow_round2_emblem, follow_later_emblem<fn::follow_round2_emblem, later_round::second>),
        US_ROUTINE(place_marker_b),
        US_TEMPLATE_ROUTINE(gate_round3_emblem, emblem_gate<fn::gate_round3_emblem, gate::above_2, fn::follow_round3_emblem>),
        US_TEMPLATE_ROUTINE(follow_round3_emblem, follow_later_emblem<fn::follow_round3_emblem, later_round::third>),
        US_ROUTINE(show_last_round_mark),
        US_TEMPLATE_ROUTINE(show_up_arrow, half_arrow<fn::show_up_arrow, 0>),
        US_TEMPLATE_ROUTINE(show_down_arrow, half_arrow<fn::show_down_arrow, 1>),
        US_ROUTINE(end_if_small_bracket),
        US_ROUTINE(draw_half_marker),
        US_TEMPLATE_ROUTINE(gate_late_connector, gate_connector<fn::gate_late_connector, late_gate, fn::draw_late_connector>),
        US_TEMPLATE_ROUTINE(draw_late_connector, draw_connector<fn::draw_late_connector, connector::late>),
        US_TEMPLATE_ROUTINE(gate_final_connector, gate_connector<fn::gate_final_connector, final_gate, fn::draw_final_connector>),
        US_TEMPLATE_ROUTINE(draw_final_connector, draw_connector<fn::draw_final_connector, connector::final>),
        US_TEMPLATE_ROUTINE(show_if_heading_below_5, show_if_heading<fn::show_if_heading_below_5, heading_rule::below_5>),
        US_TEMPLATE_ROUTINE(show_if_heading_above_4, show_if_heading<fn::show_if_heading_above_4, heading_rule::above_4>),
        US_TEMPLATE_ROUTINE(show_if_heading_below_7, show_if_heading<fn::show_if_heading_below_7, heading_rule::below_7>),
        US_TEMPLATE_ROUTINE(show_if_heading_above_6, show_if_heading<fn::show_if_heading_above_6, heading_rule::above_6>),
        US_TEMPLATE_ROUTINE(place_marker_c, place_marker<fn::place_marker_c, marker_c>),
        US_TEMPLATE_ROUTINE(gate_late_emblem, emblem_gate<fn::gate_late_emblem, gate::above_4, fn::follow_late_emblem>),
        US_TEMPLATE_ROUTINE(follow_late_emblem, follow_later_emblem<fn::follow_late_emblem, later_round::late>),
        US_TEMPLATE_ROUTINE(place_marker_d, place_marker<fn::place_marker_d, marker_d>),
        US_TEMPLATE_ROUTINE(gate_final_emblem, emblem_gate<fn::gate_final_emblem, gate::above_6, fn::follow_final_emblem>),
        US_TEMPLATE_ROUTINE(follow_final_emblem, follow_later_emblem<fn::follow_final_emblem, later_round::final>),
        US_TEMPLATE_ROUTINE(draw_final_line, line_step<fn::draw_final_line, line_kind::final, false>),
        US_TEMPLATE_ROUTINE(place_final_line_anchor, line_step<fn::place_final_line_anchor, line_kind::final, true>),
        US_TEMPLATE_ROUTINE(draw_final_tiebreak_number, tiebreak_step<fn::draw_final_tiebreak_number, line_kind::final>),
        US_TEMPLATE_ROUTINE(place_mode_pair, place_from_mode_pair<fn::place_mode_pair, 0>),
        US_TEMPLATE_ROUTINE(place_mode_pair_left, place_from_mode_pair<fn::place_mode_pair_left, -9>),
        US_ROUTINE(setup_trophy_model),
        US_ROUTINE(turn_trophy_model),
        US_ROUTINE(force_second_view),
        US_ROUTINE(slide_between_views),
        US_ROUTINE(create_bracket_emblems),
        US_ROUTINE(set_heading_frame),
        US_ROUTINE(set_heading_label),
        US_ROUTINE(set_round_name),
        US_TEMPLATE_ROUTINE(set_round_units_a, round_units<fn::set_round_units_a, 0, ram::round_units_a_x>),
        US_ROUTINE(set_round_tens_b),
        US_TEMPLATE_ROUTINE(set_round_units_b, round_units<fn::set_round_units_b, 1, ram::round_units_b_x>),
        US_ROUTINE(set_round_title),
        US_ROUTINE(set_round_badge),
        US_ROUTINE(show_line_when_played),
        US_ROUTINE(show_result_tens),
        US_ROUTINE(colour_line_by_advance),
        US_ROUTINE(colour_tiebreak_by_advance),
        US_ROUTINE(show_line_by_stage),
        US_ROUTINE(line_slot_tiebreak),
        US_ROUTINE(func_802CC670_ovl_448DB0),
        US_ROUTINE(stage_shows_line_three_rounds),
        US_ROUTINE(set_digit_image),
        US_TEMPLATE_ROUTINE(round_title_four_rounds, round_title<fn::round_title_four_rounds, 4>),
        US_TEMPLATE_ROUTINE(round_title_three_rounds, round_title<fn::round_title_three_rounds, 3>),
        US_ROUTINE(place_model_at_sprite),
    };
    return {section, table};
}

} // namespace us::screens::s40
