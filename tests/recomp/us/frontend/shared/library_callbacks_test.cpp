// The line-up callback against a brute-force reference, the file-list queues as one table, the
// constant routines and the save-slot loads.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "shared_test.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/teams.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace sh = us_test::sh;
using us_test::SharedTest;

class LibraryCallbacks : public SharedTest {};

// Orders 0-10: eligibility by mask, attribute 5 by table; players are named by a fake address
// that carries the side and the order.
TEST_F(LibraryCallbacks, ReplacementMatchesABruteForceOverEveryEligibilityMask) {
    // The stubs capture this and the attribute table by reference, so each pass of the loop
    // changes their answers without rebuilding them.
    uint32_t mask = 0;
    std::array<uint8_t, 11> injury{};
    int8_t side_seen = -1;
    support::RoutineStub eligible(fn::test_player_eligible_attrs, [&](uint8_t*, recomp_context* c) {
        side_seen = static_cast<int8_t>(c->r4);
        c->r2 = (mask >> (c->r5 & 0xFF)) & 1;
    });
    support::RoutineStub player(fn::get_player_by_team_order, [](uint8_t*, recomp_context* c) {
        // Side 1 order 5 becomes 0x80300105; the attribute stub recovers the order from the low
        // byte.
        c->r2 = 0x80300000u + 0x100u * (c->r4 & 0xFF) + (c->r5 & 0xFF);
    });
    std::vector<uint32_t> attributes_read;
    support::RoutineStub attribute(fn::get_player_attribute, [&](uint8_t*, recomp_context* c) {
        EXPECT_EQ(c->r5, 5u);
        attributes_read.push_back(c->r4 & 0xFF);
        c->r2 = injury[c->r4 & 0xFF];
    });
    std::mt19937 random(94);
    for (uint32_t side = 0; side < 2; side++) {
        for (mask = 0; mask < (1u << 11); mask++) {
            // Zero comes up in about four draws of nine (1/3 + 2/3 * 1/6), so both the early stop
            // and the fallback are exercised often.
            for (uint8_t& v : injury) {
                v = static_cast<uint8_t>(random() % 3 == 0 ? 0 : random() % 6);
            }
            int want = -1, fallback = -1;
            std::vector<uint32_t> want_reads;
            // An eligible order 0 needs no replacement: the answer is -1 and no attribute may be
            // read.
            if ((mask & 1) == 0) {
                for (uint32_t order = 1; order <= 10; order++) {
                    if ((mask >> order) & 1) {
                        // Ineligible orders are skipped without reading the attribute, and the
                        // search stops at the first 0. With orders 2 and 3 eligible and values 4
                        // and 0, the reads are 2 then 3 and the answer is 3.
                        want_reads.push_back(order);
                        if (fallback < 0) {
                            fallback = static_cast<int>(order);
                        }
                        if (injury[order] == 0) {
                            want = static_cast<int>(order);
                            break;
                        }
                    }
                }
                // When no eligible order has 0, the first eligible one is taken: values 4 and 1
                // for orders 2 and 3 give 2. With none eligible the answer stays -1.
                if (want < 0) {
                    want = fallback;
                }
            }
            // The two sides get different markers, so clearing or copying the wrong one is seen.
            put_u8(us::frontend::ram::follow_up_markers.addr, 0x33);
            put_u8(us::frontend::ram::follow_up_markers.addr + 1, 0x44);
            attributes_read.clear();
            // The extra 0x100 checks that the side is read as a byte, and the second argument is
            // junk that must not matter.
            ASSERT_EQ(run<int32_t>(sh::fn::pick_order0_replacement, side | 0x100, 0xDEAD), want) << side << " " << mask;
            ASSERT_EQ(attributes_read, want_reads) << mask;
            ASSERT_EQ(side_seen, static_cast<int8_t>(side));
            const bool cleared = want >= 0;
            // The side's marker is cleared when a replacement is found and kept when the answer is
            // -1; the other side's marker stays in either case.
            ASSERT_EQ(u8(us::frontend::ram::follow_up_markers.addr + side), cleared ? 0 : (side == 0 ? 0x33 : 0x44))
                << mask;
            ASSERT_EQ(u8(us::frontend::ram::follow_up_markers.addr + (1 - side)), side == 1 ? 0x33 : 0x44);
        }
    }
}

// The queue answers 0x12345678 for every list: byte results read 0x78.
TEST_F(LibraryCallbacks, FileListRoutinesQueueTheirListsInOrder) {
    // Collects the list addresses in call order, which lets one comparison check both the choice
    // of lists and their sequence.
    std::vector<uint32_t> queued;
    support::RoutineStub queue(fn::queue_file_list, [&](uint8_t*, recomp_context* c) {
        queued.push_back(c->r4);
        c->r2 = 0x12345678;
    });
    // One row per routine: the lists it must queue, in order, and its return value. An empty list
    // means that nothing may be queued.
    struct Case {
        us::routine_id routine;
        std::vector<uint32_t> lists;
        uint32_t result;
    };
    // The first routine passes the queue's whole answer through, those expecting 0x78 keep its low
    // byte, and those expecting 1 or 0 return that whatever the queue says. Where the common list
    // is joined with others, it comes last.
    const Case cases[] = {
        {sh::fn::queue_screen_files, {sh::ram::common_file_list}, 0x12345678},
        {sh::fn::queue_common_file_list, {sh::ram::common_file_list}, 0x78},
        {sh::fn::queue_competition_files_b, {0x803D6438, sh::ram::common_file_list}, 0x78},
        {sh::fn::queue_standings_files, {0x803D6450, sh::ram::common_file_list}, 0x78},
        {sh::fn::queue_ranking_files, {0x803D6460, sh::ram::common_file_list}, 0x78},
        {sh::fn::queue_file_list_3d6458_with_common, {0x803D6458, sh::ram::common_file_list}, 0x78},
        {sh::fn::queue_file_lists_3d6440_3d6460_with_common, {0x803D6440, 0x803D6460, sh::ram::common_file_list}, 0x78},
        {sh::fn::queue_option_menu_files, {0x803D6470, sh::ram::common_file_list}, 0x78},
        {sh::fn::queue_team_draw_files, {0x803D6468}, 1},
        {sh::fn::queue_draw_choice_files, {0x803D6478}, 1},
        {sh::fn::queue_file_list_3d6480, {us::screens::s35::ram::match_start_file_list}, 1},
        {sh::fn::queue_file_list_3d6440_ret0, {0x803D6440}, 0},
        {sh::fn::queue_file_list_3d6448_ret0, {0x803D6448}, 0},
        {sh::fn::queue_pak_screen_files_a, {0x803D6490}, 1},
        {sh::fn::queue_pak_screen_files_b, {0x803D6498}, 1},
        {sh::fn::queue_file_list_3d64a0, {0x803D64A0}, 1},
        {sh::fn::queue_file_list_3d6488, {0x803D6488}, 1},
        {sh::fn::return_one_3bf470, {}, 1},
        {sh::fn::return_zero_3bf478, {}, 0},
    };
    for (const Case& c : cases) {
        queued.clear();
        EXPECT_EQ(run(c.routine), c.result) << c.routine.name;
        EXPECT_EQ(queued, c.lists) << c.routine.name;
    }
}

TEST_F(LibraryCallbacks, SaveSlotLoadsRunInOrderWithTheSlot) {
    // slot is the value each logged call must receive, which can differ from arg.
    struct Case {
        us::routine_id routine;
        uint32_t arg, slot;
        std::vector<std::string> calls;
    };
    const std::vector<std::string> full = {"squads", "edit teams", "item 11", "zero", "item 9"};
    // The slot 0 routine makes the same calls except the one to return_zero.
    const std::vector<std::string> slot0 = {"squads", "edit teams", "item 11", "item 9"};
    // An argument of 0x100 has to load slot 0, since the slot is read as a byte;
    // load_save_slot0_items gets 1 and must ignore it.
    const Case cases[] = {
        {sh::fn::load_save_slot_items, 1, 1, full},
        {sh::fn::load_save_slot_items, 0x100, 0, full},
        {sh::fn::load_save_slot0_items, 1, 0, slot0},
    };
    for (const Case& c : cases) {
        // The log is made anew for each row, so its stubs start without calls from the row before.
        support::CallLog log;
        log.add(fn::load_squads_from_save, "squads");
        log.add(fn::load_edit_team_lists_from_save, "edit teams");
        log.add(fn::load_save_item11, "item 11");
        log.add(fn::return_zero, "zero");
        log.add(fn::load_save_item9, "item 9");
        run(c.routine, c.arg);
        EXPECT_EQ(log.log(), c.calls) << c.routine.name;
        // Stubs are numbered in the order they were added. For the slot 0 routine the return_zero
        // stub has no calls, so its inner loop checks nothing.
        for (size_t i = 0; i < 5; i++) {
            for (const support::RecordedCall& call : log.stub(i).calls()) {
                EXPECT_EQ(call.arg(0) & 0xFF, c.slot) << c.routine.name << " " << i;
            }
        }
    }
}

TEST_F(LibraryCallbacks, SideRefreshRebuildsOnlyThatSide) {
    for (uint32_t side : {0u, 1u}) {
        support::CallLog log;
        support::RoutineStub& players = log.add(fn::load_team_player_data, "players");
        support::RoutineStub& summaries = log.add(fn::build_team_summary, "summaries");
        // The 0x200 bit must be dropped before the side is used as an index.
        run(sh::fn::refresh_side_team_players, side | 0x200);
        EXPECT_EQ(log.log(), (std::vector<std::string>{"players", "summaries"}));
        // Team records are 4584 bytes apart, so side 1 loads its players into the second one; the
        // summary is built after that load.
        EXPECT_EQ(players.calls()[0].arg(0), ram::team_records.addr + 4584 * side);
        EXPECT_EQ(summaries.calls()[0].arg(0) & 0xFF, side);
    }
    only_live({sh::fn::empty_hook});
    run(sh::fn::empty_hook);
}

} // namespace
