// Small services the career screens share: the background music that follows the season, the
// career stage of the date, leaving the mode, a few tables keyed by position, index or item, and
// one-line accessors of the career record.
#include <cstdint>

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/routine.hpp"
#include "us_expansion/career_records.hpp"
#include "us_expansion/routines.hpp"

namespace us::expansion {
namespace {

// Answers calls on the career record, either through its named accessors or through career_field
// at a byte offset. Music runs along one path: func_804166A0 compares the stored music index with
// the month's, and on a change spawns play_season_music_step, which leads through
// play_season_music to play_music_index. That last routine stores the index and requests the
// sound, so the stored index also decides whether a later check changes anything. Separately,
// get_career_stage turns the date into a stage number, which get_stage_table_byte uses as a
// column.
constexpr uint32_t music_section = 62;

// The career record's fields these services read, by offset.
constexpr uint32_t position_offset = 0x36, item_flag_offset = 0x1CA, first_change_flag_offset = 0x2E2;
constexpr uint32_t active_flag_offset = 0x328, active_index_offset = 0x32A, stage_row_offset = 0x374;
constexpr uint32_t cleared_value_offset = 0x3AA, item_bits_offset = 0x3DE, value_bb50_offset = 0x438;
constexpr uint32_t list_54_offset = 0x54, look_offset = 0x34;

// One byte per stage, 17 to a row, for stages 0 to 16: row 2, stage 5 is byte 17 * 2 + 5 = 39.
constexpr uint32_t stage_table = 0x804298C4;
constexpr uint32_t stage_table_row = 17;
constexpr uint32_t career_tables = 0x8042AC18;
constexpr uint32_t career_table_bytes = 16, last_career_table = 10;

constexpr uint32_t season_music_delay = 48;
// Equal to entry 0 of the list below, so an index outside the list sounds the same as index 0.
constexpr int16_t no_table_music = 35;
// Indexed by the music index, not by month. The month check compares against 0 to 3; indexes 0 and
// 4 share id 35.
constexpr int16_t season_music_ids[] = {35, 40, 19, 42, 35, 22};
constexpr int16_t team_ids[] = {14, 19, 20, 9, 3, 1, 4, 8, 7, 0, 2, 30, 28, 38, 52, 51, 53, 61, 63, 69, 70, 79, 80, 82};

// Gives a reference into the record, not a copy, so it serves for assigning as well as reading. T
// sets the width and sign of the access, and the offset counts bytes.
template <typename T>
mem_ref<T> career_field(const routine& r, uint32_t offset) {
    return r.span<T>(created_player_record_addr + offset, 1)[0];
}

// Maps a music index to a sound id. The index is signed, so negatives need their own test: 2 gives
// 19, while -1 and 6 both give 35.
void func_80416634_ovl_519050(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_80416634_ovl_519050);
    const int16_t index = r.arg<int16_t>();
    r.ret(int32_t{index >= 0 && index < int16_t{std::size(season_music_ids)} ? season_music_ids[index] : no_table_music});
}

// Stores the index, not the sound id, because the month check compares indexes; ids could not tell
// 0 from 4.
void play_music_index(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::play_music_index);
    const int16_t index = r.arg<int16_t>();
    career_record(r).music_index() = static_cast<uint16_t>(index);
    r.call(sound::fn::request_sound, r.call(fn::func_80416634_ovl_519050, int32_t{index}));
}

// Records music as playing without requesting a sound. A later month check that wants the same
// index then changes nothing.
void set_music_index(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_music_index);
    career_record(r).music_index() = r.arg<uint16_t>();
}

// Does not compare with the stored index, so a call requests the sound even when that music is
// already recorded.
void play_season_music(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::play_season_music);
    r.call(fn::play_music_index, r.call(fn::get_month_phase));
}

// Body of the delayed task. Ending the task after the call makes it a one-shot.
void play_season_music_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::play_season_music_step);
    r.call(fn::play_season_music);
    r.call(frontend::fn::end_current_task);
}

// The month's music: a change of season stops the music and starts the new one 48 frames
// later. In spring a change happens only while music other than spring's plays; the first
// autumn week of the first season asks for the other cue instead while the flag is clear.
void func_804166A0_ovl_519050(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_804166A0_ovl_519050);
    const created_player_record p = career_record(r);
    const uint16_t month = static_cast<uint16_t>(p.month());
    const uint16_t playing = p.music_index();
    bool change = false;
    // Months count from 0 to 11. The unsigned cast sends a negative month out here too, as a large
    // value.
    if (month > 11) {
        return;
    }
    if (month >= 2 && month <= 4) {
        change = playing != 0;
    } else {
        // Index 3 covers months 11, 0 and 1, which wrap round the year's end, so it is the
        // remainder rather than a range. In month 9 with index 1 playing, the target is 2 and the
        // music changes.
        const uint16_t target = month >= 5 && month <= 7 ? 1 : month >= 8 && month <= 10 ? 2 : 3;
        // Returns before the comparison, so no delayed step is spawned and the stored index stays.
        // Once the flag is set, the same week takes the ordinary path.
        if (target == 2 && p.season() == 0 && month == 8 && p.week() == 0 &&
            career_field<uint16_t>(r, first_change_flag_offset) == 0) {
            r.call(frontend::fn::request_sound_9);
            return;
        }
        change = playing != target;
    }
    if (change) {
        r.call(frontend::fn::request_sound_7);
        // The stored index is not touched here; play_music_index writes it when the step runs,
        // from the phase get_month_phase gives at that time.
        r.call(frontend::fn::spawn_delayed_task, fn::play_season_music_step, season_music_delay);
    }
}

// Passes the caller's sound id straight on, without the music list and without changing the stored
// music index.
void request_mode_sound(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::request_mode_sound);
    r.call(sound::fn::request_sound, r.arg<uint32_t>());
}

struct dated_stage {
    int16_t date;
    uint8_t stage;
};
constexpr dated_stage dated_stages[] = {
    {1013, 1}, {1063, 2},  {2033, 5}, {2041, 13}, {2043, 6}, {2051, 14}, {2053, 7}, {2103, 3},  {2111, 11},
    {2121, 12}, {2123, 4}, {3102, 16}, {3103, 8}, {3113, 9}, {3121, 15}, {3123, 10},
};
// Kept out of the table above because its stage also depends on a flag; with the flag clear, the
// date has no stage.
constexpr int16_t opening_date = 1091;
constexpr uint8_t opening_stage = 0, no_stage = 18;

void get_career_stage(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_career_stage);
    const int16_t date = career_record(r).date_code();
    uint8_t stage = no_stage;
    if (date == opening_date) {
        stage = ram::career_flag_a(rdram) != 0 ? opening_stage : no_stage;
    }
    // Only an exact date matches, and the dates are distinct, so order does not matter: 2041 gives
    // 13, 2042 leaves 18.
    for (const dated_stage& d : dated_stages) {
        if (d.date == date) {
            stage = d.stage;
        }
    }
    r.ret(uint32_t{stage});
}

void get_stage_table_byte(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_stage_table_byte);
    const uint32_t row = career_field<uint16_t>(r, stage_row_offset) & 0xFF;
    const uint32_t stage = r.call(fn::get_career_stage);
    r.ret(uint32_t{r.span<uint8_t>(stage_table + stage_table_row * row + stage, 1)[0]});
}

void leave_career_mode(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, frontend::fn::leave_career_mode);
    // Cleared first, so the calls below run with the mode already marked inactive.
    engine::ram::career_active(rdram) = 0;
    r.call(kernel::fn::clear_front_end_group_bits);
    r.call(sound::fn::set_audio_thread_priority);
    // The career's screens put the first controller in use for themselves; leaving them, both
    // sides' use bytes go back to what the input repeat's side flags give in the mode.
    r.call(engine::fn::set_side_curve_flags);
}

void get_career_table_byte(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_career_table_byte);
    const auto [table, index] = r.args<uint16_t, uint8_t>();
    // Table numbers above 10 read table 10. The index is not limited, so a caller must keep it
    // within 0 to 15 to stay inside the chosen table.
    const uint32_t k = table > last_career_table ? last_career_table : table;
    r.ret(int32_t{static_cast<int8_t>(r.span<uint8_t>(career_tables + career_table_bytes * k + index, 1)[0])});
}

// Position 0 is the one get_special_item_state treats as keeper. Negative positions and those
// above 10 give -1.
void func_80417E2C_ovl_519050(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_80417E2C_ovl_519050);
    const int16_t position = r.arg<int16_t>();
    r.ret(position == 0 ? 2 : position >= 1 && position <= 6 ? 1 : position >= 7 && position <= 10 ? 0 : -1);
}

void func_80417F28_ovl_519050(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_80417F28_ovl_519050);
    // Read as unsigned, so one upper bound is enough: 24 and above, including a -1 that arrives as
    // 255, give the first entry, 14.
    const uint8_t index = r.arg<uint8_t>();
    r.ret(int32_t{index < std::size(team_ids) ? team_ids[index] : team_ids[0]});
}

// Items 15, 16 and 18 by position, each until its bit marks it used.
void get_special_item_state(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_special_item_state);
    const uint16_t item = r.arg<uint16_t>();
    struct special {
        uint16_t item;
        bool keeper;
        uint8_t used_bit;
        int32_t state;
    };
    // Item 16 is listed for both kinds of player with the same bit and state; 18 is for keepers
    // only and 15 for the others only. With used bits 0x1, item 16 gives -1 for both, while a
    // keeper's item 18 still gives 2.
    static constexpr special specials[] = {{16, true, 0x1, 0}, {18, true, 0x4, 2}, {15, false, 0x2, 1}, {16, false, 0x1, 0}};
    int32_t state = -1;
    if (career_field<uint16_t>(r, item_flag_offset) != 0) {
        const bool keeper = career_field<uint16_t>(r, position_offset) == 0;
        const uint8_t used = career_field<uint16_t>(r, item_bits_offset) & 0xFF;
        for (const special& s : specials) {
            if (s.item == item && s.keeper == keeper && (used & s.used_bit) == 0) {
                state = s.state;
            }
        }
    }
    r.ret(state);
}

void get_career_list_54(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_career_list_54);
    const int8_t k = r.arg<int8_t>();
    // Entries are two bytes apart, so k = 3 reads offset 0x5A. Only the low byte counts, taken as
    // signed: 0x00FF gives -1.
    const uint16_t v = career_field<uint16_t>(r, list_54_offset + 2 * static_cast<uint32_t>(int32_t{k}));
    r.ret(int32_t{static_cast<int8_t>(v & 0xFF)});
}

void get_active_index_32a(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_active_index_32a);
    const bool active = career_field<uint16_t>(r, active_flag_offset) != 0;
    // The index is read only while the flag is set; otherwise the answer is -1.
    r.ret(active ? int32_t{static_cast<int8_t>(career_field<uint16_t>(r, active_index_offset) & 0xFF)} : -1);
}

void get_career_look(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_career_look);
    r.ret(int32_t{career_field<int16_t>(r, look_offset)});
}

void set_value_bb50(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_value_bb50);
    career_field<uint16_t>(r, value_bb50_offset) = r.arg<uint16_t>();
}

void clear_value_bac2(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_value_bac2);
    career_field<uint16_t>(r, cleared_value_offset) = 0;
}

} // namespace

// leave_career_mode has its id in frontend::fn, unlike the other routines here, so its entry is
// spelt out field by field.
routine_table season_music_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(func_80416634_ovl_519050),
        US_ROUTINE(play_music_index),
        US_ROUTINE(set_music_index),
        US_ROUTINE(play_season_music),
        US_ROUTINE(play_season_music_step),
        US_ROUTINE(func_804166A0_ovl_519050),
        US_ROUTINE(request_mode_sound),
        US_ROUTINE(get_career_stage),
        US_ROUTINE(get_stage_table_byte),
        {frontend::fn::leave_career_mode.addr.vram, &leave_career_mode, frontend::fn::leave_career_mode.name},
        US_ROUTINE(get_career_table_byte),
        US_ROUTINE(func_80417E2C_ovl_519050),
        US_ROUTINE(func_80417F28_ovl_519050),
        US_ROUTINE(get_special_item_state),
        US_ROUTINE(get_career_list_54),
        US_ROUTINE(get_active_index_32a),
        US_ROUTINE(get_career_look),
        US_ROUTINE(set_value_bb50),
        US_ROUTINE(clear_value_bac2),
    };
    return {music_section, table};
}

} // namespace us::expansion
