#pragma once
// The pre-match screens of scene group P as a boot reaches them: the group loaded through its
// loader from a synthetic ROM carrying the test's data image, the neighbours the screens' roads
// call stubbed (plate builds, team objects, line-ups, pak checks), and frames run with given
// buttons on controllers 0 and 1 (both the menu repeat records and the raw input records).
#include <cstdint>
#include <string>
#include <vector>

#include "screen_test.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/match_setup.hpp"

namespace us_test {

namespace s34 = us::screens::s34;
namespace s35 = us::screens::s35;
namespace s36 = us::screens::s36;

class PrematchHarness : public ScreenHarness {
protected:
    static constexpr uint32_t team_object_0 = 0x80320000, team_object_1 = 0x80320100;
    static constexpr uint32_t choice_bytes = us::ram::side_choice_bytes;
    static constexpr uint32_t exit_style = us::engine::ram::exit_style.addr;
    static constexpr uint32_t side_byte = us::frontend::ram::current_side.addr;
    static constexpr uint32_t in_progress = us::ram::match_in_progress.addr;
    static constexpr uint32_t control_mode = us::ram::settings_block;
    static constexpr uint32_t match_mode = us::kernel::ram::match_mode.addr;

    PrematchHarness() {
        team0_.returns(team_object_0);
        team1_.returns(team_object_1);
        plates_idle_.returns(1);
        note_calls(plates0_, "plates 0");
        note_calls(plates1_, "plates 1");
        ev_.note(road_.sprites, "sprites", true);
        // The front end's exit to the match: noted, and the screen's task steps no more.
        match_exit_.does([this](uint8_t* rdram, recomp_context* c) {
            note("match exit");
            recomp::call<void>(rdram, c, fn::set_next_step, fn::step_idle);
        });
        put_u8(us::ram::side_ports, 0);
        put_u8(us::ram::side_ports + 1, 1);
        // The side-0 / side-1 reset names the side, as the engine's does.
        side1_.does([this](uint8_t*, recomp_context*) { put_u8(side_byte, 1); });
        road_.side0.does([this](uint8_t*, recomp_context*) { put_u8(side_byte, 0); });
    }

    // Loads group P with the data the test wrote into the ROM image.
    void load_p() { load_group(fn::load_scene_group_p, {32, 34, 35, 36, 31, 33}); }

    // A menu grid of `n` items in section `section`'s data: each item enabled, its neighbours
    // given by `up(k)`, `down(k)` (left and right stay). Items from `first` on only: a grid whose
    // first items the image writes changes those and adds the rest.
    template <typename Up, typename Down>
    void put_grid(uint32_t section, uint32_t at, uint8_t n, Up up, Down down, uint8_t first = 0) {
        std::vector<uint8_t> bytes;
        for (uint8_t k = first; k < n; k++) {
            bytes.insert(bytes.end(), {1, static_cast<uint8_t>(up(k)), static_cast<uint8_t>(down(k)), k, k});
        }
        put_section_bytes(section, at + 5 * first, bytes);
    }

    // One frame with these buttons new on controllers 0 and 1.
    void pads(uint16_t pad0, uint16_t pad1 = 0) {
        frame++;
        for (uint32_t c = 0; c < 2; c++) {
            const uint16_t p = c == 0 ? pad0 : pad1;
            put_u16(us::frontend::ram::pressed_buttons + 28 * c, p);
            put_u16(0x8013DF38 + 10 * c, p);
        }
        put_u32(ram::fe_flags_a.addr, 0);
        put_u32(ram::fe_flags_a.addr + 4, 0);
        run(fn::run_fe_tasks);
    }
    void idle(int n) {
        for (int i = 0; i < n; i++) {
            pads(0, 0);
        }
    }
    // Runs frames until the screen's task steps at `step`.
    void run_until(const us::routine_id& step, int limit = 200) {
        for (int i = 0; i < limit && u32(screen_task + 0x0C) != step.addr.vram; i++) {
            idle(1);
        }
        ASSERT_EQ(u32(screen_task + 0x0C), step.addr.vram) << "the screen reaches " << step.name;
    }
    // Ends the screen's task, so that the next visit starts afresh.
    void close() {
        put_u32(ram::current_task.addr, screen_task);
        run(fn::end_current_task);
        idle(1);
        events.clear();
    }
    std::vector<uint8_t> return_bytes() { return bytes(choice_bytes, 6); }

    ScreenRoadStubs road_;
    support::RoutineStub side1_{fn::reset_side1_setup};
    support::RoutineStub current_side_{fn::reset_current_side_setup};
    support::RoutineStub plates_reset_{us::frontend::shared::fn::reset_squad_plates};
    support::RoutineStub plates0_{us::frontend::shared::fn::build_squad_plates_side0};
    support::RoutineStub plates1_{us::frontend::shared::fn::build_squad_plates_side1};
    support::RoutineStub plates_idle_{us::frontend::shared::fn::plates_not_pending};
    support::RoutineStub team0_{fn::create_team_object_current_side};
    support::RoutineStub team1_{fn::create_team_object_other_side};
    support::RoutineStub lineups_{fn::prepare_team_lineups};
    support::RoutineStub fix_up_{fn::fix_up_team_record};
    support::RoutineStub chain_{us::frontend::shared::fn::spawn_sprite_block_chain};
    support::RoutineStub layer0_side_{us::frontend::shared::fn::setup_screen_layer_0_by_side};
    support::RoutineStub layers34_side_{us::frontend::shared::fn::setup_screen_layers_3_4_by_side};
    support::RoutineStub notice_check_{fn::is_pak_ready_for_players_setting};
    support::RoutineStub channel0_check_{fn::init_paks_check_channel0};
    support::RoutineStub match_exit_{us::frontend::shared::fn::start_match_exit_38};
    support::SoundRequestLog sounds{fn::request_sound};
};

} // namespace us_test
