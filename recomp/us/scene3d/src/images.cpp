// Images by id: each lives inside an archive file in ROM and is copied out of it into the engine
// heap once per scene; model display lists name images by id, and a few reserved ids stand for
// the per-object texture segments. The stadium's 38 display images and the team-id helpers that
// choose them sit here too.
#include "us_scene3d/routines.hpp"

#include "librecomp/display_list.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/routine.hpp"

namespace us::scene3d {
namespace {

namespace gfx = recomp::gfx;

// Marks a cache entry that no image has claimed yet. Image ids are checked against the image
// count, so a real id cannot be mistaken for it.
constexpr int32_t free_key = -1;
// Bit 8 of a remap halfword. When it is set, the low byte counts from first_shared_image: a remap
// of 0x105 leads to image 1462 + 5 = 1467.
constexpr uint32_t remap_to_shared = 0x100;
constexpr uint32_t first_shared_image = 1462;
// Ids 106, 107 and 108 are slots rather than fixed teams: resolve_team_id redirects them through
// the bytes at special_team_offsets.
constexpr uint32_t first_special_team = 106;
constexpr uint32_t special_team_count = 3;
constexpr uint32_t team_images = 8;
constexpr uint32_t last_cycled_team = 108;
// The slots left after eight images for each of two teams: with 38 slots, 38 - 16 = 22 fixed
// images at most.
constexpr uint32_t fixed_stadium_images = ram::stadium_image_count - 2 * team_images;

// Stops on an id that would index past the per-image tables. It has to run before image_size or
// copy_image_out, which index by id without a test of their own.
void require_image_id(const routine& r, uint32_t id) {
    if (id >= ram::image_count) {
        r.fatal("image id %u is above %u\n", id, ram::image_count - 1);
    }
}

uint32_t image_size(const routine& r, uint32_t id) { return r.span<uint16_t>(ram::image_sizes, ram::image_count)[id]; }

// Checks the id itself, so resolve_image_reference can pass a display list's id straight in.
uint32_t image_remap(const routine& r, uint32_t id) {
    require_image_id(r, id);
    return r.span<uint16_t>(ram::image_remaps, ram::image_count)[id];
}

// Loads the image's archive into the staging buffer and copies the image's whole words to dest.
void copy_image_out(const routine& r, uint32_t id, uint32_t dest) {
    const uint32_t archive = r.span<uint8_t>(ram::image_archives, ram::image_count)[id];
    const uint32_t offset = r.span<uint32_t>(ram::image_offsets, ram::image_count)[id];
    // The archive number counts from first_archive_file, and the whole file goes into the one
    // staging buffer, overwriting the archive loaded before it. The image must therefore be copied
    // out before the next load.
    r.call(kernel::fn::load_rom_file, ram::first_archive_file + archive, ram::image_staging);
    // The size is in bytes and the division drops a remainder: a size of 4098 copies 1024 words
    // and leaves the last two bytes out.
    const uint32_t words = image_size(r, id) / 4;
    const mem_span<uint32_t> from = r.span<uint32_t>(ram::image_staging + offset, words);
    const mem_span<uint32_t> to = r.span<uint32_t>(dest, words);
    for (uint32_t i = 0; i < words; i++) {
        to[i] = from[i].get();
    }
}

// Returns the address the image was loaded to. A dest of 0 asks for the cached path, where the
// routine looks for an earlier copy and otherwise allocates a block. Any other dest is filled
// directly, and since entry then stays 0 the cache is neither searched nor updated.
void load_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_image);
    auto [id, dest] = r.args<uint32_t, uint32_t>();
    require_image_id(r, id);
    uint32_t entry = 0;
    if (dest == 0) {
        // A full cache gives no entry: the image then gets a block of its own and is loaded
        // again by the next request.
        entry = r.call(fn::find_file_cache_entry, id);
        if (entry != 0) {
            const mem_span<uint32_t> e = r.span<uint32_t>(entry, 2);
            // The key is not compared with id: the code relies on the lookup giving either the
            // image's own entry or a free one, so an entry that is not free counts as a hit and
            // its second word is the loaded address.
            if (static_cast<int32_t>(e[0].get()) != free_key) {
                r.ret(e[1].get());
                return;
            }
        }
        dest = r.call(fn::alloc_bump_memory, image_size(r, id));
    }
    copy_image_out(r, id, dest);
    // The entry is filled in after the copy, with the id as key and the block's address as value.
    // It is 0 when the caller chose dest or the cache was full, and then nothing is recorded.
    if (entry != 0) {
        const mem_span<uint32_t> e = r.span<uint32_t>(entry, 2);
        e[0] = id;
        e[1] = dest;
    }
    r.ret(dest);
}

// Takes dest as a real address whatever its value: unlike load_image it neither allocates nor
// consults the cache.
void load_image_to(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_image_to);
    const auto [id, dest] = r.args<uint32_t, uint32_t>();
    require_image_id(r, id);
    copy_image_out(r, id, dest);
    r.ret(dest);
}

// Passing 0 as dest selects load_image's cached path, so repeated requests for one id share a
// block as long as the cache has room for it.
void get_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_image);
    r.ret(r.call(fn::load_image, r.arg<uint32_t>(), 0u));
}

void empty_image_routine(uint8_t*, recomp_context*) {}

// The mode word's texture field (bits 8-19) for the prepared entry's kind g (its low three bits).
uint32_t segment_texture_mode(uint32_t id, uint32_t g) {
    // For kind 3, ids 1151 and 1152 give 0x300, id 1984 gives 0xD00, and 1979 and 1980 give 0x600.
    // Kinds 0, 6 and 7 give 0 for the first three ids but 0xA00 for the last two. The default
    // branch is right only because the caller passes no other ids.
    const bool in_range = g >= 1 && g <= 5;
    switch (id) {
    case 1151:
    case 1152:
        return in_range ? 0x100 * g : 0;
    case 1984:
        return in_range ? 0xA00 + 0x100 * g : 0;
    default: // 1979 and 1980
        return g >= 1 && g <= 3 ? 0x600 : 0xA00;
    }
}

// Turns an image id from a display list into what the list should use: the address of the loaded
// image, or the small number 1 or 2 in its place for a reserved id. For most reserved ids it also
// rewrites the texture field in the current prepared entry.
void resolve_image_reference(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::resolve_image_reference);
    uint32_t id = r.arg<uint32_t>();
    // The swap comes before the test for a prepared entry, so it holds on both paths below.
    if (ram::match_variant(rdram) != 0 && id == 1977) {
        id = 1439;
    }
    const uint32_t entry = ram::current_prepare_entry(rdram);
    // Without a prepared entry there is no mode word to change, so neither remaps nor reserved ids
    // apply and the id is loaded as an ordinary image.
    if (entry == 0) {
        r.ret(r.call(fn::get_image, id));
        return;
    }
    const uint32_t remap = image_remap(r, id);
    // A shared remap is followed before the switch, so it takes precedence even over a reserved
    // id.
    if (remap & remap_to_shared) {
        r.ret(r.call(fn::get_image, (remap & 0xFF) + first_shared_image));
        return;
    }
    const mem_ref<uint32_t>& mode = r.span<uint32_t>(entry + 4, 1)[0];
    switch (id) {
    // This reserved id answers 1 like most of the others but leaves the mode word as it was.
    case 1136:
        r.ret(1);
        return;
    case 1151:
    case 1152:
    case 1984:
    case 1979:
    case 1980:
        // Bits 8-19 are replaced and the rest kept, including the low three bits that choose the
        // field. With mode 0x00012303 and id 1984 the kind is 3, so the word becomes 0x00000D03.
        mode = (mode & 0xFFF000FFu) | segment_texture_mode(id, mode & 7);
        r.ret(id == 1152 ? 2 : 1);
        return;
    default:
        r.ret(r.call(fn::get_image, id));
        return;
    }
}

// Bit 3 of record 0's match word swaps the sides. Both side helpers read the bit from record 0,
// whichever record they then return, so they always pick opposite records.
void get_team_byte0_side0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_team_byte0_side0);
    const bool swapped = (r.at(::us::ram::team_records, 0).match_word() & 8) != 0;
    r.ret(uint32_t{r.at(::us::ram::team_records, swapped ? 1u : 0u).team_id()});
}

void get_team_byte0_side1(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_team_byte0_side1);
    const bool swapped = (r.at(::us::ram::team_records, 0).match_word() & 8) != 0;
    r.ret(uint32_t{r.at(::us::ram::team_records, swapped ? 0u : 1u).team_id()});
}

// Ids below 106 pass through unchanged and ids from 109 up become 0. In between, the slot's offset
// byte picks the team: if the byte for 107 holds 2, the result is 106 + 2 = 108.
void resolve_team_id(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::resolve_team_id);
    const uint32_t team = r.arg<uint32_t>();
    if (team >= first_special_team + special_team_count) {
        r.ret(0);
    } else if (team >= first_special_team) {
        const uint32_t offset = r.span<uint8_t>(ram::special_team_offsets, special_team_count)[team - first_special_team];
        r.ret(first_special_team + offset);
    } else {
        r.ret(team);
    }
}

// The index counts from id 106, so index 1 sets the byte for team 107. It must be below 3, the
// length of the table.
void set_special_team_offset(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_special_team_offset);
    const auto [index, offset] = r.args<uint32_t, uint8_t>();
    r.span<uint8_t>(ram::special_team_offsets, special_team_count)[index] = offset;
}

// Goes through resolve_team_id so that a special slot yields the team it currently stands for, not
// its raw id.
void get_team_id_side0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_team_id_side0);
    r.ret(r.call(fn::resolve_team_id, r.call(fn::get_team_byte0_side0)));
}

void get_team_id_side1(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_team_id_side1);
    r.ret(r.call(fn::resolve_team_id, r.call(fn::get_team_byte0_side1)));
}

uint32_t team_image_base(const routine& r, uint32_t team) {
    // The bases are signed halfwords indexed by resolved team id (106 + offset at most).
    return static_cast<uint32_t>(static_cast<int32_t>(r.span<int16_t>(ram::team_image_bases + 2 * team, 1)[0].get()));
}

// The stadium's fixed image ids, up to their end mark (-1).
uint32_t fixed_stadium_image_count(const routine& r) {
    // One halfword more than the 22 allowed ids is read, so that a full list still has room for
    // its end mark at index 22.
    const mem_span<int16_t> ids = r.span<int16_t>(ram::stadium_fixed_image_ids, fixed_stadium_images + 1);
    for (uint32_t i = 0; i <= fixed_stadium_images; i++) {
        if (ids[i] == -1) {
            return i;
        }
    }
    r.fatal("the fixed image list runs past %u ids without its end mark\n", fixed_stadium_images);
}

// Fills the slots in a fixed order: the fixed images, then side 0's eight, then side 1's eight.
// load_next_team_images finds the first team's slots by the same count of fixed images, so both
// must keep this layout.
void load_stadium_images(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_stadium_images);
    ram::display_scroll_shift(rdram) = 0;
    const mem_span<uint32_t> slots = r.span<uint32_t>(ram::stadium_images, ram::stadium_image_count);
    const uint32_t fixed = fixed_stadium_image_count(r);
    const mem_span<int16_t> ids = r.span<int16_t>(ram::stadium_fixed_image_ids, fixed);
    uint32_t slot = 0;
    for (uint32_t i = 0; i < fixed; i++) {
        // The id is widened as a signed number; the count stops at the first -1, so the end mark
        // itself is never requested.
        slots[slot++] = r.call(fn::get_image, static_cast<int32_t>(ids[i]));
    }
    const uint32_t base0 = team_image_base(r, r.call(fn::get_team_id_side0));
    const uint32_t base1 = team_image_base(r, r.call(fn::get_team_id_side1));
    for (const uint32_t base : {base0, base1}) {
        for (uint32_t i = 0; i < team_images; i++) {
            slots[slot++] = r.call(fn::get_image, base + i);
        }
    }
}

// Puts the next team's eight images over those of the first team, reloading into the same
// buffers; the team counter goes round the preloader's teams 0..108.
void load_next_team_images(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_next_team_images);
    ram::display_scroll_shift(rdram) = 0;
    const mem_span<uint32_t> slots = r.span<uint32_t>(ram::stadium_images, ram::stadium_image_count);
    // The first team's images start right after the fixed ones, as load_stadium_images laid them
    // out.
    const uint32_t first = fixed_stadium_image_count(r);
    // The game never wrapped the counter and read past the letter and base tables after the
    // last team.
    uint32_t team = ram::next_stadium_team(rdram);
    if (team > last_cycled_team) {
        team = 0;
    }
    r.call(fn::put_glyph_1868_2_12, uint32_t{r.span<uint8_t>(ram::team_letter_codes, last_cycled_team + 1)[team]});
    // The counter is used as it is, without resolve_team_id, so 106 to 108 show their own table
    // entries here.
    const uint32_t base = team_image_base(r, team);
    ram::next_stadium_team(rdram) = team == last_cycled_team ? 0 : team + 1;
    for (uint32_t i = 0; i < team_images; i++) {
        const mem_ref<uint32_t> slot = slots[first + i];
        // Handing load_image the slot's present address makes it overwrite that block and return
        // the same address. The slots must already be filled: a slot of 0 would ask for a cached
        // or newly allocated image instead.
        slot = r.call(fn::load_image, base + i, slot.get());
    }
}

// A slot outside the table is pulled to the nearest end rather than refused: with 38 slots, -3
// reads slot 0 and 40 reads slot 37. The argument is taken as signed for this to work.
void get_stadium_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_stadium_image);
    const int32_t slot = r.arg<int32_t>();
    const int32_t last = static_cast<int32_t>(ram::stadium_image_count) - 1;
    const int32_t clamped = slot < 0 ? 0 : (slot > last ? last : slot);
    r.ret(r.span<uint32_t>(ram::stadium_images, ram::stadium_image_count)[static_cast<uint32_t>(clamped)].get());
}

// Appends one set-segment command to the list at dl_head. The address comes from the calling
// routine's first argument, which is why the wrappers pass nothing but their segment number.
void emit_segment(const routine& r, uint32_t segment) {
    gfx::append(r.rdram(), kernel::ram::dl_head.addr, {gfx::set_segment(segment, r.arg<uint32_t>())}, r.who());
}

void emit_segment5(uint8_t* rdram, recomp_context* ctx) { emit_segment(routine(rdram, ctx, fn::emit_segment5), 5); }
void emit_segment15(uint8_t* rdram, recomp_context* ctx) { emit_segment(routine(rdram, ctx, fn::emit_segment15), 15); }

} // namespace

// Lists the functions with the (rdram, ctx) signature, which other routines reach through r.call;
// the helpers that take a routine are called directly and have no entry.
routine_table image_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(emit_segment5),       US_ROUTINE(emit_segment15),
        US_ROUTINE(get_team_byte0_side0), US_ROUTINE(get_team_byte0_side1),
        US_ROUTINE(set_special_team_offset), US_ROUTINE(resolve_team_id),
        US_ROUTINE(get_team_id_side0),   US_ROUTINE(get_team_id_side1),
        US_ROUTINE(load_stadium_images), US_ROUTINE(get_stadium_image),
        US_ROUTINE(load_image),          US_ROUTINE(get_image),
        US_ROUTINE(load_image_to),       US_ROUTINE(empty_image_routine),
        US_ROUTINE(resolve_image_reference),
        // Team image cycling for the stadium screens.
        US_ROUTINE(load_next_team_images),
    };
    return {main_segment, table};
}

} // namespace us::scene3d
