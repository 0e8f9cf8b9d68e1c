#pragma once
// Turns a manifest's "config_schema" object into options and rules of the mod's configuration.
#include <string>

#include <nlohmann/json.hpp>

#include "librecomp/mods/config.hpp"
#include "librecomp/mods/manifest.hpp"

namespace recomp::mods {

ModOpenError parse_config_schema(const nlohmann::json& schema, recomp::config::Config& config,
                                 std::string& error_param);

} // namespace recomp::mods
