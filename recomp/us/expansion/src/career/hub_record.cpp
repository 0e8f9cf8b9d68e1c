// The hub record of the career screens (section 62): the two names of the career as ready
// texts, and the display bytes the screen steps set for the panel and sprite tasks.
#include "us_expansion/routines.hpp"

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/created_player.hpp"
#include "us_common/gfx2d.hpp"
#include "us_common/routine.hpp"
#include "us_expansion/career_records.hpp"

namespace us::expansion {
namespace {

constexpr uint32_t career_section = 62;

constexpr uint16_t no_music = 99;
constexpr uint32_t first_name_chars = 8;
constexpr uint32_t second_name_chars = 12;

hub_record hub(const routine& r) { return current_hub_record(r); }

// One name: its characters without fillers, then the end code, within `room` bytes; then its
// raw characters and the end code. A character that would leave no room for the end code is
// dropped (a name ending in a two-byte lead would otherwise overrun its area); a two-byte
// character takes its second byte from the next halfword, the one after the name for a lead
// in the last place.
template <typename Source, typename Compact, typename Raw>
void copy_name(const routine& r, uint32_t chars, uint32_t room, Source source, Compact compact, Raw raw) {
    const uint8_t space = gfx2d::ram::one_byte_blank(r.rdram());
    const uint8_t filler = frontend::ram::name_blank_byte(r.rdram());
    uint32_t n = 0;
    for (uint32_t i = 0; i < chars;) {
        const uint16_t cell = static_cast<uint16_t>(source(i));
        const uint8_t code = static_cast<uint8_t>(cell);
        const uint32_t kind = r.call<uint32_t>(gfx2d::fn::classify_text_byte, uint32_t{code});
        if (kind == text_class::two_byte_lead) {
            if (n + 2 + 2 <= room) {
                compact(n) = code;
                compact(n + 1) = static_cast<uint8_t>(source(i + 1));
                n += 2;
            }
            i += 2;
        } else if (kind == text_class::one_byte) {
            if (cell != space && cell != filler && n + 1 + 2 <= room) {
                compact(n) = code;
                n += 1;
            }
            i += 1;
        } else {
            i += 1;
        }
    }
    compact(n) = text_escape;
    compact(n + 1) = text_end;
    for (uint32_t i = 0; i < chars; i++) {
        raw(i) = static_cast<uint8_t>(source(i));
    }
    raw(chars) = text_escape;
    raw(chars + 1) = text_end;
}

// The first name (eight characters) or the second (twelve).
template <const routine_id& Id, bool Second>
void copy_name_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const created_player_record p = career_record(r);
    const hub_record h = hub(r);
    if constexpr (Second) {
        copy_name(
            r, second_name_chars, hub_record::second_name_bytes, [&p](uint32_t i) { return p.text_2(i).get(); },
            [&h](uint32_t i) { return h.second_name(i); }, [&h](uint32_t i) { return h.second_name_raw(i); });
    } else {
        copy_name(
            r, first_name_chars, hub_record::first_name_bytes, [&p](uint32_t i) { return p.text_1(i).get(); },
            [&h](uint32_t i) { return h.first_name(i); }, [&h](uint32_t i) { return h.first_name_raw(i); });
    }
}

void init_hub_record(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_hub_record);
    r.call(engine::fn::clear_bytes, ram::hub_record_data, hub_record::size);
    ram::hub_record_pointer(rdram) = ram::hub_record_data;
    r.call(fn::copy_name_to_hub_record);
    r.call(fn::copy_second_name_to_hub_record);
    const hub_record h = hub(r);
    h.album_open() = 0;
    h.album_seen() = 0;
    h.report_open() = 0;
    h.report_seen() = 0;
    h.settings_open() = 0;
    h.settings_seen() = 0;
    h.backdrop_hidden() = 0;
    h.speaker_hidden() = 0;
    h.name_plate_transparent() = 0;
    h.text_window_hidden() = 0;
    h.window_kind() = 0;
    h.byte_58() = 0;
    career_record(r).music_index() = no_music;
}

void set_hub_byte_4e(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_hub_byte_4e);
    hub(r).byte_4e() = 1;
    r.ret(0);
}

void set_hub_byte_46(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_hub_byte_46);
    hub(r).raised_layout() = r.arg<uint8_t>();
}

void set_hub_byte_58(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_hub_byte_58);
    hub(r).byte_58() = r.arg<uint8_t>();
}

void set_hub_half_5a(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_hub_half_5a);
    hub(r).half_5a() = 1;
}

} // namespace

routine_table hub_record_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(set_hub_byte_4e),
        US_ROUTINE(init_hub_record),
        US_TEMPLATE_ROUTINE(copy_name_to_hub_record, copy_name_routine<fn::copy_name_to_hub_record, false>),
        US_TEMPLATE_ROUTINE(copy_second_name_to_hub_record,
                            copy_name_routine<fn::copy_second_name_to_hub_record, true>),
        US_ROUTINE(set_hub_byte_46),
        US_ROUTINE(set_hub_byte_58),
        US_ROUTINE(set_hub_half_5a),
    };
    return {career_section, table};
}

} // namespace us::expansion
