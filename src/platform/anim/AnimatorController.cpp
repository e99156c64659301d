/*
 * Turns a JSON controller document into an AnimatorController, or throws a ContentError that says
 * where in the document the fault is. loadAsset answers from a cache or calls loadFile, which
 * reads the text and passes the parsed JSON to parse. Parameters are read first, then clips, then
 * layers, because states and conditions store indices into the lists read before them. One Reader
 * goes through all the steps and carries the path used in error messages. The indices stay right
 * only while the lists keep their order after loading.
 */
#include "platform/anim/AnimatorController.h"

#include "platform/assets/AssetPaths.h"
#include "platform/log/Log.h"
#include "platform/scene/ContentError.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <map>

namespace eng {

using Json = nlohmann::json;

namespace {

// Bounds what one clip can allocate: a range with last 2000000000 is a few bytes of JSON but would
// build two billion names.
constexpr size_t kMaxFrames = 4096;
constexpr float kMaxFrameRate = 1000;

// Walks a controller document keeping a readable path ("state 'Run', transition 2") for errors.
class Reader {
public:
    explicit Reader(std::string file) : file_(std::move(file)) {}

    // Joins the file name and the open scopes, giving for example "a.json: state 0: 'Run': 'speed'
    // must not be negative". Because it never returns, callers go on without an else, and
    // parameterType can end on it without a return value.
    [[noreturn]] void fail(const std::string& what) const {
        std::string where = file_;
        for (auto& p : path_) where += ": " + p;
        throw ContentError(where + ": " + what);
    }
    // Holds one path part for as long as it lives. It must be a named local: a temporary would
    // remove its part again at once. When fail throws, unwinding pops the parts, but the message
    // has been built by then.
    struct Scope {
        Scope(Reader& r, std::string what) : reader(r) { reader.path_.push_back(std::move(what)); }
        ~Scope() { reader.path_.pop_back(); }
        Reader& reader;
    };

    // Catches misspelt optional keys, which would otherwise count as absent and quietly leave the
    // default in place. The value must already be known to be an object, since it.key() needs one.
    void onlyKeys(const Json& j, std::initializer_list<const char*> keys) const {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; })) {
                std::string known;
                for (const char* k : keys) known += std::string(known.empty() ? "" : ", ") + k;
                fail("unknown key '" + it.key() + "' (expected " + known + ")");
            }
        }
    }
    // Returns the reference it was given, so a check and a declaration fit on one line. The result
    // points into the document and is valid only as long as that is.
    const Json& object(const Json& j, const char* what) const {
        if (!j.is_object()) fail(std::string(what) + " must be a JSON object, got " + j.type_name());
        return j;
    }
    const Json& list(const Json& j, const char* key) const {
        if (!j.is_array()) fail(std::string("'") + key + "' must be a list, got " + j.type_name());
        return j;
    }
    // Takes the enclosing object and looks the key up itself, while number, integer and boolean
    // take the value and leave the presence test to the caller. The contains test must come first,
    // as operator[] on a const object requires the key to exist.
    std::string string(const Json& j, const char* key, bool allowEmpty = false) const {
        if (!j.contains(key)) fail(std::string("'") + key + "' is missing");
        const Json& v = j[key];
        if (!v.is_string()) fail(std::string("'") + key + "' must be a string, got " + v.type_name());
        if (!allowEmpty && v.get<std::string>().empty()) fail(std::string("'") + key + "' must not be empty");
        return v.get<std::string>();
    }
    // Accepts whole numbers as well as fractions. The range is tested on the double before
    // narrowing, and NaN needs the isfinite test because it would pass the comparison with 1e9.
    float number(const Json& v, const char* key) const {
        if (!v.is_number()) fail(std::string("'") + key + "' must be a number, got " + v.type_name());
        double d = v.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > 1e9) fail(std::string("'") + key + "' is out of range");
        return float(d);
    }
    // Goes by how the number is written: 3 is accepted, 3.0 is not. Reading it as 64 bits first
    // lets the range test see 3000000000 and refuse it instead of narrowing it.
    int integer(const Json& v, const char* key) const {
        if (!v.is_number_integer()) fail(std::string("'") + key + "' must be an integer, got " + v.dump());
        int64_t i = v.get<int64_t>();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
            fail(std::string("'") + key + "' is out of range");
        return int(i);
    }
    bool boolean(const Json& v, const char* key) const {
        if (!v.is_boolean()) fail(std::string("'") + key + "' must be true or false, got " + v.dump());
        return v.get<bool>();
    }

private:
    std::string file_;
    std::vector<std::string> path_;
};

AnimatorParameterType parameterType(Reader& r, const std::string& name) {
    if (name == "float") return AnimatorParameterType::Float;
    if (name == "int") return AnimatorParameterType::Int;
    if (name == "bool") return AnimatorParameterType::Bool;
    if (name == "trigger") return AnimatorParameterType::Trigger;
    r.fail("'type' must be float, int, bool or trigger, got '" + name + "'");
}

// Appends in file order, so a parameter's position here is the index that conditions and speed
// parameters store later. A document without the key simply has no parameters.
void readParameters(Reader& r, const Json& doc, AnimatorController& c) {
    if (!doc.contains("parameters")) return;
    const Json& list = r.list(doc["parameters"], "parameters");
    for (size_t i = 0; i < list.size(); ++i) {
        // The position names the entry until its own name has been read; the second scope then
        // adds the name, so later errors show both.
        Reader::Scope s(r, "parameter " + std::to_string(i));
        const Json& pj = r.object(list[i], "a parameter");
        AnimatorParameter p;
        p.name = r.string(pj, "name");
        Reader::Scope named(r, "'" + p.name + "'");
        r.onlyKeys(pj, {"name", "type", "default"});
        p.type = parameterType(r, r.string(pj, "type"));
        // The new parameter is not in the list yet, so a match can only be an earlier one.
        if (c.findParameter(p.name) >= 0) r.fail("the name is used twice");
        if (pj.contains("default")) {
            const Json& d = pj["default"];
            switch (p.type) {
            case AnimatorParameterType::Float: p.defaultValue = r.number(d, "default"); break;
            // Values of every type are kept as float, so whole numbers are exact only up to
            // 16777216 either side of zero.
            case AnimatorParameterType::Int: p.defaultValue = float(r.integer(d, "default")); break;
            case AnimatorParameterType::Bool: p.defaultValue = r.boolean(d, "default") ? 1.0f : 0.0f; break;
            case AnimatorParameterType::Trigger: r.fail("a trigger has no default");
            }
        }
        c.parameters.push_back(std::move(p));
    }
}

// Returns between 1 and kMaxFrames names from either an explicit list or a numbered range, and
// fails on everything else.
std::vector<std::string> readFrames(Reader& r, const Json& fj) {
    std::vector<std::string> frames;
    if (fj.is_array()) {
        if (fj.size() > kMaxFrames) r.fail("too many frames (at most " + std::to_string(kMaxFrames) + ")");
        for (size_t i = 0; i < fj.size(); ++i) {
            if (!fj[i].is_string() || fj[i].get<std::string>().empty())
                r.fail("frame " + std::to_string(i) + " must be an atlas frame name, got " + fj[i].dump());
            frames.push_back(fj[i].get<std::string>());
        }
    } else if (fj.is_object()) {
        // {"prefix": "run_", "first": 0, "last": 5} names run_0 .. run_5.
        r.onlyKeys(fj, {"prefix", "first", "last", "suffix"});
        std::string prefix = r.string(fj, "prefix");
        std::string suffix = fj.contains("suffix") ? r.string(fj, "suffix", true) : "";
        if (!fj.contains("first") || !fj.contains("last")) r.fail("a frame range needs 'first' and 'last'");
        int first = r.integer(fj["first"], "first"), last = r.integer(fj["last"], "last");
        // Refusing a negative first also keeps last - first below from overflowing.
        if (first < 0 || last < first) r.fail("a frame range needs 0 <= first <= last");
        // Both ends count, so 0 to 4095 gives 4096 names and passes, while 0 to 4096 is refused.
        // The test comes before the loop so that no oversized list is ever built.
        if (size_t(last - first) + 1 > kMaxFrames) r.fail("too many frames (at most " + std::to_string(kMaxFrames) + ")");
        // Numbers are not padded: prefix "run_" gives run_9 and then run_10, so atlas names with
        // leading zeros need the list form.
        for (int i = first; i <= last; ++i) frames.push_back(prefix + std::to_string(i) + suffix);
    } else {
        r.fail("'frames' must be a list of frame names or {\"prefix\", \"first\", \"last\"}");
    }
    // Only an empty list gets this far, since a range holds at least one frame.
    if (frames.empty()) r.fail("a clip needs at least one frame");
    return frames;
}

// Within a clip, frames and frame rate must be read before the events, whose times are worked out
// from them and checked against the clip's length.
void readClips(Reader& r, const Json& doc, AnimatorController& c) {
    if (!doc.contains("clips")) return;
    const Json& list = r.list(doc["clips"], "clips");
    for (size_t i = 0; i < list.size(); ++i) {
        Reader::Scope s(r, "clip " + std::to_string(i));
        const Json& cj = r.object(list[i], "a clip");
        AnimationClip clip;
        clip.name = r.string(cj, "name");
        Reader::Scope named(r, "'" + clip.name + "'");
        r.onlyKeys(cj, {"name", "frames", "frameRate", "loop", "events"});
        if (c.findClip(clip.name) >= 0) r.fail("the name is used twice");
        if (!cj.contains("frames")) r.fail("'frames' is missing");
        clip.frames = readFrames(r, cj["frames"]);
        if (cj.contains("frameRate")) clip.frameRate = r.number(cj["frameRate"], "frameRate");
        // Without 'frameRate' the default of AnimationClip is tested here too. A rate above 0 is
        // what makes the division for 'frame' events below valid.
        if (!(clip.frameRate > 0) || clip.frameRate > kMaxFrameRate)
            r.fail("'frameRate' must be above 0 and at most " + std::to_string(int(kMaxFrameRate)));
        if (cj.contains("loop")) clip.loop = r.boolean(cj["loop"], "loop");
        if (cj.contains("events")) {
            const Json& evs = r.list(cj["events"], "events");
            for (size_t e = 0; e < evs.size(); ++e) {
                Reader::Scope es(r, "event " + std::to_string(e));
                const Json& ej = r.object(evs[e], "an event");
                r.onlyKeys(ej, {"time", "frame", "function", "int", "float", "string", "bool"});
                AnimationEvent ev;
                ev.function = r.string(ej, "function");
                // The two tests are equal when both keys are present or both are missing, so this
                // one comparison refuses either case.
                if (ej.contains("time") == ej.contains("frame")) r.fail("an event needs either 'time' or 'frame'");
                if (ej.contains("time")) {
                    ev.time = r.number(ej["time"], "time");
                } else {
                    int f = r.integer(ej["frame"], "frame");
                    if (f < 0 || f >= int(clip.frames.size()))
                        r.fail("'frame' " + std::to_string(f) + " is not a frame of the clip (it has " +
                               std::to_string(clip.frames.size()) + ")");
                    // A frame event fires when its frame begins: frame 3 at 12 frames per second
                    // becomes 0.25 s. From here on both kinds of event carry only a time.
                    ev.time = float(f) / clip.frameRate;
                }
                // The small margin allows for times rounded by hand. With a length of 0.33333 s,
                // an event at 0.3334 is accepted and then pulled back to 0.33333, so no stored
                // time lies past the end of the clip.
                if (ev.time < 0 || ev.time > clip.length() + 1e-4f)
                    r.fail("'time' " + std::to_string(ev.time) + " is outside the clip (0 to " + std::to_string(clip.length()) + " s)");
                ev.time = std::min(ev.time, clip.length());
                int args = 0;
                // Finding a second of these keys fails. The four keys start with different
                // letters, so the first one is enough to choose the reader. Without an argument,
                // ev.argument stays as AnimationEvent sets it up.
                for (const char* key : {"int", "float", "string", "bool"}) {
                    if (!ej.contains(key)) continue;
                    if (++args > 1) r.fail("an event takes at most one argument (int, float, string or bool)");
                    const Json& a = ej[key];
                    if (key[0] == 'i') ev.argument = r.integer(a, key);
                    else if (key[0] == 'f') ev.argument = r.number(a, key);
                    else if (key[0] == 's') ev.argument = r.string(ej, key, true);
                    else ev.argument = r.boolean(a, key);
                }
                clip.events.push_back(std::move(ev));
            }
            // Events may be written in any order but are stored by time. The stable sort keeps
            // those with equal times in file order, so their calls come in the order written.
            std::stable_sort(clip.events.begin(), clip.events.end(),
                             [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
        }
        c.clips.push_back(std::move(clip));
    }
}

// Resolves the parameter name to its index and lets the parameter's type decide which 'op' and
// 'value' are accepted. Every parameter must therefore be in the controller already.
AnimatorCondition readCondition(Reader& r, const Json& j, const AnimatorController& c) {
    r.object(j, "a condition");
    r.onlyKeys(j, {"param", "op", "value"});
    std::string name = r.string(j, "param");
    AnimatorCondition cond;
    cond.parameter = c.findParameter(name);
    if (cond.parameter < 0) r.fail("no parameter '" + name + "' (declare it under \"parameters\")");
    const AnimatorParameter& p = c.parameters[size_t(cond.parameter)];
    // A missing 'op' becomes an empty string, which only a bool accepts, as '=='; a float or int
    // condition fails with it.
    std::string op = j.contains("op") ? r.string(j, "op") : "";
    // Called only in the branches that use a value, so a trigger is never asked for one. It
    // returns a copy, which lasts until the reader call it is passed to has finished.
    auto needValue = [&] {
        if (!j.contains("value")) r.fail("the condition on '" + name + "' needs a 'value'");
        return j["value"];
    };
    switch (p.type) {
    case AnimatorParameterType::Trigger:
        if (j.contains("op") || j.contains("value")) r.fail("the trigger '" + name + "' takes no 'op' or 'value'");
        cond.op = AnimatorCondition::Op::Trigger;
        break;
    case AnimatorParameterType::Bool:
        if (op.empty() || op == "==") cond.op = AnimatorCondition::Op::Equal;
        else if (op == "!=") cond.op = AnimatorCondition::Op::NotEqual;
        else r.fail("the bool '" + name + "' compares with '==' or '!=', not '" + op + "'");
        // Uses the same 1 and 0 as a bool parameter's default, so the two can be compared exactly.
        cond.value = r.boolean(needValue(), "value") ? 1.0f : 0.0f;
        break;
    // Equality is not offered for floats; a condition needs '>' or '<' and a value.
    case AnimatorParameterType::Float:
        if (op == ">") cond.op = AnimatorCondition::Op::Greater;
        else if (op == "<") cond.op = AnimatorCondition::Op::Less;
        else r.fail("the float '" + name + "' compares with '>' or '<', not '" + op + "'");
        cond.value = r.number(needValue(), "value");
        break;
    case AnimatorParameterType::Int:
        if (op == ">") cond.op = AnimatorCondition::Op::Greater;
        else if (op == "<") cond.op = AnimatorCondition::Op::Less;
        else if (op == "==") cond.op = AnimatorCondition::Op::Equal;
        else if (op == "!=") cond.op = AnimatorCondition::Op::NotEqual;
        else r.fail("the int '" + name + "' compares with '>', '<', '==' or '!=', not '" + op + "'");
        cond.value = float(r.integer(needValue(), "value"));
        break;
    }
    return cond;
}

// Transitions name their target state, so they are read once every state of the layer is known.
AnimatorTransition readTransition(Reader& r, const Json& j, const AnimatorController& c, const AnimatorLayer& layer,
                                  bool anyState) {
    // 'canTransitionToSelf' is a known key only under anyState; on a state's own transition it is
    // refused as unknown.
    r.object(j, "a transition");
    if (anyState) r.onlyKeys(j, {"to", "conditions", "exitTime", "canTransitionToSelf"});
    else r.onlyKeys(j, {"to", "conditions", "exitTime"});
    AnimatorTransition t;
    std::string to = r.string(j, "to");
    // The target is an index into this layer's states, so a transition cannot lead to another
    // layer. A state may name itself.
    t.target = layer.findState(to);
    if (t.target < 0) r.fail("no state '" + to + "' in this layer");
    if (j.contains("conditions")) {
        const Json& conds = r.list(j["conditions"], "conditions");
        for (size_t i = 0; i < conds.size(); ++i) {
            Reader::Scope s(r, "condition " + std::to_string(i));
            t.conditions.push_back(readCondition(r, conds[i], c));
        }
    }
    // The separate flag is needed because 0 is a valid exit time and could not also mean "none".
    // There is no upper limit, so values above 1 are accepted.
    if (j.contains("exitTime")) {
        t.hasExitTime = true;
        t.exitTime = r.number(j["exitTime"], "exitTime");
        if (t.exitTime < 0) r.fail("'exitTime' must not be negative");
    }
    if (anyState && j.contains("canTransitionToSelf")) t.canTransitionToSelf = r.boolean(j["canTransitionToSelf"], "canTransitionToSelf");
    // Without either it would fire on every frame.
    if (t.conditions.empty() && !t.hasExitTime) r.fail("a transition needs conditions or an 'exitTime'");
    return t;
}

// Works in two passes: all states first, then the transitions, so a transition can name a state
// that stands later in the file. The same function serves an entry of 'layers' and a whole
// document without layers.
void readLayer(Reader& r, const Json& lj, AnimatorController& c, AnimatorLayer& layer) {
    if (!lj.contains("states")) r.fail("'states' is missing");
    const Json& states = r.list(lj["states"], "states");
    if (states.empty()) r.fail("a layer needs at least one state");
    for (size_t i = 0; i < states.size(); ++i) {
        Reader::Scope s(r, "state " + std::to_string(i));
        const Json& sj = r.object(states[i], "a state");
        AnimatorState st;
        st.name = r.string(sj, "name");
        Reader::Scope named(r, "'" + st.name + "'");
        r.onlyKeys(sj, {"name", "clip", "speed", "speedParameter", "transitions"});
        if (layer.findState(st.name) >= 0) r.fail("the name is used twice in this layer");
        // A state may go without a clip, but a clip that is named must exist.
        if (sj.contains("clip")) {
            std::string clip = r.string(sj, "clip");
            st.clip = c.findClip(clip);
            if (st.clip < 0) r.fail("no clip '" + clip + "' (declare it under \"clips\")");
        }
        if (sj.contains("speed")) st.speed = r.number(sj["speed"], "speed");
        if (st.speed < 0) r.fail("'speed' must not be negative");
        if (sj.contains("speedParameter")) {
            std::string p = r.string(sj, "speedParameter");
            st.speedParameter = c.findParameter(p);
            // The test for a negative index must come first, because the second half uses it as a
            // subscript.
            if (st.speedParameter < 0 || c.parameters[size_t(st.speedParameter)].type != AnimatorParameterType::Float)
                r.fail("'speedParameter' must name a float parameter, got '" + p + "'");
        }
        layer.states.push_back(std::move(st));
    }
    // The first pass added exactly one state per entry or threw, so the same i is valid in the
    // JSON list and in layer.states. Transitions are kept in file order.
    for (size_t i = 0; i < states.size(); ++i) {
        if (!states[i].contains("transitions")) continue;
        Reader::Scope s(r, "state '" + layer.states[i].name + "'");
        const Json& ts = r.list(states[i]["transitions"], "transitions");
        for (size_t k = 0; k < ts.size(); ++k) {
            Reader::Scope ks(r, "transition " + std::to_string(k));
            layer.states[i].transitions.push_back(readTransition(r, ts[k], c, layer, false));
        }
    }
    if (lj.contains("anyState")) {
        Reader::Scope s(r, "anyState");
        const Json& ts = r.list(lj["anyState"], "anyState");
        for (size_t k = 0; k < ts.size(); ++k) {
            Reader::Scope ks(r, "transition " + std::to_string(k));
            layer.anyState.push_back(readTransition(r, ts[k], c, layer, true));
        }
    }
    // Looked up last because the name can be resolved only among finished states. Without the key,
    // the layer keeps the entry that AnimatorLayer starts with.
    if (lj.contains("entry")) {
        std::string entry = r.string(lj, "entry");
        layer.entry = layer.findState(entry);
        if (layer.entry < 0) r.fail("the entry state '" + entry + "' is not a state of this layer");
    }
}

} // namespace

// Compares names exactly, including case, and returns -1 when none matches, so callers must test
// the result before using it as an index. Loading refuses duplicate names, so the first match is
// the only one.
int AnimatorLayer::findState(std::string_view stateName) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return int(i);
    return -1;
}

int AnimatorController::findParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return int(i);
    return -1;
}

int AnimatorController::findClip(std::string_view name) const {
    for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == name) return int(i);
    return -1;
}

int AnimatorController::findLayer(std::string_view name) const {
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].name == name) return int(i);
    return -1;
}

// Throws ContentError at the first fault, so a caller gets a complete controller or none. The file
// name is used only for messages and the 'file' field; nothing is read from disk here.
std::shared_ptr<AnimatorController> AnimatorController::parse(const Json& doc, const std::string& fileName) {
    Reader r(fileName);
    r.object(doc, "a controller file");
    auto c = std::make_shared<AnimatorController>();
    c->file = fileName;
    // The presence of 'layers' chooses between two layouts. With it, 'states', 'entry' and
    // 'anyState' at the top level are refused as unknown keys, so the two cannot be mixed.
    bool layered = doc.contains("layers");
    if (layered) r.onlyKeys(doc, {"atlas", "parameters", "clips", "layers"});
    else r.onlyKeys(doc, {"atlas", "parameters", "clips", "entry", "states", "anyState"});
    if (doc.contains("atlas")) c->atlas = r.string(doc, "atlas", true);
    readParameters(r, doc, *c);
    readClips(r, doc, *c);
    if (layered) {
        const Json& layers = r.list(doc["layers"], "layers");
        if (layers.empty()) r.fail("'layers' needs at least one layer");
        for (size_t i = 0; i < layers.size(); ++i) {
            Reader::Scope s(r, "layer " + std::to_string(i));
            const Json& lj = r.object(layers[i], "a layer");
            r.onlyKeys(lj, {"name", "entry", "states", "anyState"});
            AnimatorLayer layer;
            // A default name can clash with a written one: if layer 0 is called "Layer 1" and
            // layer 1 has no name, the second is refused as a duplicate.
            layer.name = lj.contains("name") ? r.string(lj, "name") : "Layer " + std::to_string(i);
            if (c->findLayer(layer.name) >= 0) r.fail("the layer name '" + layer.name + "' is used twice");
            readLayer(r, lj, *c, layer);
            c->layers.push_back(std::move(layer));
        }
    } else {
        // Without 'layers' the document itself is the single layer, so it is passed to readLayer
        // whole, and error paths start directly at the state.
        AnimatorLayer layer;
        layer.name = "Base Layer";
        readLayer(r, doc, *c, layer);
        c->layers.push_back(std::move(layer));
    }
    return c;
}

// Reads the file anew on each call and does not touch the cache. A refused path, an unreadable
// file and broken JSON all end as ContentError, the one type loadAsset catches.
std::shared_ptr<AnimatorController> AnimatorController::loadFile(const std::string& relativePath) {
    auto full = AssetPaths::resolve(relativePath);
    if (!full) throw ContentError(relativePath + ": the controller path is not allowed (it must stay inside the assets)");
    auto text = AssetPaths::readText(*full);
    if (!text) throw ContentError(relativePath + ": the controller file could not be read");
    Json doc;
    try {
        doc = Json::parse(*text);
    } catch (const Json::parse_error& e) {
        throw ContentError(relativePath + ": not valid JSON (" + e.what() + ")");
    }
    return parse(doc, relativePath);
}

// Returns null on a ContentError instead of throwing, so callers must test the result. The path as
// written is the key, so two spellings of one file give two controllers. The maps are shared by
// all callers without a lock, so calls must not overlap on different threads.
std::shared_ptr<AnimatorController> AnimatorController::loadAsset(const std::string& relativePath) {
    // Animators of many copies share one controller; a failed file is reported once.
    static std::map<std::string, std::weak_ptr<AnimatorController>, std::less<>> cache;
    // Remembers only that the error was logged, not that loading should stop: later calls try the
    // file again, so a corrected file loads without a restart.
    static std::map<std::string, bool, std::less<>> failed;
    // The cache holds weak pointers and keeps nothing alive. Once the last user lets go, lock
    // gives null, the file is read again and the old entry is replaced.
    if (auto it = cache.find(relativePath); it != cache.end())
        if (auto c = it->second.lock()) return c;
    try {
        auto c = loadFile(relativePath);
        cache[relativePath] = c;
        // Clearing the mark means that a failure after a successful load is logged again.
        failed.erase(relativePath);
        return c;
    } catch (const ContentError& e) {
        // The subscript adds a false entry for a path not seen before, so the first failure is
        // logged and repeats stay silent.
        if (!failed[relativePath]) Log::error("{}", e.what());
        failed[relativePath] = true;
        return nullptr;
    }
}

} // namespace eng
