#version 450
#extension GL_EXT_samplerless_texture_functions : require
// World-space positions, normals and velocities of the interpolated vertices.
layout(local_size_x = 64) in;
layout(set = 0, binding = 1) uniform textureBuffer srcPos;
layout(set = 0, binding = 2) uniform textureBuffer srcVel;
layout(set = 0, binding = 3) uniform itextureBuffer srcNorm;
layout(set = 0, binding = 4) uniform utextureBuffer srcIndices;
// Row-major matrices read as column-major: M * v is the row vector v times the matrix.
layout(std430, set = 0, binding = 5) readonly buffer WorldMats { mat4 worldMats[]; };
layout(std430, set = 0, binding = 6) readonly buffer InvTWorldMats { mat4 invTWorldMats[]; };
layout(std430, set = 0, binding = 7) readonly buffer PrevWorldMats { mat4 prevWorldMats[]; };
layout(std430, set = 0, binding = 8) writeonly buffer DstPos { vec4 dstPos[]; };
layout(std430, set = 0, binding = 9) writeonly buffer DstNorm { vec4 dstNorm[]; };
layout(std430, set = 0, binding = 10) writeonly buffer DstVel { vec4 dstVel[]; };
layout(push_constant) uniform RSPWorldCB {
    uint vertexStart;
    uint vertexCount;
    float prevFrameWeight;
    float curFrameWeight;
};

vec3 read3(textureBuffer b, uint base) {
    return vec3(texelFetch(b, int(base)).r, texelFetch(b, int(base + 1u)).r, texelFetch(b, int(base + 2u)).r);
}

void main() {
    uint g = gl_GlobalInvocationID.x;
    if (g >= vertexCount) {
        return;
    }
    uint i = vertexStart + g;
    uint k = texelFetch(srcIndices, int(i)).r;
    vec3 p = read3(srcPos, 3u * i);
    vec3 dp = read3(srcVel, 3u * i);
    vec3 n = vec3(texelFetch(srcNorm, int(4u * i)).r, texelFetch(srcNorm, int(4u * i + 1u)).r,
                  texelFetch(srcNorm, int(4u * i + 2u)).r);
    vec4 current = worldMats[k] * vec4(p - dp * (1.0 - curFrameWeight), 1.0);
    vec4 previous = prevWorldMats[k] * vec4(p - dp * (1.0 - prevFrameWeight), 1.0);
    dstPos[i] = current;
    dstVel[i] = current - previous;
    if (n == vec3(0.0)) {
        dstNorm[i] = vec4(0.0, 0.0, 0.0, 1.0);
    } else {
        dstNorm[i] = vec4(normalize((invTWorldMats[k] * vec4(n, 0.0)).xyz), 1.0);
    }
}
