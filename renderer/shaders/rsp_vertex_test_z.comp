#version 450
#extension GL_EXT_samplerless_texture_functions : require
// A vertex behind the stored depth collapses the triangles that follow it onto itself.
layout(local_size_x = 1) in;
layout(std430, set = 0, binding = 1) readonly buffer ScreenPos { vec4 screenPos[]; };
layout(std430, set = 0, binding = 2) readonly buffer SrcFaceIndices { uint srcFaceIndices[]; };
layout(std430, set = 0, binding = 3) writeonly buffer DstFaceIndices { uint dstFaceIndices[]; };
#ifdef MULTISAMPLED
layout(set = 1, binding = 2) uniform texture2DMS gBackgroundDepth;
#else
layout(set = 1, binding = 2) uniform texture2D gBackgroundDepth;
#endif
layout(push_constant) uniform RSPVertexTestZCB {
    vec2 resolutionScale;
    uint vertexIndex;
    uint srcIndexStart;
    uint dstIndexStart;
    uint indexCount;
};

void main() {
    vec4 P = screenPos[vertexIndex];
    ivec2 pixel = ivec2(P.xy * resolutionScale);
#ifdef MULTISAMPLED
    float d = texelFetch(gBackgroundDepth, pixel, 0).r;
#else
    float d = texelFetch(gBackgroundDepth, pixel, 0).r;
#endif
    bool hidden = d <= P.z;
    for (uint k = 0u; k < indexCount; ++k) {
        dstFaceIndices[dstIndexStart + k] = hidden ? vertexIndex : srcFaceIndices[srcIndexStart + k];
    }
}
