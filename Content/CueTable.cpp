/*
 * Collects the production's cues: AddSyncEvents fills a temporary effect layer, and only its sync
 * events are kept, each as a code and time.
 */
#include "CueTable.h"

#include "VDS_CueList.h"
#include "VDS_EffectLayer.h"

namespace Content {

std::vector<Cue> ProductionCues()
{
    Vantor3D::EffectLayer layer("cues");
    AddSyncEvents(&layer);
    std::vector<Cue> cues;
    for (const Vantor3D::Event& event : layer.getEvents())
        if (event.getType() == Vantor3D::Sync)
            cues.push_back({event.getSyncParam(), event.getTime()});
    return cues;
}

} // namespace Content
