#pragma once
// Game addresses of the kernel: its routines (`fn`) and globals (`ram`).
#include <cstdint>

#include "us_common/record.hpp"
#include "us_common/routine.hpp"

namespace us::kernel::fn {

// The game's entry, where the boot leaves the main segment, and its threads' bodies.
US_FN(game_boot_entry, 0x80000400);
US_FN(handle_pre_nmi, 0x800004A4);
US_FN(boot_main, 0x800007B8);
US_FN(idle_thread_main, 0x80000814);
US_FN(main_thread_main, 0x80000894);
US_FN(dispatch_main_message, 0x80000ACC);
US_FN(func_8001D1AC, 0x8001D1AC); // the scheduler thread's body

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
US_FN(queue_file_list_801be478, 0x80057BE8);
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
US_FN(end_task_step_80057b08, 0x80057B08);
US_FN(end_task_step_80057b24, 0x80057B24);

// Sequence read-pointer steps.
US_FN(skip_sequence_bytes_1, 0x800530F0);
US_FN(skip_sequence_bytes_2, 0x8005310C);
US_FN(skip_sequence_bytes_3, 0x80053128);

// Player attribute lookups.
US_FN(func_8001C650, 0x8001C650);
US_FN(standard_attribute_value, 0x8001C6BC);
US_FN(read_packed_bytes, 0x8001C6F8);
US_FN(read_packed_attribute, 0x8001C734);
US_FN(read_packed_field, 0x8001C784);
US_FN(set_byte_8007a14a, 0x8001C9A4);
US_FN(clear_byte_8007a14a, 0x8001C9B4);
US_FN(get_attribute_or_standard, 0x8001C9C0);
US_FN(func_8001CA60, 0x8001CA60);
US_FN(func_8001CBEC, 0x8001CBEC);
US_FN(func_8001CE24, 0x8001CE24);
// Controller paks: the front end's availability test reads which channels failed.
US_FN(init_rumble_paks, 0x80006DE0);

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
constexpr uint32_t file_list_801be470 = 0x801BE470;
constexpr uint32_t file_list_801be478 = 0x801BE478;
constexpr uint32_t file_list_801be480 = 0x801BE480;
constexpr uint32_t file_list_80079cd8 = 0x80079CD8;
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
constexpr global<uint8_t> byte_8007a14a{0x8007A14A};

} // namespace us::kernel::ram
