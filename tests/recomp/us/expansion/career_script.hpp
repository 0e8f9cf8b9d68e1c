#pragma once
// A small assembler for career scripts: opcodes with their operands, labels resolved through the
// label table, variable ids, and inline texts in the game's encoding (one byte a character, the
// end code 255, 17). The career script fixture writes the byte code
// at its base and the labels into the table.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "us_common/addresses/expansion.hpp"

namespace us_test {

class CareerScript {
public:
    explicit CareerScript(uint32_t base) : base_(base) {}

    CareerScript& op(uint8_t opcode) { return u8(opcode); }
    CareerScript& u8(uint8_t v) {
        bytes_.push_back(v);
        return *this;
    }
    CareerScript& u16(uint16_t v) { return u8(static_cast<uint8_t>(v >> 8)).u8(static_cast<uint8_t>(v)); }
    CareerScript& var(uint16_t id) { return u16(id); }
    // A label operand; the label may be placed before or after it.
    CareerScript& to(const std::string& label) { return u16(label_id(label)); }
    CareerScript& here(const std::string& label) {
        targets_[label_id(label)] = base_ + static_cast<uint32_t>(bytes_.size());
        return *this;
    }
    // Characters, then the end code.
    CareerScript& text(std::string_view chars) {
        for (const char c : chars) {
            u8(static_cast<uint8_t>(c));
        }
        return u8(0xFF).u8(0x11);
    }
    CareerScript& raw(std::initializer_list<uint8_t> bytes) {
        bytes_.insert(bytes_.end(), bytes);
        return *this;
    }

    uint32_t base() const { return base_; }
    uint32_t size() const { return static_cast<uint32_t>(bytes_.size()); }
    uint16_t label_id(const std::string& label) {
        const auto [it, added] = ids_.try_emplace(label, static_cast<uint16_t>(first_label_ + ids_.size()));
        return it->second;
    }

    const std::vector<uint8_t>& bytes() const { return bytes_; }
    // Label id -> address it continues at, for the label table.
    const std::map<uint16_t, uint32_t>& targets() const { return targets_; }

private:
    // Labels from 3 on, so that a wrong table index shows.
    static constexpr uint16_t first_label_ = 3;
    uint32_t base_;
    std::vector<uint8_t> bytes_;
    std::map<std::string, uint16_t> ids_;
    std::map<uint16_t, uint32_t> targets_;
};

} // namespace us_test
