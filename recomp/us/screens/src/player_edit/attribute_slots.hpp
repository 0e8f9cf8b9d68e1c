#pragma once
// The attribute editor's display slots: the twelve attribute bytes of a player record and the
// slot each is shown in, which depends on the role code. Slot s stands in column s AND 1 on
// line s / 2; with role code 1 or 9 the byte +0x2B heads the left column and 11 slots show.
#include <cstdint>

namespace us::screens::s28 {

constexpr uint32_t attribute_bytes = 12;
constexpr uint32_t attribute_offsets[attribute_bytes] = {0x20, 0x21, 0x22, 0x23, 0x24, 0x25,
                                                         0x26, 0x27, 0x28, 0x29, 0x2B, 0x2C};
// The role codes whose low three bits are exactly 1.
inline bool eleven_slot_role(uint8_t role_code) { return (role_code | 8) == 9; }
inline uint32_t slot_of_attribute(uint8_t role_code, uint32_t k) {
    static constexpr uint8_t eleven[attribute_bytes] = {2, 4, 6, 8, 10, 1, 3, 5, 7, 9, 0, 11};
    static constexpr uint8_t other[attribute_bytes] = {0, 2, 4, 6, 8, 1, 3, 5, 7, 9, 10, 11};
    return eleven_slot_role(role_code) ? eleven[k] : other[k];
}
// Offsets of the role code and the highest value an attribute takes.
constexpr uint32_t role_code_offset = 0x33;
constexpr uint8_t attribute_max = 99;

} // namespace us::screens::s28
