// Sprite task waits: a sprite's program waits by switching its task to a wait step that counts
// frames or watches the front end's status bits or stage (keeping the sprite animated or not),
// then hands the task back; the two perpetual steps; and trails of fading copies behind a
// moving sprite.
#include "us_frontend/routines.hpp"

#include "sprite_links.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"

namespace us::frontend {
namespace {

// The two perpetual steps write this into the wait counter on each run. They do not count it down,
// and being nonzero it differs from the 0 that a finished wait leaves.
constexpr int16_t forever_counter = 255;
// Keeps the low 25 bits of the render options; trail_draw_mode then supplies the top seven. For
// example 0xE3001234 becomes 0x01001234 under the mask and 0x05001234 once the mode is added.
constexpr uint32_t trail_draw_kept = 0x01FFFFFF;
constexpr uint32_t trail_draw_mode = 0x04000000;

// The trail task's locals: alpha step, and the parent position last seen.
struct trail_locals {
    mem_span<int16_t> halves;
    mem_ref<int16_t> alpha_step() const { return halves[0]; }
    mem_ref<int16_t> seen_x() const { return halves[2]; }
    mem_ref<int16_t> seen_y() const { return halves[3]; }
};
trail_locals locals_of(const routine& r, const fe_task& t) { return {r.span<int16_t>(t.local(0).addr(), 4)}; }

// The kind is an index into a table of step addresses, four bytes each, so kind 3 reads the word
// at offset 12. It is not range-checked here: callers must pass a kind that has an entry.
void start_wait(const routine& r, const fe_task& t, int16_t count, uint8_t kind) {
    // The one counter field serves every kind of wait: the cores below read it as a frame count, a
    // status bit mask or a stage number, depending on the step chosen.
    t.wait() = count;
    const fn_addr step = r.span<fn_addr>(ram::sprite_wait_steps + 4 * uint32_t{kind}, 1)[0];
    r.call<void>(fn::goto_task_step_now_saving, t.addr(), step);
}

void start_sprite_task_wait(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_sprite_task_wait);
    const auto [t, count, kind] = r.args<fe_task, int16_t, uint8_t>();
    start_wait(r, t, count, kind);
}

// The value is scaled whatever the kind, so a status mask or a stage number passed here would be
// scaled as well, not just a frame count.
void start_sprite_task_wait_scaled(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_sprite_task_wait_scaled);
    const auto [t, count, kind] = r.args<fe_task, int16_t, uint8_t>();
    start_wait(r, t, r.call<int16_t>(fn::scale_script_duration, static_cast<int32_t>(count)), kind);
}

// The five wait cores: (task, sprite); a wait that ends sets the counter to 0 and resumes.
enum class resume { next_frame, at_once };

// Shared body of the checks. The condition is evaluated first on every run, so a frame count goes
// down even on a run where the skip ends the wait. The skip is asked about only while the
// condition is unmet, and either one is enough to finish.
void wait_core(uint8_t* rdram, recomp_context* ctx, const routine_id& id, resume how,
               bool (*ended)(uint8_t* rdram, const fe_task& t)) {
    const routine r(rdram, ctx, id);
    const auto [t, s] = r.args<fe_task, sprite_record>();
    const bool over = ended(rdram, t);
    if (!over && r.call(fn::sprite_skip_active, s.motion_record().get()) == 0) {
        return;
    }
    // The counter is cleared before the saved step is brought back. That step may start a new
    // wait, and clearing afterwards would wipe the new wait's count.
    t.wait() = 0;
    r.call(how == resume::at_once ? fn::resume_saved_step : fn::restore_saved_step);
}

// The count drops before it is tested, so a count of 3 goes 2, 1, 0 and ends on the third check. A
// count of 0 or less ends on the first check. This is the only core that leaves the saved step for
// the next frame instead of running it at once.
void check_wait_count(uint8_t* rdram, recomp_context* ctx) {
    wait_core(rdram, ctx, fn::check_wait_count, resume::next_frame, [](uint8_t*, const fe_task& t) {
        --t.wait();
        return t.wait() <= 0;
    });
}
// Ends when every bit in the mask is clear: with mask 0x0006, a status of 0x0004 still waits. The
// cast keeps a mask with bit 15 set from being sign-extended, so -32768 tests 0x8000 alone. An
// empty mask ends on the first check.
void check_status_clear(uint8_t* rdram, recomp_context* ctx) {
    wait_core(rdram, ctx, fn::check_status_clear, resume::at_once, [](uint8_t* rd, const fe_task& t) {
        return (ram::fe_status(rd) & static_cast<uint16_t>(t.wait())) == 0;
    });
}
// One bit of the mask is enough: with mask 0x0006, a status of 0x0004 ends the wait. An empty mask
// can never match, so only the skip would end such a wait.
void check_status_set(uint8_t* rdram, recomp_context* ctx) {
    wait_core(rdram, ctx, fn::check_status_set, resume::at_once, [](uint8_t* rd, const fe_task& t) {
        return (ram::fe_status(rd) & static_cast<uint16_t>(t.wait())) != 0;
    });
}
// The stage has to hold exactly this value when a check runs. A wait for stage 3 goes on if the
// stage is already 4; check_stage_reached is the one that accepts later stages.
void check_stage_equal(uint8_t* rdram, recomp_context* ctx) {
    wait_core(rdram, ctx, fn::check_stage_equal, resume::at_once,
              [](uint8_t* rd, const fe_task& t) { return ram::fe_stage(rd) == t.wait(); });
}
// A wait for stage 3 ends at 3 and equally at 4 or above, so it also finishes when the stage moved
// past the value between two checks.
void check_stage_reached(uint8_t* rdram, recomp_context* ctx) {
    wait_core(rdram, ctx, fn::check_stage_reached, resume::at_once,
              [](uint8_t* rd, const fe_task& t) { return ram::fe_stage(rd) >= t.wait(); });
}

// A wait step: nothing, the command script and placement, or the full update; then its core.
enum class keep_animated { no, scripts, update };

// The sprite is animated before the core runs, because the core may resume the saved step within
// the same call. On the last run of a wait the sprite therefore still gets its update, and the
// resumed step comes after it.
void wait_step(uint8_t* rdram, recomp_context* ctx, const routine_id& id, keep_animated animate, fn_addr core) {
    const routine r(rdram, ctx, id);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    if (animate == keep_animated::scripts) {
        r.call(fn::run_scripts_and_place, sprite);
    } else if (animate == keep_animated::update) {
        r.call(fn::update_sprite_frame, sprite);
    }
    r.call<void>(core, task, sprite);
}

// Makes three routines from one core: the plain step, one with the suffix _scripts and one with
// _update. The names are pasted together and also looked up in fn, so step_wait_count needs
// step_wait_count_scripts and step_wait_count_update to exist there too.
#define SPRITE_WAIT_STEPS(core_name, step_name)                                                                    \
    void step_name(uint8_t* rdram, recomp_context* ctx) {                                                          \
        wait_step(rdram, ctx, fn::step_name, keep_animated::no, fn::core_name);                                    \
    }                                                                                                              \
    void step_name##_scripts(uint8_t* rdram, recomp_context* ctx) {                                                \
        wait_step(rdram, ctx, fn::step_name##_scripts, keep_animated::scripts, fn::core_name);                     \
    }                                                                                                              \
    void step_name##_update(uint8_t* rdram, recomp_context* ctx) {                                                 \
        wait_step(rdram, ctx, fn::step_name##_update, keep_animated::update, fn::core_name);                       \
    }
SPRITE_WAIT_STEPS(check_wait_count, step_wait_count)
SPRITE_WAIT_STEPS(check_status_clear, step_wait_status_clear)
SPRITE_WAIT_STEPS(check_status_set, step_wait_status_set)
SPRITE_WAIT_STEPS(check_stage_equal, step_wait_stage_equal)
SPRITE_WAIT_STEPS(check_stage_reached, step_wait_stage_reached)
#undef SPRITE_WAIT_STEPS

void stage_differs(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::stage_differs);
    // Answers for this moment only and starts no wait: 1 while the stage is another one, 0 when it
    // is the one given.
    r.ret(ram::fe_stage(rdram) != r.arg<int16_t>() ? 1 : 0);
}

// Until the motion flag is set the sprite keeps updating; then the saved step runs at once.
void wait_for_flag(uint8_t* rdram, recomp_context* ctx, const routine_id& id, uint32_t flag) {
    const routine r(rdram, ctx, id);
    const sprite_record s = std::get<1>(r.args<uint32_t, sprite_record>());
    // The flag is tested before the update, so a flag raised by this run's update is noticed on
    // the next run. Unlike wait_core, this path neither asks for a skip nor touches the wait
    // counter.
    if ((motion_of(r, s).flags() & flag) != 0) {
        r.call(fn::resume_saved_step);
    } else {
        r.call(fn::update_sprite_frame, s.addr());
    }
}
void step_wait_motion_end(uint8_t* rdram, recomp_context* ctx) {
    wait_for_flag(rdram, ctx, fn::step_wait_motion_end, motion_flag::motion_ended);
}
void step_wait_command_end(uint8_t* rdram, recomp_context* ctx) {
    wait_for_flag(rdram, ctx, fn::step_wait_command_end, motion_flag::command_ended);
}
// This wait needs no count or kind, so it installs its step directly through set_next_step and
// does not go through start_wait and its table.
void wait_motion_end(uint8_t* rdram, recomp_context* ctx) {
    routine(rdram, ctx, fn::wait_motion_end).call<void>(fn::set_next_step, fn::step_wait_motion_end);
}
void wait_command_end(uint8_t* rdram, recomp_context* ctx) {
    routine(rdram, ctx, fn::wait_command_end).call<void>(fn::set_next_step, fn::step_wait_command_end);
}

// A perpetual step saves itself, so a wait started on its task comes back to it.
void forever(uint8_t* rdram, recomp_context* ctx, const routine_id& id, fn_addr frame_work) {
    const routine r(rdram, ctx, id);
    const auto [t, sprite] = r.args<fe_task, uint32_t>();
    // The counter and the saved step are written before the frame's work. If that work starts a
    // wait on this task, writing 255 afterwards would overwrite the wait's count.
    t.wait() = forever_counter;
    r.call<void>(fn::set_saved_step, id.addr);
    r.call(frame_work, sprite);
}
void step_run_scripts_forever(uint8_t* rdram, recomp_context* ctx) {
    forever(rdram, ctx, fn::step_run_scripts_forever, fn::run_scripts_and_place);
}
void step_update_forever(uint8_t* rdram, recomp_context* ctx) {
    forever(rdram, ctx, fn::step_update_forever, fn::update_sprite_frame);
}

// Without a free task or sprite record there is no trail: nothing is copied anywhere.
void start_sprite_trail(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_sprite_trail);
    // The second argument is read only to get at the third. The sprite passed here matters only
    // for this set-up; later runs read the object of the trail task's parent.
    const auto [s, unused_motion, alpha_step] = r.args<sprite_record, uint32_t, int16_t>();
    (void)unused_motion;
    const uint32_t task = r.call(fn::spawn_task_with_block, fn::step_sprite_trail);
    if (task == 0) {
        return;
    }
    const fe_task t = r.view<fe_task>(task);
    // The block that comes with the task becomes the head of the chain of copies. It is never
    // faded or drawn as part of the trail; the visible copies are linked after it.
    const sprite_record copy = r.view<sprite_record>(t.object());
    r.call<void>(fn::copy_sprite_record, s.addr(), copy.addr());
    r.call(gfx2d::fn::share_sprite_palette, s.addr(), copy.addr());
    // Has to follow copy_sprite_record, which overwrites the draw state with the source's.
    copy.draw_state() = draw_state_hidden;
    const trail_locals l = locals_of(r, t);
    l.alpha_step() = alpha_step;
    // Starting from the current position means that no copy appears until the sprite has actually
    // moved.
    l.seen_x() = s.x();
    l.seen_y() = s.y();
}

// The trail ends with its parent: a parent killed outright idles, one killed while the trail
// (its child) still lives waits in the deferred kill with its sprite already given back.
void step_sprite_trail(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_sprite_trail);
    const fe_task t = std::get<0>(r.args<fe_task, uint32_t>());
    const fe_task parent = r.view<fe_task>(t.parent());
    const uint32_t parent_step = parent.step().get().vram;
    // This test must come before the parent's object is read, since in the deferred kill the
    // sprite record no longer belongs to the parent.
    if (parent_step == fn::step_idle.addr.vram || parent_step == fn::step_deferred_kill.addr.vram) {
        r.call<void>(fn::end_current_task);
        return;
    }
    const sprite_record p = r.view<sprite_record>(parent.object());
    const trail_locals l = locals_of(r, t);
    // A change on either axis adds one copy, placed where the sprite is now. A sprite at rest adds
    // none, while the copies already there go on fading.
    if (p.x() != l.seen_x() || p.y() != l.seen_y()) {
        l.seen_x() = p.x();
        l.seen_y() = p.y();
        r.call<void>(fn::add_trail_copy, t.addr(), p.addr());
    }
    // Fading runs after adding, so a new copy loses its first step on the run that made it: from
    // alpha 255 with step 32 it starts out at 223.
    r.call<void>(fn::fade_trail_copies, t.addr());
}

// The new block is linked at the end of the task's chain, which is why last_block finds it. If
// none is free, this move leaves no copy and is not retried, as the caller has already recorded
// the position.
void add_trail_copy(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::add_trail_copy);
    const auto [t, p] = r.args<fe_task, sprite_record>();
    if (r.call(fn::alloc_task_blocks, t.addr(), uint16_t{1}) == 0) {
        return;
    }
    const sprite_record copy = r.view<sprite_record>(t.last_block());
    r.call<void>(fn::copy_sprite_record, p.addr(), copy.addr());
    // Puts the copy one layer below the sprite's; layer 0 stays 0 instead of wrapping or going
    // negative.
    if (copy.layer() != 0) {
        --copy.layer();
    }
    r.call(gfx2d::fn::share_sprite_palette, p.addr(), copy.addr());
    copy.render_options() = (copy.render_options() & trail_draw_kept) | trail_draw_mode;
}

// Walks the chain with a trailing pointer, because a block is freed by naming the one before it.
// The walk starts after the head, so the hidden record stays for as long as the task does.
void fade_trail_copies(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::fade_trail_copies);
    const fe_task t = r.arg<fe_task>();
    const int16_t step = locals_of(r, t).alpha_step();
    uint32_t previous = t.object();
    if (previous == no_block) {
        return;
    }
    uint32_t block = r.view<sprite_record>(previous).next();
    for (uint32_t n = 0; block != no_block; n++) {
        // A chain cannot hold more records than the pool has, so a longer walk means that the
        // links form a loop.
        if (n > ram::sprite_pool.count) {
            r.fatal("the trail's chain does not end\n");
        }
        const sprite_record copy = r.view<sprite_record>(block);
        // Worked out as a signed value so that passing zero shows: alpha 20 less 32 gives -12 and
        // the copy is freed, while 32 less 32 gives 0 and the copy is kept until the next run.
        const int16_t faded = static_cast<int16_t>(copy.alpha() - step);
        if (faded < 0) {
            r.call(fn::free_task_blocks_after, t.addr(), previous, uint16_t{1});
        } else {
            copy.alpha() = static_cast<uint8_t>(faded);
            previous = block;
        }
        // After a free, previous has not moved, so its link now leads to the block behind the
        // freed one. Reading the link from the freed record instead would rely on memory already
        // given back.
        block = r.view<sprite_record>(previous).next();
    }
}

} // namespace

// The table is static, so it outlives the call that returns it. Helpers such as wait_core and
// start_wait have no entry, being reached only through the routines listed.
routine_table sprite_wait_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(start_sprite_task_wait),
        US_ROUTINE(start_sprite_task_wait_scaled),
        US_ROUTINE(step_wait_count),
        US_ROUTINE(step_wait_count_scripts),
        US_ROUTINE(step_wait_count_update),
        US_ROUTINE(check_wait_count),
        US_ROUTINE(step_wait_status_clear),
        US_ROUTINE(step_wait_status_clear_scripts),
        US_ROUTINE(step_wait_status_clear_update),
        US_ROUTINE(check_status_clear),
        US_ROUTINE(step_wait_status_set),
        US_ROUTINE(step_wait_status_set_scripts),
        US_ROUTINE(step_wait_status_set_update),
        US_ROUTINE(check_status_set),
        US_ROUTINE(step_wait_stage_equal),
        US_ROUTINE(step_wait_stage_equal_scripts),
        US_ROUTINE(step_wait_stage_equal_update),
        US_ROUTINE(check_stage_equal),
        US_ROUTINE(stage_differs),
        US_ROUTINE(step_wait_motion_end),
        US_ROUTINE(wait_motion_end),
        US_ROUTINE(step_wait_command_end),
        US_ROUTINE(wait_command_end),
        US_ROUTINE(step_wait_stage_reached),
        US_ROUTINE(step_wait_stage_reached_scripts),
        US_ROUTINE(step_wait_stage_reached_update),
        US_ROUTINE(check_stage_reached),
        US_ROUTINE(step_run_scripts_forever),
        US_ROUTINE(step_update_forever),
        US_ROUTINE(start_sprite_trail),
        US_ROUTINE(step_sprite_trail),
        US_ROUTINE(add_trail_copy),
        US_ROUTINE(fade_trail_copies),
    };
    return {front_end_kernel_section, table};
}

} // namespace us::frontend
