// Skinned geometry: each vertex mixes two transforms by its two blend weights.
float4x4 transform;
float4x4 blendTransform;
float4x4 blendTransform2;

struct VS_OUTPUT {
    float4 position : POSITION;
    float2 uv : TEXCOORD0;
};

VS_OUTPUT main(float4 position : POSITION, float2 uv : TEXCOORD0, float weight0 : BLENDWEIGHT0,
               float weight1 : BLENDWEIGHT1)
{
    const float4 p = float4(position.xyz, 1.0);
    const float4 blended = weight0 * mul(blendTransform, p) + weight1 * mul(blendTransform2, p);
    VS_OUTPUT o;
    o.position = mul(transform, float4(blended.xyz, 1.0));
    o.uv = uv;
    return o;
}
