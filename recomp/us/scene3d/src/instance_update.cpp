// Animation scripts of model instances and the per-frame pass over them: each built instance
// follows its figure, takes its detail level, advances its script (play windows, blends, jumps,
// loops, events, flags) and, when it carries props, has its pose written into its skeleton.
#include "us_scene3d/routines.hpp"

#include "librecomp/memory.hpp"

#include "us_common/addresses/scene3d.hpp"
#include "us_common/anim_cache.hpp"
#include "us_common/match.hpp"
#include "us_common/model_instance.hpp"
#include "us_common/numbers.hpp"
#include "us_common/routine.hpp"
#include "us_common/scene_object.hpp"

namespace us::scene3d {
namespace {

// Instance flags.
constexpr uint32_t run_bits = 0x3;
// Shares the run mask with bit 0. A script advances when the two bits read exactly 1, so setting
// this bit halts it even while bit 0 stays set.
constexpr uint32_t suspended = 0x2;
constexpr uint32_t holds_ball = 0x8;
constexpr uint32_t mirror_flag = 0x10;
// Set by script command 1 and consumed by the next pose that is applied, or dropped by command 0.
constexpr uint32_t blend_pending = 0x20;
constexpr uint32_t restart_script = 0x40;
constexpr uint32_t head_follows_look = 0x80000;
constexpr uint32_t pelvis_scaled = 0x4000000;
// Leaves out the run, mirror, blend, restart and head-look bits, so those alone do not cause a
// prop update.
constexpr uint32_t prop_flags = 0xF7FF88;
// A subset of prop_flags, so an instance posed in the pass also has its props updated.
constexpr uint32_t posed_in_pass = 0x22F08;
constexpr uint32_t paused_bit = 0x1;
constexpr uint32_t priority_flag = 0x1000000;
// Object flags.
constexpr uint32_t reached = 0x400000;
constexpr uint32_t unsorted_root = 0x80000;
constexpr uint32_t head_posed = 0x200;

constexpr int32_t last_playable_anim = 492;
// Script values are 16.16 fixed point: 0x18000 becomes 1.5.
constexpr double fixed_one = 1.0 / 65536.0;
// A script that runs this many commands without stopping has no stopping command.
constexpr uint32_t max_script_run = 4096;

bool engine_ready(uint8_t* rdram) { return ram::sine_table_pointer(rdram) != 0; }

model_instance instance_at(const routine& r, uint32_t i) {
    return r.view<model_instance>(ram::model_instances + model_instance::size * i);
}

// The mirror setting lives in the instance flags and is copied to the animation state, so this has
// to run after a change to that flag. The instance must already have its animation state.
void copy_mirror_bit(const routine& r, const model_instance& m) {
    const auto s = r.view<anim_state>(m.anim_state());
    if (m.flags() & mirror_flag) {
        s.flags() |= anim_state::mirrored;
    } else {
        s.flags() &= ~anim_state::mirrored;
    }
}

// Moves the frame one step through the play window, in either direction. Returns 0 if the frame
// was already outside the window and nothing moved, 1 if there is more to play, and 2 if this step
// reached the end. An empty window (start equal to end) gives 0 at once. Playing backward needs a
// negative step.
void step_instance_animation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_instance_animation);
    const auto m = r.arg<model_instance>();
    float cur = m.frame();
    const float start = m.window_start();
    const float end = m.window_end();
    const float step = m.frame_step();
    const float half = 0.5f * step;
    const bool forward = end >= start;
    if (forward ? (cur < start || cur >= end) : (cur > start || cur <= end)) {
        r.ret(0);
        return;
    }
    cur += step;
    m.frame() = cur;
    // Looks half a step ahead, so a remainder of half a step or less is absorbed by landing on the
    // end. From 0 to 5 with step 2 the frame goes 0, 2, then 4, where 4 + 1 is not below 5, so it
    // becomes 5 and the result is 2.
    if (forward ? cur + half < end : end < cur + half) {
        r.ret(1);
        return;
    }
    m.frame() = end;
    r.ret(2);
}

uint32_t script_target(const model_instance& m, uint32_t target) {
    // Scripts live in main memory or an overlay; anything else runs the motion library's default.
    if ((target & 0x80000000u) == 0) {
        target = ram::default_instance_script;
        // The loop point is replaced too, otherwise a later command 9 would jump to the rejected
        // address.
        m.script_loop() = target;
    }
    return target;
}

// Runs commands from the script pointer until one that stops, and leaves the pointer where the
// next run resumes.
void run_script(const routine& r, const model_instance& m) {
    // Each command is two words: the operation in the upper half of the first, a signed argument
    // in its lower half, and a value in the second. 0x0002FFFF is operation 2 with argument -1.
    // Operations 0, 2, 6 and 8 stop the run, and the others fall through to the next command
    // within the same update.
    uint32_t at = m.script();
    for (uint32_t run = 0;; run++) {
        if (run == max_script_run) {
            r.fatal("the script of instance 0x%08X runs %u commands without stopping\n", m.addr(), max_script_run);
        }
        const mem_span<uint32_t> command = r.span<uint32_t>(at, 2);
        const uint32_t op = command[0] >> 16;
        const auto argument = static_cast<int16_t>(command[0] & 0xFFFF);
        const auto value = static_cast<int32_t>(command[1].get());
        const double fixed = static_cast<double>(value) * fixed_one;
        uint32_t next = at + 8;
        bool stop = false;
        switch (op) {
        // Holds a single frame. The empty window makes the next step return 0, so the script moves
        // on at the next update unless it is halted. Clearing the pending blend makes the switch
        // immediate.
        case 0:
            m.anim_id() = argument;
            m.flags() &= ~blend_pending;
            m.window_start() = static_cast<float>(fixed);
            m.frame() = static_cast<float>(fixed);
            m.window_end() = static_cast<float>(fixed);
            stop = true;
            break;
        // Switches animation with a blend. The frame is set to -1, and negative frames stand for
        // the time spent blending. The run continues, so a following command sets the step that
        // carries the frame towards zero.
        case 1: {
            // A negative frame means that an earlier blend is still under way. Its saved source
            // animation and frame are then kept, since a negative frame is no position in an
            // animation.
            if (m.frame() >= 0.0f) {
                const auto s = r.view<anim_state>(m.anim_state());
                m.saved_mirror() = (m.flags() >> 4) & 1;
                const uint32_t old_id = m.anim_id_bits() & 0xFFFF;
                s.previous_anim() = static_cast<int16_t>(old_id);
                const auto last = static_cast<float>(r.span<uint16_t>(ram::anim_last_frames, ram::anim_count)[old_id].get());
                const float frame = m.frame();
                // Keeps the source frame within the old animation's last frame.
                s.previous_anim_frame() = frame < last ? frame : last;
            }
            m.anim_id() = argument;
            m.flags() |= blend_pending;
            m.frame() = -1.0f;
            m.window_start() = -1.0f;
            m.window_end() = -0.00001f;
            m.blend_frames() = trunc_w(fixed);
            break;
        }
        // Plays on to the argument frame: argument 10 with value 0x8000 runs to frame 10 at half a
        // frame per update. The window start is not set here but comes from the previous window's
        // end or from the blend. The first step is taken at once, so no update is lost between
        // windows.
        case 2:
            m.window_end() = static_cast<float>(argument);
            m.frame_step() = static_cast<float>(fixed);
            r.call(fn::step_instance_animation, m.addr());
            stop = true;
            break;
        case 3:
            // The jump counts commands from this one, not from the next: 1 goes to the following
            // command and -2 goes back 16 bytes, through unsigned wraparound. A jump of 0 repeats
            // itself until the run limit ends it.
            next = script_target(m, at + 8 * static_cast<uint32_t>(value));
            break;
        case 4:
            // The target also becomes the loop point for command 9. It is stored first, so that
            // script_target can still replace it with the default.
            m.script_loop() = static_cast<uint32_t>(value);
            next = script_target(m, static_cast<uint32_t>(value));
            break;
        case 5:
            m.event_value() = value;
            break;
        case 6:
            // The pointer stays on this command, so a script that is set running again without a
            // restart halts here once more.
            next = at;
            m.flags() &= ~run_bits;
            stop = true;
            break;
        case 7:
            m.flags() |= static_cast<uint32_t>(value);
            // The value may contain the mirror bit, which the animation state has to follow.
            copy_mirror_bit(r, m);
            break;
        // Plays out a blend over the given number of updates. A value of 0x40000 is 4, so the step
        // is 0.25 and the frame goes from -1 through -0.75, -0.5 and -0.25, then lands on the
        // window end just below zero.
        case 8:
            m.window_end() = -0.0001f;
            m.frame_step() = static_cast<float>(1.0 / fixed);
            r.call(fn::step_instance_animation, m.addr());
            stop = true;
            break;
        case 9:
            next = m.script_loop();
            break;
        case 10:
            m.flags() &= ~static_cast<uint32_t>(value);
            copy_mirror_bit(r, m);
            break;
        default:
            break;
        }
        // Advances before the stop test, so operations 0, 2 and 8 leave the pointer on the command
        // after them.
        at = next;
        if (stop) {
            break;
        }
    }
    m.script() = at;
}

// Steps the current window and runs further commands once it is used up. Nothing moves while the
// instance is halted or the global pause bit is set.
void update_script(const routine& r, const model_instance& m) {
    if ((m.flags() & run_bits) != 1 || (ram::instance_control(r.rdram()) & paused_bit) != 0) {
        return;
    }
    if (m.flags() & restart_script) {
        // A fresh script runs its first commands without stepping, because the window still holds
        // no playable range.
        m.flags() &= ~restart_script;
        run_script(r, m);
        return;
    }
    switch (r.call(fn::step_instance_animation, m.addr())) {
    case 0:
        // The next window starts where the last one ended, and this decides its direction: after
        // ending at 10, a command to play to 4 runs backward.
        m.window_start() = m.window_end().get();
        run_script(r, m);
        break;
    case 2: {
        // An event right after a finished window is taken at once.
        const mem_span<uint32_t> command = r.span<uint32_t>(m.script(), 2);
        // Otherwise the event would wait for the next update, when the step returns 0. The pointer
        // moves past it so that it is not taken twice. Other commands are left for that later run.
        if ((command[0] >> 16) == 5) {
            m.event_value() = static_cast<int32_t>(command[1].get());
            m.script() += 8;
        }
        break;
    }
    default:
        break;
    }
}

void start_instance_script(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_instance_script);
    const auto [m, script] = r.args<model_instance, uint32_t>();
    m.flags() |= restart_script;
    // While paused, the run bit is left as it was, but the restart request stays set for when the
    // script may run.
    if ((ram::instance_control(rdram) & paused_bit) == 0) {
        m.flags() |= restart_script | 1;
    }
    m.flags() &= ~suspended;
    m.script() = script;
    m.script_loop() = script;
    if ((script & 0x80000000u) == 0) {
        m.script() = ram::default_instance_script;
        m.script_loop() = ram::default_instance_script;
    }
    // The current frame is not reset, so a script that opens with a blend can still save it as the
    // blend's source.
    m.window_end() = 0.0f;
    m.window_start() = 0.0f;
    m.frame_step() = 0.0f;
}

// A node's forward and up vectors lie together from +0x2C.
constexpr uint32_t forward_offset = 0x2C;
constexpr uint32_t up_offset = 0x38;

// Copies six floats, so the up vector comes from the record after the forward one. Record 4 reads
// bytes 48 to 71 of the pose and fills +0x2C to +0x43 of the node.
void write_orientation(const routine& r, uint32_t node, uint32_t pose, uint32_t forward_record) {
    r.require(node + forward_offset, 24);
    for (uint32_t i = 0; i < 6; i++) {
        recomp::store_f32(r.rdram(), node + forward_offset + 4 * i, recomp::load_f32(r.rdram(), pose + 12 * forward_record + 4 * i));
    }
}

void write_position(const scene_node& o, const mem_span<float>& pose, uint32_t record) {
    o.x() = pose[3 * record] * 10.0f;
    o.y() = pose[3 * record + 1] * 10.0f;
    o.z() = pose[3 * record + 2] * 10.0f;
}

// The root takes the instance's forward and up vectors.
void copy_orientation(const routine& r, const model_instance& m, const scene_object& root) {
    const mem_span<float> forward = r.span<float>(root.addr() + forward_offset, 3);
    const mem_span<float> up = r.span<float>(root.addr() + up_offset, 3);
    for (uint32_t axis = 0; axis < 3; axis++) {
        forward[axis] = m.forward(axis).get();
        up[axis] = m.up(axis).get();
    }
}

// Evaluates the instance's animation and writes the result into the skeleton. Returns without
// touching anything until the root carries the reached flag, because the world position copied
// below is read from the root.
void apply_instance_pose(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_instance_pose);
    const auto m = r.arg<model_instance>();
    const auto root = r.view<scene_object>(m.node(0));
    if ((root.flags() & reached) == 0) {
        return;
    }
    // Ids of 493 and above are replaced by 492 in the record itself, before the id is used.
    if (m.anim_id() >= last_playable_anim + 1) {
        m.anim_id() = last_playable_anim;
    }
    const uint32_t state = m.anim_state();
    if (m.flags() & blend_pending) {
        r.call(fn::blend_to_animation, state, m.anim_id().get(), static_cast<float>(m.blend_frames().get()));
        // Cleared once handed over, so that the blend is not started again on the next pose.
        m.flags() &= ~blend_pending;
    }
    r.call(fn::select_animation, state, m.anim_id().get());
    r.call(fn::evaluate_animation, state, m.frame().get());
    const uint32_t pose_addr = r.call(fn::get_anim_pose, state);
    // The root's copied world position and the instance's orientation.
    const mem_span<float> world = r.span<float>(m.addr() + 0xAC, 3);
    world[0] = root.word_60_float();
    world[1] = root.word_64_float();
    world[2] = root.word_68_float();
    copy_orientation(r, m, root);
    const auto companion = r.view<scene_object>(m.companion());
    const mem_span<uint32_t> block = r.span<uint32_t>(companion.object_block(), 5);
    const mem_span<uint32_t> copy = r.span<uint32_t>(m.addr() + 0xA0, 3);
    for (uint32_t i = 0; i < 3; i++) {
        copy[i] = block[2 + i].get();
    }
    // Collects the flags of the instances posed so far, until clear_prop_frame_flags empties the
    // word.
    ram::prop_frame_flags(rdram) |= m.flags().get();
    if (m.flags() & prop_flags) {
        r.call(fn::update_instance_props, m.addr(), root.addr(), pose_addr);
    }

    // The 41 records are exactly what the loop below needs: the last node, 18, reads records 39
    // and 40.
    const mem_span<float> pose = r.span<float>(pose_addr, 3 * 41);
    const uint32_t flags = m.flags();
    const auto pelvis = r.view<scene_node>(m.node(1));
    write_position(pelvis, pose, 3);
    write_orientation(r, pelvis.addr(), pose_addr, 4);
    if (flags & pelvis_scaled) {
        // Cancels the root's vertical scale for this offset. At the usual scale of 0.01 the
        // divisor is 1, and at 0.02 the offset is halved.
        pelvis.y() = pelvis.y() / (root.scale_y() * 100.0f);
    }
    const auto head = r.view<scene_node>(m.node(2));
    write_position(head, pose, 6);
    if (flags & head_follows_look) {
        head.flags() |= head_posed;
        // The head takes its direction from the look vector instead of the animation. The zero
        // height keeps it level.
        head.forward_x() = m.look(2).get();
        head.forward_y() = 0.0f;
        head.forward_z() = m.look(0).get();
        head.up_x() = 0.0f;
        head.up_y() = -1.0f;
        head.up_z() = 0.0f;
    } else {
        head.flags() &= ~head_posed;
        write_orientation(r, head.addr(), pose_addr, 7);
    }
    // The remaining nodes only turn. Their positions stay as link_skeleton set them, and each
    // takes a pair of records: node 3 uses 9 and 10, node 4 uses 11 and 12.
    for (uint32_t j = 3; j < model_instance::node_count; j++) {
        r.require(m.node(j), scene_node::size);
        write_orientation(r, m.node(j), pose_addr, 9 + 2 * (j - 3));
    }
}

void follow_figure(const routine& r, const model_instance& m, const scene_object& root) {
    root.x() = m.position(0).get();
    root.y() = m.position(1).get();
    root.z() = m.position(2).get();
    copy_orientation(r, m, root);
    const uint32_t ball = ram::ball_object(r.rdram());
    // A held ball is moved to the holder's position, and the match's own ball position is updated
    // with it so that the two agree.
    if ((m.flags() & holds_ball) && ball != 0) {
        const auto b = r.view<scene_object>(ball);
        b.x() = m.position(0).get();
        b.y() = m.position(1).get();
        b.z() = m.position(2).get();
        const mem_span<float> match_ball = r.span<float>(ram::ball_addr, 3);
        match_ball[0] = b.x().get();
        match_ball[1] = b.y().get();
        match_ball[2] = b.z().get();
    }
}

void choose_frame_level(const routine& r, const model_instance& m, const scene_object& root) {
    uint8_t* rdram = r.rdram();
    int32_t level = static_cast<int32_t>(r.call(fn::choose_detail_level, static_cast<float>(root.depth_key().get())));
    const uint32_t control = ram::instance_control(rdram);
    if ((control & 0x4) != 0 || m.variant() >= 2) {
        const int32_t base = ram::base_lod_level(rdram);
        // Lowers the level by two but not below the base: with a base of 1, level 4 becomes 2 and
        // level 2 becomes 1.
        level = level - 2 > base ? level - 2 : base;
        root.flags() |= unsorted_root;
    } else if ((m.flags() & priority_flag) != 0 && ram::lod_priority_count(rdram) <= 6) {
        ram::lod_priority_count(rdram) += 1;
        root.flags() |= unsorted_root;
    } else {
        root.flags() &= ~unsorted_root;
    }
    // The detail level is applied again if the level, the instance flags or the control word
    // differ from their recorded values.
    if (level != m.detail_level() || m.flags() != m.last_flags() || control != ram::instance_control_copy(rdram)) {
        r.call(fn::set_instance_detail_level, m.addr(), level);
        m.detail_level() = level;
    }
}

void run_model_instance_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_model_instance_frame);
    if (!engine_ready(rdram)) {
        return;
    }
    const auto m = r.arg<model_instance>();
    const auto root = r.view<scene_object>(m.node(0));
    // A root that has been reached has a depth to choose a level from. Until then it is just
    // placed at the figure's position. The script advances in both cases.
    if (root.flags() & reached) {
        choose_frame_level(r, m, root);
    } else {
        follow_figure(r, m, root);
    }
    update_script(r, m);
}

void clear_prop_frame_flags(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_prop_frame_flags);
    ram::prop_frame_flags(rdram) = 0;
    ram::lod_priority_count(rdram) = 0;
}

// Brings a single instance up to date outside the full pass. It leaves the frame-wide flags and
// the priority count alone.
void refresh_model_instance(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::refresh_model_instance);
    const auto m = r.arg<model_instance>();
    if (m.flags() & model_instance::built) {
        copy_mirror_bit(r, m);
        r.call(fn::run_model_instance_frame, m.addr());
    }
    m.last_flags() = m.flags().get();
}

void update_model_instances(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_model_instances);
    // Cleared even when the engine is not ready and the rest of the pass is skipped.
    ram::instance_update_word(rdram) = 0;
    if (!engine_ready(rdram)) {
        return;
    }
    // Has to come before the loop, which adds to both the flag word and the priority count.
    r.call(fn::clear_prop_frame_flags);
    ram::instance_frame_counter(rdram) += 1;
    for (uint32_t i = 0; i < ram::model_instance_count; i++) {
        const model_instance m = instance_at(r, i);
        if ((m.flags() & model_instance::built) == 0) {
            continue;
        }
        const auto root = r.view<scene_object>(m.node(0));
        // Set here for every built instance, since the frame routine copies the position only for
        // roots that have not been reached.
        root.x() = m.position(0).get();
        root.y() = m.position(1).get();
        root.z() = m.position(2).get();
        copy_mirror_bit(r, m);
        r.call(fn::run_model_instance_frame, m.addr());
        // Tested after the frame routine, so flags that the script changed in this update already
        // count.
        if (m.flags() & posed_in_pass) {
            r.call(fn::apply_instance_pose, m.addr());
        }
    }
}

} // namespace

routine_table instance_update_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(step_instance_animation),  US_ROUTINE(apply_instance_pose),
        US_ROUTINE(start_instance_script),    US_ROUTINE(run_model_instance_frame),
        US_ROUTINE(clear_prop_frame_flags),   US_ROUTINE(refresh_model_instance),
        US_ROUTINE(update_model_instances),
    };
    return {main_segment, table};
}

} // namespace us::scene3d
