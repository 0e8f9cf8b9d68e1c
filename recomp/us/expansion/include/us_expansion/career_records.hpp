#pragma once
// Records of the career screens in expansion memory: the hub record the three career screens
// share, the script runner with its text window, and the two text boxes it writes into. The
// career record itself lives in main memory (`us_common/created_player.hpp`).
#include <cstdint>

#include "us_common/addresses/expansion.hpp"
#include "us_common/created_player.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/record.hpp"
#include "us_common/routine.hpp"

namespace us::expansion {

// The game's text encoding: a byte below 0xF5 is a character, 0xF6..0xFE lead a two-byte
// character, 0xFF 0x11 ends a text and 0xFF 0x10 breaks a line.
inline constexpr uint8_t text_escape = 0xFF;
inline constexpr uint8_t text_end = 0x11;
inline constexpr uint8_t text_line_break = 0x10;

// The career record, in main memory.
inline created_player_record career_record(const routine& r) {
    return r.view<created_player_record>(created_player_record_addr);
}

// The names of the career as ready-made texts, and the bytes through which the screen steps
// tell the panel and sprite tasks what is open and what is shown.
struct hub_record : record_view<hub_record> {
    static constexpr uint32_t size = 104;
    // Compacted areas: the characters without fillers, then the end code.
    static constexpr uint32_t first_name_bytes = 10;
    static constexpr uint32_t second_name_bytes = 14;
    using record_view::record_view;

    mem_ref<uint8_t> first_name(uint32_t i) const { return element<uint8_t, 0x02, first_name_bytes>(i); }
    // The eight raw characters and the end code.
    mem_ref<uint8_t> first_name_raw(uint32_t i) const { return element<uint8_t, 0x0C, 10>(i); }
    mem_ref<uint8_t> second_name(uint32_t i) const { return element<uint8_t, 0x16, second_name_bytes>(i); }
    // The twelve raw characters and the end code.
    mem_ref<uint8_t> second_name_raw(uint32_t i) const { return element<uint8_t, 0x24, 14>(i); }
    // Open panels (and the value their launchers saw last): album, report, settings.
    mem_ref<uint8_t> album_open() const { return field<uint8_t, 0x32>(); }
    mem_ref<uint8_t> album_seen() const { return field<uint8_t, 0x33>(); }
    mem_ref<uint8_t> report_open() const { return field<uint8_t, 0x34>(); }
    mem_ref<uint8_t> report_seen() const { return field<uint8_t, 0x35>(); }
    mem_ref<uint8_t> settings_open() const { return field<uint8_t, 0x36>(); }
    mem_ref<uint8_t> settings_seen() const { return field<uint8_t, 0x37>(); }
    mem_ref<uint8_t> match_day_byte(uint32_t i) const { return element<uint8_t, 0x38, 3>(i); }
    mem_ref<uint16_t> choice_cursor_shown() const { return field<uint16_t, 0x3C>(); }
    mem_ref<uint16_t> choice_cursor_seen() const { return field<uint16_t, 0x3E>(); }
    // -1 = none.
    mem_ref<int16_t> choice_highlight() const { return field<int16_t, 0x40>(); }
    mem_ref<uint16_t> choice_active() const { return field<uint16_t, 0x42>(); }
    mem_ref<uint16_t> choice_active_seen() const { return field<uint16_t, 0x44>(); }
    // The backdrop pictures drawn 32 pixels higher.
    mem_ref<uint8_t> raised_layout() const { return field<uint8_t, 0x46>(); }
    mem_ref<uint8_t> panel_shown() const { return field<uint8_t, 0x47>(); }
    mem_ref<uint8_t> backdrop_hidden() const { return field<uint8_t, 0x48>(); }
    mem_ref<uint8_t> backdrop_alpha_fixed() const { return field<uint8_t, 0x49>(); }
    mem_ref<uint8_t> speaker_hidden() const { return field<uint8_t, 0x4A>(); }
    mem_ref<uint8_t> speaker_alpha_fixed() const { return field<uint8_t, 0x4B>(); }
    mem_ref<uint8_t> name_plate_transparent() const { return field<uint8_t, 0x4C>(); }
    mem_ref<uint8_t> name_plate_alpha_fixed() const { return field<uint8_t, 0x4D>(); }
    mem_ref<uint8_t> byte_4e() const { return field<uint8_t, 0x4E>(); }
    mem_ref<uint8_t> text_window_hidden() const { return field<uint8_t, 0x50>(); }
    mem_ref<uint8_t> text_window_alpha_fixed() const { return field<uint8_t, 0x51>(); }
    mem_ref<uint16_t> window_kind() const { return field<uint16_t, 0x52>(); }
    mem_ref<uint16_t> window_frame_refresh() const { return field<uint16_t, 0x56>(); }
    mem_ref<uint8_t> byte_58() const { return field<uint8_t, 0x58>(); }
    mem_ref<uint16_t> half_5a() const { return field<uint16_t, 0x5A>(); }
    mem_ref<uint16_t> half_5c() const { return field<uint16_t, 0x5C>(); }
    // The notice the icons show (low byte 99 = none), as the notice watcher saw it last, and 1 in
    // the frame after it changed.
    mem_ref<uint16_t> notice_seen() const { return field<uint16_t, 0x5E>(); }
    mem_ref<uint16_t> notice_changed() const { return field<uint16_t, 0x60>(); }
    mem_ref<uint16_t> picture() const { return field<uint16_t, 0x62>(); }
    mem_ref<uint16_t> picture_seen() const { return field<uint16_t, 0x64>(); }
};
static_assert(hub_record::size == 0x68);

// The running text script and the state of its text window.
struct script_runner : record_view<script_runner> {
    static constexpr uint32_t size = 0x84;
    static constexpr uint32_t call_stack_depth = 20;
    static constexpr int16_t no_opcode = -1;
    using record_view::record_view;

    // Address of the next byte of the running script; 0 = none.
    mem_ref<uint32_t> pointer() const { return field<uint32_t, 0x00>(); }
    mem_ref<int16_t> call_depth() const { return field<int16_t, 0x04>(); }
    mem_ref<uint8_t> yield() const { return field<uint8_t, 0x06>(); }
    // Non-zero while a multi-frame opcode is in progress.
    mem_ref<uint8_t> busy() const { return field<uint8_t, 0x07>(); }
    mem_ref<uint8_t> scrolling() const { return field<uint8_t, 0x08>(); }
    mem_ref<uint16_t> wait_counter() const { return field<uint16_t, 0x0A>(); }
    mem_ref<uint16_t> blink_counter() const { return field<uint16_t, 0x0C>(); }
    mem_ref<int16_t> opcode() const { return field<int16_t, 0x0E>(); }
    mem_ref<uint16_t> window_id() const { return field<uint16_t, 0x10>(); }
    mem_ref<uint16_t> window_style() const { return field<uint16_t, 0x12>(); }
    mem_ref<uint16_t> character() const { return field<uint16_t, 0x14>(); }
    mem_ref<uint16_t> column() const { return field<uint16_t, 0x16>(); }
    mem_ref<uint16_t> line() const { return field<uint16_t, 0x18>(); }
    mem_ref<uint16_t> line_width() const { return field<uint16_t, 0x1A>(); }
    // Four two-byte texts: the page-prompt glyph, the glyph drawn this frame and the number
    // text, each a character and the end code (+0x24 holds the number's digits).
    mem_ref<uint8_t> text_byte(uint32_t i) const { return element<uint8_t, 0x1C, 16>(i); }
    mem_ref<uint32_t> call_stack(uint32_t i) const { return element<uint32_t, 0x2C, call_stack_depth>(i); }
    mem_ref<uint32_t> printed_text() const { return field<uint32_t, 0x7C>(); }
    mem_ref<uint8_t> log_echo() const { return field<uint8_t, 0x80>(); }
    mem_ref<uint8_t> chars_per_step() const { return field<uint8_t, 0x81>(); }
    mem_ref<uint8_t> text_delay() const { return field<uint8_t, 0x82>(); }
    mem_ref<uint8_t> delay_counter() const { return field<uint8_t, 0x83>(); }
};

// A text box: a buffer of text codes that one 2D element draws, with the write position where
// characters are appended.
struct text_box : record_view<text_box> {
    static constexpr uint32_t size = 4112;
    static constexpr uint32_t text_bytes = 4096;
    using record_view::record_view;

    mem_ref<uint32_t> element_record() const { return field<uint32_t, 0x0000>(); }
    mem_ref<uint8_t> text(uint32_t i) const { return element<uint8_t, 0x0004, text_bytes>(i); }
    uint32_t text_addr() const { return addr() + 0x0004; }
    mem_ref<uint16_t> write_position() const { return field<uint16_t, 0x1004>(); }
    mem_ref<int16_t> x() const { return field<int16_t, 0x1006>(); }
    mem_ref<int16_t> y() const { return field<int16_t, 0x1008>(); }
    mem_ref<uint16_t> line_chars() const { return field<uint16_t, 0x100A>(); }
    mem_ref<uint16_t> line_number() const { return field<uint16_t, 0x100C>(); }
    mem_ref<uint8_t> char_sprites() const { return field<uint8_t, 0x100E>(); }
};

// The task of a character sprite: its own small text (the character and the end code), where
// the character goes in the box, and the box.
struct text_char_task : record_view<text_char_task> {
    static constexpr uint32_t size = fe_task::size;
    static constexpr int16_t one_byte = -1;
    using record_view::record_view;

    mem_ref<uint8_t> text(uint32_t i) const { return element<uint8_t, 0x24, 4>(i); }
    uint32_t text_addr() const { return addr() + 0x24; }
    mem_ref<uint16_t> first_position() const { return field<uint16_t, 0x2C>(); }
    mem_ref<int16_t> second_position() const { return field<int16_t, 0x2E>(); }
    mem_ref<uint32_t> box() const { return field<uint32_t, 0x30>(); }
    mem_ref<uint32_t> element_record() const { return field<uint32_t, 0x5C>(); }
};

// The emblem a script shows beside the text window, and what its watcher saw.
struct emblem_slot : record_view<emblem_slot> {
    static constexpr uint32_t size = 3;
    using record_view::record_view;

    mem_ref<uint8_t> number() const { return field<uint8_t, 0x00>(); }
    mem_ref<uint8_t> seen() const { return field<uint8_t, 0x01>(); }
    // 1 for the one frame after the number changed.
    mem_ref<uint8_t> changed() const { return field<uint8_t, 0x02>(); }
};

// Who speaks beside the text window: the icon's speaker and the name plate's, each with what
// its watcher saw and the flag of a change. Speakers are 0..35, 99 shows nobody.
struct speaker_record : record_view<speaker_record> {
    static constexpr uint32_t size = 9;
    static constexpr uint8_t nobody = 99;
    using record_view::record_view;

    mem_ref<uint8_t> icon() const { return field<uint8_t, 0x00>(); }
    mem_ref<uint8_t> icon_seen() const { return field<uint8_t, 0x01>(); }
    mem_ref<uint8_t> icon_changed() const { return field<uint8_t, 0x02>(); }
    mem_ref<uint8_t> name() const { return field<uint8_t, 0x06>(); }
    mem_ref<uint8_t> name_seen() const { return field<uint8_t, 0x07>(); }
    mem_ref<uint8_t> name_changed() const { return field<uint8_t, 0x08>(); }
};

// The backdrop picture: the one asked for, the one the watcher saw, the buffer the next picture
// goes to, the changed flag, and the one-pair file-load list that brings a picture in.
struct backdrop : record_view<backdrop> {
    static constexpr uint32_t size = 12;
    static constexpr uint8_t none = 99;
    using record_view::record_view;

    mem_ref<uint8_t> picture() const { return field<uint8_t, 0x00>(); }
    mem_ref<uint8_t> seen() const { return field<uint8_t, 0x01>(); }
    mem_ref<uint8_t> toggle() const { return field<uint8_t, 0x02>(); }
    mem_ref<uint8_t> changed() const { return field<uint8_t, 0x03>(); }
    mem_ref<uint32_t> file() const { return field<uint32_t, 0x04>(); }
    mem_ref<uint32_t> destination() const { return field<uint32_t, 0x08>(); }
    uint32_t load_list() const { return addr() + 0x04; }
};

// The records as the routines reach them, through their pointer words.
inline hub_record current_hub_record(const routine& r) {
    return r.view<hub_record>(ram::hub_record_pointer(r.rdram()));
}
inline script_runner current_script_runner(const routine& r) {
    return r.view<script_runner>(ram::script_runner_pointer(r.rdram()));
}

} // namespace us::expansion
