// Sprite script commands for the chain of 2D elements a sprite task may own (block pool 2).
#include "us_frontend/routines.hpp"

#include "script_operands.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/scene3d.hpp"

namespace us::frontend {
namespace {

using namespace script;

// The element chain: the own task's word names its first element. A dry pool leaves -1 there
// and a task without a chain 0; the commands then have no element to write.
mem_ref<uint32_t> chain_word(const routine& r, const sprite_motion& m) {
    return own_task(r, m).local(element_chain_local);
}
// Tests both empty values, so callers need not tell a dry pool from a task that never had a chain.
bool has_chain(uint32_t first) { return first != no_block && first != 0; }
uint32_t first_element(const command& c) { return chain_word(c.r, c.m); }

// Stores the allocator's result unchecked, since the other commands test the word through
// has_chain before using it.
SCRIPT_COMMAND(cmd_alloc_elements) {
    const uint8_t count = c.in.byte();
    c.in.pad(2);
    chain_word(c.r, c.m) = c.r.call(fn::alloc_block_chain, uint32_t{count});
    return 0;
}
// Takes the motion record as its argument, so it can be called outside a script as well;
// cmd_free_elements is one caller.
void free_task_block_chain(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::free_task_block_chain);
    const mem_ref<uint32_t> word = chain_word(r, r.arg<sprite_motion>());
    if (has_chain(word)) {
        r.call<void>(fn::free_block_chain, word.get());
    }
    // Clearing the word makes a second call harmless, as has_chain then fails. It also turns a dry
    // pool's -1 into 0.
    word = 0;
}
SCRIPT_COMMAND(cmd_free_elements) {
    c.in.pad(3);
    c.r.call<void>(fn::free_task_block_chain, c.m.addr());
    return 0;
}
SCRIPT_COMMAND(cmd_free_elements_keep) {
    c.in.pad(3);
    if (has_chain(first_element(c))) {
        c.r.call<void>(fn::free_block_chain, first_element(c));
    }
    return 0;
}
// Affects the first element only: 1 makes it drawn as an element and other values hide it.
SCRIPT_COMMAND(cmd_element_kind) {
    const uint8_t on = c.in.byte();
    c.in.pad(2);
    if (has_chain(first_element(c))) {
        c.r.view<gfx2d_element>(first_element(c)).draw_state() = on == 1 ? draw_state_element : draw_state_hidden;
    }
    return 0;
}
SCRIPT_COMMAND(cmd_element_byte) {
    const uint8_t value = c.in.byte();
    c.in.pad(2);
    if (has_chain(first_element(c))) {
        c.r.call<void>(gfx2d::fn::set_element_byte12, first_element(c), uint32_t{value});
    }
    return 0;
}
// Both operands are read before the chain is tested, so a task without elements still moves past
// the 8-byte command. The count is a signed byte: 0xFF is passed as -1.
uint32_t element_table(const command& c, fn_addr f) {
    const uint8_t count = c.in.byte();
    c.in.pad(2);
    const uint32_t table = c.in.word();
    if (has_chain(first_element(c))) {
        c.r.call(f, first_element(c), table, int32_t{static_cast<int8_t>(count)});
    }
    return 0;
}
SCRIPT_COMMAND(cmd_element_table) { return element_table(c, scene3d::fn::init_elements_from_table); }
SCRIPT_COMMAND(cmd_element_table_stub) { return element_table(c, scene3d::fn::return_first_argument); }
// Passes the flag bits to the first element and stores this sprite record's address in it, so the
// element can refer back to the sprite.
uint32_t link_element(const command& c, uint32_t bits) {
    c.in.pad(3);
    if (has_chain(first_element(c))) {
        c.r.call(gfx2d::fn::or_element_flags_0c, first_element(c), bits);
        c.r.call<void>(gfx2d::fn::set_element_word1c, first_element(c), c.s.addr());
    }
    return 0;
}
SCRIPT_COMMAND(cmd_link_element) { return link_element(c, 15); }
// 31 is the 15 of cmd_link_element, bits 0 to 3, plus bit 4.
SCRIPT_COMMAND(cmd_link_element_31) { return link_element(c, 31); }

} // namespace

routine_table script_element_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(cmd_alloc_elements),
        US_ROUTINE(free_task_block_chain),
        US_ROUTINE(cmd_free_elements),
        US_ROUTINE(cmd_free_elements_keep),
        US_ROUTINE(cmd_element_kind),
        US_ROUTINE(cmd_element_byte),
        US_ROUTINE(cmd_element_table),
        US_ROUTINE(cmd_element_table_stub),
        US_ROUTINE(cmd_link_element),
        US_ROUTINE(cmd_link_element_31),
    };
    return {front_end_kernel_section, table};
}

} // namespace us::frontend
