#pragma once
// Fixture for the expansion-memory front end: sections 61, 64 and 65 callable as when loaded,
// and a scripted random source in place of the engine's draw.
#include <cstdint>
#include <deque>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "addresses.hpp"
#include "call_events.hpp"
#include "game_test.hpp"
#include "recomp_us/main_segment.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/expansion.hpp"

namespace us_test {

namespace xfn = us::expansion::fn;
namespace xram = us::expansion::ram;

class ExpansionTest : public GameTest {
protected:
    ExpansionTest() {
        for (const uint32_t section : {61u, 64u, 65u}) {
            us::install_routines(us::section_routines(section));
        }
    }

    // Every live routine of the three sections, for strict mode.
    static std::vector<recomp::fn_addr> section_routines() {
        std::vector<recomp::fn_addr> out;
        for (const uint32_t section : {61u, 64u, 65u}) {
            for (const us::routine_entry& e : us::section_routines(section)) {
                out.push_back(recomp::fn_addr{e.vram});
            }
        }
        return out;
    }
    void only_sections() {
        recomp::clear_functions();
        for (const uint32_t section : {61u, 64u, 65u}) {
            us::install_routines(us::section_routines(section));
        }
    }
};

// `get_random_below_u16` replaced: each draw logs its n and answers from a script, then from a
// rule (n - 1 by default).
class ScriptedRandom {
public:
    explicit ScriptedRandom(std::function<uint32_t(uint32_t)> rule = [](uint32_t n) { return n == 0 ? 0 : n - 1; })
        : rule_(std::move(rule)),
          stub_(fn::get_random_below_u16, [this](uint8_t*, recomp_context* ctx) {
              const uint32_t n = static_cast<uint16_t>(ctx->r4);
              ns_.push_back(n);
              uint32_t v = rule_(n);
              if (ns_.size() > from_ && !script_.empty()) {
                  v = script_.front();
                  script_.pop_front();
              }
              ctx->r2 = v;
          }) {}
    // The answers of the draws from number `first` (counted from 0) on; the rule before and after.
    void script(std::initializer_list<uint32_t> values, size_t first = 0) {
        script_.insert(script_.end(), values);
        from_ = first;
    }
    const std::vector<uint32_t>& ns() const { return ns_; }

private:
    std::function<uint32_t(uint32_t)> rule_;
    std::deque<uint32_t> script_;
    std::vector<uint32_t> ns_;
    size_t from_ = 0;
    support::RoutineStub stub_;
};

// A creation stage under test: the section's routines only, the flow's switches, sounds and
// the sprite services recorded, flag word A modelled (raised bits stay set for the frame's
// sprite steps), and one sprite with its motion record and task.
class StageTest : public ExpansionTest {
protected:
    static constexpr uint32_t draft = xram::draft_record;
    static constexpr uint32_t task = 0x80200000, sprite = 0x80150000, motion = 0x80151000;

    StageTest() {
        only_sections();
        events.add(fn::request_sound_310, "sound 310");
        events.add(fn::request_sound_311, "sound 311");
        events.add(fn::set_fe_flag_a, "flag", 1).does([this](uint8_t*, recomp_context* ctx) {
            flags_ |= static_cast<uint32_t>(ctx->r4);
            events.log.push_back("flag(" + std::to_string(ctx->r4) + ")");
        });
        events.add(fn::test_fe_flag_a, "test", 1).does([this](uint8_t*, recomp_context* ctx) {
            ctx->r2 = flags_ & static_cast<uint32_t>(ctx->r4);
        });
        events.add(xfn::go_to_next_stage, "next stage");
        events.add(xfn::go_to_previous_stage, "previous stage");
        events.add(fn::update_sprite, "update", 2);
        events.add(fn::end_current_task, "end");
        put_u32(xram::draft_pointer.addr, draft);
        put_u32(sprite + 0x38, motion);
        put_u32(motion + 4, task);
    }
    int16_t s16(uint32_t a) { return static_cast<int16_t>(u16(a)); }
    // Records the stage entry and the display services of the stages' sprite steps; the sprite
    // task's 2D element is at 0x80160000.
    void record_display_events() {
        events.add(fn::set_sprite_by_group_entry, "image", 3);
        events.add(fn::create_sprite_task, "sprites", 1);
        events.add(xfn::enter_stage, "enter", 1);
        events.add(fn::init_element_with_image, "element", 5);
        events.add(fn::set_element_byte12, "layer", 2);
        events.add(fn::free_task_block_chain, "free", 1);
        put_u32(task + 0x5C, 0x80160000);
    }
    // One frame of a sprite step with the flags the handlers raised.
    std::vector<std::string> step(recomp::fn_addr routine, uint32_t flags) {
        flags_ = flags;
        run(routine, task, sprite);
        return events.take();
    }

    Events events;
    uint32_t flags_ = 0;
};

} // namespace us_test
