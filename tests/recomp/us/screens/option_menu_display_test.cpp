// The option menu's sprites: the cursor pulse of rising, falling and decided sides over 60
// frames against a model of its rule, the plates' colours and descriptors for one or both
// sides, the shared cursor, and the captions by layout and entry kind.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "screen_test.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/screens.hpp"

namespace {

namespace fn = us_test::fn;
namespace s38 = us_test::s38;

// Calls the plate, shared cursor and caption steps directly on sprites in the pool and checks the
// colour, alpha, draw state and descriptor each one ends up with. A test sets the cursor state
// with sides(), runs one step and reads the sprite record. Descriptor numbers come from a stub
// that notes them in a map keyed by sprite address. The pulse lives in memory between calls, so
// its expected values come from a small model stepped alongside.
constexpr uint32_t cursors = ::us::screens::s38::ram::option_cursor.addr;
constexpr uint32_t active = ::us::screens::s38::ram::option_side_active.addr;
constexpr uint32_t rising = ::us::screens::s38::ram::option_pulse_rising.addr;
// One halfword per side, so side 1's level is at levels + 2, whereas the flags and cursors are
// single bytes with side 1 at + 1.
constexpr uint32_t levels = ::us::screens::s38::ram::option_pulse_level.addr;
constexpr uint32_t decided = ::us::screens::s38::ram::option_side_decided.addr;
constexpr uint32_t layout = ::us::screens::s38::ram::option_menu_layout.addr;
constexpr uint32_t kind = ::us::screens::s38::ram::option_menu_entry_kind.addr;

class OptionMenuDisplay : public us_test::ScreensTest {
protected:
    OptionMenuDisplay() {
        // Sprites 10-15: the plates of options 0-5; their motion records carry the option.
        for (uint32_t i = 0; i < 8; i++) {
            put_u32(plate(i) + 0x38, motion(i));
            put_u16(motion(i) + 0x20, static_cast<uint16_t>(i));
        }
        // Stands in for the routine that picks a sprite's image: r4 is the sprite and r6 the
        // descriptor number. A later call for the same sprite replaces the earlier entry, so a
        // test sees the latest one.
        entries.add_with_args(fn::set_sprite_by_group_entry, "entry", 3, 0, [this](recomp_context* c) {
            descriptor[static_cast<uint32_t>(c->r4)] = static_cast<int>(c->r6);
        });
        entries.add(fn::update_sprite, "update");
    }
    // Plate i is pool slot 10 + i, so plate(3) is slot 13 and its motion record is at 0x803300C0.
    static uint32_t plate(uint32_t i) { return us::ram::sprite_pool.address_of(10 + i); }
    static uint32_t motion(uint32_t i) { return 0x80330000 + 0x40 * i; }
    us::sprite_record sprite(uint32_t i) const { return {rdram, plate(i), "test"}; }
    std::tuple<int, int, int> colour(uint32_t i) const { return {sprite(i).red(), sprite(i).green(), sprite(i).blue()}; }
    // Writes all six bytes on each call, so no cursor or flag carries over from the case before.
    // Pulse levels and directions are left alone and must be set separately.
    void sides(uint8_t c0, uint8_t c1, bool a0, bool a1, bool d0 = false, bool d1 = false) {
        put_u8(cursors, c0);
        put_u8(cursors + 1, c1);
        put_u8(active, a0);
        put_u8(active + 1, a1);
        put_u8(decided, d0);
        put_u8(decided + 1, d1);
    }
    // Looking up a sprite that was never given a descriptor yields 0, which no check expects, so a
    // missing call fails too.
    std::map<uint32_t, int> descriptor;
    support::CallLog entries;
    support::FatalThrowScope fatal;
};

// The pulse as its rule says: by 4 a frame, turning at 201 and above and below 100.
struct pulse_model {
    int level;
    bool up;
    // The turn is decided after the move, so the level overshoots its bounds: rising from 154 it
    // reaches 202 on the 12th frame, then falls 26 frames to 98 before it climbs again. 60 frames
    // thus cover both turns for the rising and falling cases.
    int step() {
        level += up ? 4 : -4;
        if (up && level >= 201) up = false;
        else if (!up && level < 100) up = true;
        return level & 0xFF;
    }
};

TEST_F(OptionMenuDisplay, ThePulseRisesFallsAndHoldsWhenDecided) {
    struct pulse_case {
        const char* what;
        bool up, decided;
        int start;
    };
    for (const pulse_case& c : {pulse_case{"rising", true, false, 154}, pulse_case{"falling", false, false, 154},
                                pulse_case{"decided", true, true, 190}}) {
        SCOPED_TRACE(c.what);
        // Side 0 points at plate 2 and side 1 is inactive, so a single pulse is at work.
        sides(2, 0, true, false, c.decided);
        put_u8(rising, c.up);
        put_u16(levels, static_cast<uint16_t>(c.start));
        pulse_model m{c.start, c.up};
        for (int f = 0; f < 60; f++) {
            run(s38::fn::option_plate_step, 0u, plate(2));
            const int want = m.step();
            ASSERT_EQ(static_cast<int16_t>(u16(levels)), m.level) << "frame " << f;
            // Once the side has decided, the plate's alpha stays at 154, yet the level underneath
            // keeps running and is still compared with the model.
            ASSERT_EQ(sprite(2).alpha(), c.decided ? 154 : want) << "frame " << f;
        }
    }
}

TEST_F(OptionMenuDisplay, PlatesShowEachSidesCursor) {
    struct plate_case {
        const char* what;
        uint8_t c0, c1;
        bool a0, a1;
        uint32_t shown;
        std::tuple<int, int, int> colour;
        int descriptor;
        bool pulse0, pulse1;
    };
    const plate_case cases[] = {
        {"an even plate without cursor", 1, 1, true, true, 4, {90, 90, 90}, 14, false, false},
        {"an odd plate without cursor", 1, 1, true, true, 3, {0, 0, 0}, 14, false, false},
        {"side 0's cursor", 3, 1, true, true, 3, {118, 211, 249}, 14, true, false},
        {"side 1's cursor", 0, 3, true, true, 3, {200, 0, 64}, 14, false, true},
        {"both on one plate", 3, 3, true, true, 3, {118, 211, 249}, 33, true, false},
        {"an inactive side's cursor", 0, 3, true, false, 3, {0, 0, 0}, 14, false, false},
    };
    for (const plate_case& c : cases) {
        SCOPED_TRACE(c.what);
        sides(c.c0, c.c1, c.a0, c.a1);
        // Both sides start at 160 and rising, so the side that drives the plate moves to 164 and
        // the other stays at 160. With both cursors on one plate side 0 drives it, and the
        // descriptor changes from 14 to 33.
        put_u16(levels, 160);
        put_u16(levels + 2, 160);
        put_u8(rising, 1);
        put_u8(rising + 1, 1);
        run(s38::fn::option_plate_step, 0u, plate(c.shown));
        EXPECT_EQ(colour(c.shown), c.colour);
        EXPECT_EQ(descriptor[plate(c.shown)], c.descriptor);
        EXPECT_EQ(u16(levels), c.pulse0 ? 164 : 160);
        EXPECT_EQ(u16(levels + 2), c.pulse1 ? 164 : 160);
        // 128 is the alpha of a plate that no active cursor points at.
        EXPECT_EQ(sprite(c.shown).alpha(), c.pulse0 || c.pulse1 ? 164 : 128);
    }
    // The shared cursor shows only on the plate both sides point at, with side 1's pulse.
    sides(3, 3, true, true);
    // Side 1 is set to 120 and falling, which gives alpha 116; side 0's level was left elsewhere,
    // so taking the wrong pulse would show.
    put_u16(levels + 2, 120);
    put_u8(rising + 1, 0);
    run(s38::fn::option_shared_cursor_step, 0u, plate(3));
    EXPECT_EQ(sprite(3).draw_state(), 1);
    EXPECT_EQ(colour(3), std::make_tuple(200, 0, 64));
    EXPECT_EQ(descriptor[plate(3)], 49);
    EXPECT_EQ(sprite(3).alpha(), 116);
    run(s38::fn::option_shared_cursor_step, 0u, plate(2));
    EXPECT_EQ(sprite(2).draw_state(), 0);
    sides(3, 2, true, true);
    // Side 0 still points at plate 3, but side 1 has moved to 2, and one cursor is not enough to
    // show the sprite.
    run(s38::fn::option_shared_cursor_step, 0u, plate(3));
    EXPECT_EQ(sprite(3).draw_state(), 0);
}

TEST_F(OptionMenuDisplay, CaptionsFollowTheLayoutAndTheEntryKind) {
    support::RoutineStub script{fn::start_sprite_motion_script};
    const int titles[5] = {16, 23, 38, 59, 61};
    const int scripted[5] = {15, 17, 37, 58, 60};
    // Indexed by layout, like the two arrays above. Layouts 0 to 2 share one script; 3 and 4 have
    // their own.
    const uint32_t scripts[5] = {::us::screens::s38::ram::option_caption_script, ::us::screens::s38::ram::option_caption_script, ::us::screens::s38::ram::option_caption_script, ::us::screens::s38::ram::option_caption_script_layout3, ::us::screens::s38::ram::option_caption_script_layout4};
    for (uint8_t l = 0; l < 5; l++) {
        SCOPED_TRACE(int(l));
        put_u8(layout, l);
        run(s38::fn::option_title_entry, plate(1));
        EXPECT_EQ(descriptor[plate(1)], titles[l]);
        run(s38::fn::option_title_script, plate(1));
        EXPECT_EQ(descriptor[plate(1)], scripted[l]);
        EXPECT_EQ(static_cast<uint32_t>(script.calls().back().ctx.r5), scripts[l]);
        run(s38::fn::option_title_script, plate(0));
        // The slot number comes from the sprite's motion record. The addresses in the table are
        // those for slot 1, and slot 0's script lies 24 bytes before.
        EXPECT_EQ(static_cast<uint32_t>(script.calls().back().ctx.r5), scripts[l] - 24) << "slot 0's script";
        run(s38::fn::option_layout_caption_a, plate(1));
        // Layout 1 is the exception with 43; the other four layouts share 8.
        EXPECT_EQ(descriptor[plate(1)], l == 1 ? 43 : 8);
    }
    for (uint8_t k = 0; k < 2; k++) {
        put_u8(kind, k);
        run(s38::fn::option_kind_caption_a, plate(1));
        EXPECT_EQ(descriptor[plate(1)], k == 1 ? 7 : 42);
        run(s38::fn::option_kind_caption_b, plate(1));
        EXPECT_EQ(descriptor[plate(1)], k == 1 ? 2 : 39);
    }
    // Layouts 0 to 4 have captions. A value beyond them must stop with a fatal error that names
    // it, not pick a caption.
    put_u8(layout, 7);
    EXPECT_FATAL(run(s38::fn::option_title_entry, plate(1)), 1, "layout 7");
}

} // namespace
