// The screen quad scaled about center (clip space) by zoom.
float2 center;
float zoom;

struct VS_OUTPUT {
    float4 position : POSITION;
    float2 uv : TEXCOORD0;
};

VS_OUTPUT main(float4 position : POSITION, float2 uv : TEXCOORD0)
{
    VS_OUTPUT o;
    o.position = float4(center + (position.xy - center) * zoom, position.z, 1.0);
    o.uv = uv;
    return o;
}
