/*
 * Maps render-state enums to the names used in files, and implements RenderPass, which bundles
 * cull, sort, fill, depth, blend and stencil state with material colours and two shaders. Writing
 * turns enums into names through the tables below, and reading looks names up in the same tables.
 * On reading, unknown cull, sort and fill modes fall back to defaults, while unknown blend factors
 * and stencil names throw. clone copies every setting except the flag and shares the shader
 * objects.
 */
#include "V3D_RenderPass.h"

#include "V3D_EngineBase.h"
#include "V3D_Factory.h"
#include "V3D_Log.h"
#include "V3D_Serialization.h"

namespace Vantor3D {

namespace {

// One table row; lookups scan the rows in order and stop at the first match.
struct NamedValue {
    int32_t value;
    std::string name;
};

// Each table is searched both ways: value to name when writing, name to value when reading.
const NamedValue g_cullModes[] = {{CULLMODE_ACW, "acw"}, {CULLMODE_CW, "cw"}, {CULLMODE_NONE, "none"}};

const NamedValue g_fillModes[] = {
    {FILLMODE_POINT, "point"}, {FILLMODE_WIREFRAME, "wireframe"}, {FILLMODE_SOLID, "solid"}};

// 9 has no name in files; "additeve2" is the name the files use for 10.
const NamedValue g_sortModes[] = {
    {SORTMODE_PORTAL, "portal"},     {SORTMODE_OPAQUE, "opaque"},   {SORTMODE_TRANSPARENT, "transparent"},
    {SORTMODE_UNDERWATER, "underwater"}, {SORTMODE_FOG, "fog"},     {SORTMODE_FOG1, "fog1"},
    {SORTMODE_FOG2, "fog2"},         {SORTMODE_NEAREST, "nearest"}, {SORTMODE_ADDITIVE, "additive"},
    {SORTMODE_ADDITIVE2, "additeve2"}, {SORTMODE_STENCIL_SHADOW, "stencil_shadow"}};

const NamedValue g_blendFactors[] = {
    {BLENDFACTOR_ZERO, "zero"},           {BLENDFACTOR_SRCALPHA, "srcalpha"},
    {BLENDFACTOR_DSTALPHA, "dstalpha"},   {BLENDFACTOR_INVSRCALPHA, "invsrcalpha"},
    {BLENDFACTOR_INVDSTALPHA, "invdstalpha"}, {BLENDFACTOR_SRCCOLOR, "srccolor"},
    {BLENDFACTOR_DSTCOLOR, "dstcolor"},   {BLENDFACTOR_INVSRCCOLOR, "invsrccolor"},
    {BLENDFACTOR_INVDSTCOLOR, "invdstcolor"}, {BLENDFACTOR_ONE, "one"}};

const NamedValue g_stencilFunctions[] = {
    {STENCILFUNC_PASS, "pass"},       {STENCILFUNC_FAIL, "fail"},
    {STENCILFUNC_LESS, "less_than"},  {STENCILFUNC_LESSEQUAL, "less_than_or_equal"},
    {STENCILFUNC_EQUAL, "equal"},     {STENCILFUNC_NOTEQUAL, "not_equal"},
    {STENCILFUNC_GREATER, "greater_than"}, {STENCILFUNC_GREATEREQUAL, "greater_than_or_equal"}};

const NamedValue g_stencilOperations[] = {
    {STENCILOP_DEC, "dec"}, {STENCILOP_DEC_SAT, "dec_sat"}, {STENCILOP_INC, "inc"},   {STENCILOP_INC_SAT, "inc_sat"},
    {STENCILOP_INV, "inv"}, {STENCILOP_KEEP, "keep"},       {STENCILOP_REPLACE, "replace"}, {STENCILOP_ZERO, "zero"}};

// Returns a pointer into the static table, valid for the whole run, or nullptr when no row holds
// value.
template <size_t N> const std::string* FindName(const NamedValue (&table)[N], int32_t value)
{
    for (const NamedValue& entry : table)
        if (entry.value == value)
            return &entry.name;
    return nullptr;
}

// The compare is exact and case-sensitive, so "CW" does not match "cw"; an empty name matches no
// row in any table here.
template <size_t N> const int32_t* FindValue(const NamedValue (&table)[N], const std::string& name)
{
    for (const NamedValue& entry : table)
        if (entry.name == name)
            return &entry.value;
    return nullptr;
}

// If execution passes the assert, a value without a row yields an empty string, as sort mode 9
// does.
template <size_t N> std::string NameOrEmpty(const NamedValue (&table)[N], int32_t value)
{
    const std::string* name = FindName(table, value);
    V3D_ASSERT(name);
    return name ? *name : std::string();
}

// Wraps readValue so that a string read can be used inside an expression.
std::string ReadText(Deserializer& deserializer, const std::string& key, const std::string& fallback)
{
    std::string text;
    deserializer.readValue(key, text, fallback);
    return text;
}

// Reads as unsigned long and cuts the value to 32 bits, so 4294967296 becomes 0 while 4294967295
// stays 0xFFFFFFFF.
uint32_t ReadUnsigned(Deserializer& deserializer, const std::string& key, unsigned long fallback)
{
    unsigned long value = 0;
    deserializer.readValue(key, value, fallback);
    return static_cast<uint32_t>(value);
}

}

std::string BlendFactorToString(BlendFactor factor)
{
    return NameOrEmpty(g_blendFactors, factor);
}

// Unknown names throw GeneralException; unlike cull, sort and fill modes, there is no default.
BlendFactor BlendFactorFromString(const std::string& text)
{
    const int32_t* value = FindValue(g_blendFactors, text);
    if (!value)
        V3D_THROW(GeneralException, "Unknown blendfactor");
    return BlendFactor(*value);
}

std::string StencilFunctionToString(StencilFunction function)
{
    return NameOrEmpty(g_stencilFunctions, function);
}

StencilFunction StencilFunctionFromString(const std::string& text)
{
    const int32_t* value = FindValue(g_stencilFunctions, text);
    if (!value)
        V3D_THROW(GeneralException, "Unknown stencil function");
    return StencilFunction(*value);
}

std::string StencilOperationToString(StencilOperation operation)
{
    const std::string* name = FindName(g_stencilOperations, operation);
    V3D_ASSERT(name);
    // Falls back to "keep" rather than an empty string, so every written operation names a row the
    // reader accepts.
    return name ? *name : std::string("keep");
}

StencilOperation StencilOperationFromString(const std::string& text)
{
    const int32_t* value = FindValue(g_stencilOperations, text);
    if (!value)
        V3D_THROW(GeneralException, "Unknown stencil operation");
    return StencilOperation(*value);
}

std::string CullModeToString(CullMode mode)
{
    return NameOrEmpty(g_cullModes, mode);
}

std::string SortModeToString(SortMode mode)
{
    return NameOrEmpty(g_sortModes, mode);
}

std::string FillModeToString(FillMode mode)
{
    return NameOrEmpty(g_fillModes, mode);
}

// Some defaults differ from deserialize's fallbacks. A fresh pass has destination blend ZERO and
// full stencil masks, while a file lacking DSTBLEND, STENCILMASK or STENCILWRITEMASK gets ONE and
// 0.
RenderPass::RenderPass(const std::string& name)
    : Resource(name, RESOURCETYPE_RENDERPASS),
      m_flag(true),
      m_cullMode(CULLMODE_ACW),
      m_sortMode(SORTMODE_ADDITIVE),
      m_fillMode(FILLMODE_SOLID),
      m_depthEnabled(true),
      m_depthWriteEnabled(true),
      m_colorWriteMask(0xFFFFFFFF),
      m_blendEnabled(false),
      m_sourceBlend(BLENDFACTOR_ONE),
      m_destinationBlend(BLENDFACTOR_ZERO),
      m_scissorEnabled(false),
      m_stencilEnabled(false),
      m_twoSidedStencilEnabled(false),
      m_stencilFunction(STENCILFUNC_PASS),
      m_stencilFail(STENCILOP_KEEP),
      m_stencilDepthFail(STENCILOP_KEEP),
      m_stencilPass(STENCILOP_KEEP),
      m_acwStencilFail(STENCILOP_KEEP),
      m_acwStencilDepthFail(STENCILOP_KEEP),
      m_acwStencilPass(STENCILOP_KEEP),
      m_stencilReference(0),
      m_stencilMask(0xFFFFFFFF),
      m_stencilWriteMask(0xFFFFFFFF),
      m_ambient(0, 0, 0, 0),
      m_diffuse(0, 0, 0, 0),
      m_specular(0, 0, 0, 0),
      m_emissive(0, 0, 0, 0),
      m_shininess(1.0f)
{
}

// m_flag is reset to true rather than copied; the shader Ptrs are copied, so both passes use the
// same shader objects.
RenderPass::RenderPass(const RenderPass& other)
    : Resource(other),
      m_flag(true),
      m_vertexShader(other.m_vertexShader),
      m_fragmentShader(other.m_fragmentShader),
      m_cullMode(other.m_cullMode),
      m_sortMode(other.m_sortMode),
      m_fillMode(other.m_fillMode),
      m_depthEnabled(other.m_depthEnabled),
      m_depthWriteEnabled(other.m_depthWriteEnabled),
      m_colorWriteMask(other.m_colorWriteMask),
      m_blendEnabled(other.m_blendEnabled),
      m_sourceBlend(other.m_sourceBlend),
      m_destinationBlend(other.m_destinationBlend),
      m_scissorEnabled(other.m_scissorEnabled),
      m_stencilEnabled(other.m_stencilEnabled),
      m_twoSidedStencilEnabled(other.m_twoSidedStencilEnabled),
      m_stencilFunction(other.m_stencilFunction),
      m_stencilFail(other.m_stencilFail),
      m_stencilDepthFail(other.m_stencilDepthFail),
      m_stencilPass(other.m_stencilPass),
      m_acwStencilFail(other.m_acwStencilFail),
      m_acwStencilDepthFail(other.m_acwStencilDepthFail),
      m_acwStencilPass(other.m_acwStencilPass),
      m_stencilReference(other.m_stencilReference),
      m_stencilMask(other.m_stencilMask),
      m_stencilWriteMask(other.m_stencilWriteMask),
      m_ambient(other.m_ambient),
      m_diffuse(other.m_diffuse),
      m_specular(other.m_specular),
      m_emissive(other.m_emissive),
      m_shininess(other.m_shininess)
{
}

Ptr<RenderPass> RenderPass::clone(const std::string& name) const
{
    // The copy carries the source's name until setName replaces it; the original pass is
    // untouched.
    Ptr<RenderPass> copy(new RenderPass(*this));
    copy->setName(name);
    return copy;
}

void RenderPass::deserialize(Deserializer& d)
{
    std::string name;
    // NAME is optional; without it the pass keeps its current name.
    if (d.getAttribute("NAME", name))
        setName(name);

    // A missing key and an unknown name both end in the default. For example, "CW" or no CULLMODE
    // at all gives anticlockwise culling plus a log line.
    const std::string cull = ReadText(d, "CULLMODE", std::string());
    if (const int32_t* value = FindValue(g_cullModes, cull)) {
        m_cullMode = CullMode(*value);
    } else {
        LogMessage("Unknown cullmode. Reverting to anti-clockwise");
        m_cullMode = CULLMODE_ACW;
    }
    const std::string sort = ReadText(d, "SORTMODE", std::string());
    if (const int32_t* value = FindValue(g_sortModes, sort)) {
        m_sortMode = SortMode(*value);
    } else {
        LogMessage("Unknown sortmode. Defaulting to additive.");
        m_sortMode = SORTMODE_ADDITIVE;
    }
    const std::string fill = ReadText(d, "FILLMODE", std::string());
    if (const int32_t* value = FindValue(g_fillModes, fill)) {
        m_fillMode = FillMode(*value);
    } else {
        LogMessage("Unknown fillmode. Defaulting to solid.");
        m_fillMode = FILLMODE_SOLID;
    }

    // Missing flags take the fallbacks given: depth test and depth write on, stencil and blending
    // off.
    d.readValue("DEPTH_ENABLED", m_depthEnabled, true);
    d.readValue("DEPTHWRITE_ENABLED", m_depthWriteEnabled, true);
    // The colour write mask is stored under COLORWRITE_ENABLED; its fallback sets all 32 bits,
    // matching the constructor.
    m_colorWriteMask = ReadUnsigned(d, "COLORWRITE_ENABLED", 4294967295UL);
    d.readValue("STENCIL_ENABLED", m_stencilEnabled, false);
    d.readValue("BLEND_ENABLED", m_blendEnabled, false);

    // These reads throw on unknown names. Fields assigned above stay changed, so a failed read
    // leaves the pass partly updated.
    m_sourceBlend = BlendFactorFromString(ReadText(d, "SRCBLEND", "one"));
    m_destinationBlend = BlendFactorFromString(ReadText(d, "DSTBLEND", "one"));
    m_stencilFail = StencilOperationFromString(ReadText(d, "STENCILFAIL", "keep"));
    m_stencilDepthFail = StencilOperationFromString(ReadText(d, "STENCILDEPTHFAIL", "keep"));
    m_stencilPass = StencilOperationFromString(ReadText(d, "STENCILPASS", "keep"));
    m_stencilFunction = StencilFunctionFromString(ReadText(d, "STENCILFUNCTION", "pass"));
    // The ACW stencil operations are not read here and keep their current values, although
    // serialize writes them as numbers.
    m_stencilReference = ReadUnsigned(d, "STENCILREFERENCE", 0);
    m_stencilMask = ReadUnsigned(d, "STENCILMASK", 0);
    m_stencilWriteMask = ReadUnsigned(d, "STENCILWRITEMASK", 0);

    // A missing shader element fails like a typeless one; the PASS element is never read as one.
    {
        const bool entered = d.beginElement("VERTEXSHADER", 0);
        std::string shaderName, type;
        if (entered) {
            d.getAttribute("NAME", shaderName);
            d.getAttribute("TYPE", type);
        }
        if (type.empty())
            V3D_ENFORCE(false, "No vertex shader type specified");
        // Only a TYPE equal to SHADERTYPENAME_DXHLSL picks the HLSL factory; any other non-empty
        // type makes a plain shader of that name.
        m_vertexShader = type == SHADERTYPENAME_DXHLSL ? GetFactory()->createVertexShaderHLSL(shaderName)
                                                       : GetFactory()->createVertexShader(shaderName);
        // The shader reads its own settings from inside the element before endElement closes it.
        m_vertexShader->deserialize(d);
        d.endElement();
    }
    {
        const bool entered = d.beginElement("FRAGMENTSHADER", 0);
        std::string shaderName, type;
        if (entered) {
            d.getAttribute("NAME", shaderName);
            d.getAttribute("TYPE", type);
        }
        if (type.empty())
            V3D_ENFORCE(false, "Fragment shader type was not specified.");
        m_fragmentShader = type == SHADERTYPENAME_DXHLSL ? GetFactory()->createFragmentShaderHLSL(shaderName)
                                                         : GetFactory()->createFragmentShader(shaderName);
        m_fragmentShader->deserialize(d);
        d.endElement();
    }

    // Colours and shininess are read after the shader elements are closed, so they come from the
    // pass level.
    d.readValue("AMBIENT", m_ambient);
    d.readValue("DIFFUSE", m_diffuse);
    d.readValue("SPECULAR", m_specular);
    d.readValue("EMISSIVE", m_emissive);
    d.getAttribute("SHININESS", m_shininess);
}

void RenderPass::serialize(Serializer& s)
{
    s.setAttribute("NAME", getName());
    // Modes are written as table names; a value without a row writes an empty string, which reads
    // back as the default mode.
    s.writeValue("CULLMODE", CullModeToString(m_cullMode));
    s.writeValue("SORTMODE", SortModeToString(m_sortMode));
    s.writeValue("FILLMODE", FillModeToString(m_fillMode));
    s.writeValue("DEPTH_ENABLED", m_depthEnabled);
    s.writeValue("DEPTHWRITE_ENABLED", m_depthWriteEnabled);
    // Masks and the reference are widened to unsigned long and read back through ReadUnsigned's
    // 32-bit cut.
    s.writeValue("COLORWRITE_ENABLED", static_cast<unsigned long>(m_colorWriteMask));
    s.writeValue("STENCIL_ENABLED", m_stencilEnabled);
    s.writeValue("BLEND_ENABLED", m_blendEnabled);
    s.writeValue("SRCBLEND", BlendFactorToString(m_sourceBlend));
    s.writeValue("DSTBLEND", BlendFactorToString(m_destinationBlend));
    s.writeValue("STENCILFUNCTION", StencilFunctionToString(m_stencilFunction));
    s.writeValue("STENCILFAIL", StencilOperationToString(m_stencilFail));
    s.writeValue("STENCILDEPTHFAIL", StencilOperationToString(m_stencilDepthFail));
    s.writeValue("STENCILPASS", StencilOperationToString(m_stencilPass));
    // The ACW stencil operations are written as enum numbers, not names.
    s.writeValue("ACWSTENCILFAIL", static_cast<unsigned long>(m_acwStencilFail));
    s.writeValue("ACWSTENCILDEPTHFAIL", static_cast<unsigned long>(m_acwStencilDepthFail));
    s.writeValue("ACWSTENCILPASS", static_cast<unsigned long>(m_acwStencilPass));
    s.writeValue("STENCILREFERENCE", static_cast<unsigned long>(m_stencilReference));
    s.writeValue("STENCILMASK", static_cast<unsigned long>(m_stencilMask));
    s.writeValue("STENCILWRITEMASK", static_cast<unsigned long>(m_stencilWriteMask));
    s.writeValue("AMBIENT", m_ambient);
    s.writeValue("DIFFUSE", m_diffuse);
    s.writeValue("SPECULAR", m_specular);
    s.writeValue("EMISSIVE", m_emissive);
    s.setAttribute("SHININESS", m_shininess);
    // The vertex shader's own form has no TYPE, the fragment shader's writes it.
    if (m_vertexShader) {
        s.beginElement("VERTEXSHADER");
        s.setAttribute("NAME", m_vertexShader->getName());
        // TYPE comes from ShaderTypeToString; deserialize compares it with SHADERTYPENAME_DXHLSL
        // to choose the factory.
        s.setAttribute("TYPE", ShaderTypeToString(m_vertexShader->getShaderType()));
        m_vertexShader->serialize(s);
        s.endElement();
    }
    if (m_fragmentShader) {
        s.beginElement("FRAGMENTSHADER");
        s.setAttribute("NAME", m_fragmentShader->getName());
        m_fragmentShader->serialize(s);
        s.endElement();
    }
}

}
