// Front-end sprites: a sprite record from block pool 1 owned by a sprite task and paired with a
// motion record from pool 0; their set-up, creation, copying and release, and the sprite task's
// step, which runs the sprite's program script.
#include "us_frontend/routines.hpp"

#include "sprite_links.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"

namespace us::frontend {
namespace {

// Byte length of 220 motion records, the amount reset_sprite_scripts clears.
constexpr uint32_t motion_pool_bytes = 220 * sprite_motion::size;
constexpr int16_t motion_pool = 0;
// Everything but bit 15: draw options of 0x8123 are passed on as 0x0123, so the receiving sprite
// always ends up with that bit clear.
constexpr uint16_t draw_flags_copied = 0x7FFF;
constexpr uint32_t mirror_flags = motion_flag::mirror_x | motion_flag::mirror_y;

// Zeroes the motion records in bulk instead of releasing them one by one. Pool links, owners and
// program scripts go too, which init_sprite_motion leaves alone.
void reset_sprite_scripts(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s17::fn::reset_sprite_scripts);
    r.call<void>(engine::fn::clear_bytes, ram::motion_block_pool, motion_pool_bytes);
    ram::script_slot(rdram) = 0;
    ram::script_register(rdram) = 0;
    r.call<void>(fn::clear_fe_flags_a);
    r.call<void>(fn::clear_fe_flags_b);
}

// The pool link, owner, program script, motion word and command restart stay as they were:
// a recycled record keeps its command-script wait and restart pointer until a command starts.
void init_sprite_motion(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_sprite_motion);
    const sprite_motion m = r.arg<sprite_motion>();
    // Both scripts get a default, so the record has something to point at before a real script is
    // set.
    m.motion_script() = ram::default_motion_script;
    m.command_script() = ram::default_command_script;
    // This is one shared value, not a field of the record, so setting up or releasing any sprite's
    // motion zeroes it for every other user.
    ram::script_register(rdram) = 0;
    m.x_word() = 0;
    m.y_word() = 0;
    m.flags() = motion_flag::initial;
    const mem_span<uint16_t> halves = r.span<uint16_t>(m.addr() + sprite_motion::motion_halfwords_offset,
                                                       sprite_motion::motion_halfwords);
    for (uint32_t i = 0; i < halves.size(); i++) {
        halves[i] = 0;
    }
    for (uint32_t c = 0; c < 4; c++) {
        m.colour_step(c) = 0;
    }
}

// A record is taken only for a sprite that has none: taking one for a sprite that keeps its own
// would lose it until the next screen.
void alloc_sprite_motion(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::alloc_sprite_motion);
    const sprite_record s = r.arg<sprite_record>();
    // The result is 1 only when a record was newly taken. A 0 means either that the sprite had one
    // already or that the pool is empty, so callers who need to know must look at motion_record
    // itself.
    if (s.motion_record() != no_record) {
        r.ret(0);
        return;
    }
    const uint32_t m = r.call(fn::alloc_pool_block, motion_pool);
    if (m == no_block) {
        r.ret(0);
        return;
    }
    s.motion_record() = m;
    r.ret(1);
}

void attach_sprite_motion(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::attach_sprite_motion);
    const auto [task, s] = r.args<uint32_t, sprite_record>();
    const uint32_t taken = r.call(fn::alloc_sprite_motion, s.addr());
    // The owner is written for a record the sprite already held as well as for a new one; only an
    // empty pool leaves nothing to mark. The return value still tells just whether a record was
    // taken.
    if (s.motion_record() != no_record) {
        motion_of(r, s).owner_task() = task;
    }
    r.ret(taken);
}

// Gives the record back and returns 1, or returns 0 if the sprite has none, which makes a second
// release harmless.
void release_sprite_motion(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::release_sprite_motion);
    const sprite_record s = r.arg<sprite_record>();
    const uint32_t m = s.motion_record();
    if (m == no_record) {
        r.ret(0);
        return;
    }
    r.call(fn::free_pool_block, motion_pool, m);
    // The record is reset after it has gone back to the pool. That works because
    // init_sprite_motion leaves the pool link as it is; it leaves the owner too, hence the
    // separate clear below.
    r.call<void>(fn::init_sprite_motion, m);
    r.view<sprite_motion>(m).owner_task() = 0;
    // Without this the sprite would keep pointing at a freed record, and alloc_sprite_motion would
    // refuse to give it a new one.
    s.motion_record() = no_record;
    r.ret(1);
}

// Copies the look and the place only. The target's chain link and motion record are not written,
// so a block already linked into a task's chain can be overwritten without breaking the chain, and
// two sprites never come to share a motion record this way.
void copy_sprite_record(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::copy_sprite_record);
    const auto [a, b] = r.args<sprite_record, sprite_record>();
    b.draw_state() = a.draw_state();
    b.layer() = a.layer();
    b.sort_key() = a.sort_key();
    b.render_options() = a.render_options();
    b.prim_colour_low() = a.prim_colour_low();
    b.red() = a.red();
    b.green() = a.green();
    b.blue() = a.blue();
    b.alpha() = a.alpha();
    b.image() = a.image();
    b.word_18() = a.word_18();
    b.draw_options() = a.draw_options() & draw_flags_copied;
    b.x_word() = a.x_word();
    b.y_word() = a.y_word();
    b.scale_x() = a.scale_x();
    b.scale_y() = a.scale_y();
    b.image_word() = a.image_word();
}

void copy_parent_mirror_flags(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::copy_parent_mirror_flags);
    const sprite_motion m = r.arg<sprite_motion>();
    // The whole flags word is replaced: the parent's two mirror bits are taken over and every
    // other flag of this record becomes clear.
    m.flags() = motion_of(r, parent_sprite(r, m)).flags() & mirror_flags;
}

void copy_parent_draw_bits(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::copy_parent_draw_bits);
    const sprite_record s = r.arg<sprite_record>();
    // The parent is found through the sprite's own motion record, so the sprite must have one.
    // Only the bits in parent_draw_bits change; the rest of the render options stay the sprite's
    // own.
    const uint32_t parent_bits = parent_sprite(r, motion_of(r, s)).render_options() & sprite_record::parent_draw_bits;
    s.render_options() = (s.render_options() & ~sprite_record::parent_draw_bits) | parent_bits;
}

// The position is kept as a start and a current value in the motion record and again in the sprite
// record. All are set together so that motion and drawing agree, and the fractions are cleared so
// that the sprite stands exactly on the given point.
void set_fe_sprite_position(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_fe_sprite_position);
    const auto [s, x, y] = r.args<sprite_record, int16_t, int16_t>();
    const sprite_motion m = motion_of(r, s);
    m.start_x() = x;
    m.x() = x;
    s.x() = x;
    m.start_y() = y;
    m.y() = y;
    s.y() = y;
    m.x_fraction() = 0;
    m.y_fraction() = 0;
}

// A task with a sprite record and a motion record, or 0 with nothing left behind: without a
// free motion record the new task is killed again, as when no task or sprite record is free.
void create_sprite_task_at(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_sprite_task_at);
    const auto [parent, step, x, y] = r.args<uint32_t, fn_addr, int16_t, int16_t>();
    const uint32_t task = r.call(fn::create_child_task_with_block, parent, step);
    if (task == 0) {
        r.ret(0);
        return;
    }
    const sprite_record s = r.view<sprite_record>(r.view<fe_task>(task).object());
    r.call(fn::attach_sprite_motion, task, s.addr());
    // The record itself is tested rather than the result of attach_sprite_motion, whose 0 does not
    // tell a failure from a sprite that already had one.
    if (s.motion_record() == no_record) {
        r.call<void>(fn::kill_task, task);
        r.ret(0);
        return;
    }
    // The order matters here: init_sprite_motion zeroes the position words, so the position has to
    // be set after it. The owner written by attach_sprite_motion survives, as the set-up does not
    // touch it.
    r.call<void>(fn::init_sprite_motion, s.motion_record().get());
    r.call<void>(fn::set_fe_sprite_position, s.addr(), x, y);
    r.ret(task);
}

// Creates the sprite at (0, 0) and gives it its program. Returns the task, or 0 when creation
// failed, in which case no program is set.
uint32_t sprite_task_under(const routine& r, uint32_t parent, uint32_t program) {
    const uint32_t task = r.call(fn::create_sprite_task_at, parent, fn::step_sprite_task, int16_t{0}, int16_t{0});
    if (task != 0) {
        r.call<void>(fn::set_sprite_program, r.view<fe_task>(task).object().get(), program);
    }
    return task;
}

void create_sprite_task_under(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_sprite_task_under);
    const auto [parent, program] = r.args<uint32_t, uint32_t>();
    r.ret(sprite_task_under(r, parent, program));
}

// Same as create_sprite_task_under, with the task now running as the parent.
void create_sprite_task(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_sprite_task);
    r.ret(sprite_task_under(r, ram::current_task(rdram), r.arg<uint32_t>()));
}

void set_sprite_program(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_sprite_program);
    const auto [s, program] = r.args<sprite_record, uint32_t>();
    // Only the program pointer changes; position, flags and the other scripts stay. The sprite
    // must already have its motion record.
    motion_of(r, s).program_script() = program;
}

// The child starts at the parent's current position and hangs under the task that owns the
// parent's motion record, so that owner must have been set. Unlike sprite_task_under, this returns
// the address of the sprite record and not of the task.
uint32_t child_sprite(const routine& r, const sprite_motion& parent, uint32_t program) {
    const uint32_t task = r.call(fn::create_sprite_task_at, parent.owner_task().get(), fn::step_sprite_task,
                                 parent.x().get(), parent.y().get());
    if (task == 0) {
        return 0;
    }
    const sprite_record s = r.view<sprite_record>(r.view<fe_task>(task).object());
    motion_of(r, s).program_script() = program;
    return s.addr();
}

void create_child_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_child_sprite);
    const auto [parent, program] = r.args<sprite_motion, uint32_t>();
    r.ret(child_sprite(r, parent, program));
}

// The child draws in the order source's place: it takes that sprite's draw flags.
uint32_t ordered_child_sprite(const routine& r, const sprite_record& order, const sprite_motion& parent, uint32_t program) {
    const uint32_t s = child_sprite(r, parent, program);
    if (s != 0) {
        r.view<sprite_record>(s).draw_options() = order.draw_options() & draw_flags_copied;
    }
    return s;
}

void create_child_sprite_ordered(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_child_sprite_ordered);
    const auto [order, parent, program] = r.args<sprite_record, sprite_motion, uint32_t>();
    r.ret(ordered_child_sprite(r, order, parent, program));
}

// The parameter is stored once the child exists and its motion record has been set up. When no
// child could be made the parameter is dropped and 0 is returned.
void create_child_sprite_ordered_param(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_child_sprite_ordered_param);
    const auto [order, parent, program, parameter] = r.args<sprite_record, sprite_motion, uint32_t, uint16_t>();
    const uint32_t s = ordered_child_sprite(r, order, parent, program);
    if (s != 0) {
        motion_of(r, r.view<sprite_record>(s)).parameter() = parameter;
    }
    r.ret(s);
}

void step_sprite_task(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_sprite_task);
    const sprite_record s = std::get<1>(r.args<uint32_t, sprite_record>());
    // The motion record is looked up afresh on each run and passed along with the sprite.
    r.call<void>(fn::run_sprite_program, s.addr(), s.motion_record().get());
}

// Turns the running task into a sprite task in place. Its object must already be a sprite with a
// motion record, and apart from the program nothing in that record is written, so the sprite
// carries on from where it stands.
void become_sprite_task(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::become_sprite_task);
    const uint32_t program = r.arg<uint32_t>();
    const fe_task t = r.view<fe_task>(ram::current_task(rdram));
    motion_of(r, r.view<sprite_record>(t.object())).program_script() = program;
    r.call<void>(fn::set_next_step, fn::step_sprite_task);
}

// Leaves the program script alone, so the task goes on with the one its motion record already
// holds; become_sprite_task is the variant that sets a new one.
void continue_as_sprite_task(uint8_t* rdram, recomp_context* ctx) {
    routine(rdram, ctx, fn::continue_as_sprite_task).call<void>(fn::set_next_step, fn::step_sprite_task);
}

} // namespace

// The first entry names its own section, s17, because reset_sprite_scripts is declared there; the
// table as a whole is returned under the front end's kernel section.
routine_table sprite_routines() {
    static constexpr routine_entry table[] = {
        US_SECTION_ROUTINE(s17, reset_sprite_scripts),
        US_ROUTINE(release_sprite_motion),
        US_ROUTINE(alloc_sprite_motion),
        US_ROUTINE(init_sprite_motion),
        US_ROUTINE(copy_sprite_record),
        US_ROUTINE(step_sprite_task),
        US_ROUTINE(copy_parent_mirror_flags),
        US_ROUTINE(copy_parent_draw_bits),
        US_ROUTINE(create_sprite_task),
        US_ROUTINE(create_sprite_task_under),
        US_ROUTINE(set_sprite_program),
        US_ROUTINE(create_sprite_task_at),
        US_ROUTINE(attach_sprite_motion),
        US_ROUTINE(create_child_sprite),
        US_ROUTINE(create_child_sprite_ordered),
        US_ROUTINE(create_child_sprite_ordered_param),
        US_ROUTINE(become_sprite_task),
        US_ROUTINE(continue_as_sprite_task),
        US_ROUTINE(set_fe_sprite_position),
    };
    return {front_end_kernel_section, table};
}

} // namespace us::frontend
