// The sprite steps of the save and load screens: messages, choice frames, the three-way
// question's frame, mark and cursor, and the two cursors that follow the choice in every
// state. Each runs every frame and reads the screen's state and choice again, so the picture
// always matches them.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "pak_screens.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/screens.hpp"

namespace us::screens::s45 {
namespace {

// Draws the save and load screens from two bytes, the state and the choice, and keeps nothing of
// its own between frames. Most steps are templates over a screen layout, so the same body serves
// both screens with different tables. Each goes through run_pak_sprite_step, tests the state, then
// either hides its output or fills and shows it. Some steps show or hide the sprite itself, others
// set the shown byte of the element in the owning task. The routine table at the end pairs each id
// with its layout and state test.
constexpr uint16_t button_list = 76;
constexpr int16_t choice_row_y = 131;
constexpr int16_t choice_left_x = 113, choice_right_x = 178;
constexpr int16_t column_cursor_x = 84, column_top_y = 140, column_bottom_y = 152;
constexpr int16_t three_way_x = 77, three_way_y = 132;

using state_test = bool (*)(int8_t);

// The raw signed state, with no range check: the state tests accept any value, and only
// fill_message, which reads tables, checks it through state_index.
template <uint32_t States>
int8_t state_of(const pak_sprite_step& s, const pak_screen_layout<States>& l) {
    return l.state(s.r.rdram());
}

// The mark of the chosen way out while the three-way question is up.
template <const routine_id& Id, const auto& Layout>
void choice_mark(uint8_t* rdram, recomp_context* ctx) {
    run_pak_sprite_step(rdram, ctx, Id, [](const pak_sprite_step& s) {
        // The early return also keeps choice_index from running in other states, so the choice has
        // to be within 0 to 2 only while the question is up.
        if (state_of(s, Layout) != Layout.three_way_state) {
            s.hide_sprite();
            return;
        }
        s.fill(0, 0, s.r.at(Layout.mark_image_words, choice_index(s.r, Layout)));
        s.show_sprite();
        s.update();
    });
}

// The message element: filled and shown in the states the test accepts, else not drawn.
template <const routine_id& Id, const auto& Layout, state_test Shown>
void message_element(uint8_t* rdram, recomp_context* ctx) {
    run_pak_sprite_step(rdram, ctx, Id, [](const pak_sprite_step& s) {
        // The test decides visibility, not validity: save_plain_message is true for -1, for
        // instance, and it is state_index inside fill_message that then stops the step.
        if (!Shown(state_of(s, Layout))) {
            s.set_shown(element_hidden);
            return;
        }
        fill_message(s, Layout);
        // Written after the fill, which initialises the element again, so the final value does not
        // depend on what that left in the byte.
        s.set_shown(element_shown);
    });
}

// The message on a sprite of its own: shown with it in the states the test accepts.
template <const routine_id& Id, const auto& Layout, state_test Shown>
void message_sprite(uint8_t* rdram, recomp_context* ctx) {
    // Differs from message_element in what it switches: the sprite is shown or hidden and the
    // element's shown byte is not set here.
    run_pak_sprite_step(rdram, ctx, Id, [](const pak_sprite_step& s) {
        if (!Shown(state_of(s, Layout))) {
            s.hide_sprite();
            return;
        }
        fill_message(s, Layout);
        s.show_sprite();
    });
}

template <const routine_id& Id, const auto& Layout>
void three_way_frame(uint8_t* rdram, recomp_context* ctx) {
    run_pak_sprite_step(rdram, ctx, Id, [](const pak_sprite_step& s) {
        // One state per screen, 9 for save and 6 for load. The confirmations that follow it use
        // the two-row frame instead.
        if (state_of(s, Layout) != Layout.three_way_state) {
            s.set_shown(element_hidden);
            return;
        }
        s.fill(three_way_x, three_way_y, ram::three_way_frame_image_word);
        s.set_shown(element_shown);
    });
}

// A choice frame, filled every frame and drawn in the states the test accepts.
template <const routine_id& Id, const auto& Layout, uint32_t ImageWord, state_test Shown>
void choice_frame(uint8_t* rdram, recomp_context* ctx) {
    run_pak_sprite_step(rdram, ctx, Id, [](const pak_sprite_step& s) {
        s.fill(0, 0, ImageWord);
        // Uses the frame value 1, not the 2 that messages and the three-way frame use. It has to
        // follow the fill, which runs even when the frame is to be hidden.
        s.set_shown(Shown(state_of(s, Layout)) ? element_frame : element_hidden);
        s.update();
    });
}

template <const routine_id& Id, const auto& Layout>
void three_way_cursor(uint8_t* rdram, recomp_context* ctx) {
    run_pak_sprite_step(rdram, ctx, Id, [](const pak_sprite_step& s) {
        if (state_of(s, Layout) != Layout.three_way_state) {
            s.hide_sprite();
            return;
        }
        // Only x depends on the choice, through a three-entry table; y is the fixed row shared by
        // both screens.
        s.place(s.r.at(Layout.cursor_x, choice_index(s.r, Layout)), cursor_y);
        s.show_sprite();
        s.update();
    });
}

// The two-choice cursor, whatever the state.
template <const routine_id& Id, const auto& Layout>
void choice_x(uint8_t* rdram, recomp_context* ctx) {
    run_pak_sprite_step(rdram, ctx, Id, [](const pak_sprite_step& s) {
        // Choice 0 gives (113, 131) and any other value (178, 131), so no range check is needed.
        s.place(Layout.choice(s.r.rdram()) != 0 ? choice_right_x : choice_left_x, choice_row_y);
        s.update();
    });
}

void save_screen_sprite_choice_cursor_b(uint8_t* rdram, recomp_context* ctx) {
    run_pak_sprite_step(rdram, ctx, fn::save_screen_sprite_choice_cursor_b, [](const pak_sprite_step& s) {
        // The same choice byte as choice_x, but laid out vertically: x stays at 84, and y is 140
        // for choice 0 and 152 otherwise.
        s.place(column_cursor_x, save_layout.choice(s.r.rdram()) != 0 ? column_bottom_y : column_top_y);
        s.update();
    });
}

// The answer buttons: the column pictures while a two-column question is up.
bool two_columns(int8_t s) { return s == 3 || s == 6 || s == 8; }
// Picks a picture from one sprite group by state. With entries 69 and 18, button a shows 69 in
// states 3, 6 and 8 and 18 in all others. The button is never hidden here.
template <const routine_id& Id, uint16_t ColumnEntry, uint16_t RowEntry>
void button(uint8_t* rdram, recomp_context* ctx) {
    run_pak_sprite_step(rdram, ctx, Id, [](const pak_sprite_step& s) {
        const uint16_t entry = two_columns(save_layout.state(s.r.rdram())) ? ColumnEntry : RowEntry;
        s.r.call(engine::fn::set_sprite_by_group_entry, s.sprite.addr(), button_list, entry);
    });
}

// Takes the element's address directly as its second argument, so it does not look up the owning
// task as the other steps do.
void hide_element(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::hide_element);
    const auto [first, element] = r.args<uint32_t, uint32_t>();
    (void)first;
    // The byte at +4 is the same one that set_shown writes.
    r.span<uint8_t>(element + 4, 1)[0] = element_hidden;
}

// State 9 is the question itself and 10 to 13 come with it: their messages go to the separate
// message sprite.
bool save_asks_three_way(int8_t s) { return s >= 9 && s <= 13; }
// The exact complement, so in any state just one of the two save messages is shown. States 14 and
// 15 count as plain.
bool save_plain_message(int8_t s) { return !save_asks_three_way(s); }
// Leaves out 9, where the three-way frame is drawn, and shares no state with two_columns, so at
// most one of the three save frames is up at a time.
bool save_two_rows(int8_t s) { return s == 0 || s == 4 || (s >= 10 && s <= 13); }
// Together with the next test this splits the load states between 5 and 6, again so that exactly
// one message is shown.
bool load_plain_message(int8_t s) { return s <= 5; }
bool load_asks_three_way(int8_t s) { return s > 5; }
// State 6 is missing because it has the three-way frame; 7 to 10 are the remaining states up to
// the end of the load tables.
bool load_two_rows(int8_t s) { return s == 0 || (s >= 7 && s <= 10); }

} // namespace

// Each entry's layout and test must belong to the same screen, since the state numbers differ: 6
// is a two-column question when saving but the three-way question when loading. Only the save
// screen has buttons, a two-column frame and the vertical cursor.
routine_table pak_screen_sprite_routines() {
    static constexpr routine_entry table[] = {
        US_TEMPLATE_ROUTINE(save_screen_sprite_button_a, button<fn::save_screen_sprite_button_a, 69, 18>),
        US_TEMPLATE_ROUTINE(save_screen_sprite_button_b, button<fn::save_screen_sprite_button_b, 68, 17>),
        US_TEMPLATE_ROUTINE(save_screen_sprite_choice_mark, choice_mark<fn::save_screen_sprite_choice_mark, save_layout>),
        US_TEMPLATE_ROUTINE(save_screen_sprite_message,
                            message_element<fn::save_screen_sprite_message, save_layout, save_plain_message>),
        US_ROUTINE(hide_element),
        US_TEMPLATE_ROUTINE(save_screen_sprite_message_b,
                            message_sprite<fn::save_screen_sprite_message_b, save_layout, save_asks_three_way>),
        US_TEMPLATE_ROUTINE(save_screen_sprite_state9, three_way_frame<fn::save_screen_sprite_state9, save_layout>),
        US_TEMPLATE_ROUTINE(save_screen_sprite_choice_x, choice_x<fn::save_screen_sprite_choice_x, save_layout>),
        US_TEMPLATE_ROUTINE(save_screen_sprite_frame, choice_frame<fn::save_screen_sprite_frame, save_layout,
                                                                   ram::two_row_frame_image_word, save_two_rows>),
        US_TEMPLATE_ROUTINE(save_screen_sprite_choice_cursor,
                            three_way_cursor<fn::save_screen_sprite_choice_cursor, save_layout>),
        US_ROUTINE(save_screen_sprite_choice_cursor_b),
        US_TEMPLATE_ROUTINE(save_screen_sprite_frame_b, choice_frame<fn::save_screen_sprite_frame_b, save_layout,
                                                                     ram::two_column_frame_image_word, two_columns>),
        US_TEMPLATE_ROUTINE(load_screen_sprite_choice_mark, choice_mark<fn::load_screen_sprite_choice_mark, load_layout>),
        US_TEMPLATE_ROUTINE(load_screen_sprite_message,
                            message_element<fn::load_screen_sprite_message, load_layout, load_plain_message>),
        US_TEMPLATE_ROUTINE(load_screen_sprite_message_b,
                            message_sprite<fn::load_screen_sprite_message_b, load_layout, load_asks_three_way>),
        US_TEMPLATE_ROUTINE(load_screen_sprite_state6, three_way_frame<fn::load_screen_sprite_state6, load_layout>),
        US_TEMPLATE_ROUTINE(load_screen_sprite_choice_x, choice_x<fn::load_screen_sprite_choice_x, load_layout>),
        US_TEMPLATE_ROUTINE(load_screen_sprite_frame, choice_frame<fn::load_screen_sprite_frame, load_layout,
                                                                   ram::two_row_frame_image_word, load_two_rows>),
        US_TEMPLATE_ROUTINE(load_screen_sprite_choice_cursor,
                            three_way_cursor<fn::load_screen_sprite_choice_cursor, load_layout>),
    };
    return {section, table};
}

} // namespace us::screens::s45
