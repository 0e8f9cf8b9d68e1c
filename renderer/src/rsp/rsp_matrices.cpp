/*
 * Keeps the model-view, projection and viewport stacks that display-list commands edit, and reads
 * their entries out of emulated memory. A matrix load converts the matrix to floats, then
 * applyMatrix stores or multiplies it on the stack that the flags choose. Edits raise flags such
 * as modelViewChanged; computeModelViewProj multiplies the two stack tops and lowers that flag
 * again. Stacks start with one entry and pops stop there, so size - 1 is a valid index of the top.
 * A push onto a full stack is dropped.
 */
#include "tessera/rsp/rsp.hpp"

#include "tessera/base/fixed_matrix.hpp"
#include "tessera/math/helpers.hpp"
#include "tessera/state/state.hpp"

#include <cmath>
#include <cstring>

namespace Tessera {

namespace {

// A console half-word at byte offset n of a block of emulated memory that starts on a word.
uint16_t halfWord(const uint8_t* block, uint32_t offset) {
    // Words are kept in host order, so on a little-endian host the two halves of a word trade
    // places: offset 0 reads bytes 2 and 3, offset 2 reads bytes 0 and 1.
    uint16_t value;
    std::memcpy(&value, block + (offset ^ 2), 2);
    return value;
}

} // namespace

// On false, matrix is untouched, which forceModelViewProj relies on to keep the old combined
// matrix. Ordinary addresses are rounded down to a multiple of 8 before the lookup.
bool RSP::readFixedMatrix(uint32_t address, float4x4& matrix) const {
    const uint8_t* block = state->rdramPointer(fromSegmentedMasked(address), sizeof(FixedMatrix));
    if (!block) return false;
    // The layout keeps emulated memory's word order; the conversion reads it as it lies.
    FixedMatrix fixed;
    std::memcpy(&fixed, block, sizeof(fixed));
    matrix = FixedMatrix::toFloat(fixed);
    return true;
}

// A failed read drops the whole command: nothing is pushed, no address is recorded and no flag is
// raised.
void RSP::loadMatrix(uint32_t address, uint8_t flags) {
    float4x4 matrix;
    if (readFixedMatrix(address, matrix)) applyMatrix(matrix, address, flags);
}

void RSP::loadFloatMatrix(uint32_t address, uint8_t flags) {
    float4x4 matrix;
    if (readFloatMatrix(address, matrix)) applyMatrix(matrix, address, flags);
}

// Shared end of both load commands. A product puts the new matrix on the left, in the same order
// as model-view before projection in computeModelViewProj, so it takes effect before the
// transforms already on the stack. The push flag is looked at only for model-view matrices.
void RSP::applyMatrix(const float4x4& matrix, uint32_t address, uint8_t flags) {
    if (flags & projectionFlag) {
        const size_t p = size_t(projectionStackSize - 1);
        if (flags & loadFlag) {
            projectionStack[p] = matrix;
            if (needsViewSplit(matrix)) {
                // A view and a projection multiplied together: split so that effects can tell them apart.
                splitViewProjection(matrix, projectionViewStack[p], projectionProjStack[p]);
            } else {
                // With nothing to split, the whole matrix counts as projection and the view is
                // identity, so view times projection still equals the combined matrix.
                projectionProjStack[p] = matrix;
                projectionViewStack[p] = float4x4::identity();
            }
        } else {
            projectionStack[p] = mul(matrix, projectionStack[p]);
            // An affine factor M belongs to the view half, since M * (V * P) equals (M * V) * P.
            // An identity changes neither half.
            if (isAffine(matrix) && !isIdentity(matrix)) projectionViewStack[p] = mul(matrix, projectionViewStack[p]);
            else projectionProjStack[p] = mul(matrix, projectionProjStack[p]);
        }
        // The address is kept both as the command gave it and translated, because later segment
        // changes would make the translation come out differently.
        projectionSegmentedAddresses[p] = address;
        projectionPhysicalAddresses[p] = fromSegmentedMasked(address);
        projectionChanged = 1;
        invProjectionValid = 0;
    } else {
        // The push comes before top is computed, so the new matrix lands on the copy and the saved
        // entry stays intact. The stack holds 32 entries: at 32 the push is skipped, but the
        // matrix is still applied to the existing top.
        if ((flags & pushFlag) && modelViewStackSize <= 31) {
            modelViewStack[size_t(modelViewStackSize)] = modelViewStack[size_t(modelViewStackSize - 1)];
            modelViewStackSize++;
        }
        const size_t top = size_t(modelViewStackSize - 1);
        modelViewStack[top] = (flags & loadFlag) ? matrix : mul(matrix, modelViewStack[top]);
        modelViewSegmentedAddresses[top] = address;
        modelViewPhysicalAddresses[top] = fromSegmentedMasked(address);
    }
    // Raised for both branches, because the combined matrix depends on both stacks.
    modelViewChanged = 1;
}

// A count beyond the depth stops at the last entry: with 3 entries, a count of 5 pops 2. If
// nothing is popped, the flag stays as it was.
void RSP::popModelView(uint32_t count) {
    for (uint32_t i = 0; i < count && modelViewStackSize >= 2; i++) {
        modelViewStackSize--;
        modelViewChanged = 1;
    }
}

// No change flag is raised, since the new top equals the old one. The inverse is copied too, so
// invProjectionValid stays true of the new top if it was true before.
void RSP::pushProjection() {
    if (projectionStackSize > 15) return;
    const size_t from = size_t(projectionStackSize - 1), to = size_t(projectionStackSize);
    for (auto* stack : {&projectionViewStack, &projectionProjStack, &projectionStack, &invProjectionStack})
        (*stack)[to] = (*stack)[from];
    projectionSegmentedAddresses[to] = projectionSegmentedAddresses[from];
    projectionPhysicalAddresses[to] = projectionPhysicalAddresses[from];
    projectionStackSize++;
}

void RSP::popProjection() {
    if (projectionStackSize < 2) return;
    projectionStackSize--;
    modelViewChanged = 1;
    projectionChanged = 1;
    // One flag describes the current top rather than each entry, so the inverse has to be treated
    // as stale once another entry is exposed.
    invProjectionValid = 0;
}

// Puts a ready-made matrix in place of the product of the stacks. Lowering modelViewChanged marks
// it as current; the next matrix load or effective pop raises the flag again.
void RSP::forceModelViewProj(uint32_t address) {
    if (!readFixedMatrix(address, modelViewProj)) return;
    modelViewChanged = 0;
    modelViewProjForced = 1;
}

void RSP::computeModelViewProj() {
    modelViewProj = mul(modelViewStack[size_t(modelViewStackSize - 1)], projectionStack[size_t(projectionStackSize - 1)]);
    modelViewChanged = 0;
    modelViewProjForced = 0;
}

// Overwrites two neighbouring 16-bit parts of a matrix in place. Adding 128 with 16-bit wrap lines
// up three 64-byte windows: offset 0xFF80 gives 0 (model-view), 0xFFC0 gives 64 (projection) and 0
// gives 128 (combined).
void RSP::insertMatrixElement(uint16_t offset, uint32_t value) {
    uint32_t k = (uint32_t(offset) + 128) & 0xFFFF;
    if (k > 191) return;
    float4x4* target;
    if (k >= 128) {
        target = &modelViewProj;
        modelViewProjForced = 1;
        k -= 128;
    } else if (k >= 64) {
        target = &projectionStack[size_t(projectionStackSize - 1)];
        projectionChanged = 1;
        invProjectionValid = 0;
        k -= 64;
    } else {
        target = &modelViewStack[size_t(modelViewStackSize - 1)];
    }
    // Within a window, the first 32 bytes hold integer parts and the last 32 hold fractions.
    // Offset 52 reaches here as k = 52, so j = 20, row 2, column 2: the fractions of elements 2
    // and 3 in row 2.
    const uint32_t j = k < 32 ? k : k - 32;
    const uint32_t row = j >> 3, column = (j >> 1) & 3;
    const auto set = k < 32 ? FixedMatrix::setIntegerPart : FixedMatrix::setFractionPart;
    set(*target, row, column, uint16_t(value >> 16));
    set(*target, row, column + 1, uint16_t(value));
}

// Returns 1 for a perspective projection, whose last element is zero because w comes from the
// vertex, and 2 otherwise. A matrix with almost no y scale, such as an all-zero one, also gives 2.
// The split projection is used, so a view multiplied into the combined matrix doesn't blur the
// test.
uint32_t RSP::projectionType() const {
    const float4x4& projection = projectionProjStack[size_t(projectionStackSize - 1)];
    return (projection[3].w == 0.0f && std::abs(projection[1].y) > 0.000001f) ? 1 : 2;
}

void RSP::setViewport(uint32_t address) { setViewportAligned(address, viewportOrigin, viewportOffsetX, viewportOffsetY); }

void RSP::setViewportAligned(uint32_t address, uint16_t origin, int16_t offsetX, int16_t offsetY) {
    const uint8_t* block = state->rdramPointer(fromSegmentedMasked(address), 16);
    if (!block) return;
    auto field = [&](uint32_t i) { return int16_t(halfWord(block, 2 * i)); };
    RSPViewport& viewport = viewportStack[size_t(viewportStackSize - 1)];
    // x and y have 2 fractional bits and z has 10, so a stored 640 means 160 in x. Fields 0 to 2
    // are the scale and 4 to 6 the translation; 3 and 7 are not read.
    viewport.scale = {float(field(0)) / 4.0f, float(field(1)) / 4.0f, float(field(2)) / 1024.0f};
    int64_t translateX = field(4);
    // The origin moves the viewport by a share of the colour image's width, in quarter pixels:
    // width 320 and origin 512 add 640, or 160 pixels, half the width. From 0x800 up there is no
    // shift.
    if (origin < 0x800) translateX += uint32_t(state->rdp->colorImage.width) * origin / 256;
    viewport.translate = {float(translateX + offsetX) / 4.0f, float(int32_t(field(5)) + offsetY) / 4.0f,
                          float(field(6)) / 1024.0f};
    viewportOrigins[size_t(viewportStackSize - 1)] = origin;
    viewportChanged = 1;
}

// Affects only later setViewport calls; the viewport already on the stack keeps its position.
void RSP::setViewportAlign(uint16_t origin, int16_t offsetX, int16_t offsetY) {
    viewportOrigin = origin;
    viewportOffsetX = offsetX;
    viewportOffsetY = offsetY;
}

// The origin travels with the viewport so that a pop brings back the matching pair. The top's
// values don't change, so viewportChanged is left alone.
void RSP::pushViewport() {
    if (viewportStackSize > 15) return;
    viewportStack[size_t(viewportStackSize)] = viewportStack[size_t(viewportStackSize - 1)];
    viewportOrigins[size_t(viewportStackSize)] = viewportOrigins[size_t(viewportStackSize - 1)];
    viewportStackSize++;
}

void RSP::popViewport() {
    if (viewportStackSize < 2) return;
    viewportStackSize--;
    viewportChanged = 1;
}

void RSP::setClipRatioComponent(uint32_t index, int16_t value) {
    // The move-word handlers derive the index from the command; only four entries exist.
    if (index > 3) return;
    clipRatios[index] = value;
    viewportChanged = 1;
}

// Two positive entries come first, then their negatives, as in the reset value: a ratio of 2 gives
// 2, 2, -2, -2.
void RSP::setClipRatio(int16_t ratio) {
    clipRatios = {ratio, ratio, int16_t(-ratio), int16_t(-ratio)};
    viewportChanged = 1;
}

} // namespace Tessera
