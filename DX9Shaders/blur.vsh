// Eight taps of the screen quad's texture, one per offset.
float2 offset0;
float2 offset1;
float2 offset2;
float2 offset3;
float2 offset4;
float2 offset5;
float2 offset6;
float2 offset7;

struct VS_OUTPUT {
    float4 position : POSITION;
    float2 tap0 : TEXCOORD0;
    float2 tap1 : TEXCOORD1;
    float2 tap2 : TEXCOORD2;
    float2 tap3 : TEXCOORD3;
    float2 tap4 : TEXCOORD4;
    float2 tap5 : TEXCOORD5;
    float2 tap6 : TEXCOORD6;
    float2 tap7 : TEXCOORD7;
};

VS_OUTPUT main(float4 position : POSITION, float2 uv : TEXCOORD0)
{
    VS_OUTPUT o;
    o.position = float4(position.xyz, 1.0);
    o.tap0 = uv + offset0;
    o.tap1 = uv + offset1;
    o.tap2 = uv + offset2;
    o.tap3 = uv + offset3;
    o.tap4 = uv + offset4;
    o.tap5 = uv + offset5;
    o.tap6 = uv + offset6;
    o.tap7 = uv + offset7;
    return o;
}
