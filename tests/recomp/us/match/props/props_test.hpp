#pragma once
// Fixture for the match props: the match sections loaded over the kick-off state, the 3D engine's
// own object pools, and display lists compared command by command with the words the game writes.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "../../match_test.hpp"
#include "support/display_list.hpp"
#include "support/fatal.hpp"

namespace props_test {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using strings = std::vector<std::string>;
using words = std::vector<std::pair<uint32_t, uint32_t>>;

// Scratch memory of the tests, past the match state's arena.
constexpr uint32_t scratch = 0x80720000;

class PropsTest : public us_test::MatchTest {
protected:
    // The engine's pools, all free.
    PropsTest() {
        put_u32(ram::game_state_pointer.addr, us::game_state_addr);
        run(fn::rebuild_object_free_stack);
        run(fn::rebuild_node_free_stack);
    }

    // The commands [start, start + 8 n) as text, and the same text for the words expected.
    strings list_at(uint32_t start, size_t n) const {
        return support::describe_display_list(rdram, start, start + 8 * static_cast<uint32_t>(n), 0, 0);
    }
    static strings described(const words& w) {
        strings out;
        for (const auto& [w0, w1] : w) {
            out.push_back(support::describe(recomp::gfx::raw(w0, w1), 0, 0));
        }
        return out;
    }
    void expect_list(uint32_t start, const words& w) const { EXPECT_EQ(list_at(start, w.size()), described(w)); }

    int16_t s16(uint32_t a) const { return static_cast<int16_t>(u16(a)); }

};

} // namespace props_test
