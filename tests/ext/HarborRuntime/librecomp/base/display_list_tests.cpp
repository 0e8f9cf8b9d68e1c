#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "librecomp/display_list.hpp"
#include "support/display_list.hpp"
#include "support/emulated_memory.hpp"

namespace {

namespace gfx = recomp::gfx;

class DisplayList : public support::EmulatedMemoryTest {
protected:
    static constexpr uint32_t head = 0x80200000;
    static constexpr uint32_t list = 0x80210000;
    static constexpr uint32_t marker = 0x123456;
};

TEST_F(DisplayList, CommandsGoAtTheHeadWhichMovesPastThem) {
    recomp::store_u32(rdram, head, list);
    gfx::append(rdram, head, {gfx::noop(0xABCDEF), gfx::extended_set(marker, gfx::set_action::enable, 0x64)}, "test");
    gfx::append(rdram, head, {gfx::extended_byte_1(0x64, 3), gfx::extended_command(0x64, 7, 0xCAFEF00D),
                              gfx::end_display_list()},
                "test");
    EXPECT_EQ(recomp::load_u32(rdram, head), list + 5 * 8);
    // The decoder reads through the builders' own field definitions.
    EXPECT_EQ(support::describe_display_list(rdram, list, list + 5 * 8, marker, 0x64),
              (std::vector<std::string>{"noop tag=0xABCDEF", "extended_set action=0x1 parameter=0x64",
                                        "extended_byte_1 value=0x3", "extended index=0x7 data=0xCAFEF00D",
                                        "end_display_list"}));
    // And the words are the console's: opcode in the top byte of w0.
    EXPECT_EQ(recomp::load_u32(rdram, list), 0xE0ABCDEFu);
    EXPECT_EQ(recomp::load_u32(rdram, list + 12), 0x10000064u);
    EXPECT_EQ(recomp::load_u32(rdram, list + 4 * 8), 0xDF000000u);
}

// The forms of append: a list of any length, a count fixed at the call, and a fixed count
// stored one slot at a time (given out of order here: each lands in its own slot).
enum class form { any_count, fixed_count, built };
void append_two(uint8_t* rdram, uint32_t head_word, form f, const char* who) {
    switch (f) {
    case form::any_count:
        gfx::append(rdram, head_word, {gfx::raw(0x11223344, 0x55667788), gfx::raw(0x99AABBCC, 0xDDEEFF00)}, who);
        break;
    case form::fixed_count:
        gfx::append_fixed(rdram, head_word, {gfx::raw(0x11223344, 0x55667788), gfx::raw(0x99AABBCC, 0xDDEEFF00)}, who);
        break;
    case form::built:
        gfx::append_built<2>(rdram, head_word, who, [](const gfx::command_slots<2>& out) {
            out.put(1, gfx::raw(0x99AABBCC, 0xDDEEFF00));
            out.put(0, gfx::raw(0x11223344, 0x55667788));
        });
        break;
    }
}

// The words land where the console's word stores at the head would put them, wherever the head
// stands: 8-aligned or not, and up to the last byte of emulated memory.
TEST_F(DisplayList, WordsLandAtTheHeadWhereverItStands) {
    const struct {
        const char* name;
        uint32_t at;
    } cases[] = {{"8-aligned", list}, {"4-aligned only", list + 4}, {"the last 16 bytes", 0x9FFFFFF0}};
    const struct {
        form f;
        const char* name;
    } forms[] = {{form::any_count, "any count"}, {form::fixed_count, "fixed count"}, {form::built, "built in slots"}};
    for (const auto& [kind, form_name] : forms) {
        for (const auto& k : cases) {
            SCOPED_TRACE(testing::Message() << k.name << ", " << form_name);
            recomp::fill_rdram(rdram, k.at, 0, 16, "test");
            recomp::store_u32(rdram, head, k.at);
            append_two(rdram, head, kind, "test");
            EXPECT_EQ(recomp::load_u32(rdram, head), k.at + 16);
            // Byte by byte as the console reads them: the opcode first.
            const uint8_t bytes[] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88,
                                     0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x00};
            for (uint32_t i = 0; i < 16; i++) {
                EXPECT_EQ(recomp::load_u8(rdram, k.at + i), bytes[i]) << "byte " << i;
            }
        }
        recomp::store_u32(rdram, head, 0x9FFFFFF8);
        EXPECT_FATAL(append_two(rdram, head, kind, "draw_hud"), 1, "draw_hud: the display list at 0x9FFFFFF8");
        EXPECT_EQ(recomp::load_u32(rdram, head), 0x9FFFFFF8u) << "nothing written, the head kept";
        EXPECT_FATAL(append_two(rdram, 0xA0000000, kind, "draw_hud"), 1,
                     "draw_hud: the display-list head at 0xA0000000");
    }
    recomp::store_u32(rdram, head, 0x9FFFFFF0);
    EXPECT_FATAL(gfx::append(rdram, head, {gfx::noop(), gfx::noop(), gfx::noop()}, "draw_hud"), 1,
                 "draw_hud: the display list at 0x9FFFFFF0");
}

TEST_F(DisplayList, AListOutsideEmulatedMemoryEndsTheProgramNamingTheCaller) {
    recomp::store_u32(rdram, head, 0x9FFFFFFC);
    EXPECT_FATAL(gfx::append(rdram, head, {gfx::noop()}, "draw_hud"), 1, "draw_hud: the display list at 0x9FFFFFFC");
    EXPECT_EQ(recomp::load_u32(rdram, head), 0x9FFFFFFCu) << "nothing written, the head kept";
}

} // namespace
