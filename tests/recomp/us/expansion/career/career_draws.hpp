#pragma once
// The random draws of the career's arithmetic, scripted: each call of the game's draw takes the
// next scripted value and records the range it was asked for, so a test states the draws and
// checks their order. A draw past the script fails the test.
#include <cstdint>
#include <cstdio>
#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/routine_stub.hpp"
#include "us_common/addresses/engine.hpp"

namespace us_test {

class ScriptedDraws {
public:
    ScriptedDraws()
        : stub_(us::engine::fn::get_random_below_u16, [this](uint8_t*, recomp_context* ctx) {
              ranges.push_back(static_cast<uint16_t>(ctx->r4));
              uint16_t v = 0;
              if (next_.empty()) {
                  ADD_FAILURE() << "a draw below " << static_cast<uint16_t>(ctx->r4) << " past the script";
              } else {
                  v = next_.front();
                  next_.pop_front();
              }
              ctx->r2 = v;
          }) {}

    // Replaces what is left of the script and forgets the ranges seen so far.
    void script(std::initializer_list<uint16_t> values) { script(std::vector<uint16_t>(values)); }
    void script(const std::vector<uint16_t>& values) {
        next_.assign(values.begin(), values.end());
        ranges.clear();
    }
    size_t left() const { return next_.size(); }

    // The range of every draw made, in order.
    std::vector<uint16_t> ranges;

private:
    std::deque<uint16_t> next_;
    support::RoutineStub stub_;
};

// A word as the call recorders print it.
inline std::string hex_word(uint32_t v) {
    char b[16];
    std::snprintf(b, sizeof b, "0x%08X", v);
    return b;
}

} // namespace us_test
