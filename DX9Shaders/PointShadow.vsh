// Shadow volume: the w = 0 copies of the vertices move away from the light, the w = 1 copies stay.
float4x4 transform;
float4 osLightPosition;
float extrusionFactor;

float4 main(float4 position : POSITION) : POSITION
{
    float3 p = position.xyz;
    if (position.w < 0.5) {
        const float3 away = p - osLightPosition.xyz;
        const float length2 = dot(away, away);
        if (length2 > 0.0)
            p += away * (extrusionFactor * rsqrt(length2));
    }
    return mul(transform, float4(p, 1.0));
}
