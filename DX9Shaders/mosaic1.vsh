// Shrinks the screen quad towards the top-left corner by scaleFactor.
float2 scaleFactor;

struct VS_OUTPUT {
    float4 position : POSITION;
    float2 uv : TEXCOORD0;
};

VS_OUTPUT main(float4 position : POSITION, float2 uv : TEXCOORD0)
{
    const float2 corner = float2(-1.0, 1.0);
    VS_OUTPUT o;
    o.position = float4(corner + (position.xy - corner) * scaleFactor, position.z, 1.0);
    o.uv = uv;
    return o;
}
