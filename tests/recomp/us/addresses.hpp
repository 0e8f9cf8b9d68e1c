#pragma once
// Every area's routine and global addresses under one `fn` and one `ram` for the tests, which
// reach routines of several areas at once. Translated code names the area (`kernel::fn::`).
#include <ostream>

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/game_state.hpp"
#include "us_common/rumble_record.hpp"
#include "us_common/sprites.hpp"

namespace us_test::fn {
using namespace us::engine::fn;
using namespace us::frontend::fn;
using namespace us::gfx2d::fn;
using namespace us::kernel::fn;
using namespace us::os::fn;
using namespace us::scene3d::fn;
using namespace us::sound::fn;
// the match overlays
using namespace us::match::fn;
// Routines at overlay slots that two sections share, each in its section's namespace.
using namespace us::engine::s25::fn;
using namespace us::frontend::s17::fn;
using namespace us::frontend::s19::fn;
using namespace us::frontend::s21::fn;
using namespace us::kernel::s13::fn;
using namespace us::kernel::s14::fn;
using namespace us::kernel::s15::fn;
using namespace us::match::s1::fn;
using namespace us::match::s6::fn;
using namespace us::match::s23::fn;
using namespace us::match::s2::fn;
using namespace us::match::s50::fn;
using namespace us::match::s16::fn;
} // namespace us_test::fn

namespace us_test::ram {
using namespace us::ram;
using namespace us::engine::ram;
using namespace us::frontend::ram;
using namespace us::kernel::ram;
using namespace us::os::ram;
using namespace us::scene3d::ram;
using namespace us::sound::ram;
// the match overlays
using namespace us::match::ram;
// 2D graphics
using namespace us::gfx2d::ram;
} // namespace us_test::ram

namespace us {
// Failure messages name the routine.
inline std::ostream& operator<<(std::ostream& os, const routine_id& r) { return os << r.name; }
} // namespace us
