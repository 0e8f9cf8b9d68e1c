/*
 * Runs the recompiled object matrix routines in emulated memory and compares their results with
 * matrices computed on the host. The fixture fills in the tables, camera and matrix pointers they
 * read; place() writes an object, local() predicts its local matrix, and the test body applies the
 * parent. World matrices are compared bit by bit as floats, and again as fixed point in the buffer
 * picked by the frame buffer index. Parent link, parent matrix and buffer index live in emulated
 * memory, so a new case has to keep them in step with the objects it places.
 */
#include <cmath>
#include <gtest/gtest.h>
#include <random>

#include "matrix_reference.hpp"
#include "support/fatal.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using namespace matrix_ref;

// When several bits are set, the order of the tests in local() decides: scale_only wins, then the
// two apart bits, then screen_anchored, then angles; forward and up are used when none of these is
// set. cancels is read from the parent, not from the object itself.
constexpr uint32_t keep_orientation = 0x200, screen_anchored = 0x1000, apart = 0x8000, apart_b = 0x10000,
                   cancels = 0x20000, scale_only = 0x02000000, angles = 0x04000000;

constexpr uint32_t PARENT_MATRIX = 0x80420000; // the traversal's current parent matrix
constexpr uint32_t WORLD = PARENT_MATRIX + 64;
constexpr uint32_t FIXED[2] = {0x80420100, 0x80420140};
constexpr uint32_t ORIENT[2] = {0x80420180, 0x804201C0};

struct Object {
    V pos{0, 0, 0}, scale{1, 1, 1}, fwd{0, 0, 1}, up{0, 1, 0}, ang{0, 0, 0};
    uint32_t flags = 0;
};

class SceneObjectMatrices : public Fixture {
protected:
    const uint32_t obj = ram::object_pool;
    const uint32_t par = ram::object_pool + 152;
    static constexpr float index_factor = 3.0f;
    static constexpr double fov_factor = M_PI / 180.0;
    const float axes[9] = {0.8f, 0.0f, -0.6f, 0.0f, 1.0f, 0.0f, 0.6f, 0.0f, 0.8f};
    const V eye{10, 2, -7};

    SceneObjectMatrices() {
        only_live({fn::object_local_matrix, fn::object_world_matrix, fn::object_world_matrix_basis,
                   fn::object_basis_matrix_under_parent, fn::screen_anchored_matrix, fn::float_matrix_to_fixed,
                   fn::mul_affine_matrices, fn::transform_translation_row, fn::basis_matrix, fn::basis_matrix_scaled,
                   fn::basis_matrix_scaled_div_parent, fn::basis_matrix_scaled_inherit, fn::euler_matrix_scaled,
                   fn::euler_matrix_scaled_div_parent, fn::make_basis_vectors, fn::rotate_point_3x3,
                   fn::scale_matrix_rows, fn::tangent, fn::sinf, fn::cosf});
        load_sine_table();
        put_f32(ram::euler_index_factor.addr, index_factor);
        put_f32(ram::euler_index_factor_div_parent.addr, index_factor);
        // These three values are repeated as k in local() and in the random test, so a change here
        // has to be made there too.
        put_f32(ram::inherited_scale_x.addr, 1.5f);
        put_f32(ram::inherited_scale_y.addr, 0.5f);
        put_f32(ram::inherited_scale_z.addr, 2.0f);
        put_f64(ram::fovy_to_radians.addr, fov_factor);
        put_f32(ram::field_of_view.addr, 45.0f);
        put_f32(ram::aspect_ratio.addr, 1.3333334f);
        for (int i = 0; i < 3; i++) {
            put_f32(ram::cameras.right[i], axes[i]);
            put_f32(ram::cameras.up[i], axes[3 + i]);
            put_f32(ram::cameras.back[i], axes[6 + i]);
        }
        put_f32(ram::cameras.eye[0], eye.x);
        put_f32(ram::cameras.eye[1], eye.y);
        put_f32(ram::cameras.eye[2], eye.z);
        // Offsets 0x18 and 0x1C hold the fixed-point destinations for buffers 0 and 1, and 0x54
        // and 0x58 those of the separate orientation matrix.
        put_u32(obj + 0x18, FIXED[0]);
        put_u32(obj + 0x1C, FIXED[1]);
        put_u32(obj + 0x54, ORIENT[0]);
        put_u32(obj + 0x58, ORIENT[1]);
        // The console library's tangent (checked on its own against the host's).
        tan_fov = run<float>(fn::tangent, static_cast<float>(45.0 * fov_factor));
    }
    float tan_fov = 0;

    // The parent link at 0x44 and the matrix pointers are not written here, so they outlast a call
    // and a test that reuses an object must change them itself.
    void place(uint32_t at, const Object& o) {
        const float v[] = {o.pos.x, o.pos.y, o.pos.z, o.scale.x, o.scale.y, o.scale.z};
        for (int i = 0; i < 6; i++) {
            put_f32(at + 4 * i, v[i]);
        }
        const float b[] = {o.fwd.x, o.fwd.y, o.fwd.z, o.up.x, o.up.y, o.up.z};
        for (int i = 0; i < 6; i++) {
            put_f32(at + 0x2C + 4 * i, b[i]);
        }
        put_f32(at + 0x60, o.ang.x);
        put_f32(at + 0x64, o.ang.y);
        put_f32(at + 0x68, o.ang.z);
        put_u32(at + 0x28, o.flags);
    }

    static SC angle_entry(float a) { return table(static_cast<uint32_t>(static_cast<int32_t>(a * index_factor)) & 2047u); }
    // The remainder keeps the sign, hence the added 2048. An angle of -3000 gives -9000, whose
    // remainder -808 becomes 1240, the same entry the mask in angle_entry finds.
    static SC angle_entry_wrapped(float a) {
        const int32_t q = static_cast<int32_t>(a * index_factor) % 2048;
        return table(static_cast<uint32_t>(q < 0 ? q + 2048 : q));
    }

    // Takes a row vector from camera axes to world axes. The eye is not added, so directions can
    // be turned as well as points.
    V turn(V p) const {
        return {p.x * axes[0] + p.y * axes[3] + p.z * axes[6], p.x * axes[1] + p.y * axes[4] + p.z * axes[7],
                p.x * axes[2] + p.y * axes[5] + p.z * axes[8]};
    }

    // The local matrix by flag kind, and the orientation matrix the kinds kept apart store.
    M local(const Object& o, const Object* p, M* orientation) const {
        const float s[3] = {o.scale.x, o.scale.y, o.scale.z};
        const float t[3] = {o.pos.x, o.pos.y, o.pos.z};
        const float zero[3] = {0, 0, 0};
        const bool parent_cancels = p != nullptr && (p->flags & cancels) != 0;
        const float ps[3] = {p ? p->scale.x : 1, p ? p->scale.y : 1, p ? p->scale.z : 1};
        const float k[3] = {1.5f, 0.5f, 2.0f};
        // Has to come first: an object that also has apart or screen_anchored set still gets plain
        // scale and translation.
        if (o.flags & scale_only) {
            return {s[0], 0, 0, 0, 0, s[1], 0, 0, 0, 0, s[2], 0, t[0], t[1], t[2], 1};
        }
        // The local matrix carries the translation alone, while rotation and scale go to
        // *orientation, without translation or parent. The other branches leave *orientation as
        // the caller passed it.
        if (o.flags & (apart | apart_b)) {
            *orientation = (o.flags & angles)
                               ? euler(angle_entry(o.ang.x), angle_entry(o.ang.y), angle_entry(o.ang.z), s, zero)
                               : basis_matrix({0, 0, 0}, o.fwd, o.up, s);
            return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, t[0], t[1], t[2], 1};
        }
        if (o.flags & screen_anchored) {
            // x and y are fractions of the view's extent at depth -z. For (0.5, -0.25, -20) and a
            // tangent of about 1, kk is 20 and the camera-space point is (10, -3.75, -20); turned
            // and moved by the eye it becomes (6, -1.75, -29).
            const float kk = tan_fov * -o.pos.z;
            // Keep the division inside its own brackets: results are compared bit by bit, and
            // another order of float operations can round differently.
            const V q = turn({o.pos.x * kk, o.pos.y * (kk / 1.3333334f), o.pos.z});
            M m = basis_matrix({q.x + eye.x, q.y + eye.y, q.z + eye.z}, turn(o.fwd), turn(o.up));
            for (int r = 0; r < 3; r++) {
                for (int c = 0; c < 3; c++) {
                    el(m, r, c) = el(m, r, c) * s[r];
                }
            }
            return m;
        }
        if (o.flags & angles) {
            if (!parent_cancels) {
                return euler(angle_entry(o.ang.x), angle_entry(o.ang.y), angle_entry(o.ang.z), s, t);
            }
            // Under a cancelling parent each of the first three columns, translation included, is
            // divided by the parent's scale, so that the parent matrix takes it out again. With an
            // unrotated parent of scale 2, an x of 2 becomes 1 here and 2 in the world.
            M m = euler(angle_entry_wrapped(o.ang.x), angle_entry_wrapped(o.ang.y), angle_entry_wrapped(o.ang.z), s, t);
            for (int r = 0; r < 4; r++) {
                for (int c = 0; c < 3; c++) {
                    el(m, r, c) = el(m, r, c) / ps[c];
                }
            }
            return m;
        }
        if (parent_cancels) {
            return basis_matrix(o.pos, o.fwd, o.up, s, ps, (o.flags & keep_orientation) ? k : nullptr);
        }
        return basis_matrix(o.pos, o.fwd, o.up, s);
    }

    // The cast truncates toward zero, so 1.0 is 65536 and -0.5 is -32768. ASSERT_EQ returns from
    // this helper only, at the first wrong element; the calling test goes on.
    void expect_fixed(uint32_t at, const M& m, const char* what) {
        for (int i = 0; i < 16; i++) {
            ASSERT_EQ(fixed_word(at, i), static_cast<int32_t>(m[i] * 65536.0f)) << what << " element " << i;
        }
    }
};

TEST_F(SceneObjectMatrices, TheKindsEdgeCases) {
    // A root object is its local matrix: the translation (1, 2, 3).
    put_u32(ram::current_parent_matrix.addr, ram::root_matrix);
    place(obj, {.pos = {1, 2, 3}});
    run(fn::object_world_matrix, obj, WORLD);
    expect_fixed(FIXED[0], {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}, "root");

    // Under an unrotated parent at the origin with scale 2 that cancels it: origin (2, 0, 0), unit scale.
    put_u32(ram::current_parent_matrix.addr, PARENT_MATRIX);
    // The parent's scale is needed twice: in the matrix that is multiplied and in the parent
    // object, which tells the child what to cancel. The child's x of 2 is halved to 1 and doubled
    // back to 2.
    put_matrix(PARENT_MATRIX, {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1});
    place(par, {.scale = {2, 2, 2}, .flags = cancels});
    put_u32(obj + 0x44, par);
    place(obj, {.pos = {2, 0, 0}});
    run(fn::object_world_matrix, obj, WORLD);
    expect_fixed(FIXED[0], {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2, 0, 0, 1}, "scale cancelled");
    EXPECT_EQ(u32(ram::current_matrix_object.addr), obj);

    // With 0x200 only the origin follows a rotating parent; the orientation stays the child's.
    put_f32(ram::inherited_scale_x.addr, 1);
    put_f32(ram::inherited_scale_y.addr, 1);
    put_f32(ram::inherited_scale_z.addr, 1);
    place(par, {.flags = cancels});
    put_matrix(PARENT_MATRIX, {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 5, 0, 0, 1}); // quarter turn about z, at (5, 0, 0)
    place(obj, {.pos = {1, 0, 0}, .flags = keep_orientation});
    run(fn::object_world_matrix, obj, WORLD);
    expect_fixed(FIXED[0], {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 1, 0, 1}, "own orientation");
    place(obj, {.pos = {1, 0, 0}});
    run(fn::object_world_matrix, obj, WORLD);
    expect_fixed(FIXED[0], {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 5, 1, 0, 1}, "turned with the parent");

    // 0x02000000 ignores forward, up and angles.
    put_u32(ram::current_parent_matrix.addr, ram::root_matrix);
    place(obj, {.pos = {4, 5, 6}, .scale = {2, 3, 4}, .fwd = {1, 1, 0}, .up = {0, 0, 1}, .ang = {100, 200, 300},
                .flags = scale_only | angles | keep_orientation});
    put_u32(ram::frame_buffer_index.addr, 1);
    run(fn::object_world_matrix, obj, WORLD);
    expect_fixed(FIXED[1], {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 4, 5, 6, 1}, "scale only, buffer 1");
}

TEST_F(SceneObjectMatrices, RandomObjectsOfEveryKindMatchTheReference) {
    std::mt19937 rng(114);
    // Scales stay at 0.25 or more, so dividing by the parent's scale never meets zero. Depths are
    // negative, which puts anchored objects in front of the camera, and the angles run past the
    // 2048 table entries in both directions.
    std::uniform_real_distribution<float> d(-10, 10), sc(0.25f, 4.0f), ang(-3000, 3000), depth(-50, -1);
    const uint32_t kinds[] = {0, keep_orientation, angles, angles | keep_orientation, scale_only, scale_only | keep_orientation, apart,
                              apart_b | angles, screen_anchored, scale_only | apart | screen_anchored};
    auto random_object = [&](uint32_t flags) {
        Object o{{d(rng), d(rng), d(rng)}, {sc(rng), sc(rng), sc(rng)}, {d(rng), d(rng), d(rng)},
                 {d(rng), d(rng), d(rng)}, {ang(rng), ang(rng), ang(rng)}, flags};
        if (flags & screen_anchored) {
            o.pos.z = depth(rng);
        }
        return o;
    };
    // Kind, buffer and parent follow from n. For n = 25 the kind is entry 5, the buffer 1 and the
    // parent kind 25 / 10 % 3 = 2; 30 turns in a row pair each kind with each parent.
    for (int n = 0; n < 400; n++) {
        const uint32_t buffer = n & 1;
        put_u32(ram::frame_buffer_index.addr, buffer);
        const Object o = random_object(kinds[n % std::size(kinds)]);
        const int parent_kind = (n / std::size(kinds)) % 3; // none, plain parent, scale-cancelling parent
        const Object p = random_object(parent_kind == 2 ? cancels : 0);
        place(obj, o);
        place(par, p);
        put_u32(obj + 0x44, parent_kind == 0 ? 0 : par);
        const bool root = parent_kind == 0;
        const float parent_scale[3] = {p.scale.x, p.scale.y, p.scale.z};
        const M pm = basis_matrix(p.pos, p.fwd, p.up, parent_scale);
        put_matrix(PARENT_MATRIX, pm);
        put_u32(ram::current_parent_matrix.addr, root ? ram::root_matrix : PARENT_MATRIX);

        M orientation{};
        const M l = local(o, root ? nullptr : &p, &orientation);
        M w = l;
        if (!root) {
            // With 0x200 only the translation row goes through the parent and the upper rows stay
            // local. scale_only overrules that and takes the full product.
            w = (o.flags & keep_orientation) && !(o.flags & scale_only) ? translation_row(l, pm) : affine(l, pm);
        }
        run(fn::object_world_matrix, obj, WORLD);
        ASSERT_TRUE(same_bits(matrix(WORLD), w)) << n;
        expect_fixed(FIXED[buffer], w, "world");
        if ((o.flags & (apart | apart_b)) && !(o.flags & scale_only)) {
            expect_fixed(ORIENT[buffer], orientation, "orientation");
        }
        // Measures the reference matrix l itself, not the routine's output, so a mistake shared by
        // both sides can still show.
        if (!(o.flags & (scale_only | apart | apart_b | screen_anchored | angles))) {
            const float s[3] = {o.scale.x, o.scale.y, o.scale.z};
            const float k[3] = {s[0] * 1.5f, s[1] * 0.5f, s[2] * 2.0f};
            const float ps[3] = {p.scale.x, p.scale.y, p.scale.z};
            if (parent_kind == 2 && (o.flags & keep_orientation)) {
                ASSERT_TRUE(rows_orthonormal(l, k, 2e-6)) << n;
            } else if (parent_kind != 2) {
                ASSERT_TRUE(rows_orthonormal(l, s, 2e-6)) << n;
            } else {
                (void)ps;
            }
        }

        // The basis kinds' own entry (the parent is always there) and the entry the main code never calls.
        if (!root && !(o.flags & (scale_only | apart | apart_b | screen_anchored | angles))) {
            run(fn::object_world_matrix_basis, obj, WORLD);
            // This entry keeps the object's orientation only when the parent also cancels its
            // scale. Under a plain parent it takes the full product even with 0x200, unlike
            // object_world_matrix above.
            const M wb = (p.flags & cancels) && (o.flags & keep_orientation) ? translation_row(l, pm) : affine(l, pm);
            ASSERT_TRUE(same_bits(matrix(WORLD), wb)) << n;
            expect_fixed(FIXED[buffer], wb, "basis world");
        }
        if (!root) {
            // Gives the local matrix without applying the parent, and divides by the parent's
            // scale whether or not the parent has the cancels bit. The object's kind makes no
            // difference, so every kind is run.
            run(fn::object_basis_matrix_under_parent, obj, WORLD);
            const float s[3] = {o.scale.x, o.scale.y, o.scale.z};
            const float ps[3] = {p.scale.x, p.scale.y, p.scale.z};
            const float k[3] = {1.5f, 0.5f, 2.0f};
            ASSERT_TRUE(same_bits(matrix(WORLD), basis_matrix(o.pos, o.fwd, o.up, s, ps,
                                                              (o.flags & keep_orientation) ? k : nullptr)))
                << n;
        }
    }
}

TEST_F(SceneObjectMatrices, ScreenAnchoredObjectsKeepTheirScreenPlace) {
    // In double: the anchored origin seen from the eye lies along the camera's axes at the depth
    // -z, x and y scaled by the half-extents of the view there.
    put_u32(ram::current_parent_matrix.addr, ram::root_matrix);
    place(obj, {.pos = {0.5f, -0.25f, -20}, .flags = screen_anchored});
    run(fn::object_world_matrix, obj, WORLD);
    const M m = matrix(WORLD);
    // Worked out without local(), so an error copied into the reference would still be caught. t
    // is 20, and view becomes (10, -3.75, -20).
    const double t = std::tan(45.0 * M_PI / 180.0) * 20.0;
    const double view[3] = {0.5 * t, -0.25 * t / 1.3333334, -20};
    for (int c = 0; c < 3; c++) {
        const double want = eye.x * 0 + view[0] * axes[c] + view[1] * axes[3 + c] + view[2] * axes[6 + c] +
                            (c == 0 ? eye.x : c == 1 ? eye.y : eye.z);
        EXPECT_NEAR(el(m, 3, c), want, 1e-4) << c;
    }
}

TEST_F(SceneObjectMatrices, BadInputEndsNamingTheRoutine) {
    put_u32(ram::current_parent_matrix.addr, ram::root_matrix);
    place(obj, {});
    put_u32(obj + 0x18, 0);
    EXPECT_FATAL(run(fn::object_world_matrix, obj, WORLD), 1, "object_world_matrix (0x80022024): scene object 0x");
    // Only the table pointer is missing now: the matrix pointer is put back, and the angles bit
    // sends the run through the Euler routine.
    put_u32(ram::sine_table_pointer.addr, 0);
    put_u32(obj + 0x18, FIXED[0]);
    place(obj, {.flags = angles});
    EXPECT_FATAL(run(fn::object_world_matrix, obj, WORLD), 1, "euler_matrix_scaled (0x8001FF54): the sine table is not loaded");
}

TEST_F(SceneObjectMatrices, IndexAndWord) {
    only_live({fn::scene_object_index, fn::get_word_3c});
    EXPECT_EQ(run(fn::scene_object_index, 0), 0u);
    EXPECT_EQ(run(fn::scene_object_index, ram::object_pool + 152 * 7), 7u);
    put_u32(0x80430000 + 0x3C, 0xCAFEF00D);
    EXPECT_EQ(run(fn::get_word_3c, 0x80430000), 0xCAFEF00Du);
}

} // namespace
