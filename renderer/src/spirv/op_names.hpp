// The opcode names of the SPIR-V grammar; the table is generated at build time.
#pragma once

#include <cstdint>

namespace Tessera {

// Null for numbers the grammar does not name.
const char* spirvGrammarOpName(uint32_t opcode);

} // namespace Tessera
