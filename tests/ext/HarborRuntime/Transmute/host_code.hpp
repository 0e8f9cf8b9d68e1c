#pragma once

// What the tests of native code share: the bytes the JIT layer generates for some operations,
// and the bytes the assembler (the peer of the layer's own encodings) writes for the same.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <asmjit/x86.h>

#include "jit/jit.hpp"

namespace Transmute::testing_support {

inline std::vector<uint8_t> layer_bytes(const std::function<void(jit::Compiler&)>& body) {
    jit::Compiler c;
    body(c);
    std::unique_ptr<jit::Code> code = c.generate();
    if (!code)
        return {};
    const uint8_t* p = static_cast<const uint8_t*>(code->base());
    return {p, p + code->code_size()};
}

inline std::vector<uint8_t> assembler_bytes(const std::function<void(asmjit::x86::Assembler&)>& body) {
    asmjit::CodeHolder holder;
    holder.init(asmjit::Environment::host());
    asmjit::x86::Assembler a(&holder);
    body(a);
    holder.flatten();
    const asmjit::CodeBuffer& buffer = holder.textSection()->buffer();
    return {buffer.data(), buffer.data() + buffer.size()};
}

} // namespace Transmute::testing_support
