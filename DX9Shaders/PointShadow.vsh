// Shadow volume: the w = 0 copies of the vertices move away from the light, the w = 1 copies
// stay where the ambient pass drew them. Extruded in world space, so moved models cast
// their shadows from where they stand.
float4x4 transform;
float4x4 worldTransform;
float4x4 projViewTransform;
float3 lightPosition;
float extrusionFactor;

float4 main(float4 position : POSITION) : POSITION
{
    const float4 p = float4(position.xyz, 1.0);
    if (position.w > 0.5)
        return mul(transform, p);
    const float3 world = mul(worldTransform, p).xyz;
    const float3 away = world - lightPosition;
    const float length2 = max(dot(away, away), 1e-12);
    return mul(projViewTransform, float4(world + away * (extrusionFactor * rsqrt(length2)), 1.0));
}
