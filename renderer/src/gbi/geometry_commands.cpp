/*
 * Decodes display-list commands that drive geometry and flow and passes their fields to the RSP
 * and the state. Handlers for one job differ between families mainly in bit positions and in how
 * vertex indices are scaled; the family tables choose among them. Each receives the list's cursor,
 * and the interpreter steps it by one afterwards, so flow commands leave it one short of where the
 * list goes on, and a null cursor ends the list. Some commands need a word that rdpHalf1 stored
 * earlier in the list.
 */
#include "gbi/commands.hpp"

#include "tessera/gbi/interpreter.hpp"
#include "tessera/state/state.hpp"

#include <array>
#include <cstdio>
#include <cstring>

namespace Tessera::Commands {

namespace {

// noOp acts only when the low 24 bits of its first word equal this, so an ordinary no-op has no
// effect.
constexpr uint32_t ExtendedMarker = 0x545358;

int16_t signed16(uint32_t value) { return int16_t(uint16_t(value)); }
RSP& rspOf(State* state) { return *state->rsp; }

// Continues the list at a segmented address; the interpreter steps onto it after the handler.
void jump(State* state, const GBIInstruction** command, uint32_t segmented) {
    // Memory must hold at least one whole command at the target. Backing up by one cancels the
    // interpreter's step, and an address that yields no pointer ends the list.
    const uint8_t* target = state->rdramPointer(state->rsp->fromSegmentedMasked(segmented), sizeof(GBIInstruction));
    *command = target ? reinterpret_cast<const GBIInstruction*>(target) - 1 : nullptr;
}

// A display list that calls itself would grow the return stack until memory runs out.
void callAndJump(State* state, const GBIInstruction** command, uint32_t segmented) {
    // The address saved is that of the call command itself; after the return, the interpreter's
    // step moves on to the command behind it. It must be saved before jump overwrites the cursor.
    if (!state->pushReturnAddress(*command)) {
        std::fprintf(stderr, "Display list call to 0x%08X nests deeper than %zu lists; the list was ended.\n",
                     segmented, State::ReturnStackLimit);
        *command = nullptr;
        return;
    }
    jump(state, command, segmented);
}

void triangle(State* state, uint32_t a, uint32_t b, uint32_t c) {
    state->rsp->drawTriangleSlots(uint8_t(a), uint8_t(b), uint8_t(c));
}

// Three vertex bytes of a word from bit 16 down, each divided by the family's index scale.
void triangleOf(State* state, uint32_t word, uint32_t divisor) {
    // With a divisor of 10, the word 0x00000A14 holds 0, 10 and 20 and draws slots 0, 1 and 2. The
    // top byte is ignored, so a first word with its opcode can be passed too.
    triangle(state, field(word, 16, 8) / divisor, field(word, 8, 8) / divisor, field(word, 0, 8) / divisor);
}

// The four indices run from the top byte down. Both triangles start at the first vertex and share
// the edge from it to the third.
void quadOf(State* state, uint32_t word, uint32_t divisor) {
    const uint32_t a = field(word, 24, 8) / divisor, b = field(word, 16, 8) / divisor, c = field(word, 8, 8) / divisor,
                   d = field(word, 0, 8) / divisor;
    triangle(state, a, b, c);
    triangle(state, a, c, d);
}

// Seven-bit indices at bits 17, 9 and 1: the index is stored doubled.
void halvedTriangleOf(State* state, uint32_t word) {
    // 0x00020406 draws slots 1, 2 and 3. Bits 24 and up are not read, so w0 can be passed with its
    // opcode in place.
    triangle(state, field(word, 17, 7), field(word, 9, 7), field(word, 1, 7));
}

void otherModeHigh(State* state, const GBIInstruction& c, uint32_t length, uint32_t shift) {
    state->rsp->setOtherModeH(length, shift, c.w1);
}

// The second-generation encoding gives the field's length less one and its distance from bit 31.
std::array<uint32_t, 2> lengthAndShiftF3DEX2(uint32_t w0) {
    // With 1 in the low byte and 10 in the next, the shift is 31 - 1 - 10 = 20 and the length 2,
    // which selects bits 20 and 21. The signed type lets a sum above 31 show as negative and be
    // clamped to 0.
    const int32_t shift = 31 - int32_t(field(w0, 0, 8)) - int32_t(field(w0, 8, 8));
    return {field(w0, 0, 8) + 1, uint32_t(shift < 0 ? 0 : shift)};
}

// Components lie eight bytes apart starting at offset 4, so offsets 4, 12, 20 and 28 give 0, 1, 2
// and 3.
void setClipRatioFromWord(State* state, uint32_t offset, uint32_t w1) {
    state->rsp->setClipRatioComponent(uint8_t((offset - 4) >> 3), signed16(w1));
}

// Both halves are signed, the upper one being the first argument.
void setFogFromWord(State* state, uint32_t w1) { state->rsp->setFog(signed16(w1 >> 16), signed16(w1)); }

} // namespace

// With the marker present, the top four bits of w1 choose an action and the other 28 are its
// argument. Unknown actions are ignored.
void noOp(State* state, const GBIInstruction** command) {
    const GBIInstruction& c = **command;
    if (field(c.w0, 0, 24) != ExtendedMarker) return;
    const uint32_t p = field(c.w1, 0, 28);
    switch (field(c.w1, 28, 4)) {
    case 0:
        // Writing 1 at the given address lets the program that built the list see that the command
        // was understood. An address without a pointer is skipped, and memcpy avoids any demand on
        // alignment.
        if (uint8_t* flag = state->rdramPointer(state->rsp->fromSegmentedMaskedWord(p), 4)) {
            const uint32_t one = 1;
            std::memcpy(flag, &one, 4);
        }
        break;
    // This sets the opcode by which the list will reach runExtendedCommand; only the low byte of
    // the argument counts.
    case 1: state->setExtendedOpcode(uint8_t(p)); break;
    case 2: state->clearExtendedOpcode(); break;
    case 3: callAndJump(state, command, p); break;
    case 4: jump(state, command, p); break;
    default: break;
    }
}

// The matrix flags are in bits 16 to 23 here, while the second generation keeps them in the lowest
// byte.
void loadMatrixF3D(State* state, const GBIInstruction** command) {
    rspOf(state).loadMatrix((*command)->w1, uint8_t(field((*command)->w0, 16, 8)));
}

void loadMatrixF3DEX2(State* state, const GBIInstruction** command) {
    // The second generation inverts the push bit.
    rspOf(state).loadMatrix((*command)->w1, uint8_t(field((*command)->w0, 0, 8) ^ rspOf(state).pushFlag));
}

// A nonzero w1 pops nothing, and there is no way to pop more than one matrix with a single
// command.
void popMatrixF3D(State* state, const GBIInstruction** command) {
    if ((*command)->w1 == 0) rspOf(state).popModelView(1);
}

// The amount is given in bytes and a matrix takes 64, so 128 pops two. Less than 64 gives a count
// of zero.
void popMatricesF3DEX2(State* state, const GBIInstruction** command) { rspOf(state).popModelView((*command)->w1 >> 6); }

// The merge happens only for microcodes whose row sets special1Merge, which identifyGBI copies
// into the current record.
void special1(State* state, const GBIInstruction** command) {
    const GBI* current = state->interpreter ? state->interpreter->currentGBI : nullptr;
    if (field((*command)->w0, 0, 8) == 1 && current && current->special1Merge) rspOf(state).computeModelViewProj();
}

// The vertex loaders pass their result here, including verticesWithPrevious among the extended
// commands. A null cursor stops the list, so later triangles do not draw from slots that were
// never filled.
void endListUnlessLoaded(State* state, const GBIInstruction** command, bool loaded) {
    if (loaded) return;
    std::fprintf(stderr, "Display list at 0x%08X loaded more than the %llu vertices a frame may hold and was ended.\n",
                 state->displayListAddress, (unsigned long long)Workload::VertexLimit);
    *command = nullptr;
}

// The count is stored less one, so it ranges from 1 to 16. With 0x30 in bits 16 to 23, four
// vertices load from slot 0.
void loadVerticesF3D(State* state, const GBIInstruction** command) {
    const GBIInstruction& c = **command;
    endListUnlessLoaded(state, command, rspOf(state).loadVertices(c.w1, field(c.w0, 20, 4) + 1, field(c.w0, 16, 4)));
}

// The layout is that of F3D, but the vertices refer to the table that colorBaseF3DPD set, so that
// command must come first.
void loadVerticesF3DPD(State* state, const GBIInstruction** command) {
    const GBIInstruction& c = **command;
    endListUnlessLoaded(state, command,
                        rspOf(state).loadVerticesColorIndexed(c.w1, field(c.w0, 20, 4) + 1, field(c.w0, 16, 4)));
}

void colorBaseF3DPD(State* state, const GBIInstruction** command) { rspOf(state).setColorTable((*command)->w1); }

// The count is taken as stored, and the first slot is scaled like the triangle indices: 25 means
// slot 5.
void loadVerticesByFive(State* state, const GBIInstruction** command) {
    const GBIInstruction& c = **command;
    endListUnlessLoaded(state, command, rspOf(state).loadVertices(c.w1, field(c.w0, 9, 7), field(c.w0, 16, 8) / 5));
}

// The count has six bits, so up to 63, and the first slot is stored doubled from bit 16.
void loadVerticesF3DEX(State* state, const GBIInstruction** command) {
    const GBIInstruction& c = **command;
    endListUnlessLoaded(state, command, rspOf(state).loadVertices(c.w1, field(c.w0, 10, 6), field(c.w0, 17, 7)));
}

void loadVerticesF3DEX2(State* state, const GBIInstruction** command) {
    const GBIInstruction& c = **command;
    // With a count of 4 and an end of 6, loading starts at slot 2. With an end of 2, the
    // subtraction wraps to 0xFFFFFFFE.
    const uint32_t count = field(c.w0, 12, 8);
    // The command names the slot after the last; a count past it wraps and the load is refused.
    endListUnlessLoaded(state, command, rspOf(state).loadVertices(c.w1, count, field(c.w0, 1, 7) - count));
}

// The slot is stored doubled, bits 16 to 23 name the part of the vertex to change, and w1 is its
// new value.
void modifyVertex(State* state, const GBIInstruction** command) {
    const GBIInstruction& c = **command;
    rspOf(state).modifyVertex(uint16_t(field(c.w0, 1, 15)), uint16_t(field(c.w0, 16, 8)), c.w1);
}

// The divisor must agree with the family's vertex encoding: ten for F3D, five for the Wave Race
// variants below.
void triangleByTen(State* state, const GBIInstruction** command) { triangleOf(state, (*command)->w1, 10); }
void quadByTen(State* state, const GBIInstruction** command) { quadOf(state, (*command)->w1, 10); }
void triangleByFive(State* state, const GBIInstruction** command) { triangleOf(state, (*command)->w1, 5); }
void quadByFive(State* state, const GBIInstruction** command) { quadOf(state, (*command)->w1, 5); }

void twoTrianglesByFive(State* state, const GBIInstruction** command) {
    triangleOf(state, (*command)->w0, 5);
    triangleOf(state, (*command)->w1, 5);
}

void triangleF3DEX(State* state, const GBIInstruction** command) { halvedTriangleOf(state, (*command)->w1); }

// The first triangle shares its word with the opcode. F3DEX2 also uses this for its quad.
void twoTriangles(State* state, const GBIInstruction** command) {
    halvedTriangleOf(state, (*command)->w0);
    halvedTriangleOf(state, (*command)->w1);
}

// All four bytes of w1 hold doubled indices, the highest at bit 25, so the opcode byte in w0 is
// not involved.
void quadF3DEX(State* state, const GBIInstruction** command) {
    const uint32_t w1 = (*command)->w1;
    const uint32_t a = field(w1, 25, 7), b = field(w1, 17, 7), c = field(w1, 9, 7), d = field(w1, 1, 7);
    triangle(state, a, b, c);
    triangle(state, a, c, d);
}

// The second generation puts a single triangle in w0, where F3DEX uses w1.
void triangleF3DEX2(State* state, const GBIInstruction** command) { halvedTriangleOf(state, (*command)->w0); }

// For w1 0x4310 and w0 0x52, the first pass draws 0, 1, 2 and the second 3, 4, 5. A zero w1 draws
// nothing.
void upToFourTriangles(State* state, const GBIInstruction** command) {
    uint32_t a = (*command)->w1, b = (*command)->w0;
    if (a == 0) return;
    // One triangle per byte of w1 from the lowest up, the third vertex from successive nibbles of w0.
    while (true) {
        triangle(state, a & 0xF, (a >> 4) & 0xF, b & 0xF);
        // Nothing is left above the current byte, so this was the last triangle. A zero byte below
        // a nonzero one does not stop the loop.
        if (a <= 0xFF) break;
        a >>= 8;
        b >>= 4;
    }
}

// Bit 16 clear means a call that returns here; set, it means a jump that saves no return address,
// so the current list does not resume.
void callDisplayList(State* state, const GBIInstruction** command) {
    const GBIInstruction& c = **command;
    if (field(c.w0, 16, 1) == 0) callAndJump(state, command, c.w1);
    else jump(state, command, c.w1);
}

// The address popped is that of the calling command, and the interpreter's step then passes it.
void endDisplayList(State* state, const GBIInstruction** command) { *command = state->popReturnAddress(); }

// The word kept by rdpHalf1 must have been set earlier in the list. The cursor is handed over so
// that the RSP can redirect it when the branch is taken.
void branchZ(State* state, const GBIInstruction** command) {
    const GBIInstruction& c = **command;
    rspOf(state).branchZ(state->rdpHalf1, uint16_t(field(c.w0, 1, 11)), c.w1, command);
}

void branchW(State* state, const GBIInstruction** command) {
    const GBIInstruction& c = **command;
    rspOf(state).branchW(state->rdpHalf1, uint16_t(field(c.w0, 1, 7)), c.w1, command);
}

// This also depends on an earlier rdpHalf1 command for its second address, and does nothing when
// no interpreter is attached.
void loadMicrocode(State* state, const GBIInstruction** command) {
    if (state->interpreter) state->interpreter->selectMicrocode((*command)->w1, state->rdpHalf1, false);
}

// The word stays until the next such command, so branches and microcode loads use the latest one.
void rdpHalf1(State* state, const GBIInstruction** command) { state->rdpHalf1 = (*command)->w1; }
void rdpHalf2(State* state, const GBIInstruction** command) { state->rdpHalf2 = (*command)->w1; }

void setGeometryMode(State* state, const GBIInstruction** command) { rspOf(state).setGeometryMode((*command)->w1); }
void clearGeometryMode(State* state, const GBIInstruction** command) { rspOf(state).clearGeometryMode((*command)->w1); }

// One command carries two masks, the low 24 bits of w0 and all of w1, where the first generation
// has separate commands to set and clear.
void modifyGeometryMode(State* state, const GBIInstruction** command) {
    rspOf(state).modifyGeometryMode(field((*command)->w0, 0, 24), (*command)->w1);
}

// Length and shift are stored as they are, without the conversion that the second generation
// needs.
void otherModeHF3D(State* state, const GBIInstruction** command) {
    const GBIInstruction& c = **command;
    otherModeHigh(state, c, field(c.w0, 0, 8), field(c.w0, 8, 8));
}

void otherModeLF3D(State* state, const GBIInstruction** command) {
    const GBIInstruction& c = **command;
    rspOf(state).setOtherModeL(field(c.w0, 0, 8), field(c.w0, 8, 8), c.w1);
}

void otherModeHF3DEX2(State* state, const GBIInstruction** command) {
    const GBIInstruction& c = **command;
    const auto [length, shift] = lengthAndShiftF3DEX2(c.w0);
    otherModeHigh(state, c, length, shift);
}

void otherModeLF3DEX2(State* state, const GBIInstruction** command) {
    const GBIInstruction& c = **command;
    const auto [length, shift] = lengthAndShiftF3DEX2(c.w0);
    rspOf(state).setOtherModeL(length, shift, c.w1);
}

// The whole mode is replaced at once, its upper word having only the 24 bits that the opcode
// leaves free.
void wholeOtherMode(State* state, const GBIInstruction** command) {
    rspOf(state).setOtherMode(field((*command)->w0, 0, 24), (*command)->w1);
}

void textureF3D(State* state, const GBIInstruction** command) {
    const GBIInstruction& c = **command;
    rspOf(state).setTexture(uint8_t(field(c.w0, 8, 3)), uint8_t(field(c.w0, 11, 3)), uint8_t(field(c.w0, 0, 8)),
                            uint16_t(c.w1 >> 16), uint16_t(c.w1));
}

// The on field starts at bit 1 here, so bit 0 is dropped, whereas textureF3D takes the whole byte.
// The two halves of w1 are the texture scales.
void textureF3DEX2(State* state, const GBIInstruction** command) {
    const GBIInstruction& c = **command;
    rspOf(state).setTexture(uint8_t(field(c.w0, 8, 3)), uint8_t(field(c.w0, 11, 3)), uint8_t(field(c.w0, 1, 7)),
                            uint16_t(c.w1 >> 16), uint16_t(c.w1));
}

// The width is stored less one: 0x13F means 320 pixels. The address is segmented and goes to the
// RSP, which holds the segments.
void segmentedColorImage(State* state, const GBIInstruction** command) {
    const GBIInstruction& c = **command;
    rspOf(state).setColorImage(uint8_t(field(c.w0, 21, 3)), uint8_t(field(c.w0, 19, 2)),
                               uint16_t(field(c.w0, 0, 12) + 1), c.w1);
}

void segmentedDepthImage(State* state, const GBIInstruction** command) { rspOf(state).setDepthImage((*command)->w1); }

void segmentedTextureImage(State* state, const GBIInstruction** command) {
    const GBIInstruction& c = **command;
    rspOf(state).setTextureImage(uint8_t(field(c.w0, 21, 3)), uint8_t(field(c.w0, 19, 2)),
                                 uint16_t(field(c.w0, 0, 12) + 1), c.w1);
}

// The low byte of w0 selects what to write and the 16 bits above it give the offset. Unknown
// selectors are ignored.
void moveWordF3D(State* state, const GBIInstruction** command) {
    const GBIInstruction& c = **command;
    const uint32_t offset = field(c.w0, 8, 16);
    RSP& rsp = rspOf(state);
    switch (field(c.w0, 0, 8)) {
    // The word counts 32-byte steps with one extra, and the cast drops its high bits: 0x80000040
    // gives 2 - 1 = 1 light.
    case 2: rsp.setLightCount(uint8_t((c.w1 >> 5) - 1)); break;
    case 4: setClipRatioFromWord(state, offset, c.w1); break;
    // Starting at bit 10 divides the offset by four, as segment entries are words: offset 0x18 is
    // segment 6.
    case 6: rsp.setSegment(field(c.w0, 10, 4), c.w1); break;
    case 8: setFogFromWord(state, c.w1); break;
    case 10: rsp.setLightColor(uint8_t(offset >> 5), c.w1); break;
    // A vertex takes 40 bytes in this addressing, so offset 90 is slot 2, byte 10.
    case 12: rsp.modifyVertex(uint16_t(offset / 40), uint16_t(offset % 40), c.w1); break;
    default: break;
    }
}

// Selector and offset trade places against the first generation: the offset is in the low 16 bits
// and the selector above it.
void moveWordF3DEX2(State* state, const GBIInstruction** command) {
    const GBIInstruction& c = **command;
    const uint32_t offset = field(c.w0, 0, 16);
    RSP& rsp = rspOf(state);
    switch (field(c.w0, 16, 8)) {
    case 0: rsp.insertMatrixElement(uint16_t(offset), c.w1); break;
    // Lights take 24 bytes here and no extra one is counted, so 48 means two lights.
    case 2: rsp.setLightCount(uint8_t(c.w1 / 24)); break;
    case 4: setClipRatioFromWord(state, offset, c.w1); break;
    case 6: rsp.setSegment(field(c.w0, 2, 4), c.w1); break;
    case 8: setFogFromWord(state, c.w1); break;
    case 10: rsp.setLightColor(uint8_t(offset / 24), c.w1); break;
    case 12: rsp.setModelViewChanged(c.w1 == 0); break;
    case 14: rsp.setPerspNorm(c.w1); break;
    default: break;
    }
}

// The index in bits 16 to 23 chooses the target. Look-at indices run backwards, 0x82 for vector 1
// and 0x84 for vector 0, and lights take even values from 0x86: 0x8A is light 2.
void moveMemoryF3D(State* state, const GBIInstruction** command) {
    const GBIInstruction& c = **command;
    const uint32_t index = field(c.w0, 16, 8);
    RSP& rsp = rspOf(state);
    if (index == 0x80) rsp.setViewport(c.w1);
    else if (index == 0x82) rsp.setLookAt(1, c.w1);
    else if (index == 0x84) rsp.setLookAt(0, c.w1);
    else if (index >= 0x86 && index <= 0x94 && (index & 1) == 0) rsp.setLight(uint8_t((index - 0x86) / 2), c.w1);
    else if (index == 0x9E) {
        rsp.forceModelViewProj(c.w1);
        // The matrix command is followed by three commands the microcode reads as its data.
        *command += 3;
    }
}

void moveMemoryF3DEX2(State* state, const GBIInstruction** command) {
    const GBIInstruction& c = **command;
    RSP& rsp = rspOf(state);
    switch (field(c.w0, 0, 8)) {
    case 8: rsp.setViewport(c.w1); break;
    case 10: {
        // The offset is stored in units of eight bytes and wraps at 256.
        const uint32_t offset = (field(c.w0, 8, 8) * 8) & 0xFF;
        // Slots are 24 bytes wide, the first two for look-at vectors and the rest for lights. A
        // stored 9 gives offset 72, slot 3, and so light 1.
        const uint32_t slot = offset / 24;
        if (offset < 0x30) rsp.setLookAt(uint8_t(slot), c.w1);
        else rsp.setLight(uint8_t(slot - 2), c.w1);
        break;
    }
    // One command covers the whole matrix here, so the cursor is not moved as it is in
    // moveMemoryF3D.
    case 14: rsp.forceModelViewProj(c.w1); break;
    default: break;
    }
}

} // namespace Tessera::Commands
