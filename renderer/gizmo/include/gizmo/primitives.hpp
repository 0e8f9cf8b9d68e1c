#pragma once
// Primitive assembly into the current layer's lists, labels, and the frame's draw batches.

#include <gizmo/context.hpp>

#include <cstdarg>

namespace Gizmo {

// None opens nothing: vertices given until the next openPrimitive are dropped.
void openPrimitive(BeginMode mode);
void addVertex(Vec3 position);
void addVertex(Vec3 position, float size);
void addVertex(Vec3 position, Rgba colour);
void addVertex(Vec3 position, float size, Rgba colour);
// Drops what an incomplete last primitive left, so that every list holds whole primitives.
void closePrimitive();

// Each returns the start of the frame's label text buffer. A text whose formatting fails is
// stored empty.
const char* label(Vec3 position, float size, Rgba colour, std::uint32_t flags, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
const char* label(Vec3 position, std::uint32_t flags, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
const char* labelVa(Vec3 position, Rgba colour, std::uint32_t flags, const char* format, va_list args,
                    float size) __attribute__((format(printf, 4, 0)));
// The text as a range of characters, which need not end in a NUL.
const char* labelText(Vec3 position, float size, Rgba colour, std::uint32_t flags, const char* begin,
                      const char* end);

void finishFrame();
void submitBatches();
// Appends the source's lists and labels to the destination's, layer by layer.
void absorbContext(Context& destination, const Context& source);

std::uint32_t countPrimitives(ListKind kind);
std::uint32_t countLabels();
VertexList& openList();
LabelList& currentLabelList();

}  // namespace Gizmo
