// Walks what a graphics task hands the renderer: display lists, whose commands go to the handler
// table of the microcode that built them, and raw RDP command lists, whose commands may arrive cut
// between two submissions and are completed by the next.
#pragma once

#include "tessera/gbi/gbi_manager.hpp"
#include "tessera/state/gbi.hpp"

#include <cstdint>

namespace Tessera {

class State;

class Interpreter {
public:
    Interpreter() : extendedHandler(manager.getExtendedHandler()) {}
    void setState(State* rendererState);

    // Before every task (`fromTask`) and when a list loads another microcode. Identification runs
    // only when the masked addresses change, and a failed one is not retried for the same pair;
    // the family's reset hook runs on every call.
    void selectMicrocode(uint32_t textAddress, uint32_t dataAddress, bool fromTask);

    // `first` points at the list's first command in emulated memory (null: an empty list). The
    // list ends when a handler clears the command pointer, when the pointer leaves emulated
    // memory, or after `commandBudget` commands. Without a current microcode the list is not walked.
    void runDisplayList(uint32_t address, const GBIInstruction* first);
    // Commands in [first, end); a command that reaches past `end` waits for the next list. Without
    // an end nothing runs.
    void runRDPCommands(uint32_t address, const uint8_t* first, const uint8_t* end);

    State* state = nullptr;
    GBIManager manager;
    // The table display lists are walked with; a handler that loads another microcode changes it,
    // and the next command already uses the new one.
    GBI* currentGBI = nullptr;
    // The renderer's own command set, reached through the state's extended opcode.
    GBIFunction extendedHandler;
    uint32_t lastTextAddress = 0;
    uint32_t lastDataAddress = 0;
    // Commands one task may run. A busy frame runs a few thousand; a list that branches to itself
    // (from a mod or a damaged image) would otherwise hang the renderer. Vertex loads have a
    // bound of their own per workload (`Workload::VertexLimit`), far below what this budget allows.
    static constexpr uint64_t DefaultCommandBudget = uint64_t(1) << 18;
    uint64_t commandBudget = DefaultCommandBudget;

private:
    void beginList(uint32_t address);
    bool insideRdram(const void* command) const;
};

} // namespace Tessera
