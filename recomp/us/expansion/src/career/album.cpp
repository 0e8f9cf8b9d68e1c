// The album panel of the career screens: the four lists of what the career has collected, built
// from flag tables of the career record when the panel opens; a summary page and twelve pages of
// six slots; R and Z or L turn pages, up and down move the slot cursor, A zooms into the entry
// under the cursor with its description, and B closes the panel. The launcher sprite watches
// the hub record's open byte (1 from the main screen, 2 from the match menu screen, where
// closing waits for the screen fade instead of fading the panel).
#include <cstdint>

#include "album_state.hpp"
#include "fade_shown.hpp"
#include "screen_steps.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/created_player.hpp"
#include "us_common/routine.hpp"
#include "us_expansion/career_records.hpp"
#include "us_expansion/routines.hpp"

namespace us::expansion {
namespace {

constexpr uint32_t career_section = 62;

constexpr uint16_t button_r = 0x0010, buttons_z_l = 0x2020, button_up = 0x0800, button_down = 0x0400;
constexpr uint16_t button_b = 0x4000, button_a = 0x8000;
constexpr uint16_t screen_fade_running = 0x04;
constexpr int32_t screen_fade_kind = 1, screen_fade_frames = 40;
constexpr uint32_t close_flag = 0x1;
constexpr uint32_t close_delay_frames = 2;
constexpr uint8_t open_from_match_menu = 2;
// List B shows at most five pages of six.
constexpr uint8_t list_b_shown = 30;

// A list is built by scanning a table of u16 career flags: entry i of the list is the index of
// the i-th set flag. Every slot is emptied first; at most `taken` entries are taken, and the
// count is lowered to `shown` afterwards.
struct list_rule {
    uint32_t slots, flags;
    const global<uint8_t>& count;
    uint32_t slot_count, scanned, taken, shown;
};

constexpr list_rule rule_a{ram::album_list_a, created_player_record_addr + 0x202, ram::album_count_a, 6, 23, 6, 6};
constexpr list_rule rule_b{ram::album_list_b, created_player_record_addr + 0x250, ram::album_count_b, 32, 32, 32,
                           list_b_shown};
constexpr list_rule rule_c{ram::album_list_c, created_player_record_addr + 0x2E6, ram::album_count_c, 32, 32, 32, 32};
constexpr list_rule rule_d{ram::album_list_d, created_player_record_addr + 0x290, ram::album_count_d, 19, 19, 4, 4};

void build_list(const routine& r, const list_rule& l) {
    const mem_span<uint8_t> slots = r.span<uint8_t>(l.slots, l.slot_count);
    const mem_span<uint16_t> flags = r.span<uint16_t>(l.flags, l.scanned);
    for (uint32_t i = 0; i < l.slot_count; i++) {
        slots[i] = album_empty_slot;
    }
    uint32_t count = 0;
    for (uint32_t i = 0; i < l.scanned; i++) {
        if (flags[i] != 0 && count < l.taken) {
            slots[count++] = static_cast<uint8_t>(i);
        }
    }
    l.count(r.rdram()) = static_cast<uint8_t>(count < l.shown ? count : l.shown);
}

template <const routine_id& Id, const list_rule& List>
void build_album_list(uint8_t* rdram, recomp_context* ctx) {
    build_list(routine(rdram, ctx, Id), List);
}

template <const routine_id& Id, album_list List>
void get_album(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    r.ret(r.span<uint8_t>(album_slots_of(List) + static_cast<uint32_t>(int32_t{r.arg<int8_t>()}), 1)[0].get());
}

uint8_t page(const routine& r) { return ram::album_page(r.rdram()); }
uint8_t entries_on(const routine& r, uint8_t p) {
    return r.call<uint8_t>(fn::func_8041DC00_ovl_519050, static_cast<int32_t>(static_cast<int8_t>(p)));
}

void func_8041DC00_ovl_519050(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_8041DC00_ovl_519050);
    const int8_t p = r.arg<int8_t>();
    int32_t n = 0;
    if (p >= 0) {
        const album_page_view v = album_page_of(static_cast<uint8_t>(p));
        const global<uint8_t>* counts[] = {nullptr, &ram::album_count_a, &ram::album_count_b, &ram::album_count_c,
                                           &ram::album_count_d};
        if (v.list != album_list::none) {
            n = int32_t{(*counts[static_cast<int>(v.list)])(rdram).get()} - static_cast<int32_t>(v.first);
        }
    }
    r.ret(n < 0 ? 0 : (n > album_slots_per_page ? album_slots_per_page : n));
}

void pick_by_compare(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pick_by_compare);
    const auto [count, threshold, next, fallback] = r.args<int8_t, int8_t, int8_t, int8_t>();
    r.ret(count > threshold ? next : fallback);
}

uint8_t pick(const routine& r, uint8_t count, int32_t threshold, int32_t next, int32_t fallback) {
    return r.call<uint8_t>(fn::pick_by_compare, int32_t{static_cast<int8_t>(count)}, threshold, next, fallback);
}

// R: through the summary, lists D and A, the pages of list B that hold entries, then those of
// list C, and back to the summary.
void func_8041D99C_ovl_519050(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_8041D99C_ovl_519050);
    const uint8_t p = page(r);
    uint8_t to = p;
    if (p <= 2 || p == 7) {
        to = static_cast<uint8_t>(p + 1);
    } else if (p <= 6) {
        to = pick(r, ram::album_count_b(rdram), album_slots_per_page * (p - 2), p + 1, 8);
    } else if (p <= 11) {
        to = pick(r, ram::album_count_c(rdram), album_slots_per_page * (p - 7), p + 1, 0);
    } else if (p == album_last_page) {
        to = 0;
    }
    ram::album_page(rdram) = to;
    r.call(fn::clamp_album_zoom);
}

// The last page of a list that holds entries, counting from the list's first page.
uint8_t last_filled_page(uint8_t first, uint8_t count) {
    return static_cast<uint8_t>(count == 0 ? first : first + (count - 1) / album_slots_per_page);
}

// Z or L: the reverse of R.
void func_8041DAFC_ovl_519050(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_8041DAFC_ovl_519050);
    const uint8_t p = page(r);
    uint8_t to = p;
    if (p == 0) {
        const uint8_t c = ram::album_count_c(rdram);
        to = c > 5 * album_slots_per_page ? album_last_page : last_filled_page(8, c);
    } else if (p == 8) {
        to = last_filled_page(3, ram::album_count_b(rdram));
    } else if (p <= album_last_page) {
        to = static_cast<uint8_t>(p - 1);
    }
    ram::album_page(rdram) = to;
    r.call(fn::clamp_album_zoom);
}

void clamp_album_zoom(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clamp_album_zoom);
    if (entries_on(r, page(r)) == 0) {
        ram::album_zoom(rdram) = 0;
    }
}

void get_album_blank_text(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_album_blank_text);
    r.ret(r.span<uint32_t>(ram::album_blank_text, 1)[0].get());
}

template <const routine_id& Id, uint32_t Table>
void get_album_text(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    r.ret(r.span<uint32_t>(Table + 4u * r.arg<uint8_t>(), 1)[0].get());
}

const routine_id& text_of(album_list list) {
    switch (list) {
    case album_list::a:
        return fn::get_album_text_a;
    case album_list::b:
        return fn::get_album_text_b;
    case album_list::c:
        return fn::get_album_text_c;
    case album_list::d:
    case album_list::none:
        break;
    }
    return fn::get_album_text_d;
}

// The description of the entry under the cursor while zoomed, else the blank script.
void func_8041DD18_ovl_519050(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_8041DD18_ovl_519050);
    uint32_t script = r.call<uint32_t>(fn::get_album_blank_text);
    const album_page_view v = album_page_of(page(r));
    if (ram::album_zoom(rdram) != 0 && v.list != album_list::none) {
        const uint8_t e = album_entry(r, v.list, v.first + ram::album_cursor(rdram));
        if (e != album_empty_slot) {
            script = r.call<uint32_t>(text_of(v.list), uint32_t{e});
        }
    }
    r.call(fn::start_script, script);
}

void start_album_launcher(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_album_launcher);
    r.call(frontend::fn::create_sprite_task, ram::album_launcher_definition);
    r.call(frontend::fn::set_next_step, fn::idle_step_8041E100);
}

void step_album_launcher(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_album_launcher);
    const stage_sprite s = step_sprite(r);
    const hub_record h = current_hub_record(r);
    if (h.album_open() != h.album_seen()) {
        if (h.album_open() != 0) {
            for (const routine_id* build : {&fn::build_album_list_a, &fn::build_album_list_b, &fn::build_album_list_c,
                                            &fn::build_album_list_d}) {
                r.call(*build);
            }
            ram::album_page(rdram) = 0;
            ram::album_cursor(rdram) = 0;
            ram::album_zoom(rdram) = 0;
            r.call(frontend::fn::create_child_sprite_ordered, s.sprite.addr(), s.motion.addr(),
                   ram::album_panel_definition);
        }
        h.album_seen() = uint8_t{h.album_open()};
    }
    show_with_fade_alpha(r, s.sprite, h.album_open() == 0, false);
    s.end_frame();
}

void step_album_fade_in(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_album_fade_in);
    const stage_sprite s = step_sprite(r);
    if (r.call<uint32_t>(fn::fade_level_up) == 1) {
        r.call(frontend::fn::set_next_step, fn::step_album_input);
    }
    s.end_frame();
}

void show_cursor_entry(const routine& r) {
    ram::album_cursor(r.rdram()) = 0;
    r.call(fn::func_8041DD18_ovl_519050);
}

// Up and down wrap within the entries of the page; a page of one entry keeps still and silent.
void move_cursor(const routine& r, uint8_t n, int32_t step) {
    if (n == 0) {
        return;
    }
    if (n != 1) {
        r.call(frontend::fn::request_sound_311);
    }
    const mem_ref<uint8_t> cursor = ram::album_cursor(r.rdram());
    int32_t c = static_cast<int8_t>(cursor.get()) + step;
    if (c < 0) {
        c = n - 1;
    } else if (c >= n) {
        c = 0;
    }
    cursor = static_cast<uint8_t>(c);
    r.call(fn::func_8041DD18_ovl_519050);
}

void step_album_input(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_album_input);
    const stage_sprite s = step_sprite(r);
    const uint16_t pad = r.call<uint16_t>(fn::get_pad_a19c);
    const uint8_t n = entries_on(r, page(r));
    if ((pad & button_r) != 0) {
        r.call(frontend::fn::request_sound_310);
        r.call(fn::func_8041D99C_ovl_519050);
        show_cursor_entry(r);
    } else if ((pad & buttons_z_l) != 0) {
        r.call(frontend::fn::request_sound_310);
        r.call(fn::func_8041DAFC_ovl_519050);
        show_cursor_entry(r);
    } else if ((pad & button_up) != 0) {
        move_cursor(r, n, -1);
    } else if ((pad & button_down) != 0) {
        move_cursor(r, n, 1);
    } else if ((pad & button_b) != 0) {
        if (current_hub_record(r).album_open() == open_from_match_menu) {
            r.call(engine::fn::start_fade_level_up, screen_fade_kind, screen_fade_frames);
        }
        r.call(frontend::fn::set_next_step, fn::step_album_fade_out);
    } else if ((pad & button_a) != 0 && n != 0) {
        r.call(frontend::fn::request_sound_310);
        ram::album_zoom(rdram) ^= 1;
        r.call(fn::func_8041DD18_ovl_519050);
    }
    s.end_frame();
}

// From the match menu screen the panel stays until the screen fade B started is over; from the
// main screen it fades out with the fade level. Then its text sprites end on flag A and, two
// frames later, the whole panel.
void step_album_fade_out(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_album_fade_out);
    const stage_sprite s = step_sprite(r);
    const bool finished = current_hub_record(r).album_open() == open_from_match_menu
                              ? (frontend::ram::fe_status(rdram) & screen_fade_running) == 0
                              : r.call<uint32_t>(fn::fade_level_down) == 1;
    if (!finished) {
        s.end_frame();
        return;
    }
    raise_flag_a(r, close_flag);
    r.call(frontend::fn::wait_frames_then, fn::step_album_close, close_delay_frames);
}

void step_album_close(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_album_close);
    current_hub_record(r).album_open() = 0;
    r.call(frontend::fn::end_current_task_tree);
}

} // namespace

routine_table album_routines() {
    static constexpr routine_entry table[] = {
        US_TEMPLATE_ROUTINE(build_album_list_a, build_album_list<fn::build_album_list_a, rule_a>),
        US_TEMPLATE_ROUTINE(build_album_list_b, build_album_list<fn::build_album_list_b, rule_b>),
        US_TEMPLATE_ROUTINE(build_album_list_c, build_album_list<fn::build_album_list_c, rule_c>),
        US_TEMPLATE_ROUTINE(build_album_list_d, build_album_list<fn::build_album_list_d, rule_d>),
        US_TEMPLATE_ROUTINE(get_album_a, get_album<fn::get_album_a, album_list::a>),
        US_TEMPLATE_ROUTINE(get_album_b, get_album<fn::get_album_b, album_list::b>),
        US_TEMPLATE_ROUTINE(get_album_c, get_album<fn::get_album_c, album_list::c>),
        US_TEMPLATE_ROUTINE(get_album_d, get_album<fn::get_album_d, album_list::d>),
        US_ROUTINE(func_8041DC00_ovl_519050),
        US_ROUTINE(pick_by_compare),
        US_ROUTINE(func_8041D99C_ovl_519050),
        US_ROUTINE(func_8041DAFC_ovl_519050),
        US_ROUTINE(clamp_album_zoom),
        US_ROUTINE(get_album_blank_text),
        US_TEMPLATE_ROUTINE(get_album_text_a, get_album_text<fn::get_album_text_a, ram::album_texts_a>),
        US_TEMPLATE_ROUTINE(get_album_text_b, get_album_text<fn::get_album_text_b, ram::album_texts_b>),
        US_TEMPLATE_ROUTINE(get_album_text_c, get_album_text<fn::get_album_text_c, ram::album_texts_c>),
        US_TEMPLATE_ROUTINE(get_album_text_d, get_album_text<fn::get_album_text_d, ram::album_texts_d>),
        US_ROUTINE(func_8041DD18_ovl_519050),
        US_ROUTINE(start_album_launcher),
        US_TEMPLATE_ROUTINE(idle_step_8041E100, no_effect<fn::idle_step_8041E100>),
        US_ROUTINE(step_album_launcher),
        US_ROUTINE(step_album_fade_in),
        US_ROUTINE(step_album_input),
        US_ROUTINE(step_album_fade_out),
        US_ROUTINE(step_album_close),
    };
    return {career_section, table};
}

} // namespace us::expansion
