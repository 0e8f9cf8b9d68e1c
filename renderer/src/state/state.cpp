/*
 * Builds the state around its RSP and RDP and provides the small helpers that other code leans on:
 * checked RDRAM access, developer warnings, interrupt signals, the command return stack, draw call
 * groups and texture requests. Helpers that can fail report it by a null pointer or false, so
 * callers must test the result. A draw call group is open while its key is set, and a null key
 * means that none is.
 */
#include "tessera/state/state.hpp"

#include <cstdio>

namespace Tessera {

State::State(uint8_t* rdramBase, uint64_t mappedSize, uint32_t* interruptRegister, void (*interruptCheck)())
    : rdram(rdramBase), rdramSize(mappedSize), miInterruptRegister(interruptRegister),
      checkInterrupts(interruptCheck) {
    drawCall.rect = FixedRect::makeEmpty();
    drawCall.scissor = FixedRect::makeEmpty();
    rsp = std::make_unique<RSP>(this);
    rdp = std::make_unique<RDP>(this);
    rsp->reset();
    rdp->reset();
    resetDrawCall();
}

WorkloadMessage* State::newWarning(int32_t kind, uint32_t value) {
    // Null is the normal result outside developer mode or without a workload, so callers test it
    // before writing.
    if (!developerMode || !workload) return nullptr;
    WorkloadMessage& message = workload->messages.emplace_back();
    message.kind = kind;
    message.values[0] = value;
    return &message;
}

void State::addWarning(const char* text) {
    if (WorkloadMessage* message = newWarning(0, 0)) message->text = text;
}

uint8_t* State::rdramPointer(uint64_t offset, uint64_t length) {
    // Subtracting from the size avoids the wrap that offset + length could suffer. With 0x400000
    // bytes mapped, 0x20 bytes at 0x3FFFF0 fail because only 0x10 remain; zero bytes at 0x400000
    // pass and give the end pointer.
    if (offset > rdramSize || length > rdramSize - offset) {
        char text[160];
        std::snprintf(text, sizeof(text),
                      "RDRAM access of %llu bytes at 0x%llX lies outside the %llu mapped bytes and was skipped.",
                      (unsigned long long)length, (unsigned long long)offset, (unsigned long long)rdramSize);
        addWarning(text);
        return nullptr;
    }
    return rdram + offset;
}

void State::signalDPInterrupt() {
    *miInterruptRegister |= 0x20;
    checkInterrupts();
}

void State::signalSPInterrupt() {
    *miInterruptRegister |= 0x01;
    checkInterrupts();
}

bool State::pushReturnAddress(const GBIInstruction* command) {
    if (returnStack.size() >= ReturnStackLimit) return false;
    returnStack.push_back(command);
    return true;
}

const GBIInstruction* State::popReturnAddress() {
    if (returnStack.empty()) return nullptr;
    const GBIInstruction* command = returnStack.back();
    returnStack.pop_back();
    return command;
}

void State::setFrameOffset(uint32_t x, uint32_t y) {
    // The low 16 bits are a signed count of quarter units: 0xFFFC is -4 and gives -1.0.
    frameOffset[0] = float(int16_t(uint16_t(x))) / 4.0f;
    frameOffset[1] = float(int16_t(uint16_t(y))) / 4.0f;
}

void State::beginDrawCallGroup(const void* key) {
    if (key == drawCallGroupKey) return;
    flush();
    drawCallGroup.drawCallCount = 0;
    drawCallGroupKey = key;
}

void State::endDrawCallGroup() {
    if (!drawCallGroupKey) return;
    flush();
    // The flush precedes this test so that the count is final; a group without draw calls leaves
    // no record.
    if (drawCallGroup.drawCallCount != 0 && workload) {
        workload->drawCallGroups.push_back({drawCallGroup.pairIndex, drawCallGroup.projectionIndex,
                                            drawCallGroup.firstDrawCall, drawCallGroup.drawCallCount,
                                            uint64_t(reinterpret_cast<uintptr_t>(drawCallGroupKey))});
    }
    drawCallGroupKey = nullptr;
}

void State::requestTextureByHash(uint64_t frame, uint32_t width, uint32_t height, uint64_t hash) {
    if (textureHashes.markRequested(hash)) textureService->requestTexture(hash, frame, width, height);
}

void State::forgetEvictedTextures() {
    evictedTextureHashes.clear();
    if (textureService->evictedHashes(frameCounter, evictedTextureHashes)) textureHashes.remove(evictedTextureHashes);
}

} // namespace Tessera
