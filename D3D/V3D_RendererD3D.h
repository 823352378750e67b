/*
 * Holds the renderer's shared per-frame state in members that the setters write and the constant,
 * sampler and draw helpers read, so each helper sees whatever was set last: the current pass,
 * light, camera and material, plus the three matrices. The matrix setters only store their value.
 * The values reach shaders through the string keys declared here, which are matched against what
 * each shader declares. The constant helpers need a current render pass before they are called.
 * Surface and subsurface pointers are kept in two sets alongside the device buffers.
 */
#pragma once
// The Direct3D 9 renderer: owns the device and draws a frame as an ambient pass followed,
// per visible light, by a stencil shadow pass and an additive lighting pass. The members are
// defined by concern: V3D_RendererD3D.cpp (device, frame, passes, render states),
// ...Upload.cpp (surface buffers), ...Draw.cpp (streams and draws), ...Constants.cpp,
// ...Samplers.cpp and ...Shot.cpp (screenshots).
#include "V3D_D3DEnumMapping.h"
#include "V3D_Math.h"
#include "V3D_RendererBase.h"
#include "V3D_Var.h"
#include "d3d9.h"

#include <string>
#include <unordered_set>
#include <vector>

namespace Vantor3D {

class BufferManagerD3D;
class FragmentShaderBase;
class IndexArray;
class RenderPass;
class ShaderBase;
class ShadowVolume;
struct SurfaceArraysD3D;
struct SurfaceD3D;
class TextureLayer;
class Viewport;

// Stored in m_passPhase and returned by getPassPhase; the numeric values are fixed, from 0 for the
// ambient phase to 3 for none.
enum RenderPhase : int32_t {
    PHASE_AMBIENT = 0,
    PHASE_SHADOW = 1,
    PHASE_LIGHTING = 2,
    PHASE_NONE = 3,
};

// The automatic shader inputs, set only where a shader declares them.
extern const std::string SHADERCONST_PROJVIEWTRANSFORM;
extern const std::string SHADERCONST_VIEWWORLDTRANSFORM;
extern const std::string SHADERCONST_TRANSFORM;
extern const std::string SHADERCONST_WORLDTRANSFORM;
extern const std::string SHADERCONST_VIEWTRANSFORM;
extern const std::string SHADERCONST_OSVIEWPOSITION;
extern const std::string SHADERCONST_VIEWPOSITION;
extern const std::string SHADERCONST_OSLIGHTPOSITION;
extern const std::string SHADERCONST_EXTRUSIONFACTOR;
extern const std::string SHADERCONST_LIGHTPOSITION;
extern const std::string SHADERCONST_LIGHTDIFFUSE;
extern const std::string SHADERCONST_LIGHTSPECULAR;
extern const std::string SHADERCONST_LIGHTATTENUATION;
extern const std::string SHADERCONST_LIGHTSQUAREDATTENUATION;
extern const std::string SHADERCONST_LIGHTDIRECTION;
extern const std::string SHADERCONST_LIGHTAMBIENT;
extern const std::string SHADERCONST_KA;
extern const std::string SHADERCONST_KD;
extern const std::string SHADERCONST_KS;
extern const std::string SHADERCONST_SHININESS;
extern const std::string SAMPLER_AMBIENTMAP;
extern const std::string SAMPLER_DIFFUSEMAP;
extern const std::string SAMPLER_SPECULARMAP;
extern const std::string SAMPLER_NORMALMAP;
extern const std::string SAMPLER_REFLECTIONMAP;
extern const std::string SAMPLER_NORMALIZER;
extern const std::string SAMPLER_ATTENUATIONMAP;

class RendererD3D : public RendererBase {
public:
    // Makes the device from the engine's Direct3D object.
    explicit RendererD3D(AdapterBase* adapter);
    RendererD3D(AdapterBase* adapter, IDirect3D9* d3d);
    ~RendererD3D() override;

    void setRenderTarget(Ptr<RenderTarget> renderTarget) override;
    void initialize() override;
    void clear() override;
    void beginScene() override;
    void endScene() override;
    void present() override;
    void addLight(Light* light) override;
    void removeLight(Light* light) override;
    void setCamera(Camera* camera) override;
    void requestScreenshot() override;
    // The three matrix setters only store the value. Shaders see it when setTransformVariables
    // next runs, so a matrix set after that call leaves the uploaded constants unchanged until it
    // runs again.
    void setWorldMatrix(const Matrix4& matrix) override { m_worldMatrix = matrix; }
    void setViewMatrix(const Matrix4& matrix) override { m_viewMatrix = matrix; }
    void setProjectionMatrix(const Matrix4& matrix) override { m_projectionMatrix = matrix; }
    void renderSubSurface(SubSurface& subSurface) override;
    void drawSurface(Surface& surface) override;
    void renderScene(Scene* scene) override;
    void renderWithMaterialPass(Surface& surface) override;
    void releaseSubSurfaceBuffers(SubSurface& subSurface) override;
    void releaseSurfaceBuffers(Surface& surface) override;
    virtual void uploadSubSurface(SubSurface& subSurface);
    virtual void uploadSurface(Surface& surface);
    virtual void renderShadowVolume(ShadowVolume* volume);

    IDirect3DDevice9* getDevice() const { return m_device; }
    RenderPhase getPassPhase() const { return m_passPhase; }
    RenderPass* getCurrentPass() const { return m_currentPass; }
    Light* getCurrentLight() const { return m_currentLight; }
    float getExtrusionFactor() const { return m_extrusionFactor; }
    BufferManagerD3D* getBufferManager() const { return m_bufferManager; }
    bool isShotActive() const { return m_shotActive; }
    bool isShotRequested() const { return m_shotRequested; }

    void applyMaterial(Material* material);
    void setRenderPass(RenderPass& pass);
    void setRenderState(D3DRENDERSTATETYPE state, DWORD value);
    void setViewport(const Viewport& viewport);
    void setScissor(const Rect& rect);
    // The light set here is the one setTransformVariables reads for osLightPosition; with null,
    // that constant is not written.
    void setCurrentLight(Light* light) { m_currentLight = light; }
    void ambientPass();
    void shadowPass(Light* light);
    void lightingPass(Light* light);
    void clearStencil();
    void beginShot();
    void saveShot();
    void endShot();
    void createDevice();
    void createShadowDeclaration();

    void setStreams(Surface& surface);
    void setShadowStreams(Surface& surface);
    void setIndices(Surface& surface);
    void setSubSurfaceIndices(SubSurface& subSurface);
    void drawIndexed(Surface& surface, IndexArray& indices, int32_t type, PolygonType polygonType);

    // Both need a current render pass, and the variable is applied only if that pass's shader
    // declares its name with exactly the same type.
    void setVertexShaderVariable(const Var& var);
    void setFragmentShaderVariable(const Var& var);
    // Each overload wraps the value in a Var of that type, so it reaches a constant only if the
    // shader declared that type; for example, the float overload skips a constant declared as
    // vector4.
    void setVertexShaderConstant(const std::string& name, const Matrix4& value);
    void setVertexShaderConstant(const std::string& name, const Vector4& value);
    void setVertexShaderConstant(const std::string& name, const Vector3& value);
    void setVertexShaderConstant(const std::string& name, float value);
    // A colour goes to the fragment side as a four-component vector in r, g, b, a order.
    void setFragmentShaderConstant(const std::string& name, const Color4& value);
    void setFragmentShaderConstant(const std::string& name, float value);
    void setFragmentShaderConstant(const std::string& name, const Vector3& value);
    // Uploads the matrix products and the camera and light positions in world and object space,
    // reading the stored matrices, m_currentCamera and m_currentLight.
    void setTransformVariables();
    void setExtrusionVariable();
    void setLightVariables(Light* light);
    void setMaterialVariables(Material* material);
    void setTextureLayer(DWORD sampler, TextureLayer& layer);
    void clearTexture(DWORD sampler);
    Ptr<FragmentShaderBase> getFragmentShader() const;

private:
    // Holds the per-side device calls, matrix layout and failure texts; VertexSide and
    // FragmentSide are the two instances declared here, and one of them is passed to
    // setShaderVariable.
    struct ShaderSide;
    static const ShaderSide VertexSide;
    static const ShaderSide FragmentSide;
    void setShaderVariable(const ShaderBase& shader, const Var& var, const ShaderSide& side);
    void setPassSamplers();
    void setMaterialSamplers(Material* material);
    void setSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value, bool enforced, const char* message);
    void releaseShotSurfaces();
    // The surface's record, noted so that the renderer can detach it when it goes first.
    SurfaceD3D* surfaceRecord(Surface& surface);
    // The record's buffers and declaration, for a surface whose used-vertex count is set.
    void fillSurfaceRecord(Surface& surface, const SurfaceArraysD3D& arrays, SurfaceD3D* record);
    void releaseAllBuffers();

    // Returned by getPassPhase.
    RenderPhase m_passPhase;
    float m_lastFrameTime;
    IDirect3D9* m_d3d;
    IDirect3DDevice9* m_device;
    std::vector<Light*> m_lights;
    Camera* m_currentCamera;
    Material* m_currentMaterial;
    RenderPass* m_currentPass;
    Light* m_currentLight;
    BufferManagerD3D* m_bufferManager;
    Matrix4 m_worldMatrix;
    Matrix4 m_viewMatrix;
    Matrix4 m_projectionMatrix;
    IDirect3DSurface9* m_defaultSurface;
    IDirect3DSurface9* m_defaultDepthSurface;
    // The screenshot's colour and depth surfaces; m_shotRequested and m_shotActive below are
    // returned by isShotRequested and isShotActive.
    IDirect3DSurface9* m_shotSurface;
    IDirect3DSurface9* m_shotDepthSurface;
    bool m_shotRequested;
    bool m_shotActive;
    UINT m_shotWidth;
    UINT m_shotHeight;
    // Uploaded as the extrusionFactor constant by setExtrusionVariable and returned by
    // getExtrusionFactor.
    float m_extrusionFactor;
    Rect m_scissorRect;
    IDirect3DVertexDeclaration9* m_shadowDecl;
    Scene* m_currentScene;
    // As sets, they keep each surface or subsurface pointer at most once, however often it is
    // noted.
    std::unordered_set<Surface*> m_surfaces;
    std::unordered_set<SubSurface*> m_subSurfaces;
};

}
