// The front end's task kernel: a tree of cooperative tasks in one run list (pre-order, newest
// child first), stepped once per frame, with waits, step changes and deferred kills.
#include "us_frontend/routines.hpp"

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/routine.hpp"

namespace us::frontend {
namespace {

// Threads fixed task records onto a run list and a free list, both linked through next, and walks
// the run list once per frame, calling the step stored in each record. A step gets its task and
// object word and steers the task by replacing that stored step, for a later visit or with an
// immediate run. current_task ties the parts together: the walk sets it, helpers without a task
// argument act on it, and unlink_task moves it back when the running task leaves the list. Waits
// and saving jumps share one saved_step slot per task. init_fe_task_pool has to run before the
// rest.
constexpr uint32_t pool_size = ram::fe_task_pool.count;
// Task addresses from here up are no task (the -1 of an empty block chain among them).
constexpr uint32_t first_non_task_address = 0x80800000;
constexpr uint16_t button_a = 0x8000;
// One frame visits every live task once and, after a step killed a subtree holding the current
// task, at most every free record; more than this means the links loop.
constexpr uint32_t max_steps_per_frame = 2 * pool_size;

fe_task task_at(const routine& r, uint32_t address) { return r.view<fe_task>(address); }
fe_task current(const routine& r) { return task_at(r, ram::current_task(r.rdram())); }
fe_task root(const routine& r) { return task_at(r, ram::fe_task_list_head(r.rdram())); }
// The task after `t` in run order, with the root standing in after the last one.
fe_task successor_or_root(const routine& r, const fe_task& t) {
    const uint32_t next = t.next();
    // Backwards the list is a ring: the root's prev names the last task. With the root standing in
    // for a missing successor, insertion and removal repair that link without a special case, and
    // its depth of 0 is never taken for a descendant's.
    return next == 0 ? root(r) : task_at(r, next);
}

// A step is called with its task and an object word.
void call_step(const routine& r, fn_addr step, uint32_t task, uint32_t object) { r.call<void>(step, task, object); }

// Record 0 becomes the root and stays off the free list, which starts at record 1 and so hands out
// records in ascending order at first. The list head is read here but not written, so it must be
// set beforehand.
void init_fe_task_pool(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_fe_task_pool);
    const fn_addr first_step = r.arg<fn_addr>();
    ram::fe_task_free_head(rdram) = ram::fe_task_pool.address_of(1);
    // The root is not counted; the count rises only when create_child_task takes a record from the
    // free list.
    ram::fe_task_live_count(rdram) = 0;
    ram::current_task(rdram) = ram::fe_task_list_head(rdram);
    for (uint32_t i = 1; i < pool_size; i++) {
        const fe_task t = r.at(ram::fe_task_pool, i);
        t.next() = i + 1 < pool_size ? ram::fe_task_pool.address_of(i + 1) : 0;
        t.prev() = ram::fe_task_pool.address_of(i - 1);
        t.parent() = 0;
        // Free records hold step_idle because the walk can run on into the free list after a step
        // has killed the subtree it belongs to. A stale step would then run on a record that no
        // task owns.
        t.step() = fn::step_idle;
        t.saved_step() = fn_addr{0};
        t.object() = no_block;
        t.last_block() = no_block;
        t.depth() = 0;
    }
    const fe_task root_task = r.at(ram::fe_task_pool, 0);
    root_task.next() = 0;
    // With no other task the root is its own predecessor, which closes the backward ring from the
    // start.
    root_task.prev() = root_task.addr();
    root_task.step() = first_step;
    root_task.depth() = 0;
    root_task.used() = 0;
    root_task.object() = no_block;
    root_task.last_block() = no_block;
}

void run_fe_tasks(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_fe_tasks);
    ram::fe_steps_run(rdram) = 0;
    uint32_t task = ram::fe_task_list_head(rdram);
    uint32_t steps = 0;
    do {
        if (++steps > max_steps_per_frame) {
            r.fatal("the task list does not end\n");
        }
        ram::current_task(rdram) = task;
        const fe_task t = task_at(r, task);
        call_step(r, t.step(), task, t.object());
        // The step may have ended its own task: its predecessor is then current, and the walk
        // goes on with the ended task's old successor.
        task = current(r).next();
        ++ram::fe_steps_run(rdram);
        // After the last task this stores 0, so no task is current between frames. The helpers
        // that act on the current task are therefore meant for calls made from inside a step.
        ram::current_task(rdram) = task;
    } while (task != 0);
}

// The child goes directly behind its parent. With root, B in the list, creating C under the root
// gives root, C, B, and creating D under B then gives root, C, B, D. The result is the child's
// address, or 0 when the parent address is out of range or no record is free.
void create_child_task(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_child_task);
    const auto [parent_address, step] = r.args<uint32_t, fn_addr>();
    const uint32_t free_head = ram::fe_task_free_head(rdram);
    if (parent_address >= first_non_task_address || free_head == 0) {
        r.ret(0);
        return;
    }
    ++ram::fe_task_live_count(rdram);
    const fe_task parent = task_at(r, parent_address);
    const fe_task child = task_at(r, free_head);
    // Looked up before parent.next changes; afterwards the lookup would find the child itself.
    const fe_task successor = successor_or_root(r, parent);
    const uint32_t old_next = parent.next();
    parent.next() = child.addr();
    // The child's next is still its free-list link at this point, so it has to be read before the
    // next line reuses the field for the run list.
    ram::fe_task_free_head(rdram) = child.next();
    child.next() = old_next;
    child.prev() = parent.addr();
    successor.prev() = child.addr();
    // Depth is what delimits a subtree: the records behind a task belong to it for as long as they
    // are deeper. unlink_task and kill_task_children go by this and not by the parent field.
    child.depth() = static_cast<uint16_t>(parent.depth() + 1);
    child.step() = step;
    child.parent() = parent.addr();
    child.used() = 1;
    r.ret(child.addr());
}

void spawn_task(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::spawn_task);
    const fn_addr step = r.arg<fn_addr>();
    r.ret(r.call(fn::create_child_task, ram::current_task(rdram).get(), step));
}

// Called from a step, this places the new task right behind the running one, so its wait is first
// counted in the same frame. With frames 3 the count drops to 2 now and to 1 in the next frame,
// and the step runs in the frame after that.
void spawn_delayed_task(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::spawn_delayed_task);
    const auto [step, frames] = r.args<fn_addr, int16_t>();
    const uint32_t task = r.call(fn::spawn_task, step);
    // A full pool gives no task to set the wait on.
    if (task != 0) {
        r.call<void>(fn::set_task_wait, task, step, frames);
    }
    r.ret(task);
}

void release_task_contents(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::release_task_contents);
    const fe_task t = r.arg<fe_task>();
    r.call(fn::free_task_blocks, t.addr());
    // create_child_task sets used but does not clear the locals, so resetting them here is what
    // keeps a reused record from showing its former owner's values.
    t.used() = 1;
    for (uint32_t i = 0; i < fe_task::local_count; i++) {
        t.local(i) = 0;
    }
}

// The contents are released at once, even when unlink_task has to put off the removal. A step that
// ends its own task must not use its locals or blocks after this call.
void kill_task(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::kill_task);
    const uint32_t task = r.arg<uint32_t>();
    r.call<void>(fn::release_task_contents, task);
    r.call<void>(fn::unlink_task, task);
}

void unlink_task(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::unlink_task);
    const fe_task t = r.arg<fe_task>();
    const fe_task successor = successor_or_root(r, t);
    // Children stand directly behind their parent, so a deeper successor can only be a descendant.
    // Removing the record now would leave descendants whose parent field names a free record.
    if (t.depth() < successor.depth()) {
        // Its descendants run on; the record leaves the list once none follows it.
        t.step() = fn::step_deferred_kill;
        return;
    }
    const uint32_t prev = t.prev();
    // When the task is the last one, the successor is the root, and its prev moves back to the new
    // last task.
    successor.prev() = prev;
    task_at(r, prev).next() = t.next();
    t.step() = fn::step_idle;
    t.next() = ram::fe_task_free_head(rdram);
    ram::fe_task_free_head(rdram) = t.addr();
    --ram::fe_task_live_count(rdram);
    // Stepping back makes the walk read prev's next, which is now the ended task's old successor.
    // For the rest of the running step current_task names that predecessor, so a set_next_step
    // made after ending the task changes the predecessor's step.
    if (ram::current_task(rdram) == t.addr()) {
        ram::current_task(rdram) = prev;
    }
    t.prev() = 0;
}

// Tries the removal again at each visit. A parent is visited before its children, so when the last
// child ends itself in one frame, the parent leaves the list in the next.
void step_deferred_kill(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_deferred_kill);
    const uint32_t task = r.arg<uint32_t>();
    r.call<void>(fn::unlink_task, task);
}

void kill_task_children(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::kill_task_children);
    const fe_task t = r.arg<fe_task>();
    const uint32_t first = t.next();
    if (first == 0 || t.depth() >= task_at(r, first).depth()) {
        return;
    }
    const uint16_t depth = t.depth();
    uint32_t last = first;
    uint32_t after = first;
    for (uint32_t n = 0; after != 0; n++) {
        const fe_task d = task_at(r, after);
        // The run ends at the first record that is no deeper than the task. Behind a task of depth
        // 1, the depths 2, 3, 2, 1 give a run of three; the fourth record is the next sibling and
        // stays.
        if (d.depth() <= depth) {
            break;
        }
        if (n == pool_size) {
            r.fatal("the task list does not end\n");
        }
        --ram::fe_task_live_count(rdram);
        // Contents are released record by record, but the next links inside the run are kept, so
        // it is still one chain when it is joined to the free list below.
        r.call<void>(fn::release_task_contents, after);
        d.step() = fn::step_idle;
        d.prev() = 0;
        last = after;
        after = d.next();
    }
    (after == 0 ? root(r) : task_at(r, after)).prev() = t.addr();
    t.next() = after;
    // The run joins the free list whole, in its own order.
    task_at(r, last).next() = ram::fe_task_free_head(rdram);
    // current_task is not adjusted here. If it lies inside the run, the walk goes on through freed
    // records, whose steps are idle, and stops at the 0 that ends the free list.
    ram::fe_task_free_head(rdram) = first;
}

void kill_task_tree(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::kill_task_tree);
    const uint32_t task = r.arg<uint32_t>();
    // The children have to go first: unlink_task then finds no deeper successor and removes the
    // task itself at once instead of deferring it.
    r.call<void>(fn::kill_task_children, task);
    r.call<void>(fn::kill_task, task);
}

void end_current_task(uint8_t* rdram, recomp_context* ctx) {
    routine(rdram, ctx, fn::end_current_task).call<void>(fn::kill_task, ram::current_task(rdram).get());
}
void kill_current_task_children(uint8_t* rdram, recomp_context* ctx) {
    routine(rdram, ctx, fn::kill_current_task_children).call<void>(fn::kill_task_children, ram::current_task(rdram).get());
}
void end_current_task_tree(uint8_t* rdram, recomp_context* ctx) {
    routine(rdram, ctx, fn::end_current_task_tree).call<void>(fn::kill_task_tree, ram::current_task(rdram).get());
}

void set_next_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_next_step);
    // The running step still finishes; the new one is called at the task's next visit.
    current(r).step() = r.arg<fn_addr>();
}

void set_task_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_task_step);
    const auto [t, step] = r.args<fe_task, fn_addr>();
    // A task further down the list than the running one takes up the new step in this same frame,
    // an earlier one only in the next.
    t.step() = step;
}

// The task takes the step and runs it at once with the given object word.
void enter_step(const routine& r, const fe_task& t, fn_addr step, uint32_t object) {
    // Stored before the call so that the called step can pick yet another step for the task.
    // Storing it afterwards would undo that choice.
    t.step() = step;
    call_step(r, step, t.addr(), object);
}

void goto_step_now(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::goto_step_now);
    const fe_task t = current(r);
    enter_step(r, t, r.arg<fn_addr>(), t.object());
}

// The step runs with the current task's object, not the named task's: the game's callers
// rely on it.
void goto_task_step_now(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::goto_task_step_now);
    const auto [t, step] = r.args<fe_task, fn_addr>();
    // current_task is not switched for the call, so current-task helpers used inside the step act
    // on the caller's task and not on t.
    enter_step(r, t, step, current(r).object());
}

void enter_step_saving(const routine& r, const fe_task& t, fn_addr step) {
    // There is one slot, so saving jumps do not nest: a second one before the return overwrites
    // the first way back.
    t.saved_step() = t.step();
    enter_step(r, t, step, t.object());
}

void goto_task_step_now_saving(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::goto_task_step_now_saving);
    const auto [t, step] = r.args<fe_task, fn_addr>();
    enter_step_saving(r, t, step);
}

void goto_step_now_saving(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::goto_step_now_saving);
    enter_step_saving(r, current(r), r.arg<fn_addr>());
}

// The slot is not cleared, so the same step can be resumed again later. The call nests inside the
// running step, which carries on once it returns.
void resume_saved_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::resume_saved_step);
    const fe_task t = current(r);
    enter_step(r, t, t.saved_step(), t.object());
}

// Only puts the saved step back, in contrast to resume_saved_step. Nothing is run; the calling
// routine returns the step's address and the task reaches it at its next visit.
fn_addr restore_step(const fe_task& t) {
    const fn_addr step = t.saved_step();
    t.step() = step;
    return step;
}

void restore_saved_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::restore_saved_step);
    r.ret(restore_step(current(r)).vram);
}

void restore_task_saved_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::restore_task_saved_step);
    r.ret(restore_step(r.arg<fe_task>()).vram);
}

void set_saved_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_saved_step);
    current(r).saved_step() = r.arg<fn_addr>();
}

void set_task_saved_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_task_saved_step);
    const auto [t, step] = r.args<fe_task, fn_addr>();
    t.saved_step() = step;
}

void set_task_wait(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_task_wait);
    const auto [t, step, frames] = r.args<fe_task, fn_addr, int16_t>();
    t.wait() = frames;
    t.saved_step() = step;
    // The wait takes up both step and saved_step, so a step kept there by an earlier saving jump
    // is lost.
    t.step() = fn::step_wait_frames;
}

// The calling step has already used this frame's visit, so counting starts in the next one. With
// frames 2 the step runs two frames from now; 1, 0 and small negative counts all run it in the
// next frame.
void wait_frames_then(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::wait_frames_then);
    const auto [step, frames] = r.args<fn_addr, int16_t>();
    r.call<void>(fn::set_task_wait, ram::current_task(rdram).get(), step, frames);
}

// The saved step runs inside this call, in the frame the count runs out.
void step_wait_frames(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_wait_frames);
    const fe_task t = r.arg<fe_task>();
    --t.wait();
    if (t.wait() > 0) {
        return;
    }
    // resume_saved_step acts on the current task and not on t. The two agree because the walk
    // makes a task current before it calls its step.
    r.call<void>(fn::resume_saved_step);
}

void wait_button_a_then(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::wait_button_a_then);
    const auto [step, controller] = r.args<fn_addr, int16_t>();
    const fe_task t = current(r);
    // The wait field holds the controller index here, not a frame count; step_wait_button_a reads
    // it back and never decrements it.
    t.wait() = controller;
    t.saved_step() = step;
    t.step() = fn::step_wait_button_a;
}

void step_wait_button_a(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_wait_button_a);
    const fe_task t = r.arg<fe_task>();
    const int16_t controller = t.wait();
    if ((r.at(ram::controller_inputs, static_cast<uint16_t>(controller)).pressed() & button_a) != 0) {
        r.call<void>(fn::resume_saved_step);
    }
}

void idle_task(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::idle_task);
    // The task stays linked and counted, and its children run on. It costs a visit per frame until
    // it gets another step or is killed.
    r.arg<fe_task>().step() = fn::step_idle;
}

void idle_current_task(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::idle_current_task);
    current(r).step() = fn::step_idle;
}

void set_script_variable_record(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_script_variable_record);
    engine::ram::current_task_word(rdram) = r.arg<uint32_t>();
}

// Must stay without effect, since it serves parked tasks and free records alike.
void step_idle(uint8_t*, recomp_context*) {}

} // namespace

routine_table task_routines() {
    // Lists the functions with the rdram and context signature. Helpers such as enter_step are
    // plain C++ calls and need no entry.
    static constexpr routine_entry table[] = {
        US_ROUTINE(run_fe_tasks),
        US_ROUTINE(init_fe_task_pool),
        US_ROUTINE(spawn_task),
        US_ROUTINE(create_child_task),
        US_ROUTINE(spawn_delayed_task),
        US_ROUTINE(kill_task_children),
        US_ROUTINE(end_current_task),
        US_ROUTINE(kill_current_task_children),
        US_ROUTINE(end_current_task_tree),
        US_ROUTINE(kill_task_tree),
        US_ROUTINE(kill_task),
        US_ROUTINE(unlink_task),
        US_ROUTINE(step_deferred_kill),
        US_ROUTINE(release_task_contents),
        US_ROUTINE(set_next_step),
        US_ROUTINE(set_task_step),
        US_ROUTINE(goto_task_step_now_saving),
        US_ROUTINE(goto_step_now_saving),
        US_ROUTINE(goto_task_step_now),
        US_ROUTINE(goto_step_now),
        US_ROUTINE(resume_saved_step),
        US_ROUTINE(restore_saved_step),
        US_ROUTINE(restore_task_saved_step),
        US_ROUTINE(set_saved_step),
        US_ROUTINE(set_task_saved_step),
        US_ROUTINE(set_task_wait),
        US_ROUTINE(wait_frames_then),
        US_ROUTINE(step_wait_frames),
        US_ROUTINE(wait_button_a_then),
        US_ROUTINE(step_wait_button_a),
        US_ROUTINE(idle_task),
        US_ROUTINE(idle_current_task),
        US_ROUTINE(set_script_variable_record),
        US_ROUTINE(step_idle),
    };
    return {front_end_kernel_section, table};
}

} // namespace us::frontend
