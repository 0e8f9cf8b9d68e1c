/*
 * Runs display lists and raw RDP command buffers by looking each opcode up in a handler table and
 * calling the handler with the shared renderer state. setState must come first, as the other calls
 * use the state pointer unchecked. selectMicrocode picks the table for display lists, and without
 * one a list runs no commands. RDP buffers use the table held by the RDP instead, and a command
 * cut off at a buffer's end waits there for the next call. Both kinds of run open with beginList
 * and close the timing it started.
 */
#include "tessera/gbi/interpreter.hpp"

#include "tessera/state/state.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Tessera {

namespace {

constexpr uint32_t CommandBytes = sizeof(GBIInstruction);

// Only six bits of the top byte count, so 0xE4 and 0x24 both give 0x24. The memcpy allows any
// alignment.
uint32_t rdpOpcode(const uint8_t* command) {
    uint32_t w0;
    std::memcpy(&w0, command, 4);
    return (w0 >> 24) & 0x3F;
}

void runHandler(GBIFunction handler, State* state, const GBIInstruction* command) {
    // A copy: an RDP command cannot move the list's cursor.
    if (handler) handler(state, &command);
}

} // namespace

void Interpreter::setState(State* rendererState) {
    state = rendererState;
    state->interpreter = this;
}

void Interpreter::selectMicrocode(uint32_t textAddress, uint32_t dataAddress, bool fromTask) {
    // The commands after a load use another microcode.
    if (!fromTask) state->flush();
    // Reduces both to 24-bit addresses on an 8-byte boundary: 0x80123456 becomes 0x123450.
    textAddress &= 0xFFFFF8;
    dataAddress &= 0xFFFFF8;
    // A failed search is remembered too: the same pair then stops at the null check below without
    // searching again.
    if (textAddress != lastTextAddress || dataAddress != lastDataAddress) {
        currentGBI = manager.identifyGBI(state->rdram, state->rdramSize, textAddress, dataAddress);
        if (currentGBI) state->rsp->setGBI(*currentGBI);
        lastTextAddress = textAddress;
        lastDataAddress = dataAddress;
    }
    if (!currentGBI) return;
    // The reset hook runs on every load, even when the addresses and so the table are unchanged.
    if (GBIResetHook reset = fromTask ? currentGBI->resetFromTask : currentGBI->resetFromLoad) reset(state);
}

void Interpreter::beginList(uint32_t address) {
    state->displayListTimes.start();
    state->displayListAddress = address;
    state->displayListCounter++;
    state->checkFramebufferRAM();
}

bool Interpreter::insideRdram(const void* command) const {
    const uint8_t* bytes = static_cast<const uint8_t*>(command);
    return bytes >= state->rdram && state->rdramSize >= CommandBytes &&
           size_t(bytes - state->rdram) <= state->rdramSize - CommandBytes;
}

// Handlers receive the cursor's address, so they can skip, branch or end the list by setting it to
// null. The cursor still advances by one afterwards, so a branch must leave it one command before
// its target. The table is read anew for each command, which lets a microcode load take effect on
// the next one.
void Interpreter::runDisplayList(uint32_t address, const GBIInstruction* first) {
    beginList(address);
    const GBIInstruction* command = first;
    uint64_t commandsRun = 0;
    while (command && currentGBI) {
        // A list without an end, or a branch into garbage, would walk on past emulated memory.
        if (!insideRdram(command)) {
            std::fprintf(stderr, "Display list at 0x%08X left emulated memory and was ended.\n", address);
            break;
        }
        // The count is compared before it is raised: a budget of 3 runs three commands and stops
        // at the fourth.
        if (commandsRun++ == commandBudget) {
            std::fprintf(stderr, "Display list at 0x%08X ran more than %llu commands and was ended.\n", address,
                         (unsigned long long)commandBudget);
            break;
        }
        const uint32_t opcode = command->w0 >> 24;
        const uint8_t extended = state->extendedOpcode;
        if (extended != 0 && opcode == extended) {
            if (extendedHandler) extendedHandler(state, &command);
        } else if (GBIFunction handler = currentGBI->handlers[opcode]) {
            handler(state, &command);
        }
        if (!command) break;
        command++;
    }
    state->displayListTimes.end();
}

void Interpreter::runRDPCommands(uint32_t address, const uint8_t* first, const uint8_t* end) {
    beginList(address);
    RDP& rdp = *state->rdp;
    const GBI* table = rdp.commandListHandlers;
    auto handlerFor = [&](uint32_t opcode) { return table ? table->handlers[opcode] : nullptr; };
    const uint8_t* cursor = first;
    if (cursor && end && cursor < end) {
        if (rdp.partialMissingBytes > 0) {
            // Capping at the buffer's size before the cast keeps a very long input from being
            // truncated to 32 bits.
            const uint32_t available = uint32_t(std::min<ptrdiff_t>(end - cursor, rdp.partialCommand.size()));
            const uint32_t copied = std::min(available, rdp.partialMissingBytes);
            std::memcpy(rdp.partialCommand.data() + rdp.partialHeldBytes, cursor, copied);
            cursor += copied;
            // Still incomplete: the whole input was swallowed, and the counts carry over to the
            // next call.
            if (copied < rdp.partialMissingBytes) {
                rdp.partialHeldBytes += copied;
                rdp.partialMissingBytes -= copied;
            } else {
                runHandler(handlerFor(rdpOpcode(rdp.partialCommand.data())), state,
                           reinterpret_cast<const GBIInstruction*>(rdp.partialCommand.data()));
                rdp.partialHeldBytes = 0;
                rdp.partialMissingBytes = 0;
            }
        }
        while (cursor && cursor < end) {
            const uint32_t opcode = rdpOpcode(cursor);
            const uint8_t extended = state->extendedOpcode;
            uint32_t words = 1;
            if (extended != 0 && opcode == extended) {
                const GBIInstruction* command = reinterpret_cast<const GBIInstruction*>(cursor);
                if (extendedHandler) extendedHandler(state, &command);
                cursor = reinterpret_cast<const uint8_t*>(command);
            } else {
                // Counts are in units of CommandBytes and must be at least 1, or the cursor would
                // not advance.
                words = rdp.commandWordCounts[opcode];
                const ptrdiff_t remaining = end - cursor;
                if (remaining < ptrdiff_t(words) * CommandBytes) {
                    // With a count of 4 and one unit present, one unit is held and three are
                    // missing. partialCommand must have room for the longest command.
                    std::memcpy(rdp.partialCommand.data(), cursor, size_t(remaining));
                    rdp.partialHeldBytes = uint32_t(remaining);
                    rdp.partialMissingBytes = words * CommandBytes - uint32_t(remaining);
                    break;
                }
                runHandler(handlerFor(opcode), state, reinterpret_cast<const GBIInstruction*>(cursor));
            }
            if (!cursor) break;
            cursor += size_t(words) * CommandBytes;
        }
    }
    state->displayListTimes.end();
}

} // namespace Tessera
