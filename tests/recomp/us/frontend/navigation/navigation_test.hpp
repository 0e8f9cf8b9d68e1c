#pragma once
// Fixture for the front end's go-to steps: the kernel of section 17 and the library's sections
// 22 and 26 callable as when loaded, a fresh task tree with the root task current, the overlay
// copies and the variant set-ups recorded instead of run, and the two transition-style setters
// as recorders that keep their byte as the game's do.
#include <cstdint>
#include <memory>
#include <vector>

#include "frontend/frontend_test.hpp"
#include "support/call_log.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/engine.hpp"

namespace us_test {

class NavigationTest : public FrontEndTest {
protected:
    static constexpr uint32_t style_in = us::engine::ram::entry_style.addr;
    static constexpr uint32_t style_out = us::engine::ram::exit_style.addr;

    NavigationTest() {
        us::install_routines(us::section_routines(22));
        us::install_routines(us::section_routines(26));
        run(fn::init_fe_task_pool, fn::step_idle);
        run(fn::reset_block_pools);
        put_u32(ram::current_task.addr, root_task);
        dma.does([this](uint8_t*, recomp_context* c) { copies.push_back(recomp::arg_u32(c, 0)); });
        in_style.does([](uint8_t* r, recomp_context* c) { recomp::store_u8(r, style_in, recomp::arg_u32(c, 0) & 0xFF); });
        out_style.does([](uint8_t* r, recomp_context* c) { recomp::store_u8(r, style_out, recomp::arg_u32(c, 0) & 0xFF); });
    }

    // A screen entry: notes the frame it was entered in and installs the screen's own step.
    class Screen {
    public:
        Screen(NavigationTest& t, uint32_t entry)
            : stub_(recomp::fn_addr{entry}, [&t, this](uint8_t* r, recomp_context* c) {
                  frames.push_back(t.frame);
                  recomp::call(r, c, fn::set_next_step, fn::step_idle);
              }) {}
        std::vector<int> frames;

    private:
        support::RoutineStub stub_;
    };

    void start(uint32_t step) { task(root_task).step() = recomp::fn_addr{step}; }
    void frames_run(int n) {
        for (int i = 0; i < n; i++) {
            ++frame;
            run(fn::run_fe_tasks);
        }
    }

    int frame = 0;
    std::vector<uint32_t> copies; // ROM starts of the overlay copies
    support::RoutineStub dma{fn::dma_rom_to_ram};
    support::RoutineStub setup_58{fn::apply_release_patches};
    support::RoutineStub setup_60{fn::s60_init};
    support::RoutineStub in_style{fn::set_transition_in_style};
    support::RoutineStub out_style{fn::set_transition_out_style};
};

} // namespace us_test
