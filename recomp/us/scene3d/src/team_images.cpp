// Team images on cloth: a team id picks two images per team from the game's team table, which
// grid objects (drawing the waving grids) and keyframed cloth objects (an 18-vertex mesh of ROM
// file 459 blended between 22 key frames) take as their object data. Also the team table's
// small accessors and the preloader that brings every team's images into the image cache a few
// teams per call.
#include "us_scene3d/routines.hpp"

#include "librecomp/calling_convention.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/numbers.hpp"
#include "us_common/routine.hpp"
#include "us_common/scene_object.hpp"
#include "object_setup.hpp"

namespace us::scene3d {
namespace {

// Turns team ids into image addresses in the game's memory and hands them to scene objects. Grid
// and cloth objects get their images by one path, bind_team_images into resolve_team_images, which
// splits an id into a table row and a kit shift. Cloth has a fixed order: load_model_file_459
// fills the shared file block, create_compound_object builds a parent and child from it, and
// blend_compound_object_pose then poses the child. The preloader walks the same team table by
// itself and keeps its place between calls in a counter in game memory.
constexpr uint32_t team_entry_bytes = 6;
// Ids from here up name a team's second set of kit images.
constexpr int32_t second_set_first_id = 109;
constexpr int32_t last_id = 217;
// Added to the second image's id, not to the table row: a row whose second id is 1168 gives image
// 1176 for the second set.
constexpr uint32_t second_set_kit = 8;
constexpr int32_t first_special_id = 106;
// Also the row that ids above last_id fall back to, and with it the highest row the preloader
// reads.
constexpr int32_t last_preloaded_team = 108;
constexpr int32_t preload_wait_end = 120;

constexpr uint32_t cloth_file = 459;
constexpr uint32_t cloth_file_bytes = 7184;
// The 22 key frames of 18 vertices at 16 bytes come to 6336 bytes, exactly this offset, so a
// change to any of those counts has to agree with the file's layout.
constexpr uint32_t cloth_mesh_list = 6336;
constexpr uint32_t cloth_rest_list = 6864;
constexpr uint32_t cloth_vertices = 18;
constexpr uint32_t cloth_vertex_bytes = 16;
constexpr uint32_t cloth_keyframes = 22;
constexpr uint32_t angle_entry_bytes = 12;


// One table row of three halfwords, widened to 32 bits so that later sums such as second_id + kit
// do not wrap at 16 bits.
struct team_entry {
    uint32_t first_id, second_id, offset;
};

// The row number is used as it comes, with no check against the table's length, so the caller has
// to bring it into range, as resolve_team_images does by clamping.
team_entry read_team(const routine& r, uint32_t team) {
    const mem_span<uint16_t> e = r.span<uint16_t>(ram::team_image_table + team_entry_bytes * team, 3);
    return {e[0].get(), e[1].get(), e[2].get()};
}

// Ids 0 to 108 are rows with the first kit and 109 to 217 are the same rows with the second: 114
// becomes row 5 with kit 8. A negative id becomes row 0 with the first kit, and 300 becomes row
// 108 with the second.
void resolve_team_images(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::resolve_team_images);
    auto [id, first_out, second_out] = r.args<int32_t, uint32_t, uint32_t>();
    uint32_t kit = 0;
    if (id < 0) {
        id = 0;
    } else if (id > last_id) {
        id = last_preloaded_team;
        kit = second_set_kit;
    } else if (id >= second_set_first_id) {
        id -= second_set_first_id;
        kit = second_set_kit;
    }
    uint32_t team = static_cast<uint32_t>(id);
    // Tested after the second set is folded back, so 215 counts as 106 and is mapped by
    // resolve_team_id just as a plain 106 is.
    if (id >= first_special_id) {
        team = r.call(fn::resolve_team_id, team);
    }
    const team_entry e = read_team(r, team);
    const uint32_t first = r.call(fn::get_image, e.first_id);
    // The kit picks another image, while the offset moves the address inside it in steps of 32
    // bytes: offset 3 points 96 bytes past the image's start. The first image depends on neither.
    const uint32_t second = r.call(fn::get_image, e.second_id + kit) + 32 * e.offset;
    r.span<uint32_t>(first_out, 1)[0] = first;
    r.span<uint32_t>(second_out, 1)[0] = second;
}

// Passes the addresses of two words inside the object record as the output pointers, so
// resolve_team_images writes the images straight into the object.
void bind_team_images(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::bind_team_images);
    const auto [team, object] = r.args<uint32_t, uint32_t>();
    r.call(fn::resolve_team_images, team, object + 0x5C, object + 0x88);
}

void bind_object_data54(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::bind_object_data54);
    const auto [o, team] = r.args<scene_object, uint32_t>();
    // Keeps the id as passed, before resolve_team_images clamps or remaps it.
    o.link_0() = team;
    r.call(fn::bind_team_images, team, o.addr());
}

// The two images land in words of the routine's own frame, as the game's locals.
uint32_t team_image(const routine& r, bool second) {
    const uint32_t team = r.arg<uint32_t>();
    // The first 16 bytes are the home area that the o32 calling convention reserves for the
    // callee's register arguments, so the two results start at 16 and 20. They have to be read
    // while the frame is still open.
    const recomp::StackFrame frame(r.ctx(), 24);
    r.call(fn::resolve_team_images, team, frame.addr(16), frame.addr(20));
    return r.span<uint32_t>(frame.addr(second ? 20 : 16), 1)[0];
}

void get_team_first_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_team_first_image);
    r.ret(team_image(r, false));
}

void get_team_second_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_team_second_image);
    r.ret(team_image(r, true));
}

// The result is an id for resolve_team_images, not a table row: team 5 becomes 114, which leads
// back to row 5 with the second kit. The team must be below 109, since 120 would become 229 and
// fall back to row 108.
uint32_t with_variant(uint8_t* rdram, uint32_t team) {
    return ram::match_variant(rdram) != 0 ? team + second_set_first_id : team;
}

struct grid_object_kind {
    uint32_t flags;
    uint32_t list_word;
};

// Every object maker below gives 0, and writes nothing, when the object pool is full.
uint32_t create_grid_object(const routine& r, uint32_t team, uint32_t bound_team, const grid_object_kind& k) {
    const uint32_t record = r.call(fn::create_scene_object);
    if (record == 0) {
        return 0;
    }
    const auto o = r.view<scene_object>(record);
    o.link_0() = team;
    r.call(fn::bind_team_images, bound_team, o.addr());
    o.flags() |= k.flags;
    o.display_list() = r.span<uint32_t>(k.list_word, 1)[0].get();
    set_uniform_scale(o, scale_hundredth);
    // A starting depth only; place_spawned overwrites it together with the uniform scale.
    o.z() = -100.0f;
    return record;
}

void create_grid_object_a1(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_grid_object_a1);
    const uint32_t team = r.arg<uint32_t>();
    r.ret(create_grid_object(r, team, team, {0x14080083, ram::grid_a_list.addr}));
}

void create_grid_scene_object(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_grid_scene_object);
    const uint32_t team = r.arg<uint32_t>();
    const uint32_t record = create_grid_object(r, team, team, {0x040801C2, ram::grid_a_second_list.addr});
    if (record != 0) {
        r.view<scene_object>(record).alpha() = 255;
    }
    r.ret(record);
}

uint32_t make_grid_object_b(const routine& r, uint32_t team) {
    // The plain team is stored in the object and only the images follow the variant, so a reader
    // of link_0 cannot tell the kit from it.
    const uint32_t record = create_grid_object(r, team, with_variant(r.rdram(), team), {0x10080003, ram::grid_b_list.addr});
    if (record == 0) {
        return 0;
    }
    const auto o = r.view<scene_object>(record);
    for (uint32_t axis = 0; axis < 3; axis++) {
        o.box_min(axis) = -60;
        o.box_max(axis) = 60;
    }
    return record;
}

void create_grid_object_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_grid_object_b);
    r.ret(make_grid_object_b(r, r.arg<uint32_t>()));
}

// Placement words: hook, x, y (a1..a3), then z, the forward and up vectors and the scale; read
// before the object is made, whose calls reuse the argument registers.
struct placement {
    // Coordinates, axes and scales stay raw 32-bit words from the argument list to the object, so
    // floats pass through bit for bit with no conversion.
    uint32_t team, hook, x, y, z, axes[6], scale[3];
};

placement read_placement(const routine& r) {
    const auto [team, hook, x, y, z, f0, f1, f2, u0, u1, u2, s0, s1, s2] =
        r.args<uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                uint32_t, uint32_t, uint32_t, uint32_t>();
    return {team, hook, x, y, z, {f0, f1, f2, u0, u1, u2}, {s0, s1, s2}};
}

// Writes the record by word index: position in words 0 to 2, scale in 3 to 5, the two axes in 11
// to 16. The last word ends at byte 0x44, which is the length of the span. It runs after the
// maker, whose default position and scale would otherwise win.
void place_spawned(const routine& r, uint32_t object, const placement& p) {
    r.view<scene_object>(object).hook() = p.hook;
    const mem_span<uint32_t> words = r.span<uint32_t>(object, 0x44 / 4);
    const uint32_t position[] = {p.x, p.y, p.z};
    for (uint32_t i = 0; i < 3; i++) {
        words[i] = position[i];
        words[3 + i] = p.scale[i];
    }
    for (uint32_t i = 0; i < 6; i++) {
        words[0x2C / 4 + i] = p.axes[i];
    }
}

void spawn_grid_object_at(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::spawn_grid_object_at);
    const placement p = read_placement(r);
    const uint32_t o = make_grid_object_b(r, p.team);
    if (o != 0) {
        place_spawned(r, o, p);
    }
    r.ret(o);
}

// The record placed here is the parent that create_compound_object returns; the mesh and the
// images belong to its child.
void spawn_compound_object_at(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::spawn_compound_object_at);
    const placement p = read_placement(r);
    const uint32_t o = r.call(fn::create_compound_object, p.team);
    if (o != 0) {
        place_spawned(r, o, p);
    }
    r.ret(o);
}

uint32_t cloth_block(const routine& r) { return ram::cloth_file_block(r.rdram()); }

// The table holds offsets from the start of the file, so the address means something only once
// load_model_file_459 has stored the block. k must be below 22.
uint32_t cloth_keyframe(const routine& r, uint32_t k) {
    return cloth_block(r) + r.span<uint32_t>(ram::cloth_keyframe_offsets, cloth_keyframes)[k];
}

void load_model_file_459(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_model_file_459);
    // A nonzero block marks the file as loaded. Repeated calls therefore neither allocate again
    // nor relocate lists that are already relocated.
    if (ram::cloth_file_block(rdram) != 0) {
        return;
    }
    const uint32_t block = r.call(fn::alloc_bump_memory, cloth_file_bytes);
    ram::cloth_file_block(rdram) = block;
    r.call(kernel::fn::load_rom_file, cloth_file, block);
    // Relocation works on the loaded bytes, so it has to follow load_rom_file, which would
    // overwrite its result.
    r.call(fn::relocate_display_list, block + cloth_mesh_list, block, 1u, 0u);
    r.call(fn::relocate_display_list, block + cloth_rest_list, block, 1u, 0u);
}

void get_file459_keyframe(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_file459_keyframe);
    const uint32_t k = r.arg<uint32_t>();
    r.require_index(k, cloth_keyframes, "cloth key frame");
    r.ret(cloth_keyframe(r, k));
}

void get_file459_mesh_list(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_file459_mesh_list);
    r.ret(cloth_block(r) + cloth_mesh_list);
}

// Builds a parent that carries the placement and a child that carries the mesh, images and vertex
// buffer. The file must be loaded first, because the key frames and the mesh list are addressed
// from its block.
void create_compound_object(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_compound_object);
    const uint32_t team = r.arg<uint32_t>();
    const uint32_t parent_record = r.call(fn::create_scene_object);
    if (parent_record == 0) {
        r.ret(0);
        return;
    }
    const auto parent = r.view<scene_object>(parent_record);
    // The net effect is that 0x04000000 is cleared and 0x4000 is set, with the other flags kept.
    parent.flags() = (parent.flags() & ~0x04004000u) | 0x4000u;
    // Without a child the parent stays hidden and empty.
    const uint32_t child_record = r.call(fn::create_scene_object);
    if (child_record == 0) {
        r.ret(0);
        return;
    }
    const auto child = r.view<scene_object>(child_record);
    r.call(fn::attach_object_block, child.addr());
    // The block exists only after attach_object_block. Word 0 takes a random number and word 1 the
    // address of this object's own vertices, which the blend later looks up there.
    const mem_span<uint32_t> block = r.span<uint32_t>(child.object_block(), 2);
    block[0] = r.call(os::fn::sdk_random);
    r.call(fn::attach_child_object, parent.addr(), child.addr());
    // Each cloth gets its own 288 bytes, so two cloths can stand in different poses although they
    // share the file's key frames.
    const uint32_t vertices = r.call(fn::alloc_bump_memory, cloth_vertices * cloth_vertex_bytes);
    block[1] = vertices;
    const mem_span<uint8_t> from = r.span<uint8_t>(r.call(fn::get_file459_keyframe, 1u), cloth_vertices * cloth_vertex_bytes);
    const mem_span<uint8_t> to = r.span<uint8_t>(vertices, cloth_vertices * cloth_vertex_bytes);
    // All 16 bytes of each vertex are copied because the blend rewrites only bytes 0 to 5 and 12
    // to 14; the rest keeps what is copied here from key frame 1.
    for (uint32_t i = 0; i < cloth_vertices * cloth_vertex_bytes; i++) {
        to[i] = from[i].get();
    }
    child.flags() |= 0x14080002;
    set_rotation(child, 0.0f, 0.0f, 0.0f);
    child.display_list() = r.call(fn::get_file459_mesh_list);
    r.call(fn::bind_team_images, with_variant(rdram, team), child.addr());
    // Until the first blend the child uses key frame 0 directly from the file and not its own
    // buffer.
    child.segment_6() = r.call(fn::get_file459_keyframe, 0u);
    r.ret(parent.addr());
}

// The code's high byte is a key frame number counted from 1 and its low byte the fraction of the
// way to the next: 0x0380 gives k = 2 and t = 0.5, halfway from frame 2 to frame 3. The object
// must have a block with vertices in word 1, which create_compound_object gives to the child.
void blend_compound_object_pose(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::blend_compound_object_pose);
    const auto [o, code] = r.args<scene_object, uint16_t>();
    // Code 0 is the rest pose: it swaps the list and clears the rotation but leaves the vertices
    // and segment 6 alone.
    if (code == 0) {
        o.display_list() = cloth_block(r) + cloth_rest_list;
        set_rotation(o, 0.0f, 0.0f, 0.0f);
        return;
    }
    const uint32_t number = code >> 8;
    // A code below 256 other than 0 names key frame -1, which no caller passes.
    if (number == 0) {
        r.fatal("key code 0x%04X names no key frame\n", code);
    }
    // Numbers above 22 start over, so 23 gives frame 0 again.
    const uint32_t k = (number - 1) % cloth_keyframes;
    const float t = static_cast<float>(code & 0xFF) / 256.0f;
    const mem_span<float> from_angles = r.span<float>(ram::cloth_keyframe_angles + angle_entry_bytes * k, 3);
    const mem_span<float> to_angles = r.span<float>(ram::cloth_keyframe_angles + angle_entry_bytes * (k + 1), 3);
    const mem_ref<float> rotation[] = {o.word_60_float(), o.word_64_float(), o.word_68_float()};
    for (uint32_t a = 0; a < 3; a++) {
        float d = to_angles[a] - from_angles[a];
        // Takes the short way when the angle passes from 360 to 0: from 350 to 10 the difference
        // of -340 becomes 20, and t = 0.5 gives 360, not 180.
        if (d < -180.0f) {
            d += 360.0f;
        }
        rotation[a] = from_angles[a] + d * t;
    }
    o.display_list() = cloth_block(r) + cloth_mesh_list;
    const uint32_t vertices = r.span<uint32_t>(o.object_block(), 2)[1];
    o.segment_6() = vertices;
    const uint32_t from = cloth_keyframe(r, k);
    // The last frame blends back into frame 0, which closes the cycle.
    const uint32_t to = cloth_keyframe(r, k + 1 == cloth_keyframes ? 0 : k + 1);
    // Truncation is toward zero, so a step rounds toward the starting value: from 10 to 5 at t =
    // 0.5 gives 8. With t below 1 the result stays between both ends, so the narrowing casts lose
    // nothing.
    const auto blend = [t](int32_t a, int32_t b) { return a + trunc_w(static_cast<float>(b - a) * t); };
    for (uint32_t v = 0; v < cloth_vertices; v++) {
        const uint32_t at = v * cloth_vertex_bytes;
        const mem_span<int16_t> a = r.span<int16_t>(from + at, 3);
        const mem_span<int16_t> b = r.span<int16_t>(to + at, 3);
        const mem_span<int16_t> out = r.span<int16_t>(vertices + at, 3);
        for (uint32_t i = 0; i < 3; i++) {
            out[i] = static_cast<int16_t>(blend(a[i], b[i]));
        }
        const mem_span<uint8_t> ca = r.span<uint8_t>(from + at + 12, 3);
        const mem_span<uint8_t> cb = r.span<uint8_t>(to + at + 12, 3);
        const mem_span<uint8_t> cout = r.span<uint8_t>(vertices + at + 12, 3);
        for (uint32_t i = 0; i < 3; i++) {
            cout[i] = static_cast<uint8_t>(blend(ca[i], cb[i]));
        }
    }
}

// The preloader: a batch of teams per call, the last team of one batch being the first of the
// next, then a dozen calls of waiting before it reports the end of the cycle once.
void preload_teams(const routine& r, int32_t step) {
    int32_t c = ram::preload_counter(r.rdram());
    if (c > last_preloaded_team - 1) {
        c++;
        if (c < preload_wait_end) {
            ram::preload_counter(r.rdram()) = c;
            r.ret(1);
        } else {
            ram::preload_counter(r.rdram()) = 0;
            r.ret(0);
        }
        return;
    }
    const int32_t start = c;
    // The two entry points share one counter, so a step of 4 can start from 106; the clamp then
    // ends the batch at 108.
    c = c + step > last_preloaded_team ? last_preloaded_team : c + step;
    ram::preload_counter(r.rdram()) = c;
    for (int32_t t = start; t <= c; t++) {
        const team_entry e = read_team(r, static_cast<uint32_t>(t));
        // The returned address is dropped, as the call is made for its effect on the cache. Only
        // the ids in the table are requested, without the shift of 8 for the second set.
        r.call(fn::get_image, e.first_id);
        r.call(fn::get_image, e.second_id);
    }
    r.ret(1);
}

void preload_next_team_images(uint8_t* rdram, recomp_context* ctx) {
    preload_teams(routine(rdram, ctx, fn::preload_next_team_images), 2);
}

void preload_next_team_images_by_4(uint8_t* rdram, recomp_context* ctx) {
    preload_teams(routine(rdram, ctx, fn::preload_next_team_images_by_4), 4);
}

void get_team_table_code(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_team_table_code);
    // The sum is cut to a byte, so a first id of 160 gives 258 and returns 2.
    r.ret(static_cast<uint8_t>(read_team(r, r.arg<uint16_t>()).first_id + 98));
}

void get_team_kit_index(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_team_kit_index);
    // Counts from image 1166, so 1168 gives 2. A smaller id wraps to a huge unsigned number, which
    // the index check in get_team_colour_code catches.
    r.ret(read_team(r, r.arg<uint16_t>()).second_id - 1166);
}

void get_team_offset_byte(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_team_offset_byte);
    r.ret(read_team(r, r.arg<uint16_t>()).offset & 0xFF);
}

void get_team_colour_code(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_team_colour_code);
    constexpr uint32_t codes = 7;
    const uint32_t team = r.arg<uint16_t>();
    uint8_t local[codes];
    for (uint32_t i = 0; i < codes; i++) {
        local[i] = r.span<uint8_t>(ram::team_kit_colour_codes, codes)[i];
    }
    const uint32_t kit = r.call(fn::get_team_kit_index, team);
    r.require_index(kit, codes, "kit index");
    const uint32_t offset = r.call(fn::get_team_offset_byte, team);
    // Packs the kit's code into the high four bits and the offset into the low four: code 3 with
    // offset 5 gives 0x35. An offset above 15 would run into the code's bits.
    r.ret(((uint32_t{local[kit]} << 4) | offset) & 0xFF);
}

} // namespace

// The routines have internal linkage, so other source files can reach them only through this
// table; a new one needs an entry here.
routine_table team_image_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(resolve_team_images),      US_ROUTINE(bind_team_images),
        US_ROUTINE(bind_object_data54),       US_ROUTINE(get_team_first_image),
        US_ROUTINE(get_team_second_image),    US_ROUTINE(create_grid_object_a1),
        US_ROUTINE(create_grid_scene_object), US_ROUTINE(create_grid_object_b),
        US_ROUTINE(spawn_grid_object_at),     US_ROUTINE(spawn_compound_object_at),
        US_ROUTINE(load_model_file_459),      US_ROUTINE(get_file459_keyframe),
        US_ROUTINE(get_file459_mesh_list),    US_ROUTINE(create_compound_object),
        US_ROUTINE(blend_compound_object_pose), US_ROUTINE(preload_next_team_images),
        US_ROUTINE(preload_next_team_images_by_4), US_ROUTINE(get_team_table_code),
        US_ROUTINE(get_team_kit_index),       US_ROUTINE(get_team_offset_byte),
        US_ROUTINE(get_team_colour_code),
    };
    return {main_segment, table};
}

} // namespace us::scene3d
