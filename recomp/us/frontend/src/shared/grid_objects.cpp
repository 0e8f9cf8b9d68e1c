// 3D scene objects among a screen's sprites: grid-mesh objects bound to a team or a number, model
// objects placed from a screen record, a screen set-up chosen by the mode category, and the name
// textures of the three special teams, composed from two patterns each.
#include "us_frontend/routines.hpp"

#include <bit>
#include <tuple>

#include "library_shared.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/routine.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/scene_object.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"

namespace us::frontend::shared {
namespace {

// Creates, scales, binds and places 3D objects for front-end screens and prepares a few resources
// for them. The team grid objects are created as a group, their addresses kept in grid_objects,
// and then grown by repeated calls that share grid_zoom_counter. A single grid object lives in a
// word of the screen's task, written by setup_task_grid_object and read back by
// place_record_grid_object. Screen objects sit in a table by row and column, which
// create_record_screen_object fills and rebind_record_screen_object relies on. The rest chooses
// layer set-ups by mode category, composes name textures and queues file lists.
constexpr uint32_t front_end_library_section = 22;

constexpr float grid_scale = 0.0042f;
constexpr float screen_object_scale = 0.008f;
// The number of the call on which growing reports its end, not the number of scales shown: the
// eighth call sets none.
constexpr uint8_t zoom_frames = 8;
constexpr uint8_t first_record_team = 103;
constexpr uint32_t file_id_flags = 0x40000000;
constexpr uint32_t texture_rows = 16;
constexpr uint32_t texture_row_bytes = 32;
// 16 rows of 32 bytes make 512, which is also the distance between one team's texture and the
// next.
constexpr uint32_t texture_bytes = texture_rows * texture_row_bytes;
constexpr uint32_t pattern_entry_bytes = 12;
// The task local word (+0x60) where a screen keeps its grid object.
constexpr uint32_t grid_object_local = 15;

uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

void create_team_grid_objects(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_team_grid_objects);
    const auto [count, mode] = r.args<uint8_t, uint8_t>();
    // Growing counts up from here, so a new group must start at zero or it would begin at a later
    // scale.
    ram::grid_zoom_counter(rdram) = 0;
    r.call(scene3d::fn::clear_words_800c0294);
    r.call(scene3d::fn::setup_grid_meshes);
    for (uint32_t i = 0; i < count; i++) {
        const uint32_t object = r.call(scene3d::fn::create_grid_scene_object, i);
        r.at(ram::grid_objects, i) = object;
        const scene_object o = r.view<scene_object>(object);
        // Mode 1 objects stay hidden until they grow.
        if (mode == 1) {
            o.scale_x() = 0.0f;
            o.scale_y() = 0.0f;
            o.scale_z() = 0.0f;
        } else {
            o.scale_x() = grid_scale;
            o.scale_y() = grid_scale;
        }
    }
    // The caller gets the address of the shared array, not a copy, so creating a new group
    // overwrites the entries behind an address returned earlier.
    r.ret(ram::grid_objects.addr);
}

// Meant to be called repeatedly with the count used at creation, since it follows the first count
// addresses in grid_objects. It answers 0 while growing and 1 when done.
void grow_team_grid_objects(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::grow_team_grid_objects);
    const uint8_t count = r.arg<uint8_t>();
    const mem_ref<uint8_t> counter = ram::grid_zoom_counter(rdram);
    counter += 1;
    // Calls one to seven set the scale to 1 to 7 times the step; the eighth returns 1 and leaves
    // it at 7. The test is for equality, so the caller has to stop at that 1: a ninth call would
    // set 9 times the step.
    if (counter == zoom_frames) {
        r.ret(1);
        return;
    }
    const float step = static_cast<float>(ram::grid_zoom_step(rdram).get());
    const float scale = static_cast<float>(counter.get()) * step;
    for (uint32_t i = 0; i < count; i++) {
        const scene_object o = r.view<scene_object>(r.at(ram::grid_objects, i));
        o.scale_x() = scale;
        o.scale_y() = scale;
    }
    r.ret(0);
}

// Teams 103 and above first hand two bytes of their record to an empty routine of the game.
void create_team_grid_object(uint8_t* rdram, recomp_context* ctx) {
    // Creates the object and nothing more: scale and storage are left to the caller, as
    // setup_task_grid_object shows.
    const routine r(rdram, ctx, fn::create_team_grid_object);
    r.ret(r.call(scene3d::fn::create_grid_scene_object, r.arg<uint8_t>()));
}

void bind_team_to_grid_object(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::bind_team_to_grid_object);
    const auto [object, team] = r.args<uint32_t, uint8_t>();
    r.call(scene3d::fn::bind_object_data54, object, team);
    if (team < first_record_team) {
        r.call(scene3d::fn::bind_object_data54, object, team);
    }
}

// The first argument is ignored. The second points to a holder whose word at +4 is the screen's
// task, and the object's address is stored in that task for later calls.
void setup_task_grid_object(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_task_grid_object);
    const uint32_t holder = std::get<1>(r.args<uint32_t, uint32_t>());
    const uint32_t screen = r.span<uint32_t>(holder + 4, 1)[0];
    const uint32_t object = r.call(fn::create_team_grid_object, uint8_t{0});
    // This is the word that place_record_grid_object reads as local 15, so this offset and
    // grid_object_local must change together.
    r.span<uint32_t>(screen + 0x60, 1)[0] = object;
    r.call(engine::fn::add_object_entry_800a789c, object, 0u, 0u);
    r.call(engine::fn::set_object_scale, object, bits(grid_scale), bits(grid_scale), bits(0.0f));
    r.view<scene_object>(object).alpha() = 255;
    r.ret(0);
}

void place_record_grid_object(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_record_grid_object);
    const auto [holder, x, y, team] = r.args<sprite_record, int16_t, int16_t, uint8_t>();
    // The object is reached in steps: sprite to motion record, motion record to owner task, task
    // to local word. The task must already hold an object there.
    const uint32_t task = r.view<sprite_motion>(holder.motion_record()).owner_task();
    const uint32_t object = r.view<fe_task>(task).local(grid_object_local);
    r.call(engine::fn::set_object_screen_position, object, x, y);
    r.call(scene3d::fn::bind_object_data54, object, team);
}

void setup_screen_layers_by_category(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_screen_layers_by_category);
    // Each branch sets up layer 0 first and then layers 3 and 4. A category other than 0 and 1
    // gets the plain pair.
    const uint8_t category = r.call<uint8_t>(engine::fn::get_mode_category);
    if (category == 1) {
        r.call(fn::setup_screen_layer_0_group5_b);
        r.call(fn::setup_screen_layers_3_4_colour6);
    } else if (category == 0) {
        r.call(fn::setup_screen_layer_0_group5);
        r.call(fn::setup_screen_layers_3_4_colour7);
    } else {
        r.call(fn::setup_screen_layer_0);
        r.call(fn::setup_screen_layers_3_4);
    }
}

// Rows of `bytes` from a pattern whose rows are `stride` bytes apart, into each texture row at
// `at`, a word at a time.
void copy_rows(const routine& r, uint32_t texture, uint32_t at, uint32_t pattern, uint32_t stride, uint32_t bytes) {
    for (uint32_t row = 0; row < texture_rows; row++) {
        const mem_span<uint32_t> from = r.span<uint32_t>(pattern + row * stride, bytes / 4);
        const mem_span<uint32_t> to = r.span<uint32_t>(texture + row * texture_row_bytes + at, bytes / 4);
        for (uint32_t w = 0; w < bytes / 4; w++) {
            to[w] = from[w].get();
        }
    }
}

void build_special_team_name_textures(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_special_team_name_textures);
    // The flag bit is cleared to get the plain file number: 0x40000012 would become 0x12.
    const uint32_t id = r.span<uint32_t>(ram::name_pattern_file, 1)[0] & ~file_id_flags;
    // The busy flag is raised for just the time of the load. An early return added between the two
    // writes would leave it set.
    kernel::ram::overlay_dma_busy(rdram) = 1;
    r.call(kernel::fn::load_rom_file, id, ram::name_pattern_buffer);
    kernel::ram::overlay_dma_busy(rdram) = 0;
    for (uint32_t i = 0; i < 3; i++) {
        const mem_span<uint8_t> rec = r.span<uint8_t>(ram::special_team_records + ram::special_team_record_bytes * i, 8);
        // A zero in byte 7 skips the team and leaves its texture as it was.
        if (rec[7] == 0) {
            continue;
        }
        const uint32_t texture = ram::special_name_textures + texture_bytes * i;
        // Bytes 1 and 2 of the record are indices into a table of 12-byte entries whose first word
        // is the address of the pattern's rows. Pattern a has rows 16 bytes apart and pattern b
        // 24, whichever side they end up on.
        const uint32_t a = r.span<uint32_t>(ram::name_patterns + pattern_entry_bytes * rec[1], 1)[0];
        const uint32_t b = r.span<uint32_t>(ram::name_patterns + pattern_entry_bytes * rec[2], 1)[0];
        // The second pattern's rows overlap the first's by a word.
        if (rec[0] == 1) {
            copy_rows(r, texture, 0, a, 16, 16);
            copy_rows(r, texture, 12, b, 24, 20);
        } else {
            copy_rows(r, texture, 0, b, 24, 24);
            copy_rows(r, texture, 20, a, 16, 12);
        }
    }
}

void queue_list(uint8_t* rdram, recomp_context* ctx, const routine_id& id, uint32_t list) {
    const routine r(rdram, ctx, id);
    r.ret(r.call(kernel::fn::queue_file_list, list));
}
void queue_file_list_803f0670(uint8_t* rdram, recomp_context* ctx) {
    queue_list(rdram, ctx, fn::queue_file_list_803f0670, ram::grid_file_list);
}
void queue_file_list_803f0678(uint8_t* rdram, recomp_context* ctx) {
    queue_list(rdram, ctx, fn::queue_file_list_803f0678, ram::result_screen_file_list);
}

// Two words per row: row 2, column 1 lies 8 * 2 + 4 = 20 bytes in. It returns a reference, so the
// same function serves for storing an address and for reading it.
mem_ref<uint32_t> screen_object_slot(const routine& r, uint8_t row, uint8_t column) {
    r.require_index(row, ram::screen_object_rows, "screen object row");
    r.require_index(column, 2, "screen object column");
    return r.span<uint32_t>(ram::screen_objects + 8u * row + 4u * column, 1)[0];
}
struct placement {
    uint32_t record;
    uint8_t row;
    int8_t model;
    // Kept in 32 bits so that adding the offset to the record's coordinate cannot wrap; the
    // callers cut the sum to 16 bits when they pass it on.
    int32_t x, y;
    uint8_t column;
};
placement placement_of(const routine& r) {
    const auto [record, row, model, dx, dy, column] = r.args<uint32_t, uint8_t, int8_t, int16_t, int16_t, uint8_t>();
    // Three halfwords from +0x20 are viewed, but only the first and third are used: x is at +0x20
    // and y at +0x24.
    const mem_span<int16_t> xy = r.span<int16_t>(record + 0x20, 3);
    return {record, row, model, xy[0] + dx, xy[2] + dy, column};
}

void create_record_screen_object(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_record_screen_object);
    const placement p = placement_of(r);
    const uint32_t object = r.call(engine::fn::create_screen_object, p.model, static_cast<int16_t>(p.x), static_cast<int16_t>(p.y));
    // The address is stored under row and column because rebinding finds the object by these two
    // and not by an address. A second creation for the same place replaces the stored address.
    screen_object_slot(r, p.row, p.column) = object;
    const scene_object o = r.view<scene_object>(object);
    o.scale_x() = screen_object_scale;
    o.scale_y() = screen_object_scale;
    o.scale_z() = screen_object_scale;
    r.ret(object);
}

void rebind_record_screen_object(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::rebind_record_screen_object);
    const placement p = placement_of(r);
    // Needs an earlier creation for this row and column. The object is kept and gets another model
    // and position, while its scale is not set again.
    const uint32_t object = screen_object_slot(r, p.row, p.column);
    r.call(engine::fn::attach_object_model, object, p.model);
    r.call(frontend::fn::screen_to_plane_xy, object, static_cast<int16_t>(p.x), static_cast<int16_t>(p.y));
}

} // namespace

routine_table grid_object_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(create_team_grid_objects),
        US_ROUTINE(grow_team_grid_objects),
        US_ROUTINE(create_team_grid_object),
        US_ROUTINE(bind_team_to_grid_object),
        US_ROUTINE(setup_task_grid_object),
        US_ROUTINE(place_record_grid_object),
        US_ROUTINE(setup_screen_layers_by_category),
        US_ROUTINE(build_special_team_name_textures),
        US_ROUTINE(queue_file_list_803f0670),
        US_ROUTINE(queue_file_list_803f0678),
        US_ROUTINE(create_record_screen_object),
        US_ROUTINE(rebind_record_screen_object),
    };
    return {front_end_library_section, table};
}

} // namespace us::frontend::shared
