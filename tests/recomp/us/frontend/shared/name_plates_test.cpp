// Name plates: name codes to banks and pieces against a reference built bank by bank, the squad
// and single-player plate slots, the team code list and its bank task on the live kernel.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "shared_test.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/plates.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace sh = us_test::sh;
using us_test::SharedTest;

constexpr uint32_t database = 0x80350000;
constexpr uint32_t results = 0x80340000;
// Player records are 56 bytes, 22 to a team. Team 7, index 4 is record 158, which lies 8848 bytes
// in, at 0x80352290.
constexpr uint32_t player_address(uint32_t team, uint32_t index) { return database + (team * 22 + index) * 56; }

using Plate = std::pair<int, int>;

// The reference: the codes of each bank counted out in turn.
std::vector<Plate> code_table(bool player) {
    // The three loops below fill 88, 88 and 80 entries, so every value of a code byte has a plate
    // and a lookup by code needs no range check.
    std::vector<Plate> out(256);
    // Four banks of 22 pieces. Code 40 gives bank 1, piece 18.
    for (int c = 0; c < 88; c++) {
        out[c] = {c / 22, c % 22};
    }
    // The code runs on across the bank loop and is not derived from bank and piece, so 88 is bank
    // 4, piece 0 and 175 is bank 7, piece 21.
    int code = 88;
    for (int bank = 4; bank < 8; bank++) {
        for (int piece = 0; piece < 22; piece++) {
            out[code++] = {bank, piece};
        }
    }
    // Bank 8 does not wrap at 22 pieces. Code 200 gives piece 24.
    for (int c = 176; c < 256; c++) {
        out[c] = {8, c - 176};
    }
    // Counting gives code 110 the plate {5, 0}. Players get piece 22 of that bank instead, while
    // team codes keep {5, 0}.
    if (player) {
        out[110] = {5, 22};
    }
    return out;
}

// The plate routines run for real while the calls around them are stubbed. Player lookups land in
// records the test wrote, the two code stubs return values that can be traced to their inputs, and
// image requests are stored instead of loaded.
class NamePlates : public SharedTest {
protected:
    NamePlates() {
        // Arguments arrive in r4 onwards and the result goes back in r2. Team and index are masked
        // to bytes, so whatever the upper register bits hold cannot move the address.
        database_.does([](uint8_t*, recomp_context* c) { c->r2 = player_address(c->r4 & 0xFF, c->r5 & 0xFF); });
        // Adding 100 keeps the result apart from the raw name code. A palette call that shows 177
        // for code 77 must have passed through this routine.
        bank_code_.does([](uint8_t*, recomp_context* c) { c->r2 = 100 + (c->r4 & 0xFF); });
        palette_code_.does([](uint8_t*, recomp_context* c) { c->r2 = c->r5 & 0xFF; });
        // Each request is stored with the current frame, so tests can check its timing as well as
        // its target. The result 768 is also the distance between neighbouring plate buffers, and
        // equals 24 times 32, the size written to image entries.
        requests_.does([this](uint8_t*, recomp_context* c) {
            requested_.push_back({static_cast<int>(c->r4 & 0xFF), static_cast<int>(c->r5 & 0xFF), static_cast<uint32_t>(c->r6), frame_});
            c->r2 = 768;
        });
    }
    struct Request {
        int bank, piece;
        uint32_t destination;
        int frame;
        // Comparing whole requests includes the frame, which stays 0 in tests that never advance
        // it.
        bool operator==(const Request&) const = default;
    };
    // Only these four fields are written and the rest of the record keeps its old bytes. The
    // halfword matters for code 255, and the default origin of 3 leaves a player on the ordinary
    // code mapping.
    void player(uint32_t team, uint32_t index, uint8_t code, uint16_t half = 0, uint8_t origin = 3, uint8_t colour = 0x21) {
        const uint32_t d = player_address(team, index);
        put_u8(d + 0x14, code);
        put_u16(d + 0x0A, half);
        put_u8(d + 0x34, origin);
        put_u8(d + 0x11, colour);
    }
    Plate source(uint32_t team, uint32_t index) {
        run(sh::fn::get_player_plate_source, team, index, results, results + 1);
        return {u8(results), u8(results + 1)};
    }

    // Advanced only by the test that runs the tasks frame by frame.
    int frame_ = 0;
    // Grows for the whole test, so a test that counts the requests of one call among several
    // clears it first.
    std::vector<Request> requested_;
    support::RoutineStub database_{fn::get_player_data};
    support::RoutineStub bank_code_{fn::get_appearance_code_a};
    support::RoutineStub palette_code_{fn::get_appearance_code_b};
    // This stub and the next are given no behaviour. Tests read their recorded calls and arguments
    // alone.
    support::RoutineStub palette_{fn::point_sprite_palette};
    support::RoutineStub begin_{sh::fn::begin_plate_loading};
    support::RoutineStub requests_{sh::fn::request_plate_image};
};

TEST_F(NamePlates, PlayerCodesMapToBanksAndPieces) {
    const std::vector<Plate> want = code_table(true);
    // Stops before 255, since that code takes its plate from the halfword and is checked
    // separately below.
    for (uint32_t c = 0; c < 255; c++) {
        player(7, 4, static_cast<uint8_t>(c));
        EXPECT_EQ(source(7, 4), want[c]) << c;
    }
    // Code 255: the name number in bits 6-15, plus one.
    for (const auto& [number, plate] : {std::pair{0, Plate{0, 0}}, {21, {0, 21}}, {22, {1, 0}}, {219, {9, 21}}}) {
        // The low six bits are all set to show that they take no part. Number 21 is stored as 22
        // << 6 | 0x3F, or 0x5BF, and 219 must give bank 9, piece 21.
        player(7, 4, 255, static_cast<uint16_t>(((number + 1) << 6) | 0x3F));
        EXPECT_EQ(source(7, 4), plate) << number;
    }
    // The special team, by the team id or by a player's team of origin.
    player(114, 2, 40);
    EXPECT_EQ(source(114, 2), (Plate{9, 0}));
    // Match mode 5 reads the side's member records, with the second range's formula only.
    for (uint32_t c : {88u, 110u, 131u, 175u, 200u}) {
        // Member records are 76 bytes each and start at 0x28 in the side's team record. The code
        // sits at 0x14, as it does in a player record.
        put_u8(us::ram::team_records.address_of(1) + 0x28 + 76 * 6 + 0x14, static_cast<uint8_t>(c));
        run(sh::fn::get_team_player_plate_source, 1, 6, results, results + 1);
        // Code 110 gives {5, 0} here, without the player exception, and 200 gives {9, 2} where the
        // ordinary table has {8, 24}.
        const int n = static_cast<int>(c) - 88;
        EXPECT_EQ((Plate{u8(results), u8(results + 1)}), (Plate{n / 22 + 4, n % 22})) << c;
    }
}

TEST_F(NamePlates, TeamCodesMapLikePlayersWithoutTheirExceptions) {
    const std::vector<Plate> want = code_table(false);
    std::vector<uint8_t> codes;
    for (uint32_t t = 0; t < 107; t++) {
        // 7 and 255 share no factor, so the 107 codes all differ and none is 255. The collected
        // list therefore drops nothing, and entry j belongs to team j.
        codes.push_back(static_cast<uint8_t>((t * 7 + 110) % 255));
    }
    put_u8(sh::ram::team_plate_code_count.addr, 0);
    for (uint32_t t = 0; t < 107; t++) {
        put_u8(sh::ram::team_name_table + 4 * t + 3, codes[t]);
    }
    run(sh::fn::collect_team_plate_codes);
    const uint32_t length = u8(sh::ram::team_plate_code_count.addr);
    ASSERT_EQ(length, 107u);
    run(sh::fn::request_team_plate_range, 0x80300000u, 0u, 107u);
    ASSERT_EQ(requested_.size(), 107u);
    for (uint32_t j = 0; j < 107; j++) {
        EXPECT_EQ((Plate{requested_[j].bank, requested_[j].piece}), want[codes[j]]) << int(codes[j]);
        EXPECT_EQ(requested_[j].destination, 0x80300000u + 768 * j);
    }
    EXPECT_EQ((Plate{requested_[0].bank, requested_[0].piece}), (Plate{5, 0})) << "team code 110";
}

TEST_F(NamePlates, TeamCodeListKeepsFirstAppearances) {
    std::mt19937 random(100);
    for (int round = 0; round < 20; round++) {
        std::vector<uint8_t> model;
        for (uint32_t t = 0; t < 107; t++) {
            // About one team in five has no code. The first ten rounds draw from only 40 codes to
            // force many repeats, and the later ones spread over 250.
            const uint8_t c = random() % 5 == 0 ? 0xFF : static_cast<uint8_t>(random() % (round < 10 ? 40 : 250));
            put_u8(sh::ram::team_name_table + 4 * t + 3, c);
            if (c != 0xFF && std::find(model.begin(), model.end(), c) == model.end()) {
                model.push_back(c);
            }
        }
        // Starts from another mode, so the 1 expected below can only come from the routine.
        put_u8(sh::ram::plate_mode.addr, 3);
        run(sh::fn::collect_team_plate_codes);
        EXPECT_EQ(u8(sh::ram::plate_mode.addr), 1);
        ASSERT_EQ(u8(sh::ram::team_plate_code_count.addr), model.size());
        for (uint32_t e = 0; e < 107; e++) {
            // The unused tail must read 0xFF, so entries left by a longer list from an earlier
            // round would show up.
            EXPECT_EQ(u8(sh::ram::team_plate_codes.addr + e), e < model.size() ? model[e] : 0xFF) << e;
        }
    }
}

TEST_F(NamePlates, TeamPlateBanksTenFramesApartUntilTheListIsCovered) {
    for (uint32_t t = 0; t < 107; t++) {
        // The 107 teams share 30 codes, which makes one full bank of 22 and a second of 8.
        put_u8(sh::ram::team_name_table + 4 * t + 3, static_cast<uint8_t>(t % 30));
    }
    run(sh::fn::collect_team_plate_codes);
    ASSERT_EQ(u8(sh::ram::team_plate_code_count.addr), 30);
    run(sh::fn::start_team_plate_loading);
    // The member itself is the loop counter, because the request stub copies it. Forty frames run
    // well past the second bank at frame 11, so a third one would be noticed.
    for (frame_ = 1; frame_ <= 40; frame_++) {
        run(fn::run_fe_tasks);
    }
    ASSERT_EQ(requested_.size(), 30u);
    for (uint32_t j = 0; j < 30; j++) {
        const Request& q = requested_[j];
        EXPECT_EQ(q.frame, j < 22 ? 1 : 11) << j;
        // The banks go to different memory: request 21 is the last in the side 0 buffers and
        // request 22 starts the scratch area.
        EXPECT_EQ(q.destination,
                  j < 22 ? sh::ram::squad_plate_buffers_side0 + 768 * j : sh::ram::plate_scratch + 768 * (j - 22))
            << j;
    }
    EXPECT_EQ(begin_.call_count(), 2u);
    EXPECT_EQ(run_list().size(), 1u) << "the bank task has ended";
}

TEST_F(NamePlates, TeamSpriteFindsItsPlateNumber) {
    // Each code equals its own position in the list, so the codes in the cases below also give the
    // plate number.
    for (uint32_t e = 0; e < 80; e++) {
        put_u8(sh::ram::team_plate_codes.addr + e, static_cast<uint8_t>(e));
    }
    put_u8(sh::ram::team_plate_code_count.addr, 80);
    const uint32_t entry = 0x80330000;
    const uint32_t s = layer(70);
    put_u32(s + 0x14, entry);
    struct Case {
        uint8_t team, code;
        uint32_t buffer; // 0: none, no palette
    };
    // Plates 0, 21 and 22 test the edge between the first two buffer areas. Plates 50 and 77 sit
    // at offsets 6 and 15 of two further areas. Codes 78 and 79 are listed but have no buffer, 200
    // is not listed, and 107 is past the last team.
    const Case cases[] = {{3, 0, sh::ram::squad_plate_buffers_side0},
                          {4, 21, sh::ram::squad_plate_buffers_side0 + 21 * 768},
                          {5, 22, sh::ram::plate_scratch},
                          {6, 50, 0x801FFD40 + 6 * 768},
                          {7, 77, 0x802D7340 + 15 * 768},
                          {8, 78, 0},
                          {9, 79, 0},
                          {10, 200, 0},
                          {107, 5, 0}};
    for (const Case& c : cases) {
        if (c.team < 107) {
            put_u8(sh::ram::team_name_table + 4 * c.team + 3, c.code);
            put_u8(sh::ram::team_name_table + 4 * c.team, 0x5C);
        }
        // The 0xEE pattern tells a word the routine left alone from one it wrote.
        fill_rdram(entry, 0xEE, 12);
        const size_t palettes = palette_.call_count();
        run(sh::fn::apply_team_plate_to_sprite, s, c.team);
        if (c.team >= 107) {
            EXPECT_EQ(u32(entry), 0xEEEEEEEEu);
            continue;
        }
        // Size and format are written even when no plate is found. Only the buffer address and the
        // palette call depend on finding one.
        EXPECT_EQ(u16(entry), 24);
        EXPECT_EQ(u16(entry + 2), 32);
        EXPECT_EQ(u8(entry + 4), 9);
        EXPECT_EQ(u8(entry + 5), 0);
        EXPECT_EQ(u32(entry + 8), c.buffer ? c.buffer : 0xEEEEEEEEu) << int(c.code);
        ASSERT_EQ(palette_.call_count() - palettes, c.buffer ? 1u : 0u) << int(c.code);
        if (c.buffer) {
            EXPECT_EQ(palette_.calls().back().arg(1) & 0xFFFF, 100u + c.code);
            EXPECT_EQ(palette_.calls().back().arg(2) & 0xFFFF, 0x5Cu);
        }
    }
}

TEST_F(NamePlates, SquadPlatesFillTheirSlotsAndRequests) {
    support::RoutineStub marker(fn::select_edit_team_set);
    const uint32_t team = us::ram::team_records.address_of(1);
    for (uint32_t i = 0; i < 22; i++) {
        // The 22 byte pairs at 0x6B0 name each squad member by team and index. Their codes 0 to
        // 105 differ from the member record codes 100 to 121, so the result shows which source was
        // read.
        put_u8(team + 0x6B0 + 2 * i, static_cast<uint8_t>(10 + i % 3));
        put_u8(team + 0x6B0 + 2 * i + 1, static_cast<uint8_t>(i));
        player(10 + i % 3, i, static_cast<uint8_t>(5 * i));
        put_u8(team + 0x28 + 76 * i + 0x14, static_cast<uint8_t>(100 + i));
    }
    const std::vector<Plate> want = code_table(true);
    for (const uint8_t mode : {0, 5}) {
        requested_.clear();
        put_u8(ram::match_mode.addr, mode);
        run(sh::fn::build_squad_plates_side1);
        EXPECT_EQ(marker.calls().back().arg(0) & 0xFF, 1u);
        EXPECT_EQ(begin_.calls().back().arg(0) & 0xFF, 1u);
        ASSERT_EQ(requested_.size(), 22u);
        for (uint32_t i = 0; i < 22; i++) {
            // For i = 0, mode 0 reads code 0 and expects {0, 0}, while mode 5 reads code 100 and
            // expects {4, 12}.
            const Plate p = mode == 5 ? Plate{(100 + static_cast<int>(i) - 88) / 22 + 4, (100 + static_cast<int>(i) - 88) % 22}
                                      : want[5 * i];
            EXPECT_EQ((Plate{requested_[i].bank, requested_[i].piece}), p) << i;
            EXPECT_EQ(requested_[i].destination, sh::ram::plate_scratch + 768 * i);
            // Slots are 16 bytes each. Side 1 owns the second 22, so its first slot is number 22.
            const us::plate_entry e(rdram, sh::ram::plate_slots + 16 * (22 + i), "test");
            EXPECT_EQ(e.buffer(), sh::ram::plate_scratch + 768 * i);
            EXPECT_EQ(e.image_entry(), sh::ram::plate_image_entries + 12 * (22 + i));
            EXPECT_EQ((Plate{e.bank(), e.piece()}), p);
        }
    }
}

TEST_F(NamePlates, SquadModeSpritesFindTheirSlotOrKeepTheFirstEntry) {
    put_u8(sh::ram::plate_mode.addr, 1);
    for (uint32_t i = 0; i < 44; i++) {
        const us::plate_entry e(rdram, sh::ram::plate_slots + 16 * i, "test");
        e.image_entry() = sh::ram::plate_image_entries + 12 * i;
        e.buffer() = 0x80360000 + 768 * i;
        e.bank() = static_cast<uint8_t>(i % 9);
        e.piece() = static_cast<uint8_t>(i / 9);
    }
    const uint32_t card = 0x80320000;
    const uint32_t s = layer(80);
    // The extra round uses code 87, which is bank 3, piece 21. No slot holds it, because the
    // pieces here stop at 4.
    for (uint32_t i = 0; i < 45; i++) {
        // Slot i holds bank i % 9, piece i / 9; code 22 * bank + piece names it for banks 0-3.
        const uint32_t bank = i % 9, piece = i / 9;
        const bool reachable = i < 44 && bank < 4;
        player(1, 1, static_cast<uint8_t>(i < 44 ? 22 * bank + piece : 87), 0, 3, 0x42);
        put_u32(card + 8, player_address(1, 1));
        fill_rdram(s, 0, 60);
        const size_t palettes = palette_.call_count();
        run(sh::fn::apply_player_plate_to_sprite, s, card);
        EXPECT_EQ(u32(s + 0x30), 0x803F0A00u);
        // For banks 4 and up only the word at 0x30 is checked.
        if (i < 44 && bank >= 4) {
            continue;
        }
        // A player without a slot still gets a valid image entry, the first one, but no palette
        // call.
        EXPECT_EQ(u32(s + 0x14), reachable ? sh::ram::plate_image_entries + 12 * i : sh::ram::plate_image_entries) << i;
        ASSERT_EQ(palette_.call_count() - palettes, reachable ? 1u : 0u) << i;
        if (reachable) {
            EXPECT_EQ(u32(sh::ram::plate_image_entries + 12 * i + 8), 0x80360000u + 768 * i);
            EXPECT_EQ(palette_.calls().back().arg(2) & 0xFFFF, 0x42u);
        }
    }
}

TEST_F(NamePlates, SingleModeCardsClaimThreeSlotsAndLoadOnlyWhatChanged) {
    run(sh::fn::reset_squad_plates, 3);
    const uint32_t cards[4] = {0x80320000, 0x80320010, 0x80320020, 0x80320030};
    // Byte 0 marks the card active, the halfword at 2 carries the hidden bit, and the word at 8
    // points to the player record. Codes 30 to 33 give bank 1, pieces 8 to 11.
    for (uint32_t k = 0; k < 4; k++) {
        put_u8(cards[k], 1);
        put_u16(cards[k] + 2, 0);
        player(2, k, static_cast<uint8_t>(30 + k));
        put_u32(cards[k] + 8, player_address(2, k));
    }
    const uint32_t s = layer(90);
    // Returns the palette calls made by this one application and leaves only its own image
    // requests in the list.
    const auto apply = [&](uint32_t k) {
        requested_.clear();
        const size_t palettes = palette_.call_count();
        run(sh::fn::apply_player_plate_to_sprite, s, cards[k]);
        return palette_.call_count() - palettes;
    };
    EXPECT_EQ(apply(0), 1u);
    ASSERT_EQ(requested_.size(), 1u);
    EXPECT_EQ(requested_[0], (Request{1, 8, sh::ram::squad_plate_buffers_side0, 0}));
    EXPECT_EQ(u32(s + 0x14), sh::ram::plate_image_entries);
    // The palette is set again although the image is already loaded.
    EXPECT_EQ(apply(0), 1u);
    EXPECT_TRUE(requested_.empty()) << "the same player again loads nothing";
    put_u16(cards[1] + 2, 0x100);
    EXPECT_EQ(apply(1), 0u);
    EXPECT_TRUE(requested_.empty()) << "a hidden card";
    // A hidden card still claims its slot, here the second image entry.
    EXPECT_EQ(u32(s + 0x14), sh::ram::plate_image_entries + 12);
    put_u8(cards[2], 0);
    EXPECT_EQ(apply(2), 0u);
    EXPECT_TRUE(requested_.empty()) << "an inactive card";
    EXPECT_EQ(u32(sh::ram::plate_image_entries + 24 + 8), sh::ram::squad_plate_buffers_side0 + 2 * 768);
    // A fourth card finds no slot: its sprite stays as it was and nothing loads.
    fill_rdram(s, 0x77, 60);
    EXPECT_EQ(apply(3), 0u);
    EXPECT_TRUE(requested_.empty());
    for (uint32_t o = 0; o < 60; o += 4) {
        EXPECT_EQ(u32(s + o), 0x77777777u) << o;
    }
    for (uint32_t k = 0; k < 3; k++) {
        // The first word of a slot holds the card that claimed it.
        EXPECT_EQ(u32(sh::ram::plate_slots + 16 * k), cards[k]);
    }
    // Another player on card 0 loads again.
    put_u32(cards[0] + 8, player_address(2, 3));
    EXPECT_EQ(apply(0), 1u);
    // Code 33 is bank 1, piece 11. It overwrites the buffer the card already had, so no new slot
    // is used.
    EXPECT_EQ(requested_, (std::vector<Request>{{1, 11, sh::ram::squad_plate_buffers_side0, 0}}));
}

TEST_F(NamePlates, PalettesOfPlates) {
    const uint32_t s = layer(95);
    struct Case {
        us::routine_id routine;
        std::vector<uint32_t> args;
        uint32_t bank, code;
    };
    player(4, 5, 77, 0, 3, 0x9A);
    // Byte 0xA7 gives 0x9A and 0x70, matching 0x90 plus its high nibble and its low nibble times
    // 16. The values 112 and 177 are codes 12 and 77 after the stub adds 100. Team 114 gets the
    // special pair whatever its record holds.
    const Case cases[] = {
        {sh::fn::set_special_plate_palette, {}, 144, 160},
        {sh::fn::set_plate_palette_146, {}, 146, 16},
        {sh::fn::set_plate_palette_by_byte, {0xA7}, 0x9A, 0x70},
        {sh::fn::set_plate_palette, {12, 0x33}, 112, 0x33},
        {sh::fn::set_player_plate_palette, {player_address(4, 5)}, 177, 0x9A},
        {sh::fn::set_player_plate_palette_by_index, {4, 5}, 177, 0x9A},
        {sh::fn::set_player_plate_palette_by_index, {114, 5}, 144, 160},
    };
    for (const Case& c : cases) {
        const uint32_t a1 = c.args.size() > 0 ? c.args[0] : 0, a2 = c.args.size() > 1 ? c.args[1] : 0;
        run(c.routine, s, a1, a2);
        EXPECT_EQ(palette_.calls().back().arg(0), s) << c.routine.name;
        EXPECT_EQ(palette_.calls().back().arg(1) & 0xFFFF, c.bank) << c.routine.name;
        EXPECT_EQ(palette_.calls().back().arg(2) & 0xFFFF, c.code) << c.routine.name;
    }
}

} // namespace
