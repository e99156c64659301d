#pragma once
// A named sprite clip of an animator controller: frames from one atlas shown at a frame rate, and
// events that call named operations of the animated object when playback passes their time.
#include "platform/scene/CallArg.h"

#include <string>
#include <vector>

namespace eng {

struct AnimationEvent {
    float time = 0;        // seconds of clip time, 0..length
    std::string function;  // the named operation sent to every component of the object
    CallArg argument;      // none, or one bool, int, float or string
};

struct AnimationClip {
    std::string name;
    std::vector<std::string> frames; // atlas frame names, in playing order
    float frameRate = 12;
    bool loop = true;
    std::vector<AnimationEvent> events; // sorted by time

    // Each frame is shown for 1 / frameRate seconds.
    float length() const { return frames.empty() ? 0.0f : float(frames.size()) / frameRate; }
    // The frame index shown at a clip time (already wrapped for loops, clamped for others).
    int frameAt(float clipTime) const {
        if (frames.empty()) return -1;
        int i = int(clipTime * frameRate + 1e-4f); // a time exactly on a frame shows that frame
        if (i < 0) i = 0;
        if (i >= int(frames.size())) i = int(frames.size()) - 1;
        return i;
    }
};

} // namespace eng
