/*
 * Checks the front-end task kernel, which runs a tree of tasks once per frame from a fixed pool of
 * records. A seeded run lets one stubbed step make random kernel calls and repeats each of them on
 * a separate model of the tree; the model predicts the next step to run, and after every frame the
 * lists in memory must equal its own. The remaining tests build small trees by hand to pin down
 * single rules: the frame a wait ends in, when a deferred kill takes effect, what a full pool does
 * and which arguments a step receives. Those that act on the current task outside a frame must
 * first write current_task themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <random>
#include <vector>

#include "frontend_test.hpp"
#include "us_common/addresses/frontend.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using us_test::FrontEndTest;

// Test steps live at addresses no section uses.
constexpr recomp::fn_addr recorder_step{0x80370000};
constexpr recomp::fn_addr other_step{0x80370010};
// Record 0 is the root, made when the pool is set up, which leaves 219 to create.
constexpr uint32_t pool_size = 220;

// The task tree as the kernel should keep it: the run list in order with depths, each task's
// wait, the free list, and where this frame's walk stands.
class TaskModel {
public:
    // One live task. The list is in tree order, each task directly followed by its descendants, so
    // depth alone tells where a subtree ends.
    struct Entry {
        uint32_t addr;
        uint32_t depth;
        uint32_t parent;
        // Set when a kill met a task that still had descendants; it keeps its place in the list
        // until they are gone.
        bool deferred = false;
        bool waiting = false;
        int16_t wait = 0;
    };

    TaskModel() {
        list_.push_back({us::ram::fe_task_pool.addr, 0, 0});
        // A fresh pool hands its records out in address order.
        for (uint32_t i = 1; i < pool_size; i++) {
            free_.push_back(us::ram::fe_task_pool.address_of(i));
        }
    }

    const std::vector<Entry>& list() const { return list_; }
    const std::deque<uint32_t>& free_records() const { return free_; }
    uint32_t current() const { return current_; }
    bool full() const { return free_.empty(); }

    void start_frame() {
        // Zero stands for no task yet, so the next call begins at the root.
        current_ = 0;
        frame_over_ = false;
    }

    // The next task whose recorder step runs this frame, working through deferred kills and
    // waits on the way as the kernel's own steps do.
    std::optional<uint32_t> next_recorder_call() {
        while (!frame_over_) {
            // The successor is looked up from the current task on every pass instead of keeping an
            // index, because steps change the list while it is walked. A task created right behind
            // the running one is therefore still reached in the same frame.
            const size_t i = current_ == 0 ? 0 : index_of(current_) + 1;
            if (i >= list_.size()) {
                // The current task stays on the last entry, so asking again in the same frame also
                // gives nothing.
                return std::nullopt;
            }
            Entry& e = list_[i];
            current_ = e.addr;
            // Tested before the wait, because a deferred kill replaces the task's step: a waiting
            // task killed this way never resumes.
            if (e.deferred) {
                if (!has_descendants(i)) {
                    // Stepping back to the entry before keeps the walk in place, so the next pass
                    // meets the task that followed the removed one. An entry before it exists
                    // because the seeded run never kills the root.
                    current_ = list_[i - 1].addr;
                    remove_one(i);
                }
                continue;
            }
            if (e.waiting) {
                // The count drops before it is tested, so waits of 1, 0 and below all end in the
                // first frame they are met. The 16-bit cast matters at the far end: -32768 wraps
                // to 32767 and then takes 32767 more frames to reach zero.
                e.wait = static_cast<int16_t>(e.wait - 1);
                if (e.wait > 0) {
                    continue;
                }
                e.waiting = false;
            }
            return e.addr;
        }
        return std::nullopt;
    }

    size_t index_of(uint32_t addr) const {
        for (size_t i = 0; i < list_.size(); i++) {
            if (list_[i].addr == addr) {
                return i;
            }
        }
        // The failure is recorded and the root's index returned, so callers still get a valid
        // index.
        ADD_FAILURE() << "task 0x" << std::hex << addr << " is not in the model";
        return 0;
    }
    // In tree order a first child can only be the next entry, so one comparison of depths is
    // enough.
    bool has_descendants(size_t i) const { return i + 1 < list_.size() && list_[i + 1].depth > list_[i].depth; }
    bool is_ancestor(uint32_t maybe_ancestor, uint32_t of) const {
        for (uint32_t t = of; t != 0; t = list_[index_of(t)].parent) {
            if (t == maybe_ancestor) {
                return true;
            }
        }
        return false;
    }

    // Returns the new task, or 0 when the pool is full.
    uint32_t create(uint32_t parent) {
        if (free_.empty()) {
            return 0;
        }
        const uint32_t t = free_.front();
        free_.pop_front();
        const size_t i = index_of(parent);
        // A new child goes directly behind its parent, ahead of its older siblings and their
        // subtrees. Creating a and then b under the root gives root, b, a.
        list_.insert(list_.begin() + static_cast<std::ptrdiff_t>(i + 1), Entry{t, list_[i].depth + 1, parent});
        return t;
    }
    void set_wait(uint32_t task, int16_t frames) {
        Entry& e = list_[index_of(task)];
        e.waiting = true;
        e.wait = frames;
    }
    void kill(uint32_t task) {
        const size_t i = index_of(task);
        // A parent with descendants is only marked; the walk removes it on a later visit that
        // finds none left.
        if (has_descendants(i)) {
            list_[i].deferred = true;
            return;
        }
        // A task that ends itself hands the walk back to the entry before it, so the task after it
        // is not skipped.
        if (current_ == task) {
            current_ = list_[i - 1].addr;
        }
        remove_one(i);
    }
    void kill_children(uint32_t task) {
        const size_t i = index_of(task);
        size_t end = i + 1;
        // The descendants are the unbroken run of deeper entries behind the task; the first entry
        // of equal or lesser depth ends it.
        while (end < list_.size() && list_[end].depth > list_[i].depth) {
            end++;
        }
        std::vector<uint32_t> run;
        for (size_t k = i + 1; k < end; k++) {
            run.push_back(list_[k].addr);
            if (list_[k].addr == current_) {
                // The walk goes on through freed records, all idle: nothing else runs this frame.
                frame_over_ = true;
            }
        }
        list_.erase(list_.begin() + static_cast<std::ptrdiff_t>(i + 1), list_.begin() + static_cast<std::ptrdiff_t>(end));
        // The whole run goes to the front of the free list in list order, so the first child's
        // record is the next to be reused. Freeing the tasks one at a time would reverse that
        // order and the addresses of later tasks would differ from the kernel's.
        free_.insert(free_.begin(), run.begin(), run.end());
    }

private:
    void remove_one(size_t i) {
        // Freed records go to the front, so the one freed last is reused first.
        free_.push_front(list_[i].addr);
        list_.erase(list_.begin() + static_cast<std::ptrdiff_t>(i));
    }

    std::vector<Entry> list_;
    std::deque<uint32_t> free_;
    uint32_t current_ = 0;
    bool frame_over_ = false;
};

class TaskKernel : public FrontEndTest {
protected:
    // Asserts that the kernel's lists, links, counts and parents are the model's.
    void expect_matches(const TaskModel& model, int frame) {
        const std::vector<uint32_t> run = run_list();
        // A fatal assertion leaves only this helper, so the caller has to look for failures itself
        // before going on.
        ASSERT_EQ(run.size(), model.list().size()) << "frame " << frame;
        for (size_t i = 0; i < run.size(); i++) {
            const TaskModel::Entry& e = model.list()[i];
            ASSERT_EQ(run[i], e.addr) << "frame " << frame << " position " << i;
            const us::fe_task t = task(run[i]);
            EXPECT_EQ(t.depth().get(), e.depth) << "frame " << frame;
            EXPECT_EQ(t.parent().get(), e.parent) << "frame " << frame;
            // The back links form a ring: the root's points to the last task, or to itself when it
            // is alone.
            EXPECT_EQ(t.prev().get(), i == 0 ? run.back() : run[i - 1]) << "frame " << frame;
        }
        // The kernel's count leaves out the root.
        EXPECT_EQ(u16(ram::fe_task_live_count.addr), model.list().size() - 1) << "frame " << frame;
        const std::vector<uint32_t> free_records = free_list();
        EXPECT_EQ(free_records, std::vector<uint32_t>(model.free_records().begin(), model.free_records().end()))
            << "frame " << frame;
    }
};

// A seeded run of spawns, delayed spawns, waits, kills, child kills, tree kills and self-ends,
// each chosen by the running step itself; every call of a step must be the one the model
// expects, and after every frame the lists must agree.
TEST_F(TaskKernel, SeededRunAgreesWithTheModel) {
    // The fixed seed makes each run repeat the same choices as long as the kernel and the model
    // agree.
    std::mt19937 rng(85);
    TaskModel model;
    int calls = 0;
    int failures = 0;
    int spawns = 0;
    int full_pool_spawns = 0;
    // Gives 0 to n - 1 and needs n of at least 1, since n - 1 would wrap at zero. Choosing a task
    // other than the root therefore needs a second task in the list.
    auto pick = [&](uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(rng); };
    auto any_task = [&](bool with_root) {
        const size_t first = with_root ? 0 : 1;
        return model.list()[first + pick(static_cast<uint32_t>(model.list().size() - first))].addr;
    };

    support::RoutineStub step(recorder_step);
    step.does([&](uint8_t*, recomp_context* c) {
        calls++;
        const uint32_t self = static_cast<uint32_t>(c->r4);
        // The model moves on before the step acts, so both sides have the same current task when
        // the change below is made.
        const std::optional<uint32_t> expected = model.next_recorder_call();
        if (!expected || *expected != self || static_cast<uint32_t>(c->r5) != us::no_block) {
            failures++;
            ADD_FAILURE() << std::hex << "step of 0x" << self << ", model expected 0x" << expected.value_or(0);
            // Thrown before the step can act, since choices taken from a model that no longer
            // matches would only add follow-on failures.
            throw std::runtime_error("diverged");
        }
        // Grow while small, shrink while large, so both the full pool and an empty tree are met.
        const bool crowded = model.list().size() > 200;
        const bool alone = model.list().size() == 1;
        // With the root alone the roll stays below 50, which leaves spawns and waits; the branches
        // from there on need a task other than the root.
        const uint32_t roll = alone ? pick(50) : pick(100);
        if (roll < (crowded ? 20u : 35u)) {
            const uint32_t count = 1 + pick(3);
            for (uint32_t k = 0; k < count; k++) {
                const uint32_t parent = pick(2) == 0 ? self : any_task(true);
                const uint32_t made = run(fn::create_child_task, parent, recorder_step);
                // The returned addresses are compared, not only success, so the order in which
                // free records are reused is checked as well. A full pool must give 0 on both
                // sides.
                EXPECT_EQ(made, model.create(parent));
                spawns++;
                full_pool_spawns += made == 0;
            }
        } else if (roll < 42) {
            // From -2 to 4 frames, so that zero and negative waits occur too.
            const int16_t frames = static_cast<int16_t>(static_cast<int32_t>(pick(7)) - 2);
            const uint32_t made = run(fn::spawn_delayed_task, recorder_step, frames);
            EXPECT_EQ(made, model.create(self));
            // A full pool gives 0, which is no entry the model could put a wait on.
            if (made != 0) {
                model.set_wait(made, frames);
            }
        } else if (roll < 50) {
            const int16_t frames = static_cast<int16_t>(static_cast<int32_t>(pick(6)) - 2);
            run(fn::wait_frames_then, recorder_step, frames);
            model.set_wait(self, frames);
        } else if (roll < (crowded ? 62u : 55u) && self != model.list()[0].addr) {
            // The root never ends itself; its roll falls through to the next branch and kills
            // another task.
            run(fn::end_current_task);
            model.kill(self);
        } else if (roll < (crowded ? 72u : 60u)) {
            const uint32_t victim = any_task(false);
            run(fn::kill_task, victim);
            model.kill(victim);
        } else if (roll < (crowded ? 80u : 63u)) {
            const uint32_t victim = any_task(true);
            run(fn::kill_task_children, victim);
            model.kill_children(victim);
        } else if (roll < (crowded ? 86u : 65u)) {
            const uint32_t victim = any_task(false);
            run(fn::kill_task_tree, victim);
            // Children first: once they are gone the kill finds no descendants and removes the
            // task at once. The other way round it would only be marked as deferred.
            model.kill_children(victim);
            model.kill(victim);
        }
    });

    // The root gets the recorder step as well, so it takes part in every frame and can refill an
    // empty tree.
    run(fn::init_fe_task_pool, recorder_step);
    expect_matches(model, -1);
    for (int frame = 0; frame < 600 && failures == 0; frame++) {
        model.start_frame();
        run(fn::run_fe_tasks);
        // This call does more than check. The model only moves when a step runs, so deferred kills
        // and waits behind the last step of the frame are still to be worked through, and the
        // lists can agree only afterwards.
        EXPECT_FALSE(model.next_recorder_call().has_value()) << "a step the model expected did not run, frame " << frame;
        expect_matches(model, frame);
        if (HasFailure()) {
            break;
        }
    }
    // Lower bounds that keep the run from passing after meeting too little of the kernel.
    EXPECT_GT(calls, 10000);
    EXPECT_GT(spawns, 2000);
    EXPECT_GT(full_pool_spawns, 0) << "the run should meet a full pool";
}

// The walk through a frame of one task that spawns and waits, as steps see it.
class TaskFrames : public FrontEndTest {
protected:
    // An idle root keeps the frames quiet, so the steps counted are those of the tasks a test
    // adds.
    TaskFrames() { run(fn::init_fe_task_pool, fn::step_idle); }
    // Runs frames until the recorder has run or the limit is reached; the frame it ran in (1 = the
    // first frame after the call), or -1.
    int frames_until_recorded(support::RoutineStub& recorder, int limit) {
        for (int frame = 1; frame <= limit; frame++) {
            run(fn::run_fe_tasks);
            // The call count covers the stub's whole life, so each measurement needs a recorder
            // that has not run yet.
            if (recorder.call_count() != 0) {
                return frame;
            }
        }
        return -1;
    }
};

TEST_F(TaskFrames, WaitsResumeInsideTheWaitStepInTheirFrame) {
    struct Case {
        int16_t frames;
        int resumes_in;
    };
    // Waits of 1 or less resume in the first frame and 4 in the fourth. The lowest 16-bit value
    // wraps on its first decrement to 32767 and resumes in frame 1 + 32767 = 32768, which the
    // limit of 40000 leaves room for.
    const Case cases[] = {{1, 1}, {0, 1}, {-3, 1}, {4, 4}, {-32768, 32768}};
    for (const Case& c : cases) {
        run(fn::init_fe_task_pool, fn::step_idle);
        const uint32_t t = run(fn::create_child_task, root_task, other_step);
        // No frame is running here, and wait_frames_then puts the wait on whatever current_task
        // names.
        put_u32(ram::current_task.addr, t);
        run(fn::wait_frames_then, recorder_step, c.frames);
        EXPECT_EQ(task(t).step().get().vram, fn::step_wait_frames.addr.vram);
        uint32_t step_while_running = 0;
        support::RoutineStub recorder(recorder_step);
        recorder.does([&](uint8_t*, recomp_context*) { step_while_running = task(t).step().get().vram; });
        EXPECT_EQ(frames_until_recorded(recorder, 40000), c.resumes_in) << c.frames;
        // resume_saved_step makes the saved step the task's own before running it.
        EXPECT_EQ(step_while_running, recorder_step.vram) << c.frames;
    }
}

TEST_F(TaskFrames, ButtonWaitResumesOnAPressOfItsController) {
    const uint32_t t = run(fn::create_child_task, root_task, other_step);
    put_u32(ram::current_task.addr, t);
    run(fn::wait_button_a_then, recorder_step, 2);
    support::RoutineStub recorder(recorder_step);
    const uint32_t pressed_of_2 = ram::controller_inputs.address_of(2) + 4;
    // Neither the right button on another controller nor every other bit on the awaited one may
    // end the wait: 0x7FFF is all but 0x8000.
    put_u16(ram::controller_inputs.address_of(1) + 4, 0x8000);
    put_u16(pressed_of_2, 0x7FFF);
    run(fn::run_fe_tasks);
    EXPECT_EQ(recorder.call_count(), 0u);
    put_u16(pressed_of_2, 0x8000);
    run(fn::run_fe_tasks);
    EXPECT_EQ(recorder.call_count(), 1u);
    // A controller number past the four records is bad data.
    run(fn::set_task_step, t, fn::step_wait_button_a);
    // For this step the wait field holds the controller number, not a frame count. The step had to
    // be set again above, because the resume had replaced it.
    task(t).wait() = 4;
    EXPECT_FATAL(run(fn::run_fe_tasks), 1, "step_wait_button_a");
}

TEST_F(TaskFrames, DeferredKillLeavesTheListTheFrameAfterItsLastChildEnds) {
    const uint32_t parent = run(fn::create_child_task, root_task, other_step);
    const uint32_t child = run(fn::create_child_task, parent, other_step);
    support::RoutineStub idle(other_step);
    run(fn::kill_task, parent);
    EXPECT_EQ(task(parent).step().get().vram, fn::step_deferred_kill.addr.vram);
    // A deferred task still counts as live until it leaves the list.
    EXPECT_EQ(u16(ram::fe_task_live_count.addr), 2);
    run(fn::run_fe_tasks);
    EXPECT_EQ(idle.call_count(), 1u) << "the child still runs";
    EXPECT_EQ(run_list(), (std::vector<uint32_t>{root_task, parent, child}));
    // The child ends itself; the parent sees no child after it in the next frame.
    idle.does([&](uint8_t*, recomp_context*) { run(fn::end_current_task); });
    // The parent comes before its child in the walk, so in this frame it still finds the child and
    // stays; only the next frame can remove it.
    run(fn::run_fe_tasks);
    EXPECT_EQ(run_list(), (std::vector<uint32_t>{root_task, parent}));
    EXPECT_EQ(u16(ram::fe_task_live_count.addr), 1);
    run(fn::run_fe_tasks);
    EXPECT_EQ(run_list(), (std::vector<uint32_t>{root_task}));
    EXPECT_EQ(u16(ram::fe_task_live_count.addr), 0);
    EXPECT_EQ(task(root_task).prev().get(), root_task);
    EXPECT_EQ(u32(ram::current_task.addr), 0u);
    // The count covers the last frame only: the root's idle step and the parent's deferred kill.
    EXPECT_EQ(u16(ram::fe_steps_run.addr), 2u);
}

TEST_F(TaskFrames, ChildKillsThatFindNoChildChangeNothing) {
    const uint32_t a = run(fn::create_child_task, root_task, other_step);
    const uint32_t b = run(fn::create_child_task, root_task, other_step);
    // The list words and the whole pool are compared byte for byte, so even a write that leaves
    // the list order unchanged would show.
    const std::vector<uint8_t> before = bytes(ram::fe_task_list_head.addr, 16);
    const std::vector<uint8_t> pool = bytes(root_task, us::ram::fe_task_pool.bytes);
    run(fn::kill_task_children, a); // the last task
    run(fn::kill_task_children, b); // its next task has the same depth
    EXPECT_EQ(bytes(root_task, us::ram::fe_task_pool.bytes), pool);
    EXPECT_EQ(bytes(ram::fe_task_list_head.addr, 16), before);
}

// With 219 live tasks every way of making one gives 0 and leaves memory as it was.
TEST_F(TaskFrames, FullPoolCreatesNothing) {
    run(fn::reset_block_pools);
    for (uint32_t i = 1; i < pool_size; i++) {
        // Parents alternate between the root and the record made just before, giving short chains
        // instead of one flat level. Naming record i - 1 works because a fresh pool hands records
        // out in address order.
        ASSERT_NE(run(fn::create_child_task, i % 3 == 0 ? root_task : task_address(i - 1), other_step), 0u);
    }
    // The spawn routines take no parent, so a live task has to be current for them.
    put_u32(ram::current_task.addr, task_address(7));
    const auto snapshot = [&] {
        std::vector<uint8_t> all = bytes(0x801E59E0, 0x801EF9E0 - 0x801E59E0); // pools, tasks, kernel words
        const std::vector<uint8_t> globals = bytes(ram::fe_task_list_head.addr, 16);
        const std::vector<uint8_t> sprites = bytes(us::ram::sprite_pool.addr, us::ram::sprite_pool.bytes);
        all.insert(all.end(), globals.begin(), globals.end());
        all.insert(all.end(), sprites.begin(), sprites.end());
        return all;
    };
    const std::vector<uint8_t> before = snapshot();
    EXPECT_EQ(run(fn::create_child_task, root_task, other_step), 0u);
    EXPECT_EQ(run(fn::spawn_task, other_step), 0u);
    EXPECT_EQ(run(fn::spawn_delayed_task, other_step, 5), 0u);
    EXPECT_EQ(run(fn::spawn_task_with_block, other_step), 0u);
    EXPECT_EQ(run(fn::spawn_task_with_blocks, other_step, 3), 0u);
    // With no record free, even a parent that is no task address gives 0 and changes nothing.
    EXPECT_EQ(run(fn::create_child_task, 0xFFFFFFFFu, other_step), 0u);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(TaskFrames, StepChangesCallWithTheRightTaskAndObject) {
    const uint32_t t = run(fn::create_child_task, root_task, other_step);
    // Different objects on the two tasks show whose object each routine hands to the step.
    task(t).object() = 0x1111;
    task(root_task).object() = 0x2222;
    support::RoutineStub recorder(recorder_step);
    put_u32(ram::current_task.addr, root_task);
    run(fn::goto_task_step_now, t, recorder_step);
    run(fn::goto_task_step_now_saving, t, recorder_step);
    EXPECT_EQ(task(t).saved_step().get().vram, recorder_step.vram);
    put_u32(ram::current_task.addr, t);
    // The old step is made different from the new one, so the saved step can be told apart:
    // other_step is what the task leaves, recorder_step what it goes to.
    task(t).step() = other_step;
    run(fn::goto_step_now_saving, recorder_step);
    EXPECT_EQ(task(t).saved_step().get().vram, other_step.vram);
    task(t).saved_step() = recorder_step;
    run(fn::resume_saved_step);
    // Three direct step changes and the resume, each running the step once at the time of the
    // call, without a frame.
    ASSERT_EQ(recorder.call_count(), 4u);
    const uint32_t objects[] = {0x2222, 0x1111, 0x1111, 0x1111}; // goto_task_step_now passes the current task's
    for (size_t i = 0; i < 4; i++) {
        EXPECT_EQ(recorder.calls()[i].arg(0), t);
        EXPECT_EQ(recorder.calls()[i].arg(1), objects[i]) << i;
    }
    task(t).saved_step() = other_step;
    EXPECT_EQ(run(fn::restore_saved_step), other_step.vram);
    EXPECT_EQ(task(t).step().get().vram, other_step.vram);
    run(fn::idle_current_task);
    EXPECT_EQ(task(t).step().get().vram, fn::step_idle.addr.vram);
    run(fn::set_script_variable_record, task_address(1));
    EXPECT_EQ(u32(ram::current_task_word.addr), task_address(1));
}

} // namespace
