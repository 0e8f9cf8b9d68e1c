// The renderer's own display-list commands, reached through the opcode a list chooses for them.
// Commands with more data read the one or two commands after them as plain words.
#include "gbi/commands.hpp"

#include "tessera/state/state.hpp"

#include <array>
#include <mutex>

namespace Tessera::Commands {

namespace {

// The size bounds both the table and the index check in runExtendedCommand, so valid indices run
// from 0 to 52 and a new entry in fill needs this raised with it.
constexpr uint32_t ExtendedCommandCount = 53;

// It is written once through fillExtendedTable and only read after that. A null entry is a command
// that does nothing.
std::array<GBIFunction, ExtendedCommandCount> table{};

// Only the low 16 bits count, so callers may pass a whole word: 0x0004FFFC gives -4.
int32_t signed16(uint32_t value) { return int16_t(uint16_t(value)); }
// Handlers with data read this into a local before calling takeData, because takeData moves the
// cursor off the command that holds it.
uint32_t w1Of(const GBIInstruction** command) { return (*command)->w1; }

// Steps the cursor over `count` data commands; null when they would lie past emulated memory, and
// then the command is dropped with the cursor on the last word that exists.
const GBIInstruction* takeData(State* state, const GBIInstruction** command, uint32_t count) {
    // The cursor still stands on the command itself, so its data starts one further on.
    const GBIInstruction* first = *command + 1;
    // The subtraction is widened to unsigned 64 bits, so a position below the start of memory
    // would turn into a huge value and fail the check below.
    const uint64_t end = uint64_t(reinterpret_cast<const uint8_t*>(first + count) - state->rdram);
    // `end` is one past the last data byte, so data that finishes exactly at the end of memory is
    // accepted. Otherwise the cursor itself becomes null, the same signal endListUnlessLoaded uses
    // to end a list, and a handler must return without dereferencing it.
    if (end > state->rdramSize) {
        *command = nullptr;
        return nullptr;
    }
    *command += count;
    // The cursor now rests on the last data command, and the interpreter's own step moves past it.
    // With two data commands after position 10, it stands on 12 and the list resumes at 13.
    return first;
}

// Upper-left and lower-right corners from one data command, signed quarter pixels.
struct Corners {
    // The same four fields also carry edge offsets and scissor bounds, which share this packing.
    int32_t ulx, uly, lrx, lry;
};
// Each word holds x in its upper half and y in its lower half. A first word of 0x0004FFFC gives
// ulx 4 and uly -4, one pixel right and one pixel up.
Corners cornersOf(const GBIInstruction& data) {
    return {signed16(data.w0 >> 16), signed16(data.w0), signed16(data.w1 >> 16), signed16(data.w1)};
}

// The first argument becomes the origin of the left edge and the second that of the right edge.
// Offsets and bounds keep the defaults of RectAlignment unless the caller fills them.
RectAlignment originsOf(uint32_t horizontal, uint32_t vertical) {
    RectAlignment alignment;
    alignment.originLeft = uint16_t(horizontal);
    alignment.originRight = uint16_t(vertical);
    return alignment;
}

// The four offsets come packed like corners: left and top in the first word, right and bottom in
// the second.
void setOffsets(RectAlignment& alignment, const GBIInstruction& data) {
    const Corners c = cornersOf(data);
    alignment.offsetLeft = c.ulx;
    alignment.offsetTop = c.uly;
    alignment.offsetRight = c.lrx;
    alignment.offsetBottom = c.lry;
}

// Two data commands follow: the first holds the corners, the second four signed 16-bit texture
// values, upper half before lower half in each word.
void texRectAligned(State* state, const GBIInstruction** command) {
    const uint32_t w1 = w1Of(command);
    const GBIInstruction* data = takeData(state, command, 2);
    if (!data) return;
    const Corners c = cornersOf(data[0]);
    const GBIInstruction& st = data[1];
    state->rdp->texRectAligned(c.ulx, c.uly, c.lrx, c.lry, uint8_t(field(w1, 0, 3)), int16_t(st.w0 >> 16),
                               int16_t(st.w0), int16_t(st.w1 >> 16), int16_t(st.w1), field(w1, 7, 1) != 0,
                               originsOf(field(w1, 3, 12), field(w1, 15, 12)));
}

// The command's own w1 holds two 12-bit origins, left in bits 0 to 11 and right in bits 12 to 23.
// The one data command holds the corners.
void fillRectAligned(State* state, const GBIInstruction** command) {
    const uint32_t w1 = w1Of(command);
    const GBIInstruction* data = takeData(state, command, 1);
    if (!data) return;
    const Corners c = cornersOf(*data);
    state->rdp->fillRectAligned(c.ulx, c.uly, c.lrx, c.lry, originsOf(field(w1, 0, 12), field(w1, 12, 12)));
}

// The viewport's address is the second word of the data command. The two offsets are passed as
// zero, and viewportAlign is the command that supplies them.
void viewportAligned(State* state, const GBIInstruction** command) {
    const uint32_t w1 = w1Of(command);
    const GBIInstruction* data = takeData(state, command, 1);
    if (data) state->rsp->setViewportAligned(data->w1, uint16_t(field(w1, 0, 12)), 0, 0);
}

// Bits 0 and 1 of w1 are passed as the scissor mode, which pushes the two origins up to bits 2 and
// 14, unlike the fill rectangle's 0 and 12.
void scissorAligned(State* state, const GBIInstruction** command) {
    const uint32_t w1 = w1Of(command);
    const GBIInstruction* data = takeData(state, command, 1);
    if (!data) return;
    const Corners c = cornersOf(*data);
    state->rdp->setScissorAligned(uint8_t(field(w1, 0, 2)), c.ulx, c.uly, c.lrx, c.lry,
                                  originsOf(field(w1, 2, 12), field(w1, 14, 12)));
}

// This sends origins and offsets to the RDP without a rectangle; the commands that draw one carry
// their own origins.
void rectAlign(State* state, const GBIInstruction** command) {
    const uint32_t w1 = w1Of(command);
    const GBIInstruction* data = takeData(state, command, 1);
    if (!data) return;
    RectAlignment alignment = originsOf(field(w1, 0, 12), field(w1, 12, 12));
    setOffsets(alignment, *data);
    state->rdp->setRectAlign(alignment);
}

void viewportAlign(State* state, const GBIInstruction** command) {
    const uint32_t w1 = w1Of(command);
    const GBIInstruction* data = takeData(state, command, 1);
    if (data) state->rsp->setViewportAlign(uint16_t(field(w1, 0, 12)), int16_t(data->w0 >> 16), int16_t(data->w0));
}

// Of the two data commands the first gives offsets and the second bounds. They share one layout,
// so swapping them would go unnoticed here and misplace the scissor.
void scissorAlign(State* state, const GBIInstruction** command) {
    const uint32_t w1 = w1Of(command);
    const GBIInstruction* data = takeData(state, command, 2);
    if (!data) return;
    RectAlignment alignment = originsOf(field(w1, 0, 12), field(w1, 12, 12));
    setOffsets(alignment, data[0]);
    const Corners bounds = cornersOf(data[1]);
    alignment.boundLeft = bounds.ulx;
    alignment.boundTop = bounds.uly;
    alignment.boundRight = bounds.lrx;
    alignment.boundBottom = bounds.lry;
    state->rdp->setScissorAlign(alignment);
}

// The settings' bits in the group record's field order, from `posMode` to `editable`.
constexpr std::array<std::array<uint8_t, 2>, 12> GroupSettingBits{
    {{3, 2}, {5, 2}, {7, 2}, {9, 2}, {11, 2}, {13, 2}, {22, 2}, {15, 2}, {24, 2}, {17, 2}, {20, 2}, {19, 1}}};

// The group's id is the command's w1 and its flags are the data command's first word. `edit` tells
// command 19 from command 12, which otherwise decode alike.
void transformGroup(State* state, const GBIInstruction** command, bool edit) {
    const uint32_t id = w1Of(command);
    const GBIInstruction* data = takeData(state, command, 1);
    if (!data) return;
    const uint32_t bits = data->w0;
    std::array<uint8_t, 12> settings{};
    // Each pair is a lowest bit and a width. Bits 0 to 2 are passed separately below, so the
    // settings start at bit 3: a word of 0x18 makes settings[0] equal to 3 and leaves the others
    // 0.
    for (size_t i = 0; i < settings.size(); i++)
        settings[i] = uint8_t(field(bits, GroupSettingBits[i][0], GroupSettingBits[i][1]));
    state->rsp->pushTransformGroup(id, field(bits, 0, 1), field(bits, 1, 1), uint8_t(field(bits, 2, 1)), settings,
                                   edit, edit);
}

// The vertex address comes from the data command, and the count and first slot from bits 8 to 15
// and 0 to 7 of w1. A failed load ends the list just as an ordinary vertex command does.
void verticesWithPrevious(State* state, const GBIInstruction** command) {
    const uint32_t w1 = w1Of(command);
    const GBIInstruction* data = takeData(state, command, 1);
    if (!data) return;
    endListUnlessLoaded(state, command,
                        state->rsp->loadVerticesWithPrevious(data->w1, field(w1, 8, 8), field(w1, 0, 8)));
}

// The XOR with pushFlag is the one loadMatrixF3DEX2 applies, so a list gives the push bit inverted
// here whichever microcode family is active.
void floatMatrix(State* state, const GBIInstruction** command) {
    const uint32_t w1 = w1Of(command);
    const GBIInstruction* data = takeData(state, command, 1);
    if (data) state->rsp->loadFloatMatrix(data->w1, uint8_t(field(w1, 0, 8) ^ state->rsp->pushFlag));
}

// Bit 0 and bits 1 to 4 of w1 are small selectors, while both words of the data command are passed
// on whole.
void vertexOverride(State* state, const GBIInstruction** command) {
    const uint32_t w1 = w1Of(command);
    const GBIInstruction* data = takeData(state, command, 1);
    if (data) state->rsp->setVertexOverride(field(w1, 0, 1), field(w1, 1, 4), data->w0, data->w1);
}

// The position in the table is the number a display list carries, so moving an entry changes what
// existing lists do. New commands belong at the end.
void fill() {
    using C = const GBIInstruction**;
    auto& t = table;
    t.fill(nullptr);
    // These two are accepted and do nothing, which has the same effect as a null entry.
    t[0] = t[1] = [](State*, C) {};
    t[2] = texRectAligned;
    t[3] = fillRectAligned;
    t[4] = viewportAligned;
    t[5] = scissorAligned;
    t[6] = rectAlign;
    t[7] = viewportAlign;
    t[8] = scissorAlign;
    t[9] = [](State* s, C c) { s->setRefreshRate(uint16_t(w1Of(c))); };
    t[10] = [](State* s, C c) { s->rsp->testVertexZ(uint8_t(w1Of(c))); };
    t[11] = [](State* s, C) { s->rsp->endVertexTestZ(); };
    t[12] = [](State* s, C c) { transformGroup(s, c, false); };
    t[13] = [](State* s, C c) { s->rsp->popTransformGroups(uint8_t(w1Of(c)), field((*c)->w0, 8, 1)); };
    t[14] = [](State* s, C c) { s->rdp->setEnhancementFlag0(uint8_t(field(w1Of(c), 0, 1))); };
    t[15] = [](State* s, C c) { s->rdp->setEnhancementValue(uint8_t(field(w1Of(c), 0, 2))); };
    t[16] = [](State* s, C c) { s->rdp->setEnhancementFlag3(uint8_t(field(w1Of(c), 0, 1))); };
    t[17] = [](State* s, C c) { s->rsp->setForceBranch(field(w1Of(c), 0, 1)); };
    t[18] = [](State* s, C c) { s->setRenderToRAM(uint8_t(field(w1Of(c), 0, 1))); };
    t[19] = [](State* s, C c) { transformGroup(s, c, true); };
    t[20] = verticesWithPrevious;
    // From 21 to 42 each odd index pushes a piece of state and the even index after it pops the
    // same piece. Some live in the RSP and some in the RDP, so a pair must name the same owner.
    t[21] = [](State* s, C) { s->rsp->pushViewport(); };
    t[22] = [](State* s, C) { s->rsp->popViewport(); };
    t[23] = [](State* s, C) { s->rdp->pushScissor(); };
    t[24] = [](State* s, C) { s->rdp->popScissor(); };
    t[25] = [](State* s, C) { s->rsp->pushOtherMode(); };
    t[26] = [](State* s, C) { s->rsp->popOtherMode(); };
    t[27] = [](State* s, C) { s->rdp->pushCombine(); };
    t[28] = [](State* s, C) { s->rdp->popCombine(); };
    t[29] = [](State* s, C) { s->rsp->pushProjection(); };
    t[30] = [](State* s, C) { s->rsp->popProjection(); };
    t[31] = [](State* s, C) { s->rdp->pushEnvColor(); };
    t[32] = [](State* s, C) { s->rdp->popEnvColor(); };
    t[33] = [](State* s, C) { s->rdp->pushBlendColor(); };
    t[34] = [](State* s, C) { s->rdp->popBlendColor(); };
    t[35] = [](State* s, C) { s->rdp->pushFogColor(); };
    t[36] = [](State* s, C) { s->rdp->popFogColor(); };
    t[37] = [](State* s, C) { s->rdp->pushFillColor(); };
    t[38] = [](State* s, C) { s->rdp->popFillColor(); };
    t[39] = [](State* s, C) { s->rdp->pushPrimColor(); };
    t[40] = [](State* s, C) { s->rdp->popPrimColor(); };
    t[41] = [](State* s, C) { s->rsp->pushGeometryMode(); };
    t[42] = [](State* s, C) { s->rsp->popGeometryMode(); };
    // The strength is fixed point with ten fraction bits: 512 gives 0.5 and 1024 gives 1.0.
    t[43] = [](State* s, C c) { s->setDitherNoiseStrength(float(field(w1Of(c), 0, 16)) / 1024.0f); };
    t[44] = [](State* s, C c) { s->setExtendedRDRAM(field(w1Of(c), 0, 1)); };
    t[45] = [](State* s, C c) { s->rsp->setExtendedProjection(w1Of(c)); };
    t[46] = [](State* s, C c) { s->rsp->setExtendedView(w1Of(c)); };
    // The bit has the opposite sense to the setter: 1 turns near clipping off and 0 turns it on.
    t[47] = [](State* s, C c) { s->rsp->setNearClipping(field(w1Of(c), 0, 1) == 0); };
    t[48] = floatMatrix;
    t[49] = vertexOverride;
    // The upper and lower halves of w1 are two separate unsigned 16-bit values.
    t[50] = [](State* s, C c) { s->setFrameOffset(w1Of(c) >> 16, w1Of(c) & 0xFFFF); };
    t[51] = [](State* s, C c) { s->rdp->setExtendedByte1(uint8_t(field(w1Of(c), 0, 2))); };
    t[52] = [](State* s, C c) { s->rdp->setExtendedByte2(uint8_t(field(w1Of(c), 0, 2))); };
}

} // namespace

void fillExtendedTable() {
    // Every manager fills the table; the values never differ, so once per process is the same.
    static std::once_flag filled;
    // call_once also makes a second thread wait until the first has finished filling, so the table
    // can be read afterwards without a lock.
    std::call_once(filled, fill);
}

// The low 24 bits of w0 are the index, leaving the top byte for the opcode. An index of 53 or
// more, or a null entry, is skipped with the cursor untouched, so words meant as data for an
// unknown command would then be read as commands.
void runExtendedCommand(State* state, const GBIInstruction** command) {
    const uint32_t index = field((*command)->w0, 0, 24);
    if (index >= ExtendedCommandCount) return;
    if (GBIFunction handler = table[index]) handler(state, command);
}

} // namespace Tessera::Commands
