// The scene state: five nested levels of {index, done flag} byte pairs in the game state. Setting
// or stepping a level clears its done flag and sets every level inside it to 0, so a scene
// always starts its inner work from the beginning. The kernel scene, the outermost index, picks
// the handler the frame sequence runs.
#include "us_kernel/routines.hpp"

#include "us_common/addresses/kernel.hpp"
#include "us_common/game_state.hpp"
#include "us_common/routine.hpp"

namespace us::kernel {
namespace {

constexpr uint32_t kernel_scene = 0;
// This is the last level's number and also the length of inner_setter, since levels 0 to 3 have a
// level inside them and level 4 has none.
constexpr uint32_t innermost = 4;
// Valid kernel scenes are 0 to 12. The number has to agree with the length of the handler table in
// game memory.
constexpr uint32_t handler_count = 13;

// The setter of the level inside each level.
constexpr const routine_id* inner_setter[innermost] = {&fn::set_scene_phase, &fn::set_scene_stage,
                                                       &fn::request_scene, &fn::set_scene_substep};

enum class change { set, next, previous };

// Indices are bytes: stepping wraps at 8 bits.
template <uint32_t level, change how>
void change_level(const routine& r) {
    const game_state gs = game_state::current(r);
    // The old index is read before anything is written, since next and previous are worked out
    // from it.
    const uint8_t now = gs.scene_index(level);
    uint8_t value = 0;
    // Only a set reads the routine's argument; next and previous ignore it. Stepping up from 255
    // gives 0, and stepping down from 0 gives 255.
    switch (how) {
    case change::set: value = r.arg<uint8_t>(); break;
    case change::next: value = static_cast<uint8_t>(now + 1); break;
    case change::previous: value = static_cast<uint8_t>(now - 1); break;
    }
    gs.scene_index(level) = value;
    gs.scene_flag(level) = 0;
    // The setter called here is itself a change_level one step further in, so a single call clears
    // the rest of the chain: set_scene, set_scene_phase, set_scene_stage, request_scene,
    // set_scene_substep. With indices 2, 1, 4, 3, 5, next_scene leaves 3, 0, 0, 0, 0 and five
    // clear flags. The compile-time test stops the recursion at level 4, where inner_setter has no
    // entry.
    if constexpr (level < innermost) {
        r.call(*inner_setter[level], 0u);
    }
}

// The kernel scene is the outermost level, so a change here wipes the whole state. Handlers must
// read what they need from the inner levels first.
void set_scene(uint8_t* rdram, recomp_context* ctx) { change_level<0, change::set>(routine(rdram, ctx, fn::set_scene)); }
void next_scene(uint8_t* rdram, recomp_context* ctx) { change_level<0, change::next>(routine(rdram, ctx, fn::next_scene)); }
void previous_scene(uint8_t* rdram, recomp_context* ctx) {
    change_level<0, change::previous>(routine(rdram, ctx, fn::previous_scene));
}
// The kernel scene and its done flag keep their values; the phase is set, and levels 2 to 4 go to
// 0.
void set_scene_phase(uint8_t* rdram, recomp_context* ctx) {
    change_level<1, change::set>(routine(rdram, ctx, fn::set_scene_phase));
}
void next_scene_phase(uint8_t* rdram, recomp_context* ctx) {
    change_level<1, change::next>(routine(rdram, ctx, fn::next_scene_phase));
}
void previous_scene_phase(uint8_t* rdram, recomp_context* ctx) {
    change_level<1, change::previous>(routine(rdram, ctx, fn::previous_scene_phase));
}
void set_scene_stage(uint8_t* rdram, recomp_context* ctx) {
    change_level<2, change::set>(routine(rdram, ctx, fn::set_scene_stage));
}
void next_scene_stage(uint8_t* rdram, recomp_context* ctx) {
    change_level<2, change::next>(routine(rdram, ctx, fn::next_scene_stage));
}
void previous_scene_stage(uint8_t* rdram, recomp_context* ctx) {
    change_level<2, change::previous>(routine(rdram, ctx, fn::previous_scene_stage));
}
// Despite the name, nothing is queued: level 3 changes at once, its done flag is cleared and the
// substep returns to 0.
void request_scene(uint8_t* rdram, recomp_context* ctx) {
    change_level<3, change::set>(routine(rdram, ctx, fn::request_scene));
}
void request_next_scene(uint8_t* rdram, recomp_context* ctx) {
    change_level<3, change::next>(routine(rdram, ctx, fn::request_next_scene));
}
void request_previous_scene(uint8_t* rdram, recomp_context* ctx) {
    change_level<3, change::previous>(routine(rdram, ctx, fn::request_previous_scene));
}
// As the innermost level, the substep changes nothing but its own index and flag.
void set_scene_substep(uint8_t* rdram, recomp_context* ctx) {
    change_level<4, change::set>(routine(rdram, ctx, fn::set_scene_substep));
}
void next_scene_substep(uint8_t* rdram, recomp_context* ctx) {
    change_level<4, change::next>(routine(rdram, ctx, fn::next_scene_substep));
}
void previous_scene_substep(uint8_t* rdram, recomp_context* ctx) {
    change_level<4, change::previous>(routine(rdram, ctx, fn::previous_scene_substep));
}

void run_scene_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_scene_handler);
    const uint32_t scene = game_state::current(r).scene_index(kernel_scene);
    // The index is a byte that can be set or stepped to values the table does not cover, such as
    // 255 after previous_scene from 0. Checking it here keeps a word beyond the table from being
    // called as code.
    if (scene >= handler_count) [[unlikely]] {
        r.fatal("kernel scene %u has no handler\n", scene);
    }
    // The handler's address is read from game memory on each call. The scene was read once above,
    // so a handler that changes the scene still finishes its frame, and the new handler runs on
    // the next call.
    r.call(fn_addr{r.at(ram::scene_handlers, scene).get()});
}

void is_demo_match(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_demo_match);
    // The stored flag is returned as it is; set_demo_match and clear_demo_match below write 1 and
    // 0.
    r.ret(ram::demo_match_flag(rdram).get());
}

void set_demo_match(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_demo_match);
    ram::demo_match_flag(rdram) = 1;
}

void clear_demo_match(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_demo_match);
    ram::demo_match_flag(rdram) = 0;
}

} // namespace

routine_table scene_state_routines() {
    // The setters have to be listed here as routines because change_level reaches the inner ones
    // through r.call and their routine ids, not as C++ functions.
    static constexpr routine_entry table[] = {
        US_ROUTINE(set_scene),
        US_ROUTINE(next_scene),
        US_ROUTINE(previous_scene),
        US_ROUTINE(set_scene_phase),
        US_ROUTINE(next_scene_phase),
        US_ROUTINE(previous_scene_phase),
        US_ROUTINE(set_scene_stage),
        US_ROUTINE(next_scene_stage),
        US_ROUTINE(previous_scene_stage),
        US_ROUTINE(request_scene),
        US_ROUTINE(request_next_scene),
        US_ROUTINE(request_previous_scene),
        US_ROUTINE(set_scene_substep),
        US_ROUTINE(next_scene_substep),
        US_ROUTINE(previous_scene_substep),
        US_ROUTINE(run_scene_handler),
        US_ROUTINE(is_demo_match),
        US_ROUTINE(set_demo_match),
        US_ROUTINE(clear_demo_match),
    };
    return {main_segment, table};
}

} // namespace us::kernel
