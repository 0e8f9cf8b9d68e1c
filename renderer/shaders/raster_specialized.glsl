// The five words as specialization constants. They are read only inside getRenderParams(): a
// global expression of them would compile to a constant operation, which the specializer refuses.
// The vertex programs read no combiner word, so they declare only the other modes and the flags.
layout(constant_id = 0) const uint rpOtherModeL = 0u;
layout(constant_id = 1) const uint rpOtherModeH = 0u;
#ifndef RASTER_VERTEX_ONLY
layout(constant_id = 2) const uint rpColorCombinerL = 0u;
layout(constant_id = 3) const uint rpColorCombinerH = 0u;
#endif
layout(constant_id = 4) const uint rpFlagsValue = 0u;

RenderParams getRenderParams() {
    RenderParams rp;
    rp.omL = rpOtherModeL;
    rp.omH = rpOtherModeH;
#ifdef RASTER_VERTEX_ONLY
    rp.ccL = 0u;
    rp.ccH = 0u;
#else
    rp.ccL = rpColorCombinerL;
    rp.ccH = rpColorCombinerH;
#endif
    rp.flags = rpFlagsValue;
    return rp;
}
