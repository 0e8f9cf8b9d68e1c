#pragma once
// The console's number semantics for game code: the runtime's truncation and sign extension.
// Division goes through the routine handle, which names the routine's break.
#include <cstdint>

#include "librecomp/mips.hpp"

namespace us {

using recomp::sext16;
using recomp::sext8;
using recomp::trunc_u32;
using recomp::trunc_w;

} // namespace us
