#version 450
// Each corner's normal: the normalised sum of the face normals of every triangle that has a corner
// within unit distance of it with the same colour value.
layout(local_size_x = 64) in;
layout(std430, set = 0, binding = 1) readonly buffer SrcWorldPos { vec4 srcWorldPos[]; };
layout(std430, set = 0, binding = 2) readonly buffer SrcCol { uint srcCol[]; };
layout(std430, set = 0, binding = 3) readonly buffer SrcFaceIndices { uint srcFaceIndices[]; };
layout(std430, set = 0, binding = 4) writeonly buffer DstWorldNorm { vec4 dstWorldNorm[]; };
layout(push_constant) uniform RSPSmoothNormalCB {
    uint indexStart;
    uint indexCount;
};

void main() {
    uint g = gl_GlobalInvocationID.x;
    bool handled = 3u * g < indexCount;
    vec3 sums[3] = vec3[3](vec3(0.0), vec3(0.0), vec3(0.0));
    uint corners[3] = uint[3](0u, 0u, 0u);
    if (handled) {
        for (uint m = 0u; m < 3u; ++m) {
            uint u = srcFaceIndices[indexStart + 3u * g + m];
            corners[m] = u;
            vec3 P = srcWorldPos[u].xyz;
            uint K = srcCol[u];
            for (uint j = 0u; j < indexCount / 3u; ++j) {
                uint a = srcFaceIndices[indexStart + 3u * j];
                uint b = srcFaceIndices[indexStart + 3u * j + 1u];
                uint d = srcFaceIndices[indexStart + 3u * j + 2u];
                vec3 A = srcWorldPos[a].xyz, B = srcWorldPos[b].xyz, D = srcWorldPos[d].xyz;
                vec3 faceNormal = normalize(cross(B - A, D - A));
                uint triangle[3] = uint[3](a, b, d);
                for (uint c = 0u; c < 3u; ++c) {
                    vec3 offset = srcWorldPos[triangle[c]].xyz - P;
                    if (dot(offset, offset) <= 1.0 && srcCol[triangle[c]] == K) {
                        sums[m] += faceNormal;
                    }
                }
            }
        }
    }
    barrier();
    if (handled) {
        for (uint m = 0u; m < 3u; ++m) {
            dstWorldNorm[corners[m]] = vec4(normalize(sums[m]), 1.0);
        }
    }
}
