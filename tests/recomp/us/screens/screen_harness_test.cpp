// The screens' harness loads its groups from the synthetic image of release A: a fixture's table
// that differs from one the image writes is a named change of it, and a named change writes only
// what the image's builders write; either mistake is refused with the place and the name.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "screen_test.hpp"
#include "us_common/addresses/screens.hpp"

namespace {

namespace s27 = us::screens::s27;
namespace s46 = us::screens::s46;

class ScreenHarnessImage : public us_test::ScreenHarness {};

// Code 7 of the settings screen's handler table, which the image gives an empty handler.
TEST_F(ScreenHarnessImage, AFixturesTableOverAnImageTableWithOtherValuesIsRefusedUnlessNamed) {
    const uint32_t code_7 = s27::ram::settings_handlers.addr + 4 * 7;
    try {
        put_section_u32(s27::section, code_7, s27::fn::settings_show_page_1.addr.vram);
        ADD_FAILURE() << "the fixture's own table changed the image's";
    } catch (const std::logic_error& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("section 27 0x802B51"), std::string::npos) << what;
        EXPECT_NE(what.find("front_end_menus::put_front_end_menus"), std::string::npos) << what;
    }
    EXPECT_NO_THROW(change_image("page 1 on code 7", [&] {
        put_section_u32(s27::section, code_7, s27::fn::settings_show_page_1.addr.vram);
    }));
}

// The squad edit screen's handler table (section 46), which the image leaves empty: the fixture's
// own table, never a change of the image.
TEST_F(ScreenHarnessImage, ANamedChangeOfATableTheImageLeavesEmptyIsRefused) {
    const uint32_t table = s46::ram::squad_edit_handlers.addr;
    try {
        change_image("the squad edit screen's confirm", [&] { put_section_u32(s46::section, table, s46::fn::func_802B8340_ovl_493A80.addr.vram); });
        ADD_FAILURE() << "a change of bytes no builder writes was taken";
    } catch (const std::logic_error& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("the squad edit screen's confirm"), std::string::npos) << what;
        EXPECT_NE(what.find("section 46 0x802BE3F"), std::string::npos) << what;
    }
    EXPECT_NO_THROW(put_section_u32(s46::section, table, s46::fn::func_802B8340_ovl_493A80.addr.vram));
}

} // namespace
