// The frame particle effect: small coloured rectangles in layers of different depth drawn over
// the match picture. They drift, wrap around the effect's area and shift against the camera's
// movement, nearer layers more, so that they seem to hang in the stadium. Mode 1 spreads them
// over the whole area and lets them fall; mode 2 releases them from above the top edge, each
// with a speed of its own, in a density chosen per team.
#include "us_match/routines.hpp"

#include <cmath>
#include <span>

#include "props_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/match_camera.hpp"
#include "us_common/numbers.hpp"

namespace us::match {
namespace {

using namespace props;

using ram::frame_effect_mode;
using ram::frame_effect_delay;
using ram::effect_camera_valid;
using ram::frame_effect_grey;
using ram::effect_colour_table;
// Each entry is three bytes. Mode 1 draws from entries 0 to 6, other modes from 7 to 13.
constexpr uint32_t colours_per_mode = 7;
constexpr uint32_t effect_particles = 0x80270A98;
constexpr uint32_t effect_groups = 0x80271BC8;
// Room for eight groups before the goal nets' variables, and for the particles before the groups.
constexpr uint32_t max_groups = 8;
// The gap between the two addresses is 4400 bytes, so 220 particles fit. The largest table of
// counts below, that of mode 1, needs 200.
constexpr uint32_t max_particles = (effect_groups - effect_particles) / 20;
// Previous eye x, y, z and target x, y, z; the current ones; the eye-target distance.
constexpr global_array<float, 6> previous_view{0x8026E080};
constexpr global_array<float, 6> current_view{0x8026E098};
constexpr global<float> view_distance{0x8026E0B0};
// The static part of the effect's list and its picture.
using ram::effect_static_list;
using ram::effect_picture;

constexpr uint8_t steady_mode = 1;
constexpr uint8_t released_mode = 2;
constexpr int8_t grey_level = 99;
// Each group lies 1.6 times as deep as the one before. Eight groups get the depths 8, 12, 20, 32,
// 52, 83, 134 and 214 after truncation.
constexpr float first_depth = 8.0f;
constexpr float depth_ratio = 1.6f;
// Released particles get a fall from 50 to 199, and only those at 141 or more move down and follow
// the camera.
constexpr int16_t fast_fall = 141;
constexpr float near_camera = 10.0f;
constexpr float camera_cut = 50.0f;

// A view of a 12-byte record in console memory. The offsets and the size are the memory layout,
// which the loops step through, so they must change together.
struct effect_group : record_view<effect_group> {
    static constexpr uint32_t size = 12;
    using record_view::record_view;

    mem_ref<uint32_t> first() const { return field<uint32_t, 0x00>(); }
    mem_ref<uint16_t> count() const { return field<uint16_t, 0x04>(); }
    mem_ref<int16_t> depth() const { return field<int16_t, 0x06>(); }
    // Nonzero marks the end of the list. No group count is stored, so draw_frame_effect finds the
    // number of groups from this byte alone.
    mem_ref<uint8_t> last() const { return field<uint8_t, 0x08>(); }
};

struct effect_particle : record_view<effect_particle> {
    static constexpr uint32_t size = 20;
    using record_view::record_view;

    mem_ref<float> x() const { return field<float, 0x00>(); }
    mem_ref<float> y() const { return field<float, 0x04>(); }
    mem_ref<int16_t> fall() const { return field<int16_t, 0x08>(); }
    mem_ref<int16_t> drift() const { return field<int16_t, 0x0A>(); }
    mem_ref<uint16_t> phase() const { return field<uint16_t, 0x0C>(); }
    mem_ref<uint8_t> colour(uint32_t c) const { return element<uint8_t, 0x0E, 3>(c); }
};

struct area {
    // The order in memory is right, bottom, left, top, and effect_area_of fills the fields by
    // position.
    int16_t right, bottom, left, top;
};
area effect_area_of(const routine& r) {
    return {r.at(ram::frame_effect_area, 0), r.at(ram::frame_effect_area, 1), r.at(ram::frame_effect_area, 2),
            r.at(ram::frame_effect_area, 3)};
}

uint32_t random_number(const routine& r) { return r.call(os::fn::sdk_random); }
// A fraction in [0, 1) from one draw.
float random_fraction(const routine& r) {
    // The remainder is at most 32766, so the result stays just below 1 and a scaled value cannot
    // reach its upper limit.
    return static_cast<float>(random_number(r) % 32767u) * (1.0f / 32768.0f);
}

void append(const routine& r, std::initializer_list<gfx::command> commands) {
    gfx::append(r.rdram(), kernel::ram::dl_head.addr, commands, r.who());
}

void fill_halfwords(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::fill_halfwords);
    const auto [array, count, value] = r.args<uint32_t, int16_t, int16_t>();
    // A zero or negative count writes nothing; the test also keeps a negative count from turning
    // into a huge unsigned one.
    if (count <= 0) {
        return;
    }
    const mem_span<int16_t> out = r.span<int16_t>(array, static_cast<uint32_t>(count));
    for (uint32_t i = 0; i < out.size(); i++) {
        out[i] = value;
    }
}

// Lays the particles of all groups one after another from effect_particles and gives each its
// starting place, speed, phase and colour. It reads the effect mode, so set_frame_effect_mode must
// store the mode before calling it.
void init_effect_particles(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_effect_particles);
    const auto [groups, group_count, counts, depth0, ratio] = r.args<uint32_t, int16_t, uint32_t, float, float>();
    const area a = effect_area_of(r);
    const uint8_t mode = frame_effect_mode(rdram);
    uint32_t particle = effect_particles;
    float depth = depth0;
    const uint32_t n = group_count < 0 ? 0u : static_cast<uint32_t>(group_count);
    for (uint32_t g = 0; g < n; g++) {
        const auto group = r.view<effect_group>(groups + effect_group::size * g);
        const uint16_t count = r.span<int16_t>(counts, n)[g];
        // Checked before any record of the group is written, because a particle past the limit
        // would run into the group records.
        if ((particle - effect_particles) / effect_particle::size + count > max_particles) {
            r.fatal("%u particles in %u groups pass the %u records\n",
                    (particle - effect_particles) / effect_particle::size + count, g + 1, max_particles);
        }
        group.first() = particle;
        group.count() = count;
        group.depth() = static_cast<int16_t>(trunc_w(depth));
        group.last() = g + 1 == n ? 1 : 0;
        // The ratio works on the untruncated depth: 12.8 is stored as 12, but the next depth is
        // 20.48 and not 19.2.
        depth *= ratio;
        for (uint32_t i = 0; i < count; i++, particle += effect_particle::size) {
            const auto p = r.view<effect_particle>(particle);
            // Places run from 0 up to the area's right edge; the left edge comes in only when the
            // particle is drawn.
            p.x() = random_fraction(r) * static_cast<float>(a.right);
            uint32_t colour_base = 0;
            if (mode == steady_mode) {
                p.y() = random_fraction(r) * static_cast<float>(a.bottom);
                p.fall() = 0;
                // Random starting phases keep the particles from showing the same picture in step.
                p.phase() = static_cast<uint16_t>(random_number(r) % 30u);
            } else {
                // Starts above the top edge. draw_particle skips negative heights, so the particle
                // stays hidden until it has fallen into the area.
                p.y() = -12.0f;
                p.fall() = static_cast<int16_t>(50 + trunc_w(random_fraction(r) * 150.0f));
                p.phase() = static_cast<uint16_t>(random_number(r) % 140u);
                colour_base = colours_per_mode;
            }
            p.drift() = 0;
            // In mode 2 a remainder of 5 becomes entry 12, which lies 36 bytes into the table.
            const uint32_t entry = effect_colour_table + 3 * (random_number(r) % colours_per_mode + colour_base);
            for (uint32_t c = 0; c < 3; c++) {
                p.colour(c) = load<uint8_t>(rdram, entry + c);
            }
        }
    }
}

// Particles per group, nearest first.
constexpr int16_t steady_counts[] = {35, 32, 25, 25, 22, 21, 20, 20};
// The length of a table is also the number of groups, so each table must have at least one entry
// and at most max_groups.
constexpr int16_t level_0_counts[] = {15, 10, 5};
constexpr int16_t level_1_counts[] = {25, 15, 10, 10};
constexpr int16_t level_2_counts[] = {35, 20, 15, 10, 10};
constexpr int16_t level_3_counts[] = {45, 25, 20, 10, 10, 10};
constexpr int16_t grey_counts[] = {70, 40, 30};
constexpr int16_t dense_counts[] = {45, 35, 25, 15, 15, 10, 10};

// A level without a case of its own, negative ones included, gets the densest of the numbered
// tables, with 155 particles in seven groups.
std::span<const int16_t> released_counts(int8_t level) {
    switch (level) {
    case 0: return level_0_counts;
    case 1: return level_1_counts;
    case 2: return level_2_counts;
    case 3: return level_3_counts;
    case grey_level: return grey_counts;
    default: return dense_counts;
    }
}

// Switches the effect on and prepares its particles. A mode other than 1 or 2 is stored too, but
// it leaves the old groups and the delay as they are.
void set_frame_effect_mode(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_frame_effect_mode);
    const auto [mode, level, delay] = r.args<uint8_t, int8_t, int32_t>();
    frame_effect_mode(rdram) = mode;
    kernel::ram::match_effect_byte(rdram) = 1;
    frame_effect_grey(rdram) = 0;
    std::span<const int16_t> counts;
    if (mode == steady_mode) {
        counts = steady_counts;
        frame_effect_delay(rdram) = 2;
    } else if (mode == released_mode) {
        counts = released_counts(level);
        if (level == grey_level) {
            frame_effect_grey(rdram) = 1;
        }
        // Counts the frames that draw nothing, so a delay of 5 gives six empty frames. The sum is
        // cut to a signed byte, and the countdown runs only while it is positive.
        frame_effect_delay(rdram) = static_cast<int8_t>(delay + 1);
    }
    if (!counts.empty()) {
        // The counts go on the stack: all set to the last, then each group's own.
        const recomp::StackFrame local(ctx, 2 * max_groups);
        const auto n = static_cast<int16_t>(counts.size());
        r.call(fn::fill_halfwords, local.addr(), n, counts.back());
        const mem_span<int16_t> array = r.span<int16_t>(local.addr(), static_cast<uint32_t>(counts.size()));
        for (uint32_t i = 0; i < array.size(); i++) {
            array[i] = counts[i];
        }
        // Takes the counts by console address, which is why they were copied to the console stack;
        // the frame has to live until this call returns.
        r.call(fn::init_effect_particles, effect_groups, n, local.addr(), first_depth, depth_ratio);
    }
    // Makes the next camera update report no movement, since the stored previous view may be long
    // out of date.
    effect_camera_valid(rdram) = 0;
}

float angle_or_zero(const routine& r, float dx, float dz) {
    // The product is small when either difference is small, so a view nearly along the x or the z
    // axis counts as angle 0.
    const float product = dx * dz;
    if (product > -0.1f && product < 0.1f) {
        return 0.0f;
    }
    return r.call<float>(engine::fn::atan2_by_table, dz, dx);
}

// Corrects by one full turn at most: 350 becomes -10. That is enough for values between -540 and
// 540.
float within_half_turn(float v) {
    if (v > 180.0f) {
        return v - 360.0f;
    }
    if (v < -180.0f) {
        return v + 360.0f;
    }
    return v;
}

struct view {
    float eye[3];
    float target[3];
};
// Each block holds the eye's x, y and z followed by the target's, six floats in a row.
view read_view(const routine& r, const global_array<float, 6>& block) {
    view v{};
    for (uint32_t i = 0; i < 3; i++) {
        v.eye[i] = r.at(block, i);
        v.target[i] = r.at(block, 3 + i);
    }
    return v;
}

void measure_camera_shift(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::measure_camera_shift);
    const auto [s_out, h_out] = r.args<uint32_t, uint32_t>();
    r.require(s_out, 4);
    r.require(h_out, 4);
    const view old_view = read_view(r, previous_view);
    const view now = read_view(r, current_view);
    const float vx = old_view.target[0] - old_view.eye[0];
    const float vz = old_view.target[2] - old_view.eye[2];
    const float length = std::sqrt(vx * vx + vz * vz);
    float s = 0.0f;
    if (length != 0.0f) {
        // The eye's ground movement projected on the line square to the old view. Looking along
        // positive x, a move of 3 in z gives 3, and a move straight ahead gives 0. An old view
        // with no ground length leaves the shift at 0.
        s = ((now.eye[0] - old_view.eye[0]) * (old_view.eye[2] - old_view.target[2]) +
             (now.eye[2] - old_view.eye[2]) * (old_view.target[0] - old_view.eye[0])) /
            length;
    }
    store<float>(rdram, s_out, s);
    // The second result is the plain change of the eye's height.
    store<float>(rdram, h_out, now.eye[1] - old_view.eye[1]);
}

void measure_camera_turn(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::measure_camera_turn);
    const auto [a_out, b_out] = r.args<uint32_t, uint32_t>();
    r.require(a_out, 4);
    r.require(b_out, 4);
    const view old_view = read_view(r, previous_view);
    const view now = read_view(r, current_view);
    const float now_angle = angle_or_zero(r, now.target[0] - now.eye[0], now.target[2] - now.eye[2]);
    const float old_angle = angle_or_zero(r, old_view.target[0] - old_view.eye[0], old_view.target[2] - old_view.eye[2]);
    const float a = now_angle - old_angle;
    // The vertical part is no angle but the change in the height of the target over the eye.
    const float b = (now.target[1] - now.eye[1]) - (old_view.target[1] - old_view.eye[1]);
    store<float>(rdram, a_out, within_half_turn(a));
    store<float>(rdram, b_out, within_half_turn(b));
}

void update_effect_camera(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_effect_camera);
    const auto [s_out, h_out, a_out, b_out] = r.args<uint32_t, uint32_t, uint32_t, uint32_t>();
    const match_camera cam = match_camera::at(rdram, r.who());
    const float live[6] = {cam.eye_x(),         cam.eye_y(),         cam.eye_z(),
                           cam.view_target_x(), cam.view_target_y(), cam.view_target_z()};
    // The live view must be stored first, because both measuring routines read it from
    // current_view and not from arguments.
    for (uint32_t i = 0; i < 6; i++) {
        r.at(current_view, i) = live[i];
    }
    const float dx = live[3] - live[0];
    const float dy = live[4] - live[1];
    const float dz = live[5] - live[2];
    // Left here for draw_frame_effect, which scales the shift of each layer by it.
    view_distance(rdram) = std::sqrt(dx * dx + dy * dy + dz * dz);
    const float mx = live[0] - r.at(previous_view, 0);
    const float mz = live[2] - r.at(previous_view, 2);
    const float moved = std::sqrt(mx * mx + mz * mz);
    // A ground movement of 50 or more in one frame is taken as a cut to another camera. Like the
    // first run after a mode change, it gives zeros, so the particles do not jump.
    if (effect_camera_valid(rdram) != 0 && moved < camera_cut) {
        r.call(fn::measure_camera_shift, s_out, h_out);
        r.call(fn::measure_camera_turn, a_out, b_out);
    } else {
        for (const uint32_t out : {s_out, h_out, a_out, b_out}) {
            r.require(out, 4);
            store<float>(rdram, out, 0.0f);
        }
        effect_camera_valid(rdram) = 1;
    }
    for (uint32_t i = 0; i < 6; i++) {
        // Comes last, since the measuring above still needs the view of the frame before.
        r.at(previous_view, i) = live[i];
    }
}

// Pixels per particle by group: grey, mode 1, mode 2 (the last size for every later group).
constexpr int32_t grey_sizes[] = {10, 7, 5};
constexpr int32_t steady_sizes[] = {7, 6, 5, 5, 4};
constexpr int32_t released_sizes[] = {8, 7, 6, 5, 4};
template <size_t N>
int32_t size_for(const int32_t (&sizes)[N], uint32_t group) {
    // In mode 2 the groups 0 to 4 are 8, 7, 6, 5 and 4 pixels wide, and groups 5 and 6 stay at 4.
    return sizes[group < N ? group : N - 1];
}

void draw_particle(const routine& r, uint32_t list_word, uint32_t particle, uint32_t group) {
    const auto p = r.view<effect_particle>(particle);
    const int32_t x = trunc_w(p.x().get());
    const int32_t y = trunc_w(p.y().get());
    const uint16_t phase = p.phase();
    // The phase moves on before the test for visibility, so a hidden particle keeps its animation
    // running.
    p.phase() = static_cast<uint16_t>(phase + 1);
    // Bit 15 of y works as a sign test: a particle at -12 has it set and is not drawn.
    if (x < 0 || (y & 0x8000) != 0) {
        return;
    }
    const area a = effect_area_of(r);
    // The remainder keeps x within the area's width. With left 10 and right 310, an x of 330 is
    // drawn at 10 + 30 = 40.
    int32_t x0 = a.left + r.rem(x, a.right - a.left);
    int32_t y0 = a.top + r.rem(y, a.bottom - a.top);
    const bool grey = frame_effect_grey(r.rdram()) != 0;
    int32_t size;
    uint32_t rgb;
    if (grey) {
        size = size_for(grey_sizes, group);
        rgb = 0xF8F8F8;
    } else {
        size = frame_effect_mode(r.rdram()) == steady_mode ? size_for(steady_sizes, group)
                                                            : size_for(released_sizes, group);
        rgb = uint32_t{p.colour(0)} << 16 | uint32_t{p.colour(1)} << 8 | p.colour(2);
    }
    // A rectangle reaching past the right or bottom edge is moved back to end on it.
    if (x0 + size > a.right) {
        x0 = a.right - size;
    }
    if (y0 + size > a.bottom) {
        y0 = a.bottom - size;
    }
    const bool high = game_state::current(r).high_resolution() != 0;
    // Rectangle corners are in quarter pixels, and high resolution doubles the pixels, hence 8
    // units instead of 4.
    const int32_t unit = high ? 8 : 4;
    const auto c = [&](int32_t v) { return static_cast<uint32_t>(v * unit); };
    // The texture step has 10 fraction bits and always spreads 8 texels over the rectangle. In low
    // resolution size 8 gives 1024, one texel per pixel, and size 4 gives 2048. High resolution
    // halves the step, as there are twice as many pixels.
    const uint32_t step = static_cast<uint32_t>(r.div((high ? 512 : 1024) * 8, size)) & 0xFFFF;
    // The picture holds sixteen frames of 8 x 8 side by side, and each is shown for two draws.
    // Phase 37 gives 18, masked to frame 2, which starts at texel 16.
    gfx::append(r.rdram(), list_word,
                {gfx::set_prim_color(rgb << 8 | 0xFF), gfx::texture_rectangle(c(x0), c(y0), c(x0 + size), c(y0 + size), 0),
                 gfx::rdp_half_1(uint32_t{(phase / 2u) & 15u} << 24), gfx::rdp_half_2(step << 16 | step)},
                r.who());
}

void draw_effect_particle(uint8_t* rdram, recomp_context* ctx) {
    // The depth argument is accepted because callers pass it, but the size depends only on the
    // group.
    const routine r(rdram, ctx, fn::draw_effect_particle);
    const auto [list_word, particle, depth, group] = r.args<uint32_t, uint32_t, int32_t, uint32_t>();
    (void)depth;
    draw_particle(r, list_word, particle, group);
}

// The picture's load before each particle: 128 x 8 texels of intensity, modulated by the
// primitive colour, drawn from tile 0.
void load_effect_picture(const routine& r) {
    append(r, {gfx::set_other_mode_h(14, 2, 0), gfx::set_texture_image(4, 2, 1, effect_picture),
               gfx::set_tile(4, 1, 16, 0, 0, 0, 0), gfx::load_sync(), gfx::load_block(0, 0x3FF, 0x080),
               gfx::pipe_sync(), gfx::set_tile_size(0, 127 * 4, 7 * 4), gfx::raw(0xFCFF97FF, 0xFF2CFE7F)});
}

struct camera_motion {
    float s, h, a, b;
};

void move_particle(const routine& r, const effect_particle& p, uint8_t mode, const area& ar, float k,
                   const camera_motion& m, int32_t depth) {
    const bool fast = p.fall() >= fast_fall;
    // A released particle with a fall below 141 takes no camera shift here and no fall further
    // down, so it stays where it started.
    if (mode == steady_mode || (mode == released_mode && fast)) {
        // The turn is scaled by k, which is larger for nearer layers, while the sideways shift
        // acts on all layers alike.
        p.x() = p.x() - (k * m.a + m.s);
        p.y() = p.y() - (0.1f * k * m.b + m.h);
    }
    const float right = ar.right;
    const float bottom = ar.bottom;
    if (p.x() < 0.0f) {
        p.x() = p.x() + right;
    }
    // Mode 2 must not wrap here, or its particles would jump from above the top edge to the bottom
    // of the area.
    if (p.y() < 0.0f && mode == steady_mode) {
        p.y() = p.y() + bottom;
    }
    if (p.x() > right) {
        p.x() = p.x() - right;
    }
    // A particle that leaves at the bottom comes back near the top: with a bottom of 240, a y of
    // 250 becomes 10.
    if (p.y() > bottom) {
        p.y() = p.y() - bottom;
    }
    // Any other mode stops here, without using up a random number or loading the picture.
    if (mode != steady_mode && mode != released_mode) {
        return;
    }
    const uint32_t draw = random_number(r);
    const int32_t d = static_cast<int32_t>(draw % 10u);
    // One draw gives both size and sign. As 10 is even, d is odd exactly when the draw is: 37 adds
    // 7 to the drift, and 36 takes 6 off.
    const int32_t drift = static_cast<int16_t>(p.drift() + ((draw & 1) != 0 ? d : -d));
    p.drift() = static_cast<int16_t>(drift);
    // Deeper layers divide by more and so move less. A fall of 150 is about 4.7 pixels a frame at
    // depth 8 and under 0.2 at depth 214.
    const float layer = static_cast<float>(4 * depth);
    if (drift < -100 || drift > 100 || p.fall() > 300) {
        // A drift that has grown past 100 either way starts again at 15, to the right if d is 4 to
        // 7 and to the left otherwise. The particle does not move in that frame.
        p.drift() = static_cast<int16_t>((d & 4) != 0 ? 15 : -15);
        if (mode == steady_mode) {
            p.fall() = static_cast<int16_t>(p.fall() / (d / 4 + 1));
        }
    } else if (mode == steady_mode) {
        // Mode 1 gives its particles the same fall on each ordinary step, which also replaces the
        // 0 they start with.
        p.fall() = 150;
        p.x() = p.x() + static_cast<float>(drift) / layer;
        p.y() = p.y() + 150.0f / layer;
    } else if (p.fall() >= fast_fall) {
        p.x() = p.x() + static_cast<float>(drift) / layer;
        p.y() = p.y() + static_cast<float>(p.fall()) / (4.5f * static_cast<float>(depth));
    }
    // Adds the load commands to the display list ahead of the particle's own rectangle, which is
    // why moving has to come before drawing.
    load_effect_picture(r);
}

void draw_frame_effect(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_frame_effect);
    if (kernel::ram::match_effect_byte(rdram) == 0) {
        return;
    }
    // Sent even while the delay is running, when nothing else is drawn.
    r.call(kernel::fn::emit_frame_setup_call);
    if (frame_effect_delay(rdram) > 0) {
        frame_effect_delay(rdram) = static_cast<int8_t>(frame_effect_delay(rdram) - 1);
        return;
    }
    camera_motion m{};
    {
        // The camera routine returns its four results through console addresses. They are copied
        // out before the block ends and the stack space is given back.
        const recomp::StackFrame local(ctx, 16);
        r.call(fn::update_effect_camera, local.addr(0), local.addr(4), local.addr(8), local.addr(12));
        m = {load<float>(rdram, local.addr(0)), load<float>(rdram, local.addr(4)), load<float>(rdram, local.addr(8)),
             load<float>(rdram, local.addr(12))};
    }
    const float distance = view_distance(rdram);
    // Also keeps the division by the distance below away from zero. The camera has been updated by
    // now, so the next frame measures its movement from this one.
    if (distance < near_camera) {
        return;
    }
    append(r, {gfx::call_display_list(effect_static_list)});
    uint32_t groups = 0;
    while (true) {
        // Without this stop, a list that lacks its end mark would be read on into the variables
        // behind the group records.
        if (groups == max_groups) {
            r.fatal("no last group among the %u group records\n", max_groups);
        }
        if (r.view<effect_group>(effect_groups + effect_group::size * groups++).last() != 0) {
            break;
        }
    }
    const uint8_t mode = frame_effect_mode(rdram);
    const area ar = effect_area_of(r);
    // True while the function registered at this address is the one above. If another one has been
    // registered there, each particle goes through the ordinary call and that one draws it.
    const bool own = recomp::get_function(static_cast<int32_t>(fn::draw_effect_particle.addr.vram)) == &draw_effect_particle;
    // Runs from the last group to the first, so the farthest particles are drawn first and the
    // nearer ones cover them.
    for (uint32_t g = groups; g-- > 0;) {
        const auto group = r.view<effect_group>(effect_groups + effect_group::size * g);
        const int32_t depth = group.depth();
        // At a distance of 100, depth 8 gives 0.92 and depth 52 gives 0.48. A layer deeper than
        // the distance gets a negative factor and turns the other way.
        const float k = (distance - static_cast<float>(depth)) / distance;
        const uint32_t first = group.first();
        const uint32_t count = group.count();
        // Checks the group's whole range of records at once; the product is taken in 64 bits so
        // that it cannot wrap.
        r.require(first, uint64_t{count} * effect_particle::size);
        for (uint32_t i = 0; i < count; i++) {
            const uint32_t particle = first + effect_particle::size * i;
            move_particle(r, r.view<effect_particle>(particle), mode, ar, k, m, depth);
            if (own) {
                r.run_own<void>(fn::draw_effect_particle,
                                [](const routine& callee, uint32_t word, uint32_t p, int32_t, uint32_t index) {
                                    draw_particle(callee, word, p, index);
                                },
                                kernel::ram::dl_head.addr, particle, depth, g);
            } else {
                r.call(fn::draw_effect_particle, kernel::ram::dl_head.addr, particle, depth, g);
            }
        }
    }
    append(r, {gfx::pipe_sync()});
}

} // namespace

routine_table frame_effect_routines() {
    // Static storage, so the entries outlive the call that returns the table.
    static constexpr routine_entry table[] = {
        US_ROUTINE(set_frame_effect_mode), US_ROUTINE(init_effect_particles), US_ROUTINE(fill_halfwords),
        US_ROUTINE(draw_frame_effect),     US_ROUTINE(update_effect_camera),  US_ROUTINE(measure_camera_shift),
        US_ROUTINE(measure_camera_turn),   US_ROUTINE(draw_effect_particle),
    };
    return {match_actions_section, table};
}

} // namespace us::match
