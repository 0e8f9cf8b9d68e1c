// A display-list command, the handler that performs it, and the record of one microcode family:
// its command table and the constants whose values differ between families.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>

namespace Tessera {

class State;

// One 64-bit command as two words, each in the host order RDRAM holds them; the opcode is w0 >> 24.
struct GBIInstruction {
    uint32_t w0 = 0;
    uint32_t w1 = 0;
};

// A handler may advance the command pointer past the commands it consumes, set it to a target
// minus one command to jump, or null it to end the list.
using GBIFunction = void (*)(State* state, const GBIInstruction** command);

enum class GBIConstant : uint32_t {
    MatrixModelview = 0,
    MatrixProjection = 1,
    MatrixMultiply = 2,
    MatrixLoad = 3,
    MatrixNoPush = 4,
    MatrixPush = 5,
    TextureEnable = 6,
    ShadingSmooth = 7,
    CullFront = 8,
    CullBack = 9,
    CullBoth = 10,
};

using GBIResetHook = void (*)(State* state);

struct GBI {
    uint32_t ucode = 0;  // family id; 0 while the record is not set up
    GBIResetHook resetFromTask = nullptr;
    GBIResetHook resetFromLoad = nullptr;
    std::array<GBIFunction, 256> handlers{};
    std::unordered_map<uint32_t, uint32_t> constants;
    bool noN = false;
    bool special1Merge = false;
    bool pointLighting = false;

    // A constant the family does not define reads as 0 (and is entered as 0).
    uint32_t constant(GBIConstant id) { return constants[uint32_t(id)]; }

    // The RDP commands: at 0xC0-0xFF of a display-list table, or at 0x00-0x3F of the command-list
    // table, which also takes the RDP's own triangles.
    static void setupRDP(GBI& gbi, bool displayList);
    // The families' tables, constants and reset hooks, each over a record setupRDP(true) filled.
    static void setupF3D(GBI& gbi);
    static void setupF3DGE007(GBI& gbi);
    static void setupF3DPD(GBI& gbi);
    static void setupF3DWaveRace(GBI& gbi);
    static void setupF3DEX(GBI& gbi);
    static void setupF3DEX2(GBI& gbi);
    static void setupF3DZEX2(GBI& gbi);
    static void setupL3DEX2(GBI& gbi);
    static void setupS2DEX(GBI& gbi);
    static void setupS2DEX2(GBI& gbi);
};

} // namespace Tessera
