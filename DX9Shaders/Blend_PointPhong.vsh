// The point light on skinned geometry; position and normal blended as in the ambient pass.
float4x4 transform;
float4x4 worldTransform;
float4x4 blendTransform;
float4x4 blendTransform2;
float3 lightPosition;
float3 viewPosition;

struct VS_OUTPUT {
    float4 position : POSITION;
    float2 uv : TEXCOORD0;
    float3 normal : TEXCOORD1;
    float3 toLight : TEXCOORD2;
    float3 toViewer : TEXCOORD3;
};

VS_OUTPUT main(float4 position : POSITION, float3 normal : NORMAL, float2 uv : TEXCOORD0,
               float weight0 : BLENDWEIGHT0, float weight1 : BLENDWEIGHT1)
{
    const float4 p = float4(position.xyz, 1.0);
    const float4 blended = weight0 * mul(blendTransform, p) + weight1 * mul(blendTransform2, p);
    const float3 blendedNormal = weight0 * mul((float3x3)blendTransform, normal) +
                                 weight1 * mul((float3x3)blendTransform2, normal);
    const float4 b = float4(blended.xyz, 1.0);
    const float3 world = mul(worldTransform, b).xyz;
    VS_OUTPUT o;
    o.position = mul(transform, b);
    o.uv = uv;
    o.normal = mul((float3x3)worldTransform, blendedNormal);
    o.toLight = lightPosition - world;
    o.toViewer = viewPosition - world;
    return o;
}
