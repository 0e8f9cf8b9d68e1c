// The save images as a whole: changed-item bits, the CRC words of the items that serve both
// images, checking and rebuilding an image, and loading or storing every item in order.
#include "save_access.hpp"
#include "us_common/pak_save_state.hpp"
#include "us_engine/routines.hpp"

namespace us::engine {
namespace {

// Answers 1 once the item's bit is set. The bit position is the item number itself, so item 3 sets
// 0x8.
void mark_save_item_changed(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::mark_save_item_changed);
    const uint32_t item = r.arg<uint32_t>();
    // The limit itself passes, because item numbers start at 1 and the last one equals the count.
    // The test comes before the shift, since in C++ a shift by 32 or more on a 32-bit value is
    // undefined.
    if (item > save_item_count) {
        r.ret(0);
        return;
    }
    ram::changed_save_items(rdram) |= 1u << item;
    r.ret(1);
}

// Gives no answer and has no range check, unlike its counterpart above: number 35 becomes 35 & 31
// = 3 and clears the bit of item 3.
void clear_save_item_changed(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_save_item_changed);
    // The shift takes the low five bits of the number, as the console's variable shift does.
    ram::changed_save_items(rdram) &= ~(1u << (r.arg<uint32_t>() & 31));
}

// Once the word is 0, check_save_slot_word answers 0 and leaves the image as it is. The items and
// their CRC words are not touched here.
void clear_save_slot_word(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_save_slot_word);
    save_image(r, r.arg<uint8_t>()).damage_word() = 0;
}

// Common body of the checksum routines below: it takes the image number from the first argument
// and answers the computed CRC. It neither stores the value nor compares it with the saved word.
void item_crc_of_slot(const routine& r, uint32_t item) { r.ret(crc_of_item(r, save_image(r, r.arg<uint8_t>()), item)); }

// The temporary routine lives until the end of the full expression, so the reference passed to
// item_crc_of_slot stays valid for the whole call. The same holds for the five routines that
// follow.
void checksum_save_item1(uint8_t* rdram, recomp_context* ctx) { item_crc_of_slot(routine(rdram, ctx, fn::checksum_save_item1), 1); }
void checksum_save_item2(uint8_t* rdram, recomp_context* ctx) { item_crc_of_slot(routine(rdram, ctx, fn::checksum_save_item2), 2); }
void checksum_save_item4(uint8_t* rdram, recomp_context* ctx) { item_crc_of_slot(routine(rdram, ctx, fn::checksum_save_item4), 4); }
void checksum_save_item9(uint8_t* rdram, recomp_context* ctx) { item_crc_of_slot(routine(rdram, ctx, fn::checksum_save_item9), 9); }
void checksum_save_item10(uint8_t* rdram, recomp_context* ctx) { item_crc_of_slot(routine(rdram, ctx, fn::checksum_save_item10), 10); }
void checksum_save_item11(uint8_t* rdram, recomp_context* ctx) { item_crc_of_slot(routine(rdram, ctx, fn::checksum_save_item11), 11); }

// Items without data to check: their words hold 0.
void checksum_save_item14(uint8_t* rdram, recomp_context* ctx) { routine(rdram, ctx, fn::checksum_save_item14).ret(0); }
// The 0 agrees with what store_save_item_12_13 and reset_save_item_12_13 write into the CRC words,
// and with the 0 that check_save_item_12_13 demands.
void checksum_save_items_12_13(uint8_t* rdram, recomp_context* ctx) { routine(rdram, ctx, fn::checksum_save_items_12_13).ret(0); }

// The items every image has, in the order the image routines visit them, and the items of
// image 0 only after them.
constexpr uint8_t shared_items[] = {1, 2, 4, 9, 10, 11, 14};
// Item 6 is in neither list and reset_item has no case for it. A number added to a list also needs
// a case there, or the first mismatch found by verify_save_slot ends in the fatal error.
constexpr uint8_t image0_items[] = {3, 5, 7, 8, 12, 13};

// Writes the words for the data as it stands, with no comparison first. To judge data against its
// old words, run verify_save_slot before this, because afterwards those words are gone.
void store_all_save_checksums(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_all_save_checksums);
    const uint32_t slot = r.arg<uint8_t>();
    save_image(r, slot);
    for (uint32_t item : shared_items) {
        write_item_crc(r, slot, item);
    }
    if (slot == 0) {
        for (uint32_t item : image0_items) {
            write_item_crc(r, 0, item);
        }
    }
}

// The default routine of an item; those of image 0 only take a record or entry number.
void reset_item(const routine& r, uint32_t slot, uint32_t item) {
    // Paired items share one routine that takes a record number counted from the first of the
    // pair: item 8 gives 8 - 7 = 1, and item 13 gives 13 - 12 = 1. The routines of items 3, 5, 7,
    // 8, 12 and 13 get no image number, so a caller must reach these cases for image 0 alone.
    switch (item) {
    case 1: r.call(fn::reset_save_item1, slot); break;
    case 2: r.call(fn::reset_save_item2, slot); break;
    case 3: r.call(fn::reset_save_item3); break;
    case 4: r.call(fn::reset_save_item4, slot); break;
    case 5: r.call(fn::reset_save_item5, 0u); break;
    case 7:
    case 8: r.call(fn::reset_save_record40, item - 7); break;
    case 9: r.call(fn::reset_save_item9, slot); break;
    case 10: r.call(fn::reset_save_item10, slot); break;
    case 11: r.call(fn::reset_save_item11, slot); break;
    case 12:
    case 13: r.call(fn::reset_save_item_12_13, item - 12); break;
    case 14: r.call(fn::reset_save_item14, slot); break;
    default: r.fatal("save item %u has no default\n", item);
    }
}

// Judges each item on its own, so a mismatch in one rebuilds that one and the others keep their
// data. The answer is the number of resets called: 0 when all items match, at most 7 for image 1
// and 7 + 6 = 13 for image 0.
void verify_save_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::verify_save_slot);
    const uint32_t slot = r.arg<uint8_t>();
    save_image(r, slot);
    int16_t rebuilt = 0;
    auto check = [&](uint32_t item) {
        if (!item_matches(r, slot, item)) {
            reset_item(r, slot, item);
            rebuilt++;
        }
    };
    for (uint32_t item : shared_items) {
        check(item);
    }
    if (slot == 0) {
        for (uint32_t item : image0_items) {
            check(item);
        }
    }
    r.ret(rebuilt);
}

// The items of image 0 only are rebuilt with image 0 alone: their routines always address
// image 0, so rebuilding image 1 must not touch them.
void reset_save_slot_defaults(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_save_slot_defaults);
    const uint32_t slot = r.arg<uint8_t>();
    save_image(r, slot);
    // The clearing has to come before the resets, as it would otherwise wipe the defaults they
    // write. It also matters to resets that set just part of their item, such as item 10, which
    // leaves the last five bytes of each record alone.
    r.call(fn::clear_save_slot_image, slot);
    // The same seven items as shared_items, but item 9 is rebuilt last here instead of fourth.
    for (uint32_t item : {1u, 2u, 4u, 10u, 11u, 14u, 9u}) {
        reset_item(r, slot, item);
    }
    if (slot == 0) {
        for (uint32_t item : image0_items) {
            reset_item(r, 0, item);
        }
    }
}

// Zeroes cleared_bytes bytes from the start of the image, a separate constant from the full size
// that clear_save_buffers uses. No defaults are written, so reset_save_slot_defaults calls this
// first and then fills in the items.
void clear_save_slot_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_save_slot_image);
    const uint32_t slot = r.arg<uint8_t>();
    r.call(fn::clear_bytes, save_image(r, slot).addr(), save_slot_image::cleared_bytes);
    clear_damage(r, slot);
}

// Works on the image as a whole: any non-zero damage word has every item of the image reset,
// whatever the single CRC words say. It answers 1 after such a rebuild and 0 when nothing was
// done. The rebuild passes through clear_damage by way of clear_save_slot_image.
void check_save_slot_word(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_save_slot_word);
    const uint32_t slot = r.arg<uint8_t>();
    if (save_image(r, slot).damage_word() == 0) {
        r.ret(0);
        return;
    }
    r.call(fn::reset_save_slot_defaults, slot);
    r.ret(1);
}

// Leaves plain zeros in the pak block and in all the images, over their full size. No defaults or
// CRC words are written, so the images still need reset_save_slot_defaults before their items hold
// usable values.
void clear_save_buffers(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_save_buffers);
    r.call(fn::clear_bytes, pak_save_state::block, pak_save_state::block_bytes);
    for (uint32_t slot = 0; slot < ram::save_images.count; slot++) {
        r.call(fn::clear_bytes, ram::save_images.address_of(slot), save_slot_image::size);
    }
}

// The base address of the image array is also the address of image 0, so the other image keeps its
// contents.
void clear_save_image0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_save_image0);
    r.call(fn::clear_bytes, ram::save_images.addr, save_slot_image::size);
}

void load_all_save_items(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_all_save_items);
    const uint32_t slot = r.arg<uint8_t>();
    save_image(r, slot);
    // Each load routine deals with its own bad data by resetting the item, and the answers are
    // dropped here. Items 4 and 10 are absent because they are read one record at a time, by
    // load_save_item4 and load_item10_record. The squads and the edit-team lists go to the same
    // live tables for either image, so a later load replaces an earlier one.
    for (fn_addr load : {fn::load_squads_from_save, fn::load_edit_team_lists_from_save, fn::load_save_item9,
                         fn::load_save_item11, fn::return_zero}) {
        r.call(load, slot);
    }
    if (slot == 0) {
        r.call(fn::load_settings_from_save);
        r.call(fn::load_save_item5, 0u);
        r.call(fn::load_save_record40, 0u);
        // Both records restore into the same live counters and settings. When both load well,
        // record 1 is what remains, and the save selector ends at 1.
        r.call(fn::load_save_record40, 1u);
        // Nothing is copied for items 12 and 13: the check clears the changed bit and its answer
        // is not used.
        r.call(fn::check_save_item_12_13, 0u);
        r.call(fn::check_save_item_12_13, 1u);
    }
}

void store_all_save_items(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_all_save_items);
    const uint32_t slot = r.arg<uint8_t>();
    save_image(r, slot);
    // The edit teams already live inside the image, so their routine only closes the item, while
    // the squad routine copies its table first. Items 4 and 10 are again left to their own record
    // routines.
    for (fn_addr store : {fn::store_squads_to_save, fn::finish_edit_teams_save, fn::store_save_item9,
                          fn::store_save_item11, fn::store_save_item14}) {
        r.call(store, slot);
    }
    if (slot == 0) {
        r.call(fn::store_settings_to_save);
        r.call(fn::store_save_item5, 0u);
        r.call(fn::store_save_record40, 0u);
        // Records 0 and 1 are filled from the same live bytes, so after this routine they agree in
        // every field that store_save_record40 copies.
        r.call(fn::store_save_record40, 1u);
        r.call(fn::store_save_item_12_13, 0u);
        r.call(fn::store_save_item_12_13, 1u);
    }
}

// Routines of the save code that do nothing, or answer 0.
void do_nothing_save_stub(uint8_t*, recomp_context*) {}
// The empty routines leave the context untouched, so a caller that reads the result register sees
// its old value. The ones below set it to 0.
void empty_save_routine_a(uint8_t*, recomp_context*) {}
void empty_save_routine_b(uint8_t*, recomp_context*) {}
void empty_save_routine_c(uint8_t*, recomp_context*) {}
void empty_save_routine_d(uint8_t*, recomp_context*) {}
void empty_save_routine_e(uint8_t*, recomp_context*) {}
void return_zero(uint8_t* rdram, recomp_context* ctx) { routine(rdram, ctx, fn::return_zero).ret(0); }
void return_zero_d(uint8_t* rdram, recomp_context* ctx) { routine(rdram, ctx, fn::return_zero_d).ret(0); }
void return_zero_e(uint8_t* rdram, recomp_context* ctx) { routine(rdram, ctx, fn::return_zero_e).ret(0); }
void zero_save_routine_a(uint8_t* rdram, recomp_context* ctx) { routine(rdram, ctx, fn::zero_save_routine_a).ret(0); }
void zero_save_routine_b(uint8_t* rdram, recomp_context* ctx) { routine(rdram, ctx, fn::zero_save_routine_b).ret(0); }

} // namespace

// The routines sit in an unnamed namespace, so this table is how other files reach them. Helpers
// such as reset_item and item_crc_of_slot stay out because they take a routine object, not the
// rdram and context pair.
routine_table save_image_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(mark_save_item_changed),
        US_ROUTINE(clear_save_item_changed),
        US_ROUTINE(clear_save_slot_word),
        US_ROUTINE(checksum_save_item1),
        US_ROUTINE(checksum_save_item2),
        US_ROUTINE(checksum_save_item4),
        US_ROUTINE(checksum_save_item9),
        US_ROUTINE(checksum_save_item10),
        US_ROUTINE(checksum_save_item11),
        US_ROUTINE(checksum_save_item14),
        US_ROUTINE(checksum_save_items_12_13),
        US_ROUTINE(store_all_save_checksums),
        US_ROUTINE(verify_save_slot),
        US_ROUTINE(reset_save_slot_defaults),
        US_ROUTINE(clear_save_slot_image),
        US_ROUTINE(check_save_slot_word),
        US_ROUTINE(clear_save_buffers),
        US_ROUTINE(clear_save_image0),
        US_ROUTINE(load_all_save_items),
        US_ROUTINE(store_all_save_items),
        US_ROUTINE(do_nothing_save_stub),
        US_ROUTINE(empty_save_routine_a),
        US_ROUTINE(empty_save_routine_b),
        US_ROUTINE(empty_save_routine_c),
        US_ROUTINE(empty_save_routine_d),
        US_ROUTINE(empty_save_routine_e),
        US_ROUTINE(return_zero),
        US_ROUTINE(return_zero_d),
        US_ROUTINE(return_zero_e),
        US_ROUTINE(zero_save_routine_a),
        US_ROUTINE(zero_save_routine_b),
    };
    return {main_segment, table};
}

} // namespace us::engine
