/*
 * Declares the state one render pass stores, the enums that state uses, and text conversions for
 * those enums. A RenderPass is a named Resource that only holds values: cull, sort and fill mode,
 * depth, blend, scissor and stencil settings, material colours, and a vertex and a fragment
 * shader. Every setter stores its argument as given and checks nothing against the other settings.
 * Passes are copied through the copy constructor or clone and are never assigned, and they are
 * written and read through serialize and deserialize.
 */
#pragma once
// Fixed-function state and the two shaders of one way of drawing.
#include "V3D_FragmentShaderBase.h"
#include "V3D_Math.h"
#include "V3D_Ptr.h"
#include "V3D_Resource.h"
#include "V3D_VertexShaderBase.h"

#include <cstdint>
#include <string>

namespace Vantor3D {

// NONE culls no faces. The shadow passes depend on this, because they must reach a volume's quads
// of both windings.
enum CullMode : int32_t {
    CULLMODE_ACW = 0,
    CULLMODE_CW = 1,
    CULLMODE_NONE = 2,
};

enum FillMode : int32_t {
    FILLMODE_POINT = 0,
    FILLMODE_WIREFRAME = 1,
    FILLMODE_SOLID = 2,
};

// The values run from 0 to 11 with no member for unset. None of the default passes the manager
// builds sets a sort mode.
enum SortMode : int32_t {
    SORTMODE_PORTAL = 0,
    SORTMODE_OPAQUE = 1,
    SORTMODE_TRANSPARENT = 2,
    SORTMODE_UNDERWATER = 3,
    SORTMODE_FOG = 4,
    SORTMODE_FOG1 = 5,
    SORTMODE_FOG2 = 6,
    SORTMODE_NEAREST = 7,
    SORTMODE_ADDITIVE = 8,
    SORTMODE_ADDITIVE1 = 9,
    SORTMODE_ADDITIVE2 = 10,
    SORTMODE_STENCIL_SHADOW = 11,
};

// ZERO is 0 and ONE is 9. With ONE as both the source and the destination factor, incoming colour
// is added onto the target; the overlay, font, point light and shadow passes use that pair.
enum BlendFactor : int32_t {
    BLENDFACTOR_ZERO = 0,
    BLENDFACTOR_SRCALPHA = 1,
    BLENDFACTOR_DSTALPHA = 2,
    BLENDFACTOR_INVSRCALPHA = 3,
    BLENDFACTOR_INVDSTALPHA = 4,
    BLENDFACTOR_SRCCOLOR = 5,
    BLENDFACTOR_DSTCOLOR = 6,
    BLENDFACTOR_INVSRCCOLOR = 7,
    BLENDFACTOR_INVDSTCOLOR = 8,
    BLENDFACTOR_ONE = 9,
};

// Numbering starts at 1, so a zeroed value matches no member.
enum StencilFunction : int32_t {
    STENCILFUNC_PASS = 1,
    STENCILFUNC_FAIL = 2,
    STENCILFUNC_LESS = 3,
    STENCILFUNC_LESSEQUAL = 4,
    STENCILFUNC_EQUAL = 5,
    STENCILFUNC_NOTEQUAL = 6,
    STENCILFUNC_GREATER = 7,
    STENCILFUNC_GREATEREQUAL = 8,
};

// Each member is a distinct single bit from 1 to 128. As with the functions, no member is 0.
enum StencilOperation : int32_t {
    STENCILOP_DEC = 1,
    STENCILOP_DEC_SAT = 2,
    STENCILOP_INC = 4,
    STENCILOP_INC_SAT = 8,
    STENCILOP_INV = 16,
    STENCILOP_KEEP = 32,
    STENCILOP_REPLACE = 64,
    STENCILOP_ZERO = 128,
};

// Blend factors, stencil functions and stencil operations convert in both directions so they can
// be written as text and read back. Cull, sort and fill modes have only a to-string conversion.
std::string BlendFactorToString(BlendFactor factor);
BlendFactor BlendFactorFromString(const std::string& text);
std::string StencilFunctionToString(StencilFunction function);
StencilFunction StencilFunctionFromString(const std::string& text);
std::string StencilOperationToString(StencilOperation operation);
StencilOperation StencilOperationFromString(const std::string& text);
std::string CullModeToString(CullMode mode);
std::string SortModeToString(SortMode mode);
std::string FillModeToString(FillMode mode);

// Stores settings only. For example, stencil operations keep their values while stencil is
// disabled, which is how the PointShadowZFail pass is left.
class RenderPass : public Resource {
public:
    explicit RenderPass(const std::string& name);
    RenderPass(const RenderPass& other);
    // With assignment deleted, an existing pass cannot be overwritten wholesale. A new pass comes
    // from the copy constructor or clone.
    RenderPass& operator=(const RenderPass&) = delete;
    ~RenderPass() override = default;

    // Takes a name for the new pass. The manager builds each variant this way and then changes
    // only the settings that differ from the base.
    Ptr<RenderPass> clone(const std::string& name) const;

    void serialize(Serializer& serializer) override;
    void deserialize(Deserializer& deserializer) override;

    void setFlag(bool flag) { m_flag = flag; }
    bool getFlag() const { return m_flag; }

    // Either shader may be an empty Ptr. The manager stores whatever the shader manager returns
    // for a name, including nothing.
    Ptr<VertexShaderBase> getVertexShader() const { return m_vertexShader; }
    Ptr<FragmentShaderBase> getFragmentShader() const { return m_fragmentShader; }
    void setVertexShader(Ptr<VertexShaderBase> shader) { m_vertexShader = shader; }
    void setFragmentShader(Ptr<FragmentShaderBase> shader) { m_fragmentShader = shader; }

    CullMode getCullMode() const { return m_cullMode; }
    void setCullMode(CullMode mode) { m_cullMode = mode; }
    SortMode getSortMode() const { return m_sortMode; }
    void setSortMode(SortMode mode) { m_sortMode = mode; }
    FillMode getFillMode() const { return m_fillMode; }
    void setFillMode(FillMode mode) { m_fillMode = mode; }

    bool isDepthEnabled() const { return m_depthEnabled; }
    void setDepthEnabled(bool enabled) { m_depthEnabled = enabled; }
    bool isDepthWriteEnabled() const { return m_depthWriteEnabled; }
    void setDepthWriteEnabled(bool enabled) { m_depthWriteEnabled = enabled; }
    uint32_t getColorWriteMask() const { return m_colorWriteMask; }
    void setColorWriteMask(uint32_t mask) { m_colorWriteMask = mask; }

    bool isBlendEnabled() const { return m_blendEnabled; }
    void setBlendEnabled(bool enabled) { m_blendEnabled = enabled; }
    BlendFactor getSourceBlend() const { return m_sourceBlend; }
    void setSourceBlend(BlendFactor factor) { m_sourceBlend = factor; }
    BlendFactor getDestinationBlend() const { return m_destinationBlend; }
    void setDestinationBlend(BlendFactor factor) { m_destinationBlend = factor; }

    bool isScissorEnabled() const { return m_scissorEnabled; }
    void setScissorEnabled(bool enabled) { m_scissorEnabled = enabled; }
    bool isStencilEnabled() const { return m_stencilEnabled; }
    void setStencilEnabled(bool enabled) { m_stencilEnabled = enabled; }
    // The shadow passes enable this flag together with both sets of stencil operations below: INC
    // in the plain set and DEC in the Acw set.
    bool isTwoSidedStencilEnabled() const { return m_twoSidedStencilEnabled; }
    void setTwoSidedStencilEnabled(bool enabled) { m_twoSidedStencilEnabled = enabled; }
    StencilFunction getStencilFunction() const { return m_stencilFunction; }
    void setStencilFunction(StencilFunction function) { m_stencilFunction = function; }

    StencilOperation getStencilFail() const { return m_stencilFail; }
    void setStencilFail(StencilOperation operation) { m_stencilFail = operation; }
    StencilOperation getStencilDepthFail() const { return m_stencilDepthFail; }
    void setStencilDepthFail(StencilOperation operation) { m_stencilDepthFail = operation; }
    StencilOperation getStencilPass() const { return m_stencilPass; }
    void setStencilPass(StencilOperation operation) { m_stencilPass = operation; }
    // A second fail, depth-fail and pass operation, kept apart from the three above. Each set is
    // stored independently.
    StencilOperation getAcwStencilFail() const { return m_acwStencilFail; }
    void setAcwStencilFail(StencilOperation operation) { m_acwStencilFail = operation; }
    StencilOperation getAcwStencilDepthFail() const { return m_acwStencilDepthFail; }
    void setAcwStencilDepthFail(StencilOperation operation) { m_acwStencilDepthFail = operation; }
    StencilOperation getAcwStencilPass() const { return m_acwStencilPass; }
    void setAcwStencilPass(StencilOperation operation) { m_acwStencilPass = operation; }

    // PointPhong compares EQUAL against reference 0.
    uint32_t getStencilReference() const { return m_stencilReference; }
    void setStencilReference(uint32_t reference) { m_stencilReference = reference; }
    uint32_t getStencilMask() const { return m_stencilMask; }
    void setStencilMask(uint32_t mask) { m_stencilMask = mask; }
    uint32_t getStencilWriteMask() const { return m_stencilWriteMask; }
    void setStencilWriteMask(uint32_t mask) { m_stencilWriteMask = mask; }

    // These colours belong to the pass itself. PointPhong sets ambient to (0,0,0,0) and diffuse to
    // (1,1,1,1).
    Color4 getAmbient() const { return m_ambient; }
    void setAmbient(const Color4& color) { m_ambient = color; }
    Color4 getDiffuse() const { return m_diffuse; }
    void setDiffuse(const Color4& color) { m_diffuse = color; }
    Color4 getSpecular() const { return m_specular; }
    void setSpecular(const Color4& color) { m_specular = color; }
    Color4 getEmissive() const { return m_emissive; }
    void setEmissive(const Color4& color) { m_emissive = color; }
    float getShininess() const { return m_shininess; }
    void setShininess(float shininess) { m_shininess = shininess; }

private:
    bool m_flag;
    Ptr<VertexShaderBase> m_vertexShader;
    Ptr<FragmentShaderBase> m_fragmentShader;
    CullMode m_cullMode;
    SortMode m_sortMode;
    FillMode m_fillMode;
    bool m_depthEnabled;
    bool m_depthWriteEnabled;
    uint32_t m_colorWriteMask;
    bool m_blendEnabled;
    BlendFactor m_sourceBlend;
    BlendFactor m_destinationBlend;
    bool m_scissorEnabled;
    bool m_stencilEnabled;
    bool m_twoSidedStencilEnabled;
    StencilFunction m_stencilFunction;
    StencilOperation m_stencilFail;
    StencilOperation m_stencilDepthFail;
    StencilOperation m_stencilPass;
    StencilOperation m_acwStencilFail;
    StencilOperation m_acwStencilDepthFail;
    StencilOperation m_acwStencilPass;
    uint32_t m_stencilReference;
    uint32_t m_stencilMask;
    uint32_t m_stencilWriteMask;
    Color4 m_ambient;
    Color4 m_diffuse;
    Color4 m_specular;
    Color4 m_emissive;
    float m_shininess;
};

}
