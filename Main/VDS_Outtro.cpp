/*
 * Draws the closing frame. The background and credits go into a temporary buffer, the Solar
 * picture follows, and a blur chain then carries that buffer to the window. The constructor builds
 * both quads and the chain. sync records cue 4, which update turns into the Solar speed curve;
 * update also fades in the credits, blurs the frame and lowers the volume, all by effect time.
 */
#include "VDS_Outtro.h"

#include "VDS_EffectSupport.h"
#include "VDS_Player.h"
#include "V3D_BlurFilter.h"
#include "V3D_EngineBase.h"
#include "V3D_FinalOperator.h"
#include "V3D_Material.h"
#include "V3D_RenderTexture2D.h"
#include "V3D_RendererBase.h"
#include "V3D_StartOperator.h"
#include "V3D_Surface.h"
#include "V3D_TextureManager.h"
#include "windows.h"

#include <algorithm>
#include <cmath>

namespace Vantor3D {

Outtro::Outtro() : Effect("Outtro"), m_cueSeen(false), m_cueTime(0)
{
    Ptr<Material> credits = CreateOverlayMaterial("Solar", "Overlay3", "a_credits.png", "bruin.png");
    credits->setShininess(15);
    credits->setAmbientColor(0.5f, 0.5f, 0.5f, 0.5f);
    credits->setVar("kA", Color4(1, 1, 1, 1));
    m_creditsQuad = CreateOverlayQuad(1, credits);

    Ptr<Material> back = CreateOverlayMaterial("Back", "Overlay2", "background.jpg");
    back->setVar("overlayTransform", Matrix4());
    back->setVar("lightAmbient", Color4(1, 1, 1, 1));
    m_backQuad = CreateOverlayQuad(1, back);

    m_startOperator.reset(new StartOperator);
    m_blur.reset(new BlurFilter);
    m_blur->setInput(m_startOperator.dumb());
    m_blur->setScale(0);
    m_finalOperator.reset(new FinalOperator(GetEngine().getRenderWindow()));
    m_finalOperator->setInput(m_blur.dumb());
}

Outtro::~Outtro() = default;

void Outtro::sync(unsigned char code, float time)
{
    if (code != 4)
        return;
    m_cueSeen = true;
    m_cueTime = time;
}

void Outtro::update(float time)
{
    // Posted again every frame until the message loop takes it.
    if (hasRunItsCourse(time))
        PostQuitMessage(0);
    // The blur scale grows by one per second after 3 s, so it is 2 at 5 s.
    if (time > 3)
        m_blur->setScale(time - 3);

    Ptr<Material> credits = m_creditsQuad->getMaterial();
    // Credit alpha rises from 0 at 1 s to 1 at 2 s and stays there.
    const float c = std::min(time - 1, 1.0f);
    credits->setVar("kA", Color4(c, c, c, c));
    credits->setVar("overlayTransform", Matrix4());

    m_solar.setSpeed(2.0f);
    if (m_cueSeen) {
        const float d = std::min(0.5f * (time - m_cueTime), 1.0f);
        // The cue drops the speed to about 1.41; it then climbs back to 2 over two seconds as d
        // runs from 0 to 1.
        m_solar.setSpeed(2 * std::sin(PI / 4 + d * PI / 4));
    }

    RendererBase* renderer = GetRenderer();
    Ptr<RenderTexture2D> buffer = GetTextureManager()->getTemporaryBuffer();
    renderer->setRenderTarget(buffer);
    renderer->beginScene();
    renderer->clear();
    renderer->renderWithMaterialPass(*m_backQuad);
    renderer->renderWithMaterialPass(*m_creditsQuad);
    renderer->endScene();
    m_solar.update(time);
    renderer->beginScene();
    m_startOperator->setBuffer(buffer);
    m_finalOperator->execute();
    renderer->endScene();

    // The volume falls by 0.15 per second, to 0.4 at 4 s, and holds at 0.1 from 6 s on.
    Player::getInstance().getMusic().setVolume(std::max(1 - 0.15f * time, 0.1f));
}

}
