// The RDP tile descriptor as texture loads and draws use it.
#pragma once

#include "tessera/workload/draw_records.hpp"
