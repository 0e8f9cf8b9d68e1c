#pragma once
// The 3D engine's scene tree records as every area uses them: the 152-byte `scene_object`, the
// 96-byte `scene_node` that shares its first 96 bytes, the 44-byte `model_descriptor` of the
// model table, and an instantiated model's 64-byte `model_state` with the 40-byte
// `model_part_record`s of its file.
#include <cstdint>

#include "us_common/record.hpp"

namespace us {

// Flag word bits of both records.
namespace scene_flags {
constexpr uint32_t in_use = 0x80000000;
constexpr uint32_t node = 0x00100000;
constexpr uint32_t drifting = 0x00080000;
// What creation ORs in: in use, 0x40000000, visible, depth buffer and anti-aliased edges.
constexpr uint32_t created_object = 0xC0004012;
constexpr uint32_t created_node = 0xC0104012;
// How an object's matrix is built: its own orientation kept under a scale-cancelling parent,
// screen-anchored, orientation kept apart in +0x54/+0x58, (on a parent) its scale cancelled
// for the children, scale and translation only, rotation from three angles.
constexpr uint32_t keep_orientation = 0x00000200;
constexpr uint32_t screen_anchored = 0x00001000;
constexpr uint32_t orientation_apart = 0x00018000;
constexpr uint32_t cancels_child_scale = 0x00020000;
constexpr uint32_t scale_only = 0x02000000;
constexpr uint32_t angle_object = 0x04000000;
} // namespace scene_flags

// The fields an object and a node share (+0x00..+0x5F).
template <typename Record>
class scene_record_fields : public record_view<Record> {
    using base = record_view<Record>;

public:
    using base::base;

    mem_ref<float> x() const { return base::template field<float, 0x00>(); }
    mem_ref<float> y() const { return base::template field<float, 0x04>(); }
    mem_ref<float> z() const { return base::template field<float, 0x08>(); }
    mem_ref<uint32_t> scale_x_bits() const { return base::template field<uint32_t, 0x0C>(); }
    mem_ref<uint32_t> scale_y_bits() const { return base::template field<uint32_t, 0x10>(); }
    mem_ref<uint32_t> scale_z_bits() const { return base::template field<uint32_t, 0x14>(); }
    mem_ref<float> scale_x() const { return base::template field<float, 0x0C>(); }
    mem_ref<float> scale_y() const { return base::template field<float, 0x10>(); }
    mem_ref<float> scale_z() const { return base::template field<float, 0x14>(); }
    // Fixed-point world matrices of frame buffer 0 and 1.
    mem_ref<uint32_t> matrix_0() const { return base::template field<uint32_t, 0x18>(); }
    mem_ref<uint32_t> matrix_1() const { return base::template field<uint32_t, 0x1C>(); }
    mem_ref<int16_t> depth_key() const { return base::template field<int16_t, 0x20>(); }
    mem_ref<uint16_t> kind() const { return base::template field<uint16_t, 0x22>(); }
    mem_ref<uint32_t> display_list() const { return base::template field<uint32_t, 0x24>(); }
    mem_ref<uint32_t> flags() const { return base::template field<uint32_t, 0x28>(); }
    mem_ref<uint8_t> flag_byte_2b() const { return base::template field<uint8_t, 0x2B>(); }
    mem_ref<float> forward_x() const { return base::template field<float, 0x2C>(); }
    mem_ref<float> forward_y() const { return base::template field<float, 0x30>(); }
    mem_ref<float> forward_z() const { return base::template field<float, 0x34>(); }
    mem_ref<float> up_x() const { return base::template field<float, 0x38>(); }
    mem_ref<float> up_y() const { return base::template field<float, 0x3C>(); }
    mem_ref<float> up_z() const { return base::template field<float, 0x40>(); }
    mem_ref<uint32_t> parent() const { return base::template field<uint32_t, 0x44>(); }
    mem_ref<uint32_t> first_child() const { return base::template field<uint32_t, 0x48>(); }
    mem_ref<uint32_t> next() const { return base::template field<uint32_t, 0x4C>(); }
    mem_ref<uint32_t> previous() const { return base::template field<uint32_t, 0x50>(); }
    // Skin links or orientation matrices, by flag.
    mem_ref<uint32_t> link_0() const { return base::template field<uint32_t, 0x54>(); }
    mem_ref<uint32_t> link_1() const { return base::template field<uint32_t, 0x58>(); }
    // Loaded into segment 5 before the display list.
    mem_ref<uint32_t> object_data() const { return base::template field<uint32_t, 0x5C>(); }
};

struct scene_node : scene_record_fields<scene_node> {
    static constexpr uint32_t size = 96;
    using scene_record_fields::scene_record_fields;
};

struct scene_object : scene_record_fields<scene_object> {
    static constexpr uint32_t size = 152;
    using scene_record_fields::scene_record_fields;

    // Angles of angle objects, or the copied world position.
    mem_ref<uint32_t> word_60() const { return field<uint32_t, 0x60>(); }
    mem_ref<uint32_t> word_64() const { return field<uint32_t, 0x64>(); }
    mem_ref<uint32_t> word_68() const { return field<uint32_t, 0x68>(); }
    // The same words as floats: angles, or the world position the traversal copies.
    mem_ref<float> word_60_float() const { return field<float, 0x60>(); }
    mem_ref<float> word_64_float() const { return field<float, 0x64>(); }
    mem_ref<float> word_68_float() const { return field<float, 0x68>(); }
    // Box: minimum and maximum per axis (axis 0 = x, 1 = y, 2 = z).
    mem_ref<int16_t> box_min(uint32_t axis) const { return element<int16_t, 0x6C, 6>(2 * axis); }
    mem_ref<int16_t> box_max(uint32_t axis) const { return element<int16_t, 0x6C, 6>(2 * axis + 1); }
    mem_ref<uint32_t> second_display_list() const { return field<uint32_t, 0x78>(); }
    mem_ref<uint32_t> hook() const { return field<uint32_t, 0x7C>(); }
    mem_ref<uint32_t> object_block() const { return field<uint32_t, 0x80>(); }
    mem_ref<uint32_t> segment_11() const { return field<uint32_t, 0x84>(); }
    mem_ref<uint32_t> segment_15() const { return field<uint32_t, 0x88>(); }
    mem_ref<uint32_t> segment_6() const { return field<uint32_t, 0x8C>(); }
    mem_ref<uint32_t> word_90() const { return field<uint32_t, 0x90>(); }
    mem_ref<uint16_t> alpha() const { return field<uint16_t, 0x94>(); }
    mem_ref<uint16_t> grey() const { return field<uint16_t, 0x96>(); }
};

// One entry of the model table; the table ends with an entry whose file number is negative.
struct model_descriptor : record_view<model_descriptor> {
    static constexpr uint32_t size = 44;
    using record_view::record_view;

    mem_ref<uint32_t> data_start() const { return field<uint32_t, 0x00>(); }
    mem_ref<uint32_t> data_end() const { return field<uint32_t, 0x04>(); }
    mem_ref<int32_t> rom_file() const { return field<int32_t, 0x08>(); }
    mem_ref<uint32_t> animation_id() const { return field<uint32_t, 0x0C>(); }
    mem_ref<uint32_t> part_table_offset() const { return field<uint32_t, 0x10>(); }
    mem_ref<float> field_of_view() const { return field<float, 0x14>(); }
    mem_ref<float> scale() const { return field<float, 0x18>(); }
    mem_ref<int8_t> light_direction(uint32_t axis) const { return element<int8_t, 0x1C, 3>(axis); }
    mem_ref<uint32_t> load_flags() const { return field<uint32_t, 0x20>(); }
    mem_ref<uint32_t> loaded_at() const { return field<uint32_t, 0x24>(); }
    mem_ref<uint8_t> ambient(uint32_t channel) const { return element<uint8_t, 0x28, 3>(channel); }
};

// The block of an instantiated model's root object (+0x80): its part table, playback record,
// frame, step, flags and the field of view it may drive.
struct model_state : record_view<model_state> {
    static constexpr uint32_t size = 64;
    using record_view::record_view;

    // Flags (+0x10).
    static constexpr uint16_t playing = 0x0001;
    static constexpr uint16_t drives_camera = 0x0002;
    static constexpr uint16_t drives_field_of_view = 0x0004;
    static constexpr uint16_t culled_parts = 0x0008;
    static constexpr uint16_t second_pass_parts = 0x0010;
    static constexpr uint16_t release_at_end = 0x0020;
    static constexpr uint16_t loop_at_end = 0x0040;
    static constexpr uint16_t reflection_on_loop = 0x0080;
    static constexpr uint16_t translucent_parts_plain = 0x0100;

    mem_ref<uint32_t> part_table() const { return field<uint32_t, 0x00>(); }
    mem_ref<uint32_t> anim_state() const { return field<uint32_t, 0x04>(); }
    mem_ref<float> frame() const { return field<float, 0x08>(); }
    mem_ref<uint32_t> frame_bits() const { return field<uint32_t, 0x08>(); }
    mem_ref<float> step() const { return field<float, 0x0C>(); }
    mem_ref<uint32_t> step_bits() const { return field<uint32_t, 0x0C>(); }
    mem_ref<uint16_t> flags() const { return field<uint16_t, 0x10>(); }
    mem_ref<uint16_t> anim_id() const { return field<uint16_t, 0x12>(); }
    mem_ref<float> field_of_view() const { return field<float, 0x14>(); }
    mem_ref<float> last_frame() const { return field<float, 0x18>(); }
};

// One part of a model file's part table; a display list word of 0 ends the table.
struct model_part_record : record_view<model_part_record> {
    static constexpr uint32_t size = 40;
    using record_view::record_view;

    // Part flags (+0x10).
    static constexpr uint32_t translucent = 0x01;
    static constexpr uint32_t key_04 = 0x04;
    static constexpr uint32_t distance_fade = 0x08;
    static constexpr uint32_t pulsing = 0x10;

    mem_ref<uint32_t> display_list() const { return field<uint32_t, 0x00>(); }
    // x min, x max, y min, y max, z min, z max.
    mem_ref<int16_t> box(uint32_t i) const { return element<int16_t, 0x04, 6>(i); }
    mem_ref<uint32_t> flags() const { return field<uint32_t, 0x10>(); }
    mem_ref<int16_t> fade_in(uint32_t i) const { return element<int16_t, 0x14, 2>(i); }
    mem_ref<int16_t> fade_out(uint32_t i) const { return element<int16_t, 0x18, 2>(i); }
    // Grey rise window, or the pulse's low and high values.
    mem_ref<int16_t> grey_rise(uint32_t i) const { return element<int16_t, 0x1C, 2>(i); }
    // Grey fall window; its first value is the pulse's half period.
    mem_ref<int16_t> grey_fall(uint32_t i) const { return element<int16_t, 0x20, 2>(i); }
    // Indices of other parts, -1 none.
    mem_ref<int16_t> skin_link(uint32_t i) const { return element<int16_t, 0x24, 2>(i); }
};

} // namespace us
