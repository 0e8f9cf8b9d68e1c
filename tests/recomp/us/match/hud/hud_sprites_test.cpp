// The HUD's sprite routines: what each leaves in every field it writes, and the blocks of the
// pool each reset covers.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "hud_test.hpp"

namespace {

namespace fn = us_test::fn;

// The tests put sprites into a state that the routines would not leave, run one routine and
// compare the fields, so untouched fields show up as well as written ones.
class HudSprites : public us_test::HudTest {
protected:
    // A sprite with every bit of its flag word set, off its layer, tinted and placed.
    void dirty(uint32_t n) {
        const us::sprite_record s = sprite(n);
        s.draw_state() = 0;
        s.layer() = 7;
        // With all bits set, the bits a routine clears become visible in the result.
        s.render_options() = 0xFFFFFFFF;
        s.red() = 1;
        s.green() = 2;
        s.blue() = 3;
        s.alpha() = 4;
        s.x() = 100;
        s.y() = -50;
        s.motion_record() = 0x1234;
    }
};

TEST_F(HudSprites, EachRoutineLeavesItsFields) {
    struct Case {
        const char* what;
        // Wraps the call because the argument forms differ: show_sprite_at_position takes a sprite
        // number, the others take addresses.
        std::function<void()> call;
        uint32_t flags;
        int red, green, blue, alpha, x, y;
    };
    constexpr uint32_t n = 37, reference = 38;
    // From all ones, 0x01BFFFFF means that bit 0x00400000 and the top seven bits were cleared; the
    // tinting routines then set 0x26000000, giving 0x27BFFFFF. Colours 1, 2, 3 are the dirty
    // values left alone, and only "at sprite" keeps the old alpha of 4.
    const Case cases[] = {
        {"at origin", [&] { run(fn::show_hud_sprite, sprite_addr(n)); }, 0x01BFFFFF, 1, 2, 3, 255, 0, 0},
        {"tinted", [&] { run(fn::show_sprite_tinted, sprite_addr(n), 10, 20, 30); }, 0x27BFFFFF, 10, 20, 30, 255, 0, 0},
        {"white", [&] { run(fn::show_sprite_white, sprite_addr(n)); }, 0x27BFFFFF, 255, 255, 255, 255, 0, 0},
        {"black", [&] { run(fn::show_sprite_black, sprite_addr(n)); }, 0x27BFFFFF, 0, 0, 0, 255, 0, 0},
        {"at position", [&] { run(fn::show_sprite_at_position, n, 33, -7); }, 0x01BFFFFF, 1, 2, 3, 255, 33, -7},
        {"at sprite", [&] { run(fn::show_sprite_at_sprite, sprite_addr(n), sprite_addr(reference)); }, 0x01BFFFFF, 1,
         2, 3, 4, 12, -34},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Repeated for each case, so that no field can pass on a value left by the previous
        // routine.
        dirty(n);
        sprite(reference).x() = 12;
        sprite(reference).y() = -34;
        c.call();
        const us::sprite_record s = sprite(n);
        EXPECT_EQ(s.draw_state(), 1);
        EXPECT_EQ(s.layer(), 11);
        EXPECT_EQ(s.render_options(), c.flags);
        EXPECT_EQ(tint(n), std::make_tuple(c.red, c.green, c.blue));
        EXPECT_EQ(s.alpha(), c.alpha);
        EXPECT_EQ(at(n), std::make_pair(c.x, c.y));
        EXPECT_EQ(s.motion_record(), 0x1234u);
    }
}

TEST_F(HudSprites, ShowingClearsTheHiddenFlagBitAndTheDrawKind) {
    // The low part is almost empty here, so wrongly set bits would show, which all ones cannot
    // reveal. 0xFE400001 becomes 0x26000001: bit 0 survives.
    sprite(5).render_options() = 0x00400000 | 0xFE000000 | 0x1;
    run(fn::show_sprite_white, sprite_addr(5));
    EXPECT_EQ(sprite(5).render_options(), 0x26000001u);
}

TEST_F(HudSprites, ResetsCoverTheirBlocksOnly) {
    struct Case {
        const char* what;
        std::function<void()> call;
        std::vector<uint32_t> reset;
        bool owner_cleared;
    };
    // Appends first to last, both included, to the list passed in. The match HUD case thus holds 0
    // to 55 followed by 90 to 134, leaving 56 to 89 out.
    auto range = [](uint32_t first, uint32_t last, std::vector<uint32_t> v = {}) {
        for (uint32_t i = first; i <= last; i++) {
            v.push_back(i);
        }
        return v;
    };
    const Case cases[] = {
        {"match HUD", [&] { run(fn::reset_match_hud_sprites); }, range(90, 134, range(0, 55)), true},
        {"pause", [&] { run(fn::reset_pause_sprites); }, range(56, 135), true},
        {"left panel", [&] { run(fn::reset_player_panel_sprites, 0); }, {9, 11, 12, 20}, false},
        {"right panel", [&] { run(fn::reset_player_panel_sprites, 1); }, {10, 13, 14, 21}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole pool is made visible and marked, so a reset that strays outside its block is
        // caught too.
        for (uint32_t i = 0; i < us::ram::sprite_pool.count; i++) {
            sprite(i).draw_state() = 1;
            sprite(i).motion_record() = 0x1234;
        }
        c.call();
        std::vector<uint32_t> hidden;
        for (uint32_t i = 0; i < us::ram::sprite_pool.count; i++) {
            if (!visible(i)) {
                hidden.push_back(i);
                // The two large resets also set the motion record to all ones; the player panel
                // resets leave it as it was.
                EXPECT_EQ(sprite(i).motion_record(), c.owner_cleared ? 0xFFFFFFFFu : 0x1234u) << i;
                EXPECT_EQ(sprite(i).render_options(), 0x26642u) << i;
            } else {
                EXPECT_EQ(sprite(i).motion_record(), 0x1234u) << i;
            }
        }
        // The hidden list is built in ascending order, so the expected lists must be ascending as
        // well.
        EXPECT_EQ(hidden, c.reset);
    }
}

} // namespace
