#include "VDS_Timeline.h"

#include "VDS_CueList.h"
#include "VDS_EffectLayer.h"
#include "VDS_Outtro.h"
#include "VDS_Player.h"
#include "V3D_ExceptionBase.h"

using Vantor3D::EffectLayer;
using Vantor3D::Music;
using Vantor3D::Outtro;
using Vantor3D::Player;

namespace {

constexpr float OUTTRO_START = 136.1f;

bool MusicCarriesTheTimeline(float seconds)
{
    // The closing effect starts no earlier than its place and counts from its start.
    return Outtro::hasRunItsCourse(seconds - OUTTRO_START);
}

}

void LayOutTimeline()
{
    Player& player = Player::getInstance();
    EffectLayer* layer = player.addLayer("layer");
    EffectLayer* flits = player.addLayer("flits");
    EffectLayer* smerrig = player.addLayer("smerrig");
    EffectLayer* hulp = player.addLayer("hulp");

    // Cues first, so a cue and a start due in the same frame reach the effect still current.
    AddSyncEvents(layer);
    AddSyncEvents(flits);
    AddSyncEvents(smerrig);
    AddSyncEvents(hulp);

    // An effect stays current until the next start on its layer; a stop only marks time.
    flits->addEffect("PercussionFlits", 0.0f, 142.0f);
    smerrig->addEffect("Smerlap", 0.0f, 142.0f);
    layer->addEffect("Bloem", 0.0f, 26.999f);
    layer->addEffect("EnormBot", 27.0f, 54.479f);
    layer->addEffect("Greeble", 54.479f, 81.73f);
    layer->addEffect("IetsMinderBot", 81.731f, 5027.0f);
    layer->addEffect("Spikes", 108.96f, 27.0f);
    layer->addEffect("Outtro", OUTTRO_START, 6.0f);
}

void EnsureMusicLastsTheTimeline(Music& music)
{
    const float length = music.getLength();
    const bool lengthUnknown = length < 0;
    V3D_ENFORCE(lengthUnknown || MusicCarriesTheTimeline(length), "The music ends before the production does");
}
