// Small routines that sprite command scripts name by address: they set a front-end state byte,
// move the script's parameter around, start a script by the parameter or the side, give the
// sprite's task work blocks, or pick one of three shared palette slots. Beside them, the timed
// ending of the one-page screens and the average card rating screens ask for directly.
#include "us_frontend/routines.hpp"

#include "library_shared.hpp"

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/plates.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"

namespace us::frontend::shared {
namespace {

// Runs small state changes behind thin routines: a wrapper gives a helper its own id and a
// constant or address, and the helper reads the arguments, does the work and sets the return
// value. Routines hand data to each other through shared memory, namely the script register, the
// motion record's parameter, the side byte and the owning task's locals. Order counts where one
// uses what another left, as with clear_element_byte20 after alloc_element_chain_15, or a
// parameter test after the parameter has been trimmed. The two timed steps form a chain, the first
// naming the second as the next step.
constexpr uint32_t front_end_library_section = 22;

constexpr uint32_t flag_b_0x10 = 0x10;
constexpr uint8_t layer_effect_running = 0x04;
constexpr uint8_t menu_lock_finished = 3;
constexpr uint32_t task_blocks = 29;
constexpr uint8_t element_chain_blocks = 15;
constexpr uint16_t timed_page_cut_bit = 0x8000;

// Follows the record address stored in the sprite, so a write through the result changes that
// sprite's own motion record.
sprite_motion motion_of(const routine& r, const sprite_record& s) { return r.view<sprite_motion>(s.motion_record()); }

// Flag setters.

void set_fe_flag_b_0x10(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_fe_flag_b_0x10);
    r.call(frontend::fn::set_fe_flag_b, flag_b_0x10);
    r.ret(0);
}

// T is deduced from both the global and the value, so the two types must match exactly. That is
// why callers write uint8_t{1} or int16_t{0}; a bare 1 would be an int and would not compile.
template <typename T>
void store(uint8_t* rdram, recomp_context* ctx, const routine_id& id, const global<T>& g, T value) {
    const routine r(rdram, ctx, id);
    g(rdram) = value;
    r.ret(0);
}
void set_layer_effect_running(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_layer_effect_running);
    // Only bit 0x04 is added and the other layer flags stay, so 0x81 becomes 0x85. A plain store,
    // as in the setters around it, would wipe them.
    ram::screen_layer_flags(rdram) |= layer_effect_running;
    r.ret(0);
}
void finish_menu_lock(uint8_t* rdram, recomp_context* ctx) {
    store(rdram, ctx, fn::finish_menu_lock, ram::menu_lock_state, menu_lock_finished);
}
void set_shared_screen_flag(uint8_t* rdram, recomp_context* ctx) {
    store(rdram, ctx, fn::set_shared_screen_flag, ram::shared_screen_flag, uint8_t{1});
}
// The side byte beside the halfword stays.
void clear_halfword_085c(uint8_t* rdram, recomp_context* ctx) {
    store(rdram, ctx, fn::clear_halfword_085c, ram::fe_stage, int16_t{0});
}
void set_block_release_flag(uint8_t* rdram, recomp_context* ctx) {
    store(rdram, ctx, fn::set_block_release_flag, ram::block_release_flag, uint8_t{1});
}
void clear_block_release_flag(uint8_t* rdram, recomp_context* ctx) {
    store(rdram, ctx, fn::clear_block_release_flag, ram::block_release_flag, uint8_t{0});
}

// The motion parameter and the script register.

enum class half { low, high };
// Copies one byte of the parameter into the script register, zero-extended, and leaves the
// parameter as it was. With 0x1234 the low half gives 0x34 and the high half gives 0x12.
void param_to_register(uint8_t* rdram, recomp_context* ctx, const routine_id& id, half h) {
    const routine r(rdram, ctx, id);
    const uint16_t param = motion_of(r, r.arg<sprite_record>()).parameter();
    r.call(frontend::fn::set_script_register, uint32_t{h == half::low ? param & 0xFFu : param >> 8u});
    r.ret(0);
}
void param_low_to_register(uint8_t* rdram, recomp_context* ctx) {
    param_to_register(rdram, ctx, fn::param_low_to_register, half::low);
}
void param_high_to_register(uint8_t* rdram, recomp_context* ctx) {
    param_to_register(rdram, ctx, fn::param_high_to_register, half::high);
}

// Overwrites the parameter with one of its own bytes, so the other byte is lost. 0x1234 becomes
// 0x0034 for low and 0x0012 for high. A script that needs both bytes has to copy the other one out
// first, for example with param_to_register. The high form is not repeatable: a second run turns
// 0x0012 into 0.
void param_keep(uint8_t* rdram, recomp_context* ctx, const routine_id& id, half h) {
    const routine r(rdram, ctx, id);
    // A reference into the motion record, not a copy, so the assignment below changes the record
    // itself.
    const mem_ref<uint16_t> param = motion_of(r, r.arg<sprite_record>()).parameter();
    param = static_cast<uint16_t>(h == half::low ? param & 0xFFu : param >> 8u);
    r.ret(0);
}
void param_keep_high_byte(uint8_t* rdram, recomp_context* ctx) { param_keep(rdram, ctx, fn::param_keep_high_byte, half::high); }
void param_keep_low_byte(uint8_t* rdram, recomp_context* ctx) { param_keep(rdram, ctx, fn::param_keep_low_byte, half::low); }

// Script starters.

void side_script(uint8_t* rdram, recomp_context* ctx, const routine_id& id, uint32_t table) {
    const routine r(rdram, ctx, id);
    const uint32_t sprite = r.arg<uint32_t>();
    // The table holds 4-byte script addresses indexed by the side byte: side 0 reads the word at
    // table, side 1 the word at table + 4. It needs an entry for each value the side byte can
    // have.
    const uint32_t script = r.span<uint32_t>(table + 4 * uint32_t{side_byte(rdram)}, 1)[0];
    r.call(frontend::fn::start_sprite_script, sprite, script);
    r.ret(0);
}
void start_side_script_a(uint8_t* rdram, recomp_context* ctx) { side_script(rdram, ctx, fn::start_side_script_a, ram::side_scripts_a); }
void start_side_script_b(uint8_t* rdram, recomp_context* ctx) { side_script(rdram, ctx, fn::start_side_script_b, ram::side_scripts_b); }
void start_side_script_c(uint8_t* rdram, recomp_context* ctx) { side_script(rdram, ctx, fn::start_side_script_c, ram::side_scripts_c); }
void start_side_script_d(uint8_t* rdram, recomp_context* ctx) { side_script(rdram, ctx, fn::start_side_script_d, ram::side_scripts_d); }

// Compares the whole 16-bit parameter, not one byte: 0x0100 does not match a wanted 0, and 0x0101
// does not match 1. A packed parameter must first be cut to one byte by a param_keep routine.
// Without a match no script is started, and the return value is 0 either way.
void script_if_param(uint8_t* rdram, recomp_context* ctx, const routine_id& id, uint16_t wanted, uint32_t script) {
    const routine r(rdram, ctx, id);
    const sprite_record s = r.arg<sprite_record>();
    if (motion_of(r, s).parameter() == wanted) {
        r.call(frontend::fn::start_sprite_script, s.addr(), script);
    }
    r.ret(0);
}
void start_script_if_param_0_a(uint8_t* rdram, recomp_context* ctx) {
    script_if_param(rdram, ctx, fn::start_script_if_param_0_a, 0, ram::param_script_a);
}
void start_script_if_param_0_b(uint8_t* rdram, recomp_context* ctx) {
    script_if_param(rdram, ctx, fn::start_script_if_param_0_b, 0, ram::param_script_b);
}
void start_script_if_param_1(uint8_t* rdram, recomp_context* ctx) {
    script_if_param(rdram, ctx, fn::start_script_if_param_1, 1, ram::param_script_b);
}
// Has the same condition and script as start_script_if_param_1 and start_script_if_param_1_c. The
// three differ only in their id, and each keeps its own table entry so that it can be reached
// under that id.
void start_script_if_param_1_b(uint8_t* rdram, recomp_context* ctx) {
    script_if_param(rdram, ctx, fn::start_script_if_param_1_b, 1, ram::param_script_b);
}
void start_script_if_param_1_c(uint8_t* rdram, recomp_context* ctx) {
    script_if_param(rdram, ctx, fn::start_script_if_param_1_c, 1, ram::param_script_b);
}

// The condition is read from the sprite's own motion record, while the second argument is only
// handed on to the child's creation. The result of that call is dropped, so the caller gets 0
// whether or not a child was asked for.
void spawn_child_if_param_0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::spawn_child_if_param_0);
    const auto [s, motion] = r.args<sprite_record, uint32_t>();
    if (motion_of(r, s).parameter() == 0) {
        r.call(frontend::fn::create_child_sprite_ordered, s.addr(), motion, ram::param_child_graphic);
    }
    r.ret(0);
}

// Work blocks of the owning task (the motion record's word +0x04).

fe_task owning_task(const routine& r, uint32_t motion) { return r.view<fe_task>(r.view<sprite_motion>(motion).owner_task()); }

void alloc_task_blocks_29(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::alloc_task_blocks_29);
    // Callbacks of this shape receive the sprite and its motion record; only the second is needed
    // here, because the task is found through the motion record.
    const uint32_t motion = std::get<1>(r.args<uint32_t, uint32_t>());
    r.call(frontend::fn::alloc_task_blocks, owning_task(r, motion).addr(), task_blocks);
    r.ret(0);
}

// An empty pool leaves -1, which the element users take as no chain.
void alloc_element_chain_15(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::alloc_element_chain_15);
    const uint32_t motion = std::get<1>(r.args<uint32_t, uint32_t>());
    const uint32_t chain = r.call(frontend::fn::alloc_block_chain, element_chain_blocks);
    // The chain is kept in the task, not in the sprite, so later callbacks of sprites with the
    // same owner find it. The store replaces whatever the local held before.
    owning_task(r, motion).local(held_chain_local) = chain;
    r.ret(0);
}

// Takes the task's held chain as the address of its first element and zeroes the byte at +0x20 of
// that element alone. The local must have been filled beforehand, as alloc_element_chain_15 does.
void clear_element_byte20(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_element_byte20);
    const uint32_t motion = std::get<1>(r.args<uint32_t, uint32_t>());
    const uint32_t first = owning_task(r, motion).local(held_chain_local);
    r.span<uint8_t>(first + 0x20, 1)[0] = 0;
    r.ret(0);
}

// Shared palette slots.

void cycle_palette(uint8_t* rdram, recomp_context* ctx, const routine_id& id, fn_addr load) {
    // The loader is chosen by address and gets the routine's first argument unchanged, so the
    // three fixed-slot routines differ only in id and loader.
    const routine r(rdram, ctx, id);
    r.call(load, r.arg<uint32_t>());
    r.ret(0);
}
void apply_cycle_palette_0(uint8_t* rdram, recomp_context* ctx) {
    cycle_palette(rdram, ctx, fn::apply_cycle_palette_0, fn::load_cycle_palette_0);
}
void apply_cycle_palette_1(uint8_t* rdram, recomp_context* ctx) {
    cycle_palette(rdram, ctx, fn::apply_cycle_palette_1, fn::load_cycle_palette_1);
}
void apply_cycle_palette_2(uint8_t* rdram, recomp_context* ctx) {
    cycle_palette(rdram, ctx, fn::apply_cycle_palette_2, fn::load_cycle_palette_2);
}
// Slot 2 when the chooser is non-zero, slot 1 otherwise (or the other way round).
void cycle_palette_by(const routine& r, bool non_zero, bool swapped) {
    // Unequal flags pick slot 2. A non-zero chooser unswapped gives slot 2 and swapped gives slot
    // 1; a zero chooser gives 1 and 2. For the same side byte, the by_side and by_other_side
    // routines therefore pick opposite slots.
    const bool slot2 = non_zero != swapped;
    r.call(slot2 ? fn::load_cycle_palette_2 : fn::load_cycle_palette_1, r.arg<uint32_t>());
    // The return value is set here, so callers end right after this helper and set none
    // themselves.
    r.ret(0);
}
void apply_cycle_palette_by_register(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_cycle_palette_by_register);
    // Only zero or non-zero matters, so a negative register value counts as non-zero and picks
    // slot 2.
    cycle_palette_by(r, r.call<int16_t>(frontend::fn::get_script_register) != 0, false);
}
void apply_cycle_palette_by_side(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_cycle_palette_by_side);
    cycle_palette_by(r, side_byte(rdram) != 0, false);
}
void apply_cycle_palette_by_other_side(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_cycle_palette_by_other_side);
    cycle_palette_by(r, side_byte(rdram) != 0, true);
}

// The timed ending of one-page screens: the task's wait counter runs down from the 96 the screen
// stores, and the bit 0x8000 at game_state + 0xA19C cuts it short.
void step_timed_screen_wait(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_timed_screen_wait);
    const fe_task t = r.arg<fe_task>();
    // The counter drops before it is tested: from 96 the first call leaves 95, and the 96th call
    // leaves 0 and moves on. A counter that is already 0 becomes -1 and ends the wait at once.
    const int16_t left = static_cast<int16_t>(t.wait() - 1);
    t.wait() = left;
    // Only the top bit of the halfword is looked at, and it is not cleared here.
    const bool cut = (mem_ref<uint16_t>(rdram, ram::timed_page_cut_half).get() & timed_page_cut_bit) != 0;
    if (left >= 1 && !cut) {
        return;
    }
    // Brings both endings to the same state: a wait cut at 40 or run down to -1 also leaves 0 for
    // whatever uses the counter next.
    t.wait() = 0;
    r.call(frontend::fn::set_next_step, fn::step_timed_screen_exit);
}

// Reached through set_next_step once the wait is over. The transition style is set before the exit
// begins, so that it is already in place when begin_screen_exit runs.
void step_timed_screen_exit(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_timed_screen_exit);
    r.call(frontend::fn::request_sound_256);
    r.call(engine::fn::clear_byte_80079e6c);
    r.call(engine::fn::set_transition_out_style, 0u);
    r.call(engine::fn::begin_screen_exit, 0u);
}

// The card rating routines read a card record's player word; the ratings land in their table.
void get_card_rating_average(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_card_rating_average);
    const uint32_t player = r.arg<uint32_t>();
    // The record lives in emulated stack memory because the called routines take its address
    // there. The frame has to stay in scope until both calls are done.
    const recomp::StackFrame frame(ctx, player_panel_record::size);
    const mem_span<uint8_t> bytes = r.span<uint8_t>(frame.addr(0), player_panel_record::size);
    // Stack memory holds leftovers of earlier calls, so the whole record is zeroed before the
    // player word is set; otherwise the other fields would hold chance values.
    for (uint32_t i = 0; i < player_panel_record::size; i++) {
        bytes[i] = 0;
    }
    const player_panel_record card = r.view<player_panel_record>(frame.addr(0));
    card.player() = player;
    r.call(fn::compute_card_ratings, card.addr());
    r.ret(r.call<uint8_t>(fn::average_card_ratings, card.addr()));
}

} // namespace

// The routines above have internal linkage, so other source files reach them through this table,
// and a new one needs an entry here. Helpers that take an id or a routine object are not listed.
// The array is static so that it outlives the call.
routine_table script_callback_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(get_card_rating_average),
        US_ROUTINE(set_fe_flag_b_0x10),
        US_ROUTINE(set_layer_effect_running),
        US_ROUTINE(finish_menu_lock),
        US_ROUTINE(step_timed_screen_wait),
        US_ROUTINE(step_timed_screen_exit),
        US_ROUTINE(clear_element_byte20),
        US_ROUTINE(start_side_script_a),
        US_ROUTINE(start_side_script_b),
        US_ROUTINE(start_side_script_c),
        US_ROUTINE(start_side_script_d),
        US_ROUTINE(start_script_if_param_0_a),
        US_ROUTINE(start_script_if_param_0_b),
        US_ROUTINE(start_script_if_param_1),
        US_ROUTINE(start_script_if_param_1_b),
        US_ROUTINE(start_script_if_param_1_c),
        US_ROUTINE(spawn_child_if_param_0),
        US_ROUTINE(set_shared_screen_flag),
        US_ROUTINE(param_low_to_register),
        US_ROUTINE(param_high_to_register),
        US_ROUTINE(param_keep_high_byte),
        US_ROUTINE(param_keep_low_byte),
        US_ROUTINE(apply_cycle_palette_0),
        US_ROUTINE(apply_cycle_palette_1),
        US_ROUTINE(apply_cycle_palette_2),
        US_ROUTINE(apply_cycle_palette_by_register),
        US_ROUTINE(apply_cycle_palette_by_side),
        US_ROUTINE(apply_cycle_palette_by_other_side),
        US_ROUTINE(clear_halfword_085c),
        US_ROUTINE(alloc_task_blocks_29),
        US_ROUTINE(alloc_element_chain_15),
        US_ROUTINE(set_block_release_flag),
        US_ROUTINE(clear_block_release_flag),
    };
    return {front_end_library_section, table};
}

} // namespace us::frontend::shared
