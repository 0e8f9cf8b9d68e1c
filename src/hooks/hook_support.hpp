#pragma once
// What the hooks share: the running release and the check on game pointers they follow.
#include <cstdint>

#include "librecomp/releases.hpp"

namespace vlm::hook_support {

// The current release; a hook called with none ends the program naming the hook.
const VersionRecord& running_release(const char* hook);

// A game pointer the hook is about to follow must cover len bytes of emulated memory;
// otherwise the program ends naming the hook and what the pointer was.
void require_range(uint32_t address, uint64_t len, const char* hook, const char* what);

} // namespace vlm::hook_support
