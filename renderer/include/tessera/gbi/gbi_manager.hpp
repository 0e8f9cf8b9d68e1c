// Recognises the graphics microcode a task carries by fingerprints of its text and data segments
// and hands out the command-table record of its family. Records are set up the first time their
// family is chosen; each identification gives the record the flags of the microcode found.
#pragma once

#include "tessera/state/gbi.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Tessera {

enum class GBIUcode : uint32_t {
    Unsupported = 0,  // only the RDP commands of its lists are run
    RDP = 1,          // raw RDP command lists; never chosen by identification
    F3D = 2,
    F3DGE007 = 3,
    F3DPD = 4,
    F3DWaveRace = 5,
    F3DEX = 6,
    F3DEX2 = 7,
    F3DZEX2 = 8,
    S2DEX = 9,
    S2DEX2 = 10,
    L3DEX2 = 11,
};
inline constexpr size_t GBIUcodeCount = 12;

struct GBIInfo {
    std::string name;
    GBIUcode ucode = GBIUcode::Unsupported;
    bool noN = false;
    bool special1Merge = false;
    bool pointLighting = false;
};

class GBIManager {
public:
    // XXH3-64 of the first `size` bytes of a segment as the renderer's RDRAM image holds them.
    struct Fingerprint {
        uint32_t size = 0;
        uint64_t hash = 0;
    };
    struct KnownMicrocode {
        GBIInfo info;
        Fingerprint text;
        Fingerprint data;
        bool fingerprinted = false;  // rows without fingerprints cannot be identified
    };
    // A fingerprint with this hash matches nothing and prints the value computed in its place.
    static constexpr uint64_t PlaceholderHash = ~uint64_t(0);
    // Fills a family's record (tables, constants, reset hooks) when the family is first chosen.
    using FamilySetup = void (*)(GBI& gbi);

    GBIManager();

    static const std::vector<KnownMicrocode>& builtInMicrocodes();
    // Extends this manager's database: the door for microcodes the built-in rows cannot identify.
    void addMicrocode(const KnownMicrocode& row);

    // `rdram` holds `rdramSize` bytes; the addresses are byte offsets into it. Null when no row
    // matches both segments (with the reasons on standard error).
    GBI* identifyGBI(const uint8_t* rdram, uint64_t rdramSize, uint32_t textAddress, uint32_t dataAddress);
    GBI* getRDPGBI();
    GBIFunction getExtendedHandler() const { return extendedHandler; }
    // Prints the name a data segment gives itself, to help add an unknown microcode.
    void detectNameInData(const uint8_t* rdram, uint64_t rdramSize, uint32_t dataAddress) const;

    // The set-ups of the families' records, by family id.
    static std::array<FamilySetup, GBIUcodeCount> defaultFamilySetups();

    std::array<FamilySetup, GBIUcodeCount> familySetups = defaultFamilySetups();
    GBIFunction extendedHandler;

private:
    struct Segment {
        Fingerprint fingerprint;
        std::vector<size_t> rows;  // into rows_, in database order
    };

    void rebuildTables();
    // Index into `table` of the last entry whose fingerprint matches, or -1.
    int64_t matchSegment(const std::vector<Segment>& table, const uint8_t* rdram, uint64_t rdramSize,
                         uint32_t address) const;

    std::vector<KnownMicrocode> rows_;
    std::vector<Segment> textTable_;
    std::vector<Segment> dataTable_;
    std::array<GBI, GBIUcodeCount> records_{};
};

} // namespace Tessera
