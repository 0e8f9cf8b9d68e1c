#include "support/live_match.hpp"
#include "support/match_scripts.hpp"
#include "support/team_logic_tuning.hpp"
#include "support/view_stick.hpp"
#include "synthetic_image/animation_table.hpp"
#include "synthetic_image/angle_tables.hpp"
#include "synthetic_image/match_tables.hpp"
#include "synthetic_image/release_a.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "librecomp/calling_convention.hpp"
#include "librecomp/functions.hpp"
#include "librecomp/memory.hpp"
#include "librecomp/sections.hpp"
#include "recomp_us/release_a.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/game_state.hpp"
#include "us_common/match.hpp"
#include "us_common/model_instance.hpp"
#include "us_common/scene_object.hpp"
#include "us_common/teams.hpp"

namespace support {
namespace {

namespace fn = us::match::fn;
namespace mram = us::match::ram;

constexpr uint8_t match_scene = 4;
constexpr uint8_t two_player_layout = 4;
constexpr uint16_t rolling_state = 3;
constexpr float first_touch_speed = 3.0f;
constexpr float first_touch_direction = 0.4f;
// Scene objects of the live match, past the test arena of `MatchState`.
constexpr uint32_t shown_ball = 0x80708000;
constexpr uint32_t ball_marker = 0x80708100;
constexpr uint32_t control_marker = 0x80708200;
constexpr uint32_t flight_marker = 0x80708300;
constexpr uint32_t goal_net_objects = 0x80708400;
constexpr uint32_t goal_net_frame = 0x80271C28;
constexpr uint32_t officials = 0x802706F0;
constexpr uint32_t image_descriptors = 0x8070A000;
constexpr uint32_t image_entries = 0x8070C000;
constexpr uint32_t palette_blocks = 0x8070D000;
constexpr uint32_t palettes = 0x8070E000;
constexpr uint32_t instance_roots = 0x80720000;
// Each figure's buffer for the animation headers its moves build.
constexpr uint32_t animation_buffers = 0x80728000;
constexpr uint32_t animation_buffer_bytes = 0x80;
constexpr uint32_t engine_heap = us::scene3d::ram::bump_heap_base;
constexpr uint32_t engine_heap_bytes = 0xAA000;
// The part of the pitch the scripted players keep to: 60 inside the touch lines and goal lines.
constexpr float inner_x = 291.0f;
constexpr float inner_z = 449.0f;

void put_f32(uint8_t* rdram, uint32_t a, float v) { recomp::store_f32(rdram, a, v); }

// The live match's image: the synthetic image, with the changes below over the tables the live
// match's runs were written against. The image's own values are as good a game's; these are
// kept so that the runs, pinned frame by frame, stay as they are.
namespace live_image {

namespace s24 = us::match::s24::ram;
constexpr uint32_t motion_section = 24;
constexpr uint32_t goal_roof = 0x1C;
constexpr uint32_t profile_entries = 37, profile_entry_bytes = 6;

// The goal records with their roofs only (the net's z range from the goal line, 509, to 530 behind
// it, and mirrored at the other end): the goal line, posts and bar the image gives stay clear, so
// no post or bar of the live match turns a ball.
void put_roof_only_goal_records(support::RomBuilder& rom) {
    for (const uint32_t record : {s24::goal_record_plus_z, s24::goal_record_minus_z}) {
        rom.put(synthetic_image::in_section(motion_section, record), std::vector<uint8_t>(goal_roof, 0));
    }
}
// The dribble's push profile: 0.4 n - 0.0055 n^2 units after n steps, in 1/4096, a push that runs
// a little past the pusher's stride (the image's eases out to the whole push at the last step).
void put_running_push_profile(support::RomBuilder& rom) {
    std::vector<uint8_t> profile(profile_entries * profile_entry_bytes, 0);
    for (uint32_t n = 0; n < profile_entries; n++) {
        const double v = 0.4 * n - 0.0055 * n * n;
        const auto h = static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 4096.0)));
        profile[n * profile_entry_bytes] = static_cast<uint8_t>(h >> 8);
        profile[n * profile_entry_bytes + 1] = static_cast<uint8_t>(h);
    }
    rom.put(synthetic_image::data_rom(mram::profile_table), profile);
}
// A pushed ball stops once its way turns 0.5 from its direction (the image: a quarter turn).
void put_tight_profile_turn_limit(support::RomBuilder& rom) {
    synthetic_image::put_section_f64(rom, motion_section, s24::profile_turn_limit.addr, 0.5);
}
// The curve push: 0.01 a frame, five times the image's, so that a curled ball's turn shows within
// the live match's short flights.
void put_strong_curve_push(support::RomBuilder& rom) {
    synthetic_image::put_data_f32(rom, mram::curve_push.addr, 0.01f);
}
// The landing effect's word 7 (the image: the bits of 1.0).
void put_landing_effect_seven(support::RomBuilder& rom) {
    synthetic_image::put_data_u32(rom, mram::landing_effect_id.addr, 7);
}
// The controller layout: the first two configurable buttons, A and B, give the logical buttons
// 0x1 and 0x4 that the figures' requests read; the other four give none (the image's layout puts
// A fourth and gives the C buttons bits of their own).
constexpr struct {
    uint16_t logical;
    uint16_t pad_button;
} button_layout[] = {{0x0001, 0x8000}, {0x0004, 0x4000}};
void put_two_button_layout(support::RomBuilder& rom) {
    for (uint32_t i = 0; i < mram::button_layout_bits.count; i++) {
        const uint16_t bit = i < std::size(button_layout) ? button_layout[i].logical : 0;
        rom.put(synthetic_image::data_rom(mram::button_layout_bits.addr + 2 * i),
                {static_cast<uint8_t>(bit >> 8), static_cast<uint8_t>(bit)});
    }
}

// Tables the live match's runs were pinned without (the fixture's value, zero). With the held
// ball's pass speed pair the ten thousand frames and the runs over the touch lines take another
// course, in which the ball never leaves play; with the still-motion limit of a stoppage the first
// of those runs does.
void without_held_pass_speeds(support::RomBuilder& rom) {
    rom.put(synthetic_image::data_rom(mram::held_pass_speed_pair), std::vector<uint8_t>(8, 0));
}
void without_stoppage_still_limit(support::RomBuilder& rom) {
    rom.put(synthetic_image::data_rom(mram::stoppage_still_across.addr), std::vector<uint8_t>(8, 0));
}

// The changes, each over one table of the image.
constexpr synthetic_image::builder changes[] = {
    {"live_image::without_held_pass_speeds", without_held_pass_speeds},
    {"live_image::without_stoppage_still_limit", without_stoppage_still_limit},
    {"live_image::put_roof_only_goal_records", put_roof_only_goal_records},
    {"live_image::put_running_push_profile", put_running_push_profile},
    {"live_image::put_tight_profile_turn_limit", put_tight_profile_turn_limit},
    {"live_image::put_strong_curve_push", put_strong_curve_push},
    {"live_image::put_landing_effect_seven", put_landing_effect_seven},
    {"live_image::put_two_button_layout", put_two_button_layout},
};

const std::vector<uint8_t>& image() {
    static const std::vector<uint8_t> built = [] {
        support::RomBuilder rom = synthetic_image::release_a();
        for (const synthetic_image::builder& change : changes) {
            synthetic_image::release_a_map().apply(rom, change.name, change.put);
        }
        return rom.bytes();
    }();
    return built;
}

// The sections a match's loaders leave resident beside the main segment.
constexpr uint32_t match_sections[] = {1, 2, 4, 6, 23, 24, 49, 50, 51};
// Every byte the image's builders write in the main segment's and the match sections' data, copied
// into memory where the boot's and the sections' loaders leave it.
void copy_image_data(uint8_t* rdram) {
    struct place {
        uint32_t rom, vram, bytes;
    };
    static const std::vector<place> places = [] {
        std::vector<place> out;
        for (const synthetic_image::ImageMap::run& run : synthetic_image::release_a_map().runs()) {
            const auto in = [&run](uint32_t n) {
                const us::section_row& row = us::section(n);
                return run.offset >= row.rom_start && run.offset < row.rom_end;
            };
            uint32_t n = us::main_segment;
            if (in(n) || std::any_of(std::begin(match_sections), std::end(match_sections),
                                     [&](uint32_t m) { return in(n = m); })) {
                out.push_back({run.offset, us::section(n).vram + (run.offset - us::section(n).rom_start), run.bytes});
            }
        }
        return out;
    }();
    for (const place& p : places) {
        synthetic_image::copy_to_memory(image(), p.rom, rdram, p.vram, p.bytes);
    }
}

} // namespace live_image

// The ball's data comes with the live match's image (restitution and friction by pitch condition,
// the goal records, the dribble's push profile and its turn limit, the curve push, the landed
// after-touch's scale, the landing effect's word); the state handlers with the image's handler
// tables, the elevation scales with the match data (`write_match_play_data`). The base gravity's
// copy is no image data but the word a launch stores: as the kick-off taker's first touch left it,
// 1/9.
void write_ball_data(uint8_t* rdram) { put_f32(rdram, 0x802DBD70, 1.0f / 9.0f); }

// The native routine release A's table holds at a game address, past any stub in the lookup.
recomp_func_t* release_routine(uint32_t vram) {
    for (const recomp::CodeSection& s : us::code_sections()) {
        for (size_t i = 0; i < s.function_count; i++) {
            if (s.ram + s.functions[i].offset == vram && s.functions[i].rom_size != 0) {
                return s.functions[i].native_function;
            }
        }
    }
    return nullptr;
}

// A word stored straight into memory, as a `put(vram, word)` of the image's builders.
void store_word(uint8_t* rdram, uint32_t vram, uint32_t value) { recomp::store_u32(rdram, vram, value); }


// The engine's sine table, which also marks the 3D engine ready.
void write_sine_table(uint8_t* rdram) {
    for (uint32_t i = 0; i < synthetic_image::angle_tables::sine_entries; i++) {
        put_f32(rdram, us::scene3d::ram::sine_table + 4 * i, synthetic_image::angle_tables::sine_entry(i));
    }
    us::scene3d::ram::sine_table_pointer(rdram) = us::scene3d::ram::sine_table;
}

// The image's animation table and its scripts: most animations play one synthetic script (24
// frames at one frame a frame, with marker events 2 and 3 after 8 and 16 frames and the end event
// (1) after 24); the thrower's change, the referee's card, the goalkeeper's jump, stance and dive
// along his line have scripts of their own.
void write_animation_scripts(uint8_t* rdram) {
    namespace demo = synthetic_image::demo;
    demo::put_animation_scripts(rdram);
    for (uint32_t id = 0; id < mram::animation_count; id++) {
        recomp::store_u32(rdram, mram::animation_table.addr + 4 * id, demo::animation_entry(id));
    }
}

// The goalkeeping section's level divisors: 8 for every player byte.
void write_keeper_data(uint8_t* rdram) {
    for (uint32_t i = 0; i < mram::keeper_level_divisors.count; i++) {
        recomp::store_u8(rdram, mram::keeper_level_divisors.addr + i, 8);
    }
}

// A context for the set-up's own calls of game routines.
recomp_context& setup_context() {
    static thread_local recomp_context ctx;
    recomp::reset_context(ctx);
    ctx.r29 = recomp::sext64(0x80FFFF00u);
    return ctx;
}

} // namespace

void write_line_official_handlers(uint8_t* rdram) {
    namespace tables = synthetic_image::match_tables;
    tables::put_table_rows([rdram](uint32_t vram, uint32_t value) { store_word(rdram, vram, value); },
                           tables::line_official_table, tables::line_official_rows);
}

void write_period_break_record(uint8_t* rdram) { write_period_break_record(rdram, LiveMatch::period_break_record); }

void write_figure_animation_data(uint8_t* rdram) {
    write_keeper_data(rdram);
    write_sine_table(rdram);
    write_animation_scripts(rdram);
    for (uint32_t k = 0; k < figure_model_count; k++) {
        const uint32_t instance = us::scene3d::ram::model_instances + us::model_instance::size * k;
        const us::match_model m(rdram, instance, "live match");
        m.flags() |= us::model_instance::built;
        recomp::store_u32(rdram, instance, instance_roots + 0x100 * k);
        recomp::store_u32(rdram, instance + 0xC8, instance_roots + 0x4000 + 0x40 * k); // its animation state
    }
}

LiveMatch::LiveMatch(uint8_t* rdram, MatchState& match, uint16_t period) : rdram_(rdram) {
    // The game's own generator replaces the scripted draws: its state is the seed word.
    for (const recomp::fn_addr f : {us::scene3d::fn::get_random, us::scene3d::fn::get_random_below}) {
        recomp_func_t* native = release_routine(f.vram);
        stand_ins_.push_back(
            std::make_unique<RoutineStub>(f, [native](uint8_t* rd, recomp_context* c) { native(rd, c); }));
    }
    us::scene3d::ram::random_state(rdram) = seed;
    // The image's data as the boot and the match's loaders leave it (the controller layout of the
    // live match's image among it: A and B the logical buttons 0x1 and 0x4).
    live_image::copy_image_data(rdram);
    write_ball_data(rdram);
    write_match_play_data(rdram);
    // The players play the image's roles, slot by slot.
    for (uint32_t side = 0; side < us::sides; side++) {
        for (uint32_t slot = 0; slot < us::pitch_slots; slot++) {
            const us::position_record p(rdram, MatchState::position(side, slot), "live match");
            p.position_index() = synthetic_image::match_play::line_up[slot].role;
        }
    }
    // The image's handler tables (actions, ball states, line officials), the holder's turn rates
    // and the speed line (the back-heel's animation step comes with the image's main segment).
    namespace tables = synthetic_image::match_tables;
    const auto put = [rdram](uint32_t vram, uint32_t value) { store_word(rdram, vram, value); };
    tables::put_handler_tables(put);
    tables::put_ball_turn_rates(put);
    tables::put_speed_line(put);
    // The model table holds no model (the image's choice: the figures play on the instances built
    // above): its first entry is the end entry, a negative file, which the heap set-up's reset of
    // the table stops at.
    us::model_descriptor(rdram, us::scene3d::ram::model_table, "live match").rom_file() = -1;
    // The engine's heap as the boot sets it up, from 0x80356000 to the end of base memory, before
    // the match start builds the figures' models (the heap's set-up resets the model instances).
    recomp::call<uint32_t>(rdram, &setup_context(), us::scene3d::fn::init_engine_heap, engine_heap, engine_heap_bytes);
    write_figure_animation_data(rdram);
    write_period_break_record(rdram);
    // The restart takers' action records of the set-piece section (throw-in, corner, goal kick).
    tables::put_restart_taker_records(put);
    recomp::store_u8(rdram, tables::placement_flags + tables::throw_in_placement_kind,
                     tables::throw_in_placement_flags);
    // The turn's and the challenges' contact records.
    tables::put_contact_records(put);
    // Each figure and official plays on the instance of its own number, with an animation header
    // buffer of its own, so that the engine's instance pass plays their animations.
    for (uint32_t k = 0; k < figure_model_count; k++) {
        const uint32_t figure = k < us::match_figure_count
                                    ? us::ram::match_figures.address_of(k)
                                    : officials + us::match_figure::size * (k - us::match_figure_count);
        const us::match_figure f(rdram, figure, "live match");
        const uint32_t instance = us::scene3d::ram::model_instances + us::model_instance::size * k;
        const us::match_model m(rdram, instance, "live match");
        m.root_x() = f.pos_x().get();
        m.root_z() = f.pos_z().get();
        f.model() = instance;
        f.animation_buffer() = animation_buffers + animation_buffer_bytes * k;
    }
    // The scene's object and node pools and its view defaults, as the scene reset leaves them.
    recomp::call<uint32_t>(rdram, &setup_context(), us::scene3d::fn::reset_object_pools);
    // The pitch effects (landing marks, trails) under their root, as the match start makes them.
    recomp::call<uint32_t>(rdram, &setup_context(), fn::init_pooled_effects);
    // The commentary's cue lists and speech queue, empty as at match start. The synthetic image
    // holds no speech (no cue sets, no phrase lengths), so the commentary setting is off: the
    // cue requests run and the queue stays closed.
    recomp::call<uint32_t>(rdram, &setup_context(), fn::reset_cue_list_state);
    mram::commentary_off(rdram) = 1;
    // The friendly's rules as the front end's option screen sets them: fouls off, so that neither
    // a challenge nor a second touch of a restart's taker is whistled.
    mram::fouls_off(rdram) = 1;
    // The scene objects the match logic reads: the shown ball and its marker.
    us::scene3d::ram::ball_object(rdram) = shown_ball;
    mram::ball_marker(rdram) = ball_marker;
    us::gfx2d::ram::ball_flight_marker(rdram) = flight_marker;
    // The two goal nets' scene objects.
    for (uint32_t i = 0; i < 2; i++) {
        recomp::store_u32(rdram, goal_net_frame + 0x28 + 4 * i, goal_net_objects + 0x100 * i);
    }
    // The nets' vertex grids, the image's (empty), and the nets rest, as the match start leaves
    // them.
    tables::put_goal_net_grid_words(put);
    recomp::call<uint32_t>(rdram, &setup_context(), fn::reset_record_80271c38);
    // The period clock: a half of `period` clock seconds at the first length setting, started by
    // the game's own clock set-up.
    recomp::store_u16(rdram, us::frontend::ram::period_lengths, period);
    recomp::call<uint32_t>(rdram, &setup_context(), fn::init_period_clock);
    // The HUD's images: a descriptor table of blank images, all in image group 0.
    recomp::store_u32(rdram, us::game_state_addr + 0x8954, image_descriptors);
    recomp::store_u32(rdram, us::engine::ram::image_group_table, image_entries);
    // Every palette bank names the same blank palettes.
    for (uint32_t bank = 0; bank < 256; bank++) {
        recomp::store_u32(rdram, us::gfx2d::ram::palette_bank_table + 4 * bank, palette_blocks);
    }
    for (uint32_t block = 0; block < 16; block++) {
        recomp::store_u32(rdram, palette_blocks + 4 * block, palettes);
    }
    us::ram::game_state_pointer(rdram) = us::game_state_addr;
    us::scene3d::ram::scene_number(rdram) = match_scene;
    // Two players, one a side (controller set-up 4): each side's centre forward on the control
    // record and controller port of its side, bound by the game's own control assignment, which
    // marks a figure bound without computer assistance as steered by its controller.
    mram::control_layout(rdram) = two_player_layout;
    for (uint32_t side = 0; side < us::sides; side++) {
        // The side's control list of this set-up, as the team set-up names it: its one record,
        // then the end.
        const uint32_t list = us::scene3d::ram::team_pointer_tables[side] + 10 * two_player_layout;
        recomp::store_u16(rdram, list, static_cast<uint16_t>(side));
        recomp::store_u16(rdram, list + 2, 0xFFFF);
        us::team_record(rdram, MatchState::team(side), "live match").control_list() = list;
        const us::control_record c(rdram, MatchState::control(side), "live match");
        c.in_use() = 1;
        for (uint32_t i = 0; i < std::size(live_image::button_layout); i++) {
            c.button_mask(i) = live_image::button_layout[i].pad_button;
        }
        recomp::call<uint32_t>(rdram, &setup_context(), fn::assign_control_to_player, c.addr(),
                               MatchState::figure(side, human_slot));
        c.pad() = us::ram::pad_records + us::pad_record::size * side;
        recomp::store_u32(rdram, c.addr() + 0x30, control_marker + 0x100 * side);
        // Every figure's pass record is its side's control record, as after a called pass.
        for (uint32_t slot = 0; slot < us::figures_per_side; slot++) {
            match.fig(side, slot).pass_record() = c.addr();
        }
    }
    // Open play just after the kick-off: the taker's first touch rolls the ball loose into the
    // other half; side 0 attacks and the lines know it.
    match.phase(0);
    const us::match_ball b = match.the_ball();
    // The kick-off placement names the side that did not kick off as the one not taking the
    // restart.
    b.conceding_team() = MatchState::team(1 - kick_off_side);
    b.last_touch() = MatchState::figure(kick_off_side, human_slot);
    b.state() = rolling_state;
    b.speed() = first_touch_speed;
    b.direction() = first_touch_direction;
    b.vel_x() = first_touch_speed * std::sin(first_touch_direction);
    b.vel_z() = first_touch_speed * std::cos(first_touch_direction);
    recomp::call<uint32_t>(rdram, &setup_context(), fn::set_line_teams, MatchState::team(0), MatchState::team(1));
    // The three officials, placed by the game for play.
    for (uint32_t i = 0; i < 3; i++) {
        const us::match_figure o(rdram, officials + us::match_figure::size * i, "live match");
        if (i == 0) {
            recomp::call<uint32_t>(rdram, &setup_context(), fn::place_referee_for_play, o.addr());
        } else {
            recomp::store_u16(rdram, o.addr() + 0xEC, static_cast<uint16_t>(i - 1));
            recomp::call<uint32_t>(rdram, &setup_context(), fn::place_line_official, o.addr(), i - 1);
        }
    }
}

LiveMatch::~LiveMatch() = default;

void LiveMatch::write_controller(uint8_t* rdram, uint32_t frame) {
    for (uint32_t port = 0; port < us::sides; port++) {
        const us::pad_record p(rdram, us::ram::pad_records + us::pad_record::size * port, "live match");
        // The stick turns an eighth every second (the second port the other way round); A is
        // pressed every 97 frames, B every 151, each port at its own offset.
        const uint32_t f = frame + 41 * port;
        const double turn = (port == 0 ? 1.0 : -1.0) * 0.785398163397448 * static_cast<double>(f / 60);
        p.stick_x() = static_cast<int16_t>(std::lround(70.0 * std::cos(turn)));
        p.stick_y() = static_cast<int16_t>(std::lround(70.0 * std::sin(turn)));
        // Near a line the player turns back towards the centre spot, under the match's view (the
        // camera's heading and perspective).
        const us::control_record c(rdram, MatchState::control(port), "live match");
        if (c.figure() != 0) {
            const us::match_figure g(rdram, c.figure(), "live match");
            if (std::fabs(g.pos_x()) > inner_x || std::fabs(g.pos_z()) > inner_z) {
                const view_stick::Stick back = view_stick::towards(rdram, g, 0.0, 0.0, 70.0);
                p.stick_x() = back.x;
                p.stick_y() = back.y;
            }
        }
        const uint16_t pressed = static_cast<uint16_t>((f % 97 == 0 ? 0x8000 : 0) | (f % 151 == 0 ? 0x4000 : 0));
        p.held() = pressed;
        p.pressed() = pressed;
    }
}

void LiveMatch::frame(recomp_context* ctx, uint32_t n) {
    controller_(rdram_, n);
    recomp::call<uint32_t>(rdram_, ctx, us::kernel::fn::run_scene_match_frame);
    // The frame loop's pass over the model instances, which plays the figures' animations.
    recomp::call<uint32_t>(rdram_, ctx, us::scene3d::fn::update_model_instances);
}

} // namespace support
