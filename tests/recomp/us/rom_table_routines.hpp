#pragma once
// Routines a user's ROM names in the game's tables where no native routine stands for them: the C
// of rom_routines/table_routines.c built by the console's cross compiler and linked at one address
// of the player overlay (section 1) where no routine is registered. For its scope the test's ROM
// holds them where that section's load copies them, memory holds them as the load leaves them,
// and a lookup miss is translated from the ROM as in a run of the program.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Transmute/instruction.hpp"
#include "librecomp/cart.hpp"
#include "librecomp/functions.hpp"
#include "librecomp/memory.hpp"
#include "librecomp/rom_translation.hpp"
#include "librecomp/sections.hpp"
#include "support/nm_symbols.hpp"
#include "support/rom_builder.hpp"
#include "us_common/sections.hpp"

namespace us_test {

class RomTableRoutines {
public:
    // The player overlay must be loaded (as the match fixtures load it). The test's ROM holds
    // nothing else.
    explicit RomTableRoutines(uint8_t* rdram) {
        support::RomBuilder rom;
        place(rdram, rom);
    }
    // The routines added to the image a fixture's ROM builder holds.
    RomTableRoutines(uint8_t* rdram, support::RomBuilder& rom) { place(rdram, rom); }
    ~RomTableRoutines() { recomp::set_rom({}); }
    RomTableRoutines(const RomTableRoutines&) = delete;
    RomTableRoutines& operator=(const RomTableRoutines&) = delete;

    // A routine's address, as the cross linker placed it.
    uint32_t symbol(const std::string& name) const {
        const auto at = symbols_.find(name);
        EXPECT_NE(at, symbols_.end()) << name;
        return at == symbols_.end() ? 0 : at->second;
    }
    // An address of the player overlay past the routines where the ROM holds zeros up to the
    // routine registered next.
    uint32_t zeros_before_a_routine() const { return next_registered_ - 0x20; }
    // An address that no section holds.
    static constexpr uint32_t nowhere = 0x80780000;

private:
    void place(uint8_t* rdram, support::RomBuilder& rom) {
        Transmute::init_instruction_decoder();
        std::ifstream bin(std::string(ROM_TABLE_ROUTINES) + ".bin", std::ios::binary);
        const std::vector<uint8_t> code{std::istreambuf_iterator<char>(bin), {}};
        const us::section_row& row = us::section(us::match_player_section);
        const uint32_t base = symbol("rom_routines_base");
        EXPECT_FALSE(code.empty()) << "the table routines built by the cross compiler are missing";
        EXPECT_TRUE(row.holds(base) && row.holds(base + static_cast<uint32_t>(code.size())));
        const std::optional<recomp::UnregisteredCode> there = recomp::unregistered_code_at(base);
        EXPECT_TRUE(there.has_value() && there->end >= base + code.size()) << "a routine is registered there";
        next_registered_ = there ? there->end : 0;
        for (const us::section_row& s : us::sections) {
            EXPECT_FALSE(s.holds(nowhere));
        }
        rom.put(row.rom_start + (base - row.vram), code)
            .size(std::max(static_cast<uint32_t>(rom.build().size()), row.rom_end));
        recomp::set_rom(rom.build());
        for (size_t i = 0; i < code.size(); i++) {
            recomp::store_u8(rdram, base + static_cast<uint32_t>(i), code[i]);
        }
    }

    std::map<std::string, uint32_t> symbols_ = support::read_nm_symbols(std::string(ROM_TABLE_ROUTINES) + ".syms");
    uint32_t next_registered_ = 0;
    recomp::runtime::TranslatedRomRoutines translations_{true};
};

} // namespace us_test
