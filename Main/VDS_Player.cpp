/*
 * Holds the single player. It owns the layers and the music, keeps registered effects without
 * owning them, and finds either by name. Each frame it lets every layer, in creation order, fire
 * its events and update its effect.
 */
#include "VDS_Player.h"

#include "VDS_Effect.h"
#include "VDS_EffectLayer.h"
#include "V3D_DeletePointer.h"

#include <algorithm>
#include <cstring>

namespace Vantor3D {

Player& Player::getInstance()
{
    static Player instance;
    return instance;
}

Player::Player() : m_music(new Music) {}

Player::~Player()
{
    std::for_each(m_layers.begin(), m_layers.end(), DeletePointer<EffectLayer>);
    m_layers.clear();
    m_music.reset();
}

void Player::registerEffect(Effect* effect)
{
    // init runs before the effect is listed, so during init the effect cannot find itself by name.
    effect->init();
    m_effects.push_back(effect);
}

EffectLayer* Player::addLayer(const char* name)
{
    EffectLayer* layer = new EffectLayer(name);
    m_layers.push_back(layer);
    return layer;
}

EffectLayer* Player::getLayer(const char* name)
{
    for (EffectLayer* layer : m_layers)
        if (std::strcmp(layer->getName(), name) == 0)
            return layer;
    return nullptr;
}

Effect* Player::getEffect(const char* name)
{
    for (Effect* effect : m_effects)
        if (std::strcmp(effect->getName(), name) == 0)
            return effect;
    return nullptr;
}

float Player::getTime()
{
    return m_music->getPosition();
}

void Player::update()
{
    for (EffectLayer* layer : m_layers) {
        layer->processEvents();
        layer->updateEffect();
    }
}

}
