// The formation editor's work state: every set-up value, the edit arrays loaded from and stored
// into the work copy (an empty record's preview reading empty entries and storing nothing), the
// write-back of exactly the formation table and the chosen formation, and the stick moves of a
// slot and of a line against a model of the dead zone, the steps and the clamps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game_test.hpp"
#include "recomp_us/main_segment.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/match.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/teams.hpp"

namespace {

namespace s32 = us::screens::s32;

// Emulated RAM address handed to the editor as its work copy. The fixture writes it into
// formation_work_copy, so the routines reach the copy through that pointer while the tests read
// the same bytes directly.
constexpr uint32_t work_copy = 0x80720000;
// Size of one whole formation table: 17 formations of 11 slots at 6 bytes each, 17 * 66 = 1122.
// Entry indexes therefore run from 0 to 186, and byte 1122 is the first one past the table.
constexpr uint32_t work_bytes = 1122;
constexpr uint32_t side_word = us::frontend::ram::current_side.addr;
constexpr uint32_t state_first = ::us::screens::s32::ram::shown_formation.addr; // the zero-filled work state
constexpr uint32_t state_bytes = 0xA0;

// Base of all the fixtures here: it installs the routines under test, gives them a work copy and
// makes side 1 the current side. Because of that side, per-side values are written at offset 1 of
// their arrays and the team record used is record 1; a test that wrote at offset 0 would feed the
// wrong side.
class FormationWork : public us_test::GameTest {
protected:
    // The work copy pointer has to be in place before any routine that loads, stores or resets
    // formations runs, since those routines find the table only through it. Derived fixtures rely
    // on this too: their constructors run after this one and fill the work copy straight away.
    FormationWork() {
        us::install_routines(us::section_routines(s32::section));
        put_u32(::us::screens::s32::ram::formation_work_copy.addr, work_copy);
        put_u8(side_word, 1);
    }
    uint32_t team() const { return us::ram::team_records.address_of(1); }
    // Address of a slot's entry in any table of this layout, the team's own at team() + 0x7F4 or
    // the work copy. Entry 4 of formation 9 lies at 6 * (11 * 9 + 4) = 618 bytes from the base.
    uint32_t entry(uint32_t base, uint32_t f, uint32_t slot) const { return base + 6 * (11 * f + slot); }
    // Positions and stick offsets are signed halfwords while u16 reads them unsigned, so 0xFFDF
    // has to come back as -33 before it is compared.
    int16_t s16(uint32_t a) const { return static_cast<int16_t>(u16(a)); }
    // Writes one 6-byte entry: x in bytes 0-1, y in bytes 2-3, the role byte at 4 and the option
    // byte at 5. Bit 0x80 of the role byte is a mark kept apart from the line number in the low
    // bits, which is why the tests use values such as 0x82.
    void set_entry(uint32_t a, int16_t x, int16_t y, uint8_t role, uint8_t option) {
        put_u16(a, static_cast<uint16_t>(x));
        put_u16(a + 2, static_cast<uint16_t>(y));
        put_u8(a + 4, role);
        put_u8(a + 5, option);
    }
    // Puts a stick position where read_stick_offsets looks for it with side 1 current: x at byte
    // 16 and y at byte 18 of the pad records. Nothing moves until that routine has run and turned
    // the raw position into offsets.
    void stick(int16_t sx, int16_t sy) {
        put_u16(us::ram::pad_records + 10 + 6, static_cast<uint16_t>(sx));
        put_u16(us::ram::pad_records + 10 + 8, static_cast<uint16_t>(sy));
    }
    // Lives as long as the fixture, so it covers each test body, where bad indexes are expected to
    // surface as support::FatalError.
    support::FatalThrowScope fatal_throws;
};

TEST_F(FormationWork, TheSetUpGivesEveryWorkStateByteItsValue) {
    // Filling with 0xAA first makes an expected 0 meaningful: a byte the set-up forgot would still
    // read 0xAA instead of passing by accident.
    fill_rdram(state_first, 0xAA, state_bytes);
    // These four bytes are filled one by one in addition to the state block. All of them are
    // expected to end at 0, so they need the same non-zero start.
    for (uint32_t a :
         {us::frontend::shared::ram::shared_screen_flag.addr, us::screens::prematch::ram::small_page_open.addr,
          us::screens::prematch::ram::top_choice.addr, us::frontend::shared::ram::option_image_value.addr}) {
        put_u8(a, 0xAA);
    }
    fill_rdram(::us::screens::s32::ram::change_bytes.addr, 0xAA, 7);
    // The team's formation byte picks everything that follows from it: shown and chosen formation
    // become 5, and the list cursor comes from element 5 of the row and scroll tables.
    put_u8(team() + 0x01, 5);
    put_u8(us::frontend::shared::ram::side_image_values + 1, 1);
    // Four consecutive team bytes get the distinct values 11 to 14, so a copy in the wrong order
    // or off by one would show up in the expected table below.
    for (uint8_t k = 0; k < 4; k++) {
        put_u8(team() + 0xE0F + k, static_cast<uint8_t>(11 + k));
    }
    // Row 3 and scroll 7 add up to 10, not to formation 5. The set-up is thus seen to take the
    // cursor from the two tables as they stand rather than working it out from the formation
    // number.
    put_u8(::us::screens::s32::ram::formation_list_rows.addr + 5, 3);
    put_u8(::us::screens::s32::ram::formation_list_scrolls.addr + 5, 7);
    run(s32::fn::init_formation_work_state);
    struct byte_case {
        uint32_t address;
        uint8_t value;
    };
    // One row per byte, address and value. The list cursor is expected twice, live and saved,
    // because leaving the list with B goes back to the saved pair. The slot cursor starts at 11,
    // one past the last slot, and info_scroll starts at 1 because the information list has no
    // entry 0.
    const byte_case expected[] = {
        {us::frontend::shared::ram::shared_screen_flag.addr, 0},
        {us::frontend::shared::ram::screen_layer_flags.addr, 3},
        {us::frontend::shared::ram::sprite_fade_in_flag.addr, 1},
        {us::screens::prematch::ram::small_page_open.addr, 0},
        {us::screens::prematch::ram::top_choice.addr, 0},
        {::us::screens::s32::ram::shown_formation.addr, 5},
        {::us::screens::s32::ram::chosen_formation.addr, 5},
        {::us::screens::s32::ram::pitch_mirror.addr, 1},
        {::us::screens::s32::ram::list_scroll.addr, 7},
        {::us::screens::s32::ram::list_row.addr, 3},
        {::us::screens::s32::ram::saved_list_scroll.addr, 7},
        {::us::screens::s32::ram::saved_list_row.addr, 3},
        {::us::screens::s32::ram::slot_cursor.addr, 11},
        {::us::screens::s32::ram::line_cursor.addr, 3},
        {::us::screens::s32::ram::option_index.addr, 0},
        {::us::screens::s32::ram::option_count.addr, 4},
        {::us::screens::s32::ram::info_scroll.addr, 1},
        {::us::screens::s32::ram::info_row.addr, 0},
        {::us::screens::s32::ram::info_page.addr, 0},
        {::us::screens::s32::ram::record_scroll.addr, 0},
        {::us::screens::s32::ram::record_row.addr, 0},
        {::us::screens::s32::ram::team_bytes_copy.addr, 11},
        {0x802AEA0B, 12},
        {0x802AEA0C, 13},
        {0x802AEA0D, 14},
        {::us::screens::s32::ram::force_first_handler.addr, 0},
        {::us::screens::s32::ram::record_in_use.addr, 0},
        {us::frontend::shared::ram::option_image_value.addr, 0},
        {::us::screens::s32::ram::block_release_flags.addr, 0},
        {0x802AEA11, 0},
    };
    for (const byte_case& c : expected) {
        EXPECT_EQ(u8(c.address), c.value) << std::hex << c.address;
    }
    for (uint32_t i = 0; i < 7; i++) {
        EXPECT_EQ(u8(::us::screens::s32::ram::change_bytes.addr + i), 0u) << i;
    }
    // The yes/no cursor of the pak confirmations is left as it was.
    EXPECT_EQ(u8(::us::screens::s32::ram::pak_confirm_cursor.addr), 0xAAu);
}

TEST_F(FormationWork, AFormationBytePastTheSixteenthIsBadData) {
    // Formations are numbered 0 to 16, so 17 is the first bad value for a team. The same 17 is
    // accepted by load_formation_slots, where it stands for an empty record; the set-up must not
    // let it through from the team record.
    put_u8(team() + 0x01, 17);
    EXPECT_THROW(run(s32::fn::init_formation_work_state), support::FatalError);
}

TEST_F(FormationWork, TheEditArraysComeFromAndGoBackToTheWorkCopy) {
    for (uint32_t f = 0; f < 17; f++) {
        for (uint32_t i = 0; i < 11; i++) {
            // Each entry gets values that depend on both formation and slot, so a wrong stride or
            // index is noticed. The arithmetic is unsigned and wraps, and the cast brings it back:
            // formation 0, slot 1 gives 0 * 3 - 1, stored as -1. The option byte is f + i, which
            // makes it 13 for formation 9, slot 4.
            set_entry(entry(team() + 0x7F4, f, i), static_cast<int16_t>(f * 3 - i), static_cast<int16_t>(-20 * i + f),
                      static_cast<uint8_t>(0x80 | (i & 3)), static_cast<uint8_t>(f + i));
        }
    }
    // The copy must come before the load, because load_formation_slots reads the work copy and not
    // the team record.
    run(s32::fn::copy_team_formations_to_work);
    for (uint32_t i = 0; i < work_bytes; i++) {
        ASSERT_EQ(u8(work_copy + i), u8(team() + 0x7F4 + i)) << i;
    }
    run(s32::fn::load_formation_slots, 9u);
    for (uint32_t i = 0; i < 11; i++) {
        // The expected values are the fill formulas with f = 9: x is 27 - i and y is 9 - 20i, so
        // slot 4 holds 23 and -71.
        EXPECT_EQ(s16(::us::screens::s32::ram::slot_x.addr + 2 * i), static_cast<int16_t>(27 - i));
        EXPECT_EQ(s16(::us::screens::s32::ram::slot_y.addr + 2 * i), static_cast<int16_t>(-20 * i + 9));
        EXPECT_EQ(u8(::us::screens::s32::ram::slot_role.addr + i), 0x80 | (i & 3));
    }
    // The edits go to the shown formation's entries, the option bytes untouched.
    put_u8(::us::screens::s32::ram::shown_formation.addr, 9);
    // Only slot 4 is edited. Its role byte also loses bit 0x80, so the store is seen to write the
    // whole role byte and not just the low bits.
    put_u16(::us::screens::s32::ram::slot_x.addr + 2 * 4, static_cast<uint16_t>(-33));
    put_u16(::us::screens::s32::ram::slot_y.addr + 2 * 4, 250);
    put_u8(::us::screens::s32::ram::slot_role.addr + 4, 0x02);
    run(s32::fn::store_formation_slots);
    EXPECT_EQ(s16(entry(work_copy, 9, 4)), -33);
    EXPECT_EQ(s16(entry(work_copy, 9, 4) + 2), 250);
    EXPECT_EQ(u8(entry(work_copy, 9, 4) + 4), 0x02u);
    // The option byte has no place in the edits made above, so it must still be 9 + 4 = 13 after
    // the store. A store that wrote full 6-byte entries from the arrays would lose it.
    EXPECT_EQ(u8(entry(work_copy, 9, 4) + 5), 13u);
    // Slot 5 was not edited, so storing it has to give back what was loaded: 27 - 5 = 22.
    EXPECT_EQ(s16(entry(work_copy, 9, 5)), 22);
    // An empty record's preview shows empty entries and stores nothing.
    run(s32::fn::load_formation_slots, 17u);
    for (uint32_t i = 0; i < 11; i++) {
        EXPECT_EQ(s16(::us::screens::s32::ram::slot_x.addr + 2 * i), 0);
        EXPECT_EQ(u8(::us::screens::s32::ram::slot_role.addr + i), 0u);
    }
    // Snapshot of the table as edited above; the store with formation 17 shown is compared against
    // it byte by byte.
    std::vector<uint8_t> before(work_bytes);
    for (uint32_t i = 0; i < work_bytes; i++) {
        before[i] = u8(work_copy + i);
    }
    // The store takes its target from shown_formation, not from an argument, so the byte must be
    // set to 17 as well for the preview case.
    put_u8(::us::screens::s32::ram::shown_formation.addr, 17);
    run(s32::fn::store_formation_slots);
    for (uint32_t i = 0; i < work_bytes; i++) {
        ASSERT_EQ(u8(work_copy + i), before[i]) << i;
    }
    // 17 is the last index with a meaning; from 18 on the load is refused.
    EXPECT_THROW(run(s32::fn::load_formation_slots, 18u), support::FatalError);
}

TEST_F(FormationWork, LeavingWritesExactlyTheFormationTableAndTheChosenFormation) {
    for (uint32_t i = 0; i < work_bytes; i++) {
        // The pattern steps by 7 modulo 256, so neighbouring bytes differ and a table written back
        // one byte off would fail. For example byte 36 is 253 and byte 37 wraps to 4.
        put_u8(work_copy + i, static_cast<uint8_t>(i * 7 + 1));
    }
    // Sentinels around both written areas: the bytes just before and just after the table at
    // 0x7F4, and bytes 0 and 2 on either side of the formation byte at 1. They must survive, which
    // is what limits the write-back to exactly those two areas.
    put_u8(team() + 0x7F3, 0x5A);
    put_u8(team() + 0x7F4 + work_bytes, 0xA5);
    put_u8(team() + 0x00, 0x33);
    put_u8(team() + 0x02, 0x44);
    put_u8(::us::screens::s32::ram::chosen_formation.addr, 12);
    // The set-up leaves this byte at 3; leaving the editor has to take it back to 0.
    put_u8(us::frontend::shared::ram::screen_layer_flags.addr, 3);
    run(s32::fn::store_formations_to_team);
    for (uint32_t i = 0; i < work_bytes; i++) {
        ASSERT_EQ(u8(team() + 0x7F4 + i), static_cast<uint8_t>(i * 7 + 1)) << i;
    }
    EXPECT_EQ(u8(team() + 0x01), 12u);
    EXPECT_EQ(u8(team() + 0x7F3), 0x5Au);
    EXPECT_EQ(u8(team() + 0x7F4 + work_bytes), 0xA5u);
    EXPECT_EQ(u8(team() + 0x00), 0x33u);
    EXPECT_EQ(u8(team() + 0x02), 0x44u);
    EXPECT_EQ(u8(us::frontend::shared::ram::screen_layer_flags.addr), 0u);
}

// The stick model: a dead zone of 10 each way, x in steps of a fifth and y of a half (toward
// zero), both reversed by the mirror, the slot kept within +-60 and +-300.
int32_t offset_model(int32_t v) { return std::abs(v) > 10 ? (v > 0 ? v - 10 : v + 10) : 0; }

TEST_F(FormationWork, TheStickMovesASlotAsTheModelDoes) {
    for (int32_t mirror = 0; mirror < 2; mirror++) {
        put_u8(::us::screens::s32::ram::pitch_mirror.addr, static_cast<uint8_t>(mirror));
        for (int32_t sx = -128; sx <= 127; sx++) {
            // The sweep covers each x value but only every third y value, 256 * 86 pairs for each
            // mirror setting, about 44,000 moves in all. That is why the checks inside use ASSERT:
            // the first mismatch ends the test instead of flooding the output.
            for (int32_t sy = -128; sy <= 127; sy += 3) {
                stick(static_cast<int16_t>(sx), static_cast<int16_t>(sy));
                // The slot is put back before each move because moving adds to the stored
                // position. It starts close to two limits so that the clamps take part: stick x
                // 127 gives 117 / 5 = 23, and 55 + 23 = 78 is held at 60; stick y -128 gives -118
                // / 2 = -59, and -349 is held at -300.
                put_u16(::us::screens::s32::ram::slot_x.addr + 2 * 3, 55);
                put_u16(::us::screens::s32::ram::slot_y.addr + 2 * 3, static_cast<uint16_t>(-290));
                // Two steps in a fixed order: this one turns the raw stick into stick_dx and
                // stick_dy, and move_slot_by_stick then works from those two words. Without it the
                // move would use the offsets of the previous stick position.
                run(s32::fn::read_stick_offsets);
                ASSERT_EQ(s16(::us::screens::s32::ram::stick_dx.addr), offset_model(sx));
                ASSERT_EQ(s16(::us::screens::s32::ram::stick_dy.addr), offset_model(sy));
                run(s32::fn::move_slot_by_stick, 3u);
                const int32_t sign = mirror ? -1 : 1;
                // Division here truncates toward zero, so left and right are symmetric. Stick x
                // -17 gives offset -7 and a step of -1, so 55 becomes 54, or 56 when mirrored;
                // rounding down would give a step of -2.
                const int32_t x = std::clamp(55 + sign * (offset_model(sx) / 5), -60, 60);
                const int32_t y = std::clamp(-290 + sign * (offset_model(sy) / 2), -300, 300);
                ASSERT_EQ(s16(::us::screens::s32::ram::slot_x.addr + 2 * 3), x) << sx << " " << sy << " " << mirror;
                ASSERT_EQ(s16(::us::screens::s32::ram::slot_y.addr + 2 * 3), y) << sx << " " << sy << " " << mirror;
            }
        }
    }
    // Worked points: 10 gives nothing, 15 moves x by 1 and y by 2.
    put_u8(::us::screens::s32::ram::pitch_mirror.addr, 0);
    // 11 is already outside the dead zone but its offset of 1 is too small for either division, so
    // nothing moves. 15 leaves 5, which is 5 / 5 = 1 in x and 5 / 2 = 2 in y, and -15 gives the
    // same with the signs turned.
    for (const auto& [v, dx, dy] : {std::tuple{10, 0, 0}, {-10, 0, 0}, {11, 0, 0}, {15, 1, 2}, {-15, -1, -2}}) {
        stick(static_cast<int16_t>(v), static_cast<int16_t>(v));
        put_u16(::us::screens::s32::ram::slot_x.addr, 0);
        put_u16(::us::screens::s32::ram::slot_y.addr, 0);
        run(s32::fn::read_stick_offsets);
        run(s32::fn::move_slot_by_stick, 0u);
        EXPECT_EQ(s16(::us::screens::s32::ram::slot_x.addr), dx) << v;
        EXPECT_EQ(s16(::us::screens::s32::ram::slot_y.addr), dy) << v;
    }
    // Slots are 0 to 10. The value 11, which the slot cursor holds after the set-up, is therefore
    // no slot that may be moved.
    EXPECT_THROW(run(s32::fn::move_slot_by_stick, 11u), support::FatalError);
}

TEST_F(FormationWork, ALineMoveNeverMovesTheGoalkeeper) {
    put_u8(::us::screens::s32::ram::line_of_cursor.addr + 1, 2);
    put_u8(::us::screens::s32::ram::line_cursor.addr, 1);
    put_u8(::us::screens::s32::ram::shown_formation.addr, 4);
    for (uint32_t i = 0; i < 11; i++) {
        set_entry(entry(work_copy, 4, i), 0, 0, static_cast<uint8_t>(i == 0 || i % 3 == 2 ? 0x82 : 0x81), 0);
        put_u16(::us::screens::s32::ram::slot_x.addr + 2 * i, 0);
        put_u16(::us::screens::s32::ram::slot_y.addr + 2 * i, 0);
    }
    // Outside the dead zone 35 leaves 25, and 25 / 5 = 5; -30 leaves -20, and -20 / 2 = -10.
    stick(35, -30); // x +5, y -10
    run(s32::fn::read_stick_offsets);
    run(s32::fn::move_line_by_stick);
    for (uint32_t i = 0; i < 11; i++) {
        // Slots 2, 5 and 8 are the ones that move; the others, the goalkeeper included, must still
        // be at 0, 0.
        const bool moved = i != 0 && i % 3 == 2;
        EXPECT_EQ(s16(::us::screens::s32::ram::slot_x.addr + 2 * i), moved ? 5 : 0) << i;
        EXPECT_EQ(s16(::us::screens::s32::ram::slot_y.addr + 2 * i), moved ? -10 : 0) << i;
    }
}

TEST_F(FormationWork, TheRecordIdsComeFromTheSidesBlockAndDamagedIdsReadEmpty) {
    std::vector<uint32_t> blocks;
    // Stands in for the routine that supplies the ids: it notes which block was asked for in r4,
    // writes 16 ids to the address in r5 and returns 16.
    support::RoutineStub bases{us::engine::fn::get_save_formation_bases, [&](uint8_t* mem, recomp_context* ctx) {
                                   blocks.push_back(static_cast<uint32_t>(ctx->r4));
                                   const uint32_t dest = static_cast<uint32_t>(ctx->r5);
                                   // The ids mix valid ones, 17 for an empty record, and 18, 40
                                   // and 255, which lie past it. 16 and 18 sit right at the edges
                                   // of the range, so a limit off by one would change the result.
                                   const uint8_t ids[16] = {0, 16, 17, 18, 40, 255, 3, 17, 17, 17, 17, 17, 17, 17, 17, 9};
                                   for (uint32_t i = 0; i < 16; i++) {
                                       recomp::store_u8(mem, dest + i, ids[i]);
                                   }
                                   recomp::write_result(ctx, 16u);
                               }};
    // Only the value 1 for the current side selects block 1. Both 0 and 2 must give block 0, so
    // the selector is compared with 1 and not merely tested for being non-zero.
    for (const auto& [own_pak, block] : {std::pair{uint8_t{1}, 1u}, {uint8_t{0}, 0u}, {uint8_t{2}, 0u}}) {
        put_u8(us::engine::ram::special_team_selectors.addr + 1, own_pak);
        run(s32::fn::read_pak_formation_ids);
        EXPECT_EQ(blocks.back(), block);
    }
    // Ids 0 to 17 pass unchanged, and the three larger ones are turned into 17. After that every
    // stored id is one that load_formation_slots accepts, since it refuses 18 and above.
    const uint8_t expected[16] = {0, 16, 17, 17, 17, 17, 3, 17, 17, 17, 17, 17, 17, 17, 17, 9};
    for (uint32_t i = 0; i < 16; i++) {
        EXPECT_EQ(u8(::us::screens::s32::ram::pak_formation_ids.addr + i), expected[i]) << i;
    }
}

TEST_F(FormationWork, TheMainGridAndTheHeldTeamObject) {
    support::RoutineStub grid{us::frontend::fn::load_menu_grid};
    support::RoutineStub hold{us::engine::fn::add_to_slot_table};
    run(s32::fn::load_formation_main_grid);
    ASSERT_EQ(grid.call_count(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(grid.calls()[0].ctx.r4), ::us::screens::s32::ram::formation_main_grid);
    EXPECT_EQ(static_cast<uint32_t>(grid.calls()[0].ctx.r5), 10u);
    // The routine has to pass on the address held in this word, the one
    // create_formation_team_object stores, and not the address of the word itself.
    put_u32(::us::screens::s32::ram::team_object_word.addr, 0x80500040);
    run(s32::fn::hold_formation_team_object);
    ASSERT_EQ(hold.call_count(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(hold.calls()[0].ctx.r4), 0x80500040u);
}

// The entry and the set-up with every neighbour written into one log in call order.
class FormationEntry : public FormationWork {
protected:
    // Replaces each neighbour with a stub that appends one line to the shared log. The order of
    // the lines is the order of the calls, so a test can compare a whole run with a single list.
    FormationEntry() {
        namespace fe = us::frontend::fn;
        namespace sh = us::frontend::shared::fn;
        namespace en = us::engine::fn;
        const std::pair<recomp::fn_addr, const char*> logged[] = {
            {en::reset_current_side_setup, "reset_side"},   {en::reset_front_end_screen, "screen"},
            {fe::create_sprite_task, "sprite"},            {sh::reset_draw_states_0_4, "draw_states"},
            {sh::setup_screen_layer_0_by_side, "layers_a"}, {sh::setup_screen_layers_3_4_by_side, "layers_b"},
            {sh::setup_screen_layers_1_2, "layers_12"},    {fe::apply_decided_formation, "preset"},
            {en::finish_screen_entry_effect, "finish"},    {en::begin_screen_entry, "begin"},
            {fe::note_formation_screen, "note"},           {fe::queue_frame_entry_1be4e8, "queue"},
            {fe::wait_frames_then, "wait"},                {en::set_front_end_flag_08, "durations"},
            {fe::set_input_repeat, "repeat"},              {en::select_edit_team_set, "lineup"},
            {s32::fn::create_formation_team_object, "team_object"},
            {sh::spawn_sprite_block_chain, "blocks"},      {en::set_clip_window, "clip"},
            {s32::fn::read_pak_formation_ids, "pak_ids"},  {us::frontend::fn::load_menu_grid, "grid"},
        };
        for (const auto& entry : logged) {
            // The name is copied into the lambda, which runs long after this loop has moved on to
            // the next entry.
            const std::string name = entry.second;
            stubs.push_back(std::make_unique<support::RoutineStub>(entry.first, [this, name](uint8_t*, recomp_context* ctx) {
                // The routines without arguments are logged by their name alone.
                static const std::set<std::string> bare = {"reset_side", "draw_states", "layers_a", "layers_b", "layers_12",
                                                           "finish",     "queue",       "durations", "team_object", "pak_ids"};
                // r4 is written as an unsigned decimal number, the form std::to_string gives for
                // the address constants in the expected lists. For the bare names r4 holds
                // whatever was left in the register, so logging it would make the comparison
                // depend on unrelated code.
                log.push_back(bare.count(name) ? name : name + " " + std::to_string(static_cast<uint32_t>(ctx->r4)));
            }));
        }
        // This stub also has to answer, so it stands apart from the loop. It reads answer_cpu at
        // the time of the call, which lets a test set the answer after the fixture has been built.
        stubs.push_back(std::make_unique<support::RoutineStub>(us::frontend::fn::is_cpu_side, [this](uint8_t*, recomp_context* ctx) {
            log.push_back("cpu " + std::to_string(static_cast<uint32_t>(ctx->r4)));
            recomp::write_result(ctx, answer_cpu ? 1u : 0u);
        }));
    }
    static constexpr uint32_t task = 0x80390000;
    bool answer_cpu = false;
    std::vector<std::string> log;
    // Declared after log and therefore destroyed before it, which matters because the stubs'
    // lambdas write to log through this.
    std::vector<std::unique_ptr<support::RoutineStub>> stubs;
};

TEST_F(FormationEntry, ASideWithoutAControllerGetsTheNoticeAndItsPreset) {
    answer_cpu = true;
    // Cleared so that the 96 checked at the end must have been written by the entry itself.
    put_u16(task + 0x20, 0);
    run(s32::fn::formation_editor_entry, task, 0u);
    // The whole list is compared, so an extra call fails as well as a missing one. On this path
    // none of the editor's own steps appear: no team object, no grid, no pak ids. The entry ends
    // by beginning the timed wait rather than the editor's wait.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "cpu 1", "reset_side", "screen " + std::to_string(::us::screens::s32::ram::formation_screen_data),
                       "sprite " + std::to_string(::us::screens::s32::ram::formation_notice_sprite), "draw_states", "layers_a", "layers_b", "layers_12",
                       "preset 1", "finish",
                       "begin " + std::to_string(us::frontend::shared::fn::step_timed_screen_wait.addr.vram)}));
    EXPECT_EQ(s16(task + 0x20), 96);
}

TEST_F(FormationEntry, ASideWithAControllerOpensTheEditorSixFramesLater) {
    run(s32::fn::formation_editor_entry, task, 0u);
    // The set-up is not run here; the entry only hands its address to the wait routine. The log
    // therefore stops after four lines, and the set-up's own steps are checked by a test that
    // calls it directly.
    EXPECT_EQ(log, (std::vector<std::string>{"cpu 1", "note 1", "queue",
                                             "wait " + std::to_string(s32::fn::formation_editor_setup.addr.vram)}));
}

TEST_F(FormationEntry, TheSetUpRunsItsStepsInOrder) {
    put_u8(team() + 0x01, 6);
    run(s32::fn::formation_editor_setup, task, 0u);
    // "sprite" appears twice with different data, the kernel root before the sprite blocks and the
    // formation root after the pak ids, so the argument in the line is what tells them apart.
    // "begin" comes last and names the routine that waits for the entry effect before the frame
    // step starts.
    const std::vector<std::string> expected = {
        "reset_side", "screen " + std::to_string(::us::screens::s32::ram::formation_screen_data), "durations", "repeat 3840", "lineup 1",
        "team_object", "sprite " + std::to_string(::us::frontend::ram::kernel_root_sprite), "blocks 16", "pak_ids",
        "sprite " + std::to_string(::us::screens::s32::ram::formation_root_sprite), "grid " + std::to_string(::us::screens::s32::ram::formation_main_grid), "clip 0", "clip 1", "clip 2",
        "clip 3", "draw_states", "layers_a", "layers_b", "layers_12", "finish",
        "begin " + std::to_string(s32::fn::formation_editor_wait_entry.addr.vram)};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(u16(0x8013DF14), 1u);
    // The work state is set up and the shown formation loaded from the copy of the team's table.
    EXPECT_EQ(u8(::us::screens::s32::ram::shown_formation.addr), 6u);
    EXPECT_EQ(u8(::us::screens::s32::ram::slot_cursor.addr), 11u);
    // Formation 6 begins 6 * 66 = 396 bytes into the team's table. The entry is written after the
    // first run, so the second run has to copy the table again and load formation 6 from the copy
    // for slot 0 to read 12 and -40.
    set_entry(team() + 0x7F4 + 6 * 66, 12, -40, 0x81, 0);
    log.clear();
    run(s32::fn::formation_editor_setup, task, 0u);
    EXPECT_EQ(s16(::us::screens::s32::ram::slot_x.addr), 12);
    EXPECT_EQ(s16(::us::screens::s32::ram::slot_y.addr), -40);
}

TEST_F(FormationWork, TheTeamObjectStartsSmallAndTransparent) {
    constexpr uint32_t object = 0x80500000;
    // Both fields start with bits set so that clearing is visible: the flag word must lose exactly
    // 0x4000 and 0x0080, which makes 0xFFFFFFFF into 0xFFFFBF7F, and the halfword at 0x94 must
    // fall from 0xFF to 0.
    put_u32(object + 0x28, 0xFFFFFFFF);
    put_u16(object + 0x94, 0xFF);
    support::RoutineStub create{us::frontend::fn::create_team_object_current_side,
                                [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, object); }};
    run(s32::fn::create_formation_team_object);
    // The returned address has to be kept in this word, because hold_formation_team_object later
    // takes the object from there.
    EXPECT_EQ(u32(::us::screens::s32::ram::team_object_word.addr), object);
    EXPECT_EQ(static_cast<uint32_t>(create.calls()[0].ctx.r4), 0u);
    EXPECT_EQ(static_cast<uint32_t>(create.calls()[0].ctx.r5), 0u);
    EXPECT_EQ(u32(object + 0x28), 0xFFFFBF7Fu);
    EXPECT_EQ(u32(object + 0x0C), 0x3A83126Fu);
    EXPECT_EQ(u32(object + 0x10), 0x3A83126Fu);
    EXPECT_EQ(u16(object + 0x94), 0u);
}

// The resets against a model of the default tables: formation default k gives x = k, y = -2k,
// role byte 0x85 for odd k (0x05 for even) and option k mod 7; team t's slot i gives x = 100 + i,
// y = -100 - i, role byte 0x80 for even i, option 50 + i; the reference formation is 4.
class FormationDefaults : public FormationWork {
protected:
    static constexpr uint32_t reference = 4;
    FormationDefaults() {
        // Team 7 is the value that by_slot expects in r4 on each call, so a reset that asked for
        // another team would fail inside the stub.
        put_u8(us::frontend::shared::ram::formation_screen_team.addr, 7);
        for (uint32_t i = 0; i < work_bytes; i++) {
            // The fill stays between 0x40 and 0x7C, so bit 0x80 is clear in every byte at the
            // start. A mark that a reset sets is then sure to show.
            put_u8(work_copy + i, static_cast<uint8_t>(0x40 + (i * 13) % 61));
        }
        for (uint32_t i = 0; i < work_bytes; i++) {
            before.push_back(u8(work_copy + i));
        }
    }
    // Stub for the default tables, which take one running entry index from 0 to 186 in r4 rather
    // than a formation and a slot. The stub is returned as a temporary and so built directly in
    // the member it initialises.
    template <typename F>
    support::RoutineStub by_entry(recomp::fn_addr routine, F f) {
        return support::RoutineStub(routine, [f](uint8_t*, recomp_context* ctx) {
            recomp::write_result(ctx, static_cast<uint32_t>(f(static_cast<int16_t>(ctx->r4))));
        });
    }
    // Stub for the team's own values, which take the team in r4 and a slot in r5. These are used
    // for the reference formation only, while the other sixteen come from the by_entry stubs.
    template <typename F>
    support::RoutineStub by_slot(recomp::fn_addr routine, F f) {
        return support::RoutineStub(routine, [f](uint8_t*, recomp_context* ctx) {
            EXPECT_EQ(static_cast<int8_t>(ctx->r4), 7);
            recomp::write_result(ctx, static_cast<uint32_t>(f(static_cast<int8_t>(ctx->r5))));
        });
    }
    // The byte the model expects at byte b of entry k after the reset `which`.
    uint8_t expected(uint32_t which, uint32_t k, uint32_t b) const {
        // k is the running entry index, so k / 11 is the formation and k % 11 the slot. Entry 46
        // is formation 4, slot 2, and so belongs to the reference formation.
        const uint32_t i = k % 11;
        const bool ref = k / 11 == reference;
        const uint8_t old = before[6 * k + b];
        // Halfwords lie high byte first, so an even b asks for the upper half. Entry 46 has y =
        // -102, which is 0xFF9A: byte 2 must be 0xFF and byte 3 must be 0x9A.
        const auto half = [&](int32_t v) { return static_cast<uint8_t>(b % 2 == 0 ? (v >> 8) & 0xFF : v & 0xFF); };
        if ((which == 2 || which == 5) && b < 2) {
            return half(ref ? 100 + int32_t(i) : int32_t(k));
        }
        if ((which == 2 || which == 5) && b < 4) {
            return half(ref ? -100 - int32_t(i) : -2 * int32_t(k));
        }
        if ((which == 3 || which == 5) && b == 4) {
            // Only bit 0x80 is taken from the defaults and the low seven bits stay as they were.
            // Entry 1 holds 0x48 in byte 4 before the reset and must hold 0xC8 after it, although
            // the default byte is 0x85.
            const uint8_t mark = ref ? (i % 2 == 0 ? 0x80 : 0) : (k % 2 == 1 ? 0x80 : 0);
            return static_cast<uint8_t>((old & 0x7F) | mark);
        }
        if ((which == 4 || which == 5) && b == 5) {
            // The options follow the same split: slot 2 of the reference formation gets 52, while
            // entry 10, in formation 0, gets 10 mod 7 = 3.
            return static_cast<uint8_t>(ref ? 50 + i : k % 7);
        }
        // Reached for each byte the chosen reset does not own, for example the positions during a
        // marks reset; these must keep their old value.
        return old;
    }

    std::vector<uint8_t> before;
    support::RoutineStub ref_stub{us::frontend::shared::fn::get_current_team_formation,
                                  [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, reference); }};
    support::RoutineStub fx = by_entry(us::frontend::shared::fn::get_formation_entry_x, [](int16_t k) { return int32_t(k); });
    support::RoutineStub fy = by_entry(us::frontend::shared::fn::get_formation_entry_y, [](int16_t k) { return -2 * int32_t(k); });
    // The low bits of 0x85 and 0x05 are there to be ignored. If a reset copied the whole byte, the
    // role in the work copy would be lost and the model would disagree.
    support::RoutineStub f4 = by_entry(us::frontend::shared::fn::get_formation_entry_byte4, [](int16_t k) { return k % 2 ? 0x85 : 0x05; });
    support::RoutineStub f5 = by_entry(us::frontend::shared::fn::get_formation_default_option_byte, [](int16_t k) { return k % 7; });
    support::RoutineStub tx = by_slot(us::frontend::shared::fn::get_team_slot_x, [](int8_t i) { return 100 + i; });
    support::RoutineStub ty = by_slot(us::frontend::shared::fn::get_team_slot_y, [](int8_t i) { return -100 - i; });
    support::RoutineStub t4 = by_slot(us::frontend::shared::fn::get_team_slot_byte4, [](int8_t i) { return i % 2 ? 0x00 : 0x80; });
    support::RoutineStub t5 = by_slot(us::frontend::shared::fn::get_team_slot_byte5, [](int8_t i) { return 50 + i; });
};

TEST_F(FormationDefaults, EachResetRewritesAllSeventeenFormationsAsTheModelDoes) {
    // The numbers match the choices of the defaults item and are what the model takes as `which`:
    // 2 rewrites positions, 3 marks, 4 options, and 5 all three. Choice 1 leaves the table alone
    // and is checked after the loop.
    const std::pair<recomp::fn_addr, uint32_t> resets[] = {{s32::fn::reset_formation_positions, 2},
                                                           {s32::fn::reset_formation_marks, 3},
                                                           {s32::fn::reset_formation_options, 4},
                                                           {s32::fn::reset_formation_all, 5}};
    for (const auto& reset : resets) {
        SCOPED_TRACE(reset.second);
        // Each reset starts again from the same table. Otherwise the bytes left by the one before
        // would be compared with the original values and fail.
        for (uint32_t i = 0; i < work_bytes; i++) {
            put_u8(work_copy + i, before[i]);
        }
        // Zero differs from the reference formation 4, so it shows which resets select that
        // formation: only the full one does, and the three partial ones leave both bytes alone.
        put_u8(::us::screens::s32::ram::shown_formation.addr, 0);
        put_u8(::us::screens::s32::ram::chosen_formation.addr, 0);
        run(reset.first);
        for (uint32_t k = 0; k < 187; k++) {
            for (uint32_t b = 0; b < 6; b++) {
                ASSERT_EQ(u8(work_copy + 6 * k + b), expected(reset.second, k, b)) << "entry " << k << " byte " << b;
            }
        }
        EXPECT_EQ(u8(::us::screens::s32::ram::shown_formation.addr), reset.second == 5 ? reference : 0u);
        EXPECT_EQ(u8(::us::screens::s32::ram::chosen_formation.addr), reset.second == 5 ? reference : 0u);
    }
    // The table still holds the result of the full reset, the last one in the loop, so the model
    // for 5 is the right comparison: this routine may change the two formation bytes but nothing
    // in the table.
    run(s32::fn::reset_to_reference_formation);
    EXPECT_EQ(u8(::us::screens::s32::ram::shown_formation.addr), reference);
    EXPECT_EQ(u8(::us::screens::s32::ram::chosen_formation.addr), reference);
    for (uint32_t i = 0; i < work_bytes; i++) {
        ASSERT_EQ(u8(work_copy + i), expected(5, i / 6, i % 6));
    }
}

// The formation list with the sounds, the flag words and the grid recorded in one log.
class FormationList : public FormationWork {
protected:
    FormationList() {
        for (uint32_t f = 0; f < 17; f++) {
            // x of slot 0 is 100 plus the formation number, so reading slot_x after a step tells
            // which formation was loaded; 103 means formation 3.
            put_u16(entry(work_copy, f, 0), static_cast<uint16_t>(100 + f));
        }
    }
    // Makes a stub that logs its name, followed by r4 when arg is set. Only the pointer to the
    // name is captured, so the name has to outlive the stub, as the string literals used below do.
    support::RoutineStub logged(recomp::fn_addr routine, const char* name, bool arg) {
        return support::RoutineStub(routine, [this, name, arg](uint8_t*, recomp_context* ctx) {
            log.push_back(arg ? std::string(name) + " " + std::to_string(static_cast<uint32_t>(ctx->r4)) : name);
        });
    }
    void cursor(uint8_t row, uint8_t scroll) {
        put_u8(::us::screens::s32::ram::list_row.addr, row);
        put_u8(::us::screens::s32::ram::list_scroll.addr, scroll);
    }
    // Has to stay above the stubs: members are destroyed in reverse order, so the log outlives the
    // lambdas that write to it.
    std::vector<std::string> log;
    support::RoutineStub s256 = logged(us::frontend::fn::request_sound_256, "sound 256", false);
    support::RoutineStub s257 = logged(us::frontend::fn::request_sound_257, "sound 257", false);
    support::RoutineStub s258 = logged(us::frontend::fn::request_sound_258, "sound 258", false);
    support::RoutineStub flag_a = logged(us::frontend::fn::set_fe_flag_a, "A", true);
    support::RoutineStub flag_b = logged(us::frontend::fn::set_fe_flag_b, "B", true);
    support::RoutineStub grid = logged(us::frontend::fn::load_menu_grid, "grid", false);
};

TEST_F(FormationList, TheCursorWalksTheSeventeenFormationsThroughSevenRows) {
    struct walk_case {
        bool down;
        uint8_t row, scroll;
        uint8_t new_row, new_scroll;
        std::vector<std::string> log;
    };
    // Seven rows over seventeen formations leave scroll values 0 to 10. A move inside the rows
    // logs "A 4"; a move at the edge row scrolls instead and logs "A 5" going up or "A 6" going
    // down. At either end nothing is logged, neither sound nor flag.
    const std::vector<walk_case> cases = {
        {false, 3, 2, 2, 2, {"sound 257", "A 4"}},
        {false, 0, 2, 0, 1, {"sound 257", "A 5"}},
        {false, 0, 0, 0, 0, {}},
        {true, 2, 10, 3, 10, {"sound 257", "A 4"}},
        {true, 6, 9, 6, 10, {"sound 257", "A 6"}},
        {true, 6, 10, 6, 10, {}},
    };
    for (const walk_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.down << " row " << int(c.row) << " scroll " << int(c.scroll));
        log.clear();
        cursor(c.row, c.scroll);
        // 0xEE is no formation, so the refused moves at both ends are also seen to write the
        // formation under the cursor again.
        put_u8(::us::screens::s32::ram::shown_formation.addr, 0xEE);
        run(c.down ? s32::fn::formation_list_down_handler : s32::fn::formation_list_up_handler);
        EXPECT_EQ(log, c.log);
        EXPECT_EQ(u8(::us::screens::s32::ram::list_row.addr), c.new_row);
        EXPECT_EQ(u8(::us::screens::s32::ram::list_scroll.addr), c.new_scroll);
        // The formation under the cursor is selected and its slots loaded, moved or not.
        const uint32_t shown = c.new_row + c.new_scroll;
        EXPECT_EQ(u8(::us::screens::s32::ram::shown_formation.addr), shown);
        EXPECT_EQ(s16(::us::screens::s32::ram::slot_x.addr), static_cast<int16_t>(100 + shown));
    }
    cursor(6, 12); // past the list's end: 18 wraps to 1
    // Run directly because the handlers stop at row 6 and scroll 10, a sum of 16, and so never
    // reach the wrap themselves.
    run(s32::fn::select_formation_from_list);
    EXPECT_EQ(u8(::us::screens::s32::ram::shown_formation.addr), 1u);
}

TEST_F(FormationList, AKeepsTheFormationUnderTheCursorAndBRestoresTheChosenOne) {
    // The chosen formation 3 has row 2 and scroll 1 in the tables. Initialising the cursor reads
    // that pair and saving it sets aside what B brings back, so the two calls must come in this
    // order.
    put_u8(::us::screens::s32::ram::chosen_formation.addr, 3);
    put_u8(::us::screens::s32::ram::formation_list_rows.addr + 3, 2);
    put_u8(::us::screens::s32::ram::formation_list_scrolls.addr + 3, 1);
    run(s32::fn::init_formation_list_cursor);
    run(s32::fn::save_formation_list_cursor);
    EXPECT_EQ(u8(::us::screens::s32::ram::list_row.addr), 2u);
    EXPECT_EQ(u8(::us::screens::s32::ram::list_scroll.addr), 1u);
    // Simulates browsing: the cursor moves to 5 + 4 = 9 and that formation is shown, while the
    // chosen one and the saved cursor stay behind. B must undo the first two from the last two.
    cursor(5, 4);
    put_u8(::us::screens::s32::ram::shown_formation.addr, 9);
    put_u8(us::frontend::ram::menu_level_1.addr, 1);
    put_u8(us::screens::prematch::ram::small_page_open.addr, 1);
    put_u8(us::frontend::shared::ram::sprite_fade_in_flag.addr, 0);
    run(s32::fn::formation_list_b_handler);
    // B logs no confirm sound, but it does log "A 4" because it puts another formation back on
    // show. A, further down, logs the sound instead and no "A 4", since the formation it keeps is
    // already shown.
    EXPECT_EQ(log, (std::vector<std::string>{"A 4", "grid", "B 1"}));
    EXPECT_EQ(u8(::us::screens::s32::ram::shown_formation.addr), 3u);
    EXPECT_EQ(u8(::us::screens::s32::ram::chosen_formation.addr), 3u);
    EXPECT_EQ(u8(::us::screens::s32::ram::list_row.addr), 2u);
    EXPECT_EQ(u8(::us::screens::s32::ram::list_scroll.addr), 1u);
    EXPECT_EQ(s16(::us::screens::s32::ram::slot_x.addr), 103);
    EXPECT_EQ(u8(us::frontend::ram::menu_level_1.addr), 0u);
    EXPECT_EQ(u8(us::screens::prematch::ram::small_page_open.addr), 0u);
    EXPECT_EQ(u8(us::frontend::shared::ram::sprite_fade_in_flag.addr), 1u);
    log.clear();
    // The formation kept is the shown one, so chosen_formation has to go from 3 to 12 here even
    // though the list cursor does not point at 12.
    put_u8(::us::screens::s32::ram::shown_formation.addr, 12);
    put_u8(us::frontend::ram::menu_level_1.addr, 1);
    run(s32::fn::formation_list_a_handler);
    EXPECT_EQ(log, (std::vector<std::string>{"sound 256", "grid", "B 1"}));
    EXPECT_EQ(u8(::us::screens::s32::ram::chosen_formation.addr), 12u);
    EXPECT_EQ(u8(us::frontend::ram::menu_level_1.addr), 0u);
}

TEST_F(FormationList, TheInformationListKeepsEntriesOneToTenAndItsPagesWrap) {
    struct walk_case {
        bool down;
        uint8_t row, scroll, new_row, new_scroll;
        std::vector<std::string> log;
    };
    put_u8(us::frontend::ram::menu_level_1.addr, 1);
    // The list shows five rows, and row plus scroll is the entry number. The scroll runs from 1 to
    // 6, which gives entries 0 + 1 = 1 up to 4 + 6 = 10. Only a move that scrolls adds a flag
    // request, "A 16" going up and "A 32" going down.
    const std::vector<walk_case> cases = {
        {false, 2, 3, 1, 3, {"sound 257"}},  {false, 0, 3, 0, 2, {"sound 257", "A 16"}}, {false, 0, 1, 0, 1, {}},
        {true, 3, 6, 4, 6, {"sound 257"}},   {true, 4, 5, 4, 6, {"sound 257", "A 32"}},  {true, 4, 6, 4, 6, {}},
    };
    for (const walk_case& c : cases) {
        log.clear();
        put_u8(::us::screens::s32::ram::info_row.addr, c.row);
        put_u8(::us::screens::s32::ram::info_scroll.addr, c.scroll);
        run(c.down ? s32::fn::info_list_down_handler : s32::fn::info_list_up_handler);
        EXPECT_EQ(log, c.log);
        EXPECT_EQ(u8(::us::screens::s32::ram::info_row.addr), c.new_row);
        EXPECT_EQ(u8(::us::screens::s32::ram::info_scroll.addr), c.new_scroll);
    }
    // A opens entry 2 + 1 = 3 on its first page; its three pages wrap both ways.
    constexpr uint32_t counts = 0x80740000;
    // The page counts are reached through a pointer and indexed by entry number, so the count for
    // entry 3 is the byte at counts + 3.
    put_u32(s32::ram::information_page_counts.addr, counts);
    put_u8(counts + 3, 3);
    put_u8(us::frontend::ram::menu_level2.addr, 6);
    put_u8(::us::screens::s32::ram::info_scroll.addr, 2);
    put_u8(::us::screens::s32::ram::info_row.addr, 1);
    // Starting on page 2 shows that opening an entry goes back to page 0 and does not keep the
    // page of the entry read before.
    put_u8(::us::screens::s32::ram::info_page.addr, 2);
    log.clear();
    run(s32::fn::info_list_a_handler);
    EXPECT_EQ(u8(us::frontend::ram::menu_level_1.addr), 3u);
    EXPECT_EQ(u8(::us::screens::s32::ram::info_page.addr), 0u);
    std::vector<int> pages;
    // Three steps back from page 0 wrap to 2 and then fall to 1 and 0; three steps forward give 1,
    // 2 and wrap to 0. Both directions end where they started.
    for (const bool next : {false, false, false, true, true, true}) {
        run(next ? s32::fn::formation_page_next_handler : s32::fn::formation_page_back_handler);
        pages.push_back(u8(::us::screens::s32::ram::info_page.addr));
    }
    EXPECT_EQ(pages, (std::vector<int>{2, 1, 0, 1, 2, 0}));
    // The moves of the list are refused while a page is shown; B goes back to the list, then to the menu.
    run(s32::fn::info_list_down_handler);
    EXPECT_EQ(u8(::us::screens::s32::ram::info_row.addr), 1u);
    log.clear();
    run(s32::fn::info_list_b_handler);
    EXPECT_EQ(u8(us::frontend::ram::menu_level_1.addr), 1u);
    // With the list on show again the page handler must do nothing, so the page stays 0 instead of
    // going to 1.
    run(s32::fn::formation_page_next_handler);
    EXPECT_EQ(u8(::us::screens::s32::ram::info_page.addr), 0u);
    run(s32::fn::info_list_b_handler);
    EXPECT_EQ(u8(us::frontend::ram::menu_level_1.addr), 0u);
    // The two B presses differ: the first, from a page to the list, logs only "A 64", and the
    // second, from the list to the menu, logs the grid and "B 1". The refused page step between
    // them logs nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"A 64", "grid", "B 1"}));
}

TEST_F(FormationList, TheTogglesAndThePlateModeAnswerOnlyInTheirItems) {
    support::RoutineStub cycle = logged(us::frontend::shared::fn::cycle_byte_80130850, "cycle", false);
    struct toggle_case {
        uint8_t state, item;
        bool flips;
    };
    // The items just outside the accepted range are tried with 1 and 6, and its two ends with 2
    // and 5. The first case has a fitting item but state 0, where the menu itself is active, and
    // must be refused too.
    for (const toggle_case& c : {toggle_case{0, 2, false}, {2, 1, false}, {2, 6, false}, {2, 2, true}, {4, 5, true}}) {
        put_u8(us::frontend::ram::menu_level_1.addr, c.state);
        put_u8(us::frontend::ram::menu_level2.addr, c.item);
        // The two choices start at opposite values, so a flip is seen once from 0 to 1 and once
        // from 1 to 0; writing a constant would fail one of the checks.
        put_u8(us::frontend::shared::ram::state_script_choices + 1, 0);
        put_u8(us::frontend::shared::ram::badge_pair_choices + 1, 1);
        // A toggle also raises a trigger byte to 1. The frame step takes a trigger of 1 back to 0,
        // so the bytes are cleared here for each case by hand.
        put_u8(0x802AC1B9, 0);
        put_u8(0x802AC1BA, 0);
        run(s32::fn::formation_toggle_b_handler);
        run(s32::fn::formation_toggle_a_handler);
        EXPECT_EQ(u8(us::frontend::shared::ram::state_script_choices + 1), c.flips ? 1u : 0u);
        EXPECT_EQ(u8(us::frontend::shared::ram::badge_pair_choices + 1), c.flips ? 0u : 1u);
        EXPECT_EQ(u8(0x802AC1B9), c.flips ? 1u : 0u);
        EXPECT_EQ(u8(0x802AC1BA), c.flips ? 1u : 0u);
    }
    struct plate_case {
        uint8_t state, item;
        bool cycles;
    };
    // State and item count together: item 2 cycles in state 3 but not in state 2, and state 3
    // accepts item 2 but not item 3. When it does cycle, the sound comes first.
    for (const plate_case& c : {plate_case{3, 2, true}, {4, 4, true}, {4, 5, true}, {2, 2, false}, {3, 3, false}}) {
        log.clear();
        put_u8(us::frontend::ram::menu_level_1.addr, c.state);
        put_u8(us::frontend::ram::menu_level2.addr, c.item);
        run(s32::fn::formation_plate_mode_handler);
        const std::vector<std::string> expected =
            c.cycles ? std::vector<std::string>{"sound 258", "cycle"} : std::vector<std::string>{};
        EXPECT_EQ(log, expected);
    }
}

TEST_F(FormationList, TheDispatchersForwardToTheOpenItemsHandler) {
    // Recorders for the six item tables: table t, item i at 0x80380000 + 0x100 t + 0x10 i.
    const uint32_t tables[] = {::us::screens::s32::ram::item_a_handlers.addr, ::us::screens::s32::ram::item_b_handlers.addr, ::us::screens::s32::ram::item_up_handlers.addr, ::us::screens::s32::ram::item_down_handlers.addr, ::us::screens::s32::ram::item_left_handlers.addr, ::us::screens::s32::ram::item_right_handlers.addr};
    std::vector<std::unique_ptr<support::RoutineStub>> handlers;
    for (uint32_t t = 0; t < 6; t++) {
        // Item numbers start at 1 while the tables start at 0, so item i + 1 finds its handler in
        // word i.
        for (uint32_t i = 0; i < 9; i++) {
            // Each table word gets its own address, and the stub there names its table and item.
            // Table 2, word 1 is 0x80380210 and logs "item 2 table 2". Nine handlers take 0x90
            // bytes, so the blocks of 0x100 do not overlap.
            const uint32_t at = 0x80380000 + 0x100 * t + 0x10 * i;
            put_u32(tables[t] + 4 * i, at);
            handlers.push_back(std::make_unique<support::RoutineStub>(recomp::fn_addr{at}, [this, t, i](uint8_t*, recomp_context*) {
                log.push_back("item " + std::to_string(i + 1) + " table " + std::to_string(t));
            }));
        }
    }
    // Logs the current choice from r4 and the direction from r6, 0 for up and 1 for down. It
    // answers 7, a value no case starts with, so a 7 in top_choice proves that the dispatcher
    // stored the answer.
    support::RoutineStub move{us::frontend::fn::move_menu_cursor, [this](uint8_t*, recomp_context* ctx) {
                                  log.push_back("move " + std::to_string(ctx->r4) + " " + std::to_string(ctx->r6));
                                  recomp::write_result(ctx, 7u);
                              }};
    struct dispatch_case {
        recomp::fn_addr handler;
        uint8_t state, item, menu_active;
        std::vector<std::string> log;
        uint8_t cursor;
    };
    // In state 0 the dispatchers serve the menu: up and down move its cursor, B sets it to 0 and
    // left does nothing. In any other state tried here the button goes to the open item's handler
    // and the menu cursor stays at 4.
    const std::vector<dispatch_case> cases = {
        {s32::fn::formation_b_handler, 0, 0, 1, {}, 0},
        {s32::fn::formation_b_handler, 1, 6, 0, {"item 6 table 1"}, 4},
        {s32::fn::formation_up_handler, 0, 0, 1, {"move 4 0"}, 7},
        {s32::fn::formation_down_handler, 0, 0, 1, {"move 4 1"}, 7},
        {s32::fn::formation_up_handler, 3, 2, 0, {"item 2 table 2"}, 4},
        {s32::fn::formation_down_handler, 1, 9, 0, {"item 9 table 3"}, 4},
        {s32::fn::formation_left_handler, 0, 0, 1, {}, 4},
        {s32::fn::formation_left_handler, 2, 3, 0, {"item 3 table 4"}, 4},
        {s32::fn::formation_right_handler, 4, 5, 0, {"item 5 table 5"}, 4},
    };
    for (const dispatch_case& c : cases) {
        log.clear();
        put_u8(us::screens::prematch::ram::top_choice.addr, 4);
        put_u8(us::frontend::ram::menu_level_1.addr, c.state);
        put_u8(us::frontend::ram::menu_level2.addr, c.item);
        put_u8(us::frontend::shared::ram::sprite_fade_in_flag.addr, c.menu_active);
        run(c.handler, 0x80390000u, 0u);
        EXPECT_EQ(log, c.log);
        EXPECT_EQ(u8(us::screens::prematch::ram::top_choice.addr), c.cursor);
    }
    put_u8(us::frontend::ram::menu_level_1.addr, 1);
    put_u8(us::frontend::ram::menu_level2.addr, 0);
    // An open state with item 0 has no handler, since the lookup uses item - 1 and would read the
    // word before the table. It has to stop with an error instead.
    EXPECT_THROW(run(s32::fn::formation_b_handler, 0x80390000u, 0u), support::FatalError);
}

TEST_F(FormationList, TheDefaultsItemConfirmsAResetBeforeRunningIt) {
    const std::pair<recomp::fn_addr, const char*> resets[] = {{s32::fn::reset_to_reference_formation, "reset 1"},
                                                              {s32::fn::reset_formation_positions, "reset 2"},
                                                              {s32::fn::reset_formation_marks, "reset 3"},
                                                              {s32::fn::reset_formation_options, "reset 4"},
                                                              {s32::fn::reset_formation_all, "reset 5"}};
    std::vector<std::unique_ptr<support::RoutineStub>> stubs;
    for (const auto& reset : resets) {
        const std::string name = reset.second;
        stubs.push_back(std::make_unique<support::RoutineStub>(reset.first, [this, name](uint8_t*, recomp_context*) { log.push_back(name); }));
    }
    // The store is stubbed as well, so that the log shows it happening after the reset and the "A
    // 4" request.
    stubs.push_back(std::make_unique<support::RoutineStub>(s32::fn::store_formation_slots, [this](uint8_t*, recomp_context*) { log.push_back("store"); }));
    support::RoutineStub left = logged(us::frontend::shared::fn::move_cursor_851_dir2, "confirm left", false);
    support::RoutineStub right = logged(us::frontend::shared::fn::move_cursor_851_dir3, "confirm right", false);
    // Answers the choice plus one whatever the direction, so both up and down turn 2 into 3; the
    // direction is checked through the log line alone.
    support::RoutineStub move{us::frontend::fn::move_menu_cursor, [this](uint8_t*, recomp_context* ctx) {
                                  log.push_back("move " + std::to_string(ctx->r4) + " dir " + std::to_string(ctx->r6));
                                  recomp::write_result(ctx, static_cast<uint32_t>(ctx->r4 + 1));
                              }};
    struct defaults_case {
        uint8_t state, choice, confirm;
        recomp::fn_addr button;
        uint8_t next_state, next_choice, next_confirm;
        std::vector<std::string> log;
    };
    // State 1 is the list of choices and state 3 the confirmation, where cursor 1 means no and 0
    // means yes. Opening the confirmation sets the cursor to 1, so pressing A twice without moving
    // it resets nothing. Choice 0 leaves for the menu at once. B steps back from the confirmation
    // but, in the list, only returns the choice to 0.
    const std::vector<defaults_case> cases = {
        {1, 2, 0, s32::fn::defaults_down_handler, 1, 3, 0, {"move 2 dir 1"}},
        {1, 2, 0, s32::fn::defaults_up_handler, 1, 3, 0, {"move 2 dir 0"}},
        {1, 0, 0, s32::fn::defaults_a_handler, 0, 0, 0, {"sound 256", "grid", "B 1"}},
        {1, 3, 0, s32::fn::defaults_a_handler, 3, 3, 1, {"sound 256"}},
        {1, 3, 0, s32::fn::defaults_b_handler, 1, 0, 0, {}},
        {3, 3, 1, s32::fn::defaults_up_handler, 3, 3, 1, {}},
        {3, 3, 1, s32::fn::defaults_left_handler, 3, 3, 1, {"confirm left"}},
        {3, 3, 1, s32::fn::defaults_right_handler, 3, 3, 1, {"confirm right"}},
        {3, 3, 1, s32::fn::defaults_b_handler, 1, 3, 1, {}},
        {3, 3, 1, s32::fn::defaults_a_handler, 1, 3, 1, {"sound 256"}},
        {3, 3, 0, s32::fn::defaults_a_handler, 1, 3, 0, {"sound 256", "reset 3", "A 4", "store"}},
        {3, 5, 0, s32::fn::defaults_a_handler, 1, 5, 0, {"sound 256", "reset 5", "A 4", "store"}},
    };
    for (const defaults_case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.state) << " " << int(c.choice) << " " << int(c.confirm));
        log.clear();
        put_u8(us::frontend::ram::menu_level_1.addr, c.state);
        put_u8(us::frontend::ram::menu_level2.addr, 9);
        put_u8(s32::ram::defaults_choice.addr, c.choice);
        put_u8(us::frontend::shared::ram::menu_cursor.addr, c.confirm);
        run(c.button, 0x80390000u, 0u);
        EXPECT_EQ(log, c.log);
        EXPECT_EQ(u8(us::frontend::ram::menu_level_1.addr), c.next_state);
        EXPECT_EQ(u8(s32::ram::defaults_choice.addr), c.next_choice);
        EXPECT_EQ(u8(us::frontend::shared::ram::menu_cursor.addr), c.next_confirm);
    }
}

// The frame step with its neighbours recorded: the layers, the menu reader (answering the code
// the test sets) and one recorder per handler of the screen's table.
class FormationFrameStep : public FormationWork {
protected:
    static constexpr uint32_t handlers = 0x80380000;
    static constexpr uint32_t task = 0x80390000, object = 0x80390100;
    FormationFrameStep() {
        // Gives each of the fifteen menu codes its own handler address and recorder. The loop
        // variable hides the member of the same name: the recorders capture this loop's value,
        // while the reader stub below answers with the member.
        for (uint32_t code = 0; code < 15; code++) {
            put_u32(::us::screens::s32::ram::formation_handler_table.addr + 4 * code, handlers + 0x10 * code);
            recorders.push_back(std::make_unique<support::RoutineStub>(
                recomp::fn_addr{handlers + 0x10 * code}, [this, code](uint8_t*, recomp_context* ctx) {
                    // Whichever handler is chosen, it must receive the frame step's own two
                    // arguments unchanged.
                    EXPECT_EQ(static_cast<uint32_t>(ctx->r4), task);
                    EXPECT_EQ(static_cast<uint32_t>(ctx->r5), object);
                    called.push_back(static_cast<int>(code));
                }));
        }
        // The record holds a pointer to the button word, and the frame step has to follow it: the
        // reader is expected to get the halfword 0x8000, not an address.
        put_u32(us::ram::setup_repeat_record.addr, us::frontend::ram::pressed_buttons);
        put_u16(us::frontend::ram::pressed_buttons, 0x8000);
    }
    void step() { run(s32::fn::formation_editor_frame_step, task, object); }

    std::vector<int> called;
    std::vector<std::unique_ptr<support::RoutineStub>> recorders;
    // Read when the reader stub is called, so a test may change it between two steps.
    uint8_t code = 0;
    uint16_t buttons_seen = 0;
    support::RoutineStub scroll{us::frontend::shared::fn::scroll_screen_layers_3_4};
    support::RoutineStub update{us::frontend::shared::fn::update_screen_layers_1_2};
    support::RoutineStub reader{us::frontend::fn::read_menu_input15, [this](uint8_t*, recomp_context* ctx) {
                                    buttons_seen = static_cast<uint16_t>(ctx->r4);
                                    recomp::write_result(ctx, uint32_t{code});
                                }};
    support::RoutineStub next_step{us::frontend::fn::set_next_step};
};

TEST_F(FormationFrameStep, OneHandlerAFrameByTheMenuCodeOrTheForcedFirst) {
    code = 9;
    step();
    EXPECT_EQ(called, std::vector<int>{9});
    EXPECT_EQ(buttons_seen, 0x8000u);
    // The forced frame must run handler 0 without asking the reader at all, so its count stays at
    // 1 and the code 4 is not used up. The flag clears itself, and the next step then runs handler
    // 4.
    put_u8(::us::screens::s32::ram::force_first_handler.addr, 1);
    code = 4;
    step();
    EXPECT_EQ(called, (std::vector<int>{9, 0}));
    EXPECT_EQ(reader.call_count(), 1u);
    EXPECT_EQ(u8(::us::screens::s32::ram::force_first_handler.addr), 0u);
    step();
    EXPECT_EQ(called, (std::vector<int>{9, 0, 4}));
    // The layers are moved on in all three frames, the forced one included; only the choice of
    // handler is skipped by the flag.
    EXPECT_EQ(scroll.call_count(), 3u);
    EXPECT_EQ(update.call_count(), 3u);
}

TEST_F(FormationFrameStep, TheCursorChangeAndTheTriggersLastOneFrame) {
    // The step compares the menu cursor with the copy at 0x802AC1B5 and then updates that copy.
    // The first step sees a new value of 3 and raises the change byte, and the second finds both
    // equal and lowers it.
    put_u8(us::screens::prematch::ram::top_choice.addr, 3);
    // Of the two trigger bytes, the one at 1 has had its frame and goes to 0, while the one at 2
    // must be left alone. The clearing is for the value 1 and not for anything non-zero.
    put_u8(0x802AC1B9, 1);
    put_u8(0x802AC1BA, 2);
    step();
    EXPECT_EQ(u8(::us::screens::s32::ram::change_bytes.addr), 1u);
    EXPECT_EQ(u8(0x802AC1B5), 3u);
    EXPECT_EQ(u8(0x802AC1B9), 0u);
    EXPECT_EQ(u8(0x802AC1BA), 2u);
    step();
    EXPECT_EQ(u8(::us::screens::s32::ram::change_bytes.addr), 0u);
}

TEST_F(FormationFrameStep, TheStickMovesOnlyWhileASlotOrALineIsBeingMoved) {
    put_u8(::us::screens::s32::ram::slot_cursor.addr, 2);
    put_u8(::us::screens::s32::ram::line_cursor.addr, 0);
    put_u8(::us::screens::s32::ram::line_of_cursor.addr, 1);
    put_u8(::us::screens::s32::ram::shown_formation.addr, 0);
    set_entry(entry(work_copy, 0, 5), 0, 0, 0x01, 0);
    struct move_case {
        uint8_t state, item;
        int16_t slot2_x, slot5_x;
    };
    stick(60, 0); // x +10 a frame
    // Only state 4 moves anything, with item 2 for the slot and item 3 for the line. The last two
    // cases change one of the two conditions at a time and must leave both slots at 0. The step of
    // 10 is (60 - 10) / 5.
    for (const move_case& c : {move_case{4, 2, 10, 0}, {4, 3, 0, 10}, {3, 2, 0, 0}, {4, 5, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << int(c.state) << " " << int(c.item));
        put_u8(us::frontend::ram::menu_level_1.addr, c.state);
        put_u8(us::frontend::ram::menu_level2.addr, c.item);
        // Positions add up from frame to frame, so both are put back to 0 before each case.
        put_u16(::us::screens::s32::ram::slot_x.addr + 2 * 2, 0);
        put_u16(::us::screens::s32::ram::slot_x.addr + 2 * 5, 0);
        step();
        EXPECT_EQ(s16(::us::screens::s32::ram::slot_x.addr + 2 * 2), c.slot2_x);
        EXPECT_EQ(s16(::us::screens::s32::ram::slot_x.addr + 2 * 5), c.slot5_x);
    }
}

TEST_F(FormationFrameStep, TheFrameStepBeginsOnceTheEntryEffectEnds) {
    // Bit 0 of the status word is what keeps the editor waiting. Bit 1 stays set in both halves of
    // the test, so it must not be mistaken for the wait condition.
    put_u16(us::frontend::ram::fe_status.addr, 0x0003);
    run(s32::fn::formation_editor_wait_entry);
    EXPECT_EQ(next_step.call_count(), 0u);
    put_u16(us::frontend::ram::fe_status.addr, 0x0002);
    run(s32::fn::formation_editor_wait_entry);
    ASSERT_EQ(next_step.call_count(), 1u);
    // The frame step is handed over as the next step and not called from the wait itself, so no
    // handler runs in this frame.
    EXPECT_EQ(static_cast<uint32_t>(next_step.calls()[0].ctx.r4), s32::fn::formation_editor_frame_step.addr.vram);
}

} // namespace
