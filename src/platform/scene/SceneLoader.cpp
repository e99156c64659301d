/*
 * Turns JSON scene and template files into scene objects in two passes. Builder::build creates the
 * objects and components in a staging scene and queues the components' fields; applyFields then
 * reads those fields, once the objects they may refer to exist. The result is moved to its
 * destination after both passes succeed, so a ContentError discards the staging scene and leaves
 * the destination as it was. Templates take the same route into the library's scene and are copied
 * from there by files that name them. TemplateLibrary::load turns a template's ContentError into a
 * log line and nullptr.
 */
#include "platform/scene/SceneLoader.h"

#include "platform/assets/AssetPaths.h"
#include "platform/log/Log.h"
#include "platform/scene/ObjectCopier.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TemplateLibrary.h"
#include "platform/scene/TypeBuilder.h"

#include <algorithm>
#include <map>
#include <set>

namespace eng {
namespace {

// A key outside this set fails the build, so a misspelt key is reported instead of ignored. A new
// object key has to be added here as well as handled in build.
const std::set<std::string, std::less<>> kObjectKeys = {"id", "name", "tag", "layer", "active", "position", "rotation",
                                                        "scale", "components", "children", "template", "overrides"};

// Holds the state for one file. ids_ and pending_ belong to that file, so ids inside a template
// are not visible to the file that uses it. Call build for each root, then applyFields once. The
// JSON document has to outlive both calls, because pending_ points into it.
class Builder : public LoadContext {
public:
    Builder(std::string file, Scene& staging, TemplateLibrary& templates)
        : file_(std::move(file)), staging_(staging), templates_(templates) {}

    // path_ and component_ follow the current position, giving text such as "level.json: object
    // 'Root/Door', component Lock". The component part appears while fields are being applied.
    std::string where() const override {
        std::string w = file_ + ": object '" + path_ + "'";
        if (!component_.empty()) w += ", component " + component_;
        return w;
    }

    // An id from this file wins over a template path. The text ".json" alone has five characters,
    // fails the size test and gives nullptr.
    SceneObject* resolveObject(std::string_view ref) override {
        auto it = ids_.find(ref);
        if (it != ids_.end()) return it->second;
        if (ref.size() > 5 && ref.substr(ref.size() - 5) == ".json") return templates_.load(std::string(ref));
        return nullptr;
    }

    [[noreturn]] void fail(const std::string& what) const { throw ContentError(where() + ": " + what); }

    SceneObject& build(const Json& j, SceneObject* parent, const std::string& parentPath) {
        // The name has not been read yet, so errors until then show a question mark as the last
        // step, such as 'Root/?'.
        path_ = parentPath.empty() ? "?" : parentPath + "/?";
        component_.clear();
        if (!j.is_object()) fail("an object must be a JSON object, got " + std::string(j.type_name()));
        std::string name = "Object";
        if (j.contains("name")) {
            if (!j["name"].is_string()) fail("'name' must be a string");
            name = j["name"].get<std::string>();
        }
        SceneObject* templ = nullptr;
        if (j.contains("template")) {
            if (!j["template"].is_string()) fail("'template' must be a template file path");
            std::string tpath = j["template"].get<std::string>();
            templ = templates_.load(tpath);
            if (!templ) fail("template '" + tpath + "' could not be loaded (see the error above)");
            if (!j.contains("name")) name = templ->name();
        }
        path_ = parentPath.empty() ? name : parentPath + "/" + name;
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!kObjectKeys.count(it.key())) fail("unknown key '" + it.key() + "'");
        if (j.contains("overrides") && !templ) fail("'overrides' needs a 'template'");

        SceneObject* obj = templ ? ObjectCopier::copy(*templ, staging_, parent) : &staging_.createObject(name, parent);
        obj->setName(name);
        // Components, overrides and children overwrite path_, so this copy is what keeps each
        // child's path starting from the right parent.
        std::string myPath = path_;

        if (j.contains("id")) {
            if (!j["id"].is_string() || j["id"].get<std::string>().empty()) fail("'id' must be a non-empty string");
            std::string id = j["id"].get<std::string>();
            if (!ids_.emplace(id, obj).second) fail("the id '" + id + "' is used twice");
        }
        if (j.contains("tag")) {
            if (!j["tag"].is_string()) fail("'tag' must be a string");
            obj->setTag(j["tag"].get<std::string>());
        }
        if (j.contains("layer")) {
            const Json& l = j["layer"];
            // A negative value means no valid layer was found: 31 is accepted, while 32, -1 and
            // 2.0 leave it at -1 and fail below.
            int layer = -1;
            if (l.is_string()) layer = Layers::byName(l.get<std::string>());
            else if (l.is_number_integer() && l.get<int64_t>() >= 0 && l.get<int64_t>() < 32) layer = int(l.get<int64_t>());
            if (layer < 0) fail("no layer " + l.dump());
            obj->setLayer(layer);
        }
        if (j.contains("active")) {
            if (!j["active"].is_boolean()) fail("'active' must be true or false");
            obj->setActive(j["active"].get<bool>());
        }
        readTransform(j, *obj);

        if (j.contains("components")) {
            const Json& comps = j["components"];
            if (!comps.is_array()) fail("'components' must be a list");
            for (const Json& cj : comps) addComponent(cj, *obj, myPath);
        }
        if (j.contains("overrides")) {
            // Overrides are resolved before the file's own children are attached, so a child path
            // can reach just the objects that came with the template.
            const Json& ov = j["overrides"];
            if (!ov.is_object()) fail("'overrides' must map \"Type\" or \"Child/Path/Type\" to fields");
            for (auto it = ov.begin(); it != ov.end(); ++it) addOverride(it.key(), it.value(), *obj, myPath);
        }
        if (j.contains("children")) {
            const Json& kids = j["children"];
            if (!kids.is_array()) fail("'children' must be a list");
            for (const Json& kj : kids) build(kj, obj, myPath);
        }
        return *obj;
    }

    // Fields are read once every object exists, so references may point forward in the file.
    void applyFields() {
        for (auto& p : pending_) {
            path_ = p.path;
            component_ = p.component->typeInfo().name;
            const TypeInfo& type = p.component->typeInfo();
            for (auto it = p.fields->begin(); it != p.fields->end(); ++it) {
                // In a component entry, 'type' has already chosen the component and 'enabled' was
                // applied during the first pass. Neither is looked up as a field, where it could
                // be rejected as unknown.
                if (it.key() == "type" || it.key() == "enabled") continue;
                const FieldInfo* f = type.field(it.key());
                if (!f) fail("unknown field '" + it.key() + "'");
                // Other exceptions are turned into ContentError, the type the loading code catches
                // and logs. A ContentError keeps its text and gains the file, object and
                // component. The unknown-field check sits outside the try, so its message gets
                // that prefix once.
                try {
                    f->read(static_cast<Component*>(p.component), it.value(), *this);
                } catch (const ContentError& e) {
                    fail(e.what());
                } catch (const std::exception& e) {
                    fail(std::string("field '") + it.key() + "': " + e.what());
                }
            }
        }
        component_.clear();
    }

private:
    // A field set waiting for the second pass. Neither pointer owns its target: component lives in
    // the staging scene and fields in the parsed document. The path is stored because path_ has
    // moved on to other objects by the time the fields are read.
    struct Pending {
        Component* component;
        const Json* fields;
        std::string path;
    };

    // A key that is absent leaves that part of the transform as it is, which for a template copy
    // means whatever the copy brought with it.
    void readTransform(const Json& j, SceneObject& obj) {
        try {
            if (j.contains("position")) {
                Vec3 p;
                FieldTraits<Vec3>::read(j["position"], p, *this);
                obj.transform().setLocalPosition(p);
            }
            if (j.contains("rotation")) obj.transform().setLocalRotation(detail::readFloat(j["rotation"]));
            if (j.contains("scale")) {
                const Json& s = j["scale"];
                Vec3 v{1, 1, 1};
                // One number scales all three axes, so 2 gives (2, 2, 2). A list of two leaves
                // depth alone: [2, 3] gives (2, 3, 1).
                if (s.is_number()) {
                    float u = detail::readFloat(s);
                    v = {u, u, u};
                } else {
                    FieldTraits<Vec3>::read(s, v, *this);
                    if (s.is_array() && s.size() == 2) v.z = 1;
                }
                obj.transform().setLocalScale(v);
            }
        } catch (const ContentError& e) {
            fail(std::string("transform: ") + e.what());
        }
    }

    void addComponent(const Json& cj, SceneObject& obj, const std::string& path) {
        path_ = path;
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
            fail("a component must be an object with a \"type\"");
        std::string typeName = cj["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::find(typeName);
        if (!type) fail("unknown component type '" + typeName + "'");
        // A type can be registered without a create function; it is then known by name but cannot
        // be built from a file.
        if (!type->create) fail("component type '" + typeName + "' cannot be placed in a file");
        std::unique_ptr<Component> c = type->create();
        if (cj.contains("enabled")) {
            if (!cj["enabled"].is_boolean()) fail("component " + typeName + ": 'enabled' must be true or false");
            c->setEnabled(cj["enabled"].get<bool>());
        }
        // No hooks run here, since the staging scene is not live. The fields from the file are
        // still unread until applyFields.
        Component& added = obj.addComponent(std::move(c));
        pending_.push_back({&added, &cj, path});
    }

    // Splits the key at its last slash: "Arm/Hand/Light" means the Light component on the child
    // Arm/Hand, and "Light" alone means the one on the root of the copy.
    void addOverride(const std::string& key, const Json& fields, SceneObject& root, const std::string& path) {
        path_ = path;
        size_t slash = key.rfind('/');
        std::string childPath = slash == std::string::npos ? "" : key.substr(0, slash);
        std::string typeName = slash == std::string::npos ? key : key.substr(slash + 1);
        SceneObject* target = &root;
        if (!childPath.empty()) {
            Transform* t = root.transform().find(childPath);
            if (!t) fail("override '" + key + "': the template has no child '" + childPath + "'");
            target = &t->gameObject();
        }
        // Walks each component's base types too, so a key may name a base type. The first match in
        // component order is kept, even if the object has several.
        Component* found = nullptr;
        for (auto& c : target->components())
            for (const TypeInfo* t = &c->typeInfo(); t && !found; t = t->base)
                if (t->name == typeName) found = c.get();
        if (!found) fail("override '" + key + "': no component " + typeName + " there");
        if (!fields.is_object()) fail("override '" + key + "' must be an object of fields");
        if (fields.contains("enabled")) {
            if (!fields["enabled"].is_boolean()) fail("override '" + key + "': 'enabled' must be true or false");
            found->setEnabled(fields["enabled"].get<bool>());
        }
        pending_.push_back({found, &fields, childPath.empty() ? path : path + "/" + childPath});
    }

    std::string file_;
    Scene& staging_;
    TemplateLibrary& templates_;
    std::map<std::string, SceneObject*, std::less<>> ids_;
    std::vector<Pending> pending_;
    std::string path_;
    std::string component_;
};

// A bad path, an unreadable file and a syntax error all become a ContentError that starts with the
// path, so callers have one type to handle.
Json parseFile(const std::string& path) {
    auto full = AssetPaths::resolve(path);
    if (!full) throw ContentError(path + ": not a path inside the asset folder");
    auto text = AssetPaths::readText(*full);
    if (!text) throw ContentError(path + ": the file cannot be read");
    try {
        return Json::parse(*text);
    } catch (const Json::parse_error& e) {
        throw ContentError(path + ": not valid JSON: " + e.what());
    }
}

// roots() returns its own list, so taking objects out of the scene does not disturb this loop.
void moveAll(Scene& from, Scene& to) {
    for (SceneObject* root : from.roots()) from.moveTo(*root, to);
}

} // namespace

// Templates loaded on the way stay in the library even if this file fails later.
void SceneLoader::loadSceneJson(const Json& doc, const std::string& fileName, Scene& scene, TemplateLibrary& templates) {
    if (!doc.is_object()) throw ContentError(fileName + ": a scene file must be a JSON object");
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "objects" && it.key() != "name" && it.key() != "comment")
            throw ContentError(fileName + ": unknown key '" + it.key() + "'");
    if (!doc.contains("objects") || !doc["objects"].is_array())
        throw ContentError(fileName + ": a scene file needs an \"objects\" list");
    Scene staging("staging", Scene::Kind::Templates); // nothing in it runs while it is built
    Builder builder(fileName, staging, templates);
    for (const Json& o : doc["objects"]) builder.build(o, nullptr, "");
    builder.applyFields();
    moveAll(staging, scene);
}

void SceneLoader::loadScene(const std::string& path, Scene& scene, TemplateLibrary& templates) {
    loadSceneJson(parseFile(path), path, scene, templates);
}

SceneObject* SceneLoader::loadTemplate(const std::string& path, TemplateLibrary& templates) {
    Json doc = parseFile(path);
    Scene staging("staging", Scene::Kind::Templates);
    Builder builder(path, staging, templates);
    SceneObject& root = builder.build(doc, nullptr, "");
    builder.applyFields();
    // Ownership passes to the library's scene here. The root reference stays valid, because the
    // object itself does not move in memory.
    moveAll(staging, templates.scene_);
    return &root;
}

// Builds a path once and returns the same shared object on later calls, so users copy it instead
// of placing it. A failure is not remembered: the next request reads the file again.
SceneObject* TemplateLibrary::load(const std::string& path) {
    auto it = loaded_.find(path);
    if (it != loaded_.end()) return it->second;
    // loading_ is the chain of templates now being built. If a.json uses b.json and b.json uses
    // a.json, the inner request for a.json ends here with nullptr, so b.json fails and then a.json
    // fails as well.
    if (std::find(loading_.begin(), loading_.end(), path) != loading_.end()) {
        Log::error("{}: the template includes itself", path);
        return nullptr;
    }
    loading_.push_back(path);
    SceneObject* root = nullptr;
    try {
        root = SceneLoader::loadTemplate(path, *this);
    } catch (const ContentError& e) {
        Log::error("{}", e.what());
    }
    loading_.pop_back();
    if (root) loaded_[path] = root;
    return root;
}

// Describes the tree as it stands: a template copy appears with its components and children
// written out, without 'id', 'template' or 'overrides'.
Json SceneLoader::dump(const SceneObject& o) {
    Json j;
    j["name"] = o.name();
    j["tag"] = o.tag();
    j["layer"] = std::string(Layers::name(o.layer()));
    j["active"] = o.activeSelf();
    const Transform& t = o.transform();
    j["position"] = FieldTraits<Vec3>::write(t.localPosition());
    j["rotation"] = t.localRotation();
    j["scale"] = FieldTraits<Vec3>::write(t.localScale());
    Json comps = Json::array();
    for (auto& c : o.components()) {
        Json cj = detail::writeRecord(c->typeInfo(), static_cast<const Component*>(c.get()));
        // Written after the record, so these two values win over fields of the same name.
        cj["type"] = c->typeInfo().name;
        cj["enabled"] = c->enabled();
        comps.push_back(std::move(cj));
    }
    j["components"] = std::move(comps);
    Json kids = Json::array();
    for (SceneObject* child : t.children()) kids.push_back(dump(*child));
    j["children"] = std::move(kids);
    return j;
}

} // namespace eng
