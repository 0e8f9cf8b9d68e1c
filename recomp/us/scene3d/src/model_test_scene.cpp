// A match-world scene that shows the player models without a match: 19 models at random spots,
// two scenery objects, and a camera the first controller flies through the scene (the pad
// switches between cameras 0 and 1) while the second controller's Start changes the models' team.
#include "us_scene3d/routines.hpp"

#include <array>
#include <cmath>

#include "us_common/addresses/os.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/model_instance.hpp"
#include "us_common/routine.hpp"
#include "us_common/scene_object.hpp"
#include "object_setup.hpp"

namespace us::scene3d {
namespace {

using vec = std::array<float, 3>;

// Setup fills the model instances, adds the scenery and creates an object without a display list
// whose hook then drives everything else. On each run the hook reads both controllers, turns and
// moves the selected camera by editing its vectors in game memory, and may switch cameras. It then
// selects the camera again, makes its axes unit length and perpendicular, and updates the frustum
// from them. The camera index and the per-camera arrays are the state carried from one run to the
// next.
constexpr uint32_t placed_models = 19;
// Instances 0 to 9 use the variant setup routine and 10 to 18 the plain one.
constexpr uint32_t variant_models = 10;
// Stick values from -9 to 9 count as centred.
constexpr int32_t stick_dead_zone = 9;

// Buttons of the console controller's status word.
namespace button {
constexpr uint16_t a = 0x8000, b = 0x4000, z = 0x2000, start = 0x1000, pad_up = 0x0800, pad_down = 0x0400,
                   pad_left = 0x0200, l = 0x0020, r = 0x0010, cluster_up = 0x0008, cluster_down = 0x0004,
                   cluster_left = 0x0002, cluster_right = 0x0001;
}

model_instance instance(const routine& r, uint32_t i) {
    return r.view<model_instance>(ram::model_instances + model_instance::size * i);
}

// The draw is made signed because the remainders taken from it are signed.
int32_t sdk_draw(const routine& r) { return static_cast<int32_t>(r.call(os::fn::sdk_random)); }

void set_up_model_test_scene(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_up_model_test_scene);
    r.call(fn::set_base_lod_level, 0u);
    for (uint32_t i = 0; i < placed_models; i++) {
        const model_instance m = instance(r, i);
        // The setup call comes before the position and flag writes, so those have the last word.
        r.call(i < variant_models ? fn::setup_default_model_instance_variant : fn::setup_default_model_instance, m.addr());
        // A draw of 1234 leaves remainder 34 and x = -266. Non-negative draws give x from -300 to
        // 299 and z from -400 to 399. x is drawn before z, and swapping them would change the
        // layout for a given random sequence.
        const int32_t x = r.rem(sdk_draw(r), 600) - 300;
        const int32_t z = r.rem(sdk_draw(r), 800) - 400;
        m.position(0) = static_cast<float>(x);
        m.position(1) = 0.0f;
        m.position(2) = static_cast<float>(z);
        m.flags() &= ~0x8u;
    }
    instance(r, 1).flags() |= 0x20000;
    const model_instance first = instance(r, 0);
    for (uint32_t axis = 0; axis < 3; axis++) {
        first.look(axis) = 1.0f;
    }
    first.flags() |= 0x80010;
    r.call(fn::create_file_prop_a);
    r.call(fn::create_file_prop_b);
    // Models 3 and 2 give up the random spots from the loop and stand at x = 10 and x = 40 on the
    // axis, each with one extra flag bit.
    const std::pair<uint32_t, std::pair<float, uint32_t>> fixed[] = {{3, {10.0f, 0x1000}}, {2, {40.0f, 0x200}}};
    for (const auto& [i, place] : fixed) {
        const model_instance m = instance(r, i);
        m.position(0) = place.first;
        m.position(1) = 0.0f;
        m.position(2) = 0.0f;
        m.flags() |= place.second;
    }
    r.call(fn::set_camera_lookat, 0u, 25.0f, 10.0f, 200.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
    r.call(fn::set_viewport, 0u, 0u, 0u, 320u, 240u);
    // This object draws nothing; it exists so that the scene traversal has something to carry the
    // camera hook.
    const auto o = r.view<scene_object>(r.call(fn::create_scene_object));
    o.flags() |= 0x40020822;
    o.hook() = fn::fly_camera_hook.addr.vram;
    o.x() = 0.0f;
    o.y() = 0.0f;
    o.z() = 0.0f;
    o.display_list() = 0;
    set_rotation(o, 0.0f, 0.0f, 0.0f);
    set_uniform_scale(o, 0x3DCCCCCD);
}

// The order of the operands sets the sign: up (0, 1, 0) crossed with back (0, 0, 1) gives right
// (1, 0, 0).
vec cross(const vec& a, const vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// v must not be the zero vector, since the length is used as a divisor without a test.
vec normalise(const vec& v) {
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return {v[0] / length, v[1] / length, v[2] / length};
}

// One of camera c's vectors, through its three per-camera arrays.
struct camera_vector {
    const routine& r;
    const uint32_t (&base)[3];
    uint32_t c;

    // Each axis has its own array with one float per camera, so camera 1's y is at base[1] + 4.
    // The reference points into game memory, and assigning to it changes the camera at once.
    mem_ref<float> at(uint32_t axis) const { return r.span<float>(base[axis] + 4 * c, 1)[0]; }
    vec get() const { return {at(0), at(1), at(2)}; }
    void set(const vec& v) const {
        for (uint32_t axis = 0; axis < 3; axis++) {
            at(axis) = v[axis];
        }
    }
    // v += w * s
    void add(const vec& w, float s) const { set({at(0) + w[0] * s, at(1) + w[1] * s, at(2) + w[2] * s}); }
};

// The index is read from game memory and checked on every call, so a value other than 0 or 1 stops
// here before it can address past the camera arrays.
uint32_t flown_camera(const routine& r) {
    const uint32_t c = ram::fly_camera_index(r.rdram());
    r.require_index(c, 2, "camera");
    return c;
}

// Works in two passes: the first turns and moves the camera that was selected on entry, the second
// cleans up the axes of the camera selected after the buttons are handled.
void fly_camera_hook(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::fly_camera_hook);
    const controller_input pad = r.at(ram::controller_inputs, 0);
    const controller_input second = r.at(ram::controller_inputs, 1);
    // Holding Z slows all turning and movement to a tenth.
    const float f = (pad.held() & button::z) != 0 ? 0.1f : 1.0f;
    const mem_span<double> speeds = r.span<double>(ram::fly_speeds, 7);
    const auto speed = [&](uint32_t i) { return static_cast<float>(speeds[i] * f); };
    if (second.pressed() & button::start) {
        r.call(fn::load_next_team_images);
    }
    // The zero is written back to the controller record, so later readers also see a centred
    // stick. Values outside the zone are not shifted: 9 becomes 0 and 10 stays 10.
    for (const mem_ref<int16_t>& stick : {pad.stick_x(), pad.stick_y()}) {
        if (stick >= -stick_dead_zone && stick <= stick_dead_zone) {
            stick = 0;
        }
    }
    uint32_t c = flown_camera(r);
    camera_vector eye{r, ram::cameras.eye, c};
    camera_vector back{r, ram::cameras.back, c};
    camera_vector up{r, ram::cameras.up, c};
    // Right is derived from up and back, and up is then rebuilt from back and right, so the turns
    // below start from perpendicular axes.
    const vec right = normalise(cross(up.get(), back.get()));
    up.set(cross(back.get(), right));
    const uint16_t held = pad.held();
    // Turning adds a small part of one axis to another instead of using a rotation. This slightly
    // changes the vector's length, which the second pass corrects.
    if (held & button::cluster_left) {
        back.add(right, speed(0));
    }
    if (held & button::cluster_right) {
        back.add(right, -speed(1));
    }
    if (held & button::r) {
        up.add(right, speed(2));
    }
    if (held & button::l) {
        up.add(right, -speed(3));
    }
    if (held & button::cluster_down) {
        // up is read again here, so a roll applied just above already affects this pitch.
        back.add(up.get(), -speed(4));
    }
    if (held & button::cluster_up) {
        back.add(up.get(), speed(5));
    }
    const float k = speed(6);
    // Back points away from the view, so pushing the stick up subtracts it and moves the eye
    // forward.
    eye.add(back.get(), -(static_cast<float>(pad.stick_y()) * k));
    eye.add(right, static_cast<float>(pad.stick_x()) * k);
    if (held & button::a) {
        eye.add(up.get(), -(5.0f * f));
    }
    if (held & button::b) {
        eye.add(up.get(), 5.0f * f);
    }
    if (pad.pressed() & button::pad_left) {
        ram::fly_camera_index(rdram) = ram::fly_camera_index(rdram) == 0 ? 1 : 0;
    }
    if (pad.pressed() & button::pad_up) {
        r.call(fn::pause_model_instances);
        if (pad.pressed() & button::pad_down) {
            r.call(fn::refresh_instance_params);
        }
    }
    // The index may have just been toggled, so it is read again. After a switch, this pass and the
    // frustum update use the new camera.
    c = flown_camera(r);
    const camera_vector final_back{r, ram::cameras.back, c};
    const camera_vector final_up{r, ram::cameras.up, c};
    // back is normalised first and keeps its direction; right and up are rebuilt around it, so
    // errors from the turns go into up.
    final_back.set(normalise(final_back.get()));
    const vec b = final_back.get();
    const vec r2 = normalise(cross(final_up.get(), b));
    final_up.set(cross(b, r2));
    const vec u = final_up.get();
    // The right vector is stored per camera too and must match the new up and back; it is written
    // straight into the three arrays.
    r.call(fn::cross_product, u[0], u[1], u[2], b[0], b[1], b[2], ram::cameras.right[0] + 4 * c,
           ram::cameras.right[1] + 4 * c, ram::cameras.right[2] + 4 * c);
    // Comes last, once all the axes of the selected camera are final.
    r.call(fn::update_frustum_slices);
}

} // namespace

routine_table model_test_scene_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(set_up_model_test_scene),
        US_ROUTINE(fly_camera_hook),
    };
    return {main_segment, table};
}

} // namespace us::scene3d
