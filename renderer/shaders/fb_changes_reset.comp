#version 450
layout(local_size_x = 1) in;
layout(set = 0, binding = 0) buffer OutputCount { uint gOutputCount; };

void main() { gOutputCount = 0u; }
