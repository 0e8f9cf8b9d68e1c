#pragma once
// Emulated memory for tests: the runtime's real reservation, made once per process and
// handed out zeroed to every test.
#include <cstdint>

#include <gtest/gtest.h>

#include "librecomp/context.hpp"
#include "support/fatal.hpp"

namespace support {

uint8_t* shared_rdram();
void rezero_rdram();

constexpr uint32_t test_stack_top = 0x80FFFF00u;

void reset_test_context(recomp_context& ctx, uint32_t sp = test_stack_top);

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
