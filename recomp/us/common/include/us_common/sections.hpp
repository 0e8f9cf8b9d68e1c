#pragma once
// The code sections of the USA release: the main segment and the 65 overlays. This table is
// the only place their geometry is written; the loaders copy by it, and the release's overlay
// list and section registration are built from it.
#include <array>
#include <cstdint>

namespace us {

// How a loader brings a ROM range into memory: [rom_start, rom_end) copied to vram, then
// bss_bytes zero-filled at bss. Data blocks that are not sections use it too.
struct rom_section {
    uint32_t rom_start;
    uint32_t rom_end;
    uint32_t vram;
    uint32_t bss;
    uint32_t bss_bytes;
};

// One section: its copy and its size for the function lookup and the overlay tracker, which is
// where its code ends when that is known (the data after the code never holds a routine) and
// the copied range otherwise.
struct section_row : rom_section {
    uint32_t size;

    constexpr uint32_t ram() const { return vram; }
    constexpr uint32_t rom() const { return rom_start; }
    constexpr uint32_t code_end() const { return vram + size; }
    constexpr bool holds(uint32_t address) const { return address >= vram && address - vram < size; }
};

constexpr uint32_t main_segment = 0;
constexpr uint32_t decompressor_section = 25;
constexpr uint32_t front_end_kernel_section = 17;
constexpr uint32_t section_count = 66;
// The match overlays: the player overlay, the frame loop, and the motion library.
constexpr uint32_t match_player_section = 1;
constexpr uint32_t match_frame_loop_section = 2;
constexpr uint32_t match_motion_section = 24;
// The match logic's action set-up section.
constexpr uint32_t match_actions_section = 49;
// The practice module of match mode 9, in the mode modules' slot.
constexpr uint32_t match_practice_section = 10;
// The set-piece overlay beside it: the team lines, the set-piece takers and the waiting handlers.
constexpr uint32_t match_set_piece_section = 50;
// The control-switching, goalkeeping and ball-reception overlay, loaded with the motion library.
constexpr uint32_t match_control_section = 23;
// The ball-reception and ball-action section loaded with the match logic: the interception
// searches and the field players' ball-action handlers.
constexpr uint32_t match_reception_section = 51;
// The match initialisation overlay: kick-off placement, restart set-up and control assignment.
constexpr uint32_t match_initialisation_section = 55;

// Index = section number; the ROM start rises with it. Each row names the routine whose copy
// gives its ROM range, address and zero-filled area, and where its size comes from when that is
// not the copied range.
inline constexpr std::array<section_row, section_count> sections = {{
    // 0: the boot's copy of its 1 MiB window; the image ends where game_boot_entry's zero-fill begins
    {{0x001000, 0x0A1200, 0x80000400, 0x800A0600, 0x10F780}, 0xA0200},
    // 1: load_match_overlays_1_2; code end, as the overlay list's first entry gives it
    {{0x25D3D0, 0x289BA0, 0x801B00B0, 0x801DC880, 2336}, 0x2B1B4},
    {{0x289BA0, 0x29A360, 0x801DD1A0, 0x801ED960, 144}, 0x107C0}, // 2: load_match_overlays_1_2
    {{0x29A360, 0x29F940, 0x801ED9F0, 0x801F2FD0, 64}, 0x55E0}, // 3: load_overlay_3
    {{0x29F940, 0x2A52D0, 0x801ED9F0, 0x801F3380, 304}, 0x5990}, // 4: load_match_mode_modules
    {{0x2A52D0, 0x2AD1E0, 0x801F34B0, 0x801FB3C0, 32}, 0x7F10}, // 5: load_overlay_5, in 16 pieces
    {{0x2AD1E0, 0x2B2D80, 0x801F34B0, 0x801F9050, 0}, 0x5BA0}, // 6: load_overlay_6, in 16 pieces
    {{0x2B2D80, 0x2BE640, 0x801ED9F0, 0x801F92B0, 32}, 0xB8C0}, // 7: run_scene_section_7, its second step
    {{0x2BE640, 0x2BEAB0, 0x801ED9F0, 0x801EDE60, 0}, 0x470}, // 8: run_scene_section_7, its first step
    {{0x2BEAE0, 0x2C6860, 0x801ED9F0, 0x801F5770, 0}, 0x7D80}, // 9: load_overlays_9_with_11_or_12, in 16 pieces
    {{0x2C6860, 0x2C8F20, 0x801ED9F0, 0x801F00B0, 7712}, 0x26C0}, // 10: load_match_mode_modules in match mode 9
    {{0x2C8F20, 0x2CAB40, 0x801F5770, 0x801F7390, 16}, 0x1C20}, // 11: load_overlays_9_with_11_or_12 in scene mode 10
    {{0x2CAB40, 0x2CB900, 0x801F5770, 0x801F6530, 16}, 0xDC0}, // 12: load_overlays_9_with_11_or_12
    {{0x2CB900, 0x2D58A0, 0x801B00B0, 0x801BA050, 0}, 0x9FA0}, // 13: load_boot_overlay_13; nothing cleared
    {{0x2D58A0, 0x2D8500, 0x801B00B0, 0x801B2D10, 0}, 0x2C60}, // 14: load_boot_overlay_14; nothing cleared
    {{0x2D8500, 0x2D9450, 0x803EB000, 0x803EBF50, 48}, 0xF50}, // 15: run_scene_load_overlay_15
    // 16: the match-start loader's loading state (step_match_start_loader); nothing cleared
    {{0x2D9450, 0x2E0D90, 0x803EB000, 0x803F2940, 0}, 0x7940},
    {{0x2E0D90, 0x3166C0, 0x801B00B0, 0x801E59E0, 41680}, 0x35930}, // 17: load_overlay_17
    {{0x3166C0, 0x317040, 0x801EFCB0, 0x801F0630, 0}, 0x980}, // 18: load_overlay_18_and_data, before its data variant
    // 19: load_overlay_19; code end, where the competition data follows
    {{0x31B780, 0x328900, 0x801F2AF0, 0x801FFC70, 0xA0}, 0xCBC0},
    // 20: load_overlay_20; code end of the data-code codec
    {{0x328930, 0x32A680, 0x80203440, 0x80205190, 0x80}, 0x1CBC},
    // 21: load_overlay_21; code end of the intro and the boot pak menu
    {{0x32A680, 0x32E590, 0x801F2AF0, 0x801F6A00, 48}, 0x1208},
    // 22: load_overlays_22_26; code end, where the exit tables begin
    {{0x32F090, 0x379BE0, 0x803AC000, 0x803F6B50, 0x3D60}, 0x27498},
    {{0x379BE0, 0x389970, 0x802A8D40, 0x802B8AD0, 5104}, 0xFD90}, // 23: load_overlays_23_24
    {{0x389970, 0x3AB0E0, 0x802B9EC0, 0x802DB630, 4544}, 0x21770}, // 24: load_overlays_23_24
    {{0x3AB0E0, 0x3AFF70, 0x80281D40, 0x80286BD0, 65584}, 0x4E90}, // 25: load_overlay_25, the decompressor
    // 26: load_overlays_22_26; code end of the go-to steps
    {{0x3AFF70, 0x3B7DB0, 0x8029BA00, 0x802A3840, 0x20}, 0x38D4},
    {{0x3B7DB0, 0x3C9B50, 0x802A3860, 0x802B5600, 0x80}, 0x11DA0}, // 27: load_overlay_27
    {{0x3C9B50, 0x3D3800, 0x802B5680, 0x802BF330, 0x50}, 0x9CB0}, // 28: load_overlay_28
    // 29: load_overlay_29; code end of the player register
    {{0x3D3800, 0x3DFDF0, 0x802BF380, 0x802CB970, 0x430}, 0x4400},
    // 30: load_overlay_30; code end of the player editor's two screens
    {{0x3DFDF0, 0x3E61C0, 0x802CBDA0, 0x802D2170, 0xB0}, 0x2E18},
    {{0x3E61C0, 0x3EB550, 0x80281D40, 0x802870D0, 0x90}, 0x5390}, // 31: load_overlay_31
    // 32: load_overlay_32; code end of the formation editor
    {{0x3EB550, 0x3F6670, 0x802A3860, 0x802AE980, 0xA0}, 0x82FC},
    {{0x3F6670, 0x3FFB30, 0x802AEA20, 0x802B7EE0, 0x50}, 0x94C0}, // 33: load_overlay_33
    {{0x3FFB30, 0x404940, 0x802B7F30, 0x802BCD40, 0x30}, 0x3804}, // 34: load_overlay_34; code end of the pre-match menu
    // 35: load_overlay_35; code end of the match start screens
    {{0x404940, 0x40F7D0, 0x802BCD70, 0x802C7C00, 0x100}, 0x5F30},
    {{0x40F7D0, 0x41E3E0, 0x802C7D00, 0x802D6910, 0x70}, 0xA2D8}, // 36: load_overlay_36; code end of the set-up screens
    {{0x41E3E0, 0x42AAE0, 0x802BCD70, 0x802C9470, 0xB0}, 0xC700}, // 37: load_overlay_37
    {{0x42AAE0, 0x4399A0, 0x802A3860, 0x802B2720, 0x550}, 0xEEC0}, // 38: load_overlay_38
    {{0x4399A0, 0x448DB0, 0x802B2C70, 0x802C2080, 0x500}, 0xF410}, // 39: load_overlay_39
    {{0x448DB0, 0x456470, 0x802C2580, 0x802CFC40, 0x2E0}, 0xD6C0}, // 40: load_overlay_40
    // 41: load_overlay_41; code end of the team selection
    {{0x456470, 0x463D20, 0x802A3860, 0x802B1110, 0x650}, 0x9778},
    {{0x463D20, 0x46BA00, 0x802B1760, 0x802B9440, 0x160}, 0x7CE0}, // 42: load_overlay_42
    {{0x46BA00, 0x4729F0, 0x802B95A0, 0x802C0590, 0x50}, 0x6FF0}, // 43: load_overlay_43
    {{0x4729F0, 0x484420, 0x802A3860, 0x802B5290, 0x7D0}, 0x11A30}, // 44: load_overlay_44
    {{0x484420, 0x487950, 0x802B5A60, 0x802B8F90, 0x46B0}, 0x3530}, // 45: load_overlay_45
    // 46: load_overlay_46; code end of the squad editing
    {{0x493A80, 0x49C8D0, 0x802B5680, 0x802BE4D0, 0xBD60}, 0x5C14},
    {{0x49C8D0, 0x4A0150, 0x802BF380, 0x802C2C00, 0x10}, 0x3880}, // 47: load_overlay_47
    {{0x4A0150, 0x4A51E0, 0x802D2220, 0x802D72B0, 0x90}, 0x5090}, // 48: load_overlay_48
    // 49: load_overlays_49_50_51; code end of the match logic
    {{0x4A9360, 0x4E23D0, 0x80234F50, 0x8026DFC0, 16256}, 0x277A8},
    {{0x4E23D0, 0x4E7A40, 0x80271F40, 0x802775B0, 48}, 0x5670}, // 50: load_overlay_50
    {{0x4E7A40, 0x4F0210, 0x802775E0, 0x8027FDB0, 96}, 0x87D0}, // 51: load_overlay_51
    {{0x4F0210, 0x4F41C0, 0x80271F40, 0x80275EF0, 528}, 0x3FB0}, // 52: load_overlay_52
    {{0x4F41C0, 0x4F9200, 0x80276100, 0x8027B140, 0}, 0x5040}, // 53: load_overlay_53
    {{0x4F9200, 0x4FEC70, 0x8027B140, 0x80280BB0, 16}, 0x5A70}, // 54: load_overlay_54
    {{0x4FEC70, 0x503C30, 0x80226E40, 0x8022BE00, 816}, 0x4FC0}, // 55: load_overlay_55
    {{0x503C40, 0x5048E0, 0x80205C40, 0x802068E0, 16}, 0xCA0}, // 56: load_overlay_56
    {{0x50ACE0, 0x50B300, 0x80274700, 0x80274D20, 16}, 0x620}, // 57: run_scene_section_57, its first step
    // 58: load_overlay_58, before its data variant; nothing cleared
    {{0x50B310, 0x50B5B0, 0x802DA340, 0x802DA5E0, 0}, 0x2A0},
    // 59: load_overlay_59, before its data variant; nothing cleared
    {{0x50DD50, 0x50EC60, 0x803FA8B0, 0x803FB7C0, 0}, 0xF10},
    // 60: load_overlay_60, before its data variant; nothing cleared
    {{0x517140, 0x5174F0, 0x802DD400, 0x802DD7B0, 0}, 0x3B0},
    // 61: load_texrect_overlay_once; code end of the high-resolution routines
    {{0x518500, 0x519050, 0x80796000, 0x80796B50, 38416}, 0x6E0},
    // 62: load_overlay_62, code and data (the career entry's routines end far earlier, not the code)
    {{0x519050, 0x536E60, 0x80410000, 0x8042DE10, 784}, 0x1DE10},
    {{0x53AAB0, 0x57E610, 0x804B2480, 0x804F5FE0, 24352}, 0x43B60}, // 63: load_overlay_63, code and data
    // 64: load_overlay_64_step; code end, the start screen's last routine
    {{0x5F7410, 0x604CD0, 0x80574D40, 0x80582600, 352}, 0xAC7C},
    {{0x604CD0, 0x6069A0, 0x80582760, 0x80584430, 4096}, 0x1CD0}, // 65: load_overlay_65_step
}};

constexpr const section_row& section(uint32_t number) { return sections[number]; }

// A section's zero-filled area follows its copied bytes, and its size never reaches past them.
constexpr bool row_is_consistent(const section_row& s) {
    return s.rom_start < s.rom_end && s.vram + (s.rom_end - s.rom_start) == s.bss && s.size > 0 &&
           s.size <= s.rom_end - s.rom_start;
}
constexpr bool rom_rises_with_number() {
    for (uint32_t i = 1; i < section_count; i++) {
        if (sections[i].rom_start < sections[i - 1].rom_end) {
            return false;
        }
    }
    return true;
}
static_assert([] {
    for (const section_row& s : sections) {
        if (!row_is_consistent(s)) return false;
    }
    return true;
}());
static_assert(rom_rises_with_number());

} // namespace us
