#pragma once
// A renderer state over a 4 MB buffer that stands for emulated memory, with an interpreter on the
// second-generation table, walking the lists the frame writer leaves into one workload.
#include "tessera/gbi/interpreter.hpp"
#include "tessera/state/state.hpp"

#include "support/gbi_frame.hpp"

#include <vector>

namespace Tessera::Testing {

struct FrameWalker {
    static void noInterruptCheck() {}

    FrameWalker() : ram(0x400000), state(ram.data(), ram.size(), &interrupts, noInterruptCheck), writer(ram) {
        workload.reset();
        state.setWorkload(&workload);
        interpreter.setState(&state);
        table.ucode = uint32_t(GBIUcode::F3DEX2);
        interpreter.manager.familySetups[size_t(GBIUcode::F3DEX2)](table);
        interpreter.currentGBI = &table;
        state.rsp->setGBI(table);
    }

    // Walks the list at `list` and closes the draw call it leaves open.
    void walk(uint32_t list) {
        interpreter.runDisplayList(list, reinterpret_cast<const GBIInstruction*>(&ram[list]));
        state.flush();
    }

    std::vector<uint8_t> ram;
    uint32_t interrupts = 0;
    Workload workload;
    State state;
    Interpreter interpreter;
    GBI table;
    support::gbi::FrameWriter writer;
};

} // namespace Tessera::Testing
