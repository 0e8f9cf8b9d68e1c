// The closing picture pages (section 23, beside the goalkeeper code): scene files shown one after
// the other, each with its caption and framed by six sprites; A turns the page, and after the last
// page the screen fades out and the match world returns to the front end. The kernel's scene
// handler runs the set-up once and the frame routine every frame.
#include "us_match/routines.hpp"

#include "../match_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/game_state.hpp"
#include "us_common/routine_table.hpp"
#include "us_common/sprites.hpp"

// In the slot that scene group T's screens also load.
namespace us::match::s23::ram {
constexpr global<uint16_t> closing_flag{0x802B7B70};
constexpr global<uint8_t> closing_state{0x802B83A8};
constexpr uint32_t caption_buffer = 0x802B9E50;
} // namespace us::match::s23::ram

namespace us::match {
namespace {

constexpr uint32_t closing_section = 23;

// The pages' state in the section's data.
constexpr global<uint32_t> closing_word{0x802B83A4};
using s23::ram::closing_state;
constexpr global<uint8_t> next_page{0x802B83A9};
constexpr global<uint16_t> closing_counter{0x802B83AA};
using s23::ram::closing_flag;

// s16 scene file per page, -1 ends the list; the same memory as the career's list of match events.
constexpr uint32_t page_files = expansion::ram::match_event_list.addr;
constexpr int16_t end_of_pages = -1;
constexpr global<int16_t> language_index{0x8012BB38};
constexpr uint32_t caption_tables[4] = {s23::ram::caption_table_0.addr, s23::ram::caption_table_1.addr,
                                        s23::ram::caption_table_2.addr, s23::ram::caption_table_3.addr};
constexpr uint32_t first_caption_id = 45;

// The decoded caption: 96 bytes, the section's word that follows it left alone.
using s23::ram::caption_buffer;
constexpr uint32_t caption_room = 96;
// A caption source with no end byte this far in is not a caption.
constexpr uint32_t caption_source_limit = 1024;
constexpr uint8_t text_copy = 0, text_line_break = 1, text_end = 8;
constexpr uint8_t code_escape = 0xFF, code_line_break = 0x10, code_end = 0x11;

constexpr uint32_t frame_sprites_offset = 0x1424;
constexpr uint32_t frame_sprite_count = 6;
using ram::frame_sprite_images;
using ram::frame_sprite_palettes;
using ram::frame_sprite_colours;
constexpr uint32_t frame_image_list = 11, frame_palette_bank = 5;

constexpr uint32_t layer_lists = engine::ram::front_end_layer_lists;
using ram::first_file_list;
using ram::second_file_list;
constexpr uint16_t wait_frames = 6;
constexpr uint16_t fade_running = 0x4;
constexpr uint16_t a_button = 0x8000;
constexpr uint32_t page_sound = 41, last_page_sound = 7;
constexpr int32_t caption_x = 78, caption_y = 178, caption_layer = 11;

bool fading(const routine& r) { return (frontend::ram::fe_status(r.rdram()) & fade_running) != 0; }

// Word +0x08 keeps its low 24 bits and gets the blended draw mode; then the colour.
void set_sprite_blend_colour(const routine& r, const sprite_record& s, uint32_t red, uint32_t green, uint32_t blue) {
    s.render_options() = (s.render_options() & 0x00FFFFFFu) | 0x26000000u;
    r.call(engine::fn::set_sprite_rgb, s.addr(), red, green, blue);
}

void build_closing_page_sprites(const routine& r) {
    const uint32_t first = game_state::current(r).addr() + frame_sprites_offset;
    const mem_span<uint8_t> images = r.span<uint8_t>(frame_sprite_images, frame_sprite_count);
    const mem_span<uint8_t> palettes = r.span<uint8_t>(frame_sprite_palettes, frame_sprite_count);
    for (uint32_t i = 0; i < frame_sprite_count; i++) {
        const sprite_record s = r.view<sprite_record>(first + sprite_record::size * i);
        r.call(engine::fn::set_sprite_by_group_entry, s.addr(), frame_image_list, uint32_t{images[i]});
        r.call(engine::fn::show_sprite, s.addr());
        r.call(gfx2d::fn::set_sprite_palette, s.addr(), frame_palette_bank, uint32_t{palettes[i]});
    }
    const mem_span<uint8_t> colours = r.span<uint8_t>(frame_sprite_colours, 3 * frame_sprite_count);
    for (uint32_t i = 1; i <= 4; i++) {
        const sprite_record s = r.view<sprite_record>(first + sprite_record::size * i);
        set_sprite_blend_colour(r, s, colours[3 * i], colours[3 * i + 1], colours[3 * i + 2]);
    }
}

// The caption source in the game's text encoding: 0 starts a text copied up to its FF 11, 1 is a
// line break, 8 ends; the buffer gets the text ending with FF 11.
uint32_t decode_caption_text(const routine& r, uint32_t source) {
    const mem_span<uint8_t> out = r.span<uint8_t>(caption_buffer, caption_room);
    out[0] = 0;
    uint32_t written = 0;
    const auto put = [&](uint8_t b) {
        // Room is kept for the closing FF 11.
        if (written + 3 > caption_room) {
            r.fatal("the caption at 0x%08X does not fit the %u bytes of its buffer\n", source, caption_room);
        }
        out[written++] = b;
    };
    uint32_t read = 0;
    const auto peek = [&]() -> uint8_t {
        if (read == caption_source_limit) {
            r.fatal("the caption at 0x%08X has no end within %u bytes\n", source, caption_source_limit);
        }
        return r.span<uint8_t>(source + read, 1)[0];
    };
    const auto next = [&]() -> uint8_t {
        const uint8_t b = peek();
        read++;
        return b;
    };
    for (uint8_t b = next(); b != text_end; b = next()) {
        if (b == text_line_break) {
            put(code_escape);
            put(code_line_break);
        } else if (b == text_copy) {
            for (uint8_t c = next();; c = next()) {
                if (c == code_escape && peek() == code_end) {
                    read++;
                    break;
                }
                put(c);
            }
        }
    }
    out[written] = code_escape;
    out[written + 1] = code_end;
    return caption_buffer;
}

void set_closing_page_caption(const routine& r, uint8_t id) {
    const int16_t language = language_index(r.rdram());
    const uint32_t table = caption_tables[language >= 0 && language < 3 ? language : 3];
    const uint32_t offset = ((static_cast<uint32_t>(id) - first_caption_id) * 4u) & 0x3FCu;
    const uint32_t source = r.span<uint32_t>(table + offset, 1)[0];
    const uint32_t text = decode_caption_text(r, source);
    const uint32_t element = game_state::current(r).addr() + game_state::elements_offset;
    r.call(scene3d::fn::init_element_with_image, element, caption_x, caption_y, caption_layer, text);
    r.span<uint8_t>(element + 0x20, 1)[0] = 0;
}

int16_t get_closing_page_file(const routine& r, uint32_t n) {
    return static_cast<int16_t>(r.span<uint16_t>(page_files + 2 * n, 1)[0]);
}

// True when the page list has ended.
bool show_closing_page(const routine& r, uint32_t n) {
    const int16_t f = get_closing_page_file(r, n);
    if (f == end_of_pages) {
        return true;
    }
    r.call(fn::count_down_scene_figure_slots);
    r.call(scene3d::fn::release_extra_figure_models);
    r.call(fn::load_scene_file_by_index, int32_t{f});
    set_closing_page_caption(r, static_cast<uint8_t>(f & 0xFF));
    return false;
}

// The closing pages' set-up: their state, the 2D state reset, the first file list and the frame.
void reset_2d_layers_and_queue_lists(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_2d_layers_and_queue_lists);
    closing_word(rdram) = 0;
    closing_state(rdram) = 0;
    next_page(rdram) = 0;
    closing_counter(rdram) = 0;
    r.call(engine::fn::clear_layer_lists, layer_lists);
    r.call(gfx2d::fn::reset_clip_windows);
    r.call(engine::fn::reset_all_sprites);
    r.call(engine::fn::clear_layer_counts, layer_lists);
    r.call(engine::fn::reset_sprites_from_5);
    r.call(engine::fn::reset_layer_fade_colour);
    r.call(gfx2d::fn::reset_element_pool);
    r.call(gfx2d::fn::reset_element_colour);
    r.call(gfx2d::fn::reset_palette_slots);
    r.call(engine::fn::set_image_descriptor_table, 0u);
    r.call(kernel::fn::queue_file_list, first_file_list);
    build_closing_page_sprites(r);
    closing_flag(rdram) = 0;
}

// The closing pages' frame: two six-frame waits, the first page with a fade in, A for each
// further page, and after the last one the fade out and the return to the front end.
void step_match_scene_transition(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_match_scene_transition);
    switch (closing_state(rdram)) {
    case 0:
        r.call(kernel::fn::select_double_buffering);
        closing_counter(rdram) = 0;
        closing_state(rdram) = 1;
        break;
    case 1:
        if (++closing_counter(rdram) == wait_frames) {
            closing_counter(rdram) = 0;
            closing_state(rdram) = 2;
            r.call(kernel::fn::queue_file_list, second_file_list);
        }
        break;
    case 2:
        if (++closing_counter(rdram) == wait_frames) {
            r.call(sound::fn::request_sound, page_sound);
            closing_state(rdram) = 3;
        }
        break;
    case 3:
        next_page(rdram) = 1;
        show_closing_page(r, 0);
        r.call(engine::fn::start_fade_level_down, 1u, 64u);
        closing_state(rdram) = 4;
        break;
    case 4:
        if (!fading(r)) {
            closing_state(rdram) = 5;
        }
        break;
    case 5: {
        const auto pad = r.view<controller_input>(game_state_addr + game_state::controllers_offset);
        if ((pad.pressed() & a_button) == 0) {
            break;
        }
        const uint8_t n = next_page(rdram);
        next_page(rdram) = static_cast<uint8_t>(n + 1);
        if (show_closing_page(r, n)) {
            r.call(sound::fn::request_sound, last_page_sound);
            r.call(engine::fn::start_fade_level_up, 1u, 10u);
            closing_state(rdram) = 6;
        }
        break;
    }
    case 6:
        if (!fading(r)) {
            r.call(scene3d::fn::reset_scene_objects);
            r.call(scene3d::fn::reset_effect_table);
            r.call(fn::request_sound_if_nonzero, 1u);
            r.call(engine::fn::finish_match_to_front_end);
        }
        break;
    default:
        break;
    }
}

} // namespace

routine_table closing_page_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(reset_2d_layers_and_queue_lists),
        US_ROUTINE(step_match_scene_transition),
    };
    return {closing_section, table};
}

} // namespace us::match
