#pragma once
// The match world on a synthetic image, as the front end and the pre-match scene leave it: the
// game's own start-up state (game state, engine defaults, frame lists, object pools), the match
// settings of a friendly, the kernel's match-world handler table, and the least data the match's
// routines read, in the synthetic cartridge ROM where a section's loader copies it and in memory
// where the main segment keeps it. Which handler each id of the game's handler tables names is
// image data; the synthetic image names, for the ids the match reaches here, the routine whose
// description fits. Frames then run as the kernel's frame sequence runs them: the match-world
// dispatcher, then the engine's pass over the model instances, with every match routine live.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "addresses.hpp"
#include "librecomp/memory.hpp"
#include "section_boot.hpp"
#include "support/live_match.hpp"
#include "support/match_state.hpp"
#include "synthetic_image/match_loading_and_title_demo.hpp"
#include "synthetic_image/team_play.hpp"
#include "synthetic_image/match_tables.hpp"
#include "synthetic_image/boot_and_start.hpp"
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

class LiveMatchWorld : public SectionBootTest {
protected:
    // Memory past every section that the game leaves alone (the game's start clears the
    // high-resolution frame buffers below it): the synthetic records the tables point at.
    static constexpr uint32_t arena = 0x807A0000;
    static constexpr uint32_t scene_byte = us::game_state_addr + 0x34;
    // The match-world scene numbers the front end and the presentation request.
    static constexpr uint8_t scene_match_start = 3;
    static constexpr uint8_t scene_match_frame = 4;

    // `action_table`: the image carries the frame-loop section's action-handler table;
    // `net_grid_table`: it names the goal nets' table of vertex grids; `put_image`: more of the
    // image, in the ROM before the boot and the match's loaders read it.
    using image_builder = void (*)(support::RomBuilder&);
    explicit LiveMatchWorld(bool action_table = true, bool net_grid_table = true, image_builder put_image = nullptr)
        : net_grid_table_(net_grid_table) {
        rom.size(rom_bytes);
        if (put_image != nullptr) {
            put_image(rom);
        }
        put_handler_table();
        namespace tables = synthetic_image::match_tables;
        if (action_table) {
            tables::put_action_handlers(data_word());
        }
        tables::put_state_handlers(data_word());
        put_match_play_data();
        put_match_data();
        install_rom();
        start_up();
        enter_match_world();
    }

    // One frame of the match world as the kernel's frame sequence runs it: the scene handler, then
    // the engine's pass over the model instances, which plays the figures' animations (their
    // events start and end the kicks).
    void frame() {
        run(fn::run_match_world_scene);
        run(us::scene3d::fn::update_model_instances);
    }

    // The steps of the kernel's frame sequence that the screen's sequences wait for, after the
    // frame: the watchdog of the screen-transition object (the match world draws no scene, so no
    // object hook runs and the watchdog ends a transition in its second frame) and the screen
    // fade, which writes its rectangle into the frame's display list.
    void screen_steps() {
        put_u32(us::kernel::ram::dl_head.addr, frame_list);
        run(us::scene3d::fn::check_overlay_hook_alive);
        run(us::engine::fn::update_fade);
    }

    // The kernel frame's last step: the file lists that the frame's scene queued are loaded.
    void load_queued_files() { run(us::kernel::fn::load_queued_file_lists); }

    // One frame as the kernel's frame runs the match world: the scene's frame, the screen steps,
    // then the load of the file lists the frame queued. With these steps the goal's replay runs
    // to its end (its screen transition ends) and leaves for the match-start scene.
    void kernel_frame() {
        frame();
        screen_steps();
        load_queued_files();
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
        demo::put_demo_records(rdram);
        put_u8(us::scene3d::ram::match_venue.addr, venue);
    }

private:
    static constexpr uint32_t rom_bytes = 0x01000000;
    // The scene module of goals and period ends, which the match loads at a period's end.
    static constexpr uint32_t scene_module_section = 9;
    // The sections the match's start handler loads, whose data the ROM carries.
    static constexpr uint32_t loaded_sections[] = {1, 2, 23, 24, 49, 50, 51, 55};

    void put_handler_table() {
        put_u32(ram::match_world_handlers.addr + 4 * scene_match_start, fn::run_scene_match_start.addr.vram);
        put_u32(ram::match_world_handlers.addr + 4 * scene_match_frame, fn::run_scene_match_frame.addr.vram);
    }

    // `put_data_u32` as a `put(vram, word)` of the image's builders.
    struct data_word_put {
        LiveMatchWorld* world;
        void operator()(uint32_t vram, uint32_t value) const { world->put_data_u32(vram, value); }
    };
    data_word_put data_word() { return {this}; }
    // The image's match play data: behaviour routines, roles, the team logic's and the plan
    // makers' tables, the tactics module's option tables.
    void put_match_play_data() {
        for (const auto& block : synthetic_image::match_contest::match_data_blocks()) {
            if (block.section == synthetic_image::match_play::main_segment) {
                for (uint32_t i = 0; i < block.bytes.size(); i++) {
                    put_u8(block.vram + i, block.bytes[i]);
                }
            } else {
                put_section_bytes(block.section, block.vram, block.bytes);
            }
        }
    }

    void put_match_data() {
        // The word that names the ball record.
        put_u32(us::ram::ball_pointer.addr, us::ram::ball_addr);
        // Controller set-up 0: the first controller plays side 0, the computer's record 4 side 1,
        // its entry marked automatic (0x80), so that the computer chooses its side's throws.
        put_u16(control_lists_side0, 0);
        put_u16(control_lists_side0 + 2, 0xFFFF);
        put_u16(control_lists_side1, 0x84);
        put_u16(control_lists_side1 + 2, 0xFFFF);
        // The marker colours of controller set-up 0 (main-segment data): record 0's marker the first
        // colour, the computer's record 4 the same, and the records of the controllers not in use
        // (1 to 3) no marker (255), so that only records that steer a figure carry one.
        for (uint32_t i = 1; i < unused_records_end; i++) {
            put_u8(us::gfx2d::ram::marker_colour_bytes + i, no_marker_colour);
        }
        // The front end's controller setting bytes: controller 0 in use (switching mode 1), the
        // others not.
        put_u8(controllers_in_use, 1);
        // The friendly's rules as the front end's option screen sets them: fouls off, so that
        // neither a challenge nor a second touch of the kick-off taker is whistled.
        put_u8(us::match::ram::fouls_off.addr, 1);
        // The first period-length setting: the live match's half, long enough that the runs here
        // stay in the first half.
        put_u16(us::frontend::ram::period_lengths, support::LiveMatch::period_seconds);
        // The computer's substitution windows of every period, the synthetic image's.
        for (uint32_t p = 0; p < synthetic_image::demo::substitution_window_periods; p++) {
            put_u32(us::gfx2d::ram::substitution_windows + 4 * p, synthetic_image::demo::substitution_window);
        }
        // The synthetic image holds no speech, so the commentary setting is off, as in the live
        // match: the cue requests run and the speech queue stays closed.
        put_u8(us::match::ram::commentary_off.addr, 1);
        // Button configuration 0 (main-segment data) gives A, B and the four C buttons to the six
        // configurable buttons; the match overlay's table names their logical bits: A passes
        // (0x4), B shoots (0x1), the C buttons 0x8, 0x2, 0x4000 and 0x8000.
        for (uint32_t i = 0; i < layout_buttons; i++) {
            put_u16(us::engine::ram::button_configs + 2 * i, layout_physical[i]);
        }
        for (uint32_t i = 0; i < layout_buttons; i += 2) {
            put_data_u32(layout_logical_bits + 2 * i, uint32_t{layout_logical[i]} << 16 | layout_logical[i + 1]);
        }
        // The commentary's cue ids by period and by team: the synthetic image has no speech, so
        // each names no cue (the queue's own "none").
        for (uint32_t i = 0; i < period_cue_words; i++) {
            put_data_u32(period_cues + 4 * i, uint32_t{no_cue} << 16 | no_cue);
        }
        for (uint32_t i = 0; i < team_cue_words; i++) {
            put_data_u32(team_cues + 4 * i, uint32_t{no_cue} << 16 | no_cue);
        }
        // The figures' script at a period's end, which the scene module's break records name for
        // every period.
        support::write_period_break_record(rdram);
        for (uint32_t period = 0; period < us::match::ram::period_break_records.count; period++) {
            put_section_u32(scene_module_section, us::match::ram::period_break_records.addr + 4 * period,
                            support::LiveMatch::period_break_record);
        }
        // The restart takers' action records (throw-in, corner, goal kick).
        namespace tables = synthetic_image::match_tables;
        tables::put_restart_taker_records(data_word());
        tables::put_contact_records(data_word());
        // The holder's turn with the ball, at the image's rates.
        tables::put_ball_turn_rates(data_word());
        // The computer's shot aim by aim style (halfword moduli and minimums, two to a word), as
        // the synthetic image gives them.
        tables::put_shot_aims(data_word());
        // The two goal records of the ball's section, from the pitch's measures: the posts at
        // x = -37.5 and 37.5 on the goal line (z = 509, -509 for the goal at negative z), the bar
        // 26 high on it, the goal-line plane, and the net roof from the goal line to 21 behind it.
        for (uint32_t i = 0; i < goal_record_words; i++) {
            put_data_f32(goal_record_plus_z + 4 * i, goal_record_plus[i]);
            const bool mirrored = i != 1 && i != 3 && i != 5;
            put_data_f32(goal_record_minus_z + 4 * i, mirrored ? -goal_record_plus[i] : goal_record_plus[i]);
        }
        put_data_f32(goal_record_minus_z + 0x1C, -goal_record_plus[8]);
        put_data_f32(goal_record_minus_z + 0x20, -goal_record_plus[7]);
        // The ball's bounce by pitch condition: the share of the vertical speed kept and of the
        // horizontal speed kept at each bounce (the image's choice).
        for (uint32_t c = 0; c < pitch_conditions; c++) {
            put_data_f32(bounce_restitution + 4 * c, restitution[c]);
            put_data_f32(bounce_friction + 4 * c, friction[c]);
        }
        // The barrier panels around the pitch a dead ball bounces off (planes a x + b y + c z + d = 0
        // and their extents): the image's boards stand 20 outside the lines, three behind each goal
        // line, three along the touch line at +x and two along the one at -x, open in the middle.
        for (uint32_t m = 0; m < std::size(barrier_panels); m++) {
            const barrier_panel& b = barrier_panels[m];
            const uint32_t at = barrier_table + barrier_bytes * m;
            put_data_u32(at, uint32_t{static_cast<uint16_t>(b.a)} << 16 | static_cast<uint16_t>(b.b));
            put_data_u32(at + 4, uint32_t{static_cast<uint16_t>(b.c)} << 16 | static_cast<uint16_t>(b.d));
            put_data_u32(at + 8, uint32_t{static_cast<uint16_t>(b.lower)} << 16 | static_cast<uint16_t>(b.upper));
        }
        // The players' speed line (full speed and speed with the ball = rating x slope + base).
        tables::put_speed_line(data_word());
        // The line and plane intersection's smallest z coefficient of a plane it solves for z.
        put_data_f64(plane_z_epsilon, 0.0001);
        // The goal nets' vertex grids and the word that names their table, the image's.
        if (net_grid_table_) {
            synthetic_image::demo::put_goal_net_grids(rom);
        }
        // Every palette bank's blocks are one blank block of sixteen palettes.
        for (uint32_t n = 0; n < palette_blocks_per_bank; n++) {
            put_u32(bank_blocks + 4 * n, blank_palette);
        }
        for (uint32_t b = 0; b < palette_banks; b++) {
            put_u32(us::gfx2d::ram::palette_bank_table + 4 * b, bank_blocks);
        }
        // The sprite files' image groups: every group names the same blank images (a 4-bit image of
        // no size with palette 0), so that a sprite of any image id the match's descriptor tables
        // give has an image record (the image's choice).
        for (uint32_t g = 0; g < image_groups; g++) {
            put_u32(us::engine::ram::image_group_table + 4 * g, blank_images);
        }
        // Each marker palette starts from the same blank row.
        for (uint32_t p = 0; p < us::gfx2d::ram::marker_palette_count; p++) {
            put_data_u32(us::gfx2d::ram::marker_palette_sources + 4 * p, blank_palette);
        }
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
        }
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

    const bool net_grid_table_;

    static constexpr uint32_t blank_palette = arena; // 16 palettes of 32 bytes
    static constexpr uint32_t bank_blocks = arena + 0x200;
    static constexpr uint32_t palette_banks = 17, palette_blocks_per_bank = 16;
    static constexpr uint32_t blank_images = arena + 0x400, image_groups = 16;
    static constexpr uint32_t frame_list = arena + 0x1000;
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
    static constexpr uint32_t bounce_restitution = 0x802D177C, bounce_friction = 0x802D178C, pitch_conditions = 4;
    static constexpr float restitution[pitch_conditions] = {0.6f, 0.5f, 0.4f, 0.7f};
    static constexpr float friction[pitch_conditions] = {0.9f, 0.8f, 0.7f, 0.95f};
    static constexpr uint32_t goal_record_plus_z = 0x802D19D0, goal_record_minus_z = 0x802D19F4, goal_record_words = 9;
    static constexpr float goal_record_plus[goal_record_words] = {509.0f, -37.5f, 509.0f, 37.5f, 509.0f,
                                                                  26.0f,  509.0f, 530.0f, 509.0f};
    static constexpr uint32_t kicks_off_this_period = 0x10;
    static constexpr uint32_t face_byte = 0x14;
    static constexpr uint8_t no_face = 255;
    static constexpr uint32_t controllers_in_use = us::engine::ram::five_config_bytes;
    static constexpr uint32_t unused_records_end = 4;
    static constexpr uint8_t no_marker_colour = 255;
    static constexpr uint32_t layout_buttons = 6, layout_logical_bits = us::match::ram::button_layout_bits.addr;
    static constexpr uint16_t layout_physical[layout_buttons] = {0x8000, 0x4000, 0x0008, 0x0004, 0x0002, 0x0001};
    static constexpr uint16_t layout_logical[layout_buttons] = {0x0004, 0x0001, 0x0008, 0x0002, 0x4000, 0x8000};
    static constexpr uint32_t period_cues = us::match::s49::ram::period_cues.addr, period_cue_words = 2;
    static constexpr uint32_t team_cues = us::match::s49::ram::team_cues.addr, team_cue_words = 53;
    static constexpr uint16_t no_cue = 4095;
    static constexpr uint32_t control_lists_side0 = us::match::ram::control_lists_side0,
                              control_lists_side1 = us::match::ram::control_lists_side1;
};

} // namespace us_test
