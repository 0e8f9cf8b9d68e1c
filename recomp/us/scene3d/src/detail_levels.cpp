// Detail levels of model instances: seven levels from finest (0) to coarsest (6), each deciding
// per skeleton object its display list, its object flags and the two nodes it links to. The
// level follows the distance to the camera; the host may override it through its hook.
#include "us_scene3d/routines.hpp"

#include "librecomp/game_hooks.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/model_instance.hpp"
#include "us_common/numbers.hpp"
#include "us_common/routine.hpp"
#include "us_common/scene_object.hpp"

namespace us::scene3d {
namespace {

// Besides bounding the loop, this count sets the row stride of the per-level tables: one list
// word, one pair of flag words and three link words per node, so 4, 8 and 12 bytes times this
// count.
constexpr uint32_t nodes = model_instance::node_count;
constexpr uint32_t coarsest = ram::lod_levels - 1;
// Sentinel, compared for exact equality: a caller that passes this very value gets the base level,
// and the near and far limits are not read.
constexpr float base_distance = 9998.0f;
// This node takes its list from the table of loaded heads, not from the body block, so the block's
// address must not be added to it.
constexpr uint32_t head_node = 2;
constexpr uint32_t node_linked_to_ground = 0x20000000;
constexpr uint32_t scene_control_bit = 0x2;
constexpr uint32_t scene_instance_bit = 0x2000000;
constexpr uint32_t fine_levels = 2; // levels 0-1 take the first column of the body-part rows

// Body-part variants: the lists that replace a node's own when the instance flag is set, by
// levels 0-1 and 2-6; the first flag set in table order wins.
struct body_part {
    // `fine` and `coarse` are offsets into the body block, not addresses; the block's address is
    // added when the list is stored in the node.
    uint32_t node, flag, fine, coarse;
};
constexpr body_part body_parts[] = {
    {15, 0x4000, 0x161C8, 0x162F0},
    {15, 0x8000, 0x165C0, 0x166D8},
    {15, 0x10000, 0x16998, 0x16AB0},
    {8, 0x4000, 0x15D40, 0x15E88},
};

// Turns a link index into the node's address. A negative index means no link and gives 0; an index
// at or above the node count is stopped by the check.
uint32_t linked_object(const routine& r, const model_instance& m, int32_t index) {
    if (index < 0) {
        return 0;
    }
    r.require_index(static_cast<uint32_t>(index), nodes, "skeleton node");
    return m.node(static_cast<uint32_t>(index));
}

void set_instance_detail_level(uint8_t* rdram, recomp_context* ctx) {
    // The host's level override sees the game's registers first.
    recomp::run_game_hook(recomp::GameHook::player_lod, rdram, ctx);
    const routine r(rdram, ctx, fn::set_instance_detail_level);
    // Read only after the hook has run, so a level it changed in the context is the one that is
    // checked and used below.
    const auto [m, level] = r.args<model_instance, uint32_t>();
    r.require_index(level, ram::lod_levels, "detail level");
    // The unsigned 16-bit cast turns a negative variant into a large number, so the single
    // upper-bound test rejects both ends of the range.
    const auto variant = static_cast<uint16_t>(m.variant().get());
    if (variant > 6) {
        r.fatal("model variant %u has no display-list table set\n", variant);
    }
    // Only the display lists depend on the variant; the flag masks and links are picked by level
    // alone. Level 3, for example, starts three full rows into its table.
    const mem_span<uint32_t> lists = r.span<uint32_t>(ram::lod_table_sets[variant] + 4 * nodes * level, nodes);
    const mem_span<uint32_t> flag_pairs = r.span<uint32_t>(ram::lod_flag_pairs + 8 * nodes * level, 2 * nodes);
    const mem_span<int32_t> links = r.span<int32_t>(ram::lod_links + 12 * nodes * level, 3 * nodes);
    const uint32_t instance_flags = m.flags();
    // Either control bit is enough, but the scene mode must be nonzero as well. It is worked out
    // once because it holds for all nodes of the instance.
    const bool clear_ground_link =
        ((ram::instance_control(rdram) & scene_control_bit) != 0 || (instance_flags & scene_instance_bit) != 0) &&
        kernel::ram::match_scene_mode(rdram) != 0;
    const uint32_t body = ram::body_block(rdram);
    for (uint32_t j = 0; j < nodes; j++) {
        const auto o = r.view<scene_node>(m.node(j));
        // Set first, clear second: a bit present in both masks ends up clear, and a bit in neither
        // keeps its value. The ground bit is cleared after both, so it wins over a table row that
        // sets it.
        o.flags() |= flag_pairs[2 * j].get();
        o.flags() &= ~flag_pairs[2 * j + 1].get();
        if (clear_ground_link) {
            o.flags() &= ~node_linked_to_ground;
        }
        // Links come in triples, of which the second and third words are used here: node 4 reads
        // words 13 and 14.
        o.link_0() = linked_object(r, m, links[3 * j + 1]);
        o.link_1() = linked_object(r, m, links[3 * j + 2]);

        uint32_t list = 0;
        bool chosen = false;
        // One flag may change two nodes: 0x4000 replaces the lists of nodes 8 and 15. With flags
        // 0xC000, node 15 stops at the 0x4000 row and gets 0x161C8 at level 1 and 0x162F0 at level
        // 2.
        for (const body_part& part : body_parts) {
            if (part.node == j && (instance_flags & part.flag) != 0) {
                list = level < fine_levels ? part.fine : part.coarse;
                chosen = true;
                break;
            }
        }
        if (!chosen && j == head_node) {
            const auto head = static_cast<uint32_t>(m.head_id().get());
            r.require_index(head, ram::head_count, "head id");
            // Seven words per head, one per level: head 3 at level 4 is word 25.
            // load_head_display_lists must have filled the head's row before its lists are used
            // here.
            list = r.span<uint32_t>(ram::head_display_lists, ram::head_count * ram::lod_levels)[7 * head + level];
        } else if (!chosen) {
            list = lists[j];
        }
        o.display_list() = list;
        // Zero means the node draws nothing and has to stay zero; adding the block address would
        // turn it into a pointer to the block's start.
        if (list != 0 && j != head_node) {
            o.display_list() += body;
        }
    }
}

// Maps the distance linearly from near..far onto base level..6 and cuts off the fraction. With
// base 1, near 1000 and far 6000, distance 3500 gives 2500 * 5 / 5000 = 2.5, so step 2 and level
// 3.
void choose_detail_level(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_detail_level);
    const float distance = r.arg<float>();
    const int32_t base = ram::base_lod_level(rdram);
    if (distance == base_distance) {
        r.ret(base);
        return;
    }
    const int32_t near = ram::lod_near(rdram);
    const int32_t far = ram::lod_far(rdram);
    // Subtracted as unsigned so that an overflowing difference wraps; the same subtraction on
    // signed integers would be undefined.
    const auto span = static_cast<int32_t>(static_cast<uint32_t>(far) - static_cast<uint32_t>(near));
    const float t = ((distance - static_cast<float>(near)) * static_cast<float>(static_cast<int32_t>(coarsest) - base)) /
                    static_cast<float>(span);
    int32_t k = trunc_w(t);
    const int32_t finest_step = static_cast<int32_t>(coarsest) - base;
    // Distances before near stay at the base level and those past far stay at 6. With a base level
    // of 6 there are no steps left, so the result is 6 at any distance.
    k = k < 0 ? 0 : (k > finest_step ? finest_step : k);
    r.ret(base + k);
}

void set_base_lod_level(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_base_lod_level);
    ram::base_lod_level(rdram) = r.arg<int32_t>();
}

// Fills one head's row of seven display-list addresses, the row set_instance_detail_level reads
// for the head node.
void load_head_display_lists(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_head_display_lists);
    const uint32_t head = r.arg<uint32_t>();
    r.require_index(head, ram::head_count, "head id");
    // Graphics files per level: head 0 has its own four, the others two each.
    uint32_t files[ram::lod_levels] = {0, 1, 2, 2, 2, 3, 3};
    if (head > 0) {
        for (uint32_t level = 0; level < ram::lod_levels; level++) {
            // Continues the numbering after head 0's files 0 to 3: head 1 uses file 4 for levels
            // 0-1 and 5 for the rest, head 2 uses 6 and 7.
            files[level] = 2 * head + (level < 2 ? 2 : 3);
        }
    }
    const mem_span<uint32_t> row = r.span<uint32_t>(ram::head_display_lists + 28 * head, ram::lod_levels);
    for (uint32_t level = 0; level < ram::lod_levels; level++) {
        // The loader is called once per level even when neighbouring levels name the same file,
        // and the address it returns goes straight into the row.
        row[level] = r.call(gfx2d::fn::load_display_list_file, files[level]);
    }
}

// Loads the body block file into `block` and relocates every display list its list names.
void load_body_block(const routine& r, uint32_t block) {
    // The file must be in memory before the loop, which patches the lists in place.
    r.call(kernel::fn::load_rom_file, ram::body_file, block);
    // The offsets lie inside the block: more of them than it holds lists means a missing end.
    constexpr uint32_t max_lists = ram::body_file_bytes / 8;
    for (uint32_t i = 0;; i++) {
        const uint32_t offset = r.span<uint32_t>(ram::body_relocations + 4 * i, 1)[0];
        // A zero offset ends the list. It is tested before the limit, so a list with exactly
        // max_lists offsets and then its zero is still accepted.
        if (offset == 0) {
            break;
        }
        if (i == max_lists) {
            r.fatal("the body block's relocation list runs past %u lists without its end\n", max_lists);
        }
        r.call(fn::relocate_display_list, block + offset, block, 2u, 0u);
    }
}

void load_model_file_457(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_model_file_457);
    const uint32_t current = ram::body_block(rdram);
    // A block allocated earlier is kept, so repeated calls load nothing. The fixed block does not
    // count as such: it is replaced by a newly allocated one.
    if (current != 0 && current != ram::fixed_body_block) {
        return;
    }
    const uint32_t block = r.call(fn::alloc_bump_memory, ram::body_file_bytes);
    ram::body_block(rdram) = block;
    load_body_block(r, block);
}

// Loads into the fixed address only while no block is set at all; it does not displace a block
// that load_model_file_457 allocated.
void load_model_file_457_fixed(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_model_file_457_fixed);
    if (ram::body_block(rdram) != 0) {
        return;
    }
    ram::body_block(rdram) = ram::fixed_body_block;
    load_body_block(r, ram::fixed_body_block);
}

// Turns an offset in the body block into an address. Unlike the node code above, offset 0 is not
// special here and gives the block's own address.
void model_file_457_address(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::model_file_457_address);
    r.ret(ram::body_block(rdram) + r.arg<uint32_t>());
}

} // namespace

// The routines have internal linkage, so this table is how they get out of the file; a new one
// needs an entry here.
routine_table detail_level_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(load_head_display_lists),   US_ROUTINE(choose_detail_level),
        US_ROUTINE(set_instance_detail_level),             US_ROUTINE(load_model_file_457),
        US_ROUTINE(set_base_lod_level),        US_ROUTINE(model_file_457_address),
        US_ROUTINE(load_model_file_457_fixed),
    };
    return {main_segment, table};
}

} // namespace us::scene3d
