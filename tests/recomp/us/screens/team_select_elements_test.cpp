// The team selection's screen elements as tables of (routine, tag, screen state) to what they
// set: image words by tag, the pad icon over configurations -1..9, the pak-data marker by flag,
// the emblem recorded by tag, the cross-fade's complement, one slide per request, the rating
// number (0 for an incomplete choice, at most 99, a bad index ending the program), the pak
// request markers, the pak message entries by input level and the busy markers.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "screen_test.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/screens.hpp"

namespace {

namespace fn = us_test::fn;
namespace s41 = us::screens::s41;

// Four scratch blocks in emulated memory, 0x100 bytes apart, which the fixture links by pointers.
constexpr uint32_t sprite = 0x80301000, motion = 0x80301100, owner = 0x80301200, elements = 0x80301300;
// The pad icon test writes the pad configuration to the first byte of this block.
constexpr uint32_t settings = us::ram::settings_block;

// Links the blocks as the routines walk them: sprite to motion at 0x38, motion to owner at 0x04,
// owner to its elements at 0x5C. Some routines are run with (sprite, motion), others with (owner,
// sprite); the latter have to reach the tag through the sprite and hand on the owner's element
// pointer.
class TeamSelectElements : public us_test::GroupSTest {
protected:
    TeamSelectElements() {
        put_u32(sprite + 0x38, motion);
        put_u32(motion + 0x04, owner);
        put_u32(owner + 0x5C, elements);
    }
    // The tag is a signed halfword at motion + 0x20; -1 is stored as 0xFFFF. It has to be set
    // before each run, since it is the routine's real input.
    void tag(int16_t t) { put_u16(motion + 0x20, static_cast<uint16_t>(t)); }
    // The log prints arguments as signed 32-bit decimals, so the sprite's address 0x80301000
    // appears as -2144333824. Expected addresses go through this cast or w() to match.
    std::string sp() const { return std::to_string(int32_t(sprite)); }
    std::string w(uint32_t v) const { return std::to_string(int32_t(v)); }
    support::CallLog log_;
};

TEST_F(TeamSelectElements, ImageWordsBadgesAndColoursByTag) {
    log_.add_with_args(fn::set_sprite_word30, "word", 2);
    log_.add_with_args(fn::set_sprite_by_id, "id", 2);
    log_.add_with_args(fn::set_sprite_palette, "palette", 3);
    log_.add_with_args(fn::set_sprite_layer, "layer", 2);
    // The log is the exact sequence of setter calls; an empty one means that the routine must
    // leave the sprite alone for that tag.
    struct Case {
        const us::routine_id* routine;
        int16_t tag;
        std::vector<std::string> log;
    };
    // The tags at the edges show where each routine stops: side_image_routine_b sets nothing for 2
    // and side_image_routine_c nothing for -1, while side_palette_routine still answers 2 and
    // ignores 3.
    const Case cases[] = {
        {&s41::fn::fixed_image_routine_a, 3, {"word(" + sp() + "," + w(0x803E5F78) + ")"}},
        {&s41::fn::fixed_image_routine_c, 0, {"word(" + sp() + "," + w(0x803E5EAC) + ")"}},
        {&s41::fn::side_image_routine_a, 0, {"word(" + sp() + "," + w(0x803E5ED0) + ")"}},
        {&s41::fn::side_image_routine_a, 1, {"word(" + sp() + "," + w(0x803E5EDC) + ")"}},
        {&s41::fn::side_image_routine_b, 2, {}},
        {&s41::fn::side_image_routine_c, -1, {}},
        {&s41::fn::side_image_routine_c, 1, {"word(" + sp() + "," + w(0x801C1308) + ")"}},
        {&s41::fn::side_badge_routine, 0, {"id(" + sp() + ",41)", "palette(" + sp() + ",32,178)"}},
        {&s41::fn::side_badge_routine, 1, {"id(" + sp() + ",42)", "palette(" + sp() + ",32,179)"}},
        {&s41::fn::side_palette_routine, 2, {"palette(" + sp() + ",32,180)", "word(" + sp() + "," + w(0x801C081C) + ")"}},
        {&s41::fn::side_palette_routine, 3, {}},
        {&s41::fn::set_attr_10_routine, 0, {"layer(" + sp() + ",10)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.routine->name << " tag " << c.tag);
        tag(c.tag);
        // Drops whatever is still logged, so that the comparison sees this run's calls only.
        log_.take();
        run(*c.routine, sprite, motion);
        EXPECT_EQ(log_.take(), c.log);
    }
    struct Tint {
        int16_t tag;
        std::vector<uint8_t> colour;
        uint32_t word;
    };
    // The colour goes straight into the three bytes at sprite + 0x0E, so it is read from memory,
    // while the image word goes through a setter and is read from the log.
    for (const Tint& t : {Tint{0, {105, 0, 0}, 0x801C0870}, Tint{1, {5, 0, 240}, 0x801C08D0}, Tint{7, {25, 120, 0}, 0x801C0930}}) {
        SCOPED_TRACE(t.tag);
        tag(t.tag);
        log_.take();
        EXPECT_EQ(run<int32_t>(s41::fn::side_tint_routine, sprite, motion), 0);
        EXPECT_EQ(bytes(sprite + 0x0E, 3), t.colour);
        EXPECT_EQ(log_.take(), std::vector<std::string>{"word(" + sp() + "," + w(t.word) + ")"});
    }
    // Between the two tags only the middle colour byte changes, 69 or 190, together with the byte
    // at sprite + 0x05, 8 or 9. Both are written directly, without a logged call.
    for (int16_t t : {0, 1}) {
        tag(t);
        EXPECT_EQ(run<int32_t>(s41::fn::side_colour_routine, sprite, motion), 0);
        EXPECT_EQ(bytes(sprite + 0x0E, 3), (std::vector<uint8_t>{0, uint8_t(t == 0 ? 69 : 190), 255}));
        EXPECT_EQ(u8(sprite + 0x05), t == 0 ? 8 : 9);
    }
    // Only mode 12 is expected to give 0; its neighbour 11 gives 1.
    put_u8(us::kernel::ram::match_mode.addr, 12);
    EXPECT_EQ(run<int32_t>(s41::fn::is_not_match_mode_12), 0);
    put_u8(us::kernel::ram::match_mode.addr, 11);
    EXPECT_EQ(run<int32_t>(s41::fn::is_not_match_mode_12), 1);
}

TEST_F(TeamSelectElements, PadIconByConfigurationAndTag) {
    log_.add_with_args(fn::set_sprite_image, "image", 3);
    log_.add_with_args(fn::set_sprite_palette, "palette", 3);
    log_.add_with_args(fn::set_sprite_word30, "word", 2);
    // Each table entry gets its own value, so the logged number names the index used: image 65 is
    // entry 5, palette 71 entry 1, word 0x80390100 entry 1.
    for (uint32_t i = 0; i < 6; i++) {
        put_u8(::us::screens::s41::ram::pad_icon_images.addr + i, static_cast<uint8_t>(60 + i));
    }
    put_u8(::us::screens::s41::ram::pad_icon_palettes.addr, 70);
    put_u8(0x802ADAF9, 71);
    put_u32(::us::screens::s41::ram::pad_icon_words.addr, 0x80390000);
    put_u32(0x802ADB00, 0x80390100);
    // The configuration is a signed byte. -1 is stored as 255, and for tag 1 it must count as
    // below 4 (image 61); read unsigned it would fall in with configuration 9 (image 60).
    for (int8_t cfg = -1; cfg <= 9; cfg++) {
        for (int16_t t : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << "configuration " << int(cfg) << " tag " << t);
            put_u8(settings, static_cast<uint8_t>(cfg));
            tag(t);
            // Tag 2 keeps these zeros, so it gets the first image, palette and word whatever the
            // configuration.
            uint32_t c = 0, p = 0, word = 0;
            if (t == 0) {
                // For tag 0 only configuration 8 stands out, with image 60 and palette 70; all
                // others give 62 and 71.
                c = cfg == 8 ? 0 : 2;
                p = cfg == 8 ? 0 : 1;
            } else if (t == 1) {
                word = 1;
                // For tag 1, configurations 4 to 7 give image 65 with palette 71, those below 4
                // and 8 give 61 with 70, and 9 gives 60 with 70. The word is the second one
                // throughout.
                c = cfg < 4 || cfg == 8 ? 1 : cfg <= 7 ? 5 : 0;
                p = cfg >= 4 && cfg <= 7 ? 1 : 0;
            }
            log_.take();
            EXPECT_EQ(run<int32_t>(s41::fn::pad_config_icon_routine, sprite, motion), 0);
            EXPECT_EQ(log_.take(), (std::vector<std::string>{"image(" + sp() + ",19," + std::to_string(60 + c) + ")",
                                                             "palette(" + sp() + ",9," + std::to_string(70 + p) + ")",
                                                             "word(" + sp() + "," + w(0x80390000 + 0x100 * word) + ")"}));
        }
    }
}

TEST_F(TeamSelectElements, PakDataMarkerEmblemAndRatingNumber) {
    log_.add_with_args(fn::set_sprite_by_id, "id", 2);
    log_.add_with_args(fn::set_fe_sprite_position, "at", 3);
    log_.add_with_args(fn::set_sprite_image, "image", 3);
    log_.add_with_args(fn::set_sprite_word30, "word", 2);
    // x is 10 + index and y is 20 + index, so a logged position tells which entry was read.
    for (uint32_t i = 0; i < 6; i++) {
        put_u16(::us::screens::s41::ram::pak_data_marker_x.addr + 2 * i, static_cast<uint16_t>(10 + i));
        put_u16(::us::screens::s41::ram::pak_data_marker_y.addr + 2 * i, static_cast<uint16_t>(20 + i));
    }
    struct Marker {
        int16_t tag;
        uint8_t flag;
        std::vector<std::string> log;
    };
    // The entry read is 3 * side + 2 * flag, where tag 0 is side 0 and the other tags here are
    // side 1: tag 5 with flag 1 gives entry 5, at (15,25). Flag 1 shows id 49 and flag 0 id 47;
    // flag 2 sets neither id nor position.
    const Marker markers[] = {{0, 1, {"id(" + sp() + ",49)", "at(" + sp() + ",12,22)"}},
                              {0, 0, {"id(" + sp() + ",47)", "at(" + sp() + ",10,20)"}},
                              {5, 1, {"id(" + sp() + ",49)", "at(" + sp() + ",15,25)"}},
                              {1, 0, {"id(" + sp() + ",47)", "at(" + sp() + ",13,23)"}},
                              {1, 2, {}}};
    for (const Marker& m : markers) {
        SCOPED_TRACE(testing::Message() << "tag " << m.tag << " flag " << int(m.flag));
        tag(m.tag);
        put_u8(::us::screens::s41::ram::side_pak_data.addr + (m.tag == 0 ? 0 : 1), m.flag);
        log_.take();
        run(s41::fn::pak_data_marker, sprite, motion);
        EXPECT_EQ(log_.take(), m.log);
    }

    // The emblem of the team at the side's remembered item, recorded by the tag.
    for (uint32_t i = 0; i < 5; i++) {
        put_u32(::us::screens::s41::ram::emblem_image_words.addr + 4 * i, 0x803A0000 + 0x10 * i);
    }
    // Each image is its index plus 7, so the expected image can be written as a sum of category
    // start, item and 7.
    for (uint32_t i = 0; i < 106; i++) {
        put_u8(::us::frontend::ram::emblem_images + i, static_cast<uint8_t>(i + 7));
    }
    // Each side has eleven remembered items, one per category. Side 0 is in category 2 with item
    // 5, side 1 in category 9 with item 3; the latter sits at 11 + 9.
    put_u8(::us::screens::s41::ram::side_category.addr, 2);
    put_u8(0x802B1131, 9);
    put_u8(::us::screens::s41::ram::category_items.addr + 2, 5);
    put_u8(::us::screens::s41::ram::category_items.addr + 11 + 9, 3);
    struct Emblem {
        int16_t tag;
        uint32_t word_index, pair_at;
        uint8_t image;
    };
    // Tags 0 and 1 show side 0's team, 2 and 3 side 1's. Side 0's category starts at 24, so its
    // image is 24 + 5 + 7 = 36; side 1's starts at 96 and gives 106. The tag also picks the image
    // word and the address of the recorded pair.
    for (const Emblem e : {Emblem{0, 0, ::us::screens::s41::ram::presentation_pairs, 24 + 5 + 7}, Emblem{1, 4, 0x802B1140, 24 + 5 + 7},
                           Emblem{2, 1, 0x802B113E, 96 + 3 + 7}, Emblem{3, 4, 0x802B1142, 96 + 3 + 7}}) {
        SCOPED_TRACE(e.tag);
        tag(e.tag);
        log_.take();
        run(s41::fn::team_emblem_element, sprite, motion);
        EXPECT_EQ(log_.take(), (std::vector<std::string>{"word(" + sp() + "," + w(0x803A0000 + 0x10 * e.word_index) + ")",
                                                         "image(" + sp() + ",10," + std::to_string(e.image) + ")",
                                                         "at(" + sp() + ",-1,-6)"}));
        // The recorded pair is the same two numbers that were passed to set_sprite_image, one byte
        // each.
        EXPECT_EQ(bytes(e.pair_at, 2), (std::vector<uint8_t>{10, e.image}));
    }

    // The rating number: the team's rating byte, 0 for an incomplete choice, at most 99.
    support::RoutineStub& number = log_.add_with_args(fn::init_element_style3, "number", 4);
    uint32_t is_complete = 1;
    // The answer is captured by reference, so each case below can change it without installing the
    // stub again.
    log_.add_with_args(s41::fn::side_choice_complete, "complete", 1, 0, [&is_complete](recomp_context* x) { x->r2 = is_complete; });
    // x and y are interleaved halfwords, four bytes from one position to the next; there are six,
    // three ratings for each of two sides.
    for (uint32_t k = 0; k < 6; k++) {
        put_u16(::us::screens::s41::ram::rating_positions + 4 * k, static_cast<uint16_t>(100 + k));
        put_u16(0x802ADA02 + 4 * k, static_cast<uint16_t>(200 + k));
    }
    // With the list mapping each index to itself, the list indices set next, 4 and 8, are also the
    // team numbers whose ratings are read.
    for (uint32_t i = 0; i < 106; i++) {
        put_u8(::us::frontend::shared::ram::team_id_list + i, static_cast<uint8_t>(i));
    }
    put_u8(::us::screens::s41::ram::team_list_index.addr, 4);
    put_u8(0x802B1135, 8);
    // The values surround the cap: 99 must stay as it is, while 100 and 120 must both come out as
    // 99.
    put_u8(::us::screens::s41::ram::default_team_ratings.addr + 3 * 4 + 0, 55);
    put_u8(::us::screens::s41::ram::default_team_ratings.addr + 3 * 4 + 1, 120);
    put_u8(::us::screens::s41::ram::default_team_ratings.addr + 3 * 4 + 2, 99);
    put_u8(::us::screens::s41::ram::default_team_ratings.addr + 3 * 8 + 0, 21);
    put_u8(::us::screens::s41::ram::default_team_ratings.addr + 3 * 8 + 1, 0);
    put_u8(::us::screens::s41::ram::default_team_ratings.addr + 3 * 8 + 2, 100);
    struct Rating {
        uint16_t d;
        uint32_t complete;
        int value;
    };
    // The tag splits into side d / 3 and rating d % 3. Tag 3 is side 1's first rating, team 8's
    // 21; tag 5 is its third, 100 shown as 99.
    for (const Rating c : {Rating{0, 1, 55}, Rating{1, 1, 99}, Rating{2, 1, 99}, Rating{3, 1, 21}, Rating{5, 1, 99},
                           Rating{4, 0, 0}}) {
        SCOPED_TRACE(c.d);
        tag(static_cast<int16_t>(c.d));
        is_complete = c.complete;
        log_.take();
        run(s41::fn::team_rating_number, owner, sprite);
        const std::vector<std::string> got = log_.take();
        ASSERT_FALSE(got.empty());
        // The completeness of the side is asked before anything else that is logged, and the
        // number is drawn last, also when the choice is incomplete.
        EXPECT_EQ(got.front(), "complete(" + std::to_string(c.d / 3) + ")");
        EXPECT_EQ(got.back(), "number(" + w(elements) + "," + std::to_string(100 + c.d) + "," + std::to_string(200 + c.d) + ",9)");
        // Only four arguments travel in registers, so the fifth and sixth are read from the stack;
        // the sixth is the number shown.
        EXPECT_EQ(number.calls().back().stack_args[0], 2u);
        EXPECT_EQ(number.calls().back().stack_args[1], uint32_t(c.value));
    }
    support::FatalThrowScope fatal;
    // 6 is the first index past the six positions.
    tag(6);
    EXPECT_FATAL(run(s41::fn::team_rating_number, owner, sprite), 1, "team_rating_number");
}

TEST_F(TeamSelectElements, FadesSlidesPakMarkersAndMessages) {
    // The stub returns 7, which lets the fade check below see that the routine passes on
    // update_sprite's result.
    log_.add_with_args(fn::update_sprite, "update", 2, 7);
    log_.add_with_args(fn::start_sprite_script, "script", 2);
    log_.add_with_args(fn::start_sprite_motion_script, "motion", 2);
    log_.add_with_args(fn::set_fe_sprite_position, "at", 3);
    log_.add_with_args(fn::init_elements_from_table, "entry", 3);
    log_.add_with_args(fn::show_sprite, "show", 1);
    log_.add_with_args(fn::hide_sprite, "hide", 1);
    const std::string upd = "update(" + sp() + "," + w(motion) + ")";

    // The inverse elements show the complement of the fade the confirm elements published.
    put_u16(::us::screens::s41::ram::element_fades.addr, 0x1230);
    put_u16(0x802ACFE2, 0x45FF);
    for (const auto* routine : {&s41::fn::inverse_fade_element_a, &s41::fn::inverse_fade_element_b}) {
        for (int16_t t : {0, 1, 2}) {
            // A marker value: tag 2 has no fade of its own and must leave this byte as it was,
            // though the sprite is still updated.
            put_u8(sprite + 0x11, 0x5A);
            tag(t);
            log_.take();
            EXPECT_EQ(run<int32_t>(*routine, sprite, motion), 7);
            EXPECT_EQ(u8(sprite + 0x11), t == 0 ? 0xCF : t == 1 ? 0x00 : 0x5A);
            EXPECT_EQ(log_.take(), std::vector<std::string>{upd});
        }
    }

    // One slide per request: the event is 5 or 6 afterwards and starts nothing more.
    for (uint32_t side : {0u, 1u}) {
        const auto& slide = side == 0 ? s41::fn::slide_element_0 : s41::fn::slide_element_1;
        // Indexed by side, then by request - 1.
        const uint32_t scripts[2][2] = {{0x802B0BF0, 0x802B0C08}, {0x802B0C20, 0x802B0C38}};
        for (uint16_t request : {1, 2}) {
            SCOPED_TRACE(testing::Message() << "side " << side << " request " << request);
            put_u16(::us::screens::s41::ram::side_events.addr + 2 * side, request);
            log_.take();
            run(slide, sprite, motion);
            EXPECT_EQ(log_.take(), (std::vector<std::string>{"at(" + sp() + ",0,0)",
                                                             "motion(" + sp() + "," + w(scripts[side][request - 1]) + ")", upd}));
            // Adding 4 marks the request as taken. The second run finds 5 or 6 and only updates
            // the sprite; if the event stayed at 1 or 2, the slide would start again on each run.
            EXPECT_EQ(u16(::us::screens::s41::ram::side_events.addr + 2 * side), request + 4);
            run(slide, sprite, motion);
            EXPECT_EQ(log_.take(), std::vector<std::string>{upd});
        }
    }

    // The pak request markers restart their script once per change.
    for (uint32_t side : {0u, 1u}) {
        const auto& marker = side == 0 ? s41::fn::pak_request_marker_0 : s41::fn::pak_request_marker_1;
        for (uint8_t request : {0, 1}) {
            // The changed flag triggers the restart and the request byte picks the script. The
            // routine has to clear the flag itself, or the second run would start the script over.
            put_u8(::us::screens::s41::ram::pak_request_changed.addr + side, 1);
            put_u8(us::frontend::ram::menu_level2.addr + side, request);
            log_.take();
            run(marker, sprite, motion);
            EXPECT_EQ(log_.take(), (std::vector<std::string>{"script(" + sp() + "," + w(request ? ::us::screens::s41::ram::pak_request_script_on : ::us::screens::s41::ram::pak_request_script_off) + ")", upd}));
            EXPECT_EQ(u8(::us::screens::s41::ram::pak_request_changed.addr + side), 0);
            run(marker, sprite, motion);
            EXPECT_EQ(log_.take(), std::vector<std::string>{upd});
        }
    }

    // The message entry by input level while the side's pak operation runs; the busy markers.
    const uint32_t entries[2][4] = {{0x802ADB40, 0x802ADB58, 0x802ADB4C, 0x802ADB64}, {0x802ADBA0, 0x802ADBB8, 0x802ADBAC, 0x802ADBC4}};
    for (uint32_t side : {0u, 1u}) {
        for (uint8_t busy : {0, 1}) {
            for (uint8_t level : {0, 1, 2, 3, 53}) {
                SCOPED_TRACE(testing::Message() << "side " << side << " busy " << int(busy) << " level " << int(level));
                put_u8(::us::screens::s41::ram::pak_busy.addr + side, busy);
                // The other side gets the opposite flag, so a routine that looks at the wrong side
                // fails. The input level is a single byte that serves both sides.
                put_u8(::us::screens::s41::ram::pak_busy.addr + 1 - side, 1 - busy);
                put_u8(us::frontend::ram::menu_level_1.addr, level);
                // An idle side gets the last entry at every level; a busy one gets it for levels 0
                // and 53, which have no message of their own.
                const uint32_t k = busy == 0 ? 3 : level == 1 ? 0 : level == 2 ? 1 : level == 3 ? 2 : 3;
                log_.take();
                run(side == 0 ? s41::fn::pak_message_element_0 : s41::fn::pak_message_element_1, owner, sprite);
                EXPECT_EQ(log_.take(), (std::vector<std::string>{"entry(" + w(elements) + "," + w(entries[side][k]) + ",1)", upd}));
                // The markers do not follow the message entry: at level 0 a busy side has the last
                // entry but visible markers, at level 3 it has its own entry but hidden ones.
                const bool shown = busy == 1 && level < 3;
                // Both markers of a side must agree, and each updates the sprite whether it was
                // shown or hidden.
                for (const auto* m : side == 0 ? std::vector<const us::routine_id*>{&s41::fn::pak_busy_marker_0a, &s41::fn::pak_busy_marker_0b}
                                               : std::vector<const us::routine_id*>{&s41::fn::pak_busy_marker_1a, &s41::fn::pak_busy_marker_1b}) {
                    run(*m, owner, sprite);
                    EXPECT_EQ(log_.take(), (std::vector<std::string>{std::string(shown ? "show(" : "hide(") + sp() + ")", upd}));
                }
            }
        }
    }
}

} // namespace
