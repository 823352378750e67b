#pragma once
// The production's timeline: its four layers, the cue list on each, and where every
// effect starts and stops. The effects must be registered with the player first.

void LayOutTimeline();
