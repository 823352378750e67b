#include "VDS_Player.h"

#include "VDS_Effect.h"
#include "VDS_EffectLayer.h"
#include "V3D_DeletePointer.h"
#include "V3D_ExceptionBase.h"
#include "bass.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace Vantor3D {

Music::Music() : m_handle(0) {}

Music::~Music()
{
    BASS_Free();
}

void Music::load(const char* fileName)
{
    BASS_Init(1, 44100, 0, nullptr, nullptr);
    m_handle = BASS_StreamCreateFile(FALSE, fileName, 0, 0, 0x40000);
    V3D_ENFORCE(m_handle != 0, "Unable to create music stream");
}

void Music::play()
{
    V3D_ENFORCE(BASS_StreamPlay(m_handle, FALSE, 0), "Unable to play music stream");
}

void Music::setVolume(float volume)
{
    const DWORD value = DWORD(volume * 100.0);
    V3D_ENFORCE(BASS_SetConfig(BASS_CONFIG_GVOL_STREAM, value), "Unable to set music volume");
}

float Music::getPosition()
{
    if (m_positionSource)
        return m_positionSource();
    if (m_handle == 0)
        return 0.0f;
    QWORD position = BASS_ChannelGetPosition(m_handle);
    if (int64_t(position) < 0)
        position = 0;
    return float(BASS_ChannelBytes2Seconds(m_handle, position));
}

void Music::setPositionSource(PositionSource source)
{
    m_positionSource = std::move(source);
}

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
