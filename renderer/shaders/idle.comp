#version 450
// Bound by the workload queue when it has nothing else to submit.
layout(local_size_x = 1) in;

void main() {}
