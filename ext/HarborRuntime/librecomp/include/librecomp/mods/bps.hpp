#pragma once
// ROM patches in the published BPS format (version 1), which a mod carries as "patch.bps".
#include <cstddef>
#include <cstdint>
#include <vector>

namespace recomp::mods {

// No cartridge image comes near this; a patch that claims a larger target is refused before
// anything is reserved for it.
constexpr uint64_t max_bps_target_size = uint64_t{128} << 20;

// Applies `patch` to `source`. Returns 0 when it applied (`output` then holds the new image and
// its earlier contents are released), 1 when the patch is not a valid BPS patch for this source
// (malformed, an action outside its data, or a source, target or patch CRC-32 that does not match),
// 2 when the patch's source size differs from the source's length. On 1 or 2 `output` is left
// as it was.
int apply_bps_patch(const uint8_t* source, size_t source_size, const uint8_t* patch, size_t patch_size,
                    std::vector<uint8_t>& output);

} // namespace recomp::mods
