// The pieces every translated routine is written with: the routine handle, memory references
// and the fixture's strict mode.
#include <bit>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <type_traits>

#include <gtest/gtest.h>

#include "addresses.hpp"
#include "game_test.hpp"
#include "support/call_log.hpp"
#include "us_common/record.hpp"
#include "us_common/routine.hpp"

namespace {

using us_test::GameTest;
namespace fn = us_test::fn;

// A value is a value: a reference to game memory cannot be kept by `auto` or passed on by copy.
static_assert(!std::is_copy_constructible_v<us::mem_ref<uint32_t>>);
static_assert(!std::is_move_constructible_v<us::mem_ref<uint32_t>>);

// `auto&` and `auto&&` still bind to a temporary reference, so translated code spells every kept
// reference as one (`const mem_ref<uint32_t>& word = ...`) and never binds `auto&` at all.
TEST(TranslatedCode, BindsNoReferenceThroughAuto) {
    const std::regex auto_reference(R"(\bauto\s*&{1,2}\s*\w+\s*=)");
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(VELMORA_SOURCE_DIR "/recomp")) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".hpp") {
            continue;
        }
        files++;
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); number++) {
            EXPECT_FALSE(std::regex_search(line, auto_reference)) << entry.path().string() << ":" << number << ": " << line;
        }
    }
    EXPECT_GT(files, 20);
}

namespace probe {
US_FN(divide_and_name, 0x80021100);
} // namespace probe

struct probe_record : us::record_view<probe_record> {
    static constexpr uint32_t size = 8;
    using record_view::record_view;
    us::mem_ref<int32_t> value() const { return field<int32_t, 0>(); }
};

// a0 = record, a1 = divisor, f14 is not used: a float after an integer comes in a2.
void divide_and_name(uint8_t* rdram, recomp_context* ctx) {
    const us::routine r(rdram, ctx, probe::divide_and_name);
    const auto [record, divisor, scale] = r.args<probe_record, int32_t, float>();
    if (divisor == 99) {
        r.fatal("divisor %d refused\n", divisor);
    }
    r.ret(static_cast<float>(r.div(record.value(), divisor)) * scale);
}

class Toolkit : public GameTest {
protected:
    Toolkit() { recomp::add_function(static_cast<int32_t>(probe::divide_and_name.addr.vram), divide_and_name); }
    ~Toolkit() override { recomp::remove_function(static_cast<int32_t>(probe::divide_and_name.addr.vram)); }
    static constexpr uint32_t record = 0x80300000;
};

TEST_F(Toolkit, TheHandleReadsTypedArgumentsAndNamesItsRoutine) {
    put_u32(record, static_cast<uint32_t>(-21));
    EXPECT_EQ(run<float>(probe::divide_and_name, record, 4, 0.5f), -2.5f);
    // Division by zero reaches the console's break at the routine's own address.
    EXPECT_FATAL(run(probe::divide_and_name, record, 0, 1.0f), 1, "0x80021100");
    EXPECT_FATAL(run(probe::divide_and_name, record, 99, 1.0f), 1, "divide_and_name (0x80021100): divisor 99 refused");
    EXPECT_FATAL(run(probe::divide_and_name, 0x10, 1, 1.0f), 1, "divide_and_name (0x80021100): game address 0x00000010");
}

TEST_F(Toolkit, ReferencesCombineAndWrapAtTheirWidth) {
    const us::global<uint8_t> byte{0x80300010};
    const us::global<int16_t> half{0x80300012};
    const us::global<float> single{0x80300014};
    byte(rdram) = 250;
    byte(rdram) += 10;
    EXPECT_EQ(u8(0x80300010), 4) << "wraps at 8 bits";
    byte(rdram) |= 0xF0;
    byte(rdram) &= 0x3F;
    EXPECT_EQ(u8(0x80300010), 0x34);
    half(rdram) = -32768;
    half(rdram) -= 1;
    EXPECT_EQ(u16(0x80300012), 0x7FFF);
    half(rdram) = -8;
    half(rdram) >>= 1;
    EXPECT_EQ(static_cast<int16_t>(u16(0x80300012)), -4) << "signed values shift arithmetically";
    single(rdram) = 1.5f;
    single(rdram) *= 3;
    EXPECT_EQ(f32(0x80300014), 4.5f);
    // A value read out stays what it was read as.
    const uint8_t before = byte(rdram);
    byte(rdram) = 1;
    EXPECT_EQ(before, 0x34);
}

TEST_F(Toolkit, StrictModeFailsAnUndeclaredCallNamingItsAddress) {
    only_live({fn::reset_sprites_from_5, fn::reset_sprite_range});
    EXPECT_FATAL(run(fn::reset_sprites_from_5), 1, "Failed to find function at 0x80008594");

    only_live({fn::reset_sprite_range});
    support::CallLog neighbours;
    neighbours.add(fn::reset_sprite, "reset_sprite");
    run(fn::reset_sprite_range, 3, 4);
    EXPECT_EQ(neighbours.log(), (std::vector<std::string>{"reset_sprite", "reset_sprite"}));
}

TEST_F(Toolkit, SoundRequestsAreLoggedInOrder) {
    support::SoundRequestLog sounds(fn::request_sound);
    for (uint32_t id : {0x103u, 1u, 10u}) {
        run(fn::request_sound, id);
    }
    EXPECT_EQ(sounds.ids(), (std::vector<uint32_t>{0x103, 1, 10}));
}

} // namespace
