// The road into the career main screen (section 62): the routines that queue the career's
// graphics files and keep the group word's bits of what is loaded, and the loading steps that
// run them over 64 frames, the 35 variant items one a frame, before the screen's set-up.
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/created_player.hpp"
#include "us_common/routine.hpp"
#include "us_expansion/routines.hpp"

namespace us::expansion {
namespace {

constexpr uint32_t loading_section = 62;

constexpr uint32_t files_base_bit = 0x10000, files_20000_bit = 0x20000, files_40000_bit = 0x40000;
constexpr uint32_t files_80000_bit = 0x80000, stage_files_bit = 0x200000, files_400000_bit = 0x400000;

constexpr uint32_t stage_offset = 0x34;
constexpr uint32_t variants_offset = 0x9C;
constexpr int16_t variants_per_item = 4;
constexpr uint32_t variant_list_bytes = 16;

constexpr uint32_t step_wait = 6;
constexpr uint8_t first_item = 1, item_end = 36;

// Queues the list and moves the group word's bits: the 0x20000, 0x40000 and 0x400000 sets
// exclude each other.
void queue_files(const routine& r, uint32_t list, uint32_t sets, uint32_t clears) {
    r.call(kernel::fn::queue_file_list, list);
    mem_ref<uint32_t> group = kernel::ram::expansion_group_word(r.rdram());
    group = (group | sets) & ~clears;
    r.ret(0);
}

void queue_mode_files_a(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::queue_mode_files_a);
    queue_files(r, ram::career_files_base, files_base_bit, 0);
}

void queue_career_files_20000(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::queue_career_files_20000);
    queue_files(r, ram::career_files_20000, files_20000_bit, files_40000_bit | files_400000_bit);
}

void queue_career_files_40000(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::queue_career_files_40000);
    queue_files(r, ram::career_files_40000, files_40000_bit, files_20000_bit | files_400000_bit);
}

void queue_mode_files_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::queue_mode_files_b);
    queue_files(r, ram::career_files_400000_a, files_400000_bit, files_20000_bit | files_40000_bit | files_80000_bit);
}

void queue_mode_files_c(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::queue_mode_files_c);
    queue_files(r, ram::career_files_400000_b, files_400000_bit, files_20000_bit | files_40000_bit | files_80000_bit);
}

void queue_stage_files(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::queue_stage_files);
    const uint16_t stage = r.span<uint16_t>(created_player_record_addr + stage_offset, 1)[0];
    queue_files(r, r.span<uint32_t>(ram::stage_file_lists + 4u * stage, 1)[0], stage_files_bit, 0);
}

// Item n's variant (0..3) picks one of its four lists; any other value would read the next
// item's lists or before the table, so it ends the program.
void queue_variant_files(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::queue_variant_files);
    const int32_t n = r.arg<int32_t>();
    const int16_t v = r.span<int16_t>(created_player_record_addr + variants_offset + 2u * static_cast<uint32_t>(n), 1)[0];
    if (v < 0 || v >= variants_per_item) {
        r.fatal("item %d has variant %d, outside 0..3", n, v);
    }
    const uint32_t at = ram::variant_file_lists + variant_list_bytes * static_cast<uint32_t>(n) + 4u * static_cast<uint32_t>(v);
    r.call(kernel::fn::queue_file_list, uint32_t{r.span<uint32_t>(at, 1)[0]});
    r.ret(0);
}

void enter_career_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::enter_career_screen);
    r.call(fn::queue_mode_files_a);
    r.call(frontend::fn::wait_frames_then, fn::load_career_step_1, step_wait);
}

void load_career_step_1(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_career_step_1);
    r.call(fn::queue_career_files_20000);
    ram::loading_item(rdram) = first_item;
    r.call(frontend::fn::wait_frames_then, fn::load_career_step_2, step_wait);
}

void load_career_step_2(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_career_step_2);
    const uint8_t item = ram::loading_item(rdram);
    r.call(fn::queue_variant_files, int32_t{item});
    ram::loading_item(rdram) = static_cast<uint8_t>(item + 1);
    if (item + 1 < item_end) {
        r.call(frontend::fn::wait_frames_then, fn::load_career_step_2, 1u);
    } else {
        r.call(frontend::fn::wait_frames_then, fn::load_career_step_3, step_wait);
    }
}

void load_career_step_3(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_career_step_3);
    r.call(frontend::fn::wait_frames_then, fn::load_career_step_4, step_wait);
}

void load_career_step_4(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_career_step_4);
    r.call(fn::queue_stage_files);
    r.call(frontend::fn::wait_frames_then, fn::setup_career_screen, step_wait);
}

} // namespace

routine_table career_loading_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(queue_mode_files_a),
        US_ROUTINE(queue_career_files_20000),
        US_ROUTINE(queue_career_files_40000),
        US_ROUTINE(queue_mode_files_b),
        US_ROUTINE(queue_mode_files_c),
        US_ROUTINE(queue_stage_files),
        US_ROUTINE(queue_variant_files),
        US_ROUTINE(enter_career_screen),
        US_ROUTINE(load_career_step_1),
        US_ROUTINE(load_career_step_2),
        US_ROUTINE(load_career_step_3),
        US_ROUTINE(load_career_step_4),
    };
    return {loading_section, table};
}

} // namespace us::expansion
