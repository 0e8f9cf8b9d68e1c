// The player panel: rebuilt only when its record changed, status flags from the attributes, the
// sprites each kind and flag combination shows in chain order, its number elements and the
// average over the player's position groups.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "shared_test.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/plates.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace sh = us_test::sh;
using us_test::SharedTest;

// The player and attribute blocks the panel record points to, at offsets 8 and 0x0C. The first
// word of the player block holds the skill bits.
constexpr uint32_t player = 0x80350000;
constexpr uint32_t attributes = 0x80350100;
constexpr uint32_t sprite_count = 30;
constexpr uint32_t element_count = 20;

class PlayerPanel : public SharedTest {
protected:
    // Builds a panel whose inputs all come from the stubs and tables below. Each table gets its
    // own range of values, so an entry names its source: 0xB2 is index 2 of panel_value_a_entries
    // and 0xD3 is index 3 of indexed_badge_entries.
    PlayerPanel() {
        // An attribute a test has not set reads as 0, since the map's operator[] adds a zero for a
        // missing key.
        attr_.does([this](uint8_t*, recomp_context* c) { c->r2 = attrs[c->r5 & 0xFF]; });
        item_.does([this](uint8_t*, recomp_context* c) { c->r2 = items.count(c->r5 & 0xFF) ? items[c->r5 & 0xFF] : 0; });
        // The rating follows from the position number: position 1 gives 43, position 2 gives 46
        // and position 5 gives 55. The expected values and colours further down rest on this.
        rating_.does([](uint8_t*, recomp_context* c) { c->r2 = 40 + 3 * (c->r5 & 0xFF); });
        // Keeps the last entry set on each sprite address, which shown() reads back. Later calls
        // overwrite earlier ones.
        entry_.does([this](uint8_t*, recomp_context* c) { entries[static_cast<uint32_t>(c->r4)] = c->r6 & 0xFFFF; });
        // The number routines show their element, as the 2D graphics' own do.
        for (support::RoutineStub* style : {&style4_, &style5_}) {
            style->does([](uint8_t* rdram, recomp_context* c) { recomp::store_u8(rdram, static_cast<uint32_t>(c->r4) + 4, 2); });
        }
        for (uint32_t i = 0; i < sprite_count; i++) {
            sprites.push_back(us::ram::sprite_pool.address_of(100 + i));
        }
        for (uint32_t i = 0; i < element_count; i++) {
            elements.push_back(us::ram::element_pool.address_of(i));
        }
        chain(sprites);
        chain(elements);
        for (uint32_t i = 0; i < 6; i++) {
            put_u8(sh::ram::panel_legend_entries + i, static_cast<uint8_t>(0xA0 + i));
            put_u16(sh::ram::panel_value_a_entries + 2 * i, static_cast<uint16_t>(0xB0 + i));
            put_u16(sh::ram::panel_value_a_entries_b + 2 * i, static_cast<uint16_t>(0xC0 + i));
            put_u16(sh::ram::indexed_badge_entries + 2 * i, static_cast<uint16_t>(0xD0 + i));
        }
        for (uint32_t i = 0; i < 23; i++) {
            put_u16(sh::ram::panel_skill_entries + 2 * i, static_cast<uint16_t>(0x100 + i));
        }
        for (uint32_t j = 0; j < 4; j++) {
            put_u16(sh::ram::panel_page2_entries + 2 * j, static_cast<uint16_t>(0xE0 + j));
        }
        // The panel is placed at x 50, y 60, the origin of the coordinates checked in the tests.
        record = run(sh::fn::create_player_panel, 2, 50, 60);
        put_u32(record + 8, player);
        put_u32(record + 0x0C, attributes);
    }
    // Links the records through their first word and ends the chain with no_block. The panel walks
    // these links, so their order decides which sprite gets which entry.
    void chain(const std::vector<uint32_t>& records) {
        for (size_t i = 0; i < records.size(); i++) {
            put_u32(records[i], i + 1 < records.size() ? records[i + 1] : us::no_block);
        }
    }
    // Writes the kind, the flags and the positions of value A and value B. It does not force a
    // rebuild by itself; tests that need one add flag 0x80.
    void set(uint8_t kind, uint16_t flags, uint8_t a = 2, uint8_t b = 3) {
        put_u8(record, kind);
        put_u16(record + 2, flags);
        put_u8(record + 0x14, a);
        put_u8(record + 0x15, b);
    }
    void update() { run(sh::fn::update_player_panel, sprites[0], elements[0], 0u, record); }
    // The entries of the visible sprites, in chain order.
    std::vector<uint32_t> shown() {
        std::vector<uint32_t> out;
        for (uint32_t s : sprites) {
            if (u8(s + 4) != 0) {
                // 0xFFFF marks a sprite that is visible but got no entry since the map was last
                // cleared, so a leftover sprite fails the comparison instead of dropping out.
                out.push_back(entries.count(s) ? entries[s] : 0xFFFF);
            }
        }
        return out;
    }

    uint32_t record = 0;
    std::vector<uint32_t> sprites, elements;
    std::map<uint32_t, uint32_t> attrs, items, entries;
    support::RoutineStub attr_{fn::get_block_attribute};
    support::RoutineStub item_{fn::get_player_item};
    support::RoutineStub rating_{fn::get_position_rating};
    support::RoutineStub entry_{fn::set_sprite_by_group_entry};
    support::RoutineStub palette_{fn::set_sprite_palette};
    support::RoutineStub image_{fn::set_sprite_image};
    support::RoutineStub point_{fn::point_sprite_palette};
    support::RoutineStub word30_{fn::set_sprite_word30_from_list};
    support::RoutineStub style4_{fn::init_element_style4};
    support::RoutineStub style5_{fn::init_element_style5};
    support::RoutineStub name_{fn::init_element_from_entry};
    support::RoutineStub plate_{sh::fn::apply_player_plate_to_sprite};
    support::RoutineStub label_style_{fn::set_element_byte12};
};

TEST_F(PlayerPanel, AnUnchangedRecordWritesNothingUnlessForced) {
    set(1, 0x02);
    // The first update builds the panel, so the next one finds the record unchanged.
    update();
    // The front end's state, the sprite and element pools, and the library's panel state.
    const auto snapshot = [&] {
        std::vector<uint8_t> bytes;
        for (const auto& [from, to] : {std::pair{0x80130000u, 0x80170000u}, {sh::ram::player_panels, 0x803F6F00u}}) {
            for (uint32_t a = from; a < to; a++) {
                bytes.push_back(u8(a));
            }
        }
        return bytes;
    };
    const std::vector<uint8_t> before = snapshot();
    const size_t calls = entry_.call_count();
    attrs[11] = 1; // an attribute change alone does not rebuild
    update();
    EXPECT_TRUE(before == snapshot());
    EXPECT_EQ(entry_.call_count(), calls);
    // Flag 0x80 rebuilds every time, and the rebuild picks up the attribute.
    put_u16(record + 2, 0x82);
    update();
    EXPECT_GT(entry_.call_count(), calls);
    EXPECT_EQ(u16(record + 2) & 0x08, 0x08);
    // A moved panel rebuilds.
    const size_t moved = entry_.call_count();
    // 0x0A drops the forcing flag 0x80 but keeps 0x02 and the 0x08 that attribute 11 has set. The
    // update then settles the record, so that the later rebuild can only come from the move.
    put_u16(record + 2, 0x0A);
    update();
    // Offset 4 holds the panel's x, so this moves it from 50 to 51.
    put_u16(record + 4, 51);
    const size_t settled = entry_.call_count();
    EXPECT_GT(settled, moved);
    update();
    EXPECT_GT(entry_.call_count(), settled);
}

TEST_F(PlayerPanel, StatusFlagsComeFromTheAttributes) {
    struct Case {
        std::map<uint32_t, uint32_t> attributes;
        uint8_t keep;
        uint16_t flags_before, flags_after;
        uint8_t keep_after;
    };
    // Attribute 5 sets 0x10 at 3 and 4 but clears it at 2; attributes 11, 7, 14 and 15 set 0x08,
    // 0x20, 0x100 and 0x200. Without attribute 14, an old 0x100 survives only if the keep byte is
    // 1, and that byte is then reset to 0. In the last row 0x10 + 0x08 + 0x20 + 0x100 + 0x200
    // joins the untouched 0x40 to make 0x378.
    const Case cases[] = {
        {{}, 0, 0x0007, 0x0007, 0},
        {{{5, 3}}, 0, 0, 0x10, 0},
        {{{5, 2}}, 0, 0x10, 0, 0},
        {{{11, 1}}, 0, 0, 0x08, 0},
        {{{7, 4}}, 0, 0, 0x20, 0},
        {{{14, 1}}, 1, 0, 0x100, 1},
        {{{15, 1}}, 0, 0x100, 0x200, 0},
        {{}, 1, 0x100, 0x100, 0},
        {{}, 1, 0x000, 0x000, 0},
        {{{5, 4}, {11, 2}, {7, 1}, {14, 1}, {15, 1}}, 0, 0x40, 0x378, 0},
    };
    for (const Case& c : cases) {
        attrs = c.attributes;
        // Resets the keep byte for every row, because an update may clear it.
        put_u8(sh::ram::keep_hidden_status.addr, c.keep);
        set(1, static_cast<uint16_t>(c.flags_before | 0x80));
        update();
        EXPECT_EQ(u16(record + 2), c.flags_after | 0x80) << std::hex << c.flags_before;
        EXPECT_EQ(u8(sh::ram::keep_hidden_status.addr), c.keep_after);
    }
}

TEST_F(PlayerPanel, EachKindShowsItsSpritesInChainOrder) {
    const uint32_t common[] = {59, 60, 9, 61};
    // Seven sprites lead every panel except the hidden one; only the legend among them varies. In
    // these rows flags 0x00 give legend 0xA5, 0x02 and 0x06 give 0xA4, and 0x45 gives 0xA2.
    const auto with_common = [&](uint32_t legend, std::vector<uint32_t> rest) {
        std::vector<uint32_t> out(std::begin(common), std::end(common));
        out.push_back(legend);
        out.push_back(68); // item 10 of 40
        out.push_back(22); // the position icon
        out.insert(out.end(), rest.begin(), rest.end());
        return out;
    };
    struct Case {
        std::string name;
        uint8_t kind;
        uint16_t flags;
        uint32_t skills, mode;
        std::map<uint32_t, uint32_t> attributes;
        std::vector<uint32_t> shown;
    };
    // The skill entries are 0x100 plus the bit number. In 0x002A28A9 the bits 0, 3, 5, 7, 11 and
    // 13 fill the six places, and the higher set bits 17, 19 and 21 get no entry. With no skill
    // bits a single entry 79 stands in. A status entry replaces the usual contents, and a
    // suspended player's entry also depends on the mode: 169 in mode 0, 166 in mode 1.
    const Case cases[] = {
        {"list with both values", 1, 0x06, 0, 1, {}, with_common(0xA4, {70, 0xB2, 0xC2, 0xD2, 0xD3})},
        {"compact list, value B only", 1, 0x45, 0, 1, {}, with_common(0xA2, {71, 0, 159, 0xD3})},
        {"second page", 2, 0x00, 0, 1, {}, with_common(0xA5, {0xE0, 0xE1, 0xE2, 0xE3, 133})},
        {"skills, eight bits", 3, 0x00, 0x002A28A9, 1, {},
         with_common(0xA5, {0x100, 0x103, 0x105, 0x107, 0x10B, 0x10D, 132, 132, 132, 132, 132, 132})},
        {"skills, none", 3, 0x00, 0, 1, {}, with_common(0xA5, {79})},
        {"suspended, plain mode", 1, 0x02, 0, 0, {{11, 1}}, with_common(0xA4, {169, 0xD2})},
        {"suspended", 1, 0x02, 0, 1, {{11, 1}}, with_common(0xA4, {166, 0xD2})},
        {"injured, plain mode", 1, 0x00, 0, 12, {{5, 3}}, with_common(0xA5, {163})},
        {"retired", 2, 0x00, 0, 1, {{15, 1}}, with_common(0xA5, {167})},
        {"hidden", 1, 0x06, 0, 1, {{14, 1}}, {59, 162}},
    };
    // Item 10 selects entry 68 and item 32 holds the position bits.
    items[10] = 40;
    items[32] = 0x01;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        attrs = c.attributes;
        entries.clear();
        put_u32(player, c.skills);
        put_u8(ram::match_mode.addr, static_cast<uint8_t>(c.mode));
        // Every sprite starts visible, so the panel has to hide those it does not use; one it
        // forgets turns up in shown().
        for (uint32_t s : sprites) {
            put_u8(s + 4, 1);
        }
        set(c.kind, static_cast<uint16_t>(c.flags | 0x80));
        update();
        EXPECT_EQ(shown(), c.shown);
    }
    // The hidden status moves its icon 11 pixels to the left.
    EXPECT_EQ(static_cast<int16_t>(u16(sprites[7] + 0x20)), 50 - 11);
}

TEST_F(PlayerPanel, ElementsOfTheRatingListAndTheValues) {
    // Each list row names an item and an x and y offset. Row i reads item 20 + i, worth 100 + i,
    // and is drawn at 50 + i, 60 - i, so swapped rows or a wrong sign would show.
    for (uint32_t i = 0; i < 10; i++) {
        put_u8(sh::ram::panel_list_items + 4 * i, static_cast<uint8_t>(20 + i));
        items[20 + i] = 100 + i;
        put_u16(sh::ram::panel_list_offsets + 4 * i, static_cast<uint16_t>(i));
        put_u16(sh::ram::panel_list_offsets + 4 * i + 2, static_cast<uint16_t>(-static_cast<int>(i)));
    }
    // Bit 0x02 selects ratings 1 to 4. Their sum is 190, and 190 / 4 is cut to 47.
    items[32] = 0x02;
    struct Case {
        uint8_t a, b;
        uint16_t flags;
        uint8_t b_colour;
        bool a_hidden, b_hidden;
    };
    // Value B's colour compares its rating with value A's: 2 when higher (55 against 46), 1 when
    // lower and 7 when equal. It is also 7 when flag 0x02 is off and value A is hidden. Hiding
    // value B leaves its colour as compared.
    const Case cases[] = {{2, 5, 0x06, 2, false, false}, {5, 2, 0x06, 1, false, false}, {4, 4, 0x06, 7, false, false},
                          {2, 5, 0x04, 7, true, false},  {2, 5, 0x02, 2, false, true}};
    for (const Case& c : cases) {
        set(1, static_cast<uint16_t>(c.flags | 0x80), c.a, c.b);
        // The call logs grow from case to case, so each case counts from here.
        const size_t four = style4_.call_count(), five = style5_.call_count();
        update();
        // Ten list numbers and the average use style 4, the two values use style 5. Both values
        // are set up even when one is hidden.
        ASSERT_EQ(style4_.call_count() - four, 11u);
        ASSERT_EQ(style5_.call_count() - five, 2u);
        for (uint32_t i = 0; i < 10; i++) {
            const auto [e, x, y, layer, digits, value] =
                style4_.calls()[four + i].args<uint32_t, int16_t, int16_t, uint8_t, uint8_t, uint32_t>();
            // The list starts at the second element of the chain, and the two values use elements
            // 12 and 13.
            EXPECT_EQ(e, elements[1 + i]);
            EXPECT_EQ(x, 50 + static_cast<int>(i));
            EXPECT_EQ(y, 60 - static_cast<int>(i));
            EXPECT_EQ(value, 100 + i);
        }
        // The average of ratings 1-4 (position bit 0x02): (43 + 46 + 49 + 52) / 4.
        EXPECT_EQ(style4_.calls()[four + 10].arg(5), 47u);
        EXPECT_EQ(style5_.calls()[five].arg(0), elements[12]);
        EXPECT_EQ(static_cast<int16_t>(style5_.calls()[five].arg(1)), 50 + 118);
        EXPECT_EQ(style5_.calls()[five].arg(5), 40u + 3 * c.a);
        EXPECT_EQ(u8(elements[12] + 0x20), 254);
        EXPECT_EQ(u8(elements[13] + 0x12), c.b_colour) << int(c.a) << " " << int(c.b);
        // The style stub writes 2 to this byte, so a hidden value reads 0 only if the panel clears
        // it after setting up the element.
        EXPECT_EQ(u8(elements[12] + 4) == 0, c.a_hidden);
        EXPECT_EQ(u8(elements[13] + 4) == 0, c.b_hidden);
    }
}

TEST_F(PlayerPanel, AverageOverThePositionGroups) {
    for (uint32_t k = 0; k < 11; k++) {
        // The squared term makes the steps between ratings uneven, so taking the wrong range
        // changes the sum.
        put_u16(sh::ram::card_ratings.addr + 2 * k, static_cast<uint16_t>(1000 + 37 * k * k));
    }
    for (uint32_t bits = 0; bits < 16; bits++) {
        items[32] = bits;
        uint32_t sum = 0, count = 0;
        // Bit g covers the ratings first[g] to last[g]: 0, 1 to 4, 5 to 7 and 8 to 10. Bits 0x03
        // take ratings 0 to 4, which sum to 5000 + 37 * 30 = 6110 and average 1222.
        const uint32_t first[] = {0, 1, 5, 8}, last[] = {0, 4, 7, 10};
        for (uint32_t g = 0; g < 4; g++) {
            if (bits & (1u << g)) {
                for (uint32_t k = first[g]; k <= last[g]; k++) {
                    sum += 1000 + 37 * k * k;
                    count++;
                }
            }
        }
        // With no bits set the divisor is 1, which gives 0 instead of a division by zero. The sum
        // is cut to 16 bits before the division; the largest one here, 25245, still fits.
        const uint32_t want = (sum & 0xFFFF) / (count ? count : 1);
        EXPECT_EQ(run(sh::fn::average_card_ratings, record), want) << bits;
    }
}

TEST_F(PlayerPanel, ASpriteChainShorterThanThePanelIsFatal) {
    // Ends the chain after six sprites, fewer than a full list panel needs. Flag 0x80 in 0x86
    // makes sure the update walks it.
    put_u32(sprites[5], us::no_block);
    set(1, 0x86);
    EXPECT_FATAL(update(), 1, "update_player_panel");
}

TEST_F(PlayerPanel, KindZeroHidesEverythingOnce) {
    set(1, 0x06);
    update();
    const uint32_t t = run(fn::create_child_task, root_task, fn::step_idle);
    put_u32(ram::current_task.addr, t);
    set(0, 0x06);
    // Makes the elements visible by hand, so that the zeros checked below must come from this
    // update. No sprite gets a new entry on the way.
    for (uint32_t e : elements) {
        put_u8(e + 4, 1);
    }
    const size_t calls = entry_.call_count();
    update();
    EXPECT_EQ(entry_.call_count(), calls);
    for (uint32_t e : elements) {
        EXPECT_EQ(u8(e + 4), 0);
    }
    EXPECT_EQ(u8(record + 0x16), 0) << "committed";
}

} // namespace
