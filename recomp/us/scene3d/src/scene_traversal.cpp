// The frame's walk of the scene tree: roots ordered by a depth key (an unsorted group first, the
// rest by a three-pass decimal radix sort), each visible object given a world matrix in the
// frame's half of the matrix buffer, its hook run and its node filed in one of 256 draw lists.
// A model's nodes are chained as one run that continues its root's draw-list node.
#include "us_scene3d/routines.hpp"

#include "us_common/addresses/scene3d.hpp"
#include "us_common/model_instance.hpp"
#include "us_common/numbers.hpp"
#include "us_common/routine.hpp"
#include "us_common/scene_object.hpp"
#include "cameras.hpp"
#include "node_chain.hpp"
#include "tree_nesting.hpp"

namespace us::scene3d {
namespace {

constexpr uint32_t matrix_bytes = 64;
// A model root needs room for its whole skeleton before it starts.
constexpr uint32_t model_matrices = 25;
// A node is two words, the object's address and then the address of the next node, with 0 ending
// the list.
constexpr uint32_t node_bytes = 8;
// One bucket for each decimal digit; the sort borrows draw lists 0 to 9 for them.
constexpr uint32_t buckets = 10;

// Object flags the walk acts on.
constexpr uint32_t reached = 0x00400000;
constexpr uint32_t culled_root = 0x20000000;
// A mask of two bits, either of which is enough. It contains the hook_only bit, so hook-only roots
// are kept out of the depth sort.
constexpr uint32_t unsorted = 0x00080800;
constexpr uint32_t copies_position = 0x00040000;
constexpr uint32_t needs_orientation = 0x00018000;
constexpr uint32_t visible = 0x00004000;
// Any of the three bits selects the z depth; hook_only and second_pass_key are two of them.
constexpr uint32_t depth_from_z = 0x00001880;
constexpr uint32_t hook_only = 0x00000800;
constexpr uint32_t joint_position = 0x00000400;
// This is also the top bit of the low byte that picks the draw list, so objects with it go to
// lists 128 to 255.
constexpr uint32_t second_pass_key = 0x00000080;
constexpr uint16_t model_root = 0x1;
constexpr uint32_t posed_elsewhere = 0x22F08;
constexpr uint32_t never_culled_anims = 0x1D2; // animations 466 and 467
constexpr uint32_t two_cameras = 0x2;
constexpr uint32_t rescan_roots = 0x1;

// Each recursive walk counts its own depth, so a flag clear started from inside a tree walk does
// not use up the tree walk's allowance.
thread_local uint32_t tree_depth = 0;
thread_local uint32_t model_depth = 0;
thread_local uint32_t flag_depth = 0;
thread_local uint32_t hook_depth = 0;

mem_ref<uint32_t> first_node(const routine& r, uint32_t list) {
    return r.span<uint32_t>(ram::draw_list_first, ram::draw_list_count)[list];
}
mem_ref<uint32_t> last_node(const routine& r, uint32_t list) {
    return r.span<uint32_t>(ram::draw_list_last, ram::draw_list_count)[list];
}

// Clearing the heads is enough: a tail is followed only when its list has a head, so stale tails
// do no harm.
void empty_draw_lists(const routine& r) {
    const mem_span<uint32_t> first = r.span<uint32_t>(ram::draw_list_first, ram::draw_list_count);
    for (uint32_t k = 0; k < ram::draw_list_count; k++) {
        first[k] = 0;
    }
}

// An object holds two matrix addresses, one for each half of the buffer. The low bit of the frame
// index picks the one to use, and the other frame's address is left alone.
mem_ref<uint32_t> matrix_word_of(const routine& r, uint32_t object) {
    return r.span<uint32_t>(object + 0x18, 2)[ram::frame_buffer_index(r.rdram()) & 1];
}

// Has to run before a frame's walk, so that matrices are taken from the start of that frame's
// half. The end address is exclusive.
void reset_frame_matrices(uint8_t* rdram, recomp_context*) {
    const uint32_t start = ram::frame_matrix_halves + ram::frame_matrix_half_bytes * (ram::frame_buffer_index(rdram) & 1);
    ram::next_frame_matrix(rdram) = start;
    ram::frame_matrix_end(rdram) = start + ram::frame_matrix_half_bytes;
}

void alloc_frame_matrix(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::alloc_frame_matrix);
    const uint32_t next = ram::next_frame_matrix(rdram);
    // The test looks at the start address alone, so it relies on a half being a whole number of
    // 64-byte matrices. When the half is used up the pointer stays put and the caller gets 0.
    if (next < ram::frame_matrix_end(rdram)) {
        ram::next_frame_matrix(rdram) = next + matrix_bytes;
        r.ret(next);
        return;
    }
    r.ret(0u);
}

void is_frame_matrix_space_low(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_frame_matrix_space_low);
    const uint32_t left = ram::frame_matrix_end(rdram) - ram::next_frame_matrix(rdram);
    // The threshold is 25 * 64 = 1600 bytes, and exactly 1600 left still counts as enough. The
    // difference is unsigned, so the next address must not have passed the end.
    r.ret(left < model_matrices * matrix_bytes ? 1 : 0);
}

// Each record of a subtree, then the record's following siblings, in walk order: the first
// child's walk, then the next sibling's, each one level deeper.
template <typename Each>
void walk_tree(const routine& r, uint32_t& depth, uint32_t record, const char* walk, Each each) {
    const tree_nesting nesting(r, depth, record, walk);
    const auto o = r.view<scene_node>(record);
    // A false result skips the record's children but not its siblings. The links are read after
    // the callback, so a hook that changes them changes the walk.
    if (each(o) && o.first_child() != 0) {
        walk_tree(r, depth, o.first_child(), walk, each);
    }
    if (o.next() != 0) {
        walk_tree(r, depth, o.next(), walk, each);
    }
}

// The siblings that follow the given object are cleared too, not just its own subtree.
void clear_reached_flags(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_reached_flags);
    const uint32_t first = r.arg<uint32_t>();
    if (first == 0) {
        return;
    }
    walk_tree(r, flag_depth, first, "flag clears", [](const scene_node& o) {
        o.flags() &= ~reached;
        return true;
    });
}

void call_hook(const routine& r, const scene_node& o) {
    // A record with the node flag is a plain scene_node without a hook to read, so this test must
    // come before the scene_object view.
    if ((o.flags() & scene_flags::node) != 0) {
        return;
    }
    const uint32_t hook = r.view<scene_object>(o.addr()).hook();
    if (hook != 0) {
        r.call(fn_addr{hook}, o.addr());
    }
}

void run_tree_hooks(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_tree_hooks);
    const uint32_t first = r.arg<uint32_t>();
    if (first == 0) {
        return;
    }
    walk_tree(r, hook_depth, first, "hook runs", [&](const scene_node& o) {
        o.flags() &= ~reached;
        call_hook(r, o);
        // The flags are read again after the hook. If the hook released the object, its children
        // are not visited, while its siblings still are.
        return (o.flags() & scene_flags::in_use) != 0;
    });
}

void append_to_draw_list(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::append_to_draw_list);
    const auto [list, object] = r.args<uint32_t, uint32_t>();
    r.require_index(list, ram::draw_list_count, "draw list");
    const uint32_t node = ram::next_draw_node(rdram);
    // The old tail must be linked before the tail is overwritten. For nodes taken at A and A + 8,
    // the first sets head and tail to A, and the second writes A + 8 into the word at A + 4 and
    // into the tail.
    if (first_node(r, list) != 0) {
        r.span<uint32_t>(last_node(r, list), 2)[1] = node;
    } else {
        first_node(r, list) = node;
    }
    last_node(r, list) = node;
    const mem_span<uint32_t> n = r.span<uint32_t>(node, 2);
    n[0] = object;
    n[1] = 0;
    ram::next_draw_node(rdram) = node + node_bytes;
    r.ret(node);
}

void append_object_to_draw_list(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::append_object_to_draw_list);
    const auto o = r.arg<scene_node>();
    // The low byte of the flags is the list number: flags 0x4085 file the object in list 0x85,
    // which is 133.
    r.call(fn::append_to_draw_list, o.flags() & 0xFF, o.addr());
}

// Chains a node for the object after the last node taken.
void chain_node(const routine& r, uint32_t object) {
    const uint32_t node = ram::next_draw_node(r.rdram());
    // Nodes are taken from one contiguous array, so the link word of the node taken last lies 4
    // bytes before the next free one. Nothing else may take a node while a model's chain is being
    // built, or the run would pass through it.
    r.span<uint32_t>(node - 4, 1)[0] = node;
    const mem_span<uint32_t> n = r.span<uint32_t>(node, 2);
    n[0] = object;
    n[1] = 0;
    ram::next_draw_node(r.rdram()) = node + node_bytes;
}

// Ends a model's chain: its last node ends the run and becomes the list's last node.
void end_chain(const routine& r) {
    const uint32_t last = ram::next_draw_node(r.rdram()) - node_bytes;
    r.span<uint32_t>(last, 2)[1] = 0;
    // The chained nodes bypassed the list's tail, which still names the root's node. Without this
    // update the next append to the list would overwrite the root's link and cut the model's parts
    // off.
    last_node(r, ram::chained_key(r.rdram()) & 0xFF) = last;
}

// Copies whatever last_translation holds at the time of the call, word for word, so the point in
// the walk at which this is called decides which position the object receives.
void copy_position(const routine& r, uint32_t object) {
    const mem_span<uint32_t> from = r.span<uint32_t>(ram::last_translation, 3);
    const mem_span<uint32_t> to = r.span<uint32_t>(object + 0x60, 3);
    for (uint32_t i = 0; i < 3; i++) {
        to[i] = from[i].get();
    }
}

void append_joint(const routine& r, uint32_t from) {
    const uint32_t at = ram::joint_write_pointer(r.rdram());
    const mem_span<uint32_t> src = r.span<uint32_t>(from, 3);
    const mem_span<uint32_t> dst = r.span<uint32_t>(at, 3);
    for (uint32_t i = 0; i < 3; i++) {
        dst[i] = src[i].get();
    }
    ram::joint_write_pointer(r.rdram()) = at + 12;
}

// Where a model's matrices must end: 25 from its root's own, within the half.
uint32_t model_matrix_limit(const routine& r, uint32_t object) {
    const uint32_t end = ram::frame_matrix_end(r.rdram());
    uint32_t top = object;
    // The limit is set by the top of the tree, found by climbing the parents. The step count turns
    // a looped parent chain into a fatal error instead of an endless climb.
    for (uint32_t steps = 0; r.view<scene_node>(top).parent() != 0; steps++) {
        if (steps == tree_nesting::max_depth) {
            r.fatal("the parents of 0x%08X form a cycle\n", object);
        }
        top = r.view<scene_node>(top).parent();
    }
    const auto root = r.view<scene_object>(top);
    if ((root.kind() & model_root) == 0) {
        return end;
    }
    // The root's own matrix is the first of the 25, and an orientation matrix for the root comes
    // out of the same allowance. With a root at M and its orientation at M + 64, joints start at M
    // + 128 and 23 fit below M + 1600.
    const uint32_t limit = matrix_word_of(r, top) + model_matrices * matrix_bytes;
    return limit < end ? limit : end;
}

void draw_model_subtree(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_model_subtree);
    const auto o = r.arg<scene_node>();
    const tree_nesting nesting(r, model_depth, o.addr(), "model walks");
    o.flags() |= reached;
    const uint32_t matrix = ram::next_frame_matrix(rdram);
    // The model root made sure of 25 matrices from its own; a larger model would take what the
    // frame's other objects count on, or run past the half.
    if (matrix >= model_matrix_limit(r, o.addr())) {
        r.fatal("the model of 0x%08X needs more than the %u matrices its root reserved\n", o.addr(), model_matrices);
    }
    // Hidden records take a matrix as well, so the total depends on the size of the skeleton and
    // not on what is shown.
    matrix_word_of(r, o.addr()) = matrix;
    ram::next_frame_matrix(rdram) = matrix + matrix_bytes;
    const uint32_t flags = o.flags();
    if (flags & visible) {
        // The second argument is the slot just past the parent's matrix. Stepping
        // current_parent_matrix forward by one matrix before the children are walked makes that
        // slot their parent.
        r.call(fn::object_world_matrix_basis, o.addr(), ram::current_parent_matrix(rdram) + matrix_bytes);
        if (flags & joint_position) {
            // Byte 0x30 is where the fourth row starts when 16 words are laid out in rows of four;
            // its first three words are the position.
            append_joint(r, matrix + 0x30);
        }
        chain_node(r, o.addr());
    } else if (flags & joint_position) {
        // A hidden joint repeats the entry before it, so later joints keep their places in the
        // list. With the write pointer at P + 24, the 12 bytes at P + 12 are copied to P + 24 and
        // the pointer moves to P + 36.
        append_joint(r, ram::joint_write_pointer(rdram) - 12);
    }
    if (o.first_child() != 0) {
        ram::current_parent_matrix(rdram) += matrix_bytes;
        r.call(fn::draw_model_subtree, o.first_child().get());
        // The parent pointer is put back before the siblings are walked, because they share this
        // object's parent.
        ram::current_parent_matrix(rdram) -= matrix_bytes;
    }
    if (o.next() != 0) {
        r.call(fn::draw_model_subtree, o.next().get());
    }
    // Runs after the children and siblings are done, so the position copied is the one left in
    // last_translation by then.
    if (flags & copies_position) {
        copy_position(r, o.addr());
    }
}

// Handles the record after a model root, which takes no matrix from the frame here and has no
// children or siblings walked. Its node joins the model's run, and the caller ends the chain again
// afterwards.
void draw_model_sibling(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_model_sibling);
    const auto o = r.arg<scene_object>();
    o.flags() |= reached;
    r.call(fn::update_player_shadow, o.addr());
    chain_node(r, o.addr());
}

bool root_never_culled(const routine& r, const scene_object& o) {
    // Segment 11 is read as a model instance, so the caller checks that the object is a model root
    // first.
    const auto m = r.view<model_instance>(o.segment_11());
    return (m.anim_id_bits() & ~1u) == never_culled_anims;
}

// The root flag stops the rest of this tree and has its marks cleared; the frame flag makes later
// objects that need a matrix be skipped.
void run_out(uint8_t* rdram, const scene_object& o) {
    o.flags() &= ~reached;
    ram::root_abandoned(rdram) = 1;
    ram::frame_abandoned(rdram) = 1;
}

void draw_object_tree(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_object_tree);
    const auto o = r.arg<scene_object>();
    const tree_nesting nesting(r, tree_depth, o.addr(), "tree walks");
    if ((o.flags() & scene_flags::in_use) == 0) {
        return;
    }
    o.flags() |= reached;
    const uint32_t first_flags = o.flags();
    const bool root = o.parent() == 0;
    const bool model = root && (o.kind() & model_root) != 0;
    if (model) {
        // A model is dropped whole when its 25 matrices may not fit. The frame is not marked as
        // abandoned, so smaller objects after it can still use the space that is left.
        if (r.call(fn::is_frame_matrix_space_low) != 0) {
            o.flags() &= ~reached;
            return;
        }
        // The joint list restarts for each model root, so it holds the joints of one model at a
        // time.
        ram::joint_write_pointer(rdram) = ram::shadow_joints;
        ram::inherited_scale_x(rdram) = o.scale_x().get();
        ram::inherited_scale_y(rdram) = o.scale_y().get();
        ram::inherited_scale_z(rdram) = o.scale_z().get();
    }
    if (root) {
        ram::root_abandoned(rdram) = 0;
    }
    // Such an object takes no matrix, so it is still drawn after the frame has run out. Neither
    // its children nor its siblings are walked. The hook runs before the append and can therefore
    // change the list the object goes to.
    if (first_flags & hook_only) {
        call_hook(r, scene_node(rdram, o.addr(), r.who()));
        if (first_flags & second_pass_key) {
            ram::pass_128_word(rdram) |= 1u;
        }
        r.call(fn::append_object_to_draw_list, o.addr());
        return;
    }
    if (ram::frame_abandoned(rdram) != 0) {
        o.flags() &= ~reached;
        ram::frame_abandoned(rdram) = 1;
    } else {
        // Children are not culled on their own; they go with their root. The model test guards the
        // read of the instance, and the culling call comes last so that it runs just for roots
        // that ask for it.
        if (root && (o.flags() & culled_root) != 0 && !(model && root_never_culled(r, o)) &&
            r.call(fn::is_object_culled, o.addr()) != 0) {
            o.flags() &= ~reached;
            return;
        }
        const uint32_t matrix = ram::next_frame_matrix(rdram);
        if (matrix >= ram::frame_matrix_end(rdram)) {
            run_out(rdram, o);
            return;
        }
        matrix_word_of(r, o.addr()) = matrix;
        ram::next_frame_matrix(rdram) = matrix + matrix_bytes;
        if (o.flags() & needs_orientation) {
            const uint32_t orientation = r.call(fn::alloc_frame_matrix);
            r.span<uint32_t>(o.addr() + 0x54, 2)[ram::frame_buffer_index(rdram) & 1] = orientation;
            // A root can return straight away because none of its children has been marked yet.
            // When a child runs out, its root clears the marks of the whole tree once the
            // recursion comes back to it.
            if (orientation == 0) {
                run_out(rdram, o);
                return;
            }
        }
        if (o.flags() & second_pass_key) {
            ram::pass_128_word(rdram) = 3;
        }
        // The pose is applied before the hook runs, so the hook finds the model already posed for
        // this frame.
        if (model) {
            const auto m = r.view<model_instance>(o.segment_11());
            if ((m.flags() & posed_elsewhere) == 0) {
                r.call(fn::apply_instance_pose, m.addr());
            }
        }
        call_hook(r, scene_node(rdram, o.addr(), r.who()));
        // Read again because the hook may have shown or hidden the object or changed its list.
        const uint32_t flags = o.flags();
        if (flags & visible) {
            r.call(fn::object_world_matrix, o.addr(), ram::current_parent_matrix(rdram) + matrix_bytes);
            r.call(fn::append_object_to_draw_list, o.addr());
        }
        if (o.first_child() != 0) {
            ram::current_parent_matrix(rdram) += matrix_bytes;
            if (model) {
                // Set before the subtree is walked, since end_chain uses it to find the list whose
                // tail must move to the model's last node.
                ram::chained_key(rdram) = flags & 0xFF;
                r.call(fn::draw_model_subtree, o.first_child().get());
                end_chain(r);
            } else {
                r.call(fn::draw_object_tree, o.first_child().get());
            }
            ram::current_parent_matrix(rdram) -= matrix_bytes;
        }
        // The root flag is tested after the children, so a tree that ran out of matrices below
        // this object does not go on to its siblings.
        if (o.next() != 0 && ram::root_abandoned(rdram) == 0) {
            if (model) {
                r.call(fn::draw_model_sibling, o.next().get());
                end_chain(r);
            } else {
                r.call(fn::draw_object_tree, o.next().get());
            }
        }
    }
    if (!root) {
        return;
    }
    // An abandoned tree loses its reached marks throughout, so no part of a half-walked tree still
    // counts as reached.
    if (ram::root_abandoned(rdram) != 0) {
        r.call(fn::clear_reached_flags, o.addr());
    } else if (o.flags() & copies_position) {
        copy_position(r, o.addr());
    }
}

void get_view_depth(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_view_depth);
    const auto [camera, o] = r.args<uint32_t, scene_object>();
    float depth = 0.0f;
    if (o.flags() & depth_from_z) {
        depth = static_cast<float>(trunc_w(-o.z()));
    } else {
        const camera_view cam = camera_of(r, camera_index(r, camera));
        const float dx = o.x() - cam.eye[0];
        const float dy = o.y() - cam.eye[1];
        const float dz = o.z() - cam.eye[2];
        // This is the offset from the eye measured along the view direction, which is the reverse
        // of the back vector. With the eye at the origin and back (0, 0, 1), an object at z = -500
        // has depth 500.
        depth = ((-cam.back[1]) * dy + (-cam.back[0]) * dx) + (-cam.back[2]) * dz;
    }
    // Objects nearer than the near clip or behind the camera sort after ordinary depths, and the
    // far cap of 9999 keeps the key to the four digits the radix sort can handle.
    if (ram::near_clip(rdram) > depth) {
        depth = 9998.0f;
    } else if (depth >= 10000.0f) {
        depth = 9999.0f;
    }
    r.ret(depth);
}

void compute_object_depth(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::compute_object_depth);
    const auto o = r.arg<scene_object>();
    // The starting value matters with two cameras, where the smaller depth wins. Depths 9998 and
    // 420 give 420; if both are beyond the far clip plus 1000, that bound becomes the key.
    float depth = ram::far_clip(rdram) + 1000.0f;
    if (ram::scene_change_flags(rdram) & two_cameras) {
        for (uint32_t camera = 0; camera < 2; camera++) {
            const float d = r.call<float>(fn::get_view_depth, camera, o.addr());
            if (d < depth) {
                depth = d;
            }
        }
    } else {
        depth = r.call<float>(fn::get_view_depth, 0u, o.addr());
    }
    o.depth_key() = static_cast<int16_t>(trunc_w(depth));
}

// The sort list holds at most one node per root.
constexpr uint32_t max_sort_nodes = ram::object_pool_count;

void distribute_by_digit(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::distribute_by_digit);
    const auto divisor = r.arg<int32_t>();
    walk_node_chain(r, ram::sort_list(rdram), max_sort_nodes, "sort list", [&](uint32_t node) {
        const mem_span<uint32_t> n = r.span<uint32_t>(node, 2);
        const int32_t key = r.view<scene_object>(n[0]).depth_key();
        // For the key 1234 the divisors 10, 100 and 1000 give the digits 3, 2 and 1. The digit is
        // used as a list index, so a negative one is stopped below.
        const int32_t digit = r.rem(r.div(key, divisor), 10);
        if (digit < 0) {
            r.fatal("the depth key %d of 0x%08X gives the digit %d\n", key, n[0].get(), digit);
        }
        const auto d = static_cast<uint32_t>(digit);
        // Adding at the tail keeps nodes with equal digits in their earlier order, which later
        // passes need to preserve the result of the earlier ones.
        if (first_node(r, d) != 0) {
            r.span<uint32_t>(last_node(r, d), 2)[1] = node;
        } else {
            first_node(r, d) = node;
        }
        last_node(r, d) = node;
        // The old link leads into the list being taken apart, so it is cleared to make this node a
        // proper end of its bucket.
        n[1] = 0;
    });
}

void gather_sort_buckets(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::gather_sort_buckets);
    uint32_t head = 0;
    uint32_t tail = 0;
    // Joining the buckets from 0 up gives ascending keys, nearest first. Empty buckets are
    // skipped, and if all are empty the sort list becomes 0.
    for (uint32_t d = 0; d < buckets; d++) {
        const uint32_t first = first_node(r, d);
        if (first == 0) {
            continue;
        }
        if (tail == 0) {
            head = first;
        } else {
            r.span<uint32_t>(tail, 2)[1] = first;
        }
        tail = last_node(r, d);
    }
    ram::sort_list(rdram) = head;
}

// The array has one entry more than the object pool, leaving room for the closing 0 even if every
// object is a root.
struct root_list {
    const routine& r;
    uint32_t count = 0;
    void add(uint32_t object) {
        r.span<uint32_t>(ram::draw_roots, ram::object_pool_count + 1)[count++] = object;
    }
};

// Pushes a root on the front of the sort list.
void push_sorted(const routine& r, uint32_t object) {
    const uint32_t node = ram::next_draw_node(r.rdram());
    const mem_span<uint32_t> n = r.span<uint32_t>(node, 2);
    n[0] = object;
    // Pushing on the front reverses the order of arrival, so roots that tie in the sort come out
    // last pushed first.
    n[1] = ram::sort_list(r.rdram()).get();
    ram::sort_list(r.rdram()) = node;
    ram::next_draw_node(r.rdram()) = node + node_bytes;
}

void build_draw_root_list(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_draw_root_list);
    empty_draw_lists(r);
    // The sort nodes take the start of the node array. The pointer is not rewound after sorting,
    // so draw nodes taken afterwards follow them.
    ram::next_draw_node(rdram) = ram::draw_nodes;
    ram::sort_list(rdram) = 0;
    root_list roots{r};
    const mem_span<uint32_t> unsorted_list = r.span<uint32_t>(ram::unsorted_roots, ram::object_pool_count);
    const mem_span<uint32_t> sorted_list = r.span<uint32_t>(ram::sorted_roots, ram::object_pool_count);
    const auto depth = [&](uint32_t object) { r.call(fn::compute_object_depth, object); };
    // The request is cleared once served, and later frames reuse the two saved lists. Code that
    // adds or removes a root, or moves one between the groups, has to set the bit again for the
    // lists to follow.
    if (ram::scene_change_flags(rdram) & rescan_roots) {
        ram::scene_change_flags(rdram) &= ~rescan_roots;
        uint32_t unsorted_count = 0;
        uint32_t sorted_count = 0;
        for (uint32_t i = 0; i < ram::object_pool_count; i++) {
            const auto o = r.view<scene_object>(ram::object_pool + scene_object::size * i);
            // An object with a previous sibling is reached through that sibling's next link, so
            // listing it as a root would draw it twice.
            if ((o.flags() & scene_flags::in_use) == 0 || o.parent() != 0 || o.previous() != 0) {
                continue;
            }
            depth(o.addr());
            if (o.flags() & unsorted) {
                unsorted_list[unsorted_count++] = o.addr();
                roots.add(o.addr());
            } else {
                sorted_list[sorted_count++] = o.addr();
                push_sorted(r, o.addr());
            }
        }
        ram::unsorted_root_count(rdram) = unsorted_count;
        ram::sorted_root_count(rdram) = sorted_count;
    } else {
        // The saved list is in pool order, the same order the rescan pushed in, so ties do not
        // swap places between a rescan frame and the next.
        const uint32_t sorted_count = ram::sorted_root_count(rdram);
        const uint32_t unsorted_count = ram::unsorted_root_count(rdram);
        for (uint32_t i = 0; i < sorted_count; i++) {
            depth(sorted_list[i]);
            push_sorted(r, sorted_list[i]);
        }
        for (uint32_t i = 0; i < unsorted_count; i++) {
            depth(unsorted_list[i]);
            roots.add(unsorted_list[i]);
        }
    }
    if (ram::sort_list(rdram) != 0) {
        // The units digit is left out, so depths within the same ten count as equal. Keys 1234,
        // 1230 and 987 come out as 987 first, then the other two in the order they were pushed.
        for (const int32_t divisor : {10, 100, 1000}) {
            if (divisor != 10) {
                empty_draw_lists(r);
            }
            r.call(fn::distribute_by_digit, divisor);
            r.call(fn::gather_sort_buckets);
        }
        walk_node_chain(r, ram::sort_list(rdram), max_sort_nodes, "sort list",
                        [&](uint32_t node) { roots.add(r.span<uint32_t>(node, 2)[0]); });
    }
    // The buckets were draw lists 0 to 9. Left filled, they would put sort nodes into this frame's
    // drawing.
    empty_draw_lists(r);
    roots.add(0);
}

} // namespace

routine_table scene_traversal_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(reset_frame_matrices),  US_ROUTINE(alloc_frame_matrix),      US_ROUTINE(is_frame_matrix_space_low),
        US_ROUTINE(clear_reached_flags),   US_ROUTINE(run_tree_hooks),          US_ROUTINE(append_to_draw_list),
        US_ROUTINE(append_object_to_draw_list), US_ROUTINE(draw_model_subtree), US_ROUTINE(draw_model_sibling),
        US_ROUTINE(draw_object_tree),      US_ROUTINE(get_view_depth),          US_ROUTINE(compute_object_depth),
        US_ROUTINE(distribute_by_digit),   US_ROUTINE(gather_sort_buckets),     US_ROUTINE(build_draw_root_list),
    };
    return {main_segment, table};
}

} // namespace us::scene3d
