// The competition save menu's two list entries, built from the save area's competition record
// (or, outside the competition modes, from the two 40-byte save records), and the resume of a
// stored competition: a fresh competition of the stored kind set up to load the record over,
// the squads restored, and the stored kind turned into a match mode and the menu's exit code.
#include "us_screens/routines.hpp"

#include <cstdint>
#include <iterator>

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/competition.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/routine.hpp"
#include "us_common/save_image.hpp"

namespace us::screens::s40 {
namespace {

// Fills the menu entries in emulated memory from the stored record, then acts on a chosen entry by
// its kind. func_802C8754_ovl_448DB0 writes the entries. func_802C8284_ovl_448DB0 reads an entry's
// kind, sets the match mode where the kind needs it and calls the matching set-up routine.
// func_802C85A0_ovl_448DB0 turns the entry's kind, round value and status into an exit code, so it
// depends on the way fill_round_fields encoded the round, and the two must change together. The
// routines call one another through routine ids, so they must also stand in the table at the end.
constexpr uint8_t empty_status = 0xFF;
constexpr uint8_t save_record_status = 17;
constexpr uint8_t matches_played_status = 16;
constexpr uint8_t no_kind = 0xFF;
constexpr uint8_t save_record_kind = 3;
constexpr uint16_t no_competition_category = 9;

// Only block 0 passes the index check, since the save images hold the competition record once, as
// item 5. The result is a view, so its fields are read from the image when they are used.
saved_competition stored_block(const routine& r, uint32_t block) {
    r.require_index(block, 1, "competition block");
    return r.view<saved_competition>(r.at(::us::ram::save_images, 0).item_addr(5));
}
// The two records lie back to back in item 7, so record q starts q record sizes after the item's
// address. The check on q keeps the view inside the pair.
save_record40 save_record(const routine& r, uint32_t q) {
    r.require_index(q, 2, "save record");
    return r.view<save_record40>(r.at(::us::ram::save_images, 0).item_addr(7) + save_record40::size * q);
}

// Status of the first entry by the stored kind and round.
uint8_t competition_status(const saved_competition& b, uint8_t kind) {
    const int32_t round = b.round();
    // Maps a round to 0, 1 or 2 by the stage it falls in, with last_stage itself already counting
    // as 2. For kind 0, round 15 gives 0, rounds 16 to 30 give 1 and round 31 gives 2. A record
    // whose complete field is not 1 gives 4 whatever its round.
    const auto by_round = [&](int32_t first_stage, int32_t last_stage) -> uint8_t {
        if (b.complete() != 1) {
            return 4;
        }
        return round < first_stage ? 0 : round < last_stage ? 1 : 2;
    };
    switch (kind) {
    case no_kind: return empty_status;
    case 0: return by_round(16, 31);
    case 1: return by_round(32, 63);
    case 2:
    case 3: return 5;
    // Rounds 2, 3 and 4 become statuses 8, 9 and 10, and other rounds fall back to 7.
    case 4: return round >= 2 && round <= 4 ? static_cast<uint8_t>(round + 6) : 7;
    case 5: return 16;
    case 6: return round == 2 ? 14 : round == 3 ? 15 : 13;
    case 8: return 18;
    case 10:
    case 11: return 11;
    // Kinds 7, 9 and 12 upwards end here, apart from no_kind, which has its own case above.
    default: return 4;
    }
}

// Whether a kind's entry cannot be chosen: when resuming outside the match mode it belongs to.
bool competition_disabled(const routine& r, uint8_t kind, uint16_t category) {
    const bool resuming = screens::ram::save_menu_variant(r.rdram()) == 1;
    const uint8_t mode = kernel::ram::match_mode(r.rdram());
    // True only when resuming, so outside variant 1 the kinds tested through this lambda stay
    // selectable in whatever match mode is set.
    const auto outside = [&](uint8_t m) { return resuming && mode != m; };
    switch (kind) {
    // An empty entry cannot be resumed, but it stays selectable in the other menu variants.
    case no_kind: return resuming;
    case 0:
    case 1: return outside(6);
    case 2:
    case 3:
    case 4: return outside(7);
    case 5: return outside(8);
    case 6:
    case 10:
    case 11: return outside(13);
    // Kind 8 is tied to the mode category, 4 or 8, where the kinds above are tied to one match
    // mode.
    case 8: return resuming && category != 4 && category != 8;
    // Kinds 7, 9 and 12 upwards are disabled in all menu variants, resuming or not.
    default: return true;
    }
}

// Kinds whose second entry repeats the first; the others only disable it.
bool both_entries_alike(uint8_t kind) { return kind == no_kind || kind == 7 || kind == 9 || kind >= 12; }

// Overwrites what the competition record gave the entry, for use when the category is 9. An empty
// record changes only the status and the disabled flag, so the kind set by the caller stays. A
// filled one can be chosen in both cases, resuming or not.
void fill_from_save_record(const routine& r, const save_menu_item& e, uint32_t q) {
    const bool resuming = screens::ram::save_menu_variant(r.rdram()) == 1;
    if (r.call<uint8_t>(engine::fn::entry_counters_empty, static_cast<uint8_t>(q)) != 0) {
        e.status() = empty_status;
        e.disabled() = resuming ? 1 : 0;
        return;
    }
    const save_record40 rec = save_record(r, q);
    e.status() = save_record_status;
    e.kind() = save_record_kind;
    e.value() = rec.value();
    e.disabled() = 0;
    const uint32_t flags = rec.flag_half();
    // Spreads the flag bits over separate bytes, lowest bit first: flags of binary 101 set flag 0
    // and flag 2 to 1 and the rest to 0.
    for (uint32_t k = 0; k < save_menu_item::flag_bytes; k++) {
        e.flag(k) = static_cast<uint8_t>((flags >> k) & 1);
    }
}

// Needs the entry's final status, because the status decides how the round is encoded.
// func_802C85A0_ovl_448DB0 later undoes this encoding for kind 0.
void fill_round_fields(const routine& r, const saved_competition& b, const save_menu_item& e, uint32_t team_entry) {
    const int8_t round = b.round();
    const uint8_t status = e.status();
    e.round_value() = static_cast<uint8_t>(round);
    if (status == 1) {
        // Restarts the count at 1 for the middle stage. Kind 0 subtracts 15 in all, so round 16
        // shows 1 and round 30 shows 15. Kind 1 subtracts 31, so round 32 shows 1. The adjusted
        // flag records that an offset was taken off.
        e.round_value() = static_cast<uint8_t>(round - 31 + (b.kind() == 0 ? 16 : 0));
        e.round_adjusted() = 1;
    } else if (status == 2) {
        // For kind 0, whose last stage begins at round 31, this shows 1 at that round. For kind 1
        // it gives 33 at round 63.
        e.round_value() = static_cast<uint8_t>(round - 30);
        e.round_adjusted() = 0;
    } else if (status == matches_played_status) {
        // Status 16 comes from kind 5, which shows a number of matches instead of a round. The
        // count is cut to one byte, and round_adjusted keeps the value it had.
        e.round_value() = static_cast<uint8_t>(r.call<int16_t>(fn::count_competition_matches_played, uint8_t{0}));
    } else {
        e.round_adjusted() = 0;
    }
    const uint32_t description =
        r.call(engine::fn::get_category_table_entry, static_cast<int16_t>(b.kind().get()), static_cast<int16_t>(round - 1));
    // The call returns the address of the description in emulated memory, of which the first two
    // bytes are copied into the entry.
    const mem_span<uint8_t> pair = r.span<uint8_t>(description, 2);
    e.round_description(0) = pair[0];
    e.round_description(1) = pair[1];
    e.team_byte(0) = b.team_entry_byte(team_entry, 180);
    e.team_byte(1) = b.team_entry_byte(team_entry, 182);
    e.team_byte(2) = b.team_entry_byte(team_entry, 183);
    e.participants() = b.participants();
}

void func_802C8754_ovl_448DB0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_802C8754_ovl_448DB0);
    const uint16_t category = r.call<uint16_t>(engine::fn::get_mode_category);
    const saved_competition b = stored_block(r, 0);
    for (uint32_t q = 0; q < ram::save_menu_items.count; q++) {
        const save_menu_item e = r.at(ram::save_menu_items, q);
        const uint8_t kind = b.kind();
        e.kind() = kind;
        // The first entry is built in full, and so is the second for the alike kinds. Otherwise
        // the second gets only its kind and the disabled flag here, while its status and value
        // stay as they were in memory.
        if (q == 0 || both_entries_alike(kind)) {
            e.status() = competition_status(b, kind);
            e.disabled() = competition_disabled(r, kind, category) ? 1 : 0;
            e.value() = b.byte_03();
        } else {
            e.disabled() = 1;
        }
        // Must follow the competition branch, since it replaces the status, value and disabled
        // flag that branch wrote.
        if (category == no_competition_category) {
            fill_from_save_record(r, e, q);
        }
        const uint32_t team_entry = b.player_team_entry();
        e.team() = b.team_entry_byte(team_entry, 0);
        // Tested after both sources have written the status. An entry built from a filled save
        // record has no round to show, so its round, description and participant fields are left
        // alone.
        if (e.status() != save_record_status) {
            fill_round_fields(r, b, e, team_entry);
        }
    }
}

// The played flags of the record's current round: one per pairing, half its teams.
int32_t fixtures_per_round(const saved_competition& b) { return b.team_count() / 2; }

// Reads the block number as its argument and returns how many flags are nonzero. A flag counts as
// one match whatever nonzero value it holds.
void count_played_fixture_flags(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::count_played_fixture_flags);
    const saved_competition b = stored_block(r, r.arg<uint8_t>());
    int32_t played = 0;
    for (int32_t i = 0; i < fixtures_per_round(b); i++) {
        played += b.played_flag(static_cast<uint32_t>(i)) != 0 ? 1 : 0;
    }
    r.ret(played);
}

void count_competition_matches_played(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::count_competition_matches_played);
    const uint8_t block = r.arg<uint8_t>();
    const saved_competition b = stored_block(r, block);
    const int32_t played = r.call<int32_t>(fn::count_played_fixture_flags, block);
    // Full rounds plus the part-played one. With 20 teams, 3 rounds and 4 flags set, this is 3 *
    // 10 + 4 = 34.
    r.ret(static_cast<int16_t>(b.round() * fixtures_per_round(b) + played));
}

// How a resume set-up prepares the fresh competition the stored one is loaded over.
struct resume_setup {
    int16_t mode;            // -1: as the caller set it
    int16_t competition_kind; // -1: unchanged
    bool reset_bracket;
    bool mode8_league;
};
// These set-ups are passed to resume_competition as template references, which need objects with
// static storage, so they must stay at namespace scope.
constexpr resume_setup league_kinds{6, 0, false, false};
// Leaves the match mode alone, as knockout_kinds does, because these routines serve kinds of both
// mode 7 and mode 13. The mode has to be set before they are called.
constexpr resume_setup cup_kinds{-1, -1, false, false};
constexpr resume_setup knockout_kinds{-1, 1, true, false};
constexpr resume_setup kind_7{10, 1, true, false};
constexpr resume_setup kind_8{11, 1, true, false};
constexpr resume_setup kind_5{8, 0, false, true};

// One body serves all the resume routines. Id gives each instance its own routine identity, and
// Setup selects its steps at compile time.
template <const routine_id& Id, const resume_setup& Setup>
void resume_competition(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    ::us::ram::competition_skip_flag(rdram) = 1;
    ::us::ram::plain_mode_half(rdram) = 0;
    if (Setup.mode >= 0) {
        kernel::ram::match_mode(rdram) = static_cast<uint8_t>(Setup.mode);
    }
    if (Setup.competition_kind >= 0) {
        // The kind value goes into the neutral_ground variable: 0 for the league set-ups and 1 for
        // the knockout ones.
        frontend::ram::neutral_ground(rdram) = static_cast<uint8_t>(Setup.competition_kind);
    }
    // Kind 5 uses its own pair of league routines and returns before the general path. In both
    // paths the match set-up state is reset after the competition is created and before its teams
    // are set up.
    if (Setup.mode8_league) {
        r.call(frontend::fn::init_mode8_league);
        r.call(engine::fn::reset_match_setup_state);
        r.call(frontend::fn::setup_mode8_league_teams);
        return;
    }
    // The old bracket is cleared before the new competition starts.
    if (Setup.reset_bracket) {
        r.call(frontend::s19::fn::reset_knockout_bracket);
    }
    r.call(frontend::fn::start_new_competition);
    r.call(engine::fn::reset_match_setup_state);
    r.call(frontend::fn::set_up_competition_teams);
}

// Resume set-up by the entry's kind: the match mode set first (0 = left to the routine).
struct kind_resume {
    uint8_t mode;
    const routine_id* setup;
};
// Indexed by the stored kind, so the order of the rows matters. Kinds 2 and 10 share a routine, as
// do 3 and 11, and 4 and 6; only the mode tells them apart, 7 for the first of each pair and 13
// for the second.
constexpr kind_resume kind_resumes[12] = {
    {0, &fn::resume_kind_0_1_competition},   {0, &fn::resume_kind_0_1_competition},  {7, &fn::resume_kind_2_10_competition},
    {7, &fn::resume_kind_3_11_competition},  {7, &fn::resume_kind_4_6_competition},  {0, &fn::resume_kind_5_competition},
    {13, &fn::resume_kind_4_6_competition},  {0, &fn::resume_kind_7_competition},    {0, &fn::resume_kind_8_competition},
    {0, nullptr},                            {13, &fn::resume_kind_2_10_competition}, {13, &fn::resume_kind_3_11_competition},
};

void func_802C8284_ovl_448DB0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_802C8284_ovl_448DB0);
    const uint8_t kind = r.at(ram::save_menu_items, r.arg<uint8_t>()).kind();
    // Kind 9 has no routine, and kinds from 12 up, the empty 0xFF among them, lie past the table.
    // These return with the match mode unchanged.
    if (kind >= std::size(kind_resumes) || kind_resumes[kind].setup == nullptr) {
        return;
    }
    const kind_resume& k = kind_resumes[kind];
    // Has to come before the set-up call, because the routines with a mode in this table do not
    // set one themselves.
    if (k.mode != 0) {
        kernel::ram::match_mode(rdram) = k.mode;
    }
    r.call(*k.setup);
}

// The match mode of a stored kind (0-8) and its exit code where the kind fixes it.
struct kind_exit {
    uint8_t mode;
    uint8_t code;
};
// Indexed by kind. The code 0 of kinds 0, 1 and 7 is a placeholder, replaced further down before
// the return.
constexpr kind_exit kind_exits[9] = {{6, 0}, {6, 0}, {7, 1}, {7, 2}, {7, 3}, {8, 1}, {13, 3}, {10, 0}, {11, 2}};

void func_802C85A0_ovl_448DB0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_802C85A0_ovl_448DB0);
    const save_menu_item e = r.at(ram::save_menu_items, r.arg<uint8_t>());
    const uint8_t kind = e.kind();
    // Kinds 9 and up, which include 10 and 11, return 1 and leave the match mode as it stands.
    if (kind >= std::size(kind_exits)) {
        r.ret(1);
        return;
    }
    kernel::ram::match_mode(rdram) = kind_exits[kind].mode;
    const uint8_t v = e.round_value();
    uint8_t code = kind_exits[kind].code;
    if (kind == 0 || kind == 1) {
        r.call(frontend::fn::set_route_word_b, 1u);
    }
    if (kind == 0) {
        // The league's stage, rebuilt from the shown round: 15, 30 and 31 open its later stages.
        const int32_t stage = v + (e.round_adjusted() == 1 ? 15 : 0) + (e.status() == 2 ? 30 : 0);
        // Round 30 was stored as 15 with the adjusted flag, so 15 + 15 = 30 gives 5. Round 31 was
        // stored as 1 with status 2, so 1 + 30 = 31 gives 6. Round 20 was stored as 5 and comes
        // back as 20, which gives 1.
        code = stage == 15 ? 2 : stage == 30 ? 5 : stage == 31 ? 6 : 1;
    } else if (kind == 1) {
        // As 36 is a multiple of 4, dropping the two low bits does not move the limit: 39 becomes
        // 36 and gives 3, while 35 becomes 32 and gives 1.
        code = (v & 0xFC) >= 36 ? 3 : 1;
    } else if (kind == 5) {
        r.call(frontend::fn::set_nav_flag_b, int16_t{1});
    } else if (kind == 7) {
        // Taken from the competition header, not from the menu entry, so the result depends on the
        // header's round at the time of the call.
        code = r.at(::us::ram::competition_headers, 0).round() != 0 ? 7 : 4;
    }
    r.ret(code);
}

void restore_squads_for_resume(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::restore_squads_for_resume);
    // The header's first saved_squad value decides between two sources: nonzero reads squads and
    // two further items from the save, zero builds them anew through the team set-up steps.
    if (r.at(::us::ram::competition_headers, 0).saved_squad(0) != 0) {
        r.call(engine::fn::load_squads_from_save, uint8_t{0});
        r.call(engine::fn::load_save_item11, uint8_t{0});
        r.call(engine::fn::load_save_item9, uint8_t{0});
    } else {
        r.call(engine::fn::run_team_setup_steps);
        r.call(engine::fn::build_squad_byte_table_0_105);
    }
}

} // namespace

routine_table save_menu_entry_routines() {
    // The array is static, so it outlives the call that returns the table. In a template row the
    // routine name and the id inside the template arguments have to agree.
    static constexpr routine_entry table[] = {
        US_ROUTINE(func_802C8284_ovl_448DB0),
        US_TEMPLATE_ROUTINE(resume_kind_0_1_competition, resume_competition<fn::resume_kind_0_1_competition, league_kinds>),
        US_TEMPLATE_ROUTINE(resume_kind_2_10_competition, resume_competition<fn::resume_kind_2_10_competition, cup_kinds>),
        US_TEMPLATE_ROUTINE(resume_kind_3_11_competition, resume_competition<fn::resume_kind_3_11_competition, cup_kinds>),
        US_TEMPLATE_ROUTINE(resume_kind_4_6_competition, resume_competition<fn::resume_kind_4_6_competition, knockout_kinds>),
        US_TEMPLATE_ROUTINE(resume_kind_7_competition, resume_competition<fn::resume_kind_7_competition, kind_7>),
        US_TEMPLATE_ROUTINE(resume_kind_8_competition, resume_competition<fn::resume_kind_8_competition, kind_8>),
        US_TEMPLATE_ROUTINE(resume_kind_5_competition, resume_competition<fn::resume_kind_5_competition, kind_5>),
        US_ROUTINE(func_802C85A0_ovl_448DB0),
        US_ROUTINE(func_802C8754_ovl_448DB0),
        US_ROUTINE(restore_squads_for_resume),
        US_ROUTINE(count_competition_matches_played),
        US_ROUTINE(count_played_fixture_flags),
    };
    return {section, table};
}

} // namespace us::screens::s40
