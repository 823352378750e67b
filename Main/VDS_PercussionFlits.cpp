/*
 * Flashes a khaki overlay. sync stamps each cue 0, and update draws the quad only in the 0.2 s
 * after it, with brightness falling from 1 to 0.
 */
#include "VDS_PercussionFlits.h"

#include "VDS_EffectSupport.h"

#include "V3D_EngineBase.h"
#include "V3D_Material.h"
#include "V3D_RendererBase.h"
#include "V3D_Surface.h"
#include "V3D_TextureManager.h"

namespace Vantor3D {

// The hit time starts far in the past, so nothing is drawn before the first cue.
PercussionFlits::PercussionFlits() : Effect("PercussionFlits"), m_hitTime(-10000)
{
    m_quad = CreateOverlayQuad("Overlay");
    Ptr<Material> material = m_quad->getMaterial();
    material->setTexture(0, GetTextureManager()->getTexture("kahki.png"));
    material->setVar("lightAmbient", Color4(0, 0, 0, 0));
}

PercussionFlits::~PercussionFlits() = default;

void PercussionFlits::sync(unsigned char code, float time)
{
    if (code == 0)
        m_hitTime = time;
}

void PercussionFlits::update(float time)
{
    const float d = time - m_hitTime;
    if (!(d <= 0.2f))
        return;
    // k is 1 at the cue, 0.5 after 0.1 s and 0 at 0.2 s.
    const float k = 1 - 5 * d;
    m_quad->getMaterial()->setVar("lightAmbient", Color4(k, k, k, k));
    RendererBase* renderer = GetRenderer();
    renderer->beginScene();
    renderer->renderWithMaterialPass(*m_quad);
    renderer->endScene();
}

}
