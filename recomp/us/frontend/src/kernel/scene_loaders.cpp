// The front end's overlay loaders: the library overlays loaded once under their bits of the
// overlay-group word, the screen overlays brought in one per frame by delayed tasks when a scene
// group is asked for, the data variants copied over the overlays of sections 58, 59 and 60 once
// their set-up has run, and the helpers that queue fixed file-load lists.
#include "us_frontend/routines.hpp"

#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/game_state.hpp"
#include "us_common/routine.hpp"
#include "us_common/sections.hpp"
#include "us_frontend/scene_groups.hpp"
#include "us_common/addresses/screens.hpp"

namespace us::frontend {
namespace {

// Data blocks that are not sections: group T's data, the block of the slot shared by sections
// 25 and 31, and the two data variants of sections 58, 59 and 60 (a third and fourth variant
// take neither).
constexpr rom_section group_t_data{0x487950, 0x493A80, 0x802BD640, 0x802C9770, 0x110};
// The last two fields are zero, so load_block copies 0x4A6D00 - 0x4A51E0 = 0x1B20 bytes to the
// slot and skips the clear.
constexpr rom_section shared_slot_data{0x4A51E0, 0x4A6D00, 0x80281D40, 0, 0};

// A section's number and its two data blocks. The block's index is the variant number itself, so
// the order of the two entries matters.
struct variant_blocks {
    uint32_t section;
    rom_section variant[2];
};
// Both blocks go to the same address, so only one can be resident at a time. In ROM they lie end
// to end: 0x50B5B0 + 0x1300 = 0x50C8B0, where the second begins.
constexpr variant_blocks variants_58{
    58,
    {{0x50B5B0, 0x50B5B0 + 0x1300, us::screens::s58::fn::apply_release_patch_table.addr.vram, 0, 0},
     {0x50C8B0, 0x50C8B0 + 0x14A0, us::screens::s58::fn::apply_release_patch_table.addr.vram, 0, 0}}};
// The destination is the address of apply_variant_patches_s59, so the copied data replaces that
// routine. Whatever needs it has to run before the copy, which is why load_with_variant calls the
// set-up first.
constexpr variant_blocks variants_59{59,
                                     {{0x50EC60, 0x50EC60 + 0x3FE0, us::frontend::fn::apply_variant_patches_s59.addr.vram, 0, 0},
                                      {0x512C40, 0x512C40 + 0x4500, us::frontend::fn::apply_variant_patches_s59.addr.vram, 0, 0}}};
// The same layout as the other two tables: the data lands on s60_table_fill, and the second block
// starts where the first ends, at 0x5174F0 + 0x7A0 = 0x517C90.
constexpr variant_blocks variants_60{60,
                                     {{0x5174F0, 0x5174F0 + 0x7A0, us::screens::s60::fn::s60_table_fill.addr.vram, 0, 0},
                                      {0x517C90, 0x517C90 + 0x870, us::screens::s60::fn::s60_table_fill.addr.vram, 0, 0}}};

// Bits of the overlay-group word: section 19; sections 22, 26 and 59.
constexpr uint32_t library_19_bit = 0x4;
// One bit stands for three sections, so load_overlays_22_26 has to bring in all of them whenever
// it sets the bit.
constexpr uint32_t library_22_26_bit = 0x8;

// Shifting by 30 leaves the top two bits of the flag word, a number from 0 to 3. A word of
// 0x40000000, for instance, gives variant 1.
constexpr uint32_t data_variant_shift = 30;

// The copy and the clear under the loading flag, which the kernel's frame code watches.
void load_block(const routine& r, const rom_section& s) {
    uint8_t* rdram = r.rdram();
    // The flag is raised before the copy starts and dropped only after the clear below, so the
    // frame code never sees it low while the block is half in place.
    kernel::ram::overlay_dma_busy(rdram) = 1;
    r.call(kernel::fn::dma_rom_to_ram, s.rom_start, s.vram, s.rom_end - s.rom_start);
    // The ROM image holds no bytes for the zeroed area, so it still contains whatever the slot's
    // last user left there. For group T's data the area starts right after the copied bytes:
    // 0x802BD640 + 0xC130 = 0x802C9770, and 0x110 bytes are cleared.
    if (s.bss_bytes != 0) {
        r.call(os::fn::bzero, s.bss, s.bss_bytes);
    }
    kernel::ram::overlay_dma_busy(rdram) = 0;
}

// Sections 58, 59 and 60: the code, its set-up run at once, then the current variant's data
// over the same slot.
void load_with_variant(const routine& r, const variant_blocks& v, const routine_id& setup) {
    // The order is fixed: the code must be in RAM before its set-up can be called, and the set-up
    // must have finished before the variant's data overwrites part of that code. Calling the
    // set-up again later needs a fresh load of the section.
    load_block(r, section(v.section));
    r.call(setup);
    const uint32_t variant = r.view<game_state>(game_state_addr).flag_word() >> data_variant_shift;
    // Variants 2 and 3 have no block in the two-entry array. For them the section stays as the
    // set-up left it.
    if (variant < 2) {
        load_block(r, v.variant[variant]);
    }
}

// A loader task step: one block, then the task ends.
void load_step(uint8_t* rdram, recomp_context* ctx, const routine_id& id, const rom_section& s) {
    // This serves routines spawned as tasks of their own. It ends the current task, so calling
    // such a step directly would end the caller's task instead.
    const routine r(rdram, ctx, id);
    load_block(r, s);
    r.call(fn::end_current_task);
}

// The number n is used three times: in the function's name, in its routine id and as the section
// to load. One line per section therefore keeps the three in step.
#define OVERLAY_STEP(n) \
    void load_overlay_##n(uint8_t* rdram, recomp_context* ctx) { load_step(rdram, ctx, fn::load_overlay_##n, section(n)); }
OVERLAY_STEP(27)
OVERLAY_STEP(28)
OVERLAY_STEP(29)
OVERLAY_STEP(30)
OVERLAY_STEP(31)
OVERLAY_STEP(32)
OVERLAY_STEP(33)
OVERLAY_STEP(34)
OVERLAY_STEP(35)
OVERLAY_STEP(36)
OVERLAY_STEP(37)
OVERLAY_STEP(38)
OVERLAY_STEP(39)
OVERLAY_STEP(40)
OVERLAY_STEP(41)
OVERLAY_STEP(42)
OVERLAY_STEP(43)
OVERLAY_STEP(44)
OVERLAY_STEP(45)
OVERLAY_STEP(46)
OVERLAY_STEP(47)
OVERLAY_STEP(48)
#undef OVERLAY_STEP

void load_group_t_data(uint8_t* rdram, recomp_context* ctx) {
    // Loaded through load_step like an overlay, although it has no section number. Its range comes
    // from the constant above instead of section().
    load_step(rdram, ctx, fn::load_group_t_data, group_t_data);
}
void load_shared_slot_data(uint8_t* rdram, recomp_context* ctx) {
    load_step(rdram, ctx, fn::load_shared_slot_data, shared_slot_data);
}

// Sections 58 and 60 cannot use load_step, because their set-up and variant copy have to come
// between the load and the end of the task.
void load_overlay_58(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_overlay_58);
    load_with_variant(r, variants_58, fn::apply_release_patches);
    r.call(fn::end_current_task);
}
void load_overlay_60(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_overlay_60);
    load_with_variant(r, variants_60, fn::s60_init);
    r.call(fn::end_current_task);
}
void load_overlay_59(uint8_t* rdram, recomp_context* ctx) {
    // Unlike the loaders of sections 58 and 60, this one does not end the current task.
    // load_overlays_22_26 and load_overlays_58_60_59 call it directly and, in the second case,
    // still have work to do after it returns.
    load_with_variant(routine(rdram, ctx, fn::load_overlay_59), variants_59, fn::run_variant_patches_s59);
}

mem_ref<uint32_t> overlay_group(const routine& r) { return r.view<game_state>(game_state_addr).overlay_group_word(); }

void load_overlay_19(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_overlay_19);
    // The reference binds to a temporary mem_ref and keeps it alive to the end of the function. It
    // refers to the word in emulated memory, so the |= below changes the game state and not a
    // local copy.
    const mem_ref<uint32_t>& word = overlay_group(r);
    if ((word & library_19_bit) != 0) {
        return;
    }
    // The bit is set before the copy begins, so a call made while this load is still under way
    // returns at once. No loader here clears it again.
    word |= library_19_bit;
    load_block(r, section(19));
}

void load_overlays_22_26(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_overlays_22_26);
    const mem_ref<uint32_t>& word = overlay_group(r);
    if ((word & library_22_26_bit) != 0) {
        return;
    }
    word |= library_22_26_bit;
    load_block(r, section(22));
    load_block(r, section(26));
    // Section 59 comes in under the same bit as 22 and 26. The direct call means that it is
    // loaded, set up and given its variant data before this routine returns.
    r.call(fn::load_overlay_59);
}

void load_overlay_20(uint8_t* rdram, recomp_context* ctx) {
    // No bit is tested or set here, so each call copies the section again. The task is not ended
    // either, so this can be called in the middle of other work.
    load_block(routine(rdram, ctx, fn::load_overlay_20), section(20));
}

// One row of a group's load list: the delay passed to spawn_delayed_task and the loader to run
// then. The loader is held by pointer, so the routine id has to have static storage for the
// constexpr lists below.
struct delayed_load {
    int16_t frames;
    const routine_id* step;
};

// A scene-group loader: 1 when its group is resident already; otherwise the group takes the
// shared slots from whichever group held them and its loaders are queued as children of the
// current task, one overlay per frame.
template <size_t N>
void load_scene_group(uint8_t* rdram, recomp_context* ctx, const routine_id& id, uint32_t bit,
                      const delayed_load (&loads)[N]) {
    const routine r(rdram, ctx, id);
    // This word records which scene group owns the shared slots. The loaders test only their own
    // bit in it.
    const mem_ref<uint32_t>& word = kernel::ram::scene_group_word(rdram);
    if ((word & bit) != 0) {
        r.ret(uint32_t{1});
        return;
    }
    // All the group bits are cleared before the new one is set, so at most one group is marked at
    // a time, and bits outside scene_group_bits survive. The mark is made when the loads are
    // queued, not when they finish: a second call one frame later returns 1 even if tasks are
    // still waiting.
    word = (word & ~scene_group_bits) | bit;
    for (const delayed_load& load : loads) {
        r.call(fn::spawn_delayed_task, *load.step, load.frames);
    }
    // Zero tells the caller that the overlays are only queued, so nothing in them may be used yet.
    r.ret(uint32_t{0});
}

void load_scene_group_r(uint8_t* rdram, recomp_context* ctx) {
    static constexpr delayed_load loads[] = {{1, &fn::load_overlay_27}, {2, &fn::load_overlay_28},
                                             {3, &fn::load_overlay_29}, {4, &fn::load_overlay_30},
                                             {5, &fn::load_overlay_58}, {6, &fn::load_overlay_48}};
    load_scene_group(rdram, ctx, fn::load_scene_group_r, group_r, loads);
}
// Sections 31 and 33 come last, out of number order. The delay and not the row's position decides
// when a loader runs, so moving a row means renumbering the delays too.
void load_scene_group_p(uint8_t* rdram, recomp_context* ctx) {
    static constexpr delayed_load loads[] = {{1, &fn::load_overlay_32}, {2, &fn::load_overlay_34},
                                             {3, &fn::load_overlay_35}, {4, &fn::load_overlay_36},
                                             {5, &fn::load_overlay_31}, {6, &fn::load_overlay_33}};
    load_scene_group(rdram, ctx, fn::load_scene_group_p, group_p, loads);
}
void load_scene_group_q(uint8_t* rdram, recomp_context* ctx) {
    static constexpr delayed_load loads[] = {
        {1, &fn::load_overlay_38}, {2, &fn::load_overlay_39}, {3, &fn::load_overlay_40}};
    load_scene_group(rdram, ctx, fn::load_scene_group_q, group_q, loads);
}
void load_scene_group_s(uint8_t* rdram, recomp_context* ctx) {
    static constexpr delayed_load loads[] = {
        {1, &fn::load_overlay_41}, {2, &fn::load_overlay_42}, {3, &fn::load_overlay_43}};
    load_scene_group(rdram, ctx, fn::load_scene_group_s, group_s, loads);
}
// The delays run 1, 2, 3 and 5, so nothing from this list is queued for the fourth frame. Section
// 60 comes last and brings its own set-up and variant data.
void load_scene_group_t(uint8_t* rdram, recomp_context* ctx) {
    static constexpr delayed_load loads[] = {{1, &fn::load_overlay_44},
                                             {2, &fn::load_overlay_45},
                                             {3, &fn::load_group_t_data},
                                             {5, &fn::load_overlay_60}};
    load_scene_group(rdram, ctx, fn::load_scene_group_t, group_t, loads);
}
// Section 32 is in group P as well, but the two groups have separate bits, so going from P to P2
// loads it again.
void load_scene_group_p2(uint8_t* rdram, recomp_context* ctx) {
    static constexpr delayed_load loads[] = {{1, &fn::load_overlay_32}, {2, &fn::load_overlay_37}};
    load_scene_group(rdram, ctx, fn::load_scene_group_p2, group_p2, loads);
}
// Groups U and V differ only in their first overlay, 46 or 47. Sections 48 and 58 are loaded
// afresh on a switch between the two, because the bit tested belongs to the whole group.
void load_scene_group_u(uint8_t* rdram, recomp_context* ctx) {
    static constexpr delayed_load loads[] = {
        {1, &fn::load_overlay_46}, {2, &fn::load_overlay_48}, {3, &fn::load_overlay_58}};
    load_scene_group(rdram, ctx, fn::load_scene_group_u, group_u, loads);
}
void load_scene_group_v(uint8_t* rdram, recomp_context* ctx) {
    static constexpr delayed_load loads[] = {
        {1, &fn::load_overlay_47}, {2, &fn::load_overlay_48}, {3, &fn::load_overlay_58}};
    load_scene_group(rdram, ctx, fn::load_scene_group_v, group_v, loads);
}

void load_overlays_58_60_59(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_overlays_58_60_59);
    // Sections 58 and 60 must be spawned, since their loaders end the task they run in. Section 59
    // is loaded directly, so it is in place on return while the other two are still to come.
    r.call(fn::spawn_delayed_task, fn::load_overlay_58, int16_t{1});
    r.call(fn::spawn_delayed_task, fn::load_overlay_60, int16_t{2});
    r.call(fn::load_overlay_59);
    r.call(kernel::fn::call_load_overlay_18_and_data);
}

void spawn_load_shared_slot_data(uint8_t* rdram, recomp_context* ctx) {
    // Only queues the load: the data is not there when this returns. The scene-group word is left
    // as it was.
    const routine r(rdram, ctx, fn::spawn_load_shared_slot_data);
    r.call(fn::spawn_delayed_task, fn::load_shared_slot_data, int16_t{1});
}

// The file-load list helpers pass queue_file_list's result on.
void queue_list(uint8_t* rdram, recomp_context* ctx, const routine_id& id, uint32_t list) {
    // The list is passed as an address in emulated memory.
    const routine r(rdram, ctx, id);
    r.ret(r.call(kernel::fn::queue_file_list, list));
}
// Takes a name suffix and a list address. FRAME_ENTRY(1be490, 0x801BE490) defines
// queue_frame_entry_1be490, which queues the list at 0x801BE490. The suffix is only part of the
// name, so the address must be given separately and kept in agreement with it.
#define FRAME_ENTRY(suffix, list) \
    void queue_frame_entry_##suffix(uint8_t* rdram, recomp_context* ctx) { \
        queue_list(rdram, ctx, fn::queue_frame_entry_##suffix, list); \
    }
FRAME_ENTRY(79d48, us::kernel::ram::match_file_list_b)
FRAME_ENTRY(1be488, us::frontend::shared::ram::name_pattern_file)
FRAME_ENTRY(1be490, 0x801BE490)
FRAME_ENTRY(1be498, 0x801BE498)
FRAME_ENTRY(1be4a0, 0x801BE4A0)
FRAME_ENTRY(1be4a8, 0x801BE4A8)
FRAME_ENTRY(1be4b0, 0x801BE4B0)
FRAME_ENTRY(1be4c0, 0x801BE4C0)
FRAME_ENTRY(1be4c8, 0x801BE4C8)
FRAME_ENTRY(1be4d0, 0x801BE4D0)
FRAME_ENTRY(1be4d8, 0x801BE4D8)
FRAME_ENTRY(1be4e0, 0x801BE4E0)
FRAME_ENTRY(1be4e8, 0x801BE4E8)
FRAME_ENTRY(1be4f0, 0x801BE4F0)
FRAME_ENTRY(1be4f8, 0x801BE4F8)
FRAME_ENTRY(1be500, us::screens::s33::ram::tactics_file_list)
FRAME_ENTRY(1be508, 0x801BE508)
FRAME_ENTRY(1be510, 0x801BE510)
FRAME_ENTRY(1be518, 0x801BE518)
FRAME_ENTRY(1be520, 0x801BE520)
FRAME_ENTRY(1be528, 0x801BE528)
FRAME_ENTRY(1be530, 0x801BE530)
#undef FRAME_ENTRY

void empty_scene_loader_routine_a(uint8_t*, recomp_context*) {}
// These set no return value. Each is a function of its own so that it can have its own row in the
// table below.
void empty_scene_loader_routine_b(uint8_t*, recomp_context*) {}
void empty_scene_loader_routine_c(uint8_t*, recomp_context*) {}
void empty_scene_loader_routine_d(uint8_t*, recomp_context*) {}
void empty_scene_loader_routine_e(uint8_t*, recomp_context*) {}

// The argument is taken as an unsigned byte and widened without a sign, so 0xFF comes back as 255
// and not as -1.
void return_byte_arg(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::return_byte_arg);
    const auto [value] = r.args<uint8_t>();
    r.ret(uint32_t{value});
}

} // namespace

// The loaders have internal linkage, so this table is how code outside gets at them. A loader
// added above also needs a row here.
routine_table scene_loader_routines() {
    // Static storage keeps the rows alive after the function returns.
    static constexpr routine_entry table[] = {
        US_ROUTINE(load_overlay_19),
        US_ROUTINE(load_overlays_22_26),
        US_ROUTINE(load_overlay_59),
        US_ROUTINE(load_overlay_58),
        US_ROUTINE(empty_scene_loader_routine_a),
        US_ROUTINE(load_scene_group_r),
        US_ROUTINE(load_overlay_27),
        US_ROUTINE(load_overlay_28),
        US_ROUTINE(load_overlay_29),
        US_ROUTINE(load_overlay_30),
        US_ROUTINE(load_scene_group_p),
        US_ROUTINE(load_overlay_32),
        US_ROUTINE(load_overlay_33),
        US_ROUTINE(load_overlay_34),
        US_ROUTINE(load_overlay_35),
        US_ROUTINE(load_overlay_36),
        US_ROUTINE(load_overlay_31),
        US_ROUTINE(load_scene_group_p2),
        US_ROUTINE(load_overlay_37),
        US_ROUTINE(load_scene_group_q),
        US_ROUTINE(load_overlay_38),
        US_ROUTINE(load_overlay_39),
        US_ROUTINE(load_overlay_40),
        US_ROUTINE(load_scene_group_s),
        US_ROUTINE(load_overlay_41),
        US_ROUTINE(load_overlay_42),
        US_ROUTINE(load_overlay_43),
        US_ROUTINE(load_overlay_60),
        US_ROUTINE(load_scene_group_t),
        US_ROUTINE(load_overlay_44),
        US_ROUTINE(load_overlay_45),
        US_ROUTINE(load_group_t_data),
        US_ROUTINE(load_overlay_20),
        US_ROUTINE(load_overlay_48),
        US_ROUTINE(load_scene_group_u),
        US_ROUTINE(load_overlay_46),
        US_ROUTINE(load_scene_group_v),
        US_ROUTINE(load_overlay_47),
        US_ROUTINE(spawn_load_shared_slot_data),
        US_ROUTINE(load_shared_slot_data),
        US_ROUTINE(queue_frame_entry_79d48),
        US_ROUTINE(queue_frame_entry_1be488),
        US_ROUTINE(queue_frame_entry_1be490),
        US_ROUTINE(queue_frame_entry_1be498),
        US_ROUTINE(queue_frame_entry_1be4a0),
        US_ROUTINE(queue_frame_entry_1be4a8),
        US_ROUTINE(empty_scene_loader_routine_b),
        US_ROUTINE(queue_frame_entry_1be4b0),
        US_ROUTINE(empty_scene_loader_routine_c),
        US_ROUTINE(empty_scene_loader_routine_d),
        US_ROUTINE(empty_scene_loader_routine_e),
        US_ROUTINE(queue_frame_entry_1be4c0),
        US_ROUTINE(queue_frame_entry_1be4c8),
        US_ROUTINE(queue_frame_entry_1be4d0),
        US_ROUTINE(queue_frame_entry_1be4d8),
        US_ROUTINE(queue_frame_entry_1be4e0),
        US_ROUTINE(queue_frame_entry_1be4e8),
        US_ROUTINE(queue_frame_entry_1be4f0),
        US_ROUTINE(queue_frame_entry_1be4f8),
        US_ROUTINE(queue_frame_entry_1be500),
        US_ROUTINE(queue_frame_entry_1be508),
        US_ROUTINE(queue_frame_entry_1be510),
        US_ROUTINE(queue_frame_entry_1be518),
        US_ROUTINE(queue_frame_entry_1be520),
        US_ROUTINE(queue_frame_entry_1be528),
        US_ROUTINE(queue_frame_entry_1be530),
        US_ROUTINE(return_byte_arg),
        US_ROUTINE(load_overlays_58_60_59),
    };
    return {front_end_kernel_section, table};
}

} // namespace us::frontend
