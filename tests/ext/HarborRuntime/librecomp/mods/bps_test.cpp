#include "librecomp/mods/bps.hpp"

#include <zlib.h>

#include <random>

#include <gtest/gtest.h>

#include "bps_encoder.hpp"

namespace {

using Bytes = std::vector<uint8_t>;
using recomp::mods::apply_bps_patch;
using recomp::mods::max_bps_target_size;

int apply(const Bytes& source, const Bytes& patch, Bytes& out) {
    return apply_bps_patch(source.data(), source.size(), patch.data(), patch.size(), out);
}

// Builds a patch by hand: header, actions, then a footer with the CRCs of the given images.
struct PatchBuilder {
    Bytes bytes = Bytes(std::begin(magic), std::end(magic));
    static constexpr uint8_t magic[] = {'B', 'P', 'S', '1'};

    PatchBuilder& header(uint64_t source_size, uint64_t target_size, const std::string& metadata = "") {
        bps_tool::put_number(bytes, source_size);
        bps_tool::put_number(bytes, target_size);
        bps_tool::put_number(bytes, metadata.size());
        bytes.insert(bytes.end(), metadata.begin(), metadata.end());
        return *this;
    }
    PatchBuilder& action(unsigned command, uint64_t length) {
        bps_tool::put_number(bytes, ((length - 1) << 2) | command);
        return *this;
    }
    PatchBuilder& offset(int64_t delta) {
        bps_tool::put_number(bytes, (static_cast<uint64_t>(delta < 0 ? -delta : delta) << 1) | (delta < 0));
        return *this;
    }
    PatchBuilder& raw(const Bytes& b) {
        bytes.insert(bytes.end(), b.begin(), b.end());
        return *this;
    }
    Bytes finish(const Bytes& source, const Bytes& target) {
        bps_tool::put_footer(bytes, source, target);
        return bytes;
    }
};

TEST(Bps, AppliesEachActionAsTheFormatDescribes) {
    const Bytes source = {'a', 'b', 'c', 'd', 'e', 'f'};
    // "ab" (source read), "XY" (target read), "ef" (source copy +4), "cd" (source copy -4),
    // "cdcdc" (target copy from output position 6, overlapping the bytes it writes).
    const Bytes target = {'a', 'b', 'X', 'Y', 'e', 'f', 'c', 'd', 'c', 'd', 'c', 'd', 'c'};
    Bytes patch = PatchBuilder()
                      .header(6, target.size(), "meta")
                      .action(0, 2)
                      .action(1, 2)
                      .raw({'X', 'Y'})
                      .action(2, 2)
                      .offset(4)
                      .action(2, 2)
                      .offset(-4)
                      .action(3, 5)
                      .offset(6)
                      .finish(source, target);
    Bytes out = {1, 2, 3};
    ASSERT_EQ(apply(source, patch, out), 0);
    EXPECT_EQ(out, target);
}

TEST(Bps, OverlappingTargetCopyRepeatsTheFirstByte) {
    const Bytes source = {'q'};
    const Bytes target = {'q', 'q', 'q', 'q', 'q'};
    Bytes patch = PatchBuilder().header(1, 5).action(0, 1).action(3, 4).offset(0).finish(source, target);
    Bytes out;
    ASSERT_EQ(apply(source, patch, out), 0);
    EXPECT_EQ(out, target);
}

TEST(Bps, NumbersReadAsTheFormatDefines) {
    const std::pair<Bytes, uint64_t> cases[] = {
        {{0x80}, 0}, {{0x81}, 1}, {{0x00, 0x80}, 128}, {{0x7F, 0x80}, 255}, {{0x00, 0x00, 0x80}, 16512}};
    for (const auto& [encoded, value] : cases) {
        Bytes check;
        bps_tool::put_number(check, value);
        EXPECT_EQ(check, encoded) << value;
        // The source size field: the right length applies, one byte more is the wrong source.
        Bytes source(value, 7);
        Bytes patch = PatchBuilder().raw(encoded).raw({0x80, 0x80}).finish(source, {});
        Bytes out;
        EXPECT_EQ(apply(source, patch, out), 0) << value;
        source.push_back(7);
        EXPECT_EQ(apply(source, patch, out), 2) << value;
    }
}

struct BadPatch {
    const char* what;
    Bytes patch;
    int result;
};

TEST(Bps, RefusesBadPatchesAndLeavesTheOutput) {
    const Bytes source = {1, 2, 3, 4};
    const Bytes target = {1, 2, 3, 4, 9};
    auto good = [&] { return PatchBuilder().header(4, 5).action(0, 4).action(1, 1).raw({9}); };
    Bytes wrong_source_crc = good().finish({1, 2, 3, 5}, target);
    Bytes wrong_target_crc = good().finish(source, {1, 2, 3, 4, 8});
    Bytes version_2 = good().finish(source, target);
    version_2[3] = '2';
    Bytes wrong_patch_crc = good().finish(source, target);
    wrong_patch_crc.back() ^= 1;
    // Contents changed after the footer was made: the images' CRCs still hold, the patch's not.
    Bytes changed_metadata =
        PatchBuilder().header(4, 5, "x").action(0, 4).action(1, 1).raw({9}).finish(source, target);
    changed_metadata[7] = 'y';
    const BadPatch cases[] = {
        {"magic only", {'B', 'P', 'S', '1'}, 1},
        {"version 2", version_2, 1},
        {"empty", {}, 1},
        {"source size one more", PatchBuilder().header(5, 5).action(0, 4).finish(source, target), 2},
        {"wrong source crc", wrong_source_crc, 1},
        {"wrong target crc", wrong_target_crc, 1},
        {"wrong patch crc", wrong_patch_crc, 1},
        {"metadata changed after the patch crc", changed_metadata, 1},
        {"number overflows 64 bits", PatchBuilder().raw(Bytes(10, 0x7F)).raw({0x80}).finish(source, target), 1},
        {"length overflows output", PatchBuilder().header(4, 5).raw(Bytes(9, 0x7F)).raw({0x81}).finish(source, target), 1},
        {"target size over the cap", PatchBuilder().header(4, max_bps_target_size + 1).action(0, 4).finish(source, target), 1},
        {"output past target size", PatchBuilder().header(4, 5).action(0, 4).action(3, 2).offset(0).finish(source, target), 1},
        {"output short of target size", PatchBuilder().header(4, 5).action(0, 4).finish(source, target), 1},
        {"source read past source", PatchBuilder().header(4, 5).action(0, 5).finish(source, target), 1},
        {"source copy before start", PatchBuilder().header(4, 5).action(2, 1).offset(-1).finish(source, target), 1},
        {"source copy past end", PatchBuilder().header(4, 5).action(2, 2).offset(3).finish(source, target), 1},
        {"source copy huge offset", PatchBuilder().header(4, 5).action(2, 1).offset(INT64_MAX).finish(source, target), 1},
        {"target copy at output end", PatchBuilder().header(4, 5).action(0, 4).action(3, 1).offset(4).finish(source, target), 1},
        {"target copy before start", PatchBuilder().header(4, 5).action(0, 4).action(3, 1).offset(-1).finish(source, target), 1},
        {"target copy with no output", PatchBuilder().header(4, 5).action(3, 1).offset(0).finish(source, target), 1},
        {"target read into footer", PatchBuilder().header(4, 5).action(0, 4).action(1, 13).finish(source, target), 1},
        {"metadata reaches the end", PatchBuilder().header(4, 5).raw({0x90}).finish(source, target), 1},
    };
    for (const BadPatch& c : cases) {
        Bytes out = {42};
        EXPECT_EQ(apply(source, c.patch, out), c.result) << c.what;
        EXPECT_EQ(out, Bytes{42}) << c.what;
    }
    // Every truncation of a good patch is refused.
    Bytes whole = good().finish(source, target);
    Bytes out;
    ASSERT_EQ(apply(source, whole, out), 0);
    for (size_t n = 0; n < whole.size(); ++n) {
        Bytes part(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(n));
        EXPECT_EQ(apply(source, part, out), 1) << n;
    }
}

// Random targets built from pieces of the source, earlier target bytes, runs and new bytes:
// the encoder's patch must rebuild each exactly.
TEST(Bps, EncodedPatchesRebuildRandomTargets) {
    std::mt19937 rng(12345);
    auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
    bps_tool::EncodeStats stats;
    for (int iteration = 0; iteration < 300; ++iteration) {
        Bytes source(pick(6000));
        for (uint8_t& b : source) {
            b = static_cast<uint8_t>(rng() % (iteration % 3 == 0 ? 4 : 256));
        }
        Bytes target;
        const size_t wanted = pick(6000);
        while (target.size() < wanted) {
            size_t len = 1 + pick(300);
            switch (pick(4)) {
            case 0:
                if (!source.empty()) {
                    size_t at = pick(source.size());
                    len = std::min(len, source.size() - at);
                    target.insert(target.end(), source.begin() + static_cast<ptrdiff_t>(at),
                                  source.begin() + static_cast<ptrdiff_t>(at + len));
                }
                break;
            case 1:
                if (!target.empty()) {
                    size_t at = pick(target.size());
                    for (size_t i = 0; i < len; ++i) {
                        target.push_back(target[at + i]); // may run into what it just wrote
                    }
                }
                break;
            case 2: target.insert(target.end(), len, static_cast<uint8_t>(rng())); break;
            default:
                for (size_t i = 0; i < len; ++i) {
                    target.push_back(static_cast<uint8_t>(rng()));
                }
            }
        }
        Bytes patch = bps_tool::encode(source, target, iteration % 2 ? "notes" : "", &stats);
        Bytes out;
        ASSERT_EQ(apply(source, patch, out), 0) << iteration;
        ASSERT_EQ(out, target) << iteration;
    }
    EXPECT_GT(stats.source_reads, 0u);
    EXPECT_GT(stats.target_reads, 0u);
    EXPECT_GT(stats.source_copies, 0u);
    EXPECT_GT(stats.target_copies, 0u);
    EXPECT_GT(stats.overlapping_target_copies, 0u);
}

// Long source reads take the shortcut that shares their CRC between both images; an image that
// differs only inside such a read must still be refused.
TEST(Bps, LargeImagesCheckTheirCrcsThroughSharedReads) {
    std::mt19937 rng(7);
    Bytes source(1 << 20);
    for (uint8_t& b : source) {
        b = static_cast<uint8_t>(rng());
    }
    Bytes target = source;
    for (size_t at = 1000; at < target.size(); at += 100000) {
        target[at] ^= 0xFF;
    }
    target.resize(target.size() + 5000, 3);
    Bytes patch = bps_tool::encode(source, target);
    Bytes out;
    ASSERT_EQ(apply(source, patch, out), 0);
    EXPECT_EQ(out, target);
    Bytes other = source;
    other[500000] ^= 1;
    EXPECT_EQ(apply(other, patch, out), 1);
}

} // namespace
