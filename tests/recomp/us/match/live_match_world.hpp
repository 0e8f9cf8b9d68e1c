#pragma once
// The match world on the synthetic image, as the front end and the pre-match scene leave it: the
// game's own start-up state (game state, engine defaults, frame lists, object pools), the match
// settings of a friendly, the kernel's match-world handler table, and the image of
// `synthetic_image::release_a()`, whose sections the match's loaders bring in, with the world's
// changes over it (each over one table, named, with its reason). Frames then run as the console's
// own frames (`console_frame`), with every match routine live.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string_view>
#include <vector>

#include "addresses.hpp"
#include "console_frames.hpp"
#include "librecomp/memory.hpp"
#include "section_boot.hpp"
#include "support/live_match.hpp"
#include "support/match_state.hpp"
#include "synthetic_image/match_loading_and_title_demo.hpp"
#include "synthetic_image/team_play.hpp"
#include "synthetic_image/match_tables.hpp"
#include "synthetic_image/boot_and_start.hpp"
#include "synthetic_image/release_a.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/match.hpp"
#include "us_common/routine.hpp"
#include "us_common/sections.hpp"
#include "us_common/teams.hpp"

namespace us_test {

class LiveMatchWorld : public ConsoleFrames<SectionBootTest> {
protected:
    static constexpr uint32_t scene_byte = us::game_state_addr + 0x34;
    // The match-world scene numbers the front end and the presentation request.
    static constexpr uint8_t scene_match_start = 3;
    static constexpr uint8_t scene_match_frame = 4;
    // The match scene's mode in open play.
    static constexpr uint8_t scene_mode_open_play = 0;

    // `action_table`: the image carries the frame-loop section's action-handler table;
    // `net_grid_table`: it names the goal nets' table of vertex grids; `put_image`: more of the
    // image, in the ROM before the boot and the match's loaders read it; `stadium_loaded`: the
    // pre-match scene loaded the stadium and built the figures' models (an image without the
    // stadium's files could not have: its figures play on stand-in instances the drawing never
    // reaches).
    using image_builder = void (*)(support::RomBuilder&);
    explicit LiveMatchWorld(bool action_table = true, bool net_grid_table = true, image_builder put_image = nullptr,
                            bool stadium_loaded = true) {
        rom = world_image();
        if (!action_table) {
            apply_change(without_action_handlers);
        }
        if (!net_grid_table) {
            apply_change(without_net_grid_table);
        }
        if (put_image != nullptr) {
            put_image(rom);
        }
        if (action_table) {
            synthetic_image::release_a_map().apply(rom, "live_match_world::put_default_actions_under_the_celebration",
                                                   put_default_actions_under_the_celebration);
        }
        install_rom();
        copy_match_world_data();
        put_front_end_settings();
        start_up();
        // The front end's hand-over to the match derives the match's settings from the stored
        // ones the game's start leaves, as a player keeps them who leaves the option screens as
        // they come: fouls given, the commentary on (its cues go through the speech queue, whose
        // handed-on time the scheduler's retraces count down), a middling skill level, and the
        // second length setting, whose halves the image makes 120 clock seconds, long enough that
        // the runs here stay in the first half.
        run(fn::apply_stored_match_settings);
        enter_match_world();
        if (stadium_loaded) {
            load_the_stadium();
        }
    }

    // The live match's controller script from frame `n` up to frame `frames`, each frame the
    // console's, after which play is open (no stoppage's scene under way); `n` ends at `frames`.
    void play_script_into_open_play(uint32_t frames, uint32_t& n) {
        for (; n < frames; n++) {
            support::LiveMatch::write_controller(rdram, n);
            ASSERT_NO_THROW(console_frame()) << "frame " << n;
        }
        ASSERT_EQ(u8(ram::match_scene_mode.addr), scene_mode_open_play);
    }

    // Both pads let go: stick at rest, no button.
    void leave_pads_alone() {
        for (uint32_t port = 0; port < us::sides; port++) {
            const us::pad_record p(rdram, us::ram::pad_records + us::pad_record::size * port, "test");
            p.stick_x() = 0;
            p.stick_y() = 0;
            p.held() = 0;
            p.pressed() = 0;
        }
    }

    // The holder stands still at (0, z) facing -z in the given action, the ball held `ahead` in
    // front of him, his the last touch (the held ball's path runs on with his velocity, zero).
    void hold_ball_standing(const us::match_figure& holder, float z, float ahead, uint16_t action) {
        const float facing = static_cast<float>(M_PI); // towards -z
        holder.pos_z() = z;
        holder.pos_x() = 0.0f;
        holder.facing() = facing;
        holder.heading() = facing;
        holder.speed() = 0.0f;
        holder.vel_x() = 0.0f;
        holder.vel_z() = 0.0f;
        hold_ball(holder, z - ahead, 0.0f, action);
    }

    // The figure holds the ball, put down at (z, x), in the action it keeps the ball with: holder,
    // possessor and last toucher, the ball's kept position and its path on from there.
    void hold_ball(const us::match_figure& holder, float z, float x, uint16_t action) {
        const us::match_ball ball(rdram, us::ram::ball_addr, "test");
        ball.pos_z() = z;
        ball.pos_x() = x;
        ball.pos_y() = 1.4f;
        ball.speed() = 0.0f;
        ball.holder() = holder.addr();
        ball.possessor() = holder.addr();
        ball.last_touch() = holder.addr();
        ball.kicker() = 0;
        run(us::match::fn::save_ball_position);
        run(us::match::fn::update_ball_path_table);
        run(us::match::fn::dispatch_action_setup, holder.addr(), uint32_t{action});
    }

    // A word of the game's data: in the ROM when a match section's loader copies it there, in
    // memory otherwise (the main segment's data and the zero-filled areas).
    void put_data_u32(uint32_t vram, uint32_t value) {
        for (uint32_t n : loaded_sections) {
            const us::section_row& row = us::section(n);
            if (vram >= row.vram && vram < row.bss) {
                put_section_u32(n, vram, value);
                return;
            }
        }
        put_u32(vram, value);
    }

    void put_data_f32(uint32_t vram, float value) { put_data_u32(vram, std::bit_cast<uint32_t>(value)); }
    void put_data_f64(uint32_t vram, double value) {
        const uint64_t bits = std::bit_cast<uint64_t>(value);
        put_data_u32(vram, static_cast<uint32_t>(bits >> 32));
        put_data_u32(vram + 4, static_cast<uint32_t>(bits));
    }

    // The stadium the match-start scene reloads after a goal (the pre-match scene's load is no
    // longer skipped then), in the image from the synthetic image's builders: the stadium's pieces
    // (`put_stadium`, by default the demo's) and their images, the cloth objects' file, the
    // panorama choice, the displays' pick lists, the players' skeleton, kits, heads and
    // animations, the match's animation table with its scripts and the goalkeeping section's
    // level divisors (which the match's sections bring back when the loader loads them again
    // after the front end's scene), and the file lists the match start queues, which the kernel's
    // frame loads (each loads nothing); the match is played at `venue`, whose stadium they are.
    using stadium_builder = void (*)(support::RomBuilder&);
    static void put_demo_stadium(support::RomBuilder& rom) {
        synthetic_image::demo::put_stadium_files(rom);
        synthetic_image::demo::put_images(rom);
    }
    void put_match_start_stadium(stadium_builder put_stadium = put_demo_stadium,
                                 uint8_t venue = synthetic_image::demo::demo_venue) {
        namespace demo = synthetic_image::demo;
        put_stadium(rom);
        demo::put_pick_lists(rom);
        demo::put_skeleton(rom);
        demo::put_kit_images(rom);
        demo::put_panorama_choice(rom);
        demo::put_stadium_images(rom);
        synthetic_image::put_cloth_file(rom);
        synthetic_image::put_animation(rom);
        synthetic_image::put_head_files(rom);
        demo::put_match_file_lists(rom);
        synthetic_image::put_empty_file_list(rom, us::main_segment, us::engine::ram::standard_file_list);
        demo::put_engine_animations(rom, synthetic_image::anim_offset, synthetic_image::pose_bytes);
        demo::put_animation_table(rom);
        demo::put_keeper_divisors(rom);
        install_rom_with_main_segment();
        put_u8(us::scene3d::ram::match_venue.addr, venue);
    }

private:
    // The world's image: the synthetic image with the changes below, each over one table, where
    // the world's runs, pinned frame by frame, were written on other data: without the table (the
    // fixture's value, zero), or with the fixture's own.
    struct table_change {
        const char* name;
        uint32_t section, vram, bytes;
    };
    // The shot aims by button and the zone pairs' runs after them (the ball's section): with them
    // the three thousand frames' run takes another course.
    static constexpr table_change without_shot_button_aims{
        "live_match_world::without_shot_button_aims", 24, us::match::ram::shot_button_aims.addr, 320};
    // Move step 27's speed (the match logic's move steps): with it the goal by controller input and
    // the short half's runs take another course.
    static constexpr table_change without_move_step_27_speed{"live_match_world::without_move_step_27_speed", 49,
                                                             us::match::ram::move_step_table + 20 * 27 + 4, 4};
    // The plain score display of the kick-off's phases: with it the taker's timed start counts
    // on another frame.
    static constexpr table_change without_plain_score_display{
        "live_match_world::without_plain_score_display", 49, us::match::ram::score_display_kind_table.addr + 1, 4};
    // The kick-off taker's action record: the world's kick-offs after a goal and a half were
    // written with the taker's own start.
    static constexpr table_change without_kick_off_action_record{
        "live_match_world::without_kick_off_action_record", 50, us::match::ram::kick_off_action_record, 8};
    // The facing angle's offset (the plan executor's data): with it the short half's run takes
    // another course.
    static constexpr table_change without_facing_angle_offset{"live_match_world::without_facing_angle_offset", 23,
                                                              us::match::ram::facing_angle_offset.addr, 8};
    // The first zone value table: with it the goal by controller input and the short half's runs
    // take another course.
    static constexpr table_change without_zone_values_a{"live_match_world::without_zone_values_a", 50,
                                                        us::match::ram::zone_value_table_a, 132};
    // For the world without the frame loop's action handler table, and the one without the goal
    // nets' grid table (the table's word and the last grid's bytes before it).
    static constexpr table_change without_action_handlers{
        "live_match_world::without_action_handlers", 2, us::match::ram::action_handler_table.addr, 404};
    static constexpr table_change without_net_grid_table{
        "live_match_world::without_net_grid_table", 49, us::match::ram::net_grid_table.addr - 4, 8};
    static void clear(support::RomBuilder& image, const table_change& c) {
        synthetic_image::release_a_map().apply(image, c.name, [&c](support::RomBuilder& r) {
            r.put(synthetic_image::in_section(c.section, c.vram), std::vector<uint8_t>(c.bytes, 0));
        });
    }
    void apply_change(const table_change& c) { clear(rom, c); }
    // Where the world's changes put a word of the match's data: in the first of the match's
    // loaded sections whose data holds it, in the main segment's data otherwise.
    static void put_world_word(support::RomBuilder& image, uint32_t vram, uint32_t value) {
        for (uint32_t n : loaded_sections) {
            const us::section_row& row = us::section(n);
            if (vram >= row.vram && vram < row.bss) {
                image.put_u32(synthetic_image::in_section(n, vram), value);
                return;
            }
        }
        image.put_u32(synthetic_image::in_main(vram), value);
    }
    // The frame loop's action handler table as the match tables give it: the default action at
    // the ids past the first 101 that the goal celebration's rows name (the image's celebration
    // writes its handlers over eight of them); the world's runs were pinned with the default
    // action there. The world without the table goes without this too.
    static void put_default_actions_under_the_celebration(support::RomBuilder& image) {
        synthetic_image::match_tables::put_action_handlers(
            [&image](uint32_t vram, uint32_t value) { put_world_word(image, vram, value); });
    }
    // The team logic's and the contest's blocks in the match's sections, whole: the celebration's
    // choice bytes in section 50's data write over five of their bytes in the image.
    static void put_play_blocks_under_the_celebration(support::RomBuilder& image) {
        for (const auto& block : synthetic_image::match_contest::match_data_blocks()) {
            if (block.section != synthetic_image::match_play::main_segment) {
                image.put(synthetic_image::in_section(block.section, block.vram), block.bytes);
            }
        }
    }
    // The contact records as the match tables give them (the image's contact parameter records
    // and reception rows, written after them, change 110 of their bytes): the world's challenges
    // and turns with the ball were pinned on these.
    static void put_match_table_contact_records(support::RomBuilder& image) {
        synthetic_image::match_tables::put_contact_records(
            [&image](uint32_t vram, uint32_t value) { put_world_word(image, vram, value); });
    }
    // Button configuration 0 (main-segment data) gives A, B and the four C buttons to the six
    // configurable buttons, and the match overlay's table names their logical bits: A passes
    // (0x4), B shoots (0x1), the C buttons 0x8, 0x2, 0x4000 and 0x8000 (the image's configuration
    // 0 is the boot's default binding and its layout another): the world's runs steer with these.
    static void put_six_button_layout(support::RomBuilder& image) {
        for (uint32_t i = 0; i < layout_buttons; i++) {
            image.put(synthetic_image::in_main(us::engine::ram::button_configs + 2 * i),
                      synthetic_image::be_s16s({static_cast<int16_t>(layout_physical[i])}));
        }
        for (uint32_t i = 0; i < layout_buttons; i += 2) {
            put_world_word(image, layout_logical_bits + 2 * i,
                           uint32_t{layout_logical[i]} << 16 | layout_logical[i + 1]);
        }
    }
    // The sprite files' image groups 1 to 15, which the image leaves empty (the front end's sprite
    // files fill them, and the world starts past the front end): each names the image's blank
    // images, as group 0 does, so that a sprite of any image id the match's descriptor tables
    // give has an image record.
    static void put_blank_image_groups(support::RomBuilder& image) {
        for (uint32_t g = 1; g < image_groups; g++) {
            image.put_u32(synthetic_image::in_main(us::engine::ram::image_group_table + 4 * g),
                          synthetic_image::demo::blank_images);
        }
    }
    // The barrier panels around the pitch a dead ball bounces off (planes a x + b y + c z + d = 0
    // and their extents): the world's boards stand 20 outside the lines, three behind each goal
    // line, three along the touch line at +x and two along the one at -x, open in the middle (the
    // image's stand 31 and 29 outside, with a board behind each goal).
    static void put_boards_twenty_outside(support::RomBuilder& image) {
        for (uint32_t m = 0; m < std::size(barrier_panels); m++) {
            const barrier_panel& b = barrier_panels[m];
            image.put(synthetic_image::in_section(24, barrier_table + barrier_bytes * m),
                      synthetic_image::be_s16s({b.a, b.b, b.c, b.d, b.lower, b.upper}));
        }
    }
    // The line and plane intersection's smallest z coefficient of a plane it solves for z: 0.0001
    // (the image's 0.00001).
    static void put_plane_test_limit_of_a_ten_thousandth(support::RomBuilder& image) {
        synthetic_image::put_f64_at(image, synthetic_image::in_section(49, plane_z_epsilon), 0.0001);
    }
    static const support::RomBuilder& world_image() {
        static const support::RomBuilder image = [] {
            support::RomBuilder r = synthetic_image::release_a();
            for (const table_change& c : {without_shot_button_aims, without_move_step_27_speed,
                                          without_plain_score_display, without_kick_off_action_record,
                                          without_zone_values_a, without_facing_angle_offset}) {
                clear(r, c);
            }
            for (const synthetic_image::builder& change :
                 {synthetic_image::builder{"live_match_world::put_play_blocks_under_the_celebration",
                                           put_play_blocks_under_the_celebration},
                  synthetic_image::builder{"live_match_world::put_match_table_contact_records",
                                           put_match_table_contact_records},
                  synthetic_image::builder{"live_match_world::put_six_button_layout", put_six_button_layout},
                  synthetic_image::builder{"live_match_world::put_boards_twenty_outside", put_boards_twenty_outside},
                  synthetic_image::builder{"live_match_world::put_plane_test_limit_of_a_ten_thousandth",
                                           put_plane_test_limit_of_a_ten_thousandth}}) {
                synthetic_image::release_a_map().apply(r, change.name, change.put);
            }
            synthetic_image::release_a_map().add(r, "live_match_world::put_blank_image_groups", put_blank_image_groups);
            return r;
        }();
        return image;
    }
    // The sections the match's start handler loads, whose data the ROM carries.
    static constexpr uint32_t loaded_sections[] = {1, 2, 23, 24, 49, 50, 51, 55};

    // The image's builders whose main-segment data the match world reads, which the boot's load
    // of the main segment leaves in memory: the match's tables, the word naming the ball record,
    // the palette banks (and the block they name) and the marker palettes, the match world's scene
    // handlers, the computer's substitution windows, the figures' script at a period's end (which
    // the scene module's break records name), the friendly's controller set-up, image group 0,
    // the button configurations, the side kicks' frame steps and the halves' lengths by length
    // setting. The rest of the main segment's data stays out (the world starts past the front
    // end's and the pre-match loaders' work on it) unless the world loads the stadium, whose
    // console frames take the main segment as the boot loads it.
    static constexpr const char* main_segment_builders[] = {"demo::put_match_data",
                                                            "demo::put_match_tables",
                                                            "demo::put_match_world_scenes",
                                                            "demo::put_substitution_windows",
                                                            "demo::put_period_break_records",
                                                            "prematch::put_friendly_control_set_up",
                                                            "prematch::put_goal_run_data",
                                                            "put_palette_bank",
                                                            "control_camera_ball::put_button_configurations",
                                                            "kicks_and_restarts::put_side_kick_steps",
                                                            "demo::put_period_lengths"};
    // Copies the main-segment bytes those builders write, as the world's image holds them (with
    // its changes), and the image groups the world adds, into memory.
    void copy_match_world_data() {
        const std::vector<uint8_t> image = rom.build();
        const us::section_row& main = us::section(us::main_segment);
        for (const synthetic_image::ImageMap::run& run : synthetic_image::release_a_map().runs()) {
            const bool read = std::any_of(std::begin(main_segment_builders), std::end(main_segment_builders),
                                          [&run](const char* name) { return std::string_view(run.builder) == name; });
            if (read && run.offset >= main.rom_start && run.offset < main.rom_end) {
                synthetic_image::copy_to_memory(image, run.offset, rdram, main.vram + (run.offset - main.rom_start),
                                                run.bytes);
            }
        }
        for (uint32_t g = 1; g < image_groups; g++) {
            put_u32(us::engine::ram::image_group_table + 4 * g, synthetic_image::demo::blank_images);
        }
    }

    // What the front end's screens leave for a friendly.
    void put_front_end_settings() {
        // The controllers' option bytes, which the controller set-up screen commits and the
        // hand-over reads for its layout's free entries: controller 0 in use (switching mode 1),
        // the others not. The fixture runs no controller screen; the front end's start leaves all
        // five at 1, and with the others in use too the world's throw-in run takes another
        // course, so the world keeps the bytes its runs were pinned on.
        put_u8(controllers_in_use, 1);
    }

    // What the game's start leaves before the front end: its state records, engine defaults and
    // frame lists, then the pools the front end's exit resets.
    void start_up() {
        run(fn::init_game_state);
        run(fn::init_engine_defaults);
        run(fn::clear_rumble_records);
        run(fn::init_gfx_frames);
        run(fn::init_controllers);
        // The pre-match team screen gives controller 0 button configuration 0.
        run(fn::apply_button_config, uint32_t{0}, uint32_t{0});
        run(fn::reset_scene_objects);
        run(fn::reset_all_sprites);
        run(fn::reset_element_pool);
        // The teams as the front end's exit leaves them: no substitution pending, the squads in
        // order, formation 0 a 4-4-2.
        run(fn::reset_team_byte_pairs_11c0);
        run(fn::reset_team_orders);
        for (uint32_t side = 0; side < us::sides; side++) {
            const us::team_record t(rdram, us::ram::team_records.address_of(side), "test");
            put_formation(t);
            put_squad(t);
            put_designated_slots(t);
        }
    }

    // The designated players' slots (free kicks, the two corners, the penalty, the captain), as
    // the front end's team set-up leaves them from the image's set-up entries: without them every
    // slot byte is 0 and the goalkeeper walks the length of the pitch to take each corner.
    void put_designated_slots(const us::team_record& t) {
        t.designated_slot(0) = synthetic_image::free_kick_taker_slot;
        t.designated_slot(1) = synthetic_image::corner_taker_slots[0];
        t.designated_slot(2) = synthetic_image::corner_taker_slots[1];
        t.designated_slot(3) = synthetic_image::penalty_taker_slot;
        t.designated_slot_4() = synthetic_image::captain_slot;
    }

    // The image's line-up, as the front end's copy leaves it in the team's formation area: the
    // lateral coordinate negated.
    void put_formation(const us::team_record& t) {
        for (uint32_t slot = 0; slot < us::pitch_slots; slot++) {
            const auto& place = synthetic_image::match_play::line_up[slot];
            const us::position_record p(rdram, t.formation_entry(0, slot), "test");
            p.depth() = place.depth;
            p.formation_x() = static_cast<int16_t>(-place.lateral);
            p.flags() = place.line;
            p.position_index() = place.role;
        }
    }

    // The squad's players: no face texture of their own, and the position bits of the line each
    // plays, as the image's player database gives them.
    void put_squad(const us::team_record& t) {
        for (uint32_t i = 0; i < us::squad_members; i++) {
            t.member(i).byte(face_byte) = no_face;
            t.member(i).data().position_flags() = synthetic_image::match_play::member_position_bits(i);
        }
    }

    // A friendly's match scene as the pre-match scene hands it over: the stadium loaded (the skip
    // flag set), the toss won by side 0, which kicks off the first half, play phase 1 (the
    // kick-off), the match-start scene requested.
    void enter_match_world() {
        // The pre-match scene's groups, and the goal nets the match-start loader's last stage made.
        run(fn::load_match_overlays_1_2);
        run(fn::load_overlays_23_24);
        run(fn::load_overlays_49_50_51);
        run(fn::create_goal_nets);
        us::team_record(rdram, us::ram::team_records.address_of(0), "test").match_word() |= kicks_off_this_period;
        put_u8(scene_byte, scene_match_start);
        put_u8(ram::loader_skip_flag.addr, 1);
        put_u8(ram::match_scene_mode.addr, 1);
        // The match-start loader that loaded the stadium made the engine ready and built the
        // figures' models.
        support::write_figure_animation_data(rdram);
        // The match logic's arc-tangent table and its quadrant constants, which turn the figures
        // towards their targets.
        support::write_game_angle_data(rdram);
    }

    // The pre-match scene's load of the stadium, over the console's frames as the match-start
    // loader takes them: the stadium and the figures' models built from the image's data, so that
    // the figures in view are drawn and a ball one of them holds lies where his pose and his own
    // steps put it, as in the game (a figure the drawing never reaches drags a ball he holds to
    // his own position, his feet). The loader's last step is the pre-match scene's; the match
    // start then finds the stadium loaded (the skip flag set). The console's frames read the main
    // segment's data as the boot loads it (the kernel scenes' handlers, the sound system's banks,
    // the file lists the loader queues).
    void load_the_stadium() {
        install_rom_with_main_segment();
        put_u8(ram::loader_skip_flag.addr, 0);
        for (uint32_t n = 0; u32(us::scene3d::ram::match_start_state.addr) != loader_last_step; n++) {
            ASSERT_LT(n, loader_frame_limit) << "the match-start loader never ends";
            ASSERT_NO_THROW(console_frame()) << "loader frame " << n;
        }
        ASSERT_EQ(run(us::scene3d::fn::step_match_start_loader, loader_argument), 0u);
        put_u8(ram::loader_skip_flag.addr, 1);
    }

    static constexpr uint32_t image_groups = 16;
    // The match-start scene's argument to its loader, the loader's last step and a bound on its
    // frames.
    static constexpr uint32_t loader_argument = 100, loader_last_step = 7, loader_frame_limit = 1000;
    struct barrier_panel {
        int16_t a, b, c, d, lower, upper;
    };
    static constexpr uint32_t barrier_table = ::us::match::ram::barrier_records.addr, barrier_bytes = 12, plane_z_epsilon = us::match::s49::ram::smallest_plane_coefficient.addr;
    static constexpr barrier_panel barrier_panels[] = {
        {0, 0, 1, -529, -371, -124}, {0, 0, 1, -529, -124, 124}, {0, 0, 1, -529, 124, 371},
        {0, 0, 1, 529, -371, -124},  {0, 0, 1, 529, -124, 124},  {0, 0, 1, 529, 124, 371},
        {1, 0, 0, -371, -529, -176}, {1, 0, 0, -371, -176, 176}, {1, 0, 0, -371, 176, 529},
        {1, 0, 0, 371, -529, -60},   {1, 0, 0, 371, 60, 529},
    };
    static constexpr uint32_t kicks_off_this_period = 0x10;
    static constexpr uint32_t face_byte = 0x14;
    static constexpr uint8_t no_face = 255;
    static constexpr uint32_t controllers_in_use = us::engine::ram::five_config_bytes;
    static constexpr uint32_t layout_buttons = 6, layout_logical_bits = us::match::ram::button_layout_bits.addr;
    static constexpr uint16_t layout_physical[layout_buttons] = {0x8000, 0x4000, 0x0008, 0x0004, 0x0002, 0x0001};
    static constexpr uint16_t layout_logical[layout_buttons] = {0x0004, 0x0001, 0x0008, 0x0002, 0x4000, 0x8000};
    static constexpr uint32_t control_lists_side0 = us::match::ram::control_lists_side0,
                              control_lists_side1 = us::match::ram::control_lists_side1;
};

} // namespace us_test
