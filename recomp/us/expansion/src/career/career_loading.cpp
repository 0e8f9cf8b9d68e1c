// The road into the career main screen (section 62): the routines that queue the career's
// graphics files and keep the group word's bits of what is loaded, the loading steps that run
// them over 64 frames, the 35 variant items one a frame, and the screen's set-up with its
// sixteen panel and sprite tasks.
#include "screen_steps.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/created_player.hpp"
#include "us_common/routine.hpp"
#include "us_expansion/routines.hpp"

namespace us::expansion {
namespace {

constexpr uint32_t loading_section = 62;

// Bits of the group word, one per file set, so several sets can be marked at once and a change to
// one leaves the others readable.
constexpr uint32_t files_base_bit = 0x10000, files_20000_bit = 0x20000, files_40000_bit = 0x40000;
constexpr uint32_t files_80000_bit = 0x80000, stage_files_bit = 0x200000, files_400000_bit = 0x400000;

// Byte offsets into the created player's record: one halfword for the stage, and an array of
// halfwords with one variant per item.
constexpr uint32_t stage_offset = 0x34;
constexpr uint32_t variants_offset = 0x9C;
constexpr int16_t variants_per_item = 4;
// Four variants with a 32-bit list address each, which makes 16 bytes per item.
constexpr uint32_t variant_list_bytes = 16;

// Frames between the loading steps. Five waits of 6 frames and 34 single frames between the
// variant items add up to 64.
constexpr uint32_t step_wait = 6;
// The end is exclusive: items 1 to 35 are loaded, and item 0 of the tables is passed over.
constexpr uint8_t first_item = 1, item_end = 36;

// Queues the list and moves the group word's bits: the 0x20000, 0x40000 and 0x400000 sets
// exclude each other.
void queue_files(const routine& r, uint32_t list, uint32_t sets, uint32_t clears) {
    r.call(kernel::fn::queue_file_list, list);
    mem_ref<uint32_t> group = kernel::ram::expansion_group_word(r.rdram());
    // The clears are applied last, so a bit named in both masks ends up clear.
    group = (group | sets) & ~clears;
    r.ret(0);
}

// Clears no other bit, because the base set stays loaded beside whichever of the exclusive sets
// follows.
void queue_mode_files_a(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::queue_mode_files_a);
    queue_files(r, ram::career_files_base, files_base_bit, 0);
}

// With the base and the 0x40000 set marked, the word goes from 0x50000 to 0x30000.
void queue_career_files_20000(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::queue_career_files_20000);
    queue_files(r, ram::career_files_20000, files_20000_bit, files_40000_bit | files_400000_bit);
}

void queue_career_files_40000(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::queue_career_files_40000);
    queue_files(r, ram::career_files_40000, files_40000_bit, files_20000_bit | files_400000_bit);
}

// Also drops the 0x80000 bit, which the 0x20000 and 0x40000 routines leave as it is.
void queue_mode_files_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::queue_mode_files_b);
    queue_files(r, ram::career_files_400000_a, files_400000_bit, files_20000_bit | files_40000_bit | files_80000_bit);
}

// Marks the same bit as queue_mode_files_b for a different list, so the group word does not tell
// which of the two was queued.
void queue_mode_files_c(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::queue_mode_files_c);
    queue_files(r, ram::career_files_400000_b, files_400000_bit, files_20000_bit | files_40000_bit | files_80000_bit);
}

// The stage from the record is an index into a table of 32-bit list addresses, so it has to lie
// within that table. The new stage's list is queued under the same bit as any earlier one.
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
    // Variants are signed halfwords indexed by the item number itself: item 35 is read at record
    // offset 0x9C + 70 = 0xE2.
    const int16_t v = r.span<int16_t>(created_player_record_addr + variants_offset + 2u * static_cast<uint32_t>(n), 1)[0];
    if (v < 0 || v >= variants_per_item) {
        r.fatal("item %d has variant %d, outside 0..3", n, v);
    }
    // Item 1 with variant 2 reads its list address 16 + 8 = 24 bytes into the table.
    const uint32_t at = ram::variant_file_lists + variant_list_bytes * static_cast<uint32_t>(n) + 4u * static_cast<uint32_t>(v);
    // Queued directly and not through queue_files, so the group word keeps no trace of the variant
    // items.
    r.call(kernel::fn::queue_file_list, uint32_t{r.span<uint32_t>(at, 1)[0]});
    r.ret(0);
}

// Starts the chain of loading steps. Each step queues its files and names its successor in
// wait_frames_then, so the order of loading is spread over the step routines.
void enter_career_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::enter_career_screen);
    r.call(fn::queue_mode_files_a);
    r.call(frontend::fn::wait_frames_then, fn::load_career_step_1, step_wait);
}

void load_career_step_1(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_career_step_1);
    r.call(fn::queue_career_files_20000);
    // Has to be set before step 2 first runs, since that step takes its item from here. Setting it
    // on every entry makes a later visit load all the items again.
    ram::loading_item(rdram) = first_item;
    r.call(frontend::fn::wait_frames_then, fn::load_career_step_2, step_wait);
}

// Handles one item per run and schedules itself for the next frame. The counter sits in emulated
// memory because every run is a separate call that keeps no locals.
void load_career_step_2(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_career_step_2);
    const uint8_t item = ram::loading_item(rdram);
    r.call(fn::queue_variant_files, int32_t{item});
    ram::loading_item(rdram) = static_cast<uint8_t>(item + 1);
    // Item 34 leads to one more run for item 35; after item 35 the sum is 36 and the chain goes on
    // to step 3.
    if (item + 1 < item_end) {
        r.call(frontend::fn::wait_frames_then, fn::load_career_step_2, 1u);
    } else {
        r.call(frontend::fn::wait_frames_then, fn::load_career_step_3, step_wait);
    }
}

// Queues nothing and just adds another 6 frames between the last variant item and the stage files.
void load_career_step_3(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_career_step_3);
    r.call(frontend::fn::wait_frames_then, fn::load_career_step_4, step_wait);
}

void load_career_step_4(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_career_step_4);
    r.call(fn::queue_stage_files);
    r.call(frontend::fn::wait_frames_then, fn::setup_career_screen, step_wait);
}

constexpr uint32_t screen_data = 0x80421924;
constexpr uint32_t entry_effect_frames = 40;
// Bytes of the 2D screen code that the career screen turns on.
constexpr uint32_t screen_switches[] = {0x80143865, 0x80144175, us::expansion::ram::match_day_2d_switch.addr, 0x801465B5};

// One call of set_clip_window: the entry number, then its four values in argument order.
struct clip_entry {
    uint8_t entry;
    uint16_t a, b, c, d;
};
// Kept apart from the later clips because the screen switches are written between them.
constexpr clip_entry first_clip{5, 23, 0, 77, 240};
constexpr clip_entry later_clips[] = {{6, 64, 88, 256, 152}, {7, 64, 88, 256, 152}, {8, 0, 50, 320, 216}};

// The screen's panel and sprite tasks, in the order they are spawned; each is linked behind the
// screen task, so within a frame they run in the reverse order.
constexpr const routine_id* children[] = {
    &fn::speaker_icon_task, &fn::name_plate_task, &fn::start_album_launcher, &fn::start_settings_launcher,
    &fn::start_report_panel, &fn::log_view_task, &fn::info_panel_task, &fn::start_attribute_panel,
    &fn::backdrop_task, &fn::menu_frame_task, &fn::emblem_task, &fn::window_sprite_task,
    &fn::menu_sprite_task, &fn::start_calendar_panel, &fn::start_notice_panel, &fn::start_script_runner,
};

void set_clip(const routine& r, const clip_entry& e) {
    r.call(engine::fn::set_clip_window, e.entry, e.a, e.b, e.c, e.d);
}

// Builds the screen in a fixed order: resets first, then the state of its parts, the clip windows
// and switches, and the tasks last.
void setup_career_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_career_screen);
    r.call(engine::fn::reset_side0_setup);
    r.call(engine::fn::reset_front_end_screen, screen_data);
    set_career_screen_input(r);
    r.call(engine::fn::seed_random_from_time);
    // Goes through the routine where the flag has its setter, with the argument typed as the byte
    // that setter reads.
    r.call(fn::set_option_byte_bf72, uint8_t{0});
    // Runs before the spawn loop, so the tasks find their records set up for this visit and not
    // left over from the last.
    r.call(fn::init_career_screen);
    r.call(gfx2d::fn::init_rumble_records);
    set_clip(r, first_clip);
    for (const uint32_t at : screen_switches) {
        r.span<uint8_t>(at, 1)[0] = 1;
    }
    for (const clip_entry& e : later_clips) {
        set_clip(r, e);
    }
    // The list order matters: start_script_runner is spawned last and therefore runs first of the
    // sixteen within a frame, while speaker_icon_task runs last.
    for (const routine_id* child : children) {
        r.call(frontend::fn::spawn_task, *child);
    }
    // Takes over as the screen task's next step once all its children exist.
    r.call(frontend::fn::set_next_step, fn::begin_career_screen);
}

// The script runner comes last, after the text boxes it writes into.
void init_career_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_career_screen);
    // The text boxes are second in the list and the runner tenth; a new initialiser that the
    // runner depends on belongs before it.
    for (const routine_id* init : {&fn::init_hub_record, &fn::create_text_boxes, &fn::create_message_log,
                                   &fn::init_info_panel, &fn::init_backdrop, &fn::init_hub_menu,
                                   &fn::init_speaker_slot, &fn::init_name_slot, &fn::init_emblem_slot,
                                   &fn::init_script_runner}) {
        r.call(*init);
    }
}

// The previous entry effect is finished before a new one is begun with its follow-up routine and a
// length of 40.
void begin_career_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::begin_career_screen);
    r.call(engine::fn::finish_screen_entry_effect);
    r.call(engine::fn::begin_screen_entry, fn::func_80410C84_ovl_519050, entry_effect_frames);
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
        US_ROUTINE(setup_career_screen),
        US_ROUTINE(init_career_screen),
        US_ROUTINE(begin_career_screen),
    };
    return {loading_section, table};
}

} // namespace us::expansion
