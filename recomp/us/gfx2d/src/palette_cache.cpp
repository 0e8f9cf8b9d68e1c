// The palette cache: 4-bit sprites share the sixteen slots by reference count, a sprite that
// finds none free carries its own palette in slot 15, and 8-bit images bypass the cache.
#include "us_gfx2d/routines.hpp"

#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/gfx2d.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprites.hpp"

namespace us::gfx2d {
namespace {

constexpr uint16_t holds_palette = 0x8000; // drawing flag: release the slot when done
// These two codes are tested by the loaders and by set_sprite_palette before any lookup: 0xFE
// zeroes the colours and 0xFF leaves them alone. bank_palette does not know them and would read
// 0xFE as palette 14 of block 15.
constexpr uint8_t code_clear = 0xFE;
constexpr uint8_t code_none = 0xFF;
// Lies past the sixteen slots, so release_palette_slot can tell that the sprite names no slot.
constexpr uint8_t released_slot = 0xFF;
// Left out of the search in assign_palette_slot, which tries slots 0 to 14 only.
constexpr uint32_t own_palette_slot = 15;
constexpr uint32_t max_colours = 256;
// Image entries above the last byte of main memory are not looked at by a release (the game's
// own test).
constexpr uint32_t entry_limit = frontend::ram::last_memory_byte.addr;

// The result is a view of the game's memory, so a write through it, such as cache(r).count(slot)
// -= 1, changes the shared cache directly.
palette_cache cache(const routine& r) { return r.view<palette_cache>(ram::palette_cache_addr); }

// The palette of (bank, code): a block of the bank, a palette of the block.
uint32_t bank_palette(const routine& r, uint8_t bank, uint8_t code) {
    // Two table steps and an offset: the bank selects a table of blocks, the high four bits of the
    // code a block, the low four bits a palette in it. Code 0x23 gives block 2 and an offset of 3
    // * slot_bytes. Bank and code must name existing entries, as nothing is checked here.
    const uint32_t blocks = r.span<uint32_t>(ram::palette_bank_table + 4u * bank, 1)[0];
    const uint32_t block = r.span<uint32_t>(blocks + 4u * (code >> 4), 1)[0];
    return block + palette_cache::slot_bytes * (code & 0xFu);
}

void copy_halfwords(const routine& r, uint32_t from, uint32_t to, uint32_t n) {
    const mem_span<uint16_t> src = r.span<uint16_t>(from, n);
    const mem_span<uint16_t> dst = r.span<uint16_t>(to, n);
    for (uint32_t i = 0; i < n; i++) {
        dst[i] = src[i].get();
    }
}

// Reads the image entry without testing the address, so the sprite must already have its image
// set.
uint8_t texel_size(const routine& r, const sprite_record& s) {
    return r.view<image_entry>(s.image()).format() & image_entry::texel_size_bits;
}

// Returns 1 after copying and 0, with nothing copied, for a count above 256. That limit is the
// whole cache, 16 slots of 16 colours. A count of 0 copies nothing and still returns 1.
void copy_colours(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::copy_colours);
    const auto [from, to, count] = r.args<uint32_t, uint32_t, uint16_t>();
    if (count > max_colours) {
        r.ret(uint32_t{0});
        return;
    }
    copy_halfwords(r, from, to, count);
    r.ret(uint32_t{1});
}

// Gives back what assign_palette_slot or share_sprite_palette took and returns 1, or returns 0
// with nothing changed. The palette address stays in the sprite, which is what lets
// reassign_sprite_palette ask for the same palette again.
void release_palette_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::release_palette_slot);
    const auto s = r.arg<sprite_record>();
    const uint32_t entry = s.image();
    // The flag test makes a second release harmless to the count: the first one clears
    // holds_palette, so the next returns 0 here and does not lower the count twice.
    if ((s.draw_options() & holds_palette) == 0 || entry == 0 || entry > entry_limit) {
        r.ret(uint32_t{0});
        return;
    }
    const auto e = r.view<image_entry>(entry);
    const uint8_t size = e.format() & image_entry::texel_size_bits;
    if (size == image_entry::texels_4bit) {
        // A slot number below sixteen is taken from the sprite; otherwise the default palette of
        // the image is used.
        const uint32_t slot = s.palette_slot() < palette_cache::slots ? s.palette_slot().get() : e.default_palette().get();
        // A default palette past the sixteen slots has no count to give back.
        if (slot < palette_cache::slots && cache(r).count(slot) != 0) {
            // Reached only with a non-zero count, so the unsigned value cannot wrap. The owner is
            // kept at count 0, and a later request for the same palette can then skip the copy.
            cache(r).count(slot) -= 1;
        }
    } else if (size != image_entry::texels_8bit) {
        r.ret(uint32_t{0});
        return;
    }
    s.palette_slot() = released_slot;
    s.draw_options() &= static_cast<uint16_t>(~holds_palette);
    r.ret(uint32_t{1});
}

// Drops the old palette first, then either points an 8-bit sprite straight at its palette or finds
// a slot for a 4-bit one. Returns 1 on success, including the fall-back to slot 15, and 0 for
// other texel sizes.
void assign_palette_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::assign_palette_slot);
    const auto [s, palette] = r.args<sprite_record, uint32_t>();
    if ((s.draw_options() & holds_palette) != 0) {
        // Must come before the search: if this sprite was the only user of its slot, the count
        // falls to 0 and the slot can be taken again below.
        r.call(fn::release_palette_slot, s.addr());
    }
    const uint8_t size = texel_size(r, s);
    // Slot 0 is only a filler here and its count is not raised. The flag is still set, and a
    // release then resets the sprite without touching a count.
    if (size == image_entry::texels_8bit) {
        s.palette_slot() = 0;
        s.palette_address() = palette;
        s.draw_options() |= holds_palette;
        r.ret(uint32_t{1});
        return;
    }
    if (size != image_entry::texels_4bit) {
        r.ret(uint32_t{0});
        return;
    }
    const palette_cache c = cache(r);
    for (uint32_t k = 0; k < own_palette_slot; k++) {
        // Skips pinned slots and slots in use with a different palette. With count 2 and owner A,
        // a request for A shares the slot and makes the count 3, while a request for B moves on.
        // The first usable slot wins, so a free slot 0 is taken even if slot 5 already holds the
        // palette.
        if (c.pin(k) != 0 || (c.count(k) != 0 && c.owner(k) != palette)) {
            continue;
        }
        // A matching owner means the colours are already in the slot. This holds only while code
        // that loads other colours into a slot also updates its owner.
        if (c.owner(k) != palette) {
            copy_halfwords(r, palette, c.colours_of(k), palette_cache::slot_colours);
        }
        c.count(k) += 1;
        c.owner(k) = palette;
        s.palette_slot() = static_cast<uint8_t>(k);
        s.palette_address() = palette;
        s.draw_options() |= holds_palette;
        r.ret(uint32_t{1});
        return;
    }
    // No slot: the sprite carries its own palette, loaded into slot 15 whenever it is drawn.
    c.count(own_palette_slot) += 1;
    // Unlike the slots above, slot 15 is taken whatever its count, pin or owner says, and its
    // owner is simply the latest palette. This path does not set holds_palette.
    c.owner(own_palette_slot) = palette;
    s.palette_slot() = own_palette_slot;
    s.palette_address() = palette;
    r.ret(uint32_t{1});
}

void reassign_sprite_palette(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reassign_sprite_palette);
    const auto s = r.arg<sprite_record>();
    // The result is cut to 16 bits and sign-extended, which leaves the 0 and 1 of
    // assign_palette_slot as they are.
    r.ret(static_cast<int32_t>(static_cast<int16_t>(r.call(fn::assign_palette_slot, s.addr(), s.palette_address().get()))));
}

// Gives the second sprite the palette of the first through a search of its own, so the two may end
// in different slots; share_sprite_palette takes the very same slot instead.
void assign_palette_from_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::assign_palette_from_sprite);
    const auto [from, to] = r.args<sprite_record, uint32_t>();
    r.ret(static_cast<int32_t>(static_cast<int16_t>(r.call(fn::assign_palette_slot, to, from.palette_address().get()))));
}

void share_sprite_palette(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::share_sprite_palette);
    const auto [from, to] = r.args<sprite_record, sprite_record>();
    // Checked before anything changes: when the first sprite holds no palette, the second keeps
    // the one it has.
    if ((from.draw_options() & holds_palette) == 0) {
        r.ret(uint32_t{0});
        return;
    }
    // The old slot has to be given back before palette_slot is overwritten, or its count would
    // never come down.
    if ((to.draw_options() & holds_palette) != 0) {
        r.call(fn::release_palette_slot, to.addr());
    }
    const uint8_t size = texel_size(r, from);
    if (size != image_entry::texels_8bit && size != image_entry::texels_4bit) {
        r.ret(uint32_t{0});
        return;
    }
    to.palette_slot() = from.palette_slot().get();
    if (size == image_entry::texels_4bit) {
        const palette_cache c = cache(r);
        const uint32_t slot = from.palette_slot();
        // The slot now has one more user, so it stays taken until both sprites have released it.
        // An 8-bit palette has no count and only the sprite's fields are copied.
        c.count(slot) += 1;
        c.owner(slot) = from.palette_address().get();
    }
    to.palette_address() = from.palette_address().get();
    to.draw_options() |= holds_palette;
    r.ret(uint32_t{1});
}

// Fills all sixteen slots from one block and records slot k as owned by the k-th palette of it, so
// that a later assign of one of these palettes finds a match and skips the copy. Counts and pins
// are left alone.
void load_palette_block(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_palette_block);
    const auto block = r.arg<uint32_t>();
    const palette_cache c = cache(r);
    for (uint32_t k = 0; k < palette_cache::slots; k++) {
        c.owner(k) = block + palette_cache::slot_bytes * k;
    }
    // Copies 256 colours in one go, which relies on the slots lying one after another from the
    // start of the cache.
    r.call(fn::copy_colours, block, ram::palette_cache_addr, uint16_t{max_colours});
}

// Replaces colours and owner but neither count nor pin, and expects a slot below sixteen.
void load_palette_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_palette_slot);
    const auto [palette, slot] = r.args<uint32_t, uint16_t>();
    const palette_cache c = cache(r);
    c.owner(slot) = palette;
    copy_halfwords(r, palette, c.colours_of(slot), palette_cache::slot_colours);
}

void reload_palette_cache(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reload_palette_cache);
    const auto block = r.arg<uint32_t>();
    // The reset zeroes the owners, so it has to run before load_palette_block writes the new ones.
    r.call(fn::reset_palette_slots);
    r.call(fn::load_palette_block, block);
}

void set_palette_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_palette_slot);
    const auto [palette, slot] = r.args<uint32_t, uint16_t>();
    // Clearing also zeroes the owner and therefore comes before the load that sets it. A pin on
    // the slot stays.
    r.call(fn::clear_palette_slot_count, slot);
    r.call(fn::load_palette_slot, palette, slot);
}

void reset_palette_slots(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_palette_slots);
    for (uint32_t k = 0; k < palette_cache::slots; k++) {
        r.call(fn::clear_palette_slot_count, uint16_t(k));
        r.call(fn::clear_palette_slot_pin, uint16_t(k));
    }
}

// Zeroing the owner along with the count makes the next assign copy its colours again and not
// trust what the slot last held. clear_palette_slot_pin does the same for the pin.
void clear_palette_slot_count(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_palette_slot_count);
    const auto slot = r.arg<uint16_t>();
    cache(r).count(slot) = 0;
    cache(r).owner(slot) = 0;
}

void clear_palette_slot_pin(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_palette_slot_pin);
    const auto slot = r.arg<uint16_t>();
    cache(r).pin(slot) = 0;
    cache(r).owner(slot) = 0;
}

void copy_palette_colour_range(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::copy_palette_colour_range);
    const auto [bank, code, slot, range] = r.args<uint8_t, uint8_t, uint8_t, uint8_t>();
    const uint32_t colours = cache(r).colours_of(slot);
    // The range packs two colour numbers, the first in the low four bits and the last, inclusive,
    // in the high four. 0x52 covers colours 2 to 5; 0x25 starts above its end and changes nothing.
    const uint32_t first = range & 0xFu, last = range >> 4;
    for (uint32_t i = first; i <= last; i++) {
        if (code == code_clear) {
            r.span<uint16_t>(colours + 2 * i, 1)[0] = 0;
        } else if (code != code_none) {
            r.call(fn::copy_colours, bank_palette(r, bank, code) + 2 * i, colours + 2 * i, uint16_t{1});
        }
    }
}

void load_palette_slot_by_code(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_palette_slot_by_code);
    const auto [bank, code, slot] = r.args<uint8_t, uint8_t, uint8_t>();
    if (code == code_clear) {
        const palette_cache c = cache(r);
        // With its owner gone the zeroed slot no longer matches its former palette, so an assign
        // will load the colours afresh.
        c.owner(slot) = 0;
        const mem_span<uint16_t> colours = r.span<uint16_t>(c.colours_of(slot), palette_cache::slot_colours);
        for (uint32_t i = 0; i < palette_cache::slot_colours; i++) {
            colours[i] = 0;
        }
    } else if (code != code_none) {
        r.call(fn::load_palette_slot, bank_palette(r, bank, code), uint16_t{slot});
    }
}

void load_palette_slots_from_list(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_palette_slots_from_list);
    // Seventeen bytes: a bank, then one code per slot. A list starting 2, 0x10, 0xFF, 0xFE loads
    // slot 0 with palette 0 of block 1 in bank 2, leaves slot 1 as it is and zeroes slot 2.
    const mem_span<uint8_t> list = r.span<uint8_t>(r.arg<uint32_t>(), 1 + palette_cache::slots);
    for (uint32_t k = 0; k < palette_cache::slots; k++) {
        r.call(fn::load_palette_slot_by_code, list[0].get(), list[1 + k].get(), uint8_t(k));
    }
}

void set_sprite_palette(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_sprite_palette);
    const auto [s, bank, code] = r.args<sprite_record, uint8_t, uint8_t>();
    if (code == code_clear) {
        // A sprite that points at no palette has nothing to clear.
        if (s.palette_address() != 0) {
            // Zeroes the colours at the sprite's palette address, not the slot's copy, and leaves
            // the sprite's slot and flag unchanged.
            const mem_span<uint16_t> colours = r.span<uint16_t>(s.palette_address(), palette_cache::slot_colours);
            for (uint32_t i = 0; i < palette_cache::slot_colours; i++) {
                colours[i] = 0;
            }
        }
        r.ret(uint32_t{0});
        return;
    }
    if (code == code_none) {
        r.ret(uint32_t{0});
        return;
    }
    r.ret(r.call(fn::assign_palette_slot, s.addr(), bank_palette(r, bank, code)));
}

// Makes the same three writes as the 8-bit path of assign_palette_slot, but without its release
// and size test. A palette already held must be released by the caller beforehand.
void point_sprite_palette(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::point_sprite_palette);
    const auto [s, bank, code] = r.args<sprite_record, uint8_t, uint8_t>();
    s.palette_slot() = 0;
    s.palette_address() = bank_palette(r, bank, code);
    s.draw_options() |= holds_palette;
}

void pin_sprite_palette(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pin_sprite_palette);
    const auto [s, bank, code, slot] = r.args<sprite_record, uint8_t, uint8_t, uint8_t>();
    const palette_cache c = cache(r);
    const uint32_t palette = bank_palette(r, bank, code);
    const uint32_t colours = c.colours_of(slot);
    s.palette_slot() = slot;
    s.palette_address() = palette;
    // The pin makes assign_palette_slot pass over this slot whatever its count is, until
    // clear_palette_slot_pin or a full reset removes it. The count itself is not raised.
    c.pin(slot) = 1;
    c.owner(slot) = palette;
    copy_halfwords(r, palette, colours, palette_cache::slot_colours);
}

// Sets the count to exactly 1 and does not add to it. The owner stays, so until the slot is freed
// an assign can share it only for that same palette.
void mark_palette_slot_used(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::mark_palette_slot_used);
    cache(r).count(r.arg<uint8_t>()) = 1;
    r.ret(uint32_t{1});
}

void mark_palette_slot_free(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::mark_palette_slot_free);
    cache(r).count(r.arg<uint8_t>()) = 0;
}

// Bypasses the search and the count and names slot 15 directly. It returns the slot number 15, not
// the 1 that assign_palette_slot gives for success.
void set_sprite_direct_palette(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_sprite_direct_palette);
    const auto [s, palette] = r.args<sprite_record, uint32_t>();
    s.palette_address() = palette;
    s.palette_slot() = own_palette_slot;
    r.ret(own_palette_slot);
}

void point_sprite_palette_fixed(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::point_sprite_palette_fixed);
    const auto [s, bank, code] = r.args<uint32_t, uint8_t, uint8_t>();
    r.ret(r.call(fn::set_sprite_direct_palette, s, bank_palette(r, bank, code)));
}

// Differs from point_sprite_palette only in leaving holds_palette as it was.
void point_sprite_palette_unflagged(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::point_sprite_palette_unflagged);
    const auto [s, bank, code] = r.args<sprite_record, uint8_t, uint8_t>();
    s.palette_slot() = 0;
    s.palette_address() = bank_palette(r, bank, code);
}

} // namespace

routine_table palette_cache_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(copy_colours),
        US_ROUTINE(assign_palette_slot),
        US_ROUTINE(release_palette_slot),
        US_ROUTINE(reassign_sprite_palette),
        US_ROUTINE(assign_palette_from_sprite),
        US_ROUTINE(share_sprite_palette),
        US_ROUTINE(load_palette_block),
        US_ROUTINE(load_palette_slot),
        US_ROUTINE(reload_palette_cache),
        US_ROUTINE(set_palette_slot),
        US_ROUTINE(reset_palette_slots),
        US_ROUTINE(clear_palette_slot_count),
        US_ROUTINE(clear_palette_slot_pin),
        US_ROUTINE(copy_palette_colour_range),
        US_ROUTINE(load_palette_slot_by_code),
        US_ROUTINE(load_palette_slots_from_list),
        US_ROUTINE(set_sprite_palette),
        US_ROUTINE(point_sprite_palette),
        US_ROUTINE(pin_sprite_palette),
        US_ROUTINE(mark_palette_slot_used),
        US_ROUTINE(mark_palette_slot_free),
        US_ROUTINE(set_sprite_direct_palette),
        US_ROUTINE(point_sprite_palette_fixed),
        US_ROUTINE(point_sprite_palette_unflagged),
    };
    return {main_segment, table};
}

} // namespace us::gfx2d
