#pragma once
// The production's timeline: its four layers, the cue list on each, and where every
// effect starts and stops. The effects must be registered with the player first.

namespace Vantor3D {
class Music;
}

void LayOutTimeline();

// Every time is read from the music, so music that ends before the closing effect quits the
// program would hold the production on one frame for ever. Throws when the stream's length
// shows it too short; a damaged file may not show it.
void EnsureMusicLastsTheTimeline(Vantor3D::Music& music);
