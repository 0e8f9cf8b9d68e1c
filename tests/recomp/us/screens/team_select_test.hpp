#pragma once
// The team selection screen of scene group S as a boot reaches it: the group loaded with the
// screen's handler table in the order of the handlers' addresses, the set-up's neighbours that
// load files, models and ratings stubbed, the match set-up and the stored choices noted with the
// model objects released, and the number of controllers present the test's.
#include <cstdint>
#include <string>
#include <vector>

#include "screen_test.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/addresses/screens.hpp"

namespace us_test {

namespace team_select {
constexpr uint32_t shared_pad = us::ram::single_side_control.addr, side_pads = us::ram::side_ports,
                   pak_requests = us::frontend::ram::menu_level2.addr;
constexpr uint32_t settings = us::ram::settings_block;
constexpr uint32_t kept_item = us::frontend::shared::ram::match_option_bytes, kept_category = 0x80130B4F,
                   kept_pak = us::frontend::ram::saved_squad_flags.addr,
                   kept_kit = us::frontend::ram::second_colour_bytes;
constexpr uint32_t confirmed = ::us::screens::s41::ram::side_confirmed.addr, previewing = ::us::screens::s41::ram::side_previewing.addr;
constexpr uint32_t model_objects = ::us::screens::s41::ram::team_models.addr;

inline std::string at(const std::string& what, int frame) { return what + "@" + std::to_string(frame); }
inline int8_t s8(uint8_t v) { return static_cast<int8_t>(v); }
inline std::string wait_for(const us::routine_id& step) { return "wait(" + std::to_string(int32_t(step.addr.vram)) + ",32)"; }

} // namespace team_select

// The group loaded before any stub of the derived fixture exists: loading section 41 installs
// its own routines over whatever stood at their addresses.
class TeamSelectLoaded : public ScreenHarness {
protected:
    TeamSelectLoaded() {
        // The handler table in the order of the handlers' addresses; the no-input code runs the
        // last empty handler.
        change_image("the team selection's handler table with every handler of the screen on a code of its own, in "
                     "the order of their addresses (the image gives the pak, panel, preview and kit codes an empty "
                     "handler)", [&] {
            put_handlers(s41::section, s41::ram::team_select_handlers.addr,
                         {s41::fn::func_802A57A0_ovl_456470, s41::fn::team_select_back, s41::fn::pak_request_on,
                          s41::fn::pak_request_off, s41::fn::slide_side_panel_a, s41::fn::slide_side_panel_b,
                          s41::fn::previous_team_category, s41::fn::next_team_category, s41::fn::start_side_preview,
                          s41::fn::toggle_side_kit, s41::fn::toggle_side_kit_b, s41::fn::toggle_side_pak_data,
                          s41::fn::do_nothing_802a6b68, s41::fn::do_nothing_802a6b70, s41::fn::do_nothing_802a6b70});
        });
        // The section's two data words that name the rating table each side's pak squads fill.
        put_section_u32(s41::section, s41::ram::side_rating_tables.addr, s41::ram::side0_team_ratings.addr);
        put_section_u32(s41::section, s41::ram::side_rating_tables.addr + 4, s41::ram::side1_team_ratings.addr);
        load_group_s();
    }
};

class TeamSelectHarness : public TeamSelectLoaded {
protected:
    TeamSelectHarness() {
        note_calls(setup_teams_, "setup teams");
        note_calls(store_, "store choices");
        release_.does([this](uint8_t*, recomp_context* c) { note("release " + std::to_string(static_cast<uint32_t>(c->r4))); });
        pads_.does([this](uint8_t*, recomp_context* c) { c->r2 = controllers; });
        put_u8(team_select::side_pads, 0);
        put_u8(team_select::side_pads + 1, 1);
    }
    void enter_screen() {
        enter_until(s41::fn::team_select_entry, s41::fn::team_select_frame);
        put_u32(team_select::model_objects, 0x80350000);
        put_u32(team_select::model_objects + 4, 0x80350100);
        events.clear();
    }
    std::vector<int> confirmations() { return {u8(team_select::confirmed), u8(team_select::confirmed + 1)}; }

    ScreenRoadStubs road_;
    support::RoutineStub lists_a_{fn::queue_frame_entry_1be488}, lists_b_{fn::queue_frame_entry_1be4b0};
    support::RoutineStub models_{s41::fn::create_team_select_models}, clear_ratings_{s41::fn::clear_team_rating_tables};
    support::RoutineStub ratings_{s41::fn::build_team_rating_tables};
    support::RoutineStub model_reset_{fn::reset_model_instances}, model_file_{fn::load_model_file_457};
    support::RoutineStub blocks_{us::frontend::shared::fn::spawn_sprite_block_chain};
    support::RoutineStub marks_{us::frontend::shared::fn::clear_match_player_marks};
    support::RoutineStub pak_status_{us::frontend::shared::fn::get_pak_status_for_menu};
    support::RoutineStub setup_teams_{s41::fn::setup_match_teams};
    support::RoutineStub store_{s41::fn::store_team_select_choices};
    support::RoutineStub release_{fn::add_to_slot_table};
    support::RoutineStub pads_{fn::count_controllers_present};
    uint32_t controllers = 2;
};


} // namespace us_test
