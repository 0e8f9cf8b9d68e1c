uint select_uint(bool cond, uint val1, uint val2) {
    return select(cond, val1, val2);
}
int select_int(bool cond, int val1, int val2) {
    return select(cond, val1, val2);
}
 typedef uint RenderFlags;
    struct RenderParams {
        uint ccL;
        uint ccH;
        uint omL;
        uint omH;
        RenderFlags flags;
    };

RenderParams getRenderParams() {RenderParams rp;rp.omL = 5578872U;rp.omH = 4011338992U;rp.ccL = 4229044260U;rp.ccH = 4281597951U;rp.flags = 536870922;; return rp; }void RasterVS(const RenderParams, in float4, in float2, in float4, out float4, out float2, out float4, out float4);[shader("vertex")]void VSMain(   in float4 iPosition : POSITION,   in float2 iUV : TEXCOORD,   in float4 iColor : COLOR,   out float4 oPosition : SV_POSITION,   out float2 oUV : TEXCOORD,   out float4 oSmoothColor : COLOR0) { float4 oFlatColor;   RasterVS(getRenderParams(), iPosition, iUV, iColor, oPosition, oUV, oSmoothColor, oFlatColor);}