/*
 * Reads a sound effect, one parameter a line, into an SfxParams whose unmentioned fields keep
 * their defaults. Each line is offered to ToneParams::parseLine first and then matched against the
 * names here, where a repeated name overwrites the earlier value. Checks on the whole set wait
 * until the last line is read.
 */
#include "SfxParams.h"

#include "../common/TextSource.h"

namespace sfxgen {

SfxParams SfxParams::parse(const toolsrc::TextSource& src) {
    SfxParams p;
    bool any = false;
    for (const auto& l : src.lines()) {
        if (toolsrc::TextSource::isBlankOrComment(l.text)) continue;
        auto w = toolsrc::TextSource::words(l.text);
        int n = l.number;
        any = true;
        if (ToneParams::parseLine(src, n, w, p.tone)) continue;
        auto one = [&](double min, double max) {
            if (w.size() != 2) src.fail(n, "expected: " + w[0] + " <value>");
            return src.number(n, w[1], w[0].c_str(), min, max);
        };
        if (w[0] == "freq") p.freq = one(1, 20000);
        else if (w[0] == "attack") p.attack = one(0, 30);
        else if (w[0] == "sustain") p.sustain = one(0, 30);
        else if (w[0] == "punch") p.punch = one(0, 1);
        else if (w[0] == "decay") p.decay = one(0, 30);
        else if (w[0] == "volume") p.volume = one(0, 1);
        else src.fail(n, "unknown parameter \"" + w[0] + "\"");
    }
    if (!any) src.fail(0, "no parameters");
    if (p.duration() <= 0.0) src.fail(0, "attack + sustain + decay is zero: the sound would be empty");
    return p;
}

}  // namespace sfxgen
