// Display lists as a mod or a damaged image hands them to the renderer: a microcode family, the
// renderer's extended opcode (0 for none), then the bytes of emulated memory, where the list starts
// at address 0. Raw RDP command lists take the bytes as one submission. The command budget is
// small so that a list that never ends costs a run no more than a long one.
#include "fuzz_support.hpp"
#include "tessera/gbi/interpreter.hpp"
#include "tessera/state/state.hpp"

#include <cstring>

namespace {

using namespace Tessera;

void noInterruptCheck() {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    const auto family = GBIUcode(data[0] % GBIUcodeCount);
    const uint8_t extendedOpcode = data[1];
    data += 2;
    size -= 2;

    std::vector<uint8_t> ram(fuzz::display_list_ram_size);
    std::memcpy(ram.data(), data, std::min(size, ram.size()));
    uint32_t interrupts = 0;
    Workload workload;
    workload.reset();
    State state(ram.data(), ram.size(), &interrupts, noInterruptCheck);
    state.setWorkload(&workload);
    Interpreter interpreter;
    interpreter.setState(&state);
    interpreter.commandBudget = fuzz::display_list_command_budget;
    state.rdp->commandListHandlers = interpreter.manager.getRDPGBI();
    state.rdp->setScissor(0, 0, 0, 320 * 4, 240 * 4);
    state.setExtendedOpcode(extendedOpcode);

    if (family == GBIUcode::RDP) {
        interpreter.runRDPCommands(0, ram.data(), ram.data() + std::min(size, ram.size()));
    } else {
        GBI table;
        table.ucode = uint32_t(family);
        interpreter.manager.familySetups[size_t(family)](table);
        interpreter.currentGBI = &table;
        state.rsp->setGBI(table);
        interpreter.runDisplayList(0, reinterpret_cast<const GBIInstruction*>(ram.data()));
    }
    state.flush();
    return 0;
}
