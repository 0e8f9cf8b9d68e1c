/*
 * Reads and writes the translation, rotation and scale held in a matrix, and runs the gizmo
 * selected in the context on one of them. Column 3 is the translation, and columns 0 to 2 are axes
 * whose lengths are the scale. An edited part is written back to the matrix only when the gizmo
 * reports a change.
 */
#include <gizmo/gizmos.hpp>

#include "handles.hpp"

namespace Gizmo {

using detail::xyz;

Vec3 translationOf(const Mat4& m) { return xyz(m.getCol(3)); }

void setTranslationOf(Mat4& m, Vec3 t) { m.setCol(3, {t.x, t.y, t.z, m.m[15]}); }

Mat3 rotationOf(const Mat4& m) {
    Mat3 out;
    for (int c = 0; c < 3; ++c) out.setCol(c, normalize(xyz(m.getCol(c))));
    return out;
}

void setRotationOf(Mat4& m, const Mat3& rotation) {
    for (int c = 0; c < 3; ++c) {
        // The old column length is carried over so the scale survives: (2, 0, 0) turned to
        // direction (0, 1, 0) becomes (0, 2, 0).
        Vec3 column = rotation.getCol(c) * length(m.getCol(c));
        m.setCol(c, {column.x, column.y, column.z, 0});
    }
}

Vec3 scaleOf(const Mat4& m) { return {length(m.getCol(0)), length(m.getCol(1)), length(m.getCol(2))}; }

void setScaleOf(Mat4& m, Vec3 scale) {
    const float s[3] = {scale.x, scale.y, scale.z};
    // Multiplies by a ratio, so length 2 becomes scale 3 through a factor of 1.5; the column must
    // not have zero length.
    for (int c = 0; c < 3; ++c) m.setCol(c, m.getCol(c) * (s[c] / length(m.getCol(c))));
}

bool editTransform(HashId id, Mat4& m) {
    const Context& ctx = context();
    matrixPush(m);
    bool changed = false;
    switch (ctx.gizmoKind) {
    case GizmoKind::Scale: {
        Vec3 s = scaleOf(m);
        if ((changed = editScale(id, s))) setScaleOf(m, s);
        break;
    }
    case GizmoKind::Rotation: {
        Mat3 r = rotationOf(m);
        if ((changed = editRotation(id, r, ctx.localSpace))) setRotationOf(m, r);
        break;
    }
    case GizmoKind::Translation: {
        Vec3 t = translationOf(m);
        if ((changed = editPosition(id, t, ctx.localSpace))) setTranslationOf(m, t);
        break;
    }
    }
    matrixPop();
    return changed;
}

bool editTransformParts(HashId id, Vec3* translation, Mat3* rotation, Vec3* scale) {
    const Context& ctx = context();
    // A null part enters the matrix as identity. If the selected gizmo needs that part, nothing
    // runs and the result is false.
    matrixPush(Mat4(translation ? *translation : Vec3{}, rotation ? *rotation : Mat3(1.0f),
                    scale ? *scale : Vec3{1, 1, 1}));
    bool changed = false;
    if (ctx.gizmoKind == GizmoKind::Scale && scale) changed = editScale(id, *scale);
    else if (ctx.gizmoKind == GizmoKind::Rotation && rotation) changed = editRotation(id, *rotation, ctx.localSpace);
    else if (ctx.gizmoKind == GizmoKind::Translation && translation)
        changed = editPosition(id, *translation, ctx.localSpace);
    matrixPop();
    return changed;
}

}  // namespace Gizmo
