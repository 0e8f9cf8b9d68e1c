#include "jit/jit.hpp"

#include <sys/mman.h>
#include <unistd.h>

namespace Transmute::jit {

void init_code(asmjit::CodeHolder& code) { code.init(asmjit::Environment::host()); }

std::unique_ptr<ExecutableBlock> ExecutableBlock::from(asmjit::CodeHolder& code) {
  if (code.flatten() != asmjit::kErrorOk || code.resolveUnresolvedLinks() != asmjit::kErrorOk) return nullptr;
  size_t code_size = code.codeSize();
  size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  size_t size = (code_size + page - 1) / page * page;
  if (size == 0) size = page;
  void* base = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (base == MAP_FAILED) return nullptr;
  bool ok = code.relocateToBase(reinterpret_cast<uint64_t>(base)) == asmjit::kErrorOk &&
            code.copyFlattenedData(base, size, asmjit::CopySectionFlags::kPadTargetBuffer) == asmjit::kErrorOk &&
            mprotect(base, size, PROT_READ | PROT_EXEC) == 0;
  if (!ok) {
    munmap(base, size);
    return nullptr;
  }
  __builtin___clear_cache(static_cast<char*>(base), static_cast<char*>(base) + code_size);
  return std::unique_ptr<ExecutableBlock>(new ExecutableBlock(base, size, code_size));
}

ExecutableBlock::~ExecutableBlock() { munmap(base_, size_); }

uint64_t* SlotArena::allocate(uint64_t initial) {
  if (used_ == kChunk) {
    chunks_.push_back(std::make_unique<uint64_t[]>(kChunk));
    used_ = 0;
  }
  uint64_t* slot = &chunks_.back()[used_++];
  *slot = initial;
  return slot;
}

}  // namespace Transmute::jit
