#pragma once
// The one text form of every JSON file the program writes: 4-space indentation, object members
// in ascending byte order of their keys, non-ASCII text written as is, numbers in their shortest
// round-trip form. Tools on the Python side read and diff these files, so the layout matches
// json.dumps(obj, indent=4, sort_keys=True, ensure_ascii=False) byte for byte. NaN and the
// infinities, which JSON cannot hold, are written as null so the file always parses again.
#include <string>

#include <nlohmann/json.hpp>

namespace vlm {

std::string dump_json(const nlohmann::json& value);

} // namespace vlm
