/*
 * Flashes red splats. Each cue 1 swaps in the next of three splat textures and stamps the time,
 * and update draws the quad for half a second afterwards, fading it while it ripples.
 */
#include "VDS_Smerlap.h"

#include "VDS_EffectSupport.h"

#include "V3D_EngineBase.h"
#include "V3D_Material.h"
#include "V3D_RendererBase.h"
#include "V3D_Surface.h"
#include "V3D_TextureManager.h"

#include <cmath>

namespace Vantor3D {

Smerlap::Smerlap() : Effect("Smerlap"), m_splatIndex(0), m_hitTime(-1000)
{
    TextureManager* textures = GetTextureManager();
    m_splats[0] = textures->getTexture("a_splat01.png");
    m_splats[1] = textures->getTexture("a_splat02.png");
    m_splats[2] = textures->getTexture("a_splat03.png");
    m_quad = CreateOverlayQuad("Overlay3");
    Ptr<Material> material = m_quad->getMaterial();
    material->setTexture(0, m_splats[0]);
    material->setTexture(1, textures->getTexture("rood.png"));
    material->setVar("kA", Color4(1, 1, 1, 1));
}

Smerlap::~Smerlap() = default;

void Smerlap::sync(unsigned char code, float time)
{
    if (code != 1)
        return;
    // Wrapping before use cycles the splats 0, 1, 2, 0; between cues the stored index runs from 1
    // to 3.
    m_splatIndex = m_splatIndex % 3;
    m_quad->getMaterial()->setTexture(0, m_splats[m_splatIndex]);
    m_hitTime = time;
    ++m_splatIndex;
}

void Smerlap::update(float time)
{
    const float d = time - m_hitTime;
    if (!(d < 0.5f))
        return;
    // The ripple runs on the effect's own time, not the time since the cue.
    const float k = (1 - 2 * d) + 0.2f * std::cos(15 * time);
    m_quad->getMaterial()->setVar("kA", Color4(k, k, k, k));
    RendererBase* renderer = GetRenderer();
    renderer->beginScene();
    renderer->renderWithMaterialPass(*m_quad);
    renderer->endScene();
}

}
