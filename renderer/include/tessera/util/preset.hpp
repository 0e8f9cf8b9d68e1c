// Base of the renderer tools' presets and the JSON form of their vector fields. Reading raises the
// JSON library's own errors for values of the wrong shape.
#pragma once

#include "tessera/math/vector.hpp"

#include <cstdint>

#include <nlohmann/json.hpp>

namespace Tessera {

class PresetBase {
public:
    virtual ~PresetBase() = default;
    virtual bool readJson(const nlohmann::json& json);
    virtual bool writeJson(nlohmann::json& json);

    bool enabled = false;
};

// A JSON number (or a boolean, as 1 or 0) as a 32-bit float. Numbers beyond the float range are
// an error of the file (std::out_of_range) rather than a conversion the language leaves undefined.
float readFloat(const nlohmann::json& json);
// A JSON number (or a boolean) as an unsigned integer: integers keep their low 64 bits, floats
// from 0 up to 2^64 are truncated toward zero; a float outside that range is an error of the file.
uint64_t readUnsigned(const nlohmann::json& json);

void writeFloat3(nlohmann::json& json, const float3& v);
void writeFloat4(nlohmann::json& json, const float4& v);
void readFloat3(const nlohmann::json& json, float3& v);
void readFloat4(const nlohmann::json& json, float4& v);

} // namespace Tessera
