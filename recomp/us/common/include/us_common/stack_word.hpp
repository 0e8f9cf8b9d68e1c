#pragma once
// A word in a frame of the caller's stack below its own, as the game keeps one for a callee that
// reads or fills it through its address.
#include <cstdint>

#include "us_common/record.hpp"
#include "us_common/routine.hpp"

namespace us {

class stack_word {
public:
    explicit stack_word(const routine& r, uint32_t value = 0)
        : rdram_(r.rdram()), ctx_(r.ctx()), sp_(static_cast<uint32_t>(ctx_->r29)) {
        ctx_->r29 = static_cast<int32_t>(sp_ - frame);
        r.require(addr(), 4);
        store<uint32_t>(rdram_, addr(), value);
    }
    ~stack_word() { ctx_->r29 = static_cast<int32_t>(sp_); }
    stack_word(const stack_word&) = delete;
    stack_word& operator=(const stack_word&) = delete;
    uint32_t addr() const { return sp_ - 8; }
    uint32_t get() const { return load<uint32_t>(rdram_, addr()); }

private:
    // Room for the callee's argument area and a stack argument below the word.
    static constexpr uint32_t frame = 0x28;
    uint8_t* rdram_;
    recomp_context* ctx_;
    uint32_t sp_;
};

} // namespace us
