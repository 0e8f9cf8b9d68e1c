// The stadium set-up (section 16): the match start calls the entry once per id of the stadium's
// set-up list; each id names one builder, which loads a model file into the 3D engine's bump heap
// and lets the engine prepare it, and then places the file's corner, team or listed objects. The
// entry sets the engine's preparation bits, the bounds recording and the shade circle around the
// builder.
#include <bit>
#include <utility>
#include <vector>

#include "us_match/routines.hpp"

#include "listed_object_tables.hpp"
#include "stadium_builders.hpp"
#include "team_object_tables.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/rom_file_bytes.hpp"
#include "us_common/routine_table.hpp"
#include "us_common/scene_object.hpp"

namespace us::match::stadium {
namespace {

// Each builder here is a guest routine made from one table row: the row's index becomes a template
// argument, and the body reads its file, block size and offsets through it. build_stadium_piece
// resets the engine's shared preparation bits, shade circle and bounds recording, then finds the
// id in setup_rows and hands that row to run_setup_row, which calls the builder between the engine
// settings it needs. The builders reserve their block through load_model before they place
// objects. stadium_setup_routines gathers the entry and the table-made builders into one routine
// table for this section.
constexpr uint32_t stadium_section = 16;

// Reserve, load, prepare: the block of the builder's size from the bump heap, the file into it,
// and the display lists of the part table at its offset. The game checks neither the file's
// size against the block nor the block against the heap; either overrun would write over the
// next block or past the heap, so both end the program here.
uint32_t load_model(const routine& r, const model_file& m) {
    // Both checks come before the allocation, so neither a file too large for its block nor a full
    // heap gets as far as moving the heap top.
    require_rom_file_fits(r, m.file, m.size, "its model block");
    const uint32_t top = scene3d::ram::engine_heap_top(r.rdram());
    const uint64_t end = uint64_t{scene3d::ram::engine_heap_base(r.rdram())} + scene3d::ram::engine_heap_size(r.rdram());
    // The end is rounded up to 8 bytes before the comparison: a top of 0x80200004 with 2464 bytes
    // (0x9A0) gives 0x802009A4, which counts as 0x802009A8. The sum is 64-bit so that a large size
    // cannot wrap past 32 bits and pass the test. A block that ends exactly at the heap's end is
    // accepted.
    if (((uint64_t{top} + m.size + 7) & ~uint64_t{7}) > end) {
        r.fatal("the %u-byte block of ROM file %u at 0x%08X passes the model heap's end 0x%08llX\n", m.size, m.file, top,
                static_cast<unsigned long long>(end));
    }
    // The order is fixed: the load needs the reserved address, and the preparation works on the
    // part table that the load has just brought in. The table is passed as an address, with the
    // base beside it.
    const uint32_t base = r.call(scene3d::fn::alloc_bump_memory, m.size);
    r.call(kernel::fn::load_rom_file, uint32_t{m.file}, base);
    r.call(scene3d::fn::prepare_model_display_lists, base + m.table_offset, base);
    return base;
}

// A row's position is the template index of its routine, and registration follows the array's
// length, so a new row needs no other change to be registered. The table offset counts from the
// file's start and has to stay below the block size.
inline constexpr plain_builder plain_builders[] = {
    {s16::fn::load_stadium_model_488, {488, 2464, 0x900}},   {s16::fn::load_stadium_model_489, {489, 2464, 0x900}},
    {s16::fn::load_stadium_model_490, {490, 2464, 0x900}},   {s16::fn::load_stadium_model_491, {491, 2320, 0x870}},
    {s16::fn::load_stadium_model_492, {492, 2464, 0x900}},   {s16::fn::load_stadium_model_493, {493, 2320, 0x870}},
    {s16::fn::load_stadium_model_494, {494, 7104, 0x1990}},  {s16::fn::load_stadium_model_495, {495, 12448, 0x2DA0}},
    {s16::fn::load_stadium_model_496, {496, 448, 0x180}},    {s16::fn::load_stadium_model_497, {497, 320, 0x100}},
    {s16::fn::load_stadium_model_498, {498, 576, 0x208}},    {s16::fn::load_stadium_model_499, {499, 720, 0x298}},
    {s16::fn::load_stadium_model_500, {500, 576, 0x208}},    {s16::fn::load_stadium_model_501, {501, 720, 0x298}},
    {s16::fn::load_stadium_model_502, {502, 320, 0x100}},    {s16::fn::load_stadium_model_506, {506, 18256, 0x4390}},
    {s16::fn::load_stadium_model_511, {511, 4224, 0xE50}},   {s16::fn::load_stadium_model_516, {516, 46592, 0xAEA8}},
    {s16::fn::load_stadium_model_519, {519, 8384, 0x1E60}},  {s16::fn::load_stadium_model_520, {520, 6000, 0x1560}},
};

// The three files share the list offsets in `corners`, so a file added here must hold its four
// corner lists at those same offsets.
inline constexpr corner_builder corner_builders[] = {
    {s16::fn::build_corner_objects_503, {503, 14944, 0x3940}},
    {s16::fn::build_corner_objects_504, {504, 21728, 0x5210}},
    {s16::fn::build_corner_objects_505, {505, 21808, 0x5260}},
};

// A routine receives only the memory and the context, with no room for a table row, so the row is
// fixed at compile time and each one gets its own function.
template <size_t I>
void load_stadium_model(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, plain_builders[I].id);
    load_model(r, plain_builders[I].model);
}

// The four corner objects: each draws its own list of the file, at a corner of the pitch.
struct corner {
    uint32_t list_offset;
    float x, z;
};
// The lists lie 0x128 bytes apart in the file, and each offset belongs to one corner, so
// reordering the coordinates alone would swap the drawings.
constexpr corner corners[] = {{0x2850, 350.0f, 508.0f}, {0x2978, -350.0f, -508.0f}, {0x2AA0, 350.0f, -508.0f}, {0x2BC8, -350.0f, 508.0f}};
constexpr uint32_t corner_set_flags = 0x1000A001;
constexpr uint32_t corner_cleared_flag = 0x10;
// Six halfwords, written as a run from 0x6C in the object, so they fill its bytes 0x6C to 0x77.
constexpr int16_t corner_extents[6] = {0, 0, 6, 9, 0, 0};

template <size_t I>
void build_corner_objects(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, corner_builders[I].id);
    const uint32_t base = load_model(r, corner_builders[I].model);
    for (const corner& c : corners) {
        // The list is relocated before the object is requested, so this happens for all four
        // corners even when some of them get no object.
        r.call(scene3d::fn::relocate_display_list, base + c.list_offset, base, 1u, 0u);
        const uint32_t object = r.call(scene3d::fn::create_scene_object);
        // The game writes through the result even when the object pool is full; that corner
        // goes without its object instead.
        if (object == 0) {
            // Going on rather than leaving the loop still relocates the later corners' lists and
            // lets each of them ask for an object of its own.
            continue;
        }
        const auto o = r.view<scene_object>(object);
        o.x() = c.x;
        o.y() = 0.0f;
        o.z() = c.z;
        o.scale_x() = 0.1f;
        o.scale_y() = 0.1f;
        o.scale_z() = 0.1f;
        o.display_list() = base + c.list_offset;
        // Other flags from the object's creation survive: 0x12 first loses 0x10, then becomes
        // 0x1000A003.
        o.flags() = (o.flags() & ~corner_cleared_flag) | corner_set_flags;
        const mem_span<int16_t> extents = r.span<int16_t>(object + 0x6C, 6);
        for (uint32_t k = 0; k < 6; k++) {
            extents[k] = corner_extents[k];
        }
        // The hook field takes the routine's address in the game's memory, not a host function
        // pointer.
        o.hook() = scene3d::fn::set_object_board_image.addr.vram;
    }
}

// Passes a float as its raw 32-bit word; an ordinary conversion would change the value. 0.1f goes
// over as 0x3DCCCCCD, where a cast to an integer would give 0.
uint32_t bits(float v) { return std::bit_cast<uint32_t>(v); }

// The team id of each object is fetched anew before it is made (the engine swaps the sides'
// records while the first side's bench stands on the negative-z half).
template <size_t I>
void build_team_objects(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, team_builders[I].id);
    // The block's address is not needed afterwards: the spawners are given a team, a hook and a
    // placement, never the model's base.
    load_model(r, team_builders[I].model);
    for (const team_object& o : team_builders[I].objects) {
        const uint32_t team =
            r.call(o.side == 0 ? scene3d::fn::get_team_byte0_side0 : scene3d::fn::get_team_byte0_side1);
        // Both spawners take the same fourteen arguments in the same order, so only the target
        // differs. Since the first argument is an integer, the MIPS o32 convention passes the
        // floats after it in integer registers and on the stack, hence the bit patterns.
        r.call(o.kind == spawner::compound ? scene3d::fn::spawn_compound_object_at : scene3d::fn::spawn_grid_object_at,
               team, o.hook->addr.vram, bits(o.position[0]), bits(o.position[1]), bits(o.position[2]),
               bits(o.forward[0]), bits(o.forward[1]), bits(o.forward[2]), bits(o.up[0]), bits(o.up[1]), bits(o.up[2]),
               bits(o.scale[0]), bits(o.scale[1]), bits(o.scale[2]));
    }
}

template <size_t I>
void build_listed_objects(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, listed_builders[I].id);
    load_model(r, listed_builders[I].model);
    for (const listed_object& o : listed_builders[I].objects) {
        // Here the first two arguments are floats, which o32 passes in floating-point registers,
        // so x and y go as floats; the values from z on go as raw words. Wrapping x and y in
        // bits() as well would put them in the wrong registers.
        r.call(scene3d::fn::spawn_listed_object_at, o.position[0], o.position[1], bits(o.position[2]), bits(o.scale[0]),
               bits(o.scale[1]), bits(o.scale[2]));
    }
}

// What the entry sets around a builder.
enum class around : uint8_t { kind_1, kind_2, kind_4, bounds, plain, direct };

// The shade circle's centre x, fall-off and squared radius, as bit patterns.
struct shade_set {
    uint32_t centre_x, falloff, radius_sq;
};
// Indexed by a row's shade number less one, so the order matters. The words are IEEE single
// floats: the first centre, 0xC5403C32, is about -3075.8.
constexpr shade_set shade_sets[] = {
    {0xC5403C32, 0x49239604, 0x4B26C410},
    {0xC95AF045, 0x4D4BA6EB, 0x533B54A5},
    {0xC4F2AF65, 0x47BD95B8, 0x4A9A7F3D},
    {0xC4F2AF52, 0x47BD95AB, 0x4A9A7F29},
};
// The field holds a square, so this word is the float 400000000, which is 20000 times 20000.
constexpr uint32_t neutral_radius_sq = 0x4DBEBC20; // a radius of 20000 units

struct setup_row {
    uint16_t id;
    around kind;
    const routine_id* builder; // none for the ids that only raise and clear the bounds flag
    uint8_t shade;             // 1 to 4 after the builder, 0 none
};

// Ids are unique and may have gaps; several ids may share one builder, as 9 and 12 share file 497.
// In these rows only the kind_4 ones carry a shade set.
constexpr setup_row setup_rows[] = {
    {4, around::kind_2, &s16::fn::load_stadium_model_494, 0},
    {7, around::kind_2, &s16::fn::load_stadium_model_495, 0},
    {8, around::kind_4, &s16::fn::load_stadium_model_496, 1},
    {9, around::kind_4, &s16::fn::load_stadium_model_497, 2},
    {10, around::kind_4, &s16::fn::load_stadium_model_498, 3},
    {11, around::kind_4, &s16::fn::load_stadium_model_499, 4},
    {12, around::kind_4, &s16::fn::load_stadium_model_497, 2},
    {13, around::kind_4, &s16::fn::load_stadium_model_500, 3},
    {14, around::kind_4, &s16::fn::load_stadium_model_501, 4},
    {15, around::kind_4, &s16::fn::load_stadium_model_502, 2},
    {16, around::plain, &s16::fn::build_corner_objects_503, 0},
    {17, around::plain, &s16::fn::build_corner_objects_504, 0},
    {19, around::plain, &s16::fn::build_corner_objects_505, 0},
    {107, around::bounds, &s16::fn::build_team_objects_507, 0},
    {109, around::bounds, &s16::fn::build_team_objects_508, 0},
    {110, around::bounds, &s16::fn::build_team_objects_509, 0},
    {111, around::bounds, nullptr, 0},
    {112, around::bounds, &s16::fn::build_team_objects_512, 0},
    {113, around::bounds, &s16::fn::build_team_objects_513, 0},
    {114, around::bounds, nullptr, 0},
    {115, around::bounds, &s16::fn::build_team_objects_515, 0},
    {116, around::bounds, &s16::fn::load_stadium_model_520, 0},
    {117, around::bounds, &s16::fn::build_team_objects_514, 0},
    {118, around::bounds, &s16::fn::build_team_objects_510, 0},
    {121, around::bounds, &s16::fn::load_stadium_model_506, 0},
    {122, around::bounds, &s16::fn::load_stadium_model_516, 0},
    {123, around::bounds, &s16::fn::build_team_objects_517, 0},
    {124, around::bounds, &s16::fn::build_team_objects_518, 0},
    {125, around::bounds, &s16::fn::load_stadium_model_519, 0},
    {128, around::kind_1, &s16::fn::load_stadium_model_490, 0},
    {130, around::kind_1, &s16::fn::load_stadium_model_492, 0},
    {131, around::kind_1, &s16::fn::load_stadium_model_488, 0},
    {132, around::kind_1, &s16::fn::load_stadium_model_489, 0},
    {133, around::kind_1, &s16::fn::load_stadium_model_491, 0},
    {134, around::direct, &s16::fn::build_listed_objects_521, 0},
    {136, around::direct, &s16::fn::build_listed_objects_522, 0},
    {137, around::direct, &s16::fn::build_listed_objects_523, 0},
    {138, around::direct, &s16::fn::build_listed_objects_524, 0},
    {139, around::direct, &s16::fn::build_listed_objects_525, 0},
    {140, around::direct, &s16::fn::build_listed_objects_526, 0},
    {141, around::direct, &s16::fn::build_listed_objects_527, 0},
    {142, around::direct, &s16::fn::build_listed_objects_528, 0},
    {143, around::direct, &s16::fn::build_listed_objects_529, 0},
    {144, around::direct, &s16::fn::build_listed_objects_530, 0},
    {145, around::kind_1, &s16::fn::load_stadium_model_492, 0},
};

// The fall-off is left alone, so the reset at the start of a piece restores the centre and radius
// but not fade_range.
void set_shade(uint8_t* rdram, uint32_t centre_x, uint32_t radius_sq) {
    scene3d::ram::fade_centre_x(rdram) = std::bit_cast<float>(centre_x);
    scene3d::ram::fade_radius_squared(rdram) = std::bit_cast<float>(radius_sq);
}

// The settings come before the builder because its load_model prepares the display lists while
// they are in force. The shade set comes after it, so the builder itself runs under the neutral
// circle.
void run_setup_row(const routine& r, const setup_row& row) {
    switch (row.kind) {
    case around::kind_1:
    case around::kind_2:
    case around::kind_4: {
        // The enumerators number 0, 1 and 2, so a plain cast would not give the bits 1, 2 and 4.
        const uint32_t k = row.kind == around::kind_1 ? 1 : row.kind == around::kind_2 ? 2 : 4;
        r.call(scene3d::fn::set_prepare_mode_bits, k);
        r.call(scene3d::fn::disable_grid_bounds_recording);
        break;
    }
    case around::bounds: r.call(scene3d::fn::enable_grid_bounds_recording); break;
    case around::plain: r.call(scene3d::fn::disable_grid_bounds_recording); break;
    // Nothing to set: the entry has already cleared the preparation bits and switched the
    // recording off.
    case around::direct: break;
    }
    if (row.builder != nullptr) {
        r.call(*row.builder);
    }
    if (row.kind == around::bounds) {
        // Limits the recording to this one builder, so it is off again before the entry walks the
        // grid lists.
        r.call(scene3d::fn::disable_grid_bounds_recording);
    }
    if (row.shade != 0) {
        // Shade 1, as for id 8, picks the first set; the zero test above keeps the index from
        // wrapping below the array.
        const shade_set& s = shade_sets[row.shade - 1];
        set_shade(r.rdram(), s.centre_x, s.radius_sq);
        scene3d::ram::fade_range(r.rdram()) = std::bit_cast<float>(s.falloff);
    }
}

void build_stadium_piece(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, scene3d::fn::build_stadium_piece);
    const int32_t id = r.arg<int32_t>();
    // The engine's bits outlast a call, so all 32 are cleared; otherwise a kind_2 piece would
    // leave its bit set for the next one.
    r.call(scene3d::fn::clear_prepare_mode_bits, 0xFFFFFFFFu);
    set_shade(rdram, 0, neutral_radius_sq);
    r.call(scene3d::fn::disable_grid_bounds_recording);
    for (const setup_row& row : setup_rows) {
        // The row's id widens to int, so a negative argument matches nothing. An id without a row
        // builds no piece, yet the resets above and the walk below still take place.
        if (row.id == id) {
            run_setup_row(r, row);
            break;
        }
    }
    r.call(scene3d::fn::walk_grid_lists);
}

// The pack expands to one entry per row, and the same index picks the address, the function and
// the name, so the three cannot drift apart.
template <size_t... I>
std::vector<routine_entry> plain_entries(std::index_sequence<I...>) {
    return {routine_entry{plain_builders[I].id.addr.vram, &load_stadium_model<I>, plain_builders[I].id.name}...};
}
template <size_t... I>
std::vector<routine_entry> corner_entries(std::index_sequence<I...>) {
    return {routine_entry{corner_builders[I].id.addr.vram, &build_corner_objects<I>, corner_builders[I].id.name}...};
}
template <size_t... I>
std::vector<routine_entry> team_entries(std::index_sequence<I...>) {
    return {routine_entry{team_builders[I].id.addr.vram, &build_team_objects<I>, team_builders[I].id.name}...};
}
template <size_t... I>
std::vector<routine_entry> listed_entries(std::index_sequence<I...>) {
    return {routine_entry{listed_builders[I].id.addr.vram, &build_listed_objects<I>, listed_builders[I].id.name}...};
}

// The length is deduced from the array reference, which is why the tables must be passed as arrays
// and not as pointers.
template <typename T, size_t N>
constexpr auto indices(const T (&)[N]) {
    return std::make_index_sequence<N>{};
}

} // namespace

routine_table stadium_setup_routines() {
    // Built once, on the first call, and kept for the rest of the program. It holds the entry and
    // 20 plain, 3 corner, 10 team and 10 listed builders, 44 routines in all.
    static const std::vector<routine_entry> all = [] {
        std::vector<routine_entry> v = {
            {scene3d::fn::build_stadium_piece.addr.vram, &build_stadium_piece, scene3d::fn::build_stadium_piece.name}};
        for (const auto& part : {plain_entries(indices(plain_builders)), corner_entries(indices(corner_builders)),
                                 team_entries(indices(team_builders)), listed_entries(indices(listed_builders))}) {
            v.insert(v.end(), part.begin(), part.end());
        }
        return v;
    }();
    return {stadium_section, all};
}

} // namespace us::match::stadium
