#pragma once
// A sprite task's routines run one at a time, as the front end runs them: a sprite with its
// motion record, the motion's task and the task's element chain, the sections installed; flag word A answering from
// `flags`; the neighbours the sprites call logged in call order as "name(args)" (each spelled by
// `call`). `step` runs a task step, `callback` a script routine (both give the lines logged),
// `with_update` adds the update the steps end with.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "formation_test.hpp"
#include "game_test.hpp"
#include "recomp_us/main_segment.hpp"
#include "support/call_log.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/sections.hpp"

namespace us_test {

class SpriteTaskTest : public GameTest {
protected:
    static constexpr uint32_t sprite = 0x80380200, motion = 0x80380300, chain = 0x80380400;
    static constexpr uint32_t task = 0x801E9620 + 116 * 7;
    static constexpr uint32_t state_byte = us::frontend::ram::menu_level_1.addr,
                              item_byte = us::frontend::ram::menu_level2.addr,
                              side_byte = us::frontend::ram::current_side.addr;

    // The front-end kernel and the given sections installed before the stubs replace their
    // neighbours.
    explicit SpriteTaskTest(std::initializer_list<uint32_t> sections) {
        us::install_routines(us::section_routines(us::front_end_kernel_section));
        for (uint32_t n : sections) {
            us::install_routines(us::section_routines(n));
        }
        put_u32(sprite + 0x38, motion);
        put_u32(motion + 0x04, task);
        put_u32(task + 0x5C, chain);
        flag_ = std::make_unique<support::RoutineStub>(us::frontend::fn::test_fe_flag_a);
        flag_->does([this](uint8_t*, recomp_context* c) { c->r2 = (uint32_t(c->r4) & flags) != 0 ? 1 : 0; });
        namespace fe = us::frontend::fn;
        namespace en = us::engine::fn;
        namespace sh = us::frontend::shared::fn;
        log_.add_all({{fe::update_sprite, "update", 2},
                      {en::show_sprite, "show", 1},
                      {en::hide_sprite, "hide", 1},
                      {en::set_sprite_word30, "picture", 2},
                      {en::set_sprite_by_id, "id", 2},
                      {en::set_sprite_rgb, "rgb", 4},
                      {fe::set_fe_sprite_position, "at", 3},
                      {fe::start_sprite_script, "script", 2},
                      {fe::start_sprite_motion_script, "motion", 3},
                      {us::frontend::s17::fn::set_motion_start, "start", 3},
                      {fe::set_script_register, "register", 1},
                      {us::gfx2d::fn::set_sprite_palette, "palette", 3},
                      {sh::copy_sprite_xy_to_record, "copy_xy", 2},
                      {sh::update_player_panel, "draw_plate", 4},
                      {sh::or_half_2, "or", 2}});
    }
    void open(uint8_t item, uint8_t state) {
        put_u8(item_byte, item);
        put_u8(state_byte, state);
    }
    void param(uint16_t p) { put_u16(motion + 0x20, p); }
    std::vector<std::string> step(const us::routine_id& id) {
        log_.take();
        run(id, task, sprite);
        return take_lines(log_);
    }
    std::vector<std::string> callback(const us::routine_id& id) {
        log_.take();
        run(id, sprite, motion);
        return take_lines(log_);
    }
    std::vector<std::string> with_update(std::vector<std::string> lines) const {
        lines.push_back(updated);
        return lines;
    }
    // A logged argument: a register, or the k-th word of the arguments beyond the fourth.
    static int32_t reg(uint64_t v) { return static_cast<int32_t>(v); }
    int32_t stack_arg(recomp_context* c, uint32_t k) const {
        return static_cast<int32_t>(recomp::load_u32(rdram, static_cast<uint32_t>(c->r29) + 16 + 4 * k));
    }
    const int32_t sp = int32_t(sprite);
    const std::string updated = call("update", {sp, int32_t(motion)});
    uint32_t flags = 0;
    std::unique_ptr<support::RoutineStub> flag_;
    support::CallLog log_;
};

} // namespace us_test
