/*
 * Holds the JSON basics of presets: the enabled flag, and number readers that accept booleans and
 * throw on values they cannot represent. The vector readers use readFloat per component.
 */
#include "tessera/util/preset.hpp"

#include <cfloat>
#include <cmath>
#include <stdexcept>

namespace Tessera {

bool PresetBase::readJson(const nlohmann::json& json) {
    enabled = json.value("enabled", false);
    return true;
}

bool PresetBase::writeJson(nlohmann::json& json) {
    json["enabled"] = enabled;
    return true;
}

float readFloat(const nlohmann::json& json) {
    if (json.is_boolean()) return json.get<bool>() ? 1.0f : 0.0f;
    const double value = json.get<double>();
    // Tested while still a double, because converting a value beyond the float range is undefined.
    if (std::fabs(value) > double(FLT_MAX)) {
        throw std::out_of_range("the number " + json.dump() + " is beyond the range of a 32-bit float");
    }
    return float(value);
}

uint64_t readUnsigned(const nlohmann::json& json) {
    if (json.is_boolean()) return json.get<bool>() ? 1 : 0;
    if (json.is_number_float()) {
        const double value = json.get<double>();
        // The upper bound is 2^64, itself excluded. The negated form also rejects a not-a-number
        // value; fractions are cut, so 2.9 reads as 2.
        if (!(value >= 0.0 && value < 18446744073709551616.0)) {
            throw std::out_of_range("the number " + json.dump() + " is outside the range of an unsigned integer");
        }
        return uint64_t(value);
    }
    // Negative integers wrap, so -1 becomes the largest 64-bit value.
    if (json.is_number_integer() && !json.is_number_unsigned()) return uint64_t(json.get<int64_t>());
    return json.get<uint64_t>();
}

void writeFloat3(nlohmann::json& json, const float3& v) { json = nlohmann::json::array({v.x, v.y, v.z}); }

void writeFloat4(nlohmann::json& json, const float4& v) { json = nlohmann::json::array({v.x, v.y, v.z, v.w}); }

void readFloat3(const nlohmann::json& json, float3& v) {
    for (int i = 0; i < 3; ++i) v[i] = readFloat(json.at(size_t(i)));
}

void readFloat4(const nlohmann::json& json, float4& v) {
    for (int i = 0; i < 4; ++i) v[i] = readFloat(json.at(size_t(i)));
}

} // namespace Tessera
