// Small routines the front end's data and the navigation code reach by address: the line-up
// callback that replaces an unavailable first player, the file-list queues and two constants.
#include "us_frontend/routines.hpp"

#include <initializer_list>

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/routine.hpp"

namespace us::frontend::shared {
namespace {

constexpr uint32_t front_end_library_section = 22;

// Also the start value of both searches, which works because the candidates run from 1 to 10.
constexpr int32_t no_replacement = -1;
constexpr int8_t first_candidate = 1;
constexpr int8_t last_candidate = 10;
constexpr uint32_t injury_attribute = 5;

// Called by the navigation code's swap-strategy runner with the side and a work buffer, which
// it does not read. A fit candidate (attribute 5 at 0) wins over any earlier available one.
void pick_order0_replacement(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pick_order0_replacement);
    const uint8_t side = r.arg<uint8_t>();
    const auto eligible = [&](int8_t order) {
        return r.call<uint8_t>(engine::fn::test_player_eligible_attrs, static_cast<int8_t>(side), order) != 0;
    };
    // An eligible first player ends the routine with -1, the same answer as when no candidate is
    // found, so the caller cannot tell the two apart.
    if (eligible(0)) {
        r.ret(no_replacement);
        return;
    }
    int32_t chosen = no_replacement;
    int32_t fallback = no_replacement;
    for (int8_t order = first_candidate; order <= last_candidate; order++) {
        // Eligibility is tested before the player is looked up, so an ineligible player can become
        // neither the choice nor the fallback.
        if (!eligible(order)) {
            continue;
        }
        const uint32_t player = r.call(engine::fn::get_player_by_team_order, static_cast<int8_t>(side), order);
        const uint8_t injury = r.call<uint8_t>(engine::fn::get_player_attribute, player, injury_attribute);
        // Only the first eligible order is kept as fallback, so the lowest one wins when nobody
        // has attribute 5 at 0.
        if (fallback == no_replacement) {
            fallback = order;
        }
        // Suppose order 2 is eligible with a value of 3 and order 5 with 0, and the others are not
        // eligible: fallback becomes 2, chosen becomes 5 and 5 is returned. Were order 5 at 1
        // instead, the result would be 2.
        if (injury == 0) {
            chosen = order;
            break;
        }
    }
    const int32_t pick = chosen != no_replacement ? chosen : fallback;
    // The side's marker is cleared only if a replacement is returned; both ways to -1 leave it
    // alone.
    if (pick != no_replacement) {
        mem_ref<uint8_t>(rdram, ram::follow_up_markers.addr + side) = 0;
    }
    r.ret(pick);
}

// Returns the whole word from the queue call, unlike queue_common_file_list, which queues the same
// list but passes on its low byte.
void queue_screen_files(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::queue_screen_files);
    r.ret(r.call(kernel::fn::queue_file_list, ram::common_file_list));
}

// What a queueing routine answers: the low byte of the common list's destination, or a constant.
enum class answer { common_low_byte, one, zero };

void queue_lists(uint8_t* rdram, recomp_context* ctx, const routine_id& id, std::initializer_list<uint32_t> offsets,
                 answer result) {
    const routine r(rdram, ctx, id);
    // The lists are queued in the order given, before the common one. An empty list of offsets is
    // valid and skips straight to the answer.
    for (const uint32_t offset : offsets) {
        r.call(kernel::fn::queue_file_list, ram::file_list(offset));
    }
    switch (result) {
    case answer::common_low_byte:
        // The common list is queued as a side effect of this answer; one and zero do not queue it.
        // The result is cut to a byte, so 0x80123456 would come back as 0x56.
        r.ret(static_cast<uint8_t>(r.call(fn::queue_screen_files)));
        break;
    case answer::one:
        r.ret(1);
        break;
    case answer::zero:
        r.ret(0);
        break;
    }
}

void queue_common_file_list(uint8_t* rdram, recomp_context* ctx) {
    queue_lists(rdram, ctx, fn::queue_common_file_list, {}, answer::common_low_byte);
}
void queue_competition_files_b(uint8_t* rdram, recomp_context* ctx) {
    queue_lists(rdram, ctx, fn::queue_competition_files_b, {0x08}, answer::common_low_byte);
}
void queue_standings_files(uint8_t* rdram, recomp_context* ctx) {
    queue_lists(rdram, ctx, fn::queue_standings_files, {0x20}, answer::common_low_byte);
}
void queue_ranking_files(uint8_t* rdram, recomp_context* ctx) {
    queue_lists(rdram, ctx, fn::queue_ranking_files, {0x30}, answer::common_low_byte);
}
// In the routines named after a list, the hexadecimal part is 0x3D6430 plus the offset: 0x28 gives
// 3d6458 here, and 0x70 gives 3d64a0 further down.
void queue_file_list_3d6458_with_common(uint8_t* rdram, recomp_context* ctx) {
    queue_lists(rdram, ctx, fn::queue_file_list_3d6458_with_common, {0x28}, answer::common_low_byte);
}
// The one wrapper with two offsets. Its lists are also queued singly, 0x10 by
// queue_file_list_3d6440_ret0 and 0x30 by queue_ranking_files.
void queue_file_lists_3d6440_3d6460_with_common(uint8_t* rdram, recomp_context* ctx) {
    queue_lists(rdram, ctx, fn::queue_file_lists_3d6440_3d6460_with_common, {0x10, 0x30}, answer::common_low_byte);
}
void queue_option_menu_files(uint8_t* rdram, recomp_context* ctx) {
    queue_lists(rdram, ctx, fn::queue_option_menu_files, {0x40}, answer::common_low_byte);
}
void queue_team_draw_files(uint8_t* rdram, recomp_context* ctx) {
    queue_lists(rdram, ctx, fn::queue_team_draw_files, {0x38}, answer::one);
}
void queue_draw_choice_files(uint8_t* rdram, recomp_context* ctx) {
    queue_lists(rdram, ctx, fn::queue_draw_choice_files, {0x48}, answer::one);
}
void queue_file_list_3d6480(uint8_t* rdram, recomp_context* ctx) {
    queue_lists(rdram, ctx, fn::queue_file_list_3d6480, {0x50}, answer::one);
}
// Queues its list like the others but answers 0, so a zero from here does not mean that nothing
// was queued.
void queue_file_list_3d6440_ret0(uint8_t* rdram, recomp_context* ctx) {
    queue_lists(rdram, ctx, fn::queue_file_list_3d6440_ret0, {0x10}, answer::zero);
}
void queue_file_list_3d6448_ret0(uint8_t* rdram, recomp_context* ctx) {
    queue_lists(rdram, ctx, fn::queue_file_list_3d6448_ret0, {0x18}, answer::zero);
}
void queue_pak_screen_files_a(uint8_t* rdram, recomp_context* ctx) {
    queue_lists(rdram, ctx, fn::queue_pak_screen_files_a, {0x60}, answer::one);
}
void queue_pak_screen_files_b(uint8_t* rdram, recomp_context* ctx) {
    queue_lists(rdram, ctx, fn::queue_pak_screen_files_b, {0x68}, answer::one);
}
void queue_file_list_3d64a0(uint8_t* rdram, recomp_context* ctx) {
    queue_lists(rdram, ctx, fn::queue_file_list_3d64a0, {0x70}, answer::one);
}
void queue_file_list_3d6488(uint8_t* rdram, recomp_context* ctx) {
    queue_lists(rdram, ctx, fn::queue_file_list_3d6488, {0x58}, answer::one);
}

// These two read no arguments and touch no shared state; the routine object is built just to set
// the result.
void return_one_3bf470(uint8_t* rdram, recomp_context* ctx) { routine(rdram, ctx, fn::return_one_3bf470).ret(1); }
void return_zero_3bf478(uint8_t* rdram, recomp_context* ctx) { routine(rdram, ctx, fn::return_zero_3bf478).ret(0); }

} // namespace

routine_table library_callback_routines() {
    // The wrappers sit in an unnamed namespace, so this table is what makes them reachable from
    // outside.
    static constexpr routine_entry table[] = {
        US_ROUTINE(pick_order0_replacement),
        US_ROUTINE(queue_screen_files),
        US_ROUTINE(queue_common_file_list),
        US_ROUTINE(queue_competition_files_b),
        US_ROUTINE(queue_standings_files),
        US_ROUTINE(queue_ranking_files),
        US_ROUTINE(queue_file_list_3d6458_with_common),
        US_ROUTINE(queue_file_lists_3d6440_3d6460_with_common),
        US_ROUTINE(queue_option_menu_files),
        US_ROUTINE(queue_team_draw_files),
        US_ROUTINE(queue_draw_choice_files),
        US_ROUTINE(queue_file_list_3d6480),
        US_ROUTINE(queue_file_list_3d6440_ret0),
        US_ROUTINE(queue_file_list_3d6448_ret0),
        US_ROUTINE(queue_pak_screen_files_a),
        US_ROUTINE(queue_pak_screen_files_b),
        US_ROUTINE(queue_file_list_3d64a0),
        US_ROUTINE(queue_file_list_3d6488),
        US_ROUTINE(return_one_3bf470),
        US_ROUTINE(return_zero_3bf478),
    };
    return {front_end_library_section, table};
}

} // namespace us::frontend::shared
