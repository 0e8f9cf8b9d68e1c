// The team set-up screen's player list: the column sprites of both pages (filled by section 22
// for the current side's player of their row, refilled when the scripts ask for it), the row
// backgrounds, the name plates that release their blocks before a page turn, the exchange
// highlight that leaves only the two exchanged rows lit, the list and pick cursors, the role
// markers and the two player cards.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "prematch_sprites.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/plates.hpp"
#include "us_common/routine.hpp"

namespace us::screens::s36 {
namespace {

using namespace prematch;
namespace shared = frontend::shared;

constexpr uint8_t rows_per_page = 11, last_row = 21, exchanging = 5;
constexpr int32_t row_x = 31, cursor_x = 27;
constexpr uint32_t lit_flags = 0x8000 | 0x10, marker_flags = 0x10 | 0x8000 | 0x4000;
constexpr uint32_t task_card = 13, task_draw_a = 14, task_draw_b = 15;
enum cursor_sprite : uint8_t { list_sprite = 0, pick_sprite = 1 };

uint8_t side(const routine& r) { return static_cast<uint8_t>(frontend::ram::current_side(r.rdram()).get()); }
uint8_t level1(const routine& r) { return frontend::ram::menu_level_1(r.rdram()); }
uint8_t level2(const routine& r) { return frontend::ram::menu_level2(r.rdram()); }
uint8_t level3(const routine& r) { return frontend::ram::menu_level3(r.rdram()); }
int16_t row_y(const routine& r, uint32_t p) { return r.at(ram::row_y_table, p); }
uint32_t side_script(const routine& r, uint32_t s) { return word_at(r, shared::ram::side_scripts_a + 4 * s); }
void place_on_row(const fe_sprite& t, int32_t x, uint32_t p) { t.place(x, row_y(t.r, p)); }
// A cursor's row placed on its page.
void place_cursor_on(const fe_sprite& t, uint8_t row, uint8_t page) {
    place_on_row(t, cursor_x, page == 0 ? row : static_cast<uint32_t>(row - rows_per_page));
}
void set_flags(const fe_sprite& t, uint32_t bits, bool on) {
    const mem_ref<uint32_t> flags = t.motion().flags();
    flags = on ? flags | bits : flags & ~bits;
}

// While an exchange runs on this page, only the exchanged rows stay lit.
template <uint8_t Page>
void keep_rows(const fe_sprite& t) {
    uint8_t* rdram = t.r.rdram();
    if (level1(t.r) != exchanging) {
        set_flags(t, lit_flags, true);
        return;
    }
    if (ram::pick_page(rdram) != Page) {
        return;
    }
    const uint32_t row = t.item() + rows_per_page * Page;
    const bool kept =
        row == ram::pick_cursor(rdram) || (ram::list_page(rdram) == Page && row == ram::list_cursor(rdram));
    if (!kept) {
        set_flags(t, lit_flags, false);
    }
}
template <const routine_id& Id, uint8_t Page>
void keep_rows_page(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, Id, keep_rows<Page>);
}

// The column families: the fill routine, and the pulse byte that refills it besides the rows'
// refresh.
enum class pulse { none, column_a, column_b };
bool pulsed(const routine& r, pulse p) {
    return (p == pulse::column_a && ram::refresh_column_a(r.rdram()) == 1) ||
           (p == pulse::column_b && ram::refresh_column_b(r.rdram()) == 1);
}

template <const routine_id& Id, const routine_id& Fill, uint8_t Page>
void column_init(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, Id, [](const fe_sprite& t) {
        t.r.call(Fill, t.s.addr(), Page);
        place_on_row(t, row_x, t.item());
    });
}

// The name plates release their blocks while the page's bit is set; the eleventh plate to do so
// clears the bit and signals the waiting scripts.
template <uint8_t Page>
void release_plate(const fe_sprite& t) {
    uint8_t* rdram = t.r.rdram();
    const uint8_t bit = Page == 0 ? 0x01 : 0x02;
    const mem_ref<uint8_t> bits = ram::plate_release_bits(rdram);
    if ((bits & bit) == 0) {
        return;
    }
    release_task_blocks(t.r, t.task);
    const mem_ref<uint8_t> count = Page == 0 ? ram::plate_release_count_0(rdram) : ram::plate_release_count_1(rdram);
    count = static_cast<uint8_t>(count + 1);
    if (count == rows_per_page) {
        bits = static_cast<uint8_t>(bits & ~bit);
        t.r.call(frontend::fn::set_fe_stage, Page == 0 ? 0x10 : 0x20);
        count = 0;
    }
}

template <const routine_id& Id, const routine_id& Fill, uint8_t Page, pulse P, bool Plates = false>
void column_update(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, Id, [](const fe_sprite& t) {
        if (ram::refresh_rows(t.r.rdram()) == 1 || pulsed(t.r, P)) {
            t.r.call(Fill, t.s.addr(), Page);
        }
        if (Plates) {
            release_plate<Page>(t);
        }
        keep_rows<Page>(t);
    });
}

template <const routine_id& Id>
void background_init(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, Id, [](const fe_sprite& t) { place_on_row(t, row_x, t.item()); });
}
// Page 0's backgrounds mark the extra role's row; page 1's are never coloured.
template <const routine_id& Id, uint8_t Page>
void background_update(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, Id, [](const fe_sprite& t) {
        if (Page == 0) {
            if (t.item() == ram::extra_role_row(t.r.rdram())) {
                t.rgb(0, 70, 255);
            } else {
                t.rgb(0, 40, 0);
            }
        }
        keep_rows<Page>(t);
    });
}

// The cursors: sprite 0 follows the list cursor, sprite 1 the pick cursor.
void place_list_cursor(const fe_sprite& t) {
    uint8_t* rdram = t.r.rdram();
    if (level1(t.r) != 3) {
        return;
    }
    if (t.item() == pick_sprite) {
        t.script(ram::cursor_idle_script);
    } else {
        place_cursor_on(t, ram::list_cursor(rdram), ram::list_page(rdram));
        t.script(side_script(t.r, side(t.r)));
    }
}
void place_pick_cursor(const fe_sprite& t) {
    uint8_t* rdram = t.r.rdram();
    if (level1(t.r) != 4) {
        return;
    }
    if (t.item() == pick_sprite) {
        place_cursor_on(t, ram::pick_cursor(rdram), ram::pick_page(rdram));
        t.script(side_script(t.r, side(t.r)));
    } else if (ram::list_page(rdram) == ram::pick_page(rdram)) {
        place_cursor_on(t, ram::list_cursor(rdram), ram::pick_page(rdram));
        t.script(side_script(t.r, side(t.r) + 2u));
    } else {
        t.script(ram::cursor_idle_script);
    }
}
// After an exchange both cursors come back to the list cursor's row; when the pick cursor was on
// the other page, that page turns and the input waits for it.
void settle_cursors(const fe_sprite& t) {
    uint8_t* rdram = t.r.rdram();
    const mem_ref<uint8_t> bits = ram::cursor_anim_bits(rdram);
    if (t.item() == pick_sprite) {
        t.script(ram::cursor_idle_script);
        bits = static_cast<uint8_t>(bits | 0x04);
    } else {
        const uint8_t old_page = ram::pick_page(rdram), page = ram::list_page(rdram);
        ram::pick_page(rdram) = page;
        ram::pick_cursor(rdram) = ram::list_cursor(rdram).get();
        ram::list_cursor_moved(rdram) = 1;
        if (old_page != page) {
            ram::page_anim_pending(rdram) = page == 0 ? 1 : 2;
            t.r.call(frontend::fn::set_fe_flag_b, old_page == 0 ? 0x800u : 0x1000u);
            ram::pick_anim_pending(rdram) = 0;
            for (uint32_t s = 0; s < 2; s++) {
                t.r.span<uint8_t>(frontend::ram::input_lock_bytes + s, 1)[0] = 1;
            }
        }
        t.script(side_script(t.r, side(t.r)));
        bits = static_cast<uint8_t>(bits | 0x02);
    }
    if (bits == 7) {
        bits = 0;
    }
}

template <const routine_id& Id, void (*Body)(const fe_sprite&)>
void cursor_routine(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, Id, Body);
}

void setup_cursor_init(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::setup_cursor_init, [](const fe_sprite& t) {
        if (level1(t.r) == 2) {
            t.place(0, -255);
        }
        place_list_cursor(t);
        place_pick_cursor(t);
        ram::list_cursor_moved(t.r.rdram()) = 0;
        ram::pick_cursor_moved(t.r.rdram()) = 0;
    });
}

void setup_cursor_update(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::setup_cursor_update, [](const fe_sprite& t) {
        uint8_t* mem = t.r.rdram();
        if (ram::cursor_anim_bits(mem) != 0) {
            settle_cursors(t);
        }
        if (ram::list_cursor_moved(mem) == 1) {
            place_list_cursor(t);
            if (ram::pick_cursor_moved(mem) == 1) {
                place_pick_cursor(t);
            }
        } else if (ram::pick_cursor_moved(mem) == 1) {
            place_pick_cursor(t);
        }
        if (level1(t.r) != 3 && level1(t.r) != 4) {
            t.script(ram::cursor_idle_script);
        }
        t.s.draw_state() = ram::pick_anim_pending(mem) != 0 ? 1 : 0;
    });
}

// The role markers: slot p's row of the role rows, lit like the rows during an exchange.
bool marker_lit(const routine& r, uint8_t row) {
    return level1(r) != exchanging || row == ram::list_cursor(r.rdram()) || row == ram::pick_cursor(r.rdram());
}

void role_marker_init(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::role_marker_init, [](const fe_sprite& t) {
        constexpr uint32_t marker_group = 25, marker_bank = 34;
        const uint8_t p = t.item();
        t.image(marker_group, t.r.at(ram::role_marker_images, p));
        t.palette(marker_bank, t.r.at(ram::role_marker_palettes, p));
        t.s.image_word() = t.r.at(ram::role_marker_words, p).get();
    });
}

void role_marker_update(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::role_marker_update, [](const fe_sprite& t) {
        constexpr uint32_t marker_group = 25, shared_image = 4;
        const uint8_t p = t.item();
        const uint8_t l1 = level1(t.r), l2 = level2(t.r);
        if (l2 == 3) {
            t.hide();
            return;
        }
        const uint8_t row = t.r.at(ram::role_rows, p);
        if (l2 == 2 && l1 >= 3) {
            t.hide();
        } else {
            t.show();
            t.s.alpha() = l1 >= 2 && l2 == 2 && p != level3(t.r) ? uint8_t{128} : uint8_t{255};
        }
        const bool shared = t.r.at(ram::role_rows, 1) == t.r.at(ram::role_rows, 2);
        if (p == 1 || p == 2) {
            t.image(marker_group, t.r.at(ram::role_marker_images, shared ? shared_image : p));
            if (shared) {
                if (p == 2) {
                    t.s.image_word() = 0;
                }
            } else {
                t.s.image_word() = t.r.at(ram::role_marker_words, p).get();
            }
        }
        set_flags(t, marker_flags, marker_lit(t.r, row));
        place_on_row(t, row_x, row);
    });
}

void extra_role_marker_update(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::extra_role_marker_update, [](const fe_sprite& t) {
        const uint8_t row = ram::extra_role_row(t.r.rdram());
        set_flags(t, marker_flags, marker_lit(t.r, row));
        place_on_row(t, row_x, row);
    });
}

// The player cards: card 0 shows the list cursor's row against the pick cursor's, card 1 the
// other way round.
void fill_player_card(const routine& r, const player_panel_record& card, uint8_t first, uint8_t second) {
    uint8_t* rdram = r.rdram();
    const uint8_t s = side(r);
    const uint8_t row = first > last_row ? uint8_t{last_row} : first;
    const uint8_t other = second > last_row ? uint8_t{last_row} : second;
    const bool picking = level2(r) == 1 && level1(r) == 4;
    card.kind() = shared::ram::plate_display_mode(rdram);
    card.player() = r.call(engine::fn::get_player_by_lineup_slot_b, s, row);
    card.attributes() = r.call(engine::fn::get_lineup_player_attr_block, s, row);
    card.name() = card.player() + 24;
    uint16_t flags = card.flags();
    const auto bit = [&flags](uint16_t b, bool on) { flags = static_cast<uint16_t>(on ? flags | b : flags & ~b); };
    bit(0x40, row == 0 || row == rows_per_page);
    bit(0x01, picking);
    bit(0x02, row < rows_per_page);
    bit(0x04, picking && other < rows_per_page);
    card.flags() = flags;
    card.item_a() = r.call<uint8_t>(engine::fn::get_formation_entry_byte5, s, row < rows_per_page ? row : 0);
    card.item_b() = r.call<uint8_t>(engine::fn::get_formation_entry_byte5, s, other < rows_per_page ? other : 0);
}

void fill_player_card_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::fill_player_card);
    const auto [card, first, second] = r.args<player_panel_record, uint8_t, uint8_t>();
    fill_player_card(r, card, first, second);
}

template <const routine_id& Id, uint8_t Card, int32_t Y>
void player_card_init(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, Id, [](const fe_sprite& t) {
        constexpr int32_t card_x = 362;
        t.r.view<fe_task>(t.motion().owner_task()).local(task_card) =
            t.r.call(shared::fn::create_player_panel, uint32_t{Card}, card_x, Y);
    });
}

template <const routine_id& Id, uint8_t Card>
void player_card_update(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto args = r.args<uint32_t, sprite_record>();
    const fe_sprite t{r, std::get<1>(args), std::get<0>(args)};
    const fe_task task = r.view<fe_task>(t.task);
    const player_panel_record card = r.view<player_panel_record>(task.local(task_card));
    const uint8_t list = ram::list_cursor(rdram), pick = ram::pick_cursor(rdram);
    fill_player_card(r, card, Card == 0 ? list : pick, Card == 0 ? pick : list);
    if (level1(r) < (Card == 0 ? 2 : 3)) {
        card.kind() = 0;
    }
    t.update();
    r.call(shared::fn::copy_sprite_xy_to_record, card.addr(), t.s.addr());
    r.call(shared::fn::update_player_panel, t.s.addr(), task.local(task_draw_a).get(), task.local(task_draw_b).get(),
           card.addr());
}

} // namespace

routine_table team_setup_list_sprite_routines() {
    namespace f = shared::fn;
    using enum pulse;
    static constexpr routine_entry table[] = {
        US_TEMPLATE_ROUTINE(list_col1_init_0, column_init<fn::list_col1_init_0, f::refresh_slot_position_icon, 0>),
        US_TEMPLATE_ROUTINE(list_col1_update_0,
                            column_update<fn::list_col1_update_0, f::refresh_slot_position_icon, 0, none>),
        US_TEMPLATE_ROUTINE(list_col1_init_1, column_init<fn::list_col1_init_1, f::refresh_slot_position_icon, 1>),
        US_TEMPLATE_ROUTINE(list_col1_update_1,
                            column_update<fn::list_col1_update_1, f::refresh_slot_position_icon, 1, none>),
        US_ROUTINE(setup_cursor_init),
        US_ROUTINE(setup_cursor_update),
        US_TEMPLATE_ROUTINE(list_col2_init_0, column_init<fn::list_col2_init_0, f::show_refresh_slot_badge_pair, 0>),
        US_TEMPLATE_ROUTINE(list_col2_update_0,
                            column_update<fn::list_col2_update_0, f::show_refresh_slot_badge_pair, 0, column_a>),
        US_TEMPLATE_ROUTINE(list_col3_init_0, column_init<fn::list_col3_init_0, f::refresh_slot_attr1_badge, 0>),
        US_TEMPLATE_ROUTINE(list_col3_update_0,
                            column_update<fn::list_col3_update_0, f::refresh_slot_attr1_badge, 0, none>),
        US_TEMPLATE_ROUTINE(list_col4_init_0, column_init<fn::list_col4_init_0, f::show_refresh_slot_value_badge, 0>),
        US_TEMPLATE_ROUTINE(list_col4_update_0,
                            column_update<fn::list_col4_update_0, f::show_refresh_slot_value_badge, 0, none>),
        US_TEMPLATE_ROUTINE(list_col5_init_0, column_init<fn::list_col5_init_0, f::refresh_slot_state_script, 0>),
        US_TEMPLATE_ROUTINE(list_col5_update_0,
                            column_update<fn::list_col5_update_0, f::refresh_slot_state_script, 0, column_b>),
        US_TEMPLATE_ROUTINE(list_col6_init_0, column_init<fn::list_col6_init_0, f::refresh_slot_tinted_badge, 0>),
        US_TEMPLATE_ROUTINE(list_col6_update_0,
                            column_update<fn::list_col6_update_0, f::refresh_slot_tinted_badge, 0, none>),
        US_TEMPLATE_ROUTINE(list_background_init_0, background_init<fn::list_background_init_0>),
        US_TEMPLATE_ROUTINE(list_background_update_0, background_update<fn::list_background_update_0, 0>),
        US_ROUTINE(extra_role_marker_update),
        US_ROUTINE(role_marker_init),
        US_ROUTINE(role_marker_update),
        US_TEMPLATE_ROUTINE(list_col3_init_1, column_init<fn::list_col3_init_1, f::refresh_slot_attr1_badge, 1>),
        US_TEMPLATE_ROUTINE(list_col3_update_1,
                            column_update<fn::list_col3_update_1, f::refresh_slot_attr1_badge, 1, none>),
        US_TEMPLATE_ROUTINE(list_col4_init_1, column_init<fn::list_col4_init_1, f::show_refresh_slot_value_badge, 1>),
        US_TEMPLATE_ROUTINE(list_col4_update_1,
                            column_update<fn::list_col4_update_1, f::show_refresh_slot_value_badge, 1, none>),
        US_TEMPLATE_ROUTINE(list_col5_init_1, column_init<fn::list_col5_init_1, f::refresh_slot_state_script, 1>),
        US_TEMPLATE_ROUTINE(list_col5_update_1,
                            column_update<fn::list_col5_update_1, f::refresh_slot_state_script, 1, column_b>),
        US_TEMPLATE_ROUTINE(list_background_init_1, background_init<fn::list_background_init_1>),
        US_TEMPLATE_ROUTINE(list_background_update_1, background_update<fn::list_background_update_1, 1>),
        US_TEMPLATE_ROUTINE(list_plates_init_0, column_init<fn::list_plates_init_0, f::refresh_slot_name_label, 0>),
        US_TEMPLATE_ROUTINE(list_plates_update_0,
                            column_update<fn::list_plates_update_0, f::refresh_slot_name_label, 0, none, true>),
        US_TEMPLATE_ROUTINE(list_plates_init_1, column_init<fn::list_plates_init_1, f::refresh_slot_name_label, 1>),
        US_TEMPLATE_ROUTINE(list_plates_update_1,
                            column_update<fn::list_plates_update_1, f::refresh_slot_name_label, 1, none, true>),
        US_TEMPLATE_ROUTINE(player_card0_init, player_card_init<fn::player_card0_init, 0, 16>),
        US_TEMPLATE_ROUTINE(player_card0_update, player_card_update<fn::player_card0_update, 0>),
        US_TEMPLATE_ROUTINE(player_card1_init, player_card_init<fn::player_card1_init, 1, 89>),
        US_TEMPLATE_ROUTINE(player_card1_update, player_card_update<fn::player_card1_update, 1>),
        US_TEMPLATE_ROUTINE(place_setup_list_cursor, cursor_routine<fn::place_setup_list_cursor, place_list_cursor>),
        US_TEMPLATE_ROUTINE(place_setup_pick_cursor, cursor_routine<fn::place_setup_pick_cursor, place_pick_cursor>),
        US_TEMPLATE_ROUTINE(settle_cursors, cursor_routine<fn::settle_cursors, settle_cursors>),
        US_TEMPLATE_ROUTINE(keep_rows_page0, keep_rows_page<fn::keep_rows_page0, 0>),
        US_TEMPLATE_ROUTINE(keep_rows_page1, keep_rows_page<fn::keep_rows_page1, 1>),
        US_TEMPLATE_ROUTINE(fill_player_card, fill_player_card_routine),
    };
    return {section, table};
}

} // namespace us::screens::s36
