/*
 * Runs the game's match setup routines on emulated memory and checks the bytes they leave behind.
 * The largest part gives one world and two random 32-byte blocks both to
 * apply_stored_match_settings and to reference(), a C++ model of the same rules, then compares the
 * blocks and the separately kept single-byte copies. The smaller tests put marker values in
 * memory, run a reset or copy routine, and check the bytes it must write as well as those it must
 * leave alone. Inputs have to be in place before run(), and several steps build on the state an
 * earlier step left.
 */
#include <gtest/gtest.h>

#include <array>
#include <random>

#include "addresses.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "team_test.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/competition.hpp"
#include "us_common/match.hpp"
#include "us_common/match_setup.hpp"

namespace {

using us_test::TeamTest;
namespace fn = us_test::fn;
namespace ram = us_test::ram;

// The routine normalises this block in place, so a run changes its own input. A test that needs
// raw values again has to write the block again first.
constexpr uint32_t S = ram::settings_block;
// Some modes leave bytes of this block as they were, so its earlier content is part of the input
// and the random test loads it too.
constexpr uint32_t M = ram::match_setup_copy_addr;
using Block = std::array<uint8_t, 32>;

// What the match copy and the settings block must hold afterwards, worked out from the mode.
struct SetupWorld {
    int8_t mode;
    uint8_t mode6_kind;
    // Signed: values below 8, negative ones included, give band 2, 8 to 11 give band 3, and 12 or
    // more give no band.
    int8_t header;
    // Nonzero makes any mode count as plain, which can move a mode such as 13 from the derived
    // branch to the settings branch.
    uint16_t plain_half;
    // Nonzero freezes byte 10 of the copy, its separate single-byte copy and the setup_changed
    // flag.
    uint8_t scene_mode;
    // Both matter in mode 5 only: the first chooses M[16], and the second, when it is 2, overrides
    // M[6], M[7] and M[8].
    uint16_t half_bb60, half_befc;
    // Two sources for M[5] when it does not come from S[5]: the first serves mode 3, the second
    // the other modes of the derived branch except 5, which leaves M[5] alone.
    uint8_t entry_setting, level_byte;
    uint8_t random_byte;
};

// Both blocks are here because a run may change both; the single bytes are the copies stored
// outside the blocks.
struct SetupResult {
    Block s, m;
    uint8_t m0_copy, m1_copy, m5_copy, m10_copy;
    bool m1_written, m10_written;
};

// Both bounds are inclusive. It works on a widened value, so the caller's cast decides how a byte
// of 0x80 or more counts: as signed it ends at the low bound, as unsigned at the high one.
int32_t clamp(int32_t v, int32_t lo, int32_t hi) { return v >= hi ? hi : v <= lo ? lo : v; }

// Takes the blocks by value and edits its own copies, so the caller's raw input survives. Bytes it
// never assigns (2, 3, 4, 9, 20, 21 and 29 to 31) come back as they went in, which makes the
// comparison also prove that the routine leaves them alone. The two "before" values are returned
// when the mode does not write those copies.
SetupResult reference(const SetupWorld& w, Block s, Block m, uint8_t m1_before, uint8_t m10_before) {
    SetupResult out{};
    const int32_t mode = w.mode;
    // Only six modes can be other than plain, and only while the halfword is zero: mode 7 with
    // halfword 0 is not plain, mode 7 with halfword 1 is, and mode 9 is plain either way.
    const bool plain = w.plain_half != 0 || !(mode == 6 || mode == 7 || mode == 8 || mode == 10 || mode == 11 || mode == 13);
    const bool scene_set = w.scene_mode != 0;
    out.m1_copy = m1_before;
    out.m10_copy = m10_before;
    // The byte is read as signed before clamping, so 0x0C becomes 8 but 0xFF is -1 and becomes 0.
    // The result goes back to S as well as to M.
    s[0] = m[0] = static_cast<uint8_t>(clamp(static_cast<int8_t>(s[0]), 0, 8));
    out.m0_copy = s[0];
    // Chooses between the player's settings and values derived from the mode. Mode 8 takes this
    // side whatever the halfword says, while modes 3 and 5 never do. Mode 8 still skips bytes 1, 7
    // and 8, so M keeps its earlier values there.
    if (mode == 8 || (plain && mode != 3 && mode != 5)) {
        if (mode == 4) {
            // Mode 4 overrides only the copy: S[1] is neither used nor limited, so the stored
            // choice survives for other modes.
            m[1] = 0;
        } else if (mode != 8) {
            // An out-of-range value falls back to 0 and is not clamped: 5 becomes 0, not 3. The
            // comparison is signed, so bytes from 0x80 up count as below 4 and pass unchanged.
            s[1] = static_cast<int8_t>(s[1]) < 4 ? s[1] : 0;
            m[1] = s[1];
        }
        if (mode != 8) {
            out.m1_copy = m[1];
        }
        s[6] &= 3;
        m[6] = s[6];
        if (mode != 8) {
            s[7] &= 3;
            // S[7] and S[8] are normalised in mode 4 too, but the copy gets the fixed values 0 and
            // 0xFF.
            m[7] = mode == 4 ? 0 : s[7];
            s[8] = static_cast<uint8_t>(clamp(static_cast<int8_t>(s[8]), 0, 10));
            m[8] = mode == 4 ? 0xFF : s[8];
        }
        if (!scene_set) {
            // When both low bits are set, the copy takes the random byte while S[10] keeps its
            // value, so the next run draws again. Otherwise the whole byte is copied, upper bits
            // included: 0x46 has low bits 2 and goes over as 0x46.
            m[10] = (s[10] & 3) == 3 ? w.random_byte : s[10];
            out.m10_copy = m[10];
        }
        for (int n : {11, 12, 13}) {
            s[n] &= 1;
            m[n] = s[n];
        }
        s[16] &= 3;
        m[16] = s[16];
        // Here the fallback is 2: a stored 5 becomes 2, while 4 stays. Bytes from 0x80 up are
        // negative and pass unchanged.
        s[5] = static_cast<int8_t>(s[5]) < 5 ? s[5] : 2;
        m[5] = s[5];
        out.m5_copy = s[5];
    } else {
        // Nothing on this side writes S; the stored bytes 1, 5 to 8, 10 to 13 and 16 keep their
        // raw values even where they are out of range.
        m[6] = 1;
        m[11] = m[12] = m[13] = 0;
        // 9 means no category, which leaves M[16] as it was unless mode 3 or 5 sets it below.
        int32_t category = 9;
        if (!plain) {
            // Modes 7 and 13 share the bands and differ only without one. Header 5 gives category
            // 2 and header 9 gives 3, both ending in M[16] = 2; header 12 gives category 4 or 6,
            // both ending in 1.
            const int32_t band = w.header < 8 ? 2 : w.header < 12 ? 3 : -1;
            switch (mode) {
            case 6: category = w.mode6_kind == 0 ? 0 : w.mode6_kind == 1 ? 1 : 9; break;
            case 7: category = band < 0 ? 4 : band; break;
            case 8: category = 5; break;
            case 10: category = 7; break;
            case 11: category = 8; break;
            case 13: category = band < 0 ? 6 : band; break;
            }
        }
        // Indexed by category; -1 means M[16] is not written. Mode 6 with sub-kind 0 or 1 reaches
        // 3, modes 10 and 11 reach 0.
        const int by_category[9] = {3, 3, 2, 2, 1, -1, 1, 0, 0};
        if (category < 9 && by_category[category] >= 0) {
            m[16] = static_cast<uint8_t>(by_category[category]);
        }
        if (mode == 3) {
            m[16] = 2;
        }
        if (mode == 5) {
            // For example, 1 and 9 give 2, while 3 gives 0; the mode 5 worlds cover both outcomes.
            const uint16_t h = w.half_bb60;
            m[16] = (h == 1 || h == 2 || h == 8 || h == 9) ? 2 : 0;
        }
        // M[1] is not derived on this side, so the separate copy simply picks up whatever the
        // block already held.
        out.m1_copy = m[1];
        if (!scene_set) {
            out.m10_copy = m[10];
        }
        if (mode == 3) {
            m[5] = w.entry_setting;
        } else if (mode != 5) {
            m[5] = w.level_byte;
        }
        out.m5_copy = m[5];
        // Has to come after the general M[6] = 1 above, because it replaces that value.
        if (mode == 5 && w.half_befc == 2) {
            m[8] = 0xFF;
            m[6] = m[7] = 0;
        }
    }
    // Modes 4 and 5 force the copy to 0 and leave S[14] unmasked.
    if (mode == 4 || mode == 5) {
        m[14] = 0;
    } else {
        s[14] &= 1;
        m[14] = s[14];
    }
    s[15] &= 1;
    m[15] = s[15];
    const int limits[3] = {2, 2, 1};
    for (int i = 0; i < 3; i++) {
        // Unlike bytes 0 and 8, these are clamped as unsigned, so 0xFF becomes the upper limit and
        // not 0.
        s[17 + i] = m[17 + i] = static_cast<uint8_t>(clamp(s[17 + i], 0, limits[i]));
    }
    // Covers bytes 23 to 28, so in mode 5 only M[25] is 1. S keeps its raw values there, since the
    // masking happens in the other modes only.
    const uint8_t mode5_flags[6] = {0, 0, 1, 0, 0, 0};
    for (int n = 23; n <= 28; n++) {
        if (mode == 5) {
            m[n] = mode5_flags[n - 23];
        } else {
            s[n] &= 1;
            m[n] = s[n];
        }
    }
    if (mode == 5) {
        m[22] = 0;
    } else {
        s[22] &= 1;
        m[22] = s[22];
    }
    out.s = s;
    out.m = m;
    return out;
}

class SetupState : public TeamTest {};

// The neighbours of the copy's derivation that write elsewhere are stubbed; the random byte is
// the world's.
class MatchCopy : public SetupState {
protected:
    MatchCopy() {
        // The stub reads the world when it is called, so each lay_out() changes what it returns.
        // The byte is sign-extended into the result, as for a signed return value.
        random_mode.does([this](uint8_t*, recomp_context* c) { recomp::write_result(c, int32_t{static_cast<int8_t>(world.random_byte)}); });
    }
    // Writes each world field to the address the routine reads it from, and keeps the world for
    // the random stub. It does not touch the two blocks, which the test loads itself.
    void lay_out(const SetupWorld& w) {
        world = w;
        put_u8(ram::match_mode.addr, static_cast<uint8_t>(w.mode));
        put_u8(ram::mode6_sub_kind.addr, w.mode6_kind);
        put_u8(ram::mode_header_byte.addr, static_cast<uint8_t>(w.header));
        put_u16(ram::plain_mode_half.addr, w.plain_half);
        put_u8(ram::match_scene_mode.addr, w.scene_mode);
        put_u16(ram::career_week_stage.addr, w.half_bb60);
        put_u16(ram::sub_mode.addr, w.half_befc);
        put_u8(ram::resume_time_mode.addr, w.entry_setting);
        put_u8(ram::competition_level_byte.addr, w.level_byte);
    }
    Block block(uint32_t at) const {
        Block b{};
        const auto v = bytes(at, 32);
        std::copy(v.begin(), v.end(), b.begin());
        return b;
    }
    void put_block(uint32_t at, const Block& b) { put_bytes(at, std::string(b.begin(), b.end())); }

    // Declared before the stubs, so it already exists when a stub that refers to it is set up.
    SetupWorld world{};
    support::RoutineStub random_mode{fn::draw_random_mode_byte};
    support::RoutineStub five{fn::set_five_bytes_80130873_by_config};
    support::RoutineStub e00{fn::copy_side_bytes_to_teams_e00};
    support::RoutineStub tables{fn::reset_word_tables_80130a2c};
    support::RoutineStub header_copy{fn::copy_64_bytes_8017bf1c_to_801309c8};
};

// Fields follow the order of SetupWorld. The rows cover modes 0 to 13, with extra rows where
// another field changes the outcome: the halfword for modes 3, 5, 8 and 13, the sub-kind for mode
// 6, and headers on both sides of the band limits for modes 7 and 13.
const SetupWorld worlds[] = {
    {0, 0, 0, 1, 0, 0, 0, 3, 4, 0x21},  {1, 0, 0, 0, 0, 0, 0, 3, 4, 0x12},  {2, 0, 0, 0, 1, 0, 0, 3, 4, 0x07},
    {3, 0, 0, 0, 0, 0, 0, 3, 4, 0x21},  {3, 0, 0, 1, 0, 0, 0, 9, 4, 0x21},  {4, 0, 0, 0, 0, 0, 0, 3, 4, 0x13},
    {5, 0, 0, 0, 0, 1, 2, 3, 4, 0x21},  {5, 0, 0, 1, 0, 3, 0, 3, 4, 0x21},  {5, 0, 0, 0, 1, 9, 1, 3, 4, 0x21},
    {6, 0, 0, 0, 0, 0, 0, 3, 4, 0x21},  {6, 1, 0, 0, 0, 0, 0, 3, 5, 0x21},  {6, 2, 0, 0, 0, 0, 0, 3, 5, 0x21},
    {7, 0, 5, 0, 0, 0, 0, 3, 4, 0x21},  {7, 0, 9, 0, 1, 0, 0, 3, 6, 0x21},  {7, 0, 12, 0, 0, 0, 0, 3, 4, 0x21},
    {8, 0, 0, 0, 0, 0, 0, 3, 4, 0x22},  {8, 0, 0, 1, 0, 0, 0, 3, 4, 0x23},  {9, 0, 0, 0, 0, 0, 0, 3, 4, 0x21},
    {10, 0, 0, 0, 0, 0, 0, 3, 4, 0x21}, {11, 0, 0, 0, 0, 0, 0, 3, 4, 0x21}, {12, 0, 0, 0, 0, 0, 0, 3, 4, 0x21},
    {13, 0, -3, 0, 0, 0, 0, 3, 7, 0x21}, {13, 0, 12, 0, 0, 0, 0, 3, 4, 0x21}, {13, 0, 12, 1, 0, 0, 0, 3, 4, 0x21},
};

TEST_F(MatchCopy, AgainstTheReferenceOverRandomSettings) {
    // The fixed seed gives the same blocks on every run, so a failure reported with its mode and
    // round can be repeated.
    std::mt19937 gen(2026);
    for (const SetupWorld& w : worlds) {
        for (int round = 0; round < 40; round++) {
            lay_out(w);
            Block s{};
            Block m{};
            for (uint32_t i = 0; i < 32; i++) {
                s[i] = static_cast<uint8_t>(gen());
                m[i] = static_cast<uint8_t>(gen());
            }
            // Some rounds keep S[10]'s low bits both set, so the random byte is taken.
            if (round % 4 == 0) {
                s[10] |= 3;
            }
            put_block(S, s);
            put_block(M, m);
            // Random earlier values show whether a mode that must not write these copies really
            // leaves them alone.
            const uint8_t m1_before = static_cast<uint8_t>(gen());
            const uint8_t m10_before = static_cast<uint8_t>(gen());
            put_u8(ram::match_copy_m1.addr, m1_before);
            put_u8(ram::match_copy_m10.addr, m10_before);
            // Starts at 1 so that clearing can be seen: the run must bring it to 0, except when a
            // scene mode is set and it must stay 1.
            put_u8(ram::setup_changed.addr, 1);
            run(fn::apply_stored_match_settings);
            const SetupResult want = reference(w, s, m, m1_before, m10_before);
            const Block got_s = block(S);
            const Block got_m = block(M);
            for (uint32_t i = 0; i < 32; i++) {
                ASSERT_EQ(got_s[i], want.s[i]) << "S[" << i << "] mode " << int(w.mode) << " round " << round;
                ASSERT_EQ(got_m[i], want.m[i]) << "M[" << i << "] mode " << int(w.mode) << " round " << round;
            }
            EXPECT_EQ(u8(ram::control_layout.addr), want.m0_copy);
            EXPECT_EQ(u8(ram::match_copy_m1.addr), want.m1_copy) << int(w.mode);
            EXPECT_EQ(u8(ram::match_copy_m5.addr), want.m5_copy) << int(w.mode);
            EXPECT_EQ(u8(ram::match_copy_m10.addr), want.m10_copy) << int(w.mode);
            EXPECT_EQ(u8(ram::setup_changed.addr), w.scene_mode ? 1 : 0);
        }
    }
}

TEST_F(MatchCopy, CasesOfTheDescription) {
    // Mode 0 with the plain halfword set: S = 0x0C, 0x05, then zeros.
    lay_out({0, 0, 0, 1, 0, 0, 0, 0, 0, 0});
    // 0x0C is above 8 and is clamped to 8; 5 is not below 4 and falls back to 0. Both results must
    // reach S and M.
    put_block(S, Block{0x0C, 0x05});
    run(fn::apply_stored_match_settings);
    EXPECT_EQ(u8(S + 0), 8);
    EXPECT_EQ(u8(S + 1), 0);
    EXPECT_EQ(u8(M + 0), 8);
    EXPECT_EQ(u8(M + 1), 0);

    // Mode 4 in the settings branch: M[1] = M[7] = M[14] = 0, M[8] = 0xFF, S[1] unchanged.
    lay_out({4, 0, 0, 1, 0, 0, 0, 0, 0, 0});
    Block s{};
    s.fill(0x01);
    // 3 is a valid choice, so its survival in S next to a 0 in M shows that mode 4 overrides the
    // copy alone.
    s[1] = 3;
    put_block(S, s);
    run(fn::apply_stored_match_settings);
    EXPECT_EQ(u8(M + 1), 0);
    EXPECT_EQ(u8(M + 7), 0);
    EXPECT_EQ(u8(M + 8), 0xFF);
    EXPECT_EQ(u8(M + 14), 0);
    EXPECT_EQ(u8(S + 1), 3);

    // Mode 5: the fixed flags, and S[10] = 3 replaced by the random byte only in the copy.
    lay_out({5, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    put_block(S, s);
    run(fn::apply_stored_match_settings);
    EXPECT_EQ(bytes(M + 22, 7), (std::vector<uint8_t>{0, 0, 0, 1, 0, 0, 0}));
    lay_out({0, 0, 0, 1, 0, 0, 0, 0, 0, 0x44});
    s[10] = 3;
    s[17] = 7;
    s[19] = 5;
    // The full block is written again because the earlier runs normalised S. Now 7 is clamped to 2
    // and 5 to 1, each in both blocks.
    put_block(S, s);
    run(fn::apply_stored_match_settings);
    EXPECT_EQ(u8(M + 10), 0x44);
    EXPECT_EQ(u8(S + 10), 3);
    EXPECT_EQ(u8(S + 17), 2);
    EXPECT_EQ(u8(M + 17), 2);
    EXPECT_EQ(u8(S + 19), 1);
    EXPECT_EQ(u8(M + 19), 1);
}

TEST_F(SetupState, SmallTestsAndCopies) {
    // 0x90 gives 0 because the byte counts as signed and is then negative; 127 is the largest
    // value that passes.
    const std::pair<int32_t, uint32_t> above[] = {{4, 1}, {8, 0}, {3, 0}, {9, 1}, {0x90, 0}, {127, 1}};
    for (const auto& [v, want] : above) {
        EXPECT_EQ(run(fn::test_byte_above_3_not_8, v), want) << v;
    }
    fill_rdram(ram::competition_header_words, 0, 64);
    for (uint32_t i = 0; i < 64; i++) {
        // The pattern runs from 1 to 190 without repeats, so a shifted copy would show, and the
        // 0xEE written later differs from every original byte.
        put_u8(ram::competition_header_words + i, static_cast<uint8_t>(i * 3 + 1));
    }
    run(fn::copy_64_bytes_8017bf1c_to_801309c8);
    EXPECT_EQ(bytes(ram::competition_header_copy, 64), bytes(ram::competition_header_words, 64));
    EXPECT_EQ(run(fn::compare_setup_copy), 0u);
    EXPECT_EQ(u8(ram::setup_changed.addr), 0);
    // Bytes the masks leave out do not count; the others do.
    struct Change {
        uint32_t offset;
        bool counts;
    };
    const Change changes[] = {{0x0A, false}, {0x08, true}, {0x21, true}, {0x24, false}, {0x28, false}, {0x29, true},
                              {0x2B, true},  {0x2F, true}, {0x32, false}, {0x35, false}, {0x37, true}, {0x3C, false}};
    for (const Change& c : changes) {
        // Copying again makes both areas equal, so the comparison sees only the one byte changed
        // next. The last step of the loop restores that byte.
        run(fn::copy_64_bytes_8017bf1c_to_801309c8);
        put_u8(ram::competition_header_words + c.offset, 0xEE);
        EXPECT_EQ(run(fn::compare_setup_copy) != 0, c.counts) << c.offset;
        EXPECT_EQ(u8(ram::setup_changed.addr), c.counts ? 1 : 0);
        EXPECT_EQ(run(fn::take_setup_changed_flag), c.counts ? 1u : 0u);
        EXPECT_EQ(u8(ram::setup_changed.addr), 0);
        put_u8(ram::competition_header_words + c.offset, static_cast<uint8_t>(c.offset * 3 + 1));
    }
    // Taking the flag clears a 1, but a 2 is returned and stays in place.
    put_u8(ram::setup_changed.addr, 2);
    EXPECT_EQ(run(fn::take_setup_changed_flag), 2u);
    EXPECT_EQ(u8(ram::setup_changed.addr), 2);
}

TEST_F(SetupState, MatchStateAndSideResets) {
    fill_rdram(team(0) + 0x11C6, 0x11, 0x22);
    fill_rdram(team(1) + 0x11C6, 0x11, 0x22);
    fill_rdram(ram::goal_records.addr, 0x33, 792);
    // The fill is two bytes longer than the area the reset clears, so the last two must still hold
    // 0x33.
    fill_rdram(team(1) + 0xDAA, 0x33, 88);
    put_u8(ram::match_period.addr, 5);
    put_u8(ram::match_scene_mode.addr, 5);
    put_u16(ram::play_seconds_elapsed.addr, 5);
    run(fn::reset_match_setup_state);
    EXPECT_EQ(u8(ram::match_period.addr), 0);
    EXPECT_EQ(u8(ram::match_scene_mode.addr), 0);
    EXPECT_EQ(u16(ram::play_seconds_elapsed.addr), 0);
    EXPECT_EQ(bytes(ram::goal_records.addr, 792), std::vector<uint8_t>(792, 0));
    std::vector<uint8_t> area(88, 0);
    area[86] = area[87] = 0x33;
    EXPECT_EQ(bytes(team(1) + 0xDAA, 88), area);
    for (uint32_t side = 0; side < 2; side++) {
        // 0x11 marks bytes the reset must skip: offsets 6 to 13, 17, 23, 29 and 33 from the start
        // of the area. A plain fill of the whole area would fail here.
        const std::vector<uint8_t> tail = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x11, 0x11, 0x11, 0x11, 0x11,
                                           0x11, 0x11, 0x11, 0,    0,    0,    0x11, 0xFF, 0xFF, 0,    0,
                                           2,    0x11, 0xFF, 0xFF, 0,    0,    2,    0x11, 0xFF, 0xFF, 0,    0x11};
        EXPECT_EQ(bytes(team(side) + 0x11C6, 34), tail) << side;
    }
    // Sides are 0 and 1, so 2 is the first number that must end the program.
    EXPECT_FATAL(run(fn::reset_side_tail, 2), 1, "reset_side_tail");
}

TEST_F(SetupState, SideSetUp) {
    support::RoutineStub repeat(fn::set_input_repeat);
    put_u32(ram::current_task_word.addr, 0x80200000);
    // The marker goes past the 80 bytes that are cleared from offset 0x24, so the byte at 0x74
    // proves where the clearing ends.
    fill_rdram(0x80200000, 0x77, 0x80);
    put_u8(team(1), 42);
    put_u8(team(0) + 0xEA8 + 3, 0x01);
    put_u8(ram::side_control_defaults + 0, 9);
    put_u8(ram::side_control_defaults + 1, 8);
    put_u8(S, 8);
    fill_rdram(ram::menu_level_1.addr, 0x55, 0x30);
    put_u8(ram::match_in_progress.addr, 0);
    run(fn::reset_side1_setup);
    EXPECT_EQ(u8(ram::current_side.addr), 1);
    EXPECT_EQ(bytes(ram::menu_level_1.addr, 3), (std::vector<uint8_t>{0, 0, 0}));
    EXPECT_EQ(u16(ram::fe_stage.addr), 0);
    EXPECT_EQ(u8(ram::single_side_control.addr), 1);
    EXPECT_EQ(bytes(ram::side_ports, 2), (std::vector<uint8_t>{0, 1}));
    EXPECT_EQ(bytes(us::frontend::shared::ram::side_image_values, 2), (std::vector<uint8_t>{9, 8}));
    ASSERT_EQ(repeat.call_count(), 1u);
    EXPECT_EQ(repeat.calls()[0].arg(0), 0x0F00u);
    EXPECT_EQ(u32(ram::setup_team_record.addr), team(1));
    EXPECT_EQ(u32(ram::setup_team_order.addr), team(1) + 0x6DC);
    EXPECT_EQ(u32(ram::setup_repeat_record.addr), ram::pressed_buttons + 28);
    EXPECT_EQ(u8(us::frontend::shared::ram::formation_screen_team.addr), 42);
    // The 0x55 in bytes 0 and 2 is the earlier fill showing through; the other six bytes are
    // written.
    EXPECT_EQ(bytes(us::frontend::shared::ram::badge_pair_choices, 8),
              (std::vector<uint8_t>{0x55, 0, 0x55, 0, 1, 1, 0, 0}));
    EXPECT_EQ(bytes(0x80200024, 80), std::vector<uint8_t>(80, 0));
    EXPECT_EQ(u8(0x80200024 + 80), 0x77);

    // Once a pak session has begun the control flag comes from the team's word.
    put_u8(ram::match_in_progress.addr, 1);
    // The second run differs in side, in this byte and in the session flag. The image values must
    // now be 1 and 0 and no longer the defaults 9 and 8.
    put_u8(S, 4);
    run(fn::reset_side0_setup);
    EXPECT_EQ(u8(ram::single_side_control.addr), 0);
    EXPECT_EQ(bytes(us::frontend::shared::ram::side_image_values, 2), (std::vector<uint8_t>{1, 0}));
    EXPECT_EQ(u32(ram::setup_team_record.addr), team(0));
    put_u8(ram::current_side.addr, 2);
    EXPECT_FATAL(run(fn::reset_current_side_setup), 1, "reset_side_setup");
}

TEST_F(SetupState, BootAndNewSessionCallOrder) {
    // Records the order in which the listed routines are entered, under short names. Order matters
    // because several of them concern the same bytes: the "by config" call comes before "to 1" at
    // start-up but after it for a new session.
    support::CallLog log;
    for (const auto& [routine, name] : std::initializer_list<std::pair<us::routine_id, const char*>>{
             {fn::set_default_clip_window, "clip"},
             {fn::clear_setup_block, "clear_block"},
             {fn::apply_stored_match_settings, "derive"},
             {fn::set_five_bytes_80130873_by_config, "five_by_config"},
             {fn::reset_match_setup_state, "reset_match"},
             {fn::clear_bytes_8013086d_and_reset_controls, "controls"},
             {fn::set_five_bytes_80130873_to_1, "five_to_1"},
             {fn::clear_bytes_80130871, "clear_871"},
             {fn::copy_team_byte_0b_both, "byte_0b"},
             {fn::clear_save_image0, "clear_image0"},
             {fn::reset_save_slot_defaults, "slot_defaults"},
             {fn::load_all_save_items, "load_items"},
             {fn::reset_all_sprites, "sprites"},
             {fn::reset_block_pools, "pools"},
             {fn::set_up_match_teams, "teams"},
         }) {
        log.add(routine, name);
    }
    put_u32(ram::game_state_pointer.addr, us::game_state_addr);
    put_u32(us::game_state_addr + 0x24, 0xFFFF);
    // This halfword decides the no-controller flag: 1 must give 0, and the 2 written later must
    // give 1.
    put_u16(us::game_state_addr + 0x3C + 20, 1);
    fill_rdram(S, 6, 32);
    run(fn::init_front_end_state);
    EXPECT_EQ(log.log(), (std::vector<std::string>{"clip", "clear_block", "derive", "five_by_config", "reset_match", "controls",
                                                   "five_to_1", "clear_871", "byte_0b", "clear_image0", "slot_defaults",
                                                   "slot_defaults", "load_items"}));
    EXPECT_EQ(u8(ram::no_controller_flag.addr), 0);
    EXPECT_EQ(u32(us::game_state_addr + 0x24), 0u);
    EXPECT_EQ(u16(ram::plain_mode_half.addr), 1);
    EXPECT_EQ(u8(S), 0);

    put_u16(us::game_state_addr + 0x3C + 20, 2);
    run(fn::init_front_end_state);
    EXPECT_EQ(u8(ram::no_controller_flag.addr), 1);

    // The log already holds two start-up runs, so only the entries after this point belong to the
    // new session.
    const size_t before = log.log().size();
    // Byte 9 is one that apply_stored_match_settings leaves alone; the new session must copy it
    // from S to M.
    put_u8(S + 9, 0x3C);
    put_u8(ram::competition_stage.addr, 9);
    put_u8(team(1) + 0xE00, 9);
    run(fn::reset_setup_for_new_session);
    EXPECT_EQ(std::vector<std::string>(log.log().begin() + static_cast<long>(before), log.log().end()),
              (std::vector<std::string>{"sprites", "pools", "controls", "byte_0b", "five_to_1", "clear_871", "five_by_config",
                                        "teams"}));
    EXPECT_EQ(u8(M + 9), 0x3C);
    EXPECT_EQ(u8(ram::competition_stage.addr), 0);
    EXPECT_EQ(u8(team(1) + 0xE00), 0);
}

} // namespace
