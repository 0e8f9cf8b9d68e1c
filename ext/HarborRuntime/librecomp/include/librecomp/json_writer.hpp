#pragma once
// The runtime writes its JSON files in the program's one shared text form.
#include "velmora/json_text.hpp"

namespace recomp {

using vlm::dump_json;

} // namespace recomp
