/*
 * Checks the main segment's routine table on its own, then installs it and looks each entry up by
 * its address, expecting the function the table pairs with it. A duplicate fails on the later
 * entry, since each set refuses a value it already holds.
 */
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "librecomp/functions.hpp"
#include "recomp_us/main_segment.hpp"
#include "us_common/addresses/project.hpp"

namespace {

TEST(MainSegment, EveryRoutineHasItsOwnAddressNameAndFunction) {
    const auto routines = us::main_segment_routines();
    std::set<uint32_t> addresses;
    std::set<std::string> names;
    std::set<recomp_func_t*> functions;
    for (const us::routine_entry& r : routines) {
        EXPECT_TRUE(addresses.insert(r.vram).second) << r.name;
        EXPECT_TRUE(names.insert(r.name).second) << r.name;
        EXPECT_TRUE(functions.insert(r.func).second) << r.name; // second entry points stay distinct
        EXPECT_EQ(r.vram % 4, 0u) << r.name;
        // Routines whose game address is not known stand at project addresses.
        EXPECT_TRUE((r.vram >= 0x80000400 && r.vram < 0x80070000) || us::project::reserved(r.vram)) << r.name;
    }
}

TEST(MainSegment, InstallingMakesEveryRoutineCallableByAddress) {
    us::install_main_segment();
    for (const us::routine_entry& r : us::main_segment_routines()) {
        // The signed cast turns an address such as 0x80000400 into a negative number, the form the
        // lookup is given.
        EXPECT_EQ(recomp::find_function(static_cast<int32_t>(r.vram)), r.func) << r.name;
    }
}

} // namespace
