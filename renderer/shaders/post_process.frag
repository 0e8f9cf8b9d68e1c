#version 450
// Exposure from the average luminance, a short blur along the motion vectors and a filmic curve.
layout(location = 0) in vec2 texcoord;
layout(location = 0) out vec4 color;
layout(set = 0, binding = 0) uniform RtParams {
    float exposure;
    float motionBlurStrength;
    uint motionBlurSamples;
    float padding;
};
layout(set = 0, binding = 1) uniform texture2D gInput;
layout(set = 0, binding = 2) uniform texture2D gFlow;
layout(set = 0, binding = 3) uniform texture2D gLumaAvg;
layout(set = 0, binding = 4) uniform sampler gSampler;

void main() {
    vec2 flow = textureLod(sampler2D(gFlow, gSampler), texcoord, 0.0).xy * motionBlurStrength;
    uint samples = max(motionBlurSamples, 1u);
    vec3 sum = vec3(0.0);
    for (uint i = 0u; i < samples; ++i) {
        float t = samples == 1u ? 0.0 : float(i) / float(samples - 1u) - 0.5;
        sum += textureLod(sampler2D(gInput, gSampler), texcoord + flow * t, 0.0).rgb;
    }
    float average = max(textureLod(sampler2D(gLumaAvg, gSampler), vec2(0.5), 0.0).r, 1e-4);
    vec3 exposed = sum / float(samples) * (exposure / average);
    color = vec4(exposed / (exposed + vec3(1.0)), 1.0);
}
