#version 450
#extension GL_EXT_samplerless_texture_functions : require
// Writes the changed pixels of a framebuffer upload: colour, or with DEPTH the depth value.
layout(location = 0) in vec2 texcoord;
layout(location = 0) out vec4 color;
layout(set = 0, binding = 1) uniform texture2D gBoolean;
layout(set = 0, binding = 2) uniform texture2D gColor;
layout(set = 0, binding = 3) uniform texture2D gDepth;
layout(push_constant) uniform FbChangesDrawCommonCB { uvec2 Resolution; };

void main() {
    ivec2 p = ivec2(texcoord * vec2(Resolution));
    if (texelFetch(gBoolean, p, 0).r == 0.0) {
        discard;
    }
#ifdef DEPTH
    gl_FragDepth = texelFetch(gDepth, p, 0).r;
    color = vec4(0.0);
#else
    color = texelFetch(gColor, p, 0);
#endif
}
