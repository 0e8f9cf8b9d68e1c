#pragma once
// What every sprite script handler shares: the running slot's pointer and its operand reads,
// the variable bytes, the slot yield rules and the handler frame (sprite, motion, result).
#include <cstdint>
#include <tuple>

#include "sprite_links.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"

namespace us::frontend::script {

constexpr uint32_t program_slot = 0;
constexpr uint32_t command_slot = 1;
constexpr uint32_t motion_slot = 2;
constexpr uint8_t register_variable = 255;
constexpr uint16_t skip_animations = 0x02;

// Reads operands at the running slot's pointer and advances it, as the fetch routines do.
class cursor {
public:
    cursor(const routine& r, const sprite_motion& m) : r_(r), m_(m), slot_(ram::script_slot(r.rdram())) {
        r.require_index(slot_, 3, "script slot");
    }
    uint32_t slot() const { return slot_; }
    mem_ref<uint32_t> pointer() const { return m_.script(slot_); }
    // The address of the running command's opcode, for handlers called right after it.
    uint32_t here() const { return pointer() - 1; }

    uint8_t byte() const { return static_cast<uint8_t>(take(1)); }
    uint16_t half() const { return static_cast<uint16_t>(take(2)); }
    uint32_t word() const { return take(4); }
    uint32_t triple() const { return take(3); }
    // A triple as two signed 12-bit values.
    struct pair {
        int16_t x;
        int16_t y;
    };
    pair packed_pair() const {
        const uint32_t v = triple();
        const auto twelve = [](uint32_t bits) { return static_cast<int16_t>(static_cast<int32_t>(bits << 20) >> 20); };
        return {twelve(v >> 12), twelve(v & 0xFFF)};
    }
    void pad(uint32_t n) const { pointer() = pointer() + n; }
    void move_back(uint32_t n) const { pointer() = pointer() - n; }
    void jump(uint32_t target) const { pointer() = target; }

private:
    // Big-endian, a byte at a time: a script is ROM data and its alignment is not ours to trust.
    uint32_t take(uint32_t n) const {
        const mem_ref<uint32_t> p = pointer();
        const uint32_t at = p;
        const mem_span<uint8_t> bytes = r_.span<uint8_t>(at, n);
        uint32_t v = 0;
        for (uint32_t i = 0; i < n; i++) {
            v = (v << 8) | bytes[i];
        }
        p = at + n;
        return v;
    }

    const routine& r_;
    sprite_motion m_;
    uint32_t slot_;
};

inline bool skip_active(const routine& r, const sprite_motion& m) {
    return (m.flags() & motion_flag::skippable) != 0 && (ram::fe_status(r.rdram()) & skip_animations) != 0;
}
inline uint32_t not_skipped(const routine& r, const sprite_motion& m) { return skip_active(r, m) ? 0 : 1; }
// A wait yields in its own slot unless the sprite is skipped, and goes on in the others.
inline uint32_t yield_in_slot(const routine& r, const sprite_motion& m, uint32_t slot) {
    return ram::script_slot(r.rdram()) == slot ? not_skipped(r, m) : 0;
}

// Variable k: 255 the register, else halfword k of the script-variable record's locals.
inline int16_t variable(const routine& r, uint8_t k) {
    if (k == register_variable) {
        return ram::script_register(r.rdram());
    }
    return r.span<int16_t>(engine::ram::current_task_word(r.rdram()) + 0x24 + 2 * uint32_t{k}, 1)[0];
}
// Commands that add a variable to an operand read k = 0 as none.
inline int16_t added_variable(const routine& r, uint8_t k) { return k == 0 ? 0 : variable(r, k); }

inline uint32_t variant(const sprite_motion& m) { return (m.flags() & motion_flag::variant) >> 6; }

inline fe_task own_task(const routine& r, const sprite_motion& m) { return r.view<fe_task>(m.owner_task()); }
// The halfword at a task's +0x70, which receives the sprite's parameter on a step change.
inline mem_ref<uint16_t> handed_parameter(const routine& r, const fe_task& t) {
    return r.span<uint16_t>(t.addr() + 0x70, 1)[0];
}
// Task locals the commands use: call returns per slot, the loop's test and exit, the elements.
constexpr uint32_t call_return_local = 16;
constexpr uint32_t loop_test_local = 17;
constexpr uint32_t loop_exit_local = 18;
constexpr uint32_t element_chain_local = 14;

// The frame of a handler: (sprite, motion) in, a result whose low byte says yield.
struct command {
    const routine& r;
    sprite_record s;
    sprite_motion m;
    cursor in;
};

template <typename Body>
void handle(uint8_t* rdram, recomp_context* ctx, const routine_id& id, Body body) {
    const routine r(rdram, ctx, id);
    const auto args = r.args<sprite_record, sprite_motion>();
    const sprite_record s = std::get<0>(args);
    const sprite_motion m = std::get<1>(args);
    const command c{r, s, m, cursor(r, m)};
    r.ret(static_cast<uint32_t>(body(c)));
}

} // namespace us::frontend::script

// A handler routine: `SCRIPT_COMMAND(name) { ...; return result; }` with `c` the command frame.
#define SCRIPT_COMMAND(name)                                                                                       \
    uint32_t name##_body(const ::us::frontend::script::command& c);                                               \
    void name(uint8_t* rdram, recomp_context* ctx) { ::us::frontend::script::handle(rdram, ctx, fn::name, name##_body); } \
    uint32_t name##_body(const ::us::frontend::script::command& c)
