#include "tessera/util/preset.hpp"

namespace Tessera {

bool PresetBase::readJson(const nlohmann::json& json) {
    enabled = json.value("enabled", false);
    return true;
}

bool PresetBase::writeJson(nlohmann::json& json) {
    json["enabled"] = enabled;
    return true;
}

void writeFloat3(nlohmann::json& json, const float3& v) { json = nlohmann::json::array({v.x, v.y, v.z}); }

void writeFloat4(nlohmann::json& json, const float4& v) { json = nlohmann::json::array({v.x, v.y, v.z, v.w}); }

void readFloat3(const nlohmann::json& json, float3& v) {
    for (int i = 0; i < 3; ++i) v[i] = json.at(size_t(i)).get<float>();
}

void readFloat4(const nlohmann::json& json, float4& v) {
    for (int i = 0; i < 4; ++i) v[i] = json.at(size_t(i)).get<float>();
}

} // namespace Tessera
