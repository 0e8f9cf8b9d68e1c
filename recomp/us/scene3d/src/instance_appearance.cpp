// Who a model instance represents: its model variant, head, body proportions and the textures
// the appearance builder makes for its team. Officials and the special figures borrow team 114's
// records at fixed player offsets; proportions blend a 3 x 3 table of body shapes by height and
// build.
#include "us_scene3d/routines.hpp"

#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/model_instance.hpp"
#include "us_common/routine.hpp"
#include "us_common/scene_object.hpp"

namespace us::scene3d {
namespace {

// Options.
constexpr uint32_t variant_1 = 0x2;
// Wins over variant_1 when both are set. For ids from 124 up this bit is ignored and variant_1
// alone chooses between the two variants.
constexpr uint32_t variant_2 = 0x4;
constexpr uint32_t by_side = 0x8;
// Has an effect for ids below 117 only, and is removed from the options before they reach the
// texture builder.
constexpr uint32_t from_match_team = 0x20000000;
constexpr uint32_t keep_words = 0x40000000;

constexpr uint32_t class_bits = 0x78000;
constexpr uint32_t borrowed_team = 114;
constexpr uint32_t attribute_height = 14;
constexpr uint32_t attribute_head = 28;

constexpr uint32_t shape_nodes = model_instance::node_count;
// A row of the shape table holds three floats, the x, y and z scale, for each node.
constexpr uint32_t shape_row_bytes = shape_nodes * 12;
constexpr uint32_t head_node = 2;

// The class's player offset among the officials of ids 124-127.
uint32_t official_offset(uint32_t figure_class) {
    switch (figure_class) {
    case 0x10000:
        return 11;
    case 0x20000:
        return 19;
    case 0x18000:
        return 15;
    default:
        return 0;
    }
}

// Settles which player record the figure uses, reads head and height from it, applies the
// proportions, has the textures built and hands the results to the nodes. An instance that is not
// built yet is left untouched.
void apply_instance_appearance(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_instance_appearance);
    auto [m, descriptor, player, options] = r.args<model_instance, uint32_t, uint8_t, uint32_t>();
    if ((m.flags() & model_instance::built) == 0) {
        return;
    }
    uint32_t figure_class = descriptor & class_bits;
    ram::remapped_class_mark(rdram) = 0;
    // Two classes are folded onto others, 0x48000 onto 0x30000 and 0x40000 onto 0x28000, and the
    // mark records that this happened. It is cleared first so that an earlier figure's mark does
    // not linger.
    if (figure_class == 0x48000 || figure_class == 0x40000) {
        figure_class = figure_class == 0x48000 ? 0x30000 : 0x28000;
        ram::remapped_class_mark(rdram) = 1;
    }
    const uint32_t id = descriptor & 0xFF;
    uint32_t idx = player;
    // Clears the six texture words before the builder runs, unless the caller asks to keep the
    // present ones.
    if ((options & keep_words) == 0) {
        for (uint32_t i = 0; i < 6; i++) {
            m.appearance(i) = 0;
        }
    }
    int16_t variant = (options & variant_2) ? 2 : ((options & variant_1) ? 1 : 0);
    uint32_t team = id;
    int32_t head = 0;
    int32_t height = 0;
    const bool match_team = id < 117 && (options & from_match_team) != 0;
    // Id 117 ignores the player argument and uses index 23 of its own team. The tests that follow
    // run from the highest ids down, so each range needs just its lower bound.
    if (id == 117) {
        idx = 23;
    } else if (id >= 128) {
        idx += 3;
        variant = (options & variant_1) ? 6 : 5;
        team = borrowed_team;
    } else if (id >= 124) {
        // For id 125 with class 0x20000 and player 1 the record is 1 + 19 = 20 of team 114, and
        // the variant is 3, or 4 with variant_1.
        idx += official_offset(figure_class);
        variant = (options & variant_1) ? 4 : 3;
        team = borrowed_team;
    } else if (id >= 118) {
        // Ids 118 to 123 keep the variant chosen from the options; class 0x8000 moves them seven
        // records on.
        idx += figure_class == 0x8000 ? 7 : 0;
        team = borrowed_team;
    }
    m.variant() = variant;
    if (match_team) {
        // From here on the id means a side of the match and not a team, so by_side is forced on
        // for the builder.
        options = (options & ~(from_match_team | by_side)) | by_side;
        // Id 0 is side 0 and any other id counts as side 1.
        const uint32_t side = id < 1 ? id : 1;
        head = static_cast<int32_t>(r.call(kernel::fn::get_match_member_attribute, side, idx, attribute_head));
        height = static_cast<int32_t>(r.call(kernel::fn::get_match_member_attribute, side, idx, attribute_height));
    } else {
        options &= ~from_match_team;
        height = static_cast<int32_t>(r.call(kernel::fn::get_attribute_or_standard, team, idx, attribute_height));
        head = static_cast<int32_t>(r.call(kernel::fn::get_attribute_or_standard, team, idx, attribute_head));
    }
    // Head numbers run from 0 to 9, and the clamp must come before the head's display lists are
    // loaded by that number.
    head = head < 0 ? 0 : (head > 9 ? 9 : head);
    m.head_id() = static_cast<int16_t>(head);
    r.call(fn::load_head_display_lists, head);
    // A height below 150 is stored as 0 for the moment. set_instance_body_proportions then raises
    // it to 150 and writes that over the stored height, so a record of 140 ends up as 150.
    height = height < 150 ? 0 : (height > 200 ? 200 : height);
    m.height() = static_cast<int16_t>(height);
    r.call(fn::set_instance_body_proportions, m.addr(), height, 50);
    // The six texture words start here. The builder is given the figure's own id, not the borrowed
    // team, together with the shifted player index.
    const uint32_t words = m.addr() + 0xE4;
    // The builder's outputs in its order: +0xE8, +0xEC, +0xF8, +0xF0, +0xF4, +0xE4.
    r.call(fn::build_player_appearance_textures, id, idx, options, words + 4, words + 8, words + 20, words + 12,
           words + 16, words);
    // Copies the built words to the nodes that draw with them, so it has to follow the builder
    // call. wear_band and hold_band later read node 4's texture from here.
    const auto root = r.view<scene_object>(m.node(0));
    root.object_data() = m.appearance(1).get();
    root.segment_15() = m.appearance(0).get();
    root.segment_6() = m.appearance(4).get();
    root.word_90() = m.appearance(5).get();
    r.view<scene_node>(m.node(head_node)).object_data() = m.appearance(3).get();
    r.view<scene_node>(m.node(4)).object_data() = m.appearance(2).get();
    r.call(fn::set_instance_detail_level, m.addr(), 0);
    m.detail_level() = 0;
}

// Blends four rows of the shape table, two neighbouring height classes for each of two
// neighbouring builds, and writes the result as the scale of each node. Build is held to 0-100 and
// height to 150-200.
void set_instance_body_proportions(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_instance_body_proportions);
    auto [m, h, w] = r.args<model_instance, int32_t, int32_t>();
    w = w < 0 ? 0 : (w > 100 ? 100 : w);
    h = h < 150 ? 150 : (h > 200 ? 200 : h);
    m.build() = static_cast<int16_t>(w);
    m.height() = static_cast<int16_t>(h);
    float fw = static_cast<float>(w % 50) * 0.02f;
    // The remainder is the place within a 25-unit height class, since 150 is itself a multiple of
    // 25: height 180 is class 1 with weight 5 * 0.04 = 0.2.
    float fh = static_cast<float>(h % 25) * 0.04f;
    uint32_t hc = static_cast<uint32_t>(h - 150) / 25;
    // Height 200 would start a third class and need a row past the table's last, so it is taken as
    // the full end of class 1.
    if (hc == 2) {
        hc = 1;
        fh = 1.0f;
    }
    // 100 % 50 is 0, which would give the middle build; full weight on the upper row gives the
    // heaviest one.
    if (w == 100) {
        fw = 1.0f;
    }
    const uint32_t low_build = w < 50 ? 0 : 1;
    // Rows are grouped by build with three heights in each. Height 180 at build 50 mixes rows 4
    // and 5 at 0.8 and 0.2, and the rows of the next build get weight 0.
    const auto row = [&](uint32_t build, uint32_t height_class) {
        return r.span<float>(ram::body_shapes + shape_row_bytes * (3 * build + height_class), 3 * shape_nodes);
    };
    const mem_span<float> l0 = row(low_build, hc);
    const mem_span<float> l1 = row(low_build, hc + 1);
    const mem_span<float> h0 = row(low_build + 1, hc);
    const mem_span<float> h1 = row(low_build + 1, hc + 1);
    const bool big_head = ram::big_heads(rdram) != 0;
    for (uint32_t j = 0; j < shape_nodes; j++) {
        float s[3];
        for (uint32_t c = 0; c < 3; c++) {
            const uint32_t i = 3 * j + c;
            const float low = l0[i] * (1.0f - fh) + l1[i] * fh;
            const float high = h0[i] * (1.0f - fh) + h1[i] * fh;
            s[c] = low * (1.0f - fw) + high * fw;
            // The head is enlarged after the blend, so its proportions still follow height and
            // build.
            if (j == head_node && big_head) {
                s[c] *= 3.0f;
            }
        }
        const auto node = r.view<scene_node>(m.node(j));
        node.scale_x() = s[0];
        node.scale_y() = s[1];
        node.scale_z() = s[2];
    }
}

// Uses the middle build of 50, the same as apply_instance_appearance passes.
void set_instance_body_proportions_default(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_instance_body_proportions_default);
    const auto [m, h] = r.args<uint32_t, int32_t>();
    r.call(fn::set_instance_body_proportions, m, h, 50);
}

} // namespace

routine_table instance_appearance_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(apply_instance_appearance),
        US_ROUTINE(set_instance_body_proportions),
        US_ROUTINE(set_instance_body_proportions_default),
    };
    return {main_segment, table};
}

} // namespace us::scene3d
