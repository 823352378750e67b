// Screen quads placed by the overlay's own transform.
float4x4 overlayTransform;

struct VS_OUTPUT {
    float4 position : POSITION;
    float2 uv : TEXCOORD0;
};

VS_OUTPUT main(float4 position : POSITION, float2 uv : TEXCOORD0)
{
    VS_OUTPUT o;
    o.position = mul(overlayTransform, float4(position.xyz, 1.0));
    o.uv = uv;
    return o;
}
