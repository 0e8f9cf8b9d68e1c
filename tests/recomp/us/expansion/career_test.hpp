#pragma once
// Fixture for the career mode: sections 62 and 63 and their data blocks loaded from a synthetic
// ROM by the expansion loaders, as the career screens' loading steps load them, with the test's
// tables in the sections' data: the limit table, the level curve, the script variables and the
// window and box layouts. The front-end task kernel is set up so that tasks the routines spawn
// run frame by frame (`frames`), and views reach the career record, the hub record, the script
// runner and the text boxes.
//
// A test changes a table before `load_career` through the `tables` member, or in emulated
// memory afterwards.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "addresses.hpp"
#include "section_boot.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/created_player.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/sections.hpp"
#include "us_expansion/career_records.hpp"

namespace us_test {

namespace xfn = us::expansion::fn;
namespace xram = us::expansion::ram;

struct CareerTables {
    struct limit {
        int16_t minimum, maximum;
        uint32_t address;
    };
    struct curve_step {
        int32_t divisor, threshold;
    };
    // Every attribute, statistic and extra value bounded by 0..999, then the zero end.
    std::vector<limit> limits;
    std::vector<curve_step> curve{{10, 200}, {8, 150}, {6, 100}, {4, 60}, {3, 30}, {2, 0}};
    // Script variable n at `variable_base` + 2n.
    uint32_t variable_base = 0x80300000;
    uint32_t variable_count = 721;
    // By window style 0..5: visible lines, resting y, corner and clip height.
    std::vector<uint8_t> lines{3, 4, 2, 5, 3, 6};
    std::vector<uint8_t> rows{150, 140, 160, 120, 100, 90};
    std::vector<std::pair<int16_t, int16_t>> corners{{20, 150}, {24, 140}, {30, 160}, {16, 120}, {40, 100}, {8, 90}};
    std::vector<uint16_t> heights{42, 56, 28, 70, 42, 84};
};

class CareerTest : public SectionBootTest {
protected:
    static constexpr uint32_t root_task = us::ram::fe_task_pool.addr;
    static constexpr uint32_t record = us::created_player_record_addr;

    CareerTest() {
        us::install_routines(us::section_routines(us::front_end_kernel_section));
        put_u32(ram::fe_task_list_head.addr, root_task);
        run(fn::init_fe_task_pool, fn::step_idle);
        run(fn::reset_block_pools);
        put_u32(ram::current_task.addr, root_task);
        const us::created_player_record p(rdram, record, "test");
        for (uint32_t i = 0; i < us::created_player_record::attribute_count; i++) {
            tables.limits.push_back({0, 999, p.attribute(i).addr()});
        }
        for (uint32_t i = 0; i < us::created_player_record::statistic_count; i++) {
            tables.limits.push_back({0, 999, p.statistic(i).addr()});
        }
    }

    // Writes the tables into the sections' data and loads the sections as the career's loading
    // steps do.
    void load_career() {
        put_limit_table_into_rom();
        for (size_t k = 0; k < tables.curve.size(); k++) {
            put_section_u32(62, xram::level_curve + 8 * k, static_cast<uint32_t>(tables.curve[k].divisor));
            put_section_u32(62, xram::level_curve + 8 * k + 4, static_cast<uint32_t>(tables.curve[k].threshold));
        }
        for (uint32_t n = 0; n < tables.variable_count; n++) {
            put_section_u32(62, xram::script_variables + 4 * n, tables.variable_base + 2 * n);
        }
        put_section_bytes(63, xram::window_lines.addr, tables.lines);
        put_section_bytes(63, xram::window_rows.addr, tables.rows);
        for (uint32_t s = 0; s < tables.corners.size(); s++) {
            put_section_u32(63, xram::window_positions.addr + 8 * s, static_cast<uint16_t>(tables.corners[s].first));
            put_section_u32(63, xram::window_positions.addr + 8 * s + 4, static_cast<uint16_t>(tables.corners[s].second));
            put_section_u32(63, xram::window_heights.addr + 4 * s, tables.heights[s]);
        }
        rom.size(us::section(63).rom_end + 0x20000);
        install_rom();
        put_u32(us::game_state_addr + 0x10, 2u << 30);
        for (const us::routine_id* loader : {&fn::load_overlay_62, &fn::load_expansion_data_a,
                                             &fn::load_expansion_data_b, &fn::load_overlay_63}) {
            run(*loader);
        }
        ASSERT_TRUE(callable(xfn::apply_career_changes));
        ASSERT_TRUE(callable(xfn::run_script_frame));
    }

    // Runs the front end's tasks for n frames.
    void frames(int n) {
        for (int i = 0; i < n; i++) {
            run(fn::run_fe_tasks);
        }
    }
    // A task of the root running `step` from the next frame on.
    uint32_t spawn(const us::routine_id& step) { return run(fn::create_child_task, root_task, step); }
    // A task under `parent` running `step` on `sprite`, whose motion record lies 0x40 behind it
    // and names the task as its owner.
    uint32_t sprite_task(uint32_t parent, const us::routine_id& step, uint32_t sprite) {
        const uint32_t task = run(fn::create_child_task, parent, step);
        put_u32(task + 0x14, sprite);
        put_u32(sprite + 0x38, sprite + 0x40);
        put_u32(sprite + 0x44, task);
        return task;
    }

    us::created_player_record career() { return us::created_player_record(rdram, record, "test"); }
    us::expansion::hub_record hub() { return us::expansion::hub_record(rdram, xram::hub_record_data, "test"); }
    us::expansion::script_runner runner() {
        return us::expansion::script_runner(rdram, xram::script_runner_data, "test");
    }
    us::expansion::text_box box(uint32_t at = xram::text_box_0) { return us::expansion::text_box(rdram, at, "test"); }
    int16_t s16(uint32_t a) const { return static_cast<int16_t>(u16(a)); }

    CareerTables tables;
    support::FatalThrowScope fatal_;

private:
    void put_limit_table_into_rom() {
        std::vector<uint8_t> bytes;
        for (const CareerTables::limit& l : tables.limits) {
            for (const uint32_t w : {uint32_t(uint16_t(l.minimum)) << 16 | uint16_t(l.maximum), l.address}) {
                for (int b = 3; b >= 0; b--) {
                    bytes.push_back(static_cast<uint8_t>(w >> (8 * b)));
                }
            }
        }
        bytes.resize(bytes.size() + 8, 0);
        put_section_bytes(62, xram::limit_table, bytes);
    }
};

} // namespace us_test
