// How the renderer reproduces a draw call's blender: the console blends (P × A + M × B) / (A + B)
// in up to two cycles, which a GPU blend state only matches when no cycle both reads the
// framebuffer and can overflow. Full synchronisation decides the fast path from this, and the
// debugger shows the same analysis.
#pragma once

#include <array>
#include <cstdint>

namespace Tessera {

// The four selectors of one blender cycle as the low other-mode word holds them.
struct BlenderInputs {
    uint32_t p = 0, a = 0, m = 0, b = 0;
};

struct BlenderCycle {
    bool passthrough = false;
    bool numeratorCanOverflow = false;
    bool usesFramebufferColor = false;
};

struct BlenderAnalysis {
    uint32_t cyclesUsed = 0;     // 1 one-cycle, 2 two-cycle, 0 copy and fill
    uint32_t cyclesComputed = 0; // the last used cycle is left to the GPU unless force blend is set
    std::array<BlenderCycle, 2> cycles{};
    bool simpleEmulation = true;
    // 0 none; 1 the standard two-cycle translucent blend; 2 a blend with the same structure whose
    // first cycle mixes a constant colour in.
    uint32_t approximation = 0;
};

// Cycle 0 selectors sit in bits 30-31 (P), 26-27 (A), 22-23 (M), 18-19 (B); cycle 1 two bits lower.
BlenderInputs blenderInputs(uint32_t otherModeL, uint32_t cycle);
BlenderAnalysis analyzeBlender(uint32_t otherModeL, uint32_t otherModeH);

} // namespace Tessera
