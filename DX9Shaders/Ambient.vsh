// Scene geometry: clip position and texture coordinates.
float4x4 transform;

struct VS_OUTPUT {
    float4 position : POSITION;
    float2 uv : TEXCOORD0;
};

VS_OUTPUT main(float4 position : POSITION, float2 uv : TEXCOORD0)
{
    VS_OUTPUT o;
    o.position = mul(transform, float4(position.xyz, 1.0));
    o.uv = uv;
    return o;
}
