#pragma once
// Game addresses of the kernel: its routines (`fn`) and globals (`ram`).
#include <cstdint>

#include "us_common/addresses/engine.hpp"
#include "us_common/record.hpp"
#include "us_common/routine.hpp"
#include "us_common/sections.hpp"
#include "us_common/teams.hpp"

namespace us::kernel::fn {

// The game's entry, where the boot leaves the main segment, and its threads' bodies.
US_FN(game_boot_entry, 0x80000400);
US_FN(handle_pre_nmi, 0x800004A4);
US_FN(boot_main, 0x800007B8);
US_FN(idle_thread_main, 0x80000814);
US_FN(main_thread_main, 0x80000894);
US_FN(dispatch_main_message, 0x80000ACC);
US_FN(scheduler_thread_main, 0x8001D1AC); // the scheduler thread's body

// The resolution switch that the shell's hooks watch.
US_FN(set_display_resolution, 0x80001D1C);

// Cartridge reads.
US_FN(init_cart_rom_handle, 0x80003870);
US_FN(cart_dma_transfer, 0x80003894);
US_FN(dma_rom_to_ram, 0x80003964);

// ROM files and file-load lists.
US_FN(queue_file_list, 0x80009F80);
US_FN(load_queued_file_lists, 0x80009FB0);
US_FN(load_rom_file, 0x80053150);
US_FN(queue_match_file_lists_once, 0x80055FD0);
US_FN(queue_file_list_801be470_once, 0x80057BA0);
US_FN(queue_alternate_file_list, 0x80057BE8);
US_FN(queue_file_list_801be480, 0x80057C28);
US_FN(queue_file_list_80079cd8, 0x80057C4C);

// Overlay loaders.
US_FN(dma_rom_in_pieces, 0x8005568C);
US_FN(load_overlay_3, 0x800557B0);
US_FN(load_match_mode_modules, 0x80055824);
US_FN(load_overlays_9_with_11_or_12, 0x80055948);
US_FN(load_match_overlays_1_2, 0x80055A2C);
US_FN(load_overlays_23_24, 0x80055BE0);
US_FN(load_overlay_50, 0x80055CAC);
US_FN(load_overlay_51, 0x80055D0C);
US_FN(load_overlays_49_50_51, 0x80055D6C);
US_FN(load_overlays_49_52_53_54, 0x80055E00);
US_FN(load_overlay_5, 0x80055E90);
US_FN(load_overlay_6, 0x80055EF0);
US_FN(load_overlay_25, 0x80055F50);
US_FN(load_overlay_56, 0x800560C0);
US_FN(load_overlay_52, 0x80056120);
US_FN(load_overlay_53, 0x80056180);
US_FN(load_overlay_54, 0x800561E0);
US_FN(clear_front_end_group_bits, 0x800574D0);
US_FN(load_overlay_17, 0x800574EC);
US_FN(load_overlay_18_and_data, 0x80057578);
US_FN(load_overlay_21, 0x80057B40);
US_FN(call_load_overlay_18_and_data, 0x80057C70);

// Expansion-memory loaders and their task steps.
US_FN(load_overlay_62, 0x80057674);
US_FN(load_overlay_63, 0x80057710);
US_FN(load_expansion_data_e, 0x80057794);
US_FN(load_expansion_data_a, 0x800577F8);
US_FN(load_expansion_data_b, 0x80057870);
US_FN(load_expansion_data_d, 0x800578E8);
US_FN(load_expansion_data_c, 0x80057960);
US_FN(queue_overlays_64_65, 0x800579D8);
US_FN(load_overlay_64_step, 0x80057A38);
US_FN(load_overlay_65_step, 0x80057AA0);
US_FN(end_task_step_a, 0x80057B08);
US_FN(end_task_step_b, 0x80057B24);

// Sequence read-pointer steps.
US_FN(skip_sequence_bytes_1, 0x800530F0);
US_FN(skip_sequence_bytes_2, 0x8005310C);
US_FN(skip_sequence_bytes_3, 0x80053128);

// Player attribute lookups.
US_FN(get_record_attribute, 0x8001C650);
US_FN(standard_attribute_value, 0x8001C6BC);
US_FN(read_packed_bytes, 0x8001C6F8);
US_FN(read_packed_attribute, 0x8001C734);
US_FN(read_packed_field, 0x8001C784);
US_FN(set_byte_8007a14a, 0x8001C9A4);
US_FN(clear_byte_8007a14a, 0x8001C9B4);
US_FN(get_attribute_or_standard, 0x8001C9C0);
US_FN(get_database_player_attribute, 0x8001CA60);
US_FN(get_match_member_attribute, 0x8001CBEC);
US_FN(get_team114_player_attribute, 0x8001CE24);
// Controller paks: the front end's availability test reads which channels failed.
US_FN(init_rumble_paks, 0x80006DE0);
// Graphics frames, frame buffers, the coprocessor scheduler, the frame's fixed display-list
// parts and the on-screen text slots.
US_FN(init_gfx_frames, 0x80000500);
US_FN(choose_gfx_frame, 0x80000660);
US_FN(select_double_buffering, 0x800006C8);
US_FN(select_triple_buffering, 0x80000730);
US_FN(build_blank_frame, 0x80000D74);
US_FN(build_reset_frame, 0x8000126C);
US_FN(emit_frame_list_call, 0x80001604);
US_FN(emit_segment_setup, 0x800016C0);
US_FN(emit_frame_setup_call, 0x80001798);
US_FN(submit_gfx_task, 0x8000180C);
US_FN(notify_scheduler, 0x800018FC);
US_FN(init_gfx_task, 0x80001924);
US_FN(emit_clear_frame, 0x800019D4);
US_FN(append_set_color_image_command, 0x80001B04);
US_FN(emit_depth_clear, 0x80001B8C);
US_FN(apply_display_resolution, 0x80001E04);
US_FN(is_frame_hold_clear, 0x80002028);
US_FN(is_hires_steady, 0x80002058);
US_FN(gfx_task_index, 0x80002084);
US_FN(draw_scene_views, 0x800020B0);
US_FN(draw_scene, 0x800027C4);
US_FN(clear_text_slots, 0x800039A0);
US_FN(clear_text_slot, 0x800039D8);
US_FN(set_text_slot, 0x800039F4);
US_FN(set_text_slot_hex, 0x80003A24);
US_FN(draw_text_slots, 0x80003A54);
US_FN(find_free_framebuffer_slot, 0x8001CF00);
US_FN(create_scheduler, 0x8001CF50);
US_FN(add_scheduler_client, 0x8001D0BC);
US_FN(remove_scheduler_client, 0x8001D114);
US_FN(get_scheduler_command_queue, 0x8001D1A4);
US_FN(patch_color_images, 0x8001D398);
US_FN(release_framebuffer_slot, 0x8001D408);
US_FN(gfx_frame_of_task, 0x8001D468);
US_FN(swap_allowed, 0x8001D4B8);
US_FN(update_shown_framebuffer, 0x8001D504);
US_FN(handle_retrace, 0x8001D624);
US_FN(handle_rsp_done, 0x8001D724);
US_FN(handle_task_queued, 0x8001D814);
US_FN(handle_rdp_done, 0x8001D90C);
US_FN(task_ready, 0x8001DA20);
US_FN(queue_framebuffer_swap, 0x8001DA28);
US_FN(complete_task, 0x8001DB44);
US_FN(append_task, 0x8001DBB0);
US_FN(take_queued_task, 0x8001DC08);
US_FN(start_tasks, 0x8001DC5C);
US_FN(yield_rsp_task, 0x8001DD20);
US_FN(bind_framebuffer, 0x8001DD58);
US_FN(take_next_tasks, 0x8001DDA8);

} // namespace us::kernel::fn

namespace us::kernel::ram {

// The common records' globals (game_state.hpp, sprites.hpp) are reached as ram:: too.
using namespace ::us::ram;

// Where every display-list emitter writes its next command.
constexpr global<uint32_t> dl_head{0x800A09B0};
// 0: 320 x 240, 1: 640 x 480.
constexpr global<uint8_t> requested_resolution{0x8006C5F1};

// 1 while a loader's transfer runs; the sound driver holds back its own streaming meanwhile.
constexpr global<uint8_t> overlay_dma_busy{0x800A084E};

// Cartridge reads: the handle from osCartRomInit, the one I/O message record every transfer
// reuses, and the queue its completion message arrives on.
constexpr global<uint32_t> cart_handle_word{0x800A73A0};
constexpr uint32_t dma_io_message = 0x801296A0;
constexpr uint32_t dma_reply_queue = 0x801362B8;

// The ROM file table and the unpacked extents, one 8-byte entry per file id; id 0 names no file.
constexpr uint32_t rom_file_table = 0x800990FC;
constexpr uint32_t unpacked_extent_table = 0x800979C0;
constexpr uint32_t rom_file_count = 742;

// File-load lists the kernel queues by address, and the word of loaded front-end scene groups
// whose bit 0x10000 marks the first of them queued.
constexpr global<uint32_t> scene_group_word{0x80130840};
constexpr uint32_t front_end_file_list = 0x801BE470;
constexpr uint32_t front_end_requeue_file_list = 0x801BE478;
constexpr uint32_t frame_sequence_file_list = 0x801BE480;
constexpr uint32_t entry_chain_file_list = 0x80079CD8;
constexpr uint32_t match_file_list_a = 0x80079D40;
constexpr uint32_t match_file_list_b = 0x80079D48;
constexpr uint32_t match_file_list_default = 0x80079D50;
constexpr uint32_t match_file_list_mode2 = 0x80079D58;
constexpr uint32_t match_file_list_mode2_flagged = 0x80079D60;
constexpr uint32_t match_file_list_mode3 = 0x80079D68;
constexpr uint32_t mode10_file_list = 0x80079CE8;

// Mode bytes the loaders choose by.
constexpr global<uint8_t> match_mode{0x80130854};
constexpr global<uint8_t> match_scene_mode{0x800A0860};
constexpr global<uint8_t> match_condition{0x80131071};
constexpr global<uint8_t> match_option_flag{0x800C1395};

// One bit per loaded expansion-memory unit.
constexpr global<uint32_t> expansion_group_word{0x8012BF6C};

// Player attribute lookups: the packed-field table, the nibble table, team 114's 7-byte
// records, the scratch bytes of the field reader and a byte nothing here reads.
constexpr uint32_t packed_field_table = 0x8007A0D0;
constexpr uint32_t packed_field_entries = 7;
constexpr uint32_t attribute_nibble_table = 0x8007A0E0;
constexpr uint32_t team114_records = 0x8009E50C;
constexpr uint32_t packed_scratch = 0x800A7AF0;
// Set and cleared by the attribute lookups' two flag routines; no reader is known.
constexpr global<uint8_t> attribute_lookup_flag{0x8007A14A};
// Graphics frames, frame buffers, the scheduler, the frame lists and the text slots.
constexpr uint32_t gfx_frame_0 = 0x800D2C00;
constexpr uint32_t gfx_frame_1 = 0x800E2C60;
constexpr global<uint32_t> current_gfx_frame{0x800A7384};
constexpr uint32_t gfx_task_0 = 0x800A72D0;
constexpr uint32_t gfx_task_1 = 0x800A7328;
constexpr uint32_t done_message_0 = 0x800A7290;
constexpr uint32_t done_message_1 = 0x800A72B0;
constexpr uint32_t main_queue = 0x800A7238;
constexpr uint32_t framebuffer_slots = 0x801A3044;
constexpr uint32_t framebuffer_slot_count = 3;
constexpr global<uint32_t> framebuffer_count{0x800A0788};
constexpr global<uint32_t> buffer_switch_state{0x800A08A4};
constexpr uint32_t swap_ring = 0x801306C0;
constexpr uint32_t swap_ring_entries = 3;
constexpr global<uint32_t> swap_ring_read{0x800A07E4};
constexpr global<uint32_t> swap_ring_write{0x800A0884};
constexpr global<uint32_t> shown_framebuffer{0x8007A150};
constexpr global<uint32_t> retraces_since_change{0x800A09D8};
constexpr global<uint8_t> gfx_frame_toggle{0x8006C5F8};
constexpr global<uint8_t> resolution_switch_countdown{0x8006C5F0};
constexpr uint32_t team_level_thresholds = 0x8006C6A0;
constexpr global<uint32_t> debug_message_routine{0x8006C6D4};
constexpr uint32_t resolution_switch_record = 0x8009D3D0;
constexpr uint32_t video_mode_table = 0x8009B2B0;
constexpr global<uint32_t> tv_type{0x80000300};

constexpr uint32_t scheduler = 0x80129058;
constexpr global<int32_t> immediate_task_delay{0x8007A154};
constexpr global<int32_t> unblank_countdown{0x800A08A0};
constexpr global<int32_t> pre_nmi_state{0x800A7B2C};
constexpr uint32_t jam_buffer = 0x800A7B00;
constexpr uint32_t jam_buffer_entries = 10;
constexpr global<uint32_t> jam_buffer_write{0x800A7B28};

constexpr uint32_t frame_setup_list_low = 0x8006C598;
constexpr uint32_t frame_setup_list_high = 0x8006C5C0;
constexpr uint32_t background_list_low = 0x8006C600;
constexpr uint32_t background_list_high = 0x8006C650;
constexpr global<uint32_t> segment_3_base{0x8006C5F4};
constexpr uint32_t view_rects = 0x8007A190;
constexpr uint32_t view_colours = 0x8007A1B0;
constexpr global<uint32_t> layer_group_0_list{0x800A094C};
constexpr global<uint32_t> layer_group_32_list{0x800A0888};
constexpr global<uint32_t> layer_group_64_list{0x800A0640};
constexpr global<uint32_t> layer_group_96_list{0x800A0848};
constexpr global<uint16_t> reset_frame_count{0x8006C5EE};

constexpr uint32_t font_render_list = 0x8006C6E0;
constexpr uint32_t font_palette = 0x8006C8F8;
constexpr uint32_t font_image = 0x80355800;
constexpr uint32_t string_glyphs = 0x8006C920;
constexpr uint32_t string_glyph_count = 75;
constexpr uint32_t hex_glyphs = 0x8006CA4C;

} // namespace us::kernel::ram

// Controller reading.
namespace us::kernel::fn {
US_FN(init_controllers, 0x80003F70);
US_FN(read_controllers, 0x8000407C);
US_FN(query_controller_status, 0x80004170);
US_FN(disable_idle_timer, 0x80006EA0);
} // namespace us::kernel::fn

namespace us::kernel::ram {
// The serial-interface queue every controller operation waits on, and its one-message buffer.
constexpr uint32_t si_queue = 0x801A6678;
constexpr uint32_t si_queue_buffer = 0x800A0620;
// Console controller status records {u16 type, u8 status, u8 error}: start-up and query.
constexpr uint32_t startup_controller_status = 0x801AFD70;
constexpr uint32_t query_controller_status_array = 0x800A7420;
// Console pad records {u16 buttons, s8 stick x, s8 stick y, u8 error}, 6 bytes each.
constexpr uint32_t pad_array = 0x800D00B8;
// 1: the engine library's idle count (frames in 0x800A7840) stands still.
constexpr global<uint32_t> idle_timer_disabled{0x800A7844};
} // namespace us::kernel::ram

// Boot, the game's threads and the frame loop.
namespace us::kernel::fn {
US_FN(run_frame, 0x80000B28);
US_FN(build_frame_display_list, 0x80000D18);
US_FN(run_frame_sequence, 0x80000D90);
US_FN(run_match_frame_hook, 0x800011DC);
} // namespace us::kernel::fn

namespace us::kernel::ram {
// The main segment's zero-initialised data, cleared by the entry before anything runs.
constexpr uint32_t zeroed_data = 0x800A0600;
constexpr uint32_t zeroed_data_bytes = 0x10F780;
constexpr uint32_t boot_stack_top = 0x800CEC50;
// The idle and main threads: console thread records and stack tops.
constexpr uint32_t idle_thread = 0x800A0A08;
constexpr uint32_t idle_thread_stack = 0x800A2BB8;
constexpr uint32_t main_thread = 0x800D2250;
// The scheduler thread's stack tops out where the engine's merge buffer begins.
constexpr uint32_t scheduler_stack = engine::ram::merge_buffer;
// The cartridge command queue handed to the PI manager, 400 entries.
constexpr uint32_t pi_command_queue = 0x800A6BB8;
// The main thread's stack tops out where that queue begins.
constexpr uint32_t main_thread_stack = pi_command_queue;
constexpr uint32_t pi_command_buffer = 0x800A6BD0;
constexpr uint32_t dma_reply_buffer = 0x800A7210;
constexpr uint32_t main_queue_buffer = 0x800A7250;
// The frame microcode's text and data that both graphics tasks carry.
constexpr uint32_t frame_microcode_text = 0x80069250;
constexpr uint32_t frame_microcode_data = 0x8009C8E0;
// The other microcode the frame's display lists switch to between passes.
constexpr uint32_t pass_microcode_text = 0x8006A5E0;
constexpr uint32_t pass_microcode_data = 0x8009CD00;
constexpr global<uint16_t> reset_started{0x8006C5EC};
constexpr global<uint32_t> splash_active{0x80168848};
constexpr global<uint32_t> scheduler_command_queue{0x800A0634};
// Bit 0x08: frame pacing; bit 0x20: the match's per-frame routine runs.
constexpr global<uint8_t> global_flags{0x80148100};
constexpr uint8_t flag_frame_pacing = 0x08;
constexpr uint8_t flag_match_routine = 0x20;
constexpr global<uint8_t> no_controller_flag{0x8013105F};
constexpr global<uint8_t> demo_match_flag{0x800A0A00};
constexpr global<uint8_t> match_effect_byte{0x80087AC0};
// 1 while the match draws its two team images.
constexpr global<uint8_t> team_images_on{0x80087AC1};
} // namespace us::kernel::ram

// The kernel scene's handler, run once (twice in high resolution) per frame.
namespace us::kernel::fn {
US_FN(run_scene_handler, 0x800029B0);
} // namespace us::kernel::fn

// The performance meter, a development aid nothing in the game calls.
namespace us::kernel::fn {
US_FN(measure_count_rate, 0x80056240);
US_FN(store_count_rate, 0x80056318);
US_FN(mark_meter_time, 0x80056324);
US_FN(draw_performance_meter, 0x8005678C);
US_FN(draw_meter_ticks, 0x80056978);
US_FN(draw_meter_bar, 0x80056AB0);
} // namespace us::kernel::fn

namespace us::kernel::ram {
constexpr global<int32_t> meter_scale_count{0x8009A920};
constexpr global<float> count_rate{0x8009A924};
constexpr global<uint32_t> meter_interval_open{0x8009A928};
// Intervals 0-2: {u64 start, u64 end} from here, values as floats from meter_values.
constexpr uint32_t meter_intervals = 0x800C13A0;
constexpr uint32_t meter_values = 0x800C13D0;
constexpr uint32_t meter_scale_factors = 0x8009FC98;
constexpr global<double> meter_divisor_factor{0x8009FCB0};
} // namespace us::kernel::ram

// The formatted debug print to a development cartridge's print buffer.
namespace us::kernel::fn {
US_FN(empty_debug_routine_a, 0x80003500);
US_FN(empty_debug_routine_b, 0x80003558);
US_FN(print_formatted, 0x80003614);
US_FN(debug_print_a, 0x80003650);
US_FN(debug_print_b, 0x8000368C);
US_FN(debug_print_sink, 0x800036C8);
} // namespace us::kernel::fn

namespace us::kernel::ram {
// The development cartridge's print buffer in cartridge address space.
constexpr uint32_t print_device_magic = 0xB1FF0000;
constexpr uint32_t print_device_read_pos = 0xB1FF0004;
constexpr uint32_t print_device_write_pos = 0xB1FF0014;
constexpr uint32_t print_device_buffer = 0xB1FF0020;
constexpr uint32_t print_device_buffer_bytes = 0xFFE0;
constexpr uint32_t print_device_present = 0x49533634;
} // namespace us::kernel::ram

// Marking assignment and team role bookkeeping.
namespace us::kernel::fn {
US_FN(assign_markers_both_teams, 0x80056CF0);
US_FN(assign_markers_pass, 0x80056E6C);
US_FN(get_position_offset, 0x80057250);
US_FN(is_opponent_unmarked, 0x80057270);
US_FN(count_players_by_role, 0x800572BC);
US_FN(sort_int_keyed_pairs, 0x80057354);
US_FN(reset_team_block_ec8, 0x800573F8);
US_FN(clear_figure_flags_and_team_bytes, 0x80057430);
US_FN(reset_team_pair_bytes_and_notify, 0x8005746C);
} // namespace us::kernel::fn

namespace us::kernel::ram {
// Marking: role masks per role, offsets per position class, the candidate marker slots, and the
// two work arrays of {u16 slot, u16, f32 key}.
constexpr uint32_t position_class_offsets = 0x8009A930;
constexpr uint32_t marker_slot_list = 0x8009FCD8;
constexpr uint32_t opponent_candidates = 0x800C13E0;
constexpr uint32_t marker_candidates = 0x800C1430;
} // namespace us::kernel::ram

// Kernel routines the boot controller-pak menu asks for: the identity recheck of a controller's
// pak, and the closing fade of the pak manager.
namespace us::kernel::fn {
US_FN(pak_recheck_id, 0x80004344);
US_FN(close_pak_manager, 0x80006E84);
} // namespace us::kernel::fn

// Controller-pak wrappers by port, which the save-file routines call.
namespace us::kernel::fn {
US_FN(init_pak, 0x800042C0);
US_FN(pak_create_file, 0x80004380);
US_FN(pak_delete_file, 0x800043FC);
US_FN(pak_find_file, 0x80004470);
US_FN(pak_file_state, 0x800044E8);
US_FN(pak_num_files, 0x80004544);
US_FN(pak_read_file, 0x80004624);
US_FN(pak_write_file, 0x80004698);
} // namespace us::kernel::fn

// The match-world accessors of the parameter-set marker byte 0x800C1395.
namespace us::kernel::fn {
US_FN(set_byte_800c1395, 0x80055FC0);
} // namespace us::kernel::fn
// Controller-pak and rumble-pak services: the file systems of every port, the answer of a
// marked port, free space, the plug mask and the failed rumble probes; the handles and marks.
namespace us::kernel::fn {
US_FN(init_paks, 0x800041C0);
US_FN(pak_free_bytes, 0x800045A0);
US_FN(pak_plug_mask, 0x800045FC);
US_FN(pak_absent_result, 0x8000470C);
US_FN(init_rumble_paks_failed, 0x80006D40);
} // namespace us::kernel::fn
namespace us::kernel::ram {
constexpr uint32_t pak_handles = 0x801A2CCC;
constexpr uint32_t pak_handle_size = 104;
constexpr global_array<uint8_t, 4> pak_unusable{0x800A071C};
} // namespace us::kernel::ram

// The scene state's set, next and previous routines at each of its five levels, the demo-match
// flag's routines and the kernel scene handlers' table.
namespace us::kernel::fn {
US_FN(is_demo_match, 0x80001CE8);
US_FN(set_demo_match, 0x80001CF8);
US_FN(clear_demo_match, 0x80001D0C);
US_FN(set_scene_substep, 0x800031E8);
US_FN(next_scene_substep, 0x80003204);
US_FN(previous_scene_substep, 0x80003228);
US_FN(request_scene, 0x8000324C);
US_FN(request_next_scene, 0x80003280);
US_FN(request_previous_scene, 0x800032BC);
US_FN(set_scene_stage, 0x800032F8);
US_FN(next_scene_stage, 0x8000332C);
US_FN(previous_scene_stage, 0x80003368);
US_FN(set_scene_phase, 0x800033A4);
US_FN(next_scene_phase, 0x800033D8);
US_FN(previous_scene_phase, 0x80003414);
US_FN(set_scene, 0x80003450);
US_FN(next_scene, 0x80003484);
US_FN(previous_scene, 0x800034C0);
} // namespace us::kernel::fn
namespace us::kernel::ram {
constexpr global_array<uint32_t, 13> scene_handlers{0x8009D40C};
} // namespace us::kernel::ram

// The kernel scene handlers, the boot overlay loaders, and what they reach: the pak manager's
// check and frame, the match-world dispatcher, the boot overlays' entries and their words.
namespace us::kernel::fn {
US_FN(run_boot_scene, 0x80002A28);
US_FN(run_pak_manager_scene, 0x80002C9C);
US_FN(run_scene_boot_overlay, 0x80002DFC);
US_FN(load_boot_overlay_13, 0x80002E4C);
US_FN(run_scene_fe_tasks, 0x80002E9C);
US_FN(run_scene_title_sequence, 0x80002EDC);
US_FN(run_scene_advance, 0x80002F30);
US_FN(run_scene_match_world, 0x80002F4C);
US_FN(run_scene_reenter, 0x80002F90);
US_FN(run_scene_boot_overlay_b, 0x80002FB8);
US_FN(load_boot_overlay_14, 0x80002FF0);
US_FN(run_scene_load_overlay_15, 0x80003038);
US_FN(run_scene_overlay_15, 0x800030C0);
US_FN(run_scene_reset_elements, 0x80003170);
US_FN(run_scene_wait_step, 0x800031A4);
US_FN(pak_manager_init, 0x8000475C);
US_FN(step_boot_pak_manager, 0x8000496C);
US_FN(run_match_world_scene, 0x80053280);
} // namespace us::kernel::fn
namespace us::kernel::ram {
// The boot splash (section 13) and the boot picture (section 14) load at one slot; the boot
// scenes call whichever of them is there through its first routine.
constexpr uint32_t boot_overlay_slot = sections[13].vram;
static_assert(sections[14].vram == boot_overlay_slot);
constexpr global<uint8_t> sound_started{0x8006C6B0};
constexpr global<int32_t> pak_manager_result{0x800A7390};
constexpr global<uint8_t> overlay_15_frames{0x800A7394};
constexpr uint32_t boot_file_lists[] = {0x80079CC0, 0x80079D30, 0x801BE470};
constexpr uint32_t no_controller_text = 0x8006C6B4;
} // namespace us::kernel::ram

// The boot overlays: section 13's opening splash, section 14's picture and section 15's opening
// scene, with their state in their own data.
namespace us::kernel::fn {
US_FN(boot_splash_init, 0x801B00FC);
US_FN(reset_splash_state, 0x801B015C);
US_FN(boot_splash_frame, 0x801B01A8);
US_FN(update_splash_image_1, 0x801B0268);
US_FN(update_splash_image_2, 0x801B03A0);
US_FN(draw_splash_image, 0x801B05D4);
US_FN(boot_picture_init, 0x801B0104);
US_FN(boot_picture_frame, 0x801B0228);
US_FN(boot_picture_finish, 0x801B02BC);
US_FN(setup_intro_sprite, 0x803EB0A0);
US_FN(show_intro_sprite, 0x803EB134);
US_FN(add_intro_model, 0x803EB1B4);
US_FN(fade_in_object_alpha, 0x803EB200);
US_FN(create_intro_object, 0x803EB234);
US_FN(opening_scene_step, 0x803EB284);
} // namespace us::kernel::fn
// Section 15's entry, at the slot's start where the stadium set-up of section 16 has a builder.
namespace us::kernel::s15::fn {
US_FN(opening_scene_init, 0x803EB000);
} // namespace us::kernel::s15::fn
namespace us::kernel::ram {
// Section 13: per image a frame counter, phase, visible flag and alpha byte, 16 bytes apart.
constexpr uint32_t splash_image_1 = 0x801B9F7C;
constexpr uint32_t splash_image_2 = 0x801B9F8C;
constexpr global<int32_t> splash_backdrop_visible{0x801B9F9C};
constexpr uint32_t splash_render_list = 0x801B9FA0;
constexpr global<uint32_t> splash_list_head{0x801BA050};
// Texture table, palette and rectangle list of the backdrop and the two images.
constexpr uint32_t splash_backdrop_tables[3] = {0x801B9F70, 0x801B98D8, 0x801B9AD8};
constexpr uint32_t splash_image_1_tables[3] = {0x801B9E98, 0x801B0910, 0x801B0B10};
constexpr uint32_t splash_image_2_tables[3] = {0x801B9F10, 0x801B5458, 0x801B5658};
// Section 14: the phase table, the picture's image descriptor and second word.
constexpr global_array<uint32_t, 3> picture_phases{0x801B2D00};
constexpr uint32_t picture_image = 0x801B2CC0;
constexpr uint32_t picture_second_word = 0x801B0500;
// Section 15: the step in its data, the rest in its cleared data.
constexpr global<int32_t> intro_step{0x803EBEA8};
constexpr global<int32_t> intro_timer{0x803EBF50};
constexpr global<uint32_t> intro_saved_flags{0x803EBF54};
// (where the stadium set-up of section 16 has a builder)
constexpr global<int32_t> intro_skippable{intro_saved_flags.addr + 4};
constexpr global<int32_t> intro_sprite_alpha{0x803EBF5C};
constexpr global<int32_t> intro_start_delay{0x803EBF60};
constexpr uint32_t intro_sprite_image = 0x803EBE7C;
constexpr uint32_t intro_sprite_second_word = 0x803EBD80;
constexpr uint32_t intro_object_display = 0x803EBEF0;
} // namespace us::kernel::ram

// The controller-pak manager screen: its frame, input repeat, blits and pak text.
namespace us::kernel::fn {
US_FN(update_menu_repeat, 0x80006C30);
US_FN(blit_block_32, 0x80006720);
US_FN(blit_block_16, 0x800064CC);
US_FN(blit_image_rect, 0x80006974);
US_FN(draw_pak_text, 0x80005EBC);
US_FN(draw_pak_number, 0x80006178);
} // namespace us::kernel::fn
namespace us::kernel::ram {
constexpr global<int8_t> manager_port{0x800A77D0};
constexpr global<int8_t> manager_cursor{0x800A77D1};
constexpr global<uint16_t> manager_stick{0x800A77D2};
constexpr global<uint16_t> manager_new_stick{0x800A77D4};
constexpr global<uint8_t> manager_repeat_counter{0x800A77D6};
constexpr global<uint16_t> manager_events{0x800A77D8};
constexpr global<uint16_t> manager_repeat_set{0x800A77DA};
constexpr global<uint8_t> manager_frame{0x800A77DC};
constexpr global<uint8_t> manager_fade{0x800A77DD};
constexpr global<uint16_t> manager_fade_alpha{0x800A77DE};
constexpr global<uint8_t> manager_rescan{0x800A77E0};
constexpr global<uint8_t> manager_list_hidden{0x800A77E1};
constexpr global<uint8_t> manager_dialog{0x800A77E2};
constexpr global<uint8_t> manager_damage_reported{0x800A77E3};
constexpr global<uint8_t> manager_choice{0x800A77E4};
constexpr global<uint32_t> manager_free_bytes{0x800A77E8};
constexpr global<uint32_t> manager_max_notes{0x800A77EC};
constexpr global<uint32_t> manager_used_notes{0x800A77F0};
constexpr global_array<uint8_t, 4> manager_unusable{0x800A77F4};
constexpr global_array<int32_t, 16> manager_note_results{0x800A77F8};
constexpr global_array<uint8_t, 4> manager_newly_answered{0x800A7838};
constexpr global_array<uint8_t, 4> manager_previous_error{0x800A783C};
constexpr uint32_t manager_note_states = 0x800A7430;
constexpr uint32_t manager_handles = 0x800A7630;
constexpr uint32_t manager_file_list = 0x80079CC8;
// The game's render-state lists the screen calls.
constexpr uint32_t manager_render_list_a = 0x8006C760;
constexpr uint32_t manager_render_list_b = 0x8006C7C8;
constexpr uint32_t manager_render_list_fade = 0x8006C7F0;
} // namespace us::kernel::ram

// The animation and lighting viewer scene.
namespace us::kernel::fn {
US_FN(run_scene_viewer, 0x800541B8);
US_FN(set_viewer_animation, 0x80053FE4);
} // namespace us::kernel::fn
namespace us::kernel::ram {
constexpr global<int32_t> viewer_animation{0x8009A83C};
constexpr global<int32_t> viewer_playback_index{0x8009A844};
constexpr global<int32_t> viewer_frame{0x8009A848};
constexpr global<int32_t> viewer_class{0x8009A84C};
constexpr global<float> viewer_step{0x8009A850};
constexpr global<int32_t> viewer_node{0x8009A854};
constexpr global<int32_t> viewer_row_value{0x8009A8A8};
constexpr global<int32_t> viewer_table_choice{0x8009A8AC};
constexpr global<int32_t> viewer_component{0x8009A8BC};
constexpr global<int32_t> viewer_triple{0x8009A8C0};
// The five edited triples by selection: colour scale, colour triple 0, fog, triples 1 and 3.
constexpr uint32_t viewer_triples[5] = {0x8009A8B0, 0x8009A8C4, 0x8009A8DC, 0x8009A8E8, 0x8009A8D0};
constexpr global<int32_t> viewer_variant{0x8009A8F4};
constexpr global<int32_t> viewer_model{0x8009A8F8};
constexpr uint32_t viewer_placement_tables[3] = {0x8007FA9C, 0x8007FD48, 0x8007FFF4};
// Node steps: up, down, left, right, camera right, camera left; then the step's own limits.
constexpr uint32_t viewer_node_factors = 0x8009FC30;
constexpr global<double> viewer_step_up{0x8009FC60};
constexpr global<double> viewer_step_floor{0x8009FC68};
constexpr global<double> viewer_step_down{0x8009FC70};
} // namespace us::kernel::ram


// The match-world level: its dispatcher, the scene handlers, the presentation camera set-up and
// the accessors of the match-scene state bytes; the empty routines the handlers call.
namespace us::kernel::fn {
US_FN(run_scene_window_setup, 0x800532EC);
US_FN(run_scene_window_offsets, 0x80053388);
US_FN(run_scene_go_to_scene_6, 0x800533BC);
US_FN(run_scene_match_start, 0x80053400);
US_FN(run_scene_match_frame, 0x800535F8);
US_FN(start_match_from_loader, 0x800536E8);
US_FN(run_scene_match_restart, 0x800537B0);
US_FN(run_scene_transition, 0x800538A8);
US_FN(run_scene_section_7, 0x800538CC);
US_FN(run_scene_section_57, 0x80053A54);
US_FN(run_scene_display_reset, 0x80053AE4);
US_FN(run_front_end_scene, 0x80053B24);
US_FN(run_scene_wait_for_start, 0x80053C54);
US_FN(run_scene_reset_and_finish, 0x80053C9C);
US_FN(run_scene_prematch, 0x80053CFC);
US_FN(run_module_slot_entry, 0x80053DF4);
US_FN(run_scene_section_56_start, 0x80053E10);
US_FN(run_scene_section_56_frame, 0x80053F18);
US_FN(empty_scene_handler_a, 0x80053F34);
US_FN(empty_scene_handler_b, 0x80053F3C);
US_FN(run_scene_match_start_plain, 0x80053F44);
US_FN(set_scene_state_byte, 0x80055300);
US_FN(setup_presentation_camera, 0x80055310);
US_FN(run_scene_presentation_direct, 0x800553E0);
US_FN(run_scene_presentation, 0x80055424);
US_FN(run_scene_presentation_frame, 0x800555A0);
US_FN(get_big_effects_flag, 0x80055FB0);
US_FN(mark_match_scene_restart, 0x80056094);
US_FN(empty_window_setup_step, 0x800560B8);
} // namespace us::kernel::fn
namespace us::kernel::ram {
constexpr global_array<uint32_t, 24> match_world_handlers{0x8009F9F0};
constexpr global<uint8_t> loader_skip_flag{0x800C1380};
constexpr global<uint8_t> presentation_step{0x800C1381};
// Fixed values the scene window set-up (four halfwords) and the window offsets scene (two words)
// write; nothing in the translated code reads them back.
constexpr global_array<uint16_t, 4> scene_window_halves{0x800C1382};
constexpr global_array<uint32_t, 2> scene_window_offsets{0x800C138C};
constexpr global<uint8_t> triple_buffering_requested{0x800C1394};
// The module slot that sections 3, 7 and 8 share; its first word is the slot's routine.
constexpr uint32_t module_slot = us::sections[3].vram;
constexpr global<uint32_t> front_end_entry_frames{0x8009A834};
constexpr global<uint32_t> scene_file_index{0x8009A830};
constexpr global<uint32_t> plain_start_loader_argument{0x8007A178};
constexpr global<uint32_t> match_start_a_held{0x8009A838};
constexpr uint32_t restart_viewport_words = 0x8007CC3C;
constexpr uint32_t wait_for_start_text = 0x8009FA50;
constexpr uint32_t window_clip_rect = 0x8013EE5C;
constexpr uint32_t prematch_file_list = 0x80079D18;
constexpr uint32_t match_recording_first_frame = 0x802270F0;
// The boot microcode that graphics and audio tasks start from.
constexpr uint32_t boot_microcode_text = 0x80069180;
constexpr global<uint8_t> prematch_step_done{0x80131009};
} // namespace us::kernel::ram

// Section 13's routine at an overlay slot that another section shares: each section keeps its
// own constant there, in its own namespace.
namespace us::kernel::s13::fn {
US_FN(boot_splash_entry, 0x801B00B0);
} // namespace us::kernel::s13::fn

// Section 14's routine at an overlay slot that another section shares: each section keeps its
// own constant there, in its own namespace.
namespace us::kernel::s14::fn {
US_FN(boot_picture_entry, 0x801B00B0);
} // namespace us::kernel::s14::fn
