// Geometry already in clip space: screen quads and text.
struct VS_OUTPUT {
    float4 position : POSITION;
    float2 uv : TEXCOORD0;
};

VS_OUTPUT main(float4 position : POSITION, float2 uv : TEXCOORD0)
{
    VS_OUTPUT o;
    o.position = float4(position.xyz, 1.0);
    o.uv = uv;
    return o;
}
