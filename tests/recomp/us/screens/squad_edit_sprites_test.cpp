// The squad editing screen's sprite callbacks run on one sprite: per-state tables for the
// menu's bullets, labels, cursor and captions and for the lists' cursor bars, numbers, text
// palettes and overlays, and the position icons for every position byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "squad_edit_test.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/teams.hpp"
#include "us_common/addresses/screens.hpp"

namespace {

namespace s46 = us::screens::s46;
using support::RoutineStub;

// What one callback run left behind. A field still at -1 means the matching call or write never
// happened, so comparing whole Looks also catches a callback that does too much. Look{0} expects
// image 0 and no palette, place or alpha, which is how these tests describe a hidden sprite.
struct Look {
    int image = -1; // -1: not set
    int bank = -1, code = -1, point = -1, x = -1, y = -1, alpha = -1;
    bool operator==(const Look&) const = default;
};
// Lets a failed comparison print the fields by name instead of gtest's raw byte dump.
std::ostream& operator<<(std::ostream& o, const Look& l) {
    return o << "{image " << l.image << ", bank " << l.bank << ", code " << l.code << ", point " << l.point << ", at " << l.x << ","
             << l.y << ", alpha " << l.alpha << "}";
}

class SquadEditSprites : public us_test::SquadEditTest {
protected:
    // Fixed guest addresses for the one sprite and its motion block. The constructor links them
    // through the sprite's word at +0x38, and tests that need a task or element hang it off the
    // motion block.
    static constexpr uint32_t sprite = 0x80380200, motion = 0x80380300;
    SquadEditSprites() {
        own_squads();
        put_u32(sprite + 0x38, motion);
    }
    // Runs the callback for element `element`; what it chose of image, palette and place.
    Look look(const us::routine_id& id, uint16_t element) {
        // The callbacks find their row or item number here, so one routine can be run for each row
        // by changing only this halfword.
        put_u16(motion + 0x20, element);
        // 0xEE is a marker: if the alpha byte still holds it after the run, the callback left
        // alpha alone. No expected alpha may therefore be 0xEE.
        put_u8(sprite + 0x11, 0xEE);
        Look l;
        // The stubs write into l by reference, so l is declared before them and outlives them. If
        // a callback makes the same call twice, the later values win.
        RoutineStub image{us::engine::fn::set_sprite_by_id, [&l](uint8_t*, recomp_context* c) { l.image = static_cast<int>(c->r5); }};
        RoutineStub pal{us::gfx2d::fn::set_sprite_palette, [&l](uint8_t*, recomp_context* c) {
                            l.bank = static_cast<uint16_t>(c->r5);
                            l.code = static_cast<uint16_t>(c->r6);
                        }};
        RoutineStub point{us::gfx2d::fn::point_sprite_palette, [&l](uint8_t*, recomp_context* c) { l.point = static_cast<uint16_t>(c->r6); }};
        RoutineStub at{us::frontend::fn::set_fe_sprite_position, [&l](uint8_t*, recomp_context* c) {
                           // The place is read as signed 16-bit, so a callback placing a sprite at
                           // -1 would look the same as one that never placed it.
                           l.x = static_cast<int16_t>(c->r5);
                           l.y = static_cast<int16_t>(c->r6);
                       }};
        RoutineStub update{us::frontend::fn::update_sprite};
        run(id, sprite, motion);
        // Checked on each run, hidden sprites included. A callback that does not end in exactly
        // one update_sprite call cannot go through look and has to be started with run.
        EXPECT_EQ(update.calls().size(), 1u) << id.name << " ends with update_sprite";
        if (u8(sprite + 0x11) != 0xEE)
            l.alpha = u8(sprite + 0x11);
        return l;
    }
    // Stands in for the engine's member lookup for the whole test: it keeps the low byte of team
    // and slot and answers with the screen's own get_squad_slot_player. Rows therefore resolve to
    // the records the test has written.
    RoutineStub member{us::engine::fn::get_squad_member_data, [this](uint8_t*, recomp_context* c) {
                           const uint32_t t = static_cast<uint8_t>(c->r4), s = static_cast<uint8_t>(c->r5);
                           recomp::write_result(c, run(s46::fn::get_squad_slot_player, t, s));
                       }};
};

TEST_F(SquadEditSprites, MenuByState) {
    put_u8(glow, 140);
    // Each entry gets its own value, so an expected place shows which entry was read: entry 4
    // gives x 14 and y 54.
    for (uint32_t s = 0; s < 7; s++) {
        put_u8(::us::screens::s46::ram::menu_cursor_x.addr + s, static_cast<uint8_t>(10 + s));
        put_u8(::us::screens::s46::ram::menu_cursor_y.addr + s, static_cast<uint8_t>(50 + s));
    }
    for (uint8_t st = 0; st <= 9; st++) {
        SCOPED_TRACE(int(st));
        put_u8(state, st);
        // States 0 to 6 show the menu; from 7 on its bullets and labels must fall back to image 0.
        const bool menu = st <= 6;
        // Bullets: item st lit in states 2-6, item 1 in state 1, none on the prompt.
        for (uint16_t e = 0; e < 6; e++) {
            // Elements count from 0 and states from 1, so state 4 lights element 3. State 0
            // matches no element. Palette code 80 is the lit bullet, 81 the others.
            const bool on = st == 1 ? e == 0 : st >= 2 && st <= 6 && e == st - 1;
            const Look want = menu ? Look{2, 128, on ? 80 : 81} : Look{0};
            EXPECT_EQ(look(s46::fn::func_802B6D50_ovl_493A80, e), want) << "bullet " << e;
        }
        // Each label has a routine of its own, so the element passed is 0 throughout, and the
        // array order ties label k to state k + 1.
        const us::routine_id* labels[6] = {&s46::fn::menu_item1_label_step,    &s46::fn::func_802B6F64_ovl_493A80,
                                           &s46::fn::func_802B715C_ovl_493A80, &s46::fn::func_802B7204_ovl_493A80,
                                           &s46::fn::menu_item5_label_step,    &s46::fn::menu_item6_label_step};
        const int images[6] = {6, 17, 126, 127, 124, 125};
        for (int k = 0; k < 6; k++) {
            const Look want = menu ? Look{images[k], 128, st == k + 1 ? 82 : 88} : Look{0};
            EXPECT_EQ(look(*labels[k], 0), want) << "label " << k + 1;
        }
        // Captions: 123/122 for items 1 and 5, 129/128 for 6, 119/118 else, none beside list B.
        Look first{0}, second{0};
        if (st < 8) {
            // The two captions are neighbouring images at one shared place: state 6 gives 129 and
            // 128 at (84, 55), state 7 gives 119 and 118 at (100, 145).
            const int a = st == 1 || st == 5 ? 123 : st == 6 ? 129 : 119;
            const bool low = st == 1 || st == 5 || st == 6;
            first = {a, -1, -1, -1, low ? 84 : 100, st == 7 ? 145 : 55};
            second = {a - 1, -1, -1, -1, first.x, first.y};
        }
        if (st == 9) {
            first = second = Look{0};
        }
        EXPECT_EQ(look(s46::fn::func_802B7EE8_ovl_493A80, 0), first);
        EXPECT_EQ(look(s46::fn::func_802B8058_ovl_493A80, 0), second);
    }
    // The menu cursor: the prompt's answer at 125 (yes) or 170 (no), the items at their table.
    put_u8(state, 0);
    for (const uint8_t no : {0, 1}) {
        // The answer moves only x, 125 for 0 and 170 for 1; y stays 50 and the alpha is the glow
        // value 140.
        put_u8(confirm_no, no);
        EXPECT_EQ(look(s46::fn::edit_prompt_cursor_step, 0), (Look{120, -1, -1, -1, no ? 170 : 125, 50, 140}));
        // The three colour bytes are not part of Look, so they are read from the sprite right
        // after the run.
        EXPECT_EQ(u8(sprite + 0x0E), 0);
        EXPECT_EQ(u8(sprite + 0x0F), 245);
        EXPECT_EQ(u8(sprite + 0x10), 148);
    }
    put_u8(state, 4);
    // Off the prompt the cursor changes to image 10 and takes its place from the entry for state
    // 4: 10 + 4 and 50 + 4.
    EXPECT_EQ(look(s46::fn::edit_prompt_cursor_step, 0), (Look{10, -1, -1, -1, 14, 54, 140}));
    put_u8(state, 7);
    EXPECT_EQ(look(s46::fn::edit_prompt_cursor_step, 0), Look{0});
}

TEST_F(SquadEditSprites, ListFramesAndCursorBars) {
    put_u8(glow, 90);
    // The two tables hold ranges that do not overlap, 100 to 110 and 150 to 160, so an expected y
    // tells which table it came from.
    for (uint32_t row = 0; row < 11; row++) {
        put_u8(::us::screens::s46::ram::bar_y_b.addr + row, static_cast<uint8_t>(100 + row));
        put_u8(::us::screens::s46::ram::bar_y_a.addr + row, static_cast<uint8_t>(150 + row));
    }
    put_u8(row_a, 3);
    put_u8(row_b, 6);
    // Expected sprites per state. In state 7 bar A's 154 is one more than bar_y_a's entry for row
    // 3 (153). In state 8 its 103 is bar_y_b's entry for row 3, at full alpha 255, while bar B
    // takes the glow 90 and its 155 is one less than bar_y_a's entry for row 6 (156).
    struct Case {
        uint8_t st;
        Look frame, foot, bar_a, bar_b;
    } cases[] = {
        {2, {0}, {0}, {0}, {0}},
        {7, {9, -1, -1, -1, 19, 22, 90}, {11, -1, -1, -1, 19, 207, 90}, {12, -1, -1, -1, 19, 154, 90}, {0}},
        {8, {9, -1, -1, -1, 164, 22, 90}, {11, -1, -1, -1, 204, 207, 90}, {12, -1, -1, -1, 20, 103, 255},
         {13, -1, -1, -1, 228, 155, 90}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.st));
        put_u8(state, c.st);
        EXPECT_EQ(look(s46::fn::list_frame_step, 0), c.frame);
        EXPECT_EQ(look(s46::fn::list_foot_step, 0), c.foot);
        EXPECT_EQ(look(s46::fn::cursor_bar_a_step, 0), c.bar_a);
        EXPECT_EQ(look(s46::fn::cursor_bar_b_step, 0), c.bar_b);
    }
}

TEST_F(SquadEditSprites, RowNumbersPalettesAndOverlays) {
    for (uint32_t n = 0; n <= 40; n++)
        put_u8(::us::screens::s46::ram::number_images.addr + n, static_cast<uint8_t>(200 + n));
    // Eleven rows to a page turn page and row into a slot: list A on page 0 shows slots 0 to 10,
    // list B on page 1 slots 11 to 21.
    put_u8(page_rows, 11);
    put_u8(team_a, 4);
    put_u8(team_b, 5);
    put_u8(page_a, 0);
    put_u8(page_b, 1);
    put_u8(row_a, 2);
    // The teams' numbers are offset differently, so reading the wrong team or slot changes the
    // image. Row 4 of list A is slot 4 with number 5, image 205; row 4 of list B is slot 15 with
    // number 18, image 218.
    for (uint32_t s = 0; s < 22; s++) {
        put_u8(number(4, s), static_cast<uint8_t>(s + 1));
        put_u8(number(5, s), static_cast<uint8_t>(s + 3));
    }
    team_byte(db_player(4, 7), 107); // a special player shows no number
    for (uint32_t row = 0; row < 11; row++)
        put_u8(open_b + row, row % 2);
    // States 2 and 7 must give the same result; only state 8 brings in the cursor row of list A
    // and the open flags of list B.
    for (const uint8_t st : {2, 7, 8}) {
        SCOPED_TRACE(int(st));
        put_u8(state, st);
        for (uint16_t row = 0; row < 11; row++) {
            SCOPED_TRACE(row);
            // Odd rows of list B were marked open above. The flag counts only in state 8; in the
            // other states list B is dimmed as a whole.
            const bool off = false, listing_b = st == 8, open = row % 2 == 1;
            Look a{0};
            if (!off && row != 7)
                a = {200 + row + 1, 131, !listing_b || row == 2 ? 13 : 14};
            EXPECT_EQ(look(s46::fn::list_a_number_step, row), a);
            const Look b = off ? Look{0} : Look{200 + row + 11 + 3, 128, listing_b && open ? 61 : 62};
            EXPECT_EQ(look(s46::fn::list_b_number_step, row), b);
            EXPECT_EQ(look(s46::fn::list_a_row_palette_step, row), (Look{-1, 128, !listing_b || row == 2 ? 80 : 81}));
            EXPECT_EQ(look(s46::fn::list_b_row_palette_step, row), (Look{-1, 128, listing_b && open ? 80 : 81}));
            // The overlay goes with the dim palette. In state 8 list A keeps only cursor row 2
            // clear and list B only its open rows; otherwise list A is clear and list B fully
            // covered.
            const bool overlay_a = listing_b ? row != 2 : off, overlay_b = listing_b ? !open || off : true;
            EXPECT_EQ(look(s46::fn::list_a_row_overlay_step, row), Look{overlay_a ? 121 : 0});
            EXPECT_EQ(look(s46::fn::list_b_row_overlay_step, row), Look{overlay_b ? 121 : 0});
        }
    }
    // A page past the two is off the page: no number, the overlay on; a row past the list's
    // eleven ends naming the routine.
    put_u8(page_b, 2);
    EXPECT_EQ(look(s46::fn::list_b_number_step, 4), Look{0});
    EXPECT_EQ(look(s46::fn::list_b_row_overlay_step, 4), Look{121});
    {
        // Rows 0 to 10 are valid, so 11 is the first that must stop the routine. The braces limit
        // the scope to this one check.
        support::FatalThrowScope fatal;
        EXPECT_FATAL(look(s46::fn::list_b_row_palette_step, 11), 1, "list_b_row_palette_step");
    }
    // Teams 106 and more carry no numbers.
    put_u8(team_a, 110);
    // Marks the edit team's slots as filled, so that an empty slot cannot be the reason the number
    // is missing.
    for (uint32_t s = 0; s < 22; s++)
        put_u8(edit_records + 1300 + s, 1);
    EXPECT_EQ(look(s46::fn::list_a_number_step, 0), Look{0});
}

TEST_F(SquadEditSprites, TeamHeadersByStateAndTeam) {
    put_u8(glow, 77);
    // One row per image that depends on the state alone. 3u << 7 sets bits 7 and 8, so those
    // images show beside both lists. A pulsing image must also take its alpha from glow, but only
    // while it is shown.
    struct Image {
        const us::routine_id* id;
        int image;
        uint32_t states; // bit per state
        bool pulse;
    } images[] = {
        {&s46::fn::list_title_a_step, 16, 1u << 7, false},      {&s46::fn::list_title_b_step, 16, 1u << 8, false},
        {&s46::fn::list_a_image_15_step, 15, 1u << 7, false},   {&s46::fn::list_b_image_18_step, 18, 1u << 8, false},
        {&s46::fn::list_image_48_step, 48, 3u << 7, false},     {&s46::fn::list_image_46_step, 46, 3u << 7, false},
        {&s46::fn::exchange_image_54_step, 54, 1u << 8, true},  {&s46::fn::exchange_image_51_step, 51, 1u << 8, true},
        {&s46::fn::exchange_image_47_step, 47, 1u << 8, false},
    };
    for (uint8_t st = 0; st <= 9; st++) {
        SCOPED_TRACE(int(st));
        put_u8(state, st);
        for (const Image& i : images) {
            // The shift binds tighter than the mask, so this tests bit st: 3u << 7 is 384, and 384
            // >> 8 & 1 is 1.
            const bool on = (i.states >> st & 1) != 0;
            EXPECT_EQ(look(*i.id, 0), (Look{on ? i.image : 0, -1, -1, -1, -1, -1, on && i.pulse ? 77 : -1})) << i.id->name;
        }
        // The two palettes trade places in state 8: A goes from 80 to 81 while B goes from 81 to
        // 80.
        EXPECT_EQ(look(s46::fn::header_palette_a_step, 0), (Look{-1, 128, st == 8 ? 81 : 80}));
        EXPECT_EQ(look(s46::fn::column_palette_b_step, 0), (Look{-1, 128, st == 8 ? 80 : 81}));
    }
    // Emblems and plates by team.
    for (uint32_t t = 109; t <= 113; t++)
        put_u8(::us::screens::s46::ram::edit_plate_images.addr + t, static_cast<uint8_t>(t - 100));
    put_u8(state, 7);
    put_u8(team_a, 5);
    put_u8(team_b, 111);
    EXPECT_EQ(look(s46::fn::emblem_a_step, 0), (Look{20, -1, -1, -1, 69, 25}));
    EXPECT_EQ(u16(::us::screens::s46::ram::emblem_team.addr), 5) << "image 20 shows team 5's emblem";
    EXPECT_EQ(look(s46::fn::emblem_b_step, 0), (Look{56, -1, -1, -1, 208, 26}));
    EXPECT_EQ(look(s46::fn::list_emblem_a_step, 0), (Look{20, -1, -1, -1, 119, 108}));
    EXPECT_EQ(look(s46::fn::list_emblem_b_step, 0), Look{0}) << "team B's only beside list B";
    EXPECT_EQ(look(s46::fn::edit_plate_a_step, 0), Look{0});
    // The plate table is indexed by the team number itself, so team 111 finds 111 - 100 = 11. Team
    // 5 on side A gets no plate.
    EXPECT_EQ(look(s46::fn::edit_plate_b_step, 0), Look{11});
    EXPECT_EQ(look(s46::fn::list_plate_b_step, 0), Look{0});
    put_u8(state, 8);
    EXPECT_EQ(look(s46::fn::list_emblem_b_step, 0), (Look{56, -1, -1, -1, 155, 129}));
    EXPECT_EQ(look(s46::fn::list_plate_b_step, 0), Look{11});
    // Page markers: a database team's page image, the special look from team 106 on.
    put_u8(::us::screens::s46::ram::page_marker_images.addr, 90);
    // Supplies the value expected for page 1 below; the 90 written just before it must not be
    // picked.
    put_u8(0x802BD2F9, 91);
    put_u8(page_a, 1);
    EXPECT_EQ(look(s46::fn::page_marker_a_step, 0), (Look{91, 128, 47, -1, 19, 207}));
    EXPECT_EQ(look(s46::fn::page_marker_b_step, 0), (Look{106, 128, 83, -1, 204, 208}));
    // The title highlight's palette follows a tenth of the blink counter.
    for (uint32_t k = 0; k < 6; k++)
        put_u8(::us::screens::s46::ram::title_highlight_palettes.addr + k, static_cast<uint8_t>(30 + k));
    // 34 / 10 gives step 3, whose palette entry is 33. The state is still 8, so only list B's
    // title is highlighted.
    put_u8(blink, 34);
    EXPECT_EQ(look(s46::fn::title_highlight_b_step, 0), (Look{14, 128, 33}));
    EXPECT_EQ(look(s46::fn::title_highlight_a_step, 0), Look{0});
}

TEST_F(SquadEditSprites, ModelsFollowTheirTeamsAndStates) {
    us::install_routines(us::section_routines(22)); // the fade-in and turn steps
    // Objects and steps share one order: even entries follow team A and odd ones team B, the first
    // pair being the main models and the second the lists' own. The checks below rely on i % 2 for
    // this.
    const uint32_t objects[4] = {0x80390000, 0x80390200, 0x80390400, 0x80390600};
    const us::routine_id* steps[4] = {&s46::fn::model_a_step, &s46::fn::model_b_step, &s46::fn::list_model_a_step,
                                      &s46::fn::list_model_b_step};
    for (uint32_t i = 0; i < 4; i++)
        put_u32(::us::screens::s46::ram::edit_model_a.addr + 4 * i, objects[i]);
    // Teams 109 and 110 show no model in any state. List A's model appears in states 7 and 8, list
    // B's only in state 8.
    struct Case {
        uint8_t st, a, b;
        bool shown[4];
    } cases[] = {
        {2, 5, 6, {true, true, false, false}},
        {7, 5, 110, {true, false, true, false}},
        {8, 5, 7, {true, true, true, true}},
        {8, 109, 7, {false, true, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.st));
        put_u8(state, c.st);
        put_u8(team_a, c.a);
        put_u8(team_b, c.b);
        for (uint32_t i = 0; i < 4; i++) {
            // Starts from a cleared flag word, a fade just short of full and a turn of 3 to either
            // side, so that one run visibly changes each of them.
            put_u32(objects[i] + 0x28, 0);
            put_u16(objects[i] + 0x94, 250);
            recomp::store_f32(rdram, objects[i] + 0x64, i % 2 == 0 ? 3.0f : -3.0f);
            // Made anew for each step, so the count below covers this one run.
            RoutineStub attach{us::engine::fn::attach_object_model};
            look(*steps[i], 0);
            EXPECT_EQ((u32(objects[i] + 0x28) & 0x4000) != 0, c.shown[i]) << i;
            EXPECT_EQ(attach.calls().size(), c.shown[i] ? 1u : 0u);
            if (c.shown[i]) {
                EXPECT_EQ(attach.calls()[0].arg(1), i % 2 == 0 ? c.a : c.b);
            }
            // Fade and turn advance for hidden models too, which is why these two checks stand
            // outside the shown condition. One run brings 250 to 255 and moves the angle by 1
            // towards zero from either side.
            EXPECT_EQ(u16(objects[i] + 0x94), 255) << "fading in";
            EXPECT_EQ(recomp::load_f32(rdram, objects[i] + 0x64), i % 2 == 0 ? 2.0f : -2.0f) << "turning to the front";
        }
    }
    // The placing callbacks: a column's x, a row's y from their tables, and no update.
    for (uint32_t k = 0; k < 48; k++)
        put_u8(::us::screens::s46::ram::row_y_a.addr + k, static_cast<uint8_t>(60 + k));
    // These callbacks are started with run because look would insist on an update_sprite call. Row
    // 5 reads y 60 + 5 = 65; for place_row_x116 the expected 89 is the value 24 entries further
    // on.
    put_u16(motion + 0x20, 5);
    RoutineStub at{us::frontend::fn::set_fe_sprite_position};
    EXPECT_EQ(run(s46::fn::place_row_x283, sprite, motion), 0u);
    EXPECT_EQ(at.calls().back().arg(1), 283u);
    EXPECT_EQ(at.calls().back().arg(2), 65u);
    EXPECT_EQ(run(s46::fn::place_row_x116, sprite, motion), 0u);
    EXPECT_EQ(at.calls().back().arg(2), 65u + 24);
}

TEST_F(SquadEditSprites, PositionIconForEveryPositionByte) {
    put_u8(team_a, 4);
    put_u8(page_a, 0);
    for (int position = 0; position < 256; position++) {
        put_u8(db_player(4, 3) + 0x33, static_cast<uint8_t>(position));
        // Any byte missing from the list below gets image 112 together with a point_sprite_palette
        // call of 240. Byte 14 shows the same image without that call, so only point tells the two
        // apart.
        int image = 112, point = 240;
        const std::pair<int, int> icons[] = {{1, 107}, {2, 109}, {4, 113}, {6, 111}, {8, 114}, {9, 108}, {10, 110}, {12, 115}, {14, 112}};
        for (const auto& icon : icons)
            if (icon.first == position) {
                image = icon.second;
                point = -1;
            }
        // Element 3 on page 0 is slot 3 of team 4, the player whose byte +0x33 was just written.
        EXPECT_EQ(look(s46::fn::func_802B5FE0_ovl_493A80, 3), (Look{image, 32, 208, point, -1, -1, 178})) << position;
    }
    // An edit team's empty slot: image 116 in black; an off-page row of a database team: hidden.
    for (uint32_t s = 0; s < 22; s++)
        put_u8(edit_records + 1300 + s, 0xFF);
    put_u8(team_b, 110);
    put_u8(scroll_b, 2);
    // Scroll 2 plus row 3 reaches slot 5, which is marked 0xFF like the rest.
    EXPECT_EQ(look(s46::fn::func_802B6488_ovl_493A80, 3), (Look{116, -1, -1, -1, -1, -1, 178}));
    // The OR is zero only if all three colour bytes are zero.
    EXPECT_EQ(u8(sprite + 0x0E) | u8(sprite + 0x0F) | u8(sprite + 0x10), 0);
    put_u8(team_b, 5);
    put_u8(page_b, 0);
    EXPECT_EQ(look(s46::fn::func_802B6488_ovl_493A80, 11), Look{0});
}

TEST_F(SquadEditSprites, RowNamesByTeamSlotAndPage) {
    constexpr uint32_t task = 0x80380400, element = 0x80381000;
    // The name callbacks reach their text element by two steps, from motion +0x04 to the task and
    // from task +0x5C to the element.
    put_u32(motion + 0x04, task);
    put_u32(task + 0x5C, element);
    std::vector<std::vector<uint32_t>> names;
    RoutineStub name{us::frontend::shared::fn::show_player_name_text, [&](uint8_t*, recomp_context*) {}};
    put_entry(4, 3, 7, 9);   // row 3 of team 4's first page names player 9 of team 7
    put_entry(110, 6, 2, 5); // edit team 110's slot 6 (row 4 + scroll 2)
    put_u8(edit_records + 1300 + 6, 1);
    put_u8(edit_records + 1300 + 5, 0xFF); // and its slot 5 is empty
    put_u8(scroll_a, 2);
    put_u8(scroll_b, 2);
    // Even a row with a name expects image 0, since the name goes through show_player_name_text
    // and not the sprite's image. Scroll counts for the edit team only: with scroll 2, row 3 is
    // slot 3 for team 4 but slot 5 for team 110.
    struct Case {
        bool b;
        uint8_t team, page;
        uint16_t row;
        Look look;
        int source, index; // -1: no name drawn
        uint8_t element_state;
    } cases[] = {
        {false, 4, 0, 3, Look{0}, 7, 9, 0x55},
        {false, 4, 2, 3, Look{0}, -1, -1, 0},                                  // off the page
        {false, 110, 0, 3, Look{117, -1, -1, -1, -1, -1, 255}, -1, -1, 0},     // empty edit slot
        {false, 110, 0, 4, Look{0}, 2, 5, 0x55},
        {true, 110, 0, 4, Look{0}, 2, 5, 0x55},
        {true, 4, 0, 3, Look{0}, 7, 9, 0x55},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.b ? "B" : "A") << " team " << int(c.team) << " page " << int(c.page) << " row " << c.row);
        put_u8(c.b ? team_b : team_a, c.team);
        put_u8(c.b ? page_b : page_a, c.page);
        // Put back before each case: a drawn name must leave 0x55 in place, and a row without one
        // must clear it to 0.
        put_u8(element + 0x04, 0x55);
        const size_t before = name.calls().size();
        EXPECT_EQ(look(c.b ? s46::fn::row_name_b_step : s46::fn::row_name_a_start, c.row), c.look);
        EXPECT_EQ(u8(element + 0x04), c.element_state);
        if (c.look.image == 117) {
            EXPECT_EQ(u8(sprite + 0x0E), 228);
            EXPECT_EQ(u8(sprite + 0x0F), 111);
            EXPECT_EQ(u8(sprite + 0x10), 0);
        }
        // The name stub lives through the loop, so calls are counted against the number before
        // this case. It is an ASSERT because the lines below read the last call, which would
        // otherwise belong to an earlier case or not exist.
        ASSERT_EQ(name.calls().size(), before + (c.source >= 0 ? 1 : 0));
        if (c.source >= 0) {
            const support::RecordedCall& call = name.calls().back();
            EXPECT_EQ(call.arg(0), sprite);
            EXPECT_EQ(call.arg(1), 3u);
            EXPECT_EQ(call.arg(2), 1u);
            EXPECT_EQ(call.arg(3), uint32_t(c.source));
            EXPECT_EQ(call.arg(4), uint32_t(c.index));
            EXPECT_EQ(call.arg(5), 7u) << "element byte +6";
        }
    }
}

TEST_F(SquadEditSprites, NameLineOfThePlayerUnderEachCursor) {
    us::install_routines(us::section_routines(22)); // the name pointer
    constexpr uint32_t line = 0x80382000, placeholder = us::ram::default_player_data;
    put_u8(info_page, 2);
    put_u8(team_a, 4);
    put_u8(page_a, 1);
    put_u8(row_a, 2); // slot 13 of the second page
    put_u8(team_b, 110);
    put_u8(row_b, 1);
    put_u8(scroll_b, 3); // slot 4
    put_u8(edit_records + 1300 + 4, 1);
    put_u8(db_player(4, 13) + 0x33, 1);
    put_u8(edit_player(110, 4) + 0x33, 2);
    // The page byte takes info_page's 2 only for the list the state works in, A in state 7 and B
    // in state 8, and is 0 in the other cases. The name pointer is the player's record + 0x18.
    struct Case {
        bool b;
        uint8_t st;
        uint8_t page;
        uint16_t flags;
        uint32_t player, name;
    } cases[] = {
        {false, 2, 0, 64, db_player(4, 13), db_player(4, 13) + 0x18},
        {false, 7, 2, 64, db_player(4, 13), db_player(4, 13) + 0x18},
        {true, 7, 0, 0, edit_player(110, 4), edit_player(110, 4) + 0x18},
        {true, 8, 2, 0, edit_player(110, 4), edit_player(110, 4) + 0x18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.b ? "B" : "A") << " state " << int(c.st));
        put_u8(state, c.st);
        put_u8(line, 0xEE);
        // All bits are set beforehand, so an exact match on flags shows that old bits are cleared
        // and not just added to.
        put_u16(line + 0x02, 0xFFFF);
        run(c.b ? s46::fn::set_player_name_for_row_b : s46::fn::set_player_name_for_row, line);
        EXPECT_EQ(u8(line), c.page);
        EXPECT_EQ(u16(line + 0x02), c.flags);
        EXPECT_EQ(u32(line + 0x08), c.player);
        EXPECT_EQ(u32(line + 0x10), c.name);
    }
    // A special player and an empty slot take the placeholder.
    team_byte(db_player(4, 13), 107);
    put_u16(line + 0x02, 0);
    run(s46::fn::set_player_name_for_row, line);
    EXPECT_EQ(u32(line + 0x08), placeholder);
    // The placeholder adds 0x100 to the flags the list would have anyway: 64 + 256 = 320 for list
    // A, 256 for list B.
    EXPECT_EQ(u16(line + 0x02), 64 | 0x100);
    put_u8(edit_records + 1300 + 4, 0xFF);
    put_u16(line + 0x02, 0);
    run(s46::fn::set_player_name_for_row_b, line);
    EXPECT_EQ(u32(line + 0x08), placeholder);
    EXPECT_EQ(u16(line + 0x02), 0x100);

    // The step fills the line held in its task, then draws it where the sprite is.
    constexpr uint32_t task = 0x80380400;
    put_u32(motion + 0x04, task);
    put_u32(task + 0x58, line);
    // Two arbitrary words that must arrive unchanged as the second and third arguments of the draw
    // call.
    put_u32(task + 0x5C, 0x11);
    put_u32(task + 0x60, 0x22);
    put_u8(state, 7);
    put_u8(line, 0);
    RoutineStub copy{us::frontend::shared::fn::copy_sprite_xy_to_record}, draw{us::frontend::shared::fn::update_player_panel};
    look(s46::fn::name_line_a_step, 0);
    // The byte was 0 before the run, so info_page's 2 shows that the step filled the line itself.
    EXPECT_EQ(u8(line), 2) << "filled";
    ASSERT_EQ(copy.calls().size(), 1u);
    EXPECT_EQ(copy.calls()[0].arg(0), line);
    EXPECT_EQ(copy.calls()[0].arg(1), sprite);
    ASSERT_EQ(draw.calls().size(), 1u);
    EXPECT_EQ((draw.calls()[0].args<uint32_t, uint32_t, uint32_t, uint32_t>()), std::make_tuple(sprite, 0x11u, 0x22u, line));
}

TEST_F(SquadEditSprites, HelpTextByStateAndItem) {
    constexpr uint32_t task = 0x80380400, element = 0x80381000;
    put_u32(motion + 0x04, task);
    put_u32(task + 0x5C, element);
    RoutineStub init{us::scene3d::fn::init_elements_from_table}, release{us::frontend::shared::fn::release_sprite_blocks_if_flag};
    for (uint8_t st = 0; st <= 8; st++) {
        for (uint8_t item = 1; item <= 6; item++) {
            put_u8(state, st);
            put_u8(menu_item, item);
            look(s46::fn::squad_help_text_step, 0);
            // Entries are 12 bytes apart and picked by state, so state 5 uses offset 60. Only
            // state 7 looks at the menu item as well: items 3 and 4 share a separate entry.
            const uint32_t entry = st == 7 && (item == 3 || item == 4) ? ::us::screens::s46::ram::help_text_list_entry : ::us::screens::s46::ram::help_text_entries + 12u * st;
            EXPECT_EQ((init.calls().back().args<uint32_t, uint32_t, uint32_t>()), std::make_tuple(element, entry, 1u))
                << "state " << int(st) << " item " << int(item);
        }
    }
    // Nine states by six items make 54 runs, with one release call in each.
    EXPECT_EQ(release.calls().size(), 9u * 6u);
    // A state past the table ends naming the routine.
    put_u8(state, 9);
    // State 8 has the last entry, so 9 is the first state that must stop. The scope lasts to the
    // end of the test, so this check comes last.
    support::FatalThrowScope fatal;
    EXPECT_FATAL(look(s46::fn::squad_help_text_step, 0), 1, "squad_help_text_step");
}

} // namespace
