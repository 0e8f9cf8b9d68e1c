#pragma once

// The JIT layer: code assembled with asmjit into memory that is writable while it is filled and
// then only readable and executable, and data words for calls that are redirected later.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <asmjit/x86.h>

namespace Transmute::jit {

// One block of generated code, mapped read+execute.
class ExecutableBlock {
 public:
  // Lays out `code` at a fresh mapping, fills it and seals it; null on failure.
  static std::unique_ptr<ExecutableBlock> from(asmjit::CodeHolder& code);
  ~ExecutableBlock();
  ExecutableBlock(const ExecutableBlock&) = delete;
  ExecutableBlock& operator=(const ExecutableBlock&) = delete;

  void* base() const { return base_; }
  size_t size() const { return size_; }
  size_t code_size() const { return code_size_; }

 private:
  ExecutableBlock(void* base, size_t size, size_t code_size) : base_(base), size_(size), code_size_(code_size) {}
  void* base_;
  size_t size_;
  size_t code_size_;
};

// Call targets kept as data: a call reads its slot and jumps there. Slots never move.
class SlotArena {
 public:
  uint64_t* allocate(uint64_t initial);

 private:
  static constexpr size_t kChunk = 256;
  std::vector<std::unique_ptr<uint64_t[]>> chunks_;
  size_t used_ = kChunk;
};

// A fresh code holder for the host.
void init_code(asmjit::CodeHolder& code);

}  // namespace Transmute::jit
