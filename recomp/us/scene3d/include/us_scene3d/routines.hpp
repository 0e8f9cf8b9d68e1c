#pragma once
// The 3D engine's translated routines, one table per source file.
#include "us_common/routine_table.hpp"

namespace us::scene3d {

routine_table formation_routines();
routine_table build_curve_routines();

} // namespace us::scene3d
