// The hub menu's record and item lists (section 62): loading, adjusting, building and showing
// the three levels, moving between them, and the handshake bytes of the choice.
#include "us_expansion/routines.hpp"

#include <initializer_list>

#include "us_common/addresses/expansion.hpp"
#include "us_common/routine.hpp"
#include "us_expansion/career_week.hpp"
#include "us_expansion/hub_menu.hpp"

namespace us::expansion {
namespace {

constexpr uint32_t career_section = 62;

// An entry is two halfwords, the item and then its action; this reads the first.
uint16_t entry_item(const routine& r, uint32_t list, uint32_t i) {
    return r.span<uint16_t>(list + menu::entry_bytes * i, 1)[0];
}

// The row of a list's terminator within its 20 entries; a list without one is outside the
// format and ends naming the routine that met it.
uint32_t terminator_row(const routine& r, uint32_t list) {
    // The row found is also the number of real entries: items in rows 0 to 2 and the terminator in
    // row 3 give 3.
    for (uint32_t i = 0; i < menu::entries; i++) {
        if (entry_item(r, list, i) == menu::end_item) {
            return i;
        }
    }
    r.fatal("menu list 0x%08X has no end within %u entries\n", list, menu::entries);
}

// Writes both halves of an entry. For a terminator the action half holds the layout index.
void put_entry(const routine& r, uint32_t list, uint32_t i, uint16_t item, uint16_t action) {
    const mem_span<uint16_t> e = r.span<uint16_t>(list + menu::entry_bytes * i, 2);
    e[0] = item;
    e[1] = action;
}

// Lists in the menu record lie on halfword boundaries: entries are copied as halfwords.
void copy_entries(const routine& r, uint32_t from, uint32_t to, uint32_t n) {
    // Two halfwords for each entry, so 20 entries are 40 halfwords.
    const mem_span<uint16_t> source = r.span<uint16_t>(from, 2 * n);
    const mem_span<uint16_t> destination = r.span<uint16_t>(to, 2 * n);
    for (uint32_t i = 0; i < 2 * n; i++) {
        destination[i] = source[i].get();
    }
}

void init_hub_menu(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_hub_menu);
    // The pointer has to be in place before the reset, which works on the current menu record.
    ram::hub_menu_pointer(rdram) = ram::hub_menu_data;
    r.call(fn::reset_hub_menu);
}

// Empties the lists, layouts and cursors. The level, choice, done and resume fields are left
// alone, and step_menu_finish depends on that: it resets the record while the choice still has to
// be read.
void reset_hub_menu(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_hub_menu);
    const hub_menu m = current_hub_menu(r);
    m.cursor() = 0;
    // Saved cursors are numbered from 1, one above the index of the list they belong to.
    for (uint32_t level = 1; level <= 3; level++) {
        m.saved_cursor(level) = 0;
    }
    // Covers the three levels and the list on show.
    for (uint32_t list = 0; list < 4; list++) {
        for (uint32_t i = 0; i < menu::entries; i++) {
            m.item(list, i) = menu::end_item;
            m.action(list, i) = menu::no_action;
        }
        // A zero layout on show is what step_menu_closed takes as no menu to open.
        m.layout(list) = 0;
    }
}

// Puts the menu back at its top level without touching the lists. step_menu_closed calls this when
// a list has already been loaded, so emptying the lists here would lose it.
void clear_menu_levels(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_menu_levels);
    const hub_menu m = current_hub_menu(r);
    m.cursor() = 0;
    for (uint32_t level = 1; level <= 3; level++) {
        m.saved_cursor(level) = 0;
    }
    m.level() = 0;
    m.level_copy() = 0;
}

void clear_menu_choice(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_menu_choice);
    // The empty choice is no_action rather than 0, because 0 is a real action that opens a level.
    current_hub_menu(r).choice() = menu::no_action;
}

// A 1 hands the choice to the weekly menu step, which writes 0 back when it takes it.
void set_menu_done(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_menu_done);
    current_hub_menu(r).done() = r.arg<uint8_t>();
}

void menu_not_done(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::menu_not_done);
    // Anything other than 1 counts as not done.
    r.ret(current_hub_menu(r).done() != 1 ? 1 : 0);
}

void get_menu_choice(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_menu_choice);
    r.ret(current_hub_menu(r).choice().get());
}

// Zeroed when the menu closes for a panel or the quit question, and set to 1 when a panel has
// closed.
void set_menu_resume(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_menu_resume);
    current_hub_menu(r).resume() = r.arg<uint8_t>();
}

void get_cursor_item(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_cursor_item);
    const hub_menu m = current_hub_menu(r);
    // Reads the list on show, not the level's stored copy.
    r.ret(m.item(menu::on_show, m.cursor()).get());
}

void get_cursor_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_cursor_action);
    const hub_menu m = current_hub_menu(r);
    r.ret(m.action(menu::on_show, m.cursor()).get());
}

void get_row_item(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_row_item);
    const int16_t row = r.arg<int16_t>();
    // The row is widened with its sign and gets no range check, so callers must pass a row of the
    // list.
    r.ret(current_hub_menu(r).item(menu::on_show, static_cast<uint32_t>(int32_t{row})).get());
}

void copy_menu_entries(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::copy_menu_entries);
    // Source first, then destination: the opposite order to copy_menu_list. All 20 entries are
    // copied, whatever comes after the terminator included.
    const auto [from, to] = r.args<uint32_t, uint32_t>();
    copy_entries(r, from, to, menu::entries);
}

void copy_menu_list(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::copy_menu_list);
    // Destination first here.
    const auto [to, from] = r.args<uint32_t, uint32_t>();
    // Loading a list drops any pending choice, so an action that opened a level is not later taken
    // for a final one.
    r.call(fn::clear_menu_choice);
    r.call(fn::set_menu_done, uint8_t{0});
    // Found before the destination is blanked, so a list without an end stops the routine with the
    // old contents still there.
    const uint32_t end = terminator_row(r, from);
    // Blanks all rows, so a short list leaves no entries of a longer one behind it.
    for (uint32_t i = 0; i < menu::entries; i++) {
        put_entry(r, to, i, menu::end_item, menu::no_action);
    }
    // One more than the entry count, to take the terminator along with the layout index in its
    // action half.
    copy_entries(r, from, to, end + 1);
}

void get_menu_list_layout(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_menu_list_layout);
    const uint32_t list = r.arg<uint32_t>();
    // The action half of the terminator is an index into the layout table: index 3 reads the word
    // at offset 12.
    const uint16_t index = r.span<uint16_t>(list + menu::entry_bytes * terminator_row(r, list) + 2, 1)[0];
    r.ret(r.span<uint32_t>(ram::menu_layouts + 4u * index, 1)[0].get());
}

// Levels count from 0 here, while the routines built on it count from 1: load_menu_list_1 fills
// level 0.
void load_menu_list(const routine& r, uint32_t level, uint32_t source) {
    const hub_menu m = current_hub_menu(r);
    const uint32_t list = m.list_addr(level);
    r.call(fn::copy_menu_list, list, source);
    // Looked up in the copy, so the copy must come first.
    m.layout(level) = r.call<uint32_t>(fn::get_menu_list_layout, list);
}

void load_menu_list_1(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_menu_list_1);
    load_menu_list(r, 0, r.arg<uint32_t>());
}

void load_menu_list_2(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_menu_list_2);
    load_menu_list(r, 1, r.arg<uint32_t>());
}

void load_menu_list_3(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_menu_list_3);
    load_menu_list(r, 2, r.arg<uint32_t>());
}

// Makes a stored level the visible one: its entries, its layout and its cursor. The stored copy
// stays, so coming back from a deeper level needs no rebuilding.
void show_menu_list(const routine& r, uint32_t level) {
    const hub_menu m = current_hub_menu(r);
    r.call(fn::copy_menu_entries, m.list_addr(level), m.list_addr(menu::on_show));
    m.layout(menu::on_show) = m.layout(level).get();
    // Level 0 takes saved cursor 1 and level 1 takes saved cursor 2, the slots that
    // enter_menu_level and leave_menu_level keep.
    m.cursor() = m.saved_cursor(level + 1).get();
}

void show_menu_list_1(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_menu_list_1);
    show_menu_list(r, 0);
}

void show_menu_list_2(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_menu_list_2);
    show_menu_list(r, 1);
}

void show_menu_list_3(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_menu_list_3);
    show_menu_list(r, 2);
}

void open_hub_menu(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::open_hub_menu);
    // The list is adjusted in a copy on the stack, so the source lists keep their entries for the
    // next opening.
    const stack_frame frame(r, menu::list_bytes);
    const uint32_t buffer = frame.local(0);
    if (r.call<uint32_t>(fn::flags_2a0_clear) != 0) {
        const uint32_t source =
            r.call<uint32_t>(fn::flags_290_clear) != 0 ? ram::top_list_plain : ram::top_list_290;
        r.call(fn::copy_menu_entries, source, buffer);
        r.call(fn::adjust_top_menu, buffer);
    } else {
        // This list is used as it is, without the date adjustment.
        r.call(fn::copy_menu_entries, ram::top_list_2a0, buffer);
    }
    r.call(fn::load_menu_list_1, buffer);
    // Showing the list gives the visible layout its value, which is what step_menu_closed waits
    // for.
    r.call(fn::show_menu_list_1);
}

bool in(uint16_t v, std::initializer_list<uint16_t> set) {
    for (const uint16_t s : set) {
        if (s == v) {
            return true;
        }
    }
    return false;
}

// On some dates around the season's turn one entry of the top list becomes a date's own
// action, unless its flag says it was taken.
void adjust_top_menu(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::adjust_top_menu);
    const uint32_t list = r.arg<uint32_t>();
    const career_week_view c = career_week(r);
    const uint16_t d = c.date_code();
    const bool group_a = in(d, {1073, 1083, 1084, 2073, 2083, 2084, 3073, 3083, 3084});
    const bool group_b = in(d, {1011, 1012, 2011, 2012, 2123, 2124, 3123, 3124});
    // Any other date leaves the list unchanged.
    if (!group_a && !group_b) {
        return;
    }
    const int16_t team = static_cast<int16_t>(c.team());
    const bool listed_team = team == 16 || team == 19 || team == 20;
    // True when both tests agree: a group A date with a listed team, or a group B date with any
    // other team. Date 1073 with team 16 gives rule 9, and date 1011 with team 16 gives rule 8.
    // The two groups share no date, so testing group A is enough.
    const bool rule_9 = group_a == listed_team;
    const uint16_t flags = c.flag_word(0x3B4);
    // Each rule has its own bit, bit 0 for action 8 and bit 2 for action 9. When the bit is set,
    // entry 22 stays.
    if (!rule_9 && (flags & 0x1) == 0) {
        r.call(fn::replace_menu_item_22, list, uint16_t{8}, uint16_t{8});
    } else if (rule_9 && (flags & 0x4) == 0) {
        r.call(fn::replace_menu_item_22, list, uint16_t{9}, uint16_t{9});
    }
}

void replace_menu_item_22(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::replace_menu_item_22);
    const auto [list, item, action] = r.args<uint32_t, uint16_t, uint16_t>();
    constexpr uint16_t replaced = 22;
    // The search ends before the terminator, whose action half is a layout index and must survive.
    const uint32_t end = terminator_row(r, list);
    for (uint32_t i = 0; i < end; i++) {
        if (entry_item(r, list, i) == replaced) {
            // Item and action are both replaced, so the row's picture and its effect change
            // together. Each row holding 22 is rewritten.
            put_entry(r, list, i, item, action);
        }
    }
}

// Prepares the list a level-opening action leads to, without changing the level or what is on
// show. The cases must match the open_level actions in the menu's input step; any other value
// loads nothing.
void func_8041B164_ovl_519050(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_8041B164_ovl_519050);
    switch (r.arg<uint16_t>()) {
    case 0:
        r.call(fn::load_menu_list_2,
               career_week(r).position_group() != 0 ? ram::action_0_list : ram::action_0_keeper_list);
        break;
    case 2:
        r.call(fn::build_place_list);
        break;
    case 3:
        r.call(fn::load_menu_list_2, ram::action_3_list);
        break;
    case 5:
        r.call(fn::load_menu_list_2, ram::action_5_list);
        break;
    case 26:
        // This one and 37 are built as level 3, the others are loaded as level 2.
        r.call(fn::build_menu_list_26);
        break;
    case 37:
        r.call(fn::build_menu_list_37);
        break;
    default:
        break;
    }
}

int8_t career_list(const routine& r, int32_t k) { return r.call<int8_t>(fn::get_career_list_54, k); }

void build_place_list(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_place_list);
    constexpr int32_t none = 255;
    // Taken as an unsigned byte, so -1 becomes 255, the same value as none. Index 3 is folded into
    // it on the next line.
    int32_t x = static_cast<uint8_t>(r.call<int8_t>(fn::get_active_index_32a));
    x = x == 3 ? none : x;
    uint8_t sum = 0;
    for (int32_t i = 0; i < 4; i++) {
        if (i != x) {
            // The active place is left out of the sum: with x at 1, ids 21, 23 and 24 are added.
            // The sum is kept to eight bits, so it is 0 when the values add up to a multiple of
            // 256.
            sum = static_cast<uint8_t>(sum + career_list(r, 21 + i));
        }
    }
    // Two questions pick one of four lists: whether any of the other places counts, and whether
    // one is active.
    const uint32_t list = sum == 0 ? (x != none ? ram::places_none_active : ram::places_none_no_active)
                                   : (x != none ? ram::places_some_active : ram::places_some_no_active);
    r.call(fn::load_menu_list_2, list);
}

// The candidates taken, then the back entry and the terminator with the layout for that many
// rows; the list goes in as level 3.
template <typename Taken>
void build_candidates(const routine& r, uint32_t buffer, uint32_t count, int32_t first_id, uint32_t items,
                      uint32_t actions, Taken taken) {
    // Rows are packed: n moves on for taken candidates alone. If candidates 0, 2 and 5 are taken
    // they fill rows 0 to 2, the back entry is row 3 and the terminator row 4.
    uint32_t n = 0;
    for (uint32_t i = 0; i < count; i++) {
        if (taken(i, career_list(r, first_id + static_cast<int32_t>(i)))) {
            // The item and action tables hold words, narrowed here to the halfwords of an entry.
            put_entry(r, buffer, n, static_cast<uint16_t>(r.span<uint32_t>(items + 4 * i, 1)[0]),
                      static_cast<uint16_t>(r.span<uint32_t>(actions + 4 * i, 1)[0]));
            n++;
        }
    }
    put_entry(r, buffer, n, menu::back, menu::back);
    // The back row counts too, so three candidates ask for the layout of four rows.
    const uint32_t layout = r.call<uint32_t>(fn::get_list_item_word, static_cast<int8_t>(n + 1));
    // The layout index goes in the terminator's action half, where get_menu_list_layout looks for
    // it once the list is loaded.
    put_entry(r, buffer, n + 1, menu::end_item, static_cast<uint16_t>(layout));
    r.call(fn::load_menu_list_3, buffer);
}

// Looks at ids 2 to 8 and takes those whose value is exactly 1; other nonzero values are left out.
void build_menu_list_26(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_menu_list_26);
    build_candidates(r, ram::action_26_list, 7, 2, ram::action_26_items, ram::action_26_actions,
                     [](uint32_t, int8_t v) { return v == 1; });
}

// Looks at ids 21 to 24, the same four that build_place_list adds up.
void build_menu_list_37(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_menu_list_37);
    build_candidates(r, ram::action_37_list, 4, 21, ram::action_37_items, ram::action_37_actions,
                     [&r](uint32_t i, int8_t v) {
                         if (v == 0) {
                             return false;
                         }
                         const int8_t active = r.call<int8_t>(fn::get_active_index_32a);
                         // The active place is not offered again, except that active index 3
                         // excludes nothing. With all four values nonzero, active 1 gives
                         // candidates 0, 2 and 3, and active 3 gives all four.
                         return static_cast<int32_t>(i) != active || active == 3;
                     });
}

void get_list_item_word(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_list_item_word);
    const int8_t n = r.arg<int8_t>();
    // One word for each row count: a list with the back entry alone has n at 1 and reads offset 4.
    r.ret(r.span<uint32_t>(ram::built_list_layouts + 4u * static_cast<uint32_t>(int32_t{n}), 1)[0].get());
}

void enter_menu_level(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::enter_menu_level);
    const hub_menu m = current_hub_menu(r);
    const uint8_t level = m.level();
    // Levels 0 and 1 can go deeper; at level 2 just the cursor returns to the first row.
    if (level <= 1) {
        const uint8_t c = static_cast<uint8_t>(level + 1);
        // The parent's row is kept under the new level's number. Entering from row 3 of the top
        // list stores 3 in slot 1, and leaving level 1 reads it back from there.
        m.saved_cursor(c) = m.cursor().get();
        m.level() = c;
        // Input reads level, while the sprite script picks the list from this copy, so the two
        // must change together.
        m.level_copy() = c;
        // show_menu_list reads this slot for the new level, so clearing it makes the list open on
        // its first row.
        m.saved_cursor(c + 1u) = 0;
    }
    m.cursor() = 0;
}

void leave_menu_level(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::leave_menu_level);
    const hub_menu m = current_hub_menu(r);
    const uint8_t level = m.level();
    // At the top level there is nothing to leave, and the record stays as it is.
    if (level == 1 || level == 2) {
        m.level() = static_cast<uint8_t>(level - 1);
        m.level_copy() = static_cast<uint8_t>(level - 1);
        // Uses the slot of the level being left, where enter_menu_level stored the parent's row.
        m.cursor() = m.saved_cursor(level).get();
    }
}

void get_menu_item_script(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_menu_item_script);
    const auto [item, action] = r.args<int16_t, uint16_t>();
    constexpr int16_t pictured_item = 98;
    constexpr uint8_t no_variant = 255;
    // Answered before the state is asked for, so this item has one script whatever its action.
    if (item == pictured_item) {
        r.ret(ram::item_98_script);
        return;
    }
    // Read as an unsigned byte, so a state of -1 arrives as 255 and means no variant.
    const uint8_t v = r.call<uint8_t>(fn::get_special_item_state, action);
    // A variant's script depends on the state and not on the item: state 2 reads offset 8 of the
    // variant table for any item.
    const uint32_t at = v == no_variant ? ram::item_scripts + 4u * static_cast<uint32_t>(int32_t{item})
                                        : ram::item_variant_scripts + 4u * v;
    r.ret(r.span<uint32_t>(at, 1)[0].get());
}

// Makes one call for each entry, but passes the list's address each time. With 20 entries that is
// 80 calls of a routine with an empty body, so nothing changes.
void visit_menu_lists(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::visit_menu_lists);
    const hub_menu m = current_hub_menu(r);
    for (uint32_t list = 0; list < 4; list++) {
        for (uint32_t i = 0; i < menu::entries; i++) {
            r.call(fn::empty_8041B7DC, m.list_addr(list));
        }
    }
}

void empty_8041B7DC(uint8_t*, recomp_context*) {}

} // namespace

routine_table menu_list_routines() {
    // Routines call each other by the ids listed here, so one added to this file needs an entry as
    // well.
    static constexpr routine_entry table[] = {
        US_ROUTINE(get_menu_item_script),
        US_ROUTINE(load_menu_list_1),
        US_ROUTINE(load_menu_list_2),
        US_ROUTINE(load_menu_list_3),
        US_ROUTINE(copy_menu_list),
        US_ROUTINE(get_menu_list_layout),
        US_ROUTINE(show_menu_list_1),
        US_ROUTINE(show_menu_list_2),
        US_ROUTINE(show_menu_list_3),
        US_ROUTINE(copy_menu_entries),
        US_ROUTINE(open_hub_menu),
        US_ROUTINE(adjust_top_menu),
        US_ROUTINE(replace_menu_item_22),
        US_ROUTINE(get_menu_choice),
        US_ROUTINE(menu_not_done),
        US_ROUTINE(get_cursor_action),
        US_ROUTINE(get_cursor_item),
        US_ROUTINE(set_menu_resume),
        US_ROUTINE(clear_menu_choice),
        US_ROUTINE(set_menu_done),
        US_ROUTINE(get_row_item),
        US_ROUTINE(clear_menu_levels),
        US_ROUTINE(func_8041B164_ovl_519050),
        US_ROUTINE(build_place_list),
        US_ROUTINE(build_menu_list_26),
        US_ROUTINE(build_menu_list_37),
        US_ROUTINE(get_list_item_word),
        US_ROUTINE(enter_menu_level),
        US_ROUTINE(leave_menu_level),
        US_ROUTINE(init_hub_menu),
        US_ROUTINE(reset_hub_menu),
        US_ROUTINE(visit_menu_lists),
        US_ROUTINE(empty_8041B7DC),
    };
    return {career_section, table};
}

} // namespace us::expansion
