#pragma once
// A busy framebuffer pair of synthetic draw calls, for what translates and records a pair: runs of
// perspective draws with depth and now and then a decal, and runs of rectangles (textured, with a
// fill now and then) with scissors of their own; the descriptions vary so pipelines change often.
// The draws index six shared raw-triangle vertices and a face list of their own.
#include <cstdint>

#include "tessera/workload/workload.hpp"

namespace support::drawing {

// Fills the workload's first pair, over a frame of `width` x `height` console pixels, with `count`
// draw calls in projections of `perProjection` calls each.
inline void addBusyDraws(Tessera::Workload& workload, uint32_t count, uint32_t perProjection, int32_t width,
                         int32_t height) {
    using namespace Tessera;
    const auto pixels = [](int32_t left, int32_t top, int32_t right, int32_t bottom) {
        return FixedRect::fromCoordinates(left * 4, top * 4, right * 4, bottom * 4);
    };
    FramebufferPair& pair = workload.fbPairs[0];
    DrawData& data = workload.drawData;
    for (uint32_t i = 0; i < 6; i++) {
        data.triPositions.insert(data.triPositions.end(), {0.0f, 0.0f, 0.0f, 1.0f});
        data.triTexcoords.insert(data.triTexcoords.end(), {0.0f, 0.0f});
        data.triColors.insert(data.triColors.end(), {1.0f, 1.0f, 1.0f, 1.0f});
    }
    data.faceIndices.assign(3 * size_t(count), 0);
    data.worldIndices.assign(64, 0);
    for (uint32_t d = 0; d < count; d++) {
        const uint32_t kind = (d / perProjection) % 2 == 0 ? Projection::Perspective : Projection::Rectangle;
        if (d % perProjection == 0) pair.appendProjection(kind == Projection::Perspective ? 1 : 0, kind);
        DrawCall call;
        call.sequence = d;
        call.triangleCount = 2;
        call.rect = pixels(int32_t(d % 200), int32_t(d % 100), int32_t(d % 200) + 40, int32_t(d % 100) + 30);
        call.scissor = d % 5 == 0 ? pixels(10, 10, width - 20, height - 10) : pixels(0, 0, width, height);
        uint32_t omL = 0, omH = 0;
        if (kind == Projection::Perspective) {
            omL = d % 40 == 7 ? 0xC10 : 0x30;
            call.faceIndexStart = 3 * d;
        } else {
            omH = d % 10 == 0 ? 0x300000 : 0;
            call.rectOrigins = {uint16_t(d % 3 == 0 ? 0 : 0x800), uint16_t(d % 3 == 0 ? 0 : 0x800)};
        }
        omL |= (d % 7) << 16;
        call.otherMode = {omL, omH};
        call.renderParams = {d * 2654435761u, d, omL, omH, 8};
        call.fillColor = 0xFFFF;
        pair.addDrawCall(call);
    }
}

} // namespace support::drawing
