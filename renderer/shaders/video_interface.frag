#version 450
// The video image on screen: sampled inside the video area with the record's sampler, gamma
// applied, black outside. The pixel-scaling build keeps texels sharp and filters only the boundary
// between two texels, over about one output pixel.
layout(location = 0) in vec2 texcoord;
layout(location = 0) out vec4 color;
layout(set = 0, binding = 1) uniform texture2D gInput;
layout(set = 0, binding = 2) uniform sampler gSampler;
layout(push_constant) uniform VideoInterfaceCB {
    vec2 videoResolution;
    vec2 textureResolution;
    float gamma;
};

void main() {
#ifdef PIXEL_SCALING
    vec2 p = texcoord * videoResolution;
    vec2 c0 = floor(p + 0.5);
    vec2 w = fwidth(p);
    vec2 q = clamp(c0 + (p - c0) / w, c0 - 0.5, c0 + 0.5);
    vec2 uv = q / textureResolution;
#else
    vec2 uv = texcoord * videoResolution / textureResolution;
#endif
    vec2 maxUV = videoResolution / textureResolution;
    vec2 half_ = 0.5 / textureResolution;
    vec4 c = textureLod(sampler2D(gInput, gSampler), clamp(uv, half_, maxUV - half_), 0.0);
    vec2 outside = step(maxUV, uv);
    float inside = max(1.0 - outside.x - outside.y, 0.0);
    color = vec4(pow(c.rgb, vec3(gamma)) * inside, 1.0);
}
