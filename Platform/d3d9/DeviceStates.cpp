// Render and sampler states: kept as values, applied to GL at each draw.
#include "DeviceStates.h"
#include "Device.h"
#include "GlTranslation.h"

#include <cmath>
#include <cstring>

// Direct3D's documented defaults.
void DefaultRenderStates(std::array<DWORD, D3DRS_COUNT_>& s)
{
    // Zeroing first means any state not listed below starts at 0.
    s.fill(0);
    s[D3DRS_ZENABLE] = D3DZB_TRUE;
    s[D3DRS_FILLMODE] = D3DFILL_SOLID;
    s[D3DRS_ZWRITEENABLE] = TRUE;
    s[D3DRS_ALPHATESTENABLE] = FALSE;
    s[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    s[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    s[D3DRS_CULLMODE] = D3DCULL_CCW;
    s[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    s[D3DRS_ALPHAREF] = 0;
    s[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    s[D3DRS_ALPHABLENDENABLE] = FALSE;
    s[D3DRS_STENCILENABLE] = FALSE;
    s[D3DRS_STENCILFAIL] = D3DSTENCILOP_KEEP;
    s[D3DRS_STENCILZFAIL] = D3DSTENCILOP_KEEP;
    s[D3DRS_STENCILPASS] = D3DSTENCILOP_KEEP;
    s[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
    s[D3DRS_STENCILREF] = 0;
    // Both stencil masks start with all bits set, so a stencil write and compare use every bit.
    s[D3DRS_STENCILMASK] = 0xFFFFFFFFu;
    s[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFFu;
    // 0xF enables writes to all four colour channels.
    s[D3DRS_COLORWRITEENABLE] = 0xF;
    s[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    s[D3DRS_SCISSORTESTENABLE] = FALSE;
    s[D3DRS_TWOSIDEDSTENCILMODE] = FALSE;
    s[D3DRS_CCW_STENCILFAIL] = D3DSTENCILOP_KEEP;
    s[D3DRS_CCW_STENCILZFAIL] = D3DSTENCILOP_KEEP;
    s[D3DRS_CCW_STENCILPASS] = D3DSTENCILOP_KEEP;
    s[D3DRS_CCW_STENCILFUNC] = D3DCMP_ALWAYS;
}

void DefaultSamplerStates(std::array<DWORD, D3DSAMP_COUNT_>& s)
{
    // After the fill, the mip LOD bias bits and the maximum mip level are both 0, which
    // applySamplers reads as a bias of 0.0f and a minimum LOD of 0.
    s.fill(0);
    s[D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
    s[D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
    s[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
    s[D3DSAMP_BORDERCOLOR] = 0;
    s[D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
    s[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
    s[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
    s[D3DSAMP_MAXANISOTROPY] = 1;
}

namespace {

// Any value not listed, including D3DCMP_ALWAYS itself, becomes GL_ALWAYS.
GLenum GlCompare(DWORD f)
{
    switch (f) {
    case D3DCMP_NEVER: return GL_NEVER;
    case D3DCMP_LESS: return GL_LESS;
    case D3DCMP_EQUAL: return GL_EQUAL;
    case D3DCMP_LESSEQUAL: return GL_LEQUAL;
    case D3DCMP_GREATER: return GL_GREATER;
    case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
    default: return GL_ALWAYS;
    }
}

// The saturating D3D operations map to GL's clamping GL_INCR and GL_DECR, and the plain ones map
// to the wrapping variants. Any other value keeps the stored stencil value.
GLenum GlStencilOp(DWORD op)
{
    switch (op) {
    case D3DSTENCILOP_ZERO: return GL_ZERO;
    case D3DSTENCILOP_REPLACE: return GL_REPLACE;
    case D3DSTENCILOP_INCRSAT: return GL_INCR;
    case D3DSTENCILOP_DECRSAT: return GL_DECR;
    case D3DSTENCILOP_INVERT: return GL_INVERT;
    case D3DSTENCILOP_INCR: return GL_INCR_WRAP;
    case D3DSTENCILOP_DECR: return GL_DECR_WRAP;
    default: return GL_KEEP;
    }
}

// D3DBLEND_ONE, and any factor not listed here, becomes GL_ONE.
GLenum GlBlend(DWORD b)
{
    switch (b) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    default: return GL_ONE;
    }
}

GLenum GlBlendOp(DWORD op)
{
    switch (op) {
    case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN: return GL_MIN;
    case D3DBLENDOP_MAX: return GL_MAX;
    default: return GL_FUNC_ADD;
    }
}

// D3DTADDRESS_WRAP and any unlisted mode repeat the texture.
GLint GlAddress(DWORD a)
{
    switch (a) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    case D3DTADDRESS_MIRRORONCE: return GL_MIRROR_CLAMP_TO_EDGE;
    default: return GL_REPEAT;
    }
}

// A minification filter counts as linear when it is LINEAR or ANISOTROPIC. The mip filter chooses
// between the mipmapped and plain forms. For example, min LINEAR with mip POINT gives
// GL_LINEAR_MIPMAP_NEAREST, and mip NONE with min POINT gives GL_NEAREST.
GLint GlMinFilter(DWORD min, DWORD mip)
{
    const bool linear = min == D3DTEXF_LINEAR || min == D3DTEXF_ANISOTROPIC;
    switch (mip) {
    case D3DTEXF_POINT: return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    case D3DTEXF_LINEAR:
    case D3DTEXF_ANISOTROPIC: return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    default: return linear ? GL_LINEAR : GL_NEAREST;
    }
}

}

HRESULT Device::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value)
{
    // State numbers at or beyond D3DRS_COUNT_ are refused, which keeps the array index in range.
    if (!value || state >= D3DRS_COUNT_)
        return D3DERR_INVALIDCALL;
    *value = m_renderStates[state];
    return D3D_OK;
}

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    if (state >= D3DRS_COUNT_)
        return D3DERR_INVALIDCALL;
    // Render states are not tracked for changes, because applyStates sets every one of them
    // unconditionally.
    m_renderStates[state] = value;
    return D3D_OK;
}

HRESULT Device::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value)
{
    if (!value || sampler >= SAMPLERS || type >= D3DSAMP_COUNT_)
        return D3DERR_INVALIDCALL;
    *value = m_samplerStates[sampler][type];
    return D3D_OK;
}

HRESULT Device::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value)
{
    if (sampler >= SAMPLERS || type >= D3DSAMP_COUNT_)
        return D3DERR_INVALIDCALL;
    // Only a real change marks the sampler dirty, so applySamplers re-uploads the parameters of
    // just that one sampler.
    if (m_samplerStates[sampler][type] != value) {
        m_samplerStates[sampler][type] = value;
        m_samplerDirty[sampler] = true;
    }
    return D3D_OK;
}

HRESULT Device::SetTexture(DWORD sampler, IDirect3DBaseTexture9* texture)
{
    if (sampler >= SAMPLERS)
        return D3DERR_INVALIDCALL;
    // Null unbinds the sampler's texture. A non-null texture must be one of this device's texture
    // types.
    TextureBinding* binding = dynamic_cast<TextureBinding*>(texture);
    if (texture && !binding)
        return D3DERR_INVALIDCALL;
    m_textures[sampler].reset(binding);
    return D3D_OK;
}

void Device::applyStates()
{
    const auto& s = m_renderStates;
    // When drawing to the window, the row passed to windowRow is the viewport's bottom edge, Y
    // plus Height, for example 100 + 200 = 300. For an offscreen target, Y is used as it is.
    const GLint viewportY = m_drawingToWindow ? windowRow(LONG(m_viewport.Y + m_viewport.Height)) : GLint(m_viewport.Y);
    glViewport(GLint(m_viewport.X), viewportY, GLsizei(m_viewport.Width), GLsizei(m_viewport.Height));
    glDepthRangef(m_viewport.MinZ, m_viewport.MaxZ);

    // Clockwise culling removes GL front faces and counter-clockwise culling removes back faces.
    // NONE, or any unknown value, disables culling.
    switch (s[D3DRS_CULLMODE]) {
    case D3DCULL_CW: glEnable(GL_CULL_FACE); glCullFace(GL_FRONT); break;
    case D3DCULL_CCW: glEnable(GL_CULL_FACE); glCullFace(GL_BACK); break;
    default: glDisable(GL_CULL_FACE); break;
    }
    switch (s[D3DRS_FILLMODE]) {
    case D3DFILL_POINT: glPolygonMode(GL_FRONT_AND_BACK, GL_POINT); break;
    case D3DFILL_WIREFRAME: glPolygonMode(GL_FRONT_AND_BACK, GL_LINE); break;
    default: glPolygonMode(GL_FRONT_AND_BACK, GL_FILL); break;
    }

    // Depth testing needs both a z state other than FALSE and a bound depth-stencil surface. The
    // compare function and write mask are still set either way.
    const bool depth = s[D3DRS_ZENABLE] != D3DZB_FALSE && m_depthStencil;
    if (depth)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    glDepthFunc(GlCompare(s[D3DRS_ZFUNC]));
    glDepthMask(s[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);

    // Each colour-write bit enables one GL channel, so 0xF writes all four channels and 0 writes
    // none.
    const DWORD mask = s[D3DRS_COLORWRITEENABLE];
    glColorMask((mask & D3DCOLORWRITEENABLE_RED) != 0, (mask & D3DCOLORWRITEENABLE_GREEN) != 0,
                (mask & D3DCOLORWRITEENABLE_BLUE) != 0, (mask & D3DCOLORWRITEENABLE_ALPHA) != 0);

    if (s[D3DRS_SCISSORTESTENABLE]) {
        glEnable(GL_SCISSOR_TEST);
        // With the rect left 10, top 20, right 110, bottom 70, the scissor is 100 by 50. Offscreen
        // its row is 20, while on the window it comes from windowRow(70).
        const GLint scissorY = m_drawingToWindow ? windowRow(m_scissor.bottom) : GLint(m_scissor.top);
        glScissor(m_scissor.left, scissorY, m_scissor.right - m_scissor.left, m_scissor.bottom - m_scissor.top);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }

    // The stencil test also needs a bound depth-stencil surface. Without one it stays disabled
    // whatever the states say.
    if (s[D3DRS_STENCILENABLE] && m_depthStencil) {
        glEnable(GL_STENCIL_TEST);
        // Only the low 8 bits of the reference are kept, so 0x1FF becomes 0xFF.
        const GLint ref = GLint(s[D3DRS_STENCILREF] & 0xFF);
        const GLuint readMask = s[D3DRS_STENCILMASK];
        // GL's front faces are the clockwise ones.
        const bool twoSided = s[D3DRS_TWOSIDEDSTENCILMODE] != FALSE;
        // In one-sided mode, the clockwise state covers both faces. In two-sided mode, the CCW
        // states are set for back faces below.
        const GLenum cw = twoSided ? GL_FRONT : GL_FRONT_AND_BACK;
        glStencilFuncSeparate(cw, GlCompare(s[D3DRS_STENCILFUNC]), ref, readMask);
        glStencilOpSeparate(cw, GlStencilOp(s[D3DRS_STENCILFAIL]), GlStencilOp(s[D3DRS_STENCILZFAIL]),
                            GlStencilOp(s[D3DRS_STENCILPASS]));
        if (twoSided) {
            glStencilFuncSeparate(GL_BACK, GlCompare(s[D3DRS_CCW_STENCILFUNC]), ref, readMask);
            glStencilOpSeparate(GL_BACK, GlStencilOp(s[D3DRS_CCW_STENCILFAIL]), GlStencilOp(s[D3DRS_CCW_STENCILZFAIL]),
                                GlStencilOp(s[D3DRS_CCW_STENCILPASS]));
        }
        // A single write mask covers both faces, even in two-sided mode.
        glStencilMask(s[D3DRS_STENCILWRITEMASK]);
    } else {
        glDisable(GL_STENCIL_TEST);
    }

    if (s[D3DRS_ALPHABLENDENABLE]) {
        glEnable(GL_BLEND);
        glBlendFunc(GlBlend(s[D3DRS_SRCBLEND]), GlBlend(s[D3DRS_DESTBLEND]));
        glBlendEquation(GlBlendOp(s[D3DRS_BLENDOP]));
    } else {
        glDisable(GL_BLEND);
    }
}

// Source and destination both count once and are added: a source of zero leaves the colour.
bool Device::colourAddsNothing() const
{
    const auto& s = m_renderStates;
    // Because GlBlend maps any unlisted factor to GL_ONE, such factors also count as one here.
    // With no pixel shader bound the result is false.
    return s[D3DRS_ALPHABLENDENABLE] && GlBlend(s[D3DRS_SRCBLEND]) == GL_ONE && GlBlend(s[D3DRS_DESTBLEND]) == GL_ONE &&
           GlBlendOp(s[D3DRS_BLENDOP]) == GL_FUNC_ADD && m_shaders->pixelOutputsOnlyZero();
}

D3D9_WORK Device::drawKind() const
{
    // Without a depth-stencil surface, neither depth nor stencil can be affected, so the draw
    // counts as screen work.
    if (!m_depthStencil)
        return D3D9_WORK_SCREEN;
    const auto& s = m_renderStates;
    const auto writes = [&](D3DRENDERSTATETYPE op) { return s[op] != D3DSTENCILOP_KEEP; };
    // The counter-clockwise operations matter only when two-sided mode is on.
    const bool twoSided = s[D3DRS_TWOSIDEDSTENCILMODE] &&
                          (writes(D3DRS_CCW_STENCILFAIL) || writes(D3DRS_CCW_STENCILZFAIL) || writes(D3DRS_CCW_STENCILPASS));
    // Stencil writes are checked before depth. For example, enabled stencil with write mask 0xFF
    // and PASS set to REPLACE gives STENCIL_WRITES, but the same states with write mask 0 fall
    // through to the depth check.
    if (s[D3DRS_STENCILENABLE] && s[D3DRS_STENCILWRITEMASK] != 0 &&
        (writes(D3DRS_STENCILFAIL) || writes(D3DRS_STENCILZFAIL) || writes(D3DRS_STENCILPASS) || twoSided))
        return D3D9_WORK_STENCIL_WRITES;
    return s[D3DRS_ZENABLE] != D3DZB_FALSE ? D3D9_WORK_SCENE : D3D9_WORK_SCREEN;
}

void Device::applySamplers()
{
    for (UINT i = 0; i < SAMPLERS; ++i) {
        const GLuint sampler = m_samplerObjects[i];
        // The parameters of a sampler object are uploaded only when SetSamplerState has changed
        // one of its values since the last upload.
        if (m_samplerDirty[i]) {
            const auto& s = m_samplerStates[i];
            glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GlAddress(s[D3DSAMP_ADDRESSU]));
            glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GlAddress(s[D3DSAMP_ADDRESSV]));
            glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, GlAddress(s[D3DSAMP_ADDRESSW]));
            float border[4];
            ColorOf(s[D3DSAMP_BORDERCOLOR], border);
            glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, border);
            // Anisotropic magnification is treated as linear, and every other value as point
            // filtering.
            const bool magLinear = s[D3DSAMP_MAGFILTER] == D3DTEXF_LINEAR || s[D3DSAMP_MAGFILTER] == D3DTEXF_ANISOTROPIC;
            glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
            glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER,
                                GlMinFilter(s[D3DSAMP_MINFILTER], s[D3DSAMP_MIPFILTER]));
            float bias;
            const DWORD biasBits = s[D3DSAMP_MIPMAPLODBIAS];
            // The bias state holds the bit pattern of a float, so 0x3F800000 reads as 1.0f. A NaN
            // or infinite value is sent as 0.
            std::memcpy(&bias, &biasBits, sizeof bias);
            glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, std::isfinite(bias) ? bias : 0.0f);
            // The maximum mip level becomes GL's minimum LOD, so a value of 2 makes level 2 the
            // finest level sampled.
            glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, float(s[D3DSAMP_MAXMIPLEVEL]));
            m_samplerDirty[i] = false;
        }
        // A unit with no texture is bound to name 0.
        const GLuint texture = m_textures[i] ? m_textures[i]->glImage().name : 0;
        // A unit is rebound when its name changed, or when GlImage::Deletions() differs from the
        // value recorded last time. In the second case every unit is rebound, because GL may reuse
        // a deleted texture's name for a new image.
        if (texture != m_boundTextures[i] || m_boundDeletions != GlImage::Deletions()) {
            glBindTextureUnit(i, texture);
            m_boundTextures[i] = texture;
        }
    }
    // The count is recorded only after the loop, so every unit is compared against the same
    // earlier value.
    m_boundDeletions = GlImage::Deletions();
}
