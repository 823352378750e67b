// Per-pixel point light, in world space. The clip position is the ambient pass's, exactly.
float4x4 transform;
float4x4 worldTransform;
float3 lightPosition;
float3 viewPosition;

struct VS_OUTPUT {
    float4 position : POSITION;
    float2 uv : TEXCOORD0;
    float3 normal : TEXCOORD1;
    float3 toLight : TEXCOORD2;
    float3 toViewer : TEXCOORD3;
};

VS_OUTPUT main(float4 position : POSITION, float3 normal : NORMAL, float2 uv : TEXCOORD0)
{
    const float4 p = float4(position.xyz, 1.0);
    const float3 world = mul(worldTransform, p).xyz;
    VS_OUTPUT o;
    o.position = mul(transform, p);
    o.uv = uv;
    o.normal = mul((float3x3)worldTransform, normal);
    o.toLight = lightPosition - world;
    o.toViewer = viewPosition - world;
    return o;
}
