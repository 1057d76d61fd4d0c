/*
 * Turns JSON content into live objects and back, driven by per-type field tables that are looked
 * up by name. Building runs in two passes: BuildObject creates the hierarchy, fills the context's
 * id maps and queues the components' fields, then LoadBuiltFields fills them in, so a reference
 * may point to an object further down the file. Cloning has the same shape: CloneTree makes the
 * copies and an old-to-new map, and CopyFields runs once that map is complete. Roots built for a
 * scene stay inactive until their fields are in. DumpObject goes the other way and numbers the
 * whole tree before it writes any of it.
 */
#include "platform/engine/Fields.h"

#include <cxxabi.h>

#include <cstdlib>
#include <mutex>
#include <set>

#include "platform/engine/Assets.h"
#include "platform/engine/Log.h"
#include "platform/engine/RuntimeInternal.h"

namespace engine {

// ---- registry ----

namespace {
// A function-local static is constructed on first use, so a registration that runs during another
// file's static initialization still finds a working map. The map holds bare pointers and owns
// nothing: a registered TypeInfo has to stay alive.
std::unordered_map<std::string, TypeInfo*>& Registry() {
    static std::unordered_map<std::string, TypeInfo*> r;
    return r;
}
std::map<std::type_index, std::vector<std::pair<std::string, int>>>& Enums() {
    static std::map<std::type_index, std::vector<std::pair<std::string, int>>> e;
    return e;
}
}  // namespace

namespace detail {
// __cxa_demangle returns a malloc'd buffer that the caller must free. On failure the raw name from
// type_info is used instead, and freeing the null pointer does nothing.
std::string DemangledName(const std::type_info& t) {
    int status = 0;
    char* s = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && s ? s : t.name();
    std::free(s);
    return out;
}

// Registering the same TypeInfo again is silent. Only a different object under a taken name is
// logged, and it replaces the earlier one for later FindType calls.
void RegisterTypeInfo(TypeInfo* info) {
    auto& r = Registry();
    auto it = r.find(info->name);
    if (it != r.end() && it->second != info)
        LogWarning("Type name '" + info->name + "' registered twice; the later type wins");
    r[info->name] = info;
}

// The result is false in every case, so a caller can log the mismatch and fail in one return
// statement. An empty std::any is reported as "nothing".
bool ReportBadArgument(const std::string& method, const std::any& arg, const char* wanted) {
    LogError("Method " + method + " expects an argument of type " + DemangledName(typeid(int)).substr(0, 0) +
             (wanted ? std::string(wanted) : "?") + ", got " +
             (arg.has_value() ? DemangledName(arg.type()) : std::string("nothing")));
    return false;
}
}  // namespace detail

// The map is keyed by std::string, so the view is copied for the lookup. Null means the name is
// not registered; the builders below report that as an unknown component type.
const TypeInfo* FindType(std::string_view name) {
    auto& r = Registry();
    auto it = r.find(std::string(name));
    return it == r.end() ? nullptr : it->second;
}

// Linear search by exact name. The result points into `fields`, so it is good only while that
// container stays unchanged.
const FieldInfo* TypeInfo::FindField(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view n) const {
    for (auto& m : methods)
        if (m.name == n) return &m;
    return nullptr;
}

// A second call for the same type replaces its whole list. Order matters: if two names share a
// value, LoadEnum accepts both, but DumpEnum writes the one listed first.
void RegisterEnumNames(std::type_index type, std::vector<std::pair<std::string, int>> names) {
    Enums()[type] = std::move(names);
}

const std::vector<std::pair<std::string, int>>* EnumNames(std::type_index type) {
    auto it = Enums().find(type);
    return it == Enums().end() ? nullptr : &it->second;
}

// ---- contexts ----

GameObject* LoadContext::Object(std::int64_t id) const {
    auto it = objects.find(id);
    return it == objects.end() ? nullptr : it->second;
}
Component* LoadContext::ComponentById(std::int64_t id) const {
    auto it = components.find(id);
    return it == components.end() ? nullptr : it->second;
}
// An object that was not cloned has no entry and comes back as it is, so references that lead out
// of the cloned tree keep pointing at the original target. Null passes through the same way. The
// map's keys are const pointers, hence the const_cast.
engine::Object* CloneContext::Remap(const engine::Object* o) const {
    auto it = map.find(o);
    return it == map.end() ? const_cast<engine::Object*>(o) : it->second;
}
// No id means the object lies outside the tree being dumped; DumpObjectRef then falls back to a
// template name or a path.
std::optional<std::int64_t> DumpContext::IdOf(const engine::Object* o) const {
    auto it = ids.find(o);
    if (it == ids.end()) return std::nullopt;
    return it->second;
}

// ---- built-in traits ----

bool FieldTraits<bool>::Load(bool& v, const Json& j, LoadContext&, std::string& e) {
    // The comma expression assigns first and then returns true for success, even when the value
    // read is false. The other loaders use the same form.
    if (j.is_boolean()) return v = j.get<bool>(), true;
    // Integers count as flags too: 0 is false, and any other value, such as 2 or -1, is true.
    if (j.is_number_integer()) return v = j.get<std::int64_t>() != 0, true;
    e = "expected true or false";
    return false;
}

bool FieldTraits<std::string>::Load(std::string& v, const Json& j, LoadContext&, std::string& e) {
    if (j.is_string()) return v = j.get<std::string>(), true;
    // An explicit null empties the string, whereas a key left out of the JSON leaves the field's
    // current value alone.
    if (j.is_null()) return v.clear(), true;
    e = "expected a string";
    return false;
}

namespace detail {
bool LoadFloats(float* out, int n, const Json& j, std::string& e) {
    if (!j.is_array() || static_cast<int>(j.size()) != n) {
        e = "expected a list of " + std::to_string(n) + " numbers";
        return false;
    }
    // All elements are checked before the first one is written, so a list such as [1, "x", 3]
    // fails and leaves `out` as it was.
    for (int i = 0; i < n; ++i) {
        if (!j[static_cast<std::size_t>(i)].is_number()) {
            e = "expected a list of " + std::to_string(n) + " numbers";
            return false;
        }
    }
    for (int i = 0; i < n; ++i) out[i] = j[static_cast<std::size_t>(i)].get<float>();
    return true;
}

Json DumpFloats(const float* in, int n) {
    Json a = Json::array();
    for (int i = 0; i < n; ++i) a.push_back(in[i]);
    return a;
}

bool LoadEnum(std::type_index type, int& v, const Json& j, std::string& e) {
    // A number is taken without looking at the registered names, so values that have no name can
    // still be loaded. A string must equal a registered name exactly.
    if (j.is_number_integer()) return v = j.get<int>(), true;
    if (j.is_string()) {
        if (auto* names = EnumNames(type)) {
            for (auto& [n, value] : *names)
                if (n == j.get<std::string>()) return v = value, true;
        }
        e = "unknown value '" + j.get<std::string>() + "'";
        return false;
    }
    e = "expected an enum value (number or name)";
    return false;
}

Json DumpEnum(std::type_index type, int v) {
    if (auto* names = EnumNames(type))
        for (auto& [n, value] : *names)
            if (value == v) return n;
    // A value without a name is written as a plain number, which LoadEnum reads back.
    return v;
}
}  // namespace detail

// The vector types are filled through the address of their first member, so their floats must be
// adjacent and in the same order as the JSON list.
bool FieldTraits<Vector2>::Load(Vector2& v, const Json& j, LoadContext&, std::string& e) {
    return detail::LoadFloats(&v.x, 2, j, e);
}
bool FieldTraits<Vector3>::Load(Vector3& v, const Json& j, LoadContext&, std::string& e) {
    return detail::LoadFloats(&v.x, 3, j, e);
}
bool FieldTraits<Vector4>::Load(Vector4& v, const Json& j, LoadContext&, std::string& e) {
    return detail::LoadFloats(&v.x, 4, j, e);
}
bool FieldTraits<Quaternion>::Load(Quaternion& v, const Json& j, LoadContext&, std::string& e) {
    // Two forms are accepted: {"euler": [0, 90, 0]} with three angles, or a list of four raw
    // components. A bare list of three fails here; ApplyTransform handles that form itself.
    if (j.is_object() && j.contains("euler")) {
        Vector3 eu;
        if (!detail::LoadFloats(&eu.x, 3, j["euler"], e)) return false;
        v = Quaternion::Euler(eu);
        return true;
    }
    Quaternion q;
    if (!detail::LoadFloats(&q.x, 4, j, e)) return false;
    // Hand-written components rarely have length one, so they are normalized before they are used
    // as a rotation: [0, 0, 0, 2] is stored as [0, 0, 0, 1].
    v = q.Normalized();
    return true;
}
bool FieldTraits<Color>::Load(Color& v, const Json& j, LoadContext&, std::string& e) {
    if (j.is_string()) {
        if (Color::TryParseHex(j.get<std::string>(), v)) return true;
        e = "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"";
        return false;
    }
    // Three numbers leave out alpha, which then becomes 1: [1, 0, 0] is opaque red. Any other list
    // has to hold exactly four numbers.
    if (j.is_array() && j.size() == 3) {
        v.a = 1;
        return detail::LoadFloats(&v.r, 3, j, e);
    }
    return detail::LoadFloats(&v.r, 4, j, e);
}
bool FieldTraits<Rect>::Load(Rect& v, const Json& j, LoadContext&, std::string& e) {
    return detail::LoadFloats(&v.x, 4, j, e);
}
bool FieldTraits<Color32>::Load(Color32& v, const Json& j, LoadContext& ctx, std::string& e) {
    // A list of four is always read as bytes, so [255, 0, 0, 128] loads and [1, 0.5, 0, 1] is
    // rejected. Hex strings and lists of three go through Color instead, where the numbers are
    // floats.
    if (j.is_array() && j.size() == 4) {
        int c[4];
        for (int i = 0; i < 4; ++i) {
            auto& x = j[static_cast<std::size_t>(i)];
            if (!x.is_number_integer() || x.get<int>() < 0 || x.get<int>() > 255) {
                e = "expected four integers 0..255";
                return false;
            }
            c[i] = x.get<int>();
        }
        v = Color32(static_cast<std::uint8_t>(c[0]), static_cast<std::uint8_t>(c[1]),
                    static_cast<std::uint8_t>(c[2]), static_cast<std::uint8_t>(c[3]));
        return true;
    }
    Color col;
    if (!FieldTraits<Color>::Load(col, j, ctx, e)) return false;
    v = Color32(col);
    return true;
}
Json FieldTraits<Color32>::Dump(const Color32& v, DumpContext&) {
    return Json::array({v.r, v.g, v.b, v.a});
}

// ---- references ----

namespace detail {
// A JSON null is a valid empty reference and succeeds. A reference that is given but can't be
// resolved fails with `out` null, so that the caller reports it. If several keys are present,
// "object" wins over "template", and "template" over "path".
bool LoadObjectRef(GameObject*& out, const Json& j, LoadContext& ctx, std::string& e) {
    out = nullptr;
    if (j.is_null()) return true;
    if (j.is_object()) {
        if (j.contains("object")) {
            // Ids resolve only against objects already entered in the context, which is why fields
            // load after the whole hierarchy has been built.
            out = ctx.Object(j["object"].get<std::int64_t>());
            if (!out) e = "no object with id " + j["object"].dump() + " in this file";
            return out != nullptr;
        }
        if (j.contains("template")) {
            out = Assets::LoadTemplate(j["template"].get<std::string>());
            if (!out) e = "template '" + j["template"].get<std::string>() + "' is missing";
            return out != nullptr;
        }
        if (j.contains("path")) {
            out = GameObject::Find(j["path"].get<std::string>());
            if (!out) e = "no active object at '" + j["path"].get<std::string>() + "'";
            return out != nullptr;
        }
    }
    e = "expected null, {\"object\": id}, {\"template\": name} or {\"path\": path}";
    return false;
}

// Takes either {"component": id} or any of the object forms. For the latter, the field's declared
// type selects the component, so {"object": 5} in a field of some component type means the first
// such component on object 5.
bool LoadComponentRef(Component*& out, const TypeInfo& type, const Json& j, LoadContext& ctx,
                      std::string& e) {
    out = nullptr;
    if (j.is_null()) return true;
    if (j.is_object()) {
        if (j.contains("component")) {
            out = ctx.ComponentById(j["component"].get<std::int64_t>());
            if (!out) e = "no component with id " + j["component"].dump() + " in this file";
        } else if (j.contains("object") || j.contains("template") || j.contains("path")) {
            // the first component of that type on the referenced object
            GameObject* go = nullptr;
            // `j` is a JSON object at this point and can't be null, so success implies that `go`
            // is set and the loop may use it.
            if (!LoadObjectRef(go, j, ctx, e)) return false;
            for (auto& c : go->Components())
                if (type.isInstance(c.get())) {
                    out = c.get();
                    break;
                }
            if (!out) e = "the referenced object has no " + type.name;
        } else {
            e = "expected null, {\"component\": id} or an object reference";
            return false;
        }
        // Matters for the id form, where the file may name a component of another type. A match
        // found through an object has already passed this test.
        if (out && !type.isInstance(out)) {
            e = "the referenced component is not a " + type.name;
            out = nullptr;
        }
        return out != nullptr;
    }
    e = "expected null, {\"component\": id} or an object reference";
    return false;
}

bool LoadAssetRef(Asset*& out, const TypeInfo& type, const Json& j, std::string& e) {
    out = nullptr;
    if (j.is_null()) return true;
    if (!j.is_string()) {
        e = "expected an asset name or null";
        return false;
    }
    out = Assets::Load(j.get<std::string>(), type);
    if (!out) e = type.name + " '" + j.get<std::string>() + "' is missing";
    return out != nullptr;
}

// Picks the first form that applies: an id inside the dumped tree, the name of the topmost object
// for a template, or else a path from the root of the hierarchy.
Json DumpObjectRef(const GameObject* go, DumpContext& ctx) {
    if (!go) return nullptr;
    if (auto id = ctx.IdOf(go)) return Json{{"object", *id}};
    if (go->IsTemplate()) return Json{{"template", go->GetTransform()->Root()->GetGameObject()->Name()}};
    std::string path;
    // Walks from the object up to its root and puts each name in front. For Hand below Arm below
    // Player the path grows from "/Hand" to "/Arm/Hand" to "/Player/Arm/Hand".
    for (const Transform* t = go->GetTransform(); t; t = t->Parent())
        path = "/" + t->GetGameObject()->Name() + path;
    return Json{{"path", path}};
}

Json DumpComponentRef(const Component* c, DumpContext& ctx) {
    if (!c) return nullptr;
    // A component outside the tree has no id, so its object is written instead. On loading,
    // LoadComponentRef then picks the first component of the field's type on that object.
    if (auto id = ctx.IdOf(c)) return Json{{"component", *id}};
    return DumpObjectRef(c->GetGameObject(), ctx);
}

Json DumpAssetRef(const Asset* a) {
    if (!a) return nullptr;
    std::string n = Assets::NameOf(a);
    // An asset the registry has no name for is written under its own object name.
    return n.empty() ? Json(a->Name()) : Json(n);
}
}  // namespace detail

// ---- fields ----

bool LoadFields(const TypeInfo& type, void* self, const Json& fields, LoadContext& ctx, std::string& error) {
    if (!fields.is_object()) {
        error = "fields must be a JSON object";
        return false;
    }
    // A bad field doesn't stop the others: its message is added to `error` as "Type.key: reason",
    // separated by "; ", and the loop goes on. Declared fields that the JSON doesn't mention are
    // not touched and keep their current values.
    bool ok = true;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const FieldInfo* f = type.FindField(it.key());
        std::string e;
        if (!f) {
            e = "unknown field";
        } else {
            // The JSON accessors throw on a wrong value type, for example when an id is given as
            // text. Catching here turns that into an error of this one field instead of ending the
            // whole load.
            try {
                if (f->load(self, it.value(), ctx, e)) continue;
            } catch (const std::exception& ex) {
                e = ex.what();
            }
        }
        if (!error.empty()) error += "; ";
        error += type.name + "." + it.key() + ": " + e;
        ok = false;
    }
    return ok;
}

// Each declared field is written, whether or not it still has its default value.
Json DumpFields(const TypeInfo& type, const void* self, DumpContext& ctx) {
    Json j = Json::object();
    for (auto& f : type.fields) j[f.name] = f.dump(self, ctx);
    return j;
}

// Both pointers must be converted to Object* before they become void*, as the callers here do,
// because a void* no longer knows its type and a base class can sit at another address. `ctx` must
// already map all the copies.
void CopyFields(const TypeInfo& type, void* dst, const void* src, CloneContext& ctx) {
    for (auto& f : type.fields) f.copy(dst, src, ctx);
}

// ---- building objects from content ----

namespace {
// Sets local values only, and only for keys that are present, so an override that gives just
// "scale" keeps the template's position and rotation. A malformed value is logged and the others
// still apply.
void ApplyTransform(Transform* t, const Json& entry, const std::string& source, const std::string& name) {
    // An empty context is enough because vectors and rotations never look up ids.
    LoadContext none;
    std::string e;
    Vector3 v;
    if (entry.contains("position")) {
        if (FieldTraits<Vector3>::Load(v, entry["position"], none, e))
            t->SetLocalPosition(v);
        else
            LogError(source + ": " + name + ".position: " + e);
    }
    if (entry.contains("rotation")) {
        Quaternion q;
        const Json& r = entry["rotation"];
        // A list of three is read as Euler angles, anything else as a quaternion. The comma
        // expression makes the conversion count as success, so [0, 90, 0] passes only if all three
        // numbers loaded.
        bool ok = r.is_array() && r.size() == 3
                      ? FieldTraits<Vector3>::Load(v, r, none, e) && (q = Quaternion::Euler(v), true)
                      : FieldTraits<Quaternion>::Load(q, r, none, e);
        if (ok)
            t->SetLocalRotation(q);
        else
            LogError(source + ": " + name + ".rotation: " + e);
    }
    if (entry.contains("scale")) {
        if (FieldTraits<Vector3>::Load(v, entry["scale"], none, e))
            t->SetLocalScale(v);
        else
            LogError(source + ": " + name + ".scale: " + e);
    }
}
// First half of a clone: copies the hierarchy, names, tags, layers, transforms and enabled flags,
// but no component fields. It records each component copy with its source in `pairs`, and the
// caller must run CopyFields over them when the whole tree is done, since a field may refer to a
// copy that is made later.
GameObject* CloneTree(Runtime::Impl& rt, const GameObject* src, Transform* parent, SceneData* scene,
                      CloneContext& ctx, std::vector<std::pair<Component*, const Component*>>& pairs,
                      bool isTemplate = false) {
    GameObject* go = rt.NewObject(src->Name(), scene, parent, isTemplate);
    RuntimeAccess::ActiveSelf(go) = src->ActiveSelf();
    go->SetTag(src->Tag());
    go->SetLayer(src->Layer());
    const Transform* st = src->GetTransform();
    Transform* dt = go->GetTransform();
    dt->SetLocalPosition(st->LocalPosition());
    dt->SetLocalRotation(st->LocalRotation());
    dt->SetLocalScale(st->LocalScale());
    // The object and its transform are both entered, as a field may refer to either one.
    ctx.map[src] = go;
    ctx.map[st] = dt;
    for (auto& c : src->Components()) {
        // The new object already has a transform, whose values were copied above, so creating
        // another is skipped. Destroyed components are left out as well.
        if (c.get() == st || !c->IsAlive()) continue;
        const TypeInfo& info = c->Type();
        // A type without a factory is skipped and the rest of the tree is still cloned. It gets no
        // map entry, so Remap returns the original for references to it.
        if (!info.create) {
            LogError("Instantiate: component " + info.name + " of '" + src->Name() +
                     "' can't be created; skipped");
            continue;
        }
        std::unique_ptr<engine::Object> o = info.create();
        // The factory returns an Object; release and cast hand its ownership on to the Component
        // pointer that Attach takes. The cast relies on the type being a component type, which
        // holds because it came from a component.
        Component* copy =
            rt.Attach(go, std::unique_ptr<Component>(static_cast<Component*>(o.release())), info, false);
        copy->SetEnabled(c->Enabled());
        ctx.map[c.get()] = copy;
        pairs.emplace_back(copy, c.get());
    }
    for (int i = 0; i < st->ChildCount(); ++i) {
        const GameObject* child = st->GetChild(i)->GetGameObject();
        // The recursion shares `ctx` and `pairs`, so one map covers the entire tree. Destroyed
        // children are dropped together with everything below them.
        if (child->IsAlive()) CloneTree(rt, child, dt, scene, ctx, pairs, isTemplate);
    }
    return go;
}


// A duplicate id is logged and the later object takes it over, so references resolve to the last
// one in build order. The caller checks beforehand that `id` is an integer.
void RegisterId(std::unordered_map<std::int64_t, GameObject*>& objects, const Json& id, GameObject* go,
                const std::string& source) {
    auto v = id.get<std::int64_t>();
    if (objects.count(v)) LogError(source + ": id " + std::to_string(v) + " used twice");
    objects[v] = go;
}

// A template placed into a file: a copy of the template's hierarchy (references inside it remapped
// to the copy), then the entry's overrides by child path and component type. Override fields load
// with the rest of the file, so they may refer to any object of it.
GameObject* BuildInstance(Runtime::Impl& rt, const Json& entry, Transform* parent, SceneData* scene,
                          bool isTemplate, LoadContext& ctx,
                          std::vector<std::pair<Component*, const Json*>>& fieldsToLoad, bool* wantedActive) {
    const Json& tj = entry["template"];
    if (!tj.is_string()) {
        LogError(ctx.source + ": \"template\" must be a template name");
        return nullptr;
    }
    const std::string tname = tj.get<std::string>();
    std::string name = entry.value("name", std::string());
    const std::string label = (name.empty() ? tname : name) + " (template '" + tname + "')";
    GameObject* tpl = Assets::LoadTemplate(tname);
    if (!tpl) {
        LogError(ctx.source + ": " + label + ": the template can't be loaded");
        return nullptr;
    }
    // Only logged: the instance is still built and these two keys have no effect on it.
    if (entry.contains("components") || entry.contains("children"))
        LogError(ctx.source + ": " + label + ": a template instance takes overrides, not components or children");
    CloneContext cctx;
    std::vector<std::pair<Component*, const Component*>> pairs;
    GameObject* go = CloneTree(rt, tpl, parent, scene, cctx, pairs, isTemplate);
    // The template's own values are copied right away, while override fields from the file are
    // queued and load later. That order is what lets an override win over the template.
    for (auto& [copy, src] : pairs)
        CopyFields(src->Type(), static_cast<engine::Object*>(copy), static_cast<const engine::Object*>(src),
                   cctx);
    go->SetName(name.empty() ? tpl->Name() : name);
    // The wanted state starts from the entry, or from the template if the entry has no "active",
    // and can still be changed by an override below. It is written to the object only at the end.
    bool wanted = entry.value("active", tpl->ActiveSelf());
    if (entry.contains("tag") && entry["tag"].is_string()) go->SetTag(entry["tag"].get<std::string>());
    if (entry.contains("layer") && entry["layer"].is_number_integer()) go->SetLayer(entry["layer"].get<int>());
    if (entry.contains("id") && entry["id"].is_number_integer()) RegisterId(ctx.objects, entry["id"], go, ctx.source);
    ApplyTransform(go->GetTransform(), entry, ctx.source, label);

    // Override fields are kept by address until the file's fields load: iterate the entry itself.
    static const Json kNone = Json::array();
    const Json* overrides = entry.contains("overrides") ? &entry["overrides"] : &kNone;
    if (!overrides->is_array()) {
        LogError(ctx.source + ": " + label + ": \"overrides\" must be a list");
        overrides = &kNone;
    }
    // Overrides apply in list order, and a faulty one is logged and skipped without affecting the
    // rest.
    for (const Json& o : *overrides) {
        if (!o.is_object()) {
            LogError(ctx.source + ": " + label + ": an override must be a JSON object");
            continue;
        }
        std::string path = o.contains("path") && o["path"].is_string() ? o["path"].get<std::string>() : "";
        std::string where = label + " at '" + path + "'";
        // The path is resolved from the instance's root when its turn comes, so earlier overrides
        // count: once one has renamed "Arm" to "ArmL", later paths must say "ArmL".
        Transform* t = go->GetTransform()->Find(path);
        if (!t) {
            LogError(ctx.source + ": " + label + ": the template has no object at '" + path + "'");
            continue;
        }
        GameObject* target = t->GetGameObject();
        static const std::set<std::string> objectKeys{"path", "id", "name", "active", "tag",
                                                      "layer", "position", "rotation", "scale"};
        static const std::set<std::string> componentKeys{"path", "type", "index", "id", "enabled", "fields"};
        // The presence of "type" decides what is overridden: a component on the object with it,
        // the object itself without it. Each kind has its own key list; an unknown key is logged,
        // but the known ones still apply.
        const bool isComponent = o.contains("type");
        for (auto it = o.begin(); it != o.end(); ++it)
            if (!(isComponent ? componentKeys : objectKeys).count(it.key()))
                LogError(ctx.source + ": " + where + ": unknown override key '" + it.key() + "'" +
                         (isComponent ? " for a component" : " for an object (no \"type\")"));
        if (!isComponent) {
            if (o.contains("id") && o["id"].is_number_integer()) RegisterId(ctx.objects, o["id"], target, ctx.source);
            if (o.contains("name") && o["name"].is_string()) target->SetName(o["name"].get<std::string>());
            if (o.contains("tag") && o["tag"].is_string()) target->SetTag(o["tag"].get<std::string>());
            if (o.contains("layer") && o["layer"].is_number_integer()) target->SetLayer(o["layer"].get<int>());
            if (o.contains("active") && o["active"].is_boolean()) {
                // For the instance's root only `wanted` changes, because its flag is assigned
                // after the loop and a value set here would be overwritten.
                if (target == go)
                    wanted = o["active"].get<bool>();
                else
                    RuntimeAccess::ActiveSelf(target) = o["active"].get<bool>();
            }
            ApplyTransform(t, o, ctx.source, where);
            continue;
        }
        std::string type = o["type"].is_string() ? o["type"].get<std::string>() : "";
        const TypeInfo* info = FindType(type);
        if (!info || info->category != TypeCategory::Component) {
            LogError(ctx.source + ": " + where + ": unknown component type '" + type + "'");
            continue;
        }
        int index = o.contains("index") && o["index"].is_number_integer() ? o["index"].get<int>() : 0;
        Component* c = nullptr;
        int seen = 0;
        // `seen` advances only for live components of the type or one derived from it. With
        // "index": 1 and two matches, the first compares 0 with 1 and is passed over, the second
        // compares 1 with 1 and is taken.
        for (auto& x : target->Components())
            if (x->IsAlive() && info->isInstance(x.get()) && seen++ == index) {
                c = x.get();
                break;
            }
        if (!c) {
            LogError(ctx.source + ": " + where + ": no " + type +
                     (index ? " number " + std::to_string(index) : std::string()) + " on that object");
            continue;
        }
        // An "enabled" given for the transform is ignored.
        if (o.contains("enabled") && o["enabled"].is_boolean() && c != target->GetTransform())
            RuntimeAccess::Enabled(c) = o["enabled"].get<bool>();
        if (o.contains("id") && o["id"].is_number_integer()) {
            auto id = o["id"].get<std::int64_t>();
            if (ctx.components.count(id)) LogError(ctx.source + ": id " + std::to_string(id) + " used twice");
            ctx.components[id] = c;
        }
        // Stores the address of the JSON value, not a copy, so the parsed document must stay alive
        // and unchanged until LoadBuiltFields has run.
        if (o.contains("fields")) fieldsToLoad.emplace_back(c, &o["fields"]);
    }
    // A root being built stays off until its whole hierarchy has loaded.
    RuntimeAccess::ActiveSelf(go) = (parent || isTemplate) ? wanted : false;
    // Tells the caller which state to apply with SetActive once the fields are loaded, since a
    // scene root has just been switched off.
    if (wantedActive) *wantedActive = wanted;
    return go;
}
}  // namespace

// Builds one entry and everything below it, entering ids in `ctx` and queuing fields in
// `fieldsToLoad` without loading them. The caller must run LoadBuiltFields afterwards, then
// activate a scene root according to `wantedActive`. Null means that there is no runtime or that
// the entry was unusable.
GameObject* BuildObject(const Json& entry, Transform* parent, SceneData* scene, bool isTemplate,
                        LoadContext& ctx, std::vector<std::pair<Component*, const Json*>>& fieldsToLoad,
                        bool* wantedActive) {
    Runtime::Impl* rt = CurrentImpl();
    if (!rt) return nullptr;
    if (!entry.is_object()) {
        LogError(ctx.source + ": an object entry must be a JSON object");
        return nullptr;
    }
    if (entry.contains("template"))
        return BuildInstance(*rt, entry, parent, scene, isTemplate, ctx, fieldsToLoad, wantedActive);
    if (wantedActive) *wantedActive = entry.value("active", true);
    std::string name = entry.value("name", std::string("GameObject"));
    GameObject* go = rt->NewObject(name, scene, parent, isTemplate);
    // A root being built stays off until its whole hierarchy has loaded.
    RuntimeAccess::ActiveSelf(go) =
        parent ? entry.value("active", true) : (isTemplate ? entry.value("active", true) : false);
    if (entry.contains("tag") && entry["tag"].is_string()) go->SetTag(entry["tag"].get<std::string>());
    if (entry.contains("layer") && entry["layer"].is_number_integer())
        go->SetLayer(entry["layer"].get<int>());
    if (entry.contains("id") && entry["id"].is_number_integer()) {
        auto id = entry["id"].get<std::int64_t>();
        if (ctx.objects.count(id)) LogError(ctx.source + ": id " + std::to_string(id) + " used twice");
        ctx.objects[id] = go;
    }
    ApplyTransform(go->GetTransform(), entry, ctx.source, name);
    if (entry.contains("components")) {
        for (const Json& ce : entry["components"]) {
            std::string type = ce.is_object() ? ce.value("type", std::string()) : std::string();
            const TypeInfo* info = FindType(type);
            // A type that is registered but has no factory can't be placed from a file and is
            // reported like an unknown one. The object's other components are still built.
            if (!info || info->category != TypeCategory::Component || !info->create) {
                LogError(ctx.source + ": " + name + ": unknown component type '" + type + "'");
                continue;
            }
            Component* c = nullptr;
            // Each new object already has its transform, so an entry for it reuses that one and
            // contributes only its id and fields.
            if (info->type == typeid(Transform)) {
                c = go->GetTransform();
            } else {
                std::unique_ptr<engine::Object> o = info->create();
                c = rt->Attach(go, std::unique_ptr<Component>(static_cast<Component*>(o.release())), *info,
                               false);
                if (ce.contains("enabled") && ce["enabled"].is_boolean())
                    RuntimeAccess::Enabled(c) = ce["enabled"].get<bool>();
            }
            if (ce.contains("id") && ce["id"].is_number_integer()) {
                auto id = ce["id"].get<std::int64_t>();
                if (ctx.components.count(id))
                    LogError(ctx.source + ": id " + std::to_string(id) + " used twice");
                ctx.components[id] = c;
            }
            if (ce.contains("fields")) fieldsToLoad.emplace_back(c, &ce["fields"]);
        }
    }
    if (entry.contains("children")) {
        // A child that can't be built is logged and skipped, and its siblings still load. No
        // wanted state is requested, because children get their own flag at once and stay inactive
        // through the root.
        for (const Json& child : entry["children"])
            BuildObject(child, go->GetTransform(), scene, isTemplate, ctx, fieldsToLoad);
    }
    return go;
}

// Must run after the last BuildObject call for the file, when all ids are known. An error is
// logged with the component's name, and the fields that did load keep their new values.
void LoadBuiltFields(LoadContext& ctx, std::vector<std::pair<Component*, const Json*>>& fieldsToLoad) {
    for (auto& [c, fields] : fieldsToLoad) {
        std::string error;
        if (!LoadFields(c->Type(), static_cast<engine::Object*>(c), *fields, ctx, error))
            LogError(ctx.source + ": " + c->Name() + ": " + error);
    }
}

GameObject* LoadObject(const Json& entry, Transform* parent, const std::string& source) {
    Runtime::Impl* rt = CurrentImpl();
    if (!rt) return nullptr;
    LoadContext ctx;
    ctx.source = source;
    std::vector<std::pair<Component*, const Json*>> fields;
    bool wanted = true;
    // Built as a root even if a parent is given, so the object stays off while its fields load.
    GameObject* go = BuildObject(entry, nullptr, rt->active, false, ctx, fields, &wanted);
    if (!go) return nullptr;
    LoadBuiltFields(ctx, fields);
    // Passing false keeps the local values, so a "position" in the entry is relative to the new
    // parent. Activation comes last, when the fields and the place in the hierarchy are final.
    if (parent) go->GetTransform()->SetParent(parent, false);
    go->SetActive(wanted);
    return go;
}

Json DumpObject(const GameObject* root) {
    if (!root) return nullptr;
    DumpContext ctx;
    std::int64_t next = 1;
    // Assigns ids depth first with an explicit stack, each object before its components. A root
    // that has only its transform takes 1 and 2, and its first child gets 3.
    std::vector<const Transform*> stack{root->GetTransform()};
    while (!stack.empty()) {
        const Transform* t = stack.back();
        stack.pop_back();
        const GameObject* go = t->GetGameObject();
        ctx.ids[go] = next++;
        for (auto& c : go->Components()) ctx.ids[c.get()] = next++;
        // Children are pushed last to first, so that the first child is popped, and numbered,
        // first.
        for (int i = t->ChildCount() - 1; i >= 0; --i) stack.push_back(t->GetChild(i));
    }
    // A std::function lets the lambda call itself for the children. All ids exist by now, so a
    // field may refer to an object that is written later.
    std::function<Json(const GameObject*)> dump = [&](const GameObject* go) {
        Json j = Json::object();
        j["name"] = go->Name();
        j["id"] = *ctx.IdOf(go);
        // Values equal to what a new object starts with are left out here and below: the tag
        // "Untagged", layer 0, active and enabled.
        if (go->Tag() != "Untagged") j["tag"] = go->Tag();
        if (go->Layer() != 0) j["layer"] = go->Layer();
        if (!go->ActiveSelf()) j["active"] = false;
        DumpContext none;
        const Transform* t = go->GetTransform();
        j["position"] = FieldTraits<Vector3>::Dump(t->LocalPosition(), none);
        // Written as three Euler angles, which ApplyTransform recognizes by the length of the
        // list.
        j["rotation"] = FieldTraits<Vector3>::Dump(t->LocalEulerAngles(), none);
        j["scale"] = FieldTraits<Vector3>::Dump(t->LocalScale(), none);
        Json comps = Json::array();
        for (auto& c : go->Components()) {
            // The transform's values are already written as position, rotation and scale, so it
            // gets no component entry.
            if (c.get() == t) continue;
            Json cj = Json::object();
            cj["type"] = c->Type().name;
            cj["id"] = *ctx.IdOf(c.get());
            if (!c->Enabled()) cj["enabled"] = false;
            Json f = DumpFields(c->Type(), static_cast<const engine::Object*>(c.get()), ctx);
            if (!f.empty()) cj["fields"] = std::move(f);
            comps.push_back(std::move(cj));
        }
        if (!comps.empty()) j["components"] = std::move(comps);
        if (t->ChildCount() > 0) {
            Json kids = Json::array();
            for (int i = 0; i < t->ChildCount(); ++i) kids.push_back(dump(t->GetChild(i)->GetGameObject()));
            j["children"] = std::move(kids);
        }
        return j;
    };
    return dump(root);
}

// ---- Instantiate ----

namespace {
// Shared by all Instantiate overloads: clone, switch the root off, copy fields, place it, then
// activate. `pos` and `rot` are in world space and may be null, which keeps the copied values.
GameObject* DoInstantiate(const GameObject* original, Transform* parent, const Vector3* pos,
                          const Quaternion* rot, bool worldPositionStays) {
    Runtime::Impl* rt = CurrentImpl();
    if (!rt) return nullptr;
    if (!original || !original->IsAlive()) {
        LogError("Instantiate: the object to clone is null or destroyed");
        return nullptr;
    }
    CloneContext ctx;
    std::vector<std::pair<Component*, const Component*>> pairs;
    // The clone goes into the parent's scene, or into the active scene when there is no parent.
    SceneData* scene = parent ? parent->GetGameObject()->GetScene().Data() : rt->active;
    GameObject* go = CloneTree(*rt, original, nullptr, scene, ctx, pairs);
    // The wanted state has to be read before the next line clears the flag. The clone then stays
    // off until its fields and placement are complete.
    bool wanted = go->ActiveSelf();
    RuntimeAccess::ActiveSelf(go) = false;
    go->SetName(original->Name() + "(Clone)");
    for (auto& [copy, src] : pairs)
        CopyFields(src->Type(), static_cast<engine::Object*>(copy), static_cast<const engine::Object*>(src),
                   ctx);
    Transform* t = go->GetTransform();
    if (parent) {
        // With an explicit position the local values are kept while parenting, even if
        // worldPositionStays is true, as in the overload that takes a position.
        t->SetParent(parent, worldPositionStays && !pos);
    }
    // Done after parenting, because attaching with local values kept would move a world position
    // that had been set earlier.
    if (pos) t->SetPosition(*pos);
    if (rot) t->SetRotation(*rot);
    go->SetActive(wanted);
    return go;
}
}  // namespace

GameObject* Instantiate(const GameObject* original) {
    return DoInstantiate(original, nullptr, nullptr, nullptr, false);
}

GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
    return DoInstantiate(original, parent, nullptr, nullptr, worldPositionStays);
}

GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation,
                        Transform* parent) {
    return DoInstantiate(original, parent, &position, &rotation, true);
}

namespace detail {
// Finds the component in `clone` that corresponds to `c` in `original`, using positions alone, so
// renamed objects don't matter. Both trees must still have the shape they had when cloned; null
// means there is no component at that place.
Component* CloneCounterpart(const GameObject* original, const GameObject* clone, const Component* c) {
    // The path of child indices from the original's root to c's object, then c's index there.
    std::vector<int> path;
    for (const Transform* t = c->GetTransform(); t && t != original->GetTransform(); t = t->Parent())
        path.push_back(t->GetSiblingIndex());
    const Transform* cur = clone->GetTransform();
    // The path was collected from the bottom up and is followed in reverse. For the third child of
    // the root's second child it holds [2, 1], so the walk takes GetChild(1) and then GetChild(2).
    for (auto it = path.rbegin(); it != path.rend() && cur; ++it) cur = cur->GetChild(*it);
    if (!cur) return nullptr;
    const GameObject* src = c->GetGameObject();
    std::size_t index = 0;
    // Counts the live components in front of `c`. Destroyed ones are left out because CloneTree
    // doesn't copy them: in the list transform, destroyed A, B, the component B has index 1, and
    // it is also number 1 in the clone.
    for (auto& x : src->Components()) {
        if (x.get() == c) break;
        if (x->IsAlive()) ++index;
    }
    std::size_t k = 0;
    for (auto& x : cur->GetGameObject()->Components()) {
        if (!x->IsAlive()) continue;
        if (k++ == index) return x.get();
    }
    return nullptr;
}
}  // namespace detail

}  // namespace engine
