#version 450
#extension GL_EXT_samplerless_texture_functions : require
// Turns the raw vertices the game loaded into screen positions, texture coordinates and colours:
// transform, viewport mapping, fog, lighting and texture-coordinate generation.
layout(local_size_x = 64) in;
layout(set = 0, binding = 1) uniform textureBuffer srcPos;
layout(set = 0, binding = 2) uniform textureBuffer srcVel;
layout(set = 0, binding = 3) uniform textureBuffer srcTc;
layout(set = 0, binding = 4) uniform textureBuffer srcTcVel;
layout(set = 0, binding = 5) uniform utextureBuffer srcCol;
layout(set = 0, binding = 6) uniform itextureBuffer srcNorm;
layout(set = 0, binding = 7) uniform utextureBuffer srcViewProjIndices;
layout(set = 0, binding = 8) uniform utextureBuffer srcWorldIndices;
layout(set = 0, binding = 9) uniform utextureBuffer srcFogIndices;
layout(set = 0, binding = 10) uniform utextureBuffer srcLightIndices;
layout(set = 0, binding = 11) uniform utextureBuffer srcLightCounts;
layout(set = 0, binding = 12) uniform utextureBuffer srcLookAtIndices;

struct RSPViewport {
    float scaleX, scaleY, scaleZ;
    float translateX, translateY, translateZ;
};
struct RSPFog {
    float mul;
    float offset;
};
struct RSPLight {
    float posDirX, posDirY, posDirZ;
    float colR, colG, colB;
    float colcR, colcG, colcB;
    uint kc, kl, kq;
};
struct RSPLookAt {
    float xX, xY, xZ;
    float yX, yY, yZ;
};
layout(std430, set = 0, binding = 13) readonly buffer Viewports { RSPViewport rspViewportVector[]; };
layout(std430, set = 0, binding = 14) readonly buffer Fogs { RSPFog rspFogVector[]; };
layout(std430, set = 0, binding = 15) readonly buffer Lights { RSPLight rspLightVector[]; };
layout(std430, set = 0, binding = 16) readonly buffer LookAts { RSPLookAt rspLookAtVector[]; };
// Row-major matrices read as column-major: M * v is the row vector v times the matrix, and v * M
// the matrix times the column vector v.
layout(std430, set = 0, binding = 17) readonly buffer ViewProj { mat4 viewProjTransforms[]; };
layout(std430, set = 0, binding = 18) readonly buffer World { mat4 worldTransforms[]; };
layout(std430, set = 0, binding = 19) writeonly buffer DstPos { vec4 dstPos[]; };
layout(std430, set = 0, binding = 20) writeonly buffer DstTc { vec2 dstTc[]; };
layout(std430, set = 0, binding = 21) writeonly buffer DstCol { vec4 dstCol[]; };
layout(push_constant) uniform RSPProcessCB {
    uint vertexStart;
    uint vertexCount;
    float prevFrameWeight;
    float curFrameWeight;
};

vec3 read3(textureBuffer b, uint base) {
    return vec3(texelFetch(b, int(base)).r, texelFetch(b, int(base + 1u)).r, texelFetch(b, int(base + 2u)).r);
}

vec2 read2(textureBuffer b, uint base) { return vec2(texelFetch(b, int(base)).r, texelFetch(b, int(base + 1u)).r); }

vec3 normaliseIfLong(vec3 v) {
    float l = length(v);
    return l > 0.0 ? v / l : v;
}

void main() {
    uint g = gl_GlobalInvocationID.x;
    if (g >= vertexCount) {
        return;
    }
    uint i = vertexStart + g;
    uint viewProjIndex = texelFetch(srcViewProjIndices, int(i)).r;
    mat4 VP = viewProjTransforms[viewProjIndex];
    mat4 W = worldTransforms[texelFetch(srcWorldIndices, int(i)).r];
    vec3 n = vec3(texelFetch(srcNorm, int(4u * i)).r, texelFetch(srcNorm, int(4u * i + 1u)).r,
                  texelFetch(srcNorm, int(4u * i + 2u)).r) * 0.007874015718698502;
    uvec4 color = uvec4(texelFetch(srcCol, int(4u * i)).r, texelFetch(srcCol, int(4u * i + 1u)).r,
                        texelFetch(srcCol, int(4u * i + 2u)).r, texelFetch(srcCol, int(4u * i + 3u)).r);

    vec3 p = read3(srcPos, 3u * i);
    vec3 moved = p - read3(srcVel, 3u * i) * (1.0 - curFrameWeight);
    vec4 clip = VP * (W * vec4(moved, 1.0));

    float alpha;
    uint fogIndex = texelFetch(srcFogIndices, int(i)).r;
    if (fogIndex == 0u) {
        alpha = float(color.a) / 255.0;
    } else {
        RSPFog F = rspFogVector[fogIndex - 1u];
        alpha = clamp((max(clip.z, 0.0) / clip.w * F.mul + F.offset) / 255.0, 0.0, 1.0);
    }

    vec2 t = read2(srcTc, 2u * i);
    uint lookAt = texelFetch(srcLookAtIndices, int(i)).r;
    if ((lookAt & 1u) == 0u) {
        t -= read2(srcTcVel, 2u * i) * (1.0 - curFrameWeight);
    } else {
        RSPLookAt A = rspLookAtVector[lookAt >> 2];
        vec3 ax = normaliseIfLong((vec4(A.xX, A.xY, A.xZ, 0.0) * W).xyz);
        vec3 ay = normaliseIfLong((vec4(A.yX, A.yY, A.yZ, 0.0) * W).xyz);
        vec2 d = clamp(vec2(dot(n, ax), dot(n, ay)), -1.0, 1.0);
        vec2 G = (lookAt & 2u) == 0u ? (d + 1.0) * 512.0 : acos(-d) * 325.9493103027344;
        t = t * (1.0 / 65536.0) * G;
    }

    vec3 rgb;
    uint lightStart = texelFetch(srcLightIndices, int(i)).r;
    uint lightCount = texelFetch(srcLightCounts, int(i)).r;
    if (lightCount == 0u) {
        rgb = vec3(color.rgb) / 255.0;
    } else {
        // The last light of the range is the ambient colour.
        RSPLight ambient = rspLightVector[lightStart + lightCount - 1u];
        vec3 acc = vec3(ambient.colR, ambient.colG, ambient.colB);
        vec3 worldPos = (W * vec4(p, 1.0)).xyz;
        for (uint k = lightStart; k + 1u < lightStart + lightCount; ++k) {
            RSPLight E = rspLightVector[k];
            vec3 posDir = vec3(E.posDirX, E.posDirY, E.posDirZ);
            vec3 lightColor = vec3(E.colR, E.colG, E.colB);
            if (E.kc == 0u) {
                vec3 dir = normaliseIfLong((vec4(posDir, 0.0) * W).xyz);
                acc += lightColor * max(dot(n, dir), 0.0);
            } else {
                vec3 delta = posDir - worldPos;
                float r = sqrt(delta.x * delta.x + delta.y * delta.y + 2.0 * delta.z * delta.z);
                vec3 unit = r > 0.0 ? delta / r : delta;
                vec3 dir = (vec4(unit, 0.0) * W).xyz;
                float k1 = clamp(4.0 * dot(n, dir), 0.0, 1.0);
                float den = float(E.kc) * 0.0625 + 0.5 + float(E.kl) * (1.0 / 32768.0) * r +
                            float(E.kq) * (1.0 / 524288.0) * r * r;
                // The console's attenuation wraps just above one.
                float x = 1.0 / den;
                const float y = 1.0000009536743164;
                float att = x - y * trunc(x / y);
                acc += lightColor * k1 * att;
            }
        }
        rgb = min(acc, vec3(1.0));
    }

    float w = clip.w == 0.0 ? 9.999999974752427e-07 : clip.w;
    RSPViewport V = rspViewportVector[viewProjIndex];
    vec3 screen = vec3(clip.x / w, clip.y / -w, clip.z / w) * vec3(V.scaleX, V.scaleY, V.scaleZ) +
                  vec3(V.translateX, V.translateY, V.translateZ);
    dstPos[i] = vec4(screen, w);
    dstTc[i] = t;
    dstCol[i] = vec4(rgb, alpha);
}
