#pragma once
// A small assembler for sprite scripts with the tests' own opcode numbering: each command is
// named by its handler, its operands are laid out by a pattern taken from the command tables
// (b byte, h halfword, w word, t triple, p pad byte), and the handlers are written into a
// synthetic command table at the game's address.
#include <cstdint>
#include <initializer_list>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "addresses.hpp"
#include "librecomp/memory.hpp"

namespace us_test {

struct ScriptCommand {
    recomp::fn_addr handler;
    const char* layout;
};

class ScriptAssembler {
public:
    // Gives every command its opcode: the first list gets numbers from `first_opcode` up.
    ScriptAssembler(uint8_t* rdram, std::initializer_list<ScriptCommand> commands, uint8_t first_opcode = 1)
        : rdram_(rdram) {
        uint32_t op = first_opcode;
        for (const ScriptCommand& c : commands) {
            add(c, static_cast<uint8_t>(op++));
        }
    }
    void add(const ScriptCommand& c, uint8_t op) {
        opcodes_[c.handler.vram] = {op, c.layout};
        recomp::store_u32(rdram_, us::frontend::ram::sprite_command_table + 4 * uint32_t{op}, c.handler.vram);
    }
    uint8_t opcode(recomp::fn_addr handler) const { return entry(handler).op; }
    std::string layout(recomp::fn_addr handler) const { return entry(handler).layout; }

    // Appends one command at `at` with its operand values in layout order (pads take none) and
    // returns the address after it.
    uint32_t emit(uint32_t at, recomp::fn_addr handler, std::initializer_list<uint32_t> values = {}) {
        return emit(at, handler, std::vector<uint32_t>(values));
    }
    uint32_t emit(uint32_t at, recomp::fn_addr handler, const std::vector<uint32_t>& values) {
        const Entry& e = entry(handler);
        recomp::store_u8(rdram_, at++, e.op);
        auto v = values.begin();
        const auto next = [&]() { return v == values.end() ? 0u : *v++; };
        for (const char* l = e.layout; *l != 0; l++) {
            const uint32_t width = *l == 'b' ? 1 : *l == 'h' ? 2 : *l == 't' ? 3 : *l == 'w' ? 4 : 1;
            const uint32_t value = *l == 'p' ? 0 : next();
            for (uint32_t i = 0; i < width; i++) {
                recomp::store_u8(rdram_, at++, static_cast<uint8_t>(value >> (8 * (width - 1 - i))));
            }
        }
        return at;
    }
    // Operand values for a command: `word` for every word, `half` for halfwords, 0 for the rest.
    std::vector<uint32_t> words_as(recomp::fn_addr handler, uint32_t word, uint32_t half = 0) const {
        std::vector<uint32_t> out;
        for (const char* l = entry(handler).layout; *l != 0; l++) {
            if (*l != 'p') {
                out.push_back(*l == 'w' ? word : *l == 'h' ? half : 0);
            }
        }
        return out;
    }
    // The operand bytes of a command.
    static uint32_t operand_bytes(const std::string& layout) {
        uint32_t n = 0;
        for (char l : layout) {
            n += l == 'h' ? 2 : l == 't' ? 3 : l == 'w' ? 4 : 1;
        }
        return n;
    }
    // A packed pair operand.
    static uint32_t pair(int x, int y) { return ((static_cast<uint32_t>(x) & 0xFFF) << 12) | (static_cast<uint32_t>(y) & 0xFFF); }

private:
    struct Entry {
        uint8_t op;
        const char* layout;
    };
    const Entry& entry(recomp::fn_addr handler) const {
        const auto it = opcodes_.find(handler.vram);
        if (it == opcodes_.end()) {
            throw std::logic_error("command not in the assembler's table");
        }
        return it->second;
    }
    uint8_t* rdram_;
    std::map<uint32_t, Entry> opcodes_;
};

} // namespace us_test
