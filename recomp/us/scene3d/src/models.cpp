// The model table: each model file is loaded into the engine heap once per scene, and its
// display lists are relocated to where the file now lies, with texture references resolved by
// image id.
#include "us_scene3d/routines.hpp"

#include "librecomp/display_list.hpp"
#include "librecomp/memory.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/routine.hpp"
#include "us_common/scene_object.hpp"
#include "model_table.hpp"

namespace us::scene3d {

// Loading a model allocates room for its file, reads it in, turns each part's list offset into an
// address and walks that list to fix the addresses inside it. The walk rewrites vertex addresses
// and image references in place and leaves the vertex range it found in two globals. A load flag
// in the descriptor keeps this from happening twice, and the reset clears the flags so that models
// can be loaded again. The model count is found by scanning the table to its end entry and serves
// as the bound for ids.
uint32_t model_count(const routine& r) {
    for (uint32_t m = 0;; m++) {
        const uint32_t at = ram::model_table + model_descriptor::size * m;
        // The second test catches the address wrapping round 32 bits, which the first would miss.
        if (at + model_descriptor::size > recomp::rdram_rw_end_vaddr || at < ram::model_table) {
            r.fatal("the model table runs out of memory without its end entry\n");
        }
        if (r.view<model_descriptor>(at).rom_file() < 0) {
            return m;
        }
    }
}

namespace {

namespace gfx = recomp::gfx;

// The segment number sits in bits 24 to 27 of an address; zero there means the address is not a
// segmented one.
constexpr uint32_t segment_bits = 0x0F000000;
// Both top bits set mark an unresolved image, with the id in the low 24 bits: 0xC0000005 is image
// 5.
constexpr uint32_t image_reference = 0xC0000000;

// Relocation flags.
constexpr uint32_t resolve_for_prepared_entry = 1;
constexpr uint32_t record_image_slots = 4;

// Returns at once for a loaded model. That matters beyond speed: the offsets are changed in place,
// and a second pass would add the base to them again.
void load_model(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_model);
    const uint32_t m = r.arg<uint32_t>();
    r.require_index(m, model_count(r), "model");
    const auto d = r.view<model_descriptor>(ram::model_table + model_descriptor::size * m);
    if (d.load_flags() & model_loaded) {
        return;
    }
    const uint32_t size = d.data_end() - d.data_start();
    const uint32_t base = r.call(fn::alloc_bump_memory, size);
    d.loaded_at() = base;
    r.call(kernel::fn::load_rom_file, d.rom_file().get(), base);
    // The part table ends with a record whose list offset is 0.
    uint32_t part = base + d.part_table_offset();
    for (uint32_t parts = 0;; parts++) {
        // A reference into the file, so the addition below rewrites the record itself. It is
        // tested for 0 before the base is added, while it is still an offset.
        const mem_ref<uint32_t>& list = r.span<uint32_t>(part, 1)[0];
        if (list == 0) {
            break;
        }
        // Stops a table without an end record once the records passed would fill more than the
        // file. The product is taken in 64 bits so it cannot wrap.
        if (uint64_t{parts} * model_part_record::size > size) {
            r.fatal("model %u's part table runs past its file without its end record\n", m);
        }
        list += base;
        r.call(fn::relocate_display_list, list.get(), base, resolve_for_prepared_entry, 0u);
        part += model_part_record::size;
    }
    // Set only after every part has been relocated.
    d.load_flags() |= model_loaded;
}

// Results 0, 1 and 2 are codes, not addresses: they become the list's own segment, segment 5 and
// segment 15. Anything else is an address cut to its low 24 bits, so 0x80123456 becomes
// 0x00123456.
uint32_t resolved_image_word(uint32_t result, uint32_t own_segment) {
    switch (result) {
    case 2:
        return 0x0F000000;
    case 1:
        return 0x05000000;
    case 0:
        return own_segment;
    default:
        return result & 0x00FFFFFF;
    }
}

void relocate_display_list(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::relocate_display_list);
    const auto [list, base, flags, extra] = r.args<uint32_t, uint32_t, uint32_t, uint32_t>();
    // The segment part of the list's own address; for a list at 0x80200000 it is 0.
    const uint32_t own = list & segment_bits;
    uint32_t low = 0;
    uint32_t high = 0;
    // The walk has no bound but the end command; a list without one would leave game memory.
    for (uint32_t at = list;; at += 8) {
        if (at < list || uint64_t{at} + 8 > recomp::rdram_rw_end_vaddr) {
            r.fatal("the list at 0x%08X leaves game memory without an end command\n", list);
        }
        const mem_span<uint32_t> words = r.span<uint32_t>(at, 2);
        const gfx::command c{words[0], words[1]};
        const uint32_t opcode = gfx::fields::opcode.get(c);
        if (opcode == gfx::opcodes::end_display_list) {
            break;
        }
        if (opcode == gfx::opcodes::vertex) {
            // Vertices in a segment are found at draw time, so they are neither relocated nor
            // counted in the range.
            if ((c.w1 & segment_bits) != 0) {
                continue;
            }
            uint32_t address = c.w1;
            // A file offset of 0x1000 with base 0x80200000 becomes 0x80201000. With base 0 the
            // address stays as it is and only the range is gathered.
            if (base != 0) {
                address = (address & 0x00FFFFFF) + base;
                words[1] = address;
            }
            // The vertex count is in bits 12 to 17 and each vertex takes 16 bytes: a first word of
            // 0x01020040 means 32 vertices, or 512 bytes.
            const uint32_t count = (c.w0 >> 12) & 0x3F;
            const uint32_t end = address + 16 * count;
            // A low of 0 means no vertex command has counted yet, so the first one sets both ends.
            if (low == 0) {
                low = address;
                high = end;
            } else {
                low = address < low ? address : low;
                high = high < end ? end : high;
            }
        } else if (opcode == gfx::opcodes::set_texture_image) {
            // Resolved words have the top two bits clear, so a list walked again skips the images
            // it has already resolved.
            if ((c.w1 & image_reference) != image_reference) {
                continue;
            }
            const uint32_t id = c.w1 & 0x00FFFFFF;
            if (id >= ram::image_count) {
                r.fatal("image id %u is above %u\n", id, ram::image_count - 1);
            }
            const uint32_t result = (flags & resolve_for_prepared_entry) ? r.call(fn::resolve_image_reference, id, extra)
                                                                         : r.call(fn::get_image, id);
            words[1] = resolved_image_word(result, own);
            const uint32_t remap = r.span<uint16_t>(ram::image_remaps, ram::image_count)[id];
            // Bit 0x100 of the remap entry says the image has a slot and the low byte names it:
            // 0x0103 is slot 3. The slot receives the raw result, not the word written to the
            // list.
            if ((remap & 0x100) && (flags & record_image_slots)) {
                r.span<uint32_t>(ram::texture_slot_table, ram::texture_slot_count)[remap & 0xFF] = result;
            }
        }
    }
    // Both are 0 when no vertex counted. Each call overwrites them, so after load_model they
    // describe only the last part's list.
    ram::relocated_vertex_low(rdram) = low;
    ram::relocated_vertex_high(rdram) = high;
}

// Makes load_model read every model again by clearing its flag and address. Memory allocated for
// the earlier loads is not released here.
void reset_model_table(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_model_table);
    ram::model_frame_counter(rdram) = 0;
    const uint32_t count = model_count(r);
    for (uint32_t m = 0; m < count; m++) {
        const auto d = r.view<model_descriptor>(ram::model_table + model_descriptor::size * m);
        d.load_flags() = 0;
        d.loaded_at() = 0;
    }
    const mem_span<uint32_t> held = r.span<uint32_t>(ram::held_object_table, ram::held_object_words);
    for (uint32_t i = 0; i < ram::held_object_words; i++) {
        held[i] = 0;
    }
}

} // namespace

routine_table model_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(relocate_display_list),
        US_ROUTINE(reset_model_table),
        US_ROUTINE(load_model),
    };
    return {main_segment, table};
}

} // namespace us::scene3d
