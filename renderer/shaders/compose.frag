#version 450
// Lit colour from the separated lighting images, with the transparent layer over it.
layout(location = 0) in vec2 texcoord;
layout(location = 0) out vec4 color;
layout(set = 0, binding = 0) uniform sampler gSampler;
layout(set = 0, binding = 2) uniform texture2D gDiffuse;
layout(set = 0, binding = 3) uniform texture2D gDirectLight;
layout(set = 0, binding = 4) uniform texture2D gIndirectLight;
layout(set = 0, binding = 5) uniform texture2D gReflection;
layout(set = 0, binding = 6) uniform texture2D gRefraction;
layout(set = 0, binding = 7) uniform texture2D gTransparent;

vec4 sampleAt(texture2D image) {
    return textureLod(sampler2D(image, gSampler), texcoord, 0.0);
}

void main() {
    vec3 lit = sampleAt(gDiffuse).rgb * (sampleAt(gDirectLight).rgb + sampleAt(gIndirectLight).rgb) +
               sampleAt(gReflection).rgb + sampleAt(gRefraction).rgb;
    vec4 transparent = sampleAt(gTransparent);
    color = vec4(mix(lit, transparent.rgb, transparent.a), 1.0);
}
