// Per-frame scene drawing: the frame update flips the matrix halves, rebuilds the cameras and
// walks every root into 256 draw lists; the pass emitters then append, list by list, one render
// state and the commands of every object filed there, and for the keys the static scenery's
// draw-record kinds are bound to, those records.
#include "us_scene3d/routines.hpp"

#include "librecomp/display_list.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/routine.hpp"
#include "us_common/scene_object.hpp"
#include "cameras.hpp"

namespace us::scene3d {
namespace {

namespace gfx = recomp::gfx;

// Added, not subtracted: the 32-bit sum wraps, so 0x80200000 + 0x80000000 = 0x00200000, the
// physical address.
constexpr uint32_t physical = 0x80000000;
constexpr uint32_t second_pass = 128;
constexpr uint32_t last_key = ram::draw_list_count - 1;
// A list cannot file more objects than both pools hold; a longer one has a cycle.
constexpr uint32_t max_list_nodes = ram::object_pool_count + ram::node_pool_count;

// Object flags the emitter reads.
constexpr uint32_t skinned = 0x01800000;
// One of the two bits in skinned. 0x01000000 alone sends one linked matrix, while this bit makes
// emit_skin_segments send a second one from link_1.
constexpr uint32_t skinned_twice = 0x00800000;
// Both bits must be set for an object to be drawn. update_scene_frame clears 0x00400000 on the
// roots it gives up on, which makes this test fail for them.
constexpr uint32_t drawn_now = 0x00404000;
constexpr uint32_t keeps_render_mode = 0x2000;
constexpr uint32_t fades = 0x18000000;
// A mask compared with 1, not a flag of its own: the test passes when bit 0 is set and the
// distance fade bit 0x08000000 is clear.
constexpr uint32_t alpha_compare = 0x08000001;
constexpr uint32_t grey_colour = 0x100;
constexpr uint32_t segment5_or_billboard = 0x18800;
constexpr uint32_t segment5_again = 0x800;
// Tested against a record's kind, unlike the constants above, which are tested against its flags.
constexpr uint16_t model_node = 0x2;

void append(const routine& r, std::initializer_list<gfx::command> commands) {
    gfx::append(r.rdram(), kernel::ram::dl_head.addr, commands, r.who());
}

// A pass is named by its first key and spans 32 keys: 32 covers 32 to 63. A pass of 128 or more
// runs on to the last key, and starts are not rounded, so 40 covers 40 to 71.
uint32_t last_key_of(uint32_t pass) {
    if (pass >= second_pass) {
        return last_key;
    }
    const uint32_t last = pass + 31;
    return last > last_key ? last_key : last;
}

void emit_draw_lists(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::emit_draw_lists);
    const uint32_t pass = r.arg<uint32_t>() & 0xFF;
    // The key is a full 32-bit counter, so the loop can step past 255 and end; an 8-bit one would
    // wrap to 0 and never finish.
    for (uint32_t key = pass; key <= last_key_of(pass); key++) {
        r.call(fn::emit_draw_list, key);
    }
}

void emit_effect_lists(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::emit_effect_lists);
    const uint32_t pass = r.arg<uint32_t>() & 0xFF;
    for (uint32_t key = pass; key <= last_key_of(pass); key++) {
        r.call(fn::emit_effect_list, key);
    }
    // Appended once after the whole pass, even when none of its keys had records to draw.
    append(r, {gfx::raw(0xE7000000, 0)});
}

// The two render-mode words of a key.
struct render_modes {
    uint32_t m1, m2;
    uint32_t both() const { return m1 | m2; }
};

// emit_render_state returns its words through guest memory, so this borrows 8 bytes of the guest
// stack and copies them out before the frame is released. The call also appends the key's state
// commands, so make it once, at the point in the display list where that state must start.
render_modes render_mode(const routine& r, uint32_t key) {
    const recomp::StackFrame frame(r.ctx(), 8);
    r.call(fn::emit_render_state, key, frame.addr(), frame.addr(4));
    const mem_span<uint32_t> words = r.span<uint32_t>(frame.addr(), 2);
    return {words[0], words[1]};
}

// The frame buffer's world matrix word of an object (+0x18 or +0x1C).
uint32_t matrix_word(const routine& r, uint32_t object) {
    const auto o = r.view<scene_node>(object);
    return ram::frame_buffer_index(r.rdram()) == 0 ? o.matrix_0().get() : o.matrix_1().get();
}

bool special_prop(uint8_t* rdram, uint32_t object) {
    return object == ram::band_prop_0(rdram) || object == ram::band_prop_1(rdram);
}

// The offset is 0 for model nodes, whose words are sent as stored, and physical for other records,
// whose matrix addresses need the wrapping conversion. The links must hold object addresses here,
// because matrix_word reads a record through them.
void emit_skin_segments(const routine& r, const scene_node& o, uint32_t flags, uint32_t world, uint32_t offset) {
    append(r, {gfx::raw(0xDB060020, world + offset), gfx::raw(0xDB060024, matrix_word(r, o.link_0()) + offset)});
    if (flags & skinned_twice) {
        append(r, {gfx::raw(0xDB060030, matrix_word(r, o.link_1()) + offset)});
    }
}

// Sends no render mode of its own, so the node is drawn in whatever mode is current. Its pointers
// go out without the physical conversion that emit_object applies.
void emit_model_node(const routine& r, const scene_node& o, uint32_t flags, uint32_t world) {
    if (o.display_list() == 0) {
        return;
    }
    if (o.object_data() != 0) {
        append(r, {gfx::raw(0xDB060014, o.object_data())});
    }
    // A skinned node gets only the segment words and no matrix command, whereas emit_object sends
    // its matrix command in both cases.
    if (flags & skinned) {
        emit_skin_segments(r, o, flags, world, 0);
    } else {
        append(r, {gfx::raw(0xDA380003, world)});
    }
    append(r, {gfx::raw(0xDE000000, o.display_list())});
}

void emit_object(const routine& r, const scene_node& o, uint32_t flags, uint32_t world, const render_modes& mode) {
    uint8_t* rdram = r.rdram();
    // The 152-byte object has fields that the 96-byte node lacks. Reading the segment and second
    // list fields from a node would run into the next record, so those reads depend on this.
    const bool is_object = (flags & scene_flags::node) == 0;
    // An object with this flag leaves the current mode alone, and the fade state and the bit 0
    // command are skipped with it.
    if ((flags & keeps_render_mode) == 0) {
        if (flags & fades) {
            r.call(fn::emit_fade_state, o.addr(), mode.m1, mode.m2);
            append(r, {gfx::raw(0xE2001E01, 0)});
        } else {
            append(r, {gfx::raw(0xE3000A01, 0), gfx::raw(0xE200001C, mode.both())});
        }
        // Must follow the fade branch, which has just sent the same command with 0. An object with
        // 0x10000000 and bit 0 set ends with 1.
        if ((flags & alpha_compare) == 1) {
            append(r, {gfx::raw(0xE2001E01, 1)});
        }
    }
    // Sent after the fade state, so this 0xFB command overrides the one from there when both flags
    // are set. Grey 0x40 with alpha 0xFF gives 0x404040FF.
    if (flags & grey_colour) {
        const auto full = r.view<scene_object>(o.addr());
        const uint32_t g = full.grey() & 0xFF;
        append(r, {gfx::raw(0xFB000000, g << 24 | g << 16 | g << 8 | (full.alpha() & 0xFF))});
    }
    if (o.object_data() != 0) {
        append(r, {gfx::raw(0xDB060014, o.object_data() + physical)});
    }
    append(r, {gfx::raw(0xDA380003, world)});
    // Any of these bits skips the extra segments and the skin matrices below. Among them 0x800
    // wins over the two billboard bits.
    if (flags & segment5_or_billboard) {
        if (flags & segment5_again) {
            r.call(fn::emit_object_segment5, o.addr());
        } else {
            r.call(fn::emit_billboard_matrix, o.addr(), flags, world);
        }
    } else {
        if (is_object) {
            const auto full = r.view<scene_object>(o.addr());
            if (full.segment_11() != 0) {
                append(r, {gfx::raw(0xDB06002C, full.segment_11() + physical)});
            }
            if (full.segment_15() != 0 && !special_prop(rdram, o.addr())) {
                append(r, {gfx::raw(0xDB06003C, full.segment_15() + physical)});
            }
            if (full.segment_6() != 0) {
                append(r, {gfx::raw(0xDB060018, full.segment_6() + physical)});
            }
        }
        if (flags & skinned) {
            emit_skin_segments(r, o, flags, world, physical);
        }
    }
    // The second list runs before the main one, and it runs even when the object has no main list.
    if (is_object) {
        const uint32_t second = r.view<scene_object>(o.addr()).second_display_list();
        if (second != 0) {
            append(r, {gfx::raw(0xDE000000, second)});
        }
    }
    if (o.display_list() != 0) {
        append(r, {gfx::raw(0xDE000000, o.display_list())});
        // For the two special props segment_15 was held back above. It is sent only now, after
        // their own list has run, and under a different segment word.
        if (special_prop(rdram, o.addr())) {
            append(r, {gfx::raw(0xDB060018, r.view<scene_object>(o.addr()).segment_15() + physical)});
        }
    }
}

void emit_draw_list(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::emit_draw_list);
    const uint32_t key = r.arg<uint32_t>() & 0xFF;
    uint32_t node = r.span<uint32_t>(ram::draw_list_first, ram::draw_list_count)[key];
    // An empty list returns before render_mode, so it adds no state commands at all.
    if (node == 0) {
        return;
    }
    const render_modes mode = render_mode(r, key);
    append(r, {gfx::raw(0xE3000A01, 0), gfx::raw(0xE200001C, mode.both())});
    for (uint32_t n = 0; node != 0; n++) {
        if (n == max_list_nodes) {
            r.fatal("draw list %u runs past %u nodes (its links form a cycle)\n", key, max_list_nodes);
        }
        // An entry is two words: the object's address and the next entry, with 0 ending the list.
        const mem_span<uint32_t> entry = r.span<uint32_t>(node, 2);
        const auto o = r.view<scene_node>(entry[0]);
        node = entry[1];
        const uint32_t flags = o.flags();
        const uint32_t world = matrix_word(r, o.addr());
        // A model node is drawn without the drawn_now test that other records must pass.
        if (o.kind() & model_node) {
            emit_model_node(r, o, flags, world);
        } else if ((flags & drawn_now) == drawn_now) {
            emit_object(r, o, flags, world, mode);
        }
    }
}

void emit_effect_list(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::emit_effect_list);
    const uint32_t key = r.arg<uint32_t>() & 0xFF;
    if (r.call(fn::is_draw_record_key, key) == 0) {
        return;
    }
    const uint32_t mode = render_mode(r, key).both();
    append(r, {gfx::raw(0xE200001C, mode), gfx::raw(0xDA380003, ram::record_scale_matrix), gfx::raw(0xF9000000, 0x14)});
    const mem_span<uint32_t> kind_keys = r.span<uint32_t>(ram::record_kind_keys, ram::record_kinds);
    // Several kinds may be bound to one key, so the scan does not stop at the first match; they
    // are drawn in ascending kind order.
    for (uint32_t kind = 0; kind < ram::record_kinds; kind++) {
        if (kind_keys[kind] == key) {
            r.call(fn::draw_records_of_kind, kind);
        }
    }
    // Sends the mode again, so the list ends in the key's mode whatever drawing the records did to
    // it.
    append(r, {gfx::raw(0xE200001C, mode)});
}

void update_scene_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_scene_frame);
    ram::pass_128_word(rdram) = 0;
    // The flip comes before any matrix is built, so everything below that goes by the index writes
    // the new half, and the emitters read that same half until the next update.
    ram::frame_buffer_index(rdram) ^= 1u;
    r.call(fn::build_draw_root_list);
    r.call(fn::update_projection);
    const uint32_t buffer = ram::frame_buffer_index(rdram);
    for (uint32_t c = 0; c < ram::view_count; c++) {
        const camera_view cam = camera_of(r, c);
        // Each view owns 128 bytes, 64 per buffer. View 2 in buffer 1 is written at offset 2 * 128
        // + 64 = 320.
        r.call(fn::make_view_matrix, ram::view_matrices + 128 * c + 64 * buffer, cam.eye[0], cam.eye[1], cam.eye[2],
               cam.back[0], cam.back[1], cam.back[2], cam.up[0], cam.up[1], cam.up[2]);
    }
    r.call(fn::build_billboard_matrices);
    ram::reflection_angle(rdram) += ram::reflection_step(rdram).get();
    const float angle = ram::reflection_angle(rdram);
    const float cosine = r.call<float>(os::fn::cosf, angle);
    const float sine = r.call<float>(os::fn::sinf, angle);
    r.call(fn::update_reflection_lookat, static_cast<float>(static_cast<double>(cosine) * 100.0), 0.0f,
           static_cast<float>(static_cast<double>(sine) * 100.0), 0.0f, 1.0f, 0.0f);
    r.call(fn::setup_view_frustum);
    r.call(fn::reset_frame_matrices);
    // Must be cleared before the walk, or a value left from the last frame would make every root
    // count as abandoned.
    ram::frame_abandoned(rdram) = 0;
    // The list has one slot more than the object pool, leaving room for the ending 0 when every
    // object is a root. The normal way out is the return on that 0.
    for (uint32_t i = 0; i <= ram::object_pool_count; i++) {
        const uint32_t root = r.span<uint32_t>(ram::draw_roots, ram::object_pool_count + 1)[i];
        if (root == 0) {
            return;
        }
        // The flag is checked again for each root, since it can be raised while the trees are
        // walked. Once it is set, the remaining roots are not walked and lose one of the two bits
        // drawn_now needs.
        if (ram::frame_abandoned(rdram) != 0) {
            r.view<scene_object>(root).flags() &= ~0x00400000u;
        } else {
            // Set again for each root, so that no tree starts from a matrix its predecessor left
            // behind.
            ram::current_parent_matrix(rdram) = ram::root_matrix;
            r.call(fn::draw_object_tree, root);
        }
    }
    r.fatal("the root list at 0x%08X has no end\n", ram::draw_roots);
}

} // namespace

routine_table scene_drawing_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(emit_draw_lists), US_ROUTINE(emit_effect_lists), US_ROUTINE(emit_draw_list),
        US_ROUTINE(emit_effect_list), US_ROUTINE(update_scene_frame),
    };
    return {main_segment, table};
}

} // namespace us::scene3d
