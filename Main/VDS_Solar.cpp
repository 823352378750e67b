/*
 * Draws the turning Solar picture. update fades it in over the first second, turns it by speed
 * times the time since the previous update, and draws the quad.
 */
#include "VDS_Solar.h"

#include "VDS_OverlayQuad.h"
#include "V3D_EngineBase.h"
#include "V3D_Material.h"
#include "V3D_RendererBase.h"
#include "V3D_Surface.h"

#include <algorithm>

namespace Vantor3D {

Solar::Solar() : Effect("Solar"), m_speed(2.0f), m_rotation(0), m_prevTime(0)
{
    Ptr<Material> material = CreateOverlayMaterial("Solar", "Overlay3", "a_solar.png", "solar.jpg");
    material->setShininess(15);
    material->setAmbientColor(0.5f, 0.5f, 0.5f, 0.5f);
    material->setVar("kA", Color4(1, 1, 1, 1));
    m_quad = CreateOverlayQuad(1, material);
}

Solar::~Solar() = default;

void Solar::update(float time)
{
    Ptr<Material> material = m_quad->getMaterial();
    const float k = std::min(time, 1.0f);
    material->setVar("kA", Color4(k, k, k, k));
    // Adding up the steps keeps the angle continuous when setSpeed changes mid-run; at speed 2,
    // half a second turns it by -1 radian.
    m_rotation -= m_speed * (time - m_prevTime);
    Matrix3 turn;
    turn.setRotation(0, 0, m_rotation);
    Matrix4 transform;
    transform = turn;
    material->setVar("overlayTransform", transform);

    RendererBase* renderer = GetRenderer();
    renderer->beginScene();
    renderer->renderWithMaterialPass(*m_quad);
    renderer->endScene();
    // The first update measures its step from time 0.
    m_prevTime = time;
}

}
