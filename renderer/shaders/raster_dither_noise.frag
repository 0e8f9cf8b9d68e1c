#version 450
#extension GL_GOOGLE_include_directive : require
// Noise drawn over a finished draw with additive blending (ADD) and reverse subtraction (the others):
// the add and subtract passes use independent words, so together they give noise centred on zero
// of about ±strength/255 per channel; the alternative pass subtracts a single word, for draws whose
// colour the console only ever rounds down. The destination alpha is kept by the pipeline.
#include "raster_resources.glsl"
#include "tea_noise.glsl"

// The generic vertex program's outputs, declared so the interfaces match; only the alpha, which
// the pipeline's blend discards, reads them.
layout(location = 0) in vec2 vertexUV;
layout(location = 1) in vec4 vertexSmoothColor;
layout(location = 2) flat in vec4 vertexFlatColor;
layout(location = 0) out vec4 pixelColor;

void main() {
    uvec2 p = uvec2(gl_FragCoord.xy);
#if defined(ADD)
    uint salt = 0x2545F491u;
#elif defined(SUB_ALT)
    uint salt = 0x9E3779B1u;
#else
    uint salt = 0x6A09E667u;
#endif
    uint word = teaNoise(FrParams.frameCount ^ salt, (p.y << 16) ^ p.x ^ (RasterParams.renderIndex << 24));
    vec3 n = vec3(float(word & 0xFFu), float((word >> 8) & 0xFFu), float((word >> 16) & 0xFFu)) / 255.0;
    pixelColor = vec4(n * FrParams.ditherNoiseStrength / 255.0, vertexUV.x + vertexSmoothColor.a + vertexFlatColor.a);
}
