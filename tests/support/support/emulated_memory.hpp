#pragma once
// Emulated memory for tests: the runtime's real 4 GiB reservation, made once per process and
// handed out zeroed to every test.
#include <cstdint>

#include <gtest/gtest.h>

#include "librecomp/context.hpp"
#include "support/fatal.hpp"

namespace support {

// The process-wide reservation (made on first use; a failure fails the test program).
uint8_t* shared_rdram();

// Zeroes the read-write part again; only pages a test touched cost anything.
void rezero_rdram();

// The native 32-bit word at a host offset, for checks on raw layouts (heap headers, swizzling).
uint32_t host_word(const uint8_t* host, uint64_t offset);

// Stack pointer the fixture's context starts with: just below the mods' first byte, clear of
// the game's own memory.
constexpr uint32_t test_stack_top = 0x80FFFF00u;

// A fresh context as a game thread starts with it: zero, odd floats in the FR=0 form, sp set.
void reset_test_context(recomp_context& ctx, uint32_t sp = test_stack_top);

// Base fixture: zeroed emulated memory, a fresh context, and fatal ends thrown as FatalError.
class EmulatedMemoryTest : public ::testing::Test {
protected:
    EmulatedMemoryTest();
    ~EmulatedMemoryTest() override;

    uint8_t* rdram;
    recomp_context ctx;

private:
    FatalThrowScope fatal_;
};

} // namespace support
