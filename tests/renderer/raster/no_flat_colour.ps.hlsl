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

RenderParams getRenderParams() {RenderParams rp;rp.omL = 5578872U;rp.omH = 4011338992U;rp.ccL = 4229044260U;rp.ccH = 4281597951U;rp.flags = 536870922;; return rp; }bool RasterPS(const RenderParams, float4, float2, float4, float4, bool, out float4, out float4);[shader("pixel")]void PSMain(  in float4 vertexPosition : SV_POSITION, in float2 vertexUV : TEXCOORD, in float4 vertexSmoothColor : COLOR0, out float4 pixelColor : SV_TARGET0, out float4 pixelAlpha : SV_TARGET1) {float4 vertexFlatColor = vertexSmoothColor;   float4 resultColor;   float4 resultAlpha;   if (!RasterPS(getRenderParams(), vertexPosition, vertexUV, vertexSmoothColor, vertexFlatColor, false, resultColor, resultAlpha)) discard;   pixelColor = resultColor;   pixelAlpha = resultAlpha;}