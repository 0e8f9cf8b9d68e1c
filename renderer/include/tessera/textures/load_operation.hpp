// What the RDP state records of each load into TMEM, and the JSON form texture dumps give these
// records (keys in ascending order, enumerations by their spellings; a missing key reads as 0).
#pragma once

#include "tessera/workload/draw_records.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>

namespace Tessera {

// The RDP keeps, for every TMEM word address 0 to 511, the last load whose destination began there.
inline constexpr uint32_t loadOperationSlots = 512;

// The palette mode a tile description records, from the other modes' look-up-table bits.
enum class TLUTType : uint32_t { None = 0, RGBA16 = 1, IA16 = 2 };

TLUTType tlutTypeFromBits(uint32_t tlut);

// Values outside an enumeration are written, and unknown spellings read, as the first spelling.
NLOHMANN_JSON_SERIALIZE_ENUM(LoadOperation::Type, {{LoadOperation::Type::Tile, "Tile"},
                                                   {LoadOperation::Type::Block, "Block"},
                                                   {LoadOperation::Type::TLUT, "TLUT"}})
NLOHMANN_JSON_SERIALIZE_ENUM(TLUTType, {{TLUTType::None, "None"}, {TLUTType::RGBA16, "RGBA16"}, {TLUTType::IA16, "IA16"}})

void to_json(nlohmann::json& j, const LoadTile& tile);
void from_json(const nlohmann::json& j, LoadTile& tile);
void to_json(nlohmann::json& j, const TextureImage& image);
void from_json(const nlohmann::json& j, TextureImage& image);
void to_json(nlohmann::json& j, const LoadOperation& operation);
void from_json(const nlohmann::json& j, LoadOperation& operation);

} // namespace Tessera
