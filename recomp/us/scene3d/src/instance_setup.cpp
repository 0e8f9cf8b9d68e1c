// Building and releasing model instances: a root object and eighteen body nodes linked into a
// skeleton, an animation script and state, an appearance and a ground shadow drawn beside the
// root. Release frees the skeleton and re-initialises the record, which keeps its shadow and
// animation state for the next build.
#include "us_scene3d/routines.hpp"

#include "us_common/addresses/scene3d.hpp"
#include "us_common/model_instance.hpp"
#include "us_common/routine.hpp"
#include "us_common/scene_object.hpp"

namespace us::scene3d {
namespace {

constexpr uint32_t nodes = model_instance::node_count;
constexpr uint32_t default_team = 117;
// Modulus for spreading instance records over player numbers, which therefore run from 0 to 21.
constexpr uint32_t default_players = 22;
constexpr uint32_t variant_1 = 0x2;

// Creates the root and the body nodes. The pools can run dry: what was created is then freed
// again and the record stays unbuilt, since a built record with missing links would be followed
// by every later update.
bool create_skeleton(const routine& r, const model_instance& m) {
    for (uint32_t j = 0; j < nodes; j++) {
        const uint32_t created = r.call(j == 0 ? fn::create_scene_object : fn::create_scene_object_b);
        if (created == 0) {
            // Frees in reverse order of creation. The test comes before the decrement, so the
            // unsigned index cannot wrap, and a failure on the root itself (j = 0) frees nothing.
            // The nodes are not linked to each other yet, so each one has to be freed by itself.
            for (uint32_t k = j; k-- > 0;) {
                r.call(fn::free_scene_object, m.node(k).get());
                m.node(k) = 0;
            }
            return false;
        }
        m.node(j) = created;
        if (j == 0) {
            const auto root = r.view<scene_object>(created);
            // The root carries the address of its instance record, which gives a way back from the
            // scene object to the instance.
            root.segment_11() = m.addr();
            root.scale_x() = 0.01f;
            root.scale_y() = 0.01f;
            root.scale_z() = 0.01f;
            root.kind() |= 1;
            const int16_t low[3] = {-2, 0, -2};
            const int16_t high[3] = {2, 12, 2};
            for (uint32_t axis = 0; axis < 3; axis++) {
                root.box_min(axis) = low[axis];
                root.box_max(axis) = high[axis];
            }
        } else {
            r.view<scene_node>(created).kind() |= 2;
        }
    }
    return true;
}

// Visits the nodes in the order given by a table, gives each its rest offset and hangs it under
// its parent. All nodes must exist already, because a parent is looked up by index whatever its
// place in the order.
void link_skeleton(const routine& r, const model_instance& m) {
    const mem_span<int32_t> order = r.span<int32_t>(ram::node_order, nodes);
    const mem_span<uint32_t> offsets = r.span<uint32_t>(ram::node_offsets, nodes);
    for (uint32_t i = 0; i < nodes; i++) {
        const auto j = static_cast<uint32_t>(order[i].get());
        // A negative table entry turns into a huge unsigned number in the cast, so this one check
        // covers both ends of the range.
        r.require_index(j, nodes, "skeleton node");
        const mem_span<float> offset = r.span<float>(offsets[j], 3);
        const auto node = r.view<scene_node>(m.node(j));
        node.x() = offset[0].get();
        node.y() = offset[1].get();
        node.z() = offset[2].get();
        r.call(fn::set_instance_detail_level, m.addr(), 0);
        // Link records are 12 bytes apart and start with the parent's index, so node 3 reads at
        // +36. A negative index marks a node without a parent, which is left unattached.
        const int32_t parent = r.span<int32_t>(ram::lod_links + 12 * j, 1)[0];
        if (parent >= 0) {
            r.require_index(static_cast<uint32_t>(parent), nodes, "parent node");
            r.call(fn::attach_child_object, m.node(static_cast<uint32_t>(parent)).get(), m.node(j).get());
        }
    }
}

// Does nothing while the sine table pointer is zero or when the record is already built, so
// repeated calls do not create a second skeleton.
void setup_model_instance(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_model_instance);
    const auto [m, descriptor, player, options] = r.args<model_instance, uint32_t, uint32_t, uint32_t>();
    if (ram::sine_table_pointer(rdram) == 0 || (m.flags() & model_instance::built) != 0) {
        return;
    }
    m.flags() |= model_instance::built;
    if (!create_skeleton(r, m)) {
        m.flags() &= ~model_instance::built;
        return;
    }
    link_skeleton(r, m);
    const auto root = r.view<scene_object>(m.node(0));
    // Linking has just written a table offset into the root as well, so its position is cleared
    // afterwards.
    root.x() = 0.0f;
    root.y() = 0.0f;
    root.z() = 0.0f;
    r.call(fn::start_instance_script, m.addr(), ram::setup_script);
    // A record that was built before can still hold its animation state, which is then used again
    // instead of allocating another.
    if (m.anim_state() == 0) {
        m.anim_state() = r.call(fn::alloc_anim_state);
    }
    r.call(fn::select_animation, m.anim_state().get(), 0);
    r.call(fn::evaluate_animation, m.anim_state().get(), 0.0f);
    r.call(fn::apply_instance_appearance, m.addr(), descriptor, player, options);
    // Comes after the skeleton is created, since the shadow is tied to node 0.
    r.call(fn::attach_instance_companion, m.addr());
}

void attach_instance_companion(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::attach_instance_companion);
    const auto m = r.arg<model_instance>();
    const uint32_t root = m.node(0);
    if (m.companion() == 0) {
        m.companion() = r.call(fn::create_player_shadow, root);
    } else {
        // A shadow kept from an earlier build still refers to the root of that build. The word at
        // +0x14 of its object block is pointed at the new root before the shadow is linked beside
        // it.
        const uint32_t block = r.view<scene_object>(m.companion()).object_block();
        r.span<uint32_t>(block + 0x14, 1)[0] = root;
    }
    r.call(fn::append_sibling_object, root, m.companion().get());
}

// The two band props and the shadow are unlinked before the root is freed, so they are no longer
// attached to it at that point. The shadow must outlive the skeleton, because the next build picks
// it up again.
void release_model_instance(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::release_model_instance);
    const auto m = r.arg<model_instance>();
    r.call(fn::detach_scene_object, ram::band_prop_0(rdram).get());
    r.call(fn::detach_scene_object, ram::band_prop_1(rdram).get());
    r.call(fn::detach_scene_object, m.companion().get());
    if (m.node(0) != 0) {
        r.call(fn::free_scene_object, m.node(0).get());
    }
    r.call(fn::init_model_instance, m.addr());
}

// Derives the player from the record's place in the instance array, counting 256 bytes per record.
// A record at +0x1700 has index 23, and 23 modulo 22 gives player 1.
void setup_default(const routine& r, uint32_t options) {
    const uint32_t record = r.arg<uint32_t>();
    const auto index = static_cast<int32_t>(record - ram::model_instances) >> 8;
    const int32_t player = r.rem(index, static_cast<int32_t>(default_players));
    r.call(fn::setup_model_instance, record, default_team, player, options);
}

void setup_default_model_instance(uint8_t* rdram, recomp_context* ctx) {
    setup_default(routine(rdram, ctx, fn::setup_default_model_instance), 0);
}

void setup_default_model_instance_variant(uint8_t* rdram, recomp_context* ctx) {
    setup_default(routine(rdram, ctx, fn::setup_default_model_instance_variant), variant_1);
}

// Instances that are already built stay as they are, because the setup routine returns early for
// them. An instance that fails to build does not stop the loop.
void setup_all_default_instances(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_all_default_instances);
    for (uint32_t i = 0; i < ram::model_instance_count; i++) {
        r.call(fn::setup_default_model_instance, ram::model_instances + model_instance::size * i);
    }
}

} // namespace

routine_table instance_setup_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(setup_model_instance),
        US_ROUTINE(attach_instance_companion),
        US_ROUTINE(release_model_instance),
        US_ROUTINE(setup_default_model_instance),
        US_ROUTINE(setup_default_model_instance_variant),
        US_ROUTINE(setup_all_default_instances),
    };
    return {main_segment, table};
}

} // namespace us::scene3d
