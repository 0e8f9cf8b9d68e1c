/*
 * Checks the CPU side of the emulated RSP and RDP state: each test calls the setters a display
 * list would reach and then reads the stored fields. Most setters also set a bit in
 * state.changedAttributes, which the tests read and clear to see exactly what one operation
 * marked. RSP mode changes are followed into the RDP, which keeps its own copy of the other mode.
 * Where draw calls or messages are expected, a Workload has to be attached to the state first.
 */
#include "tessera/state/state.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using namespace Tessera;

void noInterruptCheck() {}

// Builds a State over 64 KiB of RAM for each test, so nothing a test stores or marks reaches the
// next one.
class StateTest : public ::testing::Test {
protected:
    StateTest() : ram(0x10000), state(ram.data(), ram.size(), &interrupts, noInterruptCheck) {}

    // The attributes marked since the last call.
    uint32_t takeMarks() {
        // Clearing after the read limits each check to what ran since the last one. The first call
        // in a test also drops the marks that construction leaves.
        const uint32_t marks = state.changedAttributes;
        state.changedAttributes = 0;
        return marks;
    }

    // Declaration order matters here: members are initialised in this order, and state takes the
    // address of the RAM's bytes and of interrupts, so both must be ready before it.
    std::vector<uint8_t> ram;
    uint32_t interrupts = 0;
    State state;
};

TEST_F(StateTest, ConstructionMarksEveryAttributeAndResetsTheEmulations) {
    // The low 28 bits, one for each attribute, so that the first draw takes over everything.
    EXPECT_EQ(state.changedAttributes, 0x0FFFFFFFu);
    // WordPair holds L first and H second, while setOtherMode takes H first; 0x00080CFF is
    // therefore the high word.
    EXPECT_EQ(state.rsp->otherModeStack.current(), (WordPair{0, 0x00080CFF}));
    EXPECT_EQ(state.rsp->geometryModeStack.current(), 0x00800000u);
    // Scissor coordinates are in quarter pixels, so 8192 is 2048 pixels.
    EXPECT_EQ(state.rdp->scissorStack.current().rect, FixedRect::fromCoordinates(0, 0, 8192, 8192));
    // Counts are in 64-bit words, indexed by RDP command. A plain triangle has 4 words of edges;
    // 0x0F adds 8 for shade, 8 for texture and 2 for depth, which makes 22.
    EXPECT_EQ(state.rdp->commandWordCounts[0x08], 4);
    EXPECT_EQ(state.rdp->commandWordCounts[0x0F], 22);
    EXPECT_EQ(state.rdp->commandWordCounts[0x25], 2);
    EXPECT_EQ(state.frameOffset[0], 8092.0f);
    // A bit that is already pending must survive: 0x04 with 0x20 from the DP and 0x01 from the SP
    // gives 0x25.
    interrupts = 0x04;
    state.signalDPInterrupt();
    state.signalSPInterrupt();
    EXPECT_EQ(interrupts, 0x25u);
}

TEST_F(StateTest, SegmentedAddressesTranslate) {
    struct Case {
        bool extended;
        uint32_t segmentBase;
        uint32_t address;
        uint32_t unaligned, masked, maskedWord;
    };
    // Bits 24 to 27 pick the segment and the low 24 bits are added to its base: 0x06001234 gives
    // 0x00100000 + 0x1234. The masked form also rounds down to 8 bytes, the word form does not. In
    // extended mode an address with the top bit set skips the segments, and a result with that bit
    // loses only the bit, so 0x80200014 becomes 0x00200014 without rounding. The last row wraps at
    // 24 bits once masked.
    const Case cases[] = {
        {false, 0x00100000, 0x06001234, 0x00101234, 0x00101230, 0x00101234},
        {true, 0x00100000, 0x06001234, 0x00101234, 0x00101230, 0x00101234},
        {true, 0x00100000, 0x80400000, 0x80400000, 0x00400000, 0x00400000},
        {true, 0x80200000, 0x06000014, 0x80200014, 0x00200014, 0x00200014},
        {false, 0x00100000, 0x80400000, 0x00400000, 0x00400000, 0x00400000},  // segment 0 is 0
        {false, 0x00FFFFF0, 0x06000020, 0x01000010, 0x00000010, 0x00000010},
    };
    for (const Case& c : cases) {
        state.setExtendedRDRAM(c.extended);
        state.rsp->setSegment(6, c.segmentBase);
        EXPECT_EQ(state.rsp->fromSegmented(c.address), c.unaligned) << std::hex << c.address;
        EXPECT_EQ(state.rsp->fromSegmentedMasked(c.address), c.masked) << std::hex << c.address;
        EXPECT_EQ(state.rsp->fromSegmentedMaskedWord(c.address), c.maskedWord) << std::hex << c.address;
    }
    // Without extended RDRAM an address is cut to 24 bits; with it, 0x81000000 keeps bit 24 and
    // loses only the top bit.
    state.setExtendedRDRAM(false);
    EXPECT_EQ(state.rdp->convertAddress(0x80123456), 0x123456u);
    state.setExtendedRDRAM(true);
    EXPECT_EQ(state.rdp->convertAddress(0x00123456), 0x123456u);
    EXPECT_EQ(state.rdp->convertAddress(0x81000000), 0x01000000u);
}

TEST_F(StateTest, RspModeStacks) {
    RSP& rsp = *state.rsp;
    takeMarks();
    // The stack starts at depth 1 and holds 16 entries, so the last five pushes are ignored. A
    // push leaves the current value as it was and therefore marks nothing.
    for (int i = 0; i < 20; i++) rsp.pushGeometryMode();
    EXPECT_EQ(rsp.geometryModeStack.depth, 16);
    EXPECT_EQ(takeMarks(), 0u);
    // Setting ORs bits into the top entry only; the 15 pops below bring back the untouched value
    // at the bottom.
    rsp.setGeometryMode(0x20000);
    EXPECT_EQ(rsp.geometryModeStack.current(), 0x00820000u);
    for (int i = 0; i < 15; i++) rsp.popGeometryMode();
    EXPECT_EQ(rsp.geometryModeStack.current(), 0x00800000u);
    EXPECT_EQ(takeMarks(), 1u << DrawAttribute::GeometryMode);
    rsp.popGeometryMode();
    EXPECT_EQ(rsp.geometryModeStack.depth, 1);
    EXPECT_EQ(takeMarks(), 0u) << "a pop at the bottom reports no change";
    // The first argument is the mask of bits to keep, not to clear: 0x00800000 & 0x00FF0000 stays,
    // then 0x4 is ORed in.
    rsp.modifyGeometryMode(0x00FF0000, 0x4);
    EXPECT_EQ(rsp.geometryModeStack.current(), 0x00800004u);
    rsp.clearGeometryMode(0x00800000);
    EXPECT_EQ(rsp.geometryModeStack.current(), 0x4u);

    struct FieldCase {
        bool low;
        uint32_t before, length, shift, data, after;
    };
    // The field of the given length at the given shift is cleared, then the data, already in
    // position, is ORed in. Length 2 at shift 4 clears 0x30, so 0xFFFFFFFF becomes 0xFFFFFFCF and,
    // with 0x10, 0xFFFFFFDF.
    const FieldCase fields[] = {
        {true, 0xFFFFFFFF, 2, 4, 0x10, 0xFFFFFFDF},
        {true, 0x00000000, 2, 4, 0x10, 0x00000010},
        {false, 0x00080CFF, 2, 20, 0x300000, 0x00380CFF},
        {false, 0x00000000, 1, 0, 0x100, 0x00000100},  // data is not masked to the field
    };
    for (const FieldCase& f : fields) {
        if (f.low) rsp.setOtherMode(0, f.before);
        else rsp.setOtherMode(f.before, 0);
        if (f.low) rsp.setOtherModeL(f.length, f.shift, f.data);
        else rsp.setOtherModeH(f.length, f.shift, f.data);
        const WordPair& mode = rsp.otherModeStack.current();
        EXPECT_EQ(f.low ? mode.L : mode.H, f.after) << std::hex << f.before;
        EXPECT_EQ(state.rdp->otherMode, mode) << "the RDP receives both words";
    }
    rsp.setOtherMode(0x1, 0x2);
    rsp.pushOtherMode();
    rsp.setOtherMode(0x3, 0x4);
    // Drops the marks of the set above, so that the mark checked next can only come from the pop,
    // which must also hand the restored words to the RDP.
    takeMarks();
    rsp.popOtherMode();
    EXPECT_EQ(state.rdp->otherMode, (WordPair{0x2, 0x1}));
    EXPECT_EQ(takeMarks(), 1u << DrawAttribute::OtherMode);

    // Gives textureLevels a value other than 0, so that the reset below has something to undo.
    rsp.setTexture(3, 1, 1, 0x8000, 0x4000);
    EXPECT_EQ(rsp.textureLevels, 2);
    rsp.reset();
    EXPECT_EQ(rsp.otherModeStack.current(), (WordPair{0, 0x00080CFF}));
    EXPECT_EQ(rsp.geometryModeStack.current(), 0x00800000u);
    EXPECT_EQ(rsp.textureLevels, 0);
    EXPECT_EQ(rsp.clipRatios, (std::array<int16_t, 4>{1, 1, -1, -1}));
    EXPECT_EQ(rsp.curProjectionIndex, -1);
    EXPECT_EQ(rsp.fogChanged, 1);
    EXPECT_EQ(rsp.viewportOrigin, 0x800);
}

TEST_F(StateTest, MicrocodeConstantsAndNearClipping) {
    GBI gbi;
    gbi.noN = true;
    gbi.constants = {{uint32_t(GBIConstant::CullBoth), 0x600}, {uint32_t(GBIConstant::ShadingSmooth), 0x200000},
                     {uint32_t(GBIConstant::MatrixPush), 1}};
    state.rsp->setGBI(gbi);
    EXPECT_EQ(state.rsp->cullBothMask, 0x600u);
    EXPECT_EQ(state.rsp->shadingSmoothMask, 0x200000u);
    EXPECT_EQ(state.rsp->pushFlag, 1u);
    EXPECT_EQ(state.rsp->loadFlag, 0u) << "a missing constant reads as 0";
    // The lookup of the missing constant inserts it with value 0, so setGBI changes the table it
    // is given.
    EXPECT_EQ(gbi.constants.count(uint32_t(GBIConstant::MatrixLoad)), 1u);
    EXPECT_EQ(state.rsp->noNearClip, 1);

    Workload workload;
    workload.reset();
    state.setWorkload(&workload);
    // The closed draw call is stored in this projection, so it must exist before anything is
    // closed.
    workload.fbPairs[0].appendProjection(0, Projection::Perspective);
    state.updateDrawCall();
    // Stands in for two triangles waiting to be drawn; no geometry is needed for the call to count
    // as pending.
    state.drawCall.triangleCount = 2;
    // The argument is stored as noNearClip itself: true equals the 1 that noN set, so nothing
    // changes, and false turns the flag to 0.
    state.rsp->setNearClipping(true);
    EXPECT_EQ(workload.drawCallCount, 0u) << "no change, nothing closed";
    state.rsp->setNearClipping(false);
    EXPECT_EQ(workload.drawCallCount, 1u) << "the pending triangles close first";
    // The closed call keeps the old value, because it is closed before the new one is stored.
    EXPECT_EQ(workload.fbPairs[0].projections[0].drawCalls[0].noNearClip, 1);
    EXPECT_EQ(state.rsp->noNearClip, 0);
}

TEST_F(StateTest, RdpSettersStoreAndMark) {
    RDP& rdp = *state.rdp;
    constexpr uint32_t None = 0;
    struct Case {
        const char* name;
        std::function<void()> operation;
        std::function<bool()> stored;
        uint32_t marked;
    };
    // The rows run in order on one RDP and some build on the row before: the "same" rows repeat a
    // value to see no mark, flag 3 adds 8 to the 6 already stored, and the pops need the push.
    // Tile numbers wrap at 8, so 9 reaches tile 1 and 10 reaches tile 2.
    const Case cases[] = {
        {"texture image", [&] { rdp.setTextureImage(2, 2, 64, 0x80123456); },
         [&] { return rdp.texture.address == 0x123456 && rdp.texture.width == 64; }, 1u << DrawAttribute::Texture},
        {"combine", [&] { rdp.setCombine(0xFC123456, 0x789ABCDE); },
         [&] { return rdp.combineStack.current() == WordPair{0xFC123456, 0x789ABCDE}; }, 1u << DrawAttribute::Combine},
        {"same combine", [&] { rdp.setCombine(0xFC123456, 0x789ABCDE); }, [] { return true; }, None},
        {"other mode", [&] { rdp.setOtherMode(0x102, 0x304); },
         [&] { return rdp.otherMode == WordPair{0x304, 0x102}; }, 1u << DrawAttribute::OtherMode},
        {"same other mode", [&] { rdp.setOtherMode(0x102, 0x304); }, [] { return true; }, None},
        {"tile", [&] { rdp.setTile(9, 0, 2, 8, 0x100, 3, 1, 2, 5, 6, 7, 11); },
         [&] {
             // The arguments give the T value before the S value for clamp, mask and shift, so
             // swapped fields would show here.
             const TileDescriptor& t = rdp.tiles[1];
             return t.siz == 2 && t.line == 8 && t.tmem == 0x100 && t.palette == 3 && t.cmt == 1 && t.cms == 2 &&
                    t.maskt == 5 && t.masks == 6 && t.shiftt == 7 && t.shifts == 11;
         },
         1u << DrawAttribute::Texture},
        {"tile size", [&] { rdp.setTileSize(1, 4, 8, 252, 124); },
         [&] { return rdp.tiles[1].uls == 4 && rdp.tiles[1].lrt == 124; }, 1u << DrawAttribute::Texture},
        {"environment", [&] { rdp.setEnvColor(0xFF0080FF); },
         [&] { return rdp.envColorStack.current() == float4(1.0f, 0.0f, 128.0f / 255.0f, 1.0f); },
         1u << DrawAttribute::EnvColor},
        {"primitive", [&] { rdp.setPrimColor(128, 16, 0x000000FF); },
         [&] { return rdp.primColorStack.current().lod.x == 0.5f && rdp.primColorStack.current().lod.y == 0.5f; },
         1u << DrawAttribute::PrimColor},
        {"primitive depth", [&] { rdp.setPrimDepth(0x7FFF, 0x7FFF); },
         [&] { return rdp.primDepthStack.current().x == 1.0f && rdp.primDepthStack.current().y == 32767.0f / 65535.0f; },
         1u << DrawAttribute::PrimDepth},
        {"fill", [&] { rdp.setFillColor(0x12345678); }, [&] { return rdp.fillColorStack.current() == 0x12345678u; },
         1u << DrawAttribute::FillColor},
        {"blend", [&] { rdp.setBlendColor(0xFF); }, [&] { return rdp.blendColorStack.current().w == 1.0f; },
         1u << DrawAttribute::BlendColor},
        {"fog", [&] { rdp.setFogColor(0xFF000000); }, [&] { return rdp.fogColorStack.current().x == 1.0f; },
         1u << DrawAttribute::FogColor},
        {"convert", [&] { rdp.setConvert(1, 2, 3, 4, 5, 0x1FF); }, [&] { return rdp.convertK[5] == 0x1FF; },
         1u << DrawAttribute::Convert},
        {"key", [&] { rdp.setKeyGB(255, 0, 9, 0, 255); },
         [&] { return rdp.keyCenter.y == 1.0f && rdp.keyScale.z == 1.0f; }, 1u << DrawAttribute::Key},
        {"enhancement", [&] { rdp.setEnhancementValue(7); }, [&] { return rdp.enhancementFlags == 6; },
         1u << DrawAttribute::EnhancementFlags},
        {"enhancement flag 3", [&] { rdp.setEnhancementFlag3(1); }, [&] { return rdp.enhancementFlags == 14; },
         1u << DrawAttribute::EnhancementFlags},
        {"tile hash", [&] { rdp.setTileTextureHash(10, 99); }, [&] { return rdp.tileTextureHash[2] == 99; },
         1u << DrawAttribute::Texture},
        {"extended byte", [&] { rdp.setExtendedByte2(7); }, [&] { return rdp.extendedBytes[1] == 3; }, None},
        {"push", [&] { rdp.pushEnvColor(); }, [&] { return rdp.envColorStack.depth == 2; }, None},
        {"pop", [&] { rdp.popEnvColor(); }, [&] { return rdp.envColorStack.depth == 1; }, 1u << DrawAttribute::EnvColor},
        {"pop at the bottom", [&] { rdp.popEnvColor(); }, [] { return true; }, None},
    };
    takeMarks();
    for (const Case& c : cases) {
        c.operation();
        EXPECT_TRUE(c.stored()) << c.name;
        // Compares the whole mask, so an extra mark fails as well as a missing one.
        EXPECT_EQ(takeMarks(), c.marked) << c.name;
    }
}

TEST_F(StateTest, RdpImagesStacksAndScissors) {
    RDP& rdp = *state.rdp;
    rdp.setColorImage(0, 2, 320, 0x100000);
    EXPECT_TRUE(rdp.colorImageChanged);
    // The setter only raises this flag, so the test lowers it to see whether the next call raises
    // it again.
    rdp.colorImageChanged = false;
    rdp.setColorImage(0, 2, 320, 0x100000);
    EXPECT_FALSE(rdp.colorImageChanged) << "the same image again";
    rdp.setColorImage(0, 2, 640, 0x100000);
    EXPECT_TRUE(rdp.colorImageChanged) << "a different width alone";
    rdp.setDepthImage(0x200000);
    EXPECT_TRUE(rdp.depthImageChanged);

    rdp.setFillColor(1);
    // As with the RSP stacks, pushes past 16 entries are dropped; the new colour then replaces
    // only the top copy.
    for (int i = 0; i < 20; i++) rdp.pushFillColor();
    EXPECT_EQ(rdp.fillColorStack.depth, 16);
    rdp.setFillColor(2);
    rdp.popFillColor();
    EXPECT_EQ(rdp.fillColorStack.current(), 1u);

    struct ScissorCase {
        RectAlignment alignment;
        uint32_t width;
        FixedRect expected;
    };
    RectAlignment right;
    // An origin of 0x400 stands for the full image width: 320 pixels are 1280 quarter pixels,
    // which are added to both the left and the right edge.
    right.originLeft = right.originRight = 0x400;
    RectAlignment bounded;
    // The offset moves the top from 8 to 0, and the right bound cuts 1280 down to 1000.
    bounded.offsetTop = -8;
    bounded.boundTop = 0;
    bounded.boundRight = 1000;
    const ScissorCase scissors[] = {
        {RectAlignment{}, 320, FixedRect::fromCoordinates(4, 8, 1280, 960)},
        {right, 320, FixedRect::fromCoordinates(4 + 1280, 8, 1280 + 1280, 960)},
        {bounded, 320, FixedRect::fromCoordinates(4, 0, 1000, 960)},
    };
    for (const ScissorCase& s : scissors) {
        rdp.setColorImage(0, 2, uint16_t(s.width), 0x100000);
        // Must come before setScissor, which applies the alignment as it stores the rectangle.
        rdp.setScissorAlign(s.alignment);
        rdp.setScissor(2, 4, 8, 1280, 960);
        EXPECT_EQ(rdp.scissorStack.current().rect, s.expected);
        EXPECT_EQ(rdp.scissorStack.current().mode, 2);
        EXPECT_EQ(rdp.scissorStack.current().originLeft, s.alignment.originLeft);
    }
    rdp.pushScissor();
    // The alignment is changed before the pop to show that the popped rectangle comes back as it
    // was stored, with its offset and bounds already applied.
    rdp.setScissorAlign({});
    rdp.setScissor(0, 0, 0, 4, 4);
    rdp.popScissor();
    EXPECT_EQ(rdp.scissorStack.current().rect, FixedRect::fromCoordinates(4, 0, 1000, 960));
}

TEST_F(StateTest, HandlerOperations) {
    EXPECT_EQ(state.popReturnAddress(), nullptr);
    const GBIInstruction commands[2] = {};
    // Alternates two addresses so that the pop below can tell the last accepted push, commands[1],
    // from the refused one, commands[0].
    for (size_t i = 0; i < State::ReturnStackLimit; i++) ASSERT_TRUE(state.pushReturnAddress(&commands[i & 1]));
    EXPECT_FALSE(state.pushReturnAddress(&commands[0])) << "a self-calling list cannot eat memory";
    EXPECT_EQ(state.returnStack.size(), State::ReturnStackLimit);
    EXPECT_EQ(state.popReturnAddress(), &commands[1]);

    // Offsets are signed 16-bit quarter pixels: 0xFFFC is -4, which gives -1.0, and 8 gives 2.0.
    state.setFrameOffset(0xFFFC, 8);
    EXPECT_EQ(state.frameOffset[0], -1.0f);
    EXPECT_EQ(state.frameOffset[1], 2.0f);

    Workload workload;
    workload.reset();
    state.setWorkload(&workload);
    state.developerMode = true;
    struct RangeCase {
        uint64_t offset, length;
        bool inside;
    };
    // A range may end exactly at the end of RAM, and an empty one may start there, but not one
    // byte further. In the last row offset + length wraps to 0x10 in 64 bits, so a check on the
    // sum alone would accept it.
    const RangeCase ranges[] = {{0, 0x10000, true},         {0xFFF0, 16, true},        {0xFFF0, 17, false},
                                {0x7FFFFFFF, 4, false},      {0x10000, 0, true},        {0x10001, 0, false},
                                {0xFFFFFFFFFFFFFFF0ull, 32, false}};
    for (const RangeCase& r : ranges) {
        uint8_t* pointer = state.rdramPointer(r.offset, r.length);
        EXPECT_EQ(pointer, r.inside ? ram.data() + r.offset : nullptr) << std::hex << r.offset << " + " << r.length;
    }
    EXPECT_EQ(workload.messages.size(), 4u) << "each refused access is reported in developer mode";
}

} // namespace
