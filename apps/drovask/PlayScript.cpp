// Sections: parsing and checking steps; screen points of buttons and targets; the runner's frame feed;
// the built-in step kinds.
#include "apps/drovask/PlayScript.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <set>
#include <sstream>

#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/PlayProbes.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/Widget.h"

namespace play {

using json = nlohmann::json;
using engine::Vector2;

namespace {

// Any key of a step that is not in this set is taken as its action. A new option must be added
// here, or a step that uses it is refused for having two actions.
const std::set<std::string> kOptionKeys = {"seconds", "timeout", "background", "while", "comment", "widgets",
                                           "height", "within"};
// Steps of these kinds are checked while the script is parsed. Other kinds pass the parser and are
// looked up on the first frame, when the program has had the chance to add them.
const std::set<std::string> kBuiltIn = {"press", "hold",  "move", "turn", "turnToward", "fire",
                                        "wait",  "sleep", "chat", "type", "quit", "screenshot", "walkToward",
                                        "repeat"};
// The mark a repeat's body ends with (no script names it: it is made from the repeat step).
const std::string kLoopEnd = "(end of repeat)";
// The comparisons a "value" condition may use; at most one of them may stand in a condition.
const std::vector<std::string> kCompare = {"equals", "notEquals", "atLeast", "atMost", "above", "below"};
// Also the limit for walkToward when the step has no "timeout".
constexpr double kDefaultWaitTimeout = 30;
// Fixed for both turning steps, which don't read the "timeout" option.
constexpr double kTurnTimeout = 10;
constexpr float kTurnTolerance = 1.5f;  // degrees
// turnToward's aim is good to this far either side of the player (a chest's half width), however far away
// the player is, but never tighter than kFineTolerance.
constexpr float kAimHalfWidth = 0.15f;  // metres
constexpr float kFineTolerance = 0.3f;  // degrees
constexpr float kMaxSwipe = 60;         // pixels per frame
constexpr float kSwipeSpan = 400;       // a swipe is lifted and placed again past this
constexpr float kChestHeight = 1.3f;    // turnToward aims this far above a player's feet
constexpr float kWalkWithin = 1.5f;     // walkToward ends this near its mark (metres, across the ground)

// Keeps error texts to one readable line: more than 60 characters become the first 57 and three
// dots, 60 in all.
std::string Short(const json& j) {
    std::string s = j.dump();
    return s.size() > 60 ? s.substr(0, 57) + "..." : s;
}

bool IsNumber(const json& j) {
    return j.is_number();
}

// Why a condition (of wait or of the while option) is malformed; "" when it is fine.
std::string CheckCondition(const json& a) {
    if (!a.is_object()) return "needs a condition object";
    // The first key found decides the kind of condition, and only the parts of that kind are
    // checked.
    if (a.contains("value")) {
        if (!a["value"].is_string()) return "\"value\" must name a published value";
        // No comparison at all is fine: the condition then asks only that the value is published.
        int ops = 0;
        for (const auto& op : kCompare)
            if (a.contains(op)) ++ops;
        if (ops > 1) return "names more than one comparison";
        // These four are read as numbers later, so another type must be stopped here. "equals" and
        // "notEquals" take any type, since Matches compares by type.
        for (const char* op : {"atLeast", "atMost", "above", "below"})
            if (a.contains(op) && !IsNumber(a[op])) return std::string("\"") + op + "\" needs a number";
        return "";
    }
    if (a.contains("player")) return a["player"].is_string() ? "" : "\"player\" must be a name";
    if (a.contains("players"))
        return a["players"].is_number_integer() && a["players"].get<int>() >= 0 ? "" : "\"players\" must be a count";
    if (a.contains("target")) return a["target"].is_string() ? "" : "\"target\" must be a name";
    if (a.contains("file")) return a["file"].is_string() ? "" : "\"file\" must be a path";
    return "needs \"value\", \"player\", \"players\", \"target\" or \"file\"";
}

// The same for a condition or a list of conditions that must all hold.
std::string CheckConditions(const json& a) {
    // Lists don't nest: each element goes to CheckCondition, which refuses anything but an object.
    if (!a.is_array()) return CheckCondition(a);
    // An empty list would hold at once, as no element could fail, so a wait on it would wait for
    // nothing.
    if (a.empty()) return "needs at least one condition";
    for (const json& c : a)
        if (std::string why = CheckCondition(c); !why.empty()) return why;
    return "";
}

// Why a built-in step is malformed; "" when it is fine.
std::string CheckBuiltIn(const Step& s) {
    const json& a = s.arg;
    const json& o = s.options;
    // Used by the kinds that hold a finger down for a stated time. fire and sleep carry their
    // seconds as the action's own value instead.
    auto seconds = [&](bool required) -> std::string {
        if (!o.contains("seconds")) return required ? "needs \"seconds\"" : "";
        if (!IsNumber(o["seconds"]) || o["seconds"].get<double>() < 0) return "\"seconds\" must be a number >= 0";
        return "";
    };
    // The steps read this option later as a bool, and the JSON library throws on another type, so
    // the type is settled here.
    if (o.contains("background") && !o["background"].is_boolean()) return "\"background\" must be true or false";
    if (o.contains("timeout") && (!IsNumber(o["timeout"]) || o["timeout"].get<double>() <= 0))
        return "\"timeout\" must be a number > 0";
    if (o.contains("while"))
        if (std::string why = CheckConditions(o["while"]); !why.empty()) return "\"while\" " + why;
    if (o.contains("height") && (s.kind != "turnToward" || !IsNumber(o["height"])))
        return "\"height\" is a number of metres, for turnToward only";
    if (o.contains("within") && (s.kind != "walkToward" || !IsNumber(o["within"]) || o["within"].get<double>() <= 0))
        return "\"within\" is a number of metres > 0, for walkToward only";
    if (s.kind == "walkToward") {
        if (!a.is_object() || a.size() != 1 || !a.contains("nearest") || !a["nearest"].is_string() ||
            a["nearest"].get<std::string>().empty())
            return "needs {\"nearest\": GROUP}";
        return "";
    }
    // Only the object form ends here; a player's name as plain text goes on to the string check
    // below.
    if (s.kind == "turnToward" && a.is_object()) {
        if (a.size() != 1 || !a.contains("nearest") || !a["nearest"].is_string() || a["nearest"].get<std::string>().empty())
            return "needs a player's name or {\"nearest\": GROUP}";
        return "";
    }
    if (s.kind == "press" || s.kind == "hold" || s.kind == "turnToward" || s.kind == "chat") {
        if (!a.is_string() || a.get<std::string>().empty()) return "needs a non-empty name or text";
        return s.kind == "hold" ? seconds(true) : "";
    }
    if (s.kind == "fire" || s.kind == "sleep") {
        if (!IsNumber(a) || a.get<double>() < 0) return "needs a number of seconds >= 0";
        return "";
    }
    if (s.kind == "turn") return IsNumber(a) ? "" : "needs a number of degrees";
    if (s.kind == "move") {
        if (!a.is_object() || !a.contains("angle") || !IsNumber(a["angle"])) return "needs {\"angle\": degrees, ...}";
        if (a.contains("strength") &&
            (!IsNumber(a["strength"]) || a["strength"].get<double>() < 0 || a["strength"].get<double>() > 1))
            return "\"strength\" must lie in 0..1";
        return seconds(true);
    }
    if (s.kind == "wait") return CheckConditions(a);
    if (s.kind == "repeat") {
        // Exactly these two keys. The steps inside are not looked at here: ParseScript checks each
        // one as it lays the body out.
        if (!a.is_object() || !a.contains("steps") || !a["steps"].is_array() || a["steps"].empty() ||
            !a.contains("until") || a.size() != 2)
            return "needs {\"steps\": [...], \"until\": a condition}";
        // Of the options only "timeout" and "comment" are left for a repeat; "until" does the work
        // that "while" does for other steps.
        for (const char* o2 : {"seconds", "background", "while", "height", "within", "widgets"})
            if (o.contains(o2)) return std::string("takes no \"") + o2 + "\"";
        if (std::string why = CheckConditions(a["until"]); !why.empty()) return "\"until\" " + why;
        return "";
    }
    if (s.kind == "type") {
        if (!a.is_object() || !a.contains("into") || !a["into"].is_string() || a["into"].get<std::string>().empty())
            return "needs {\"into\": the text field's name, ...}";
        // The two tests are equal when both keys are present and when neither is, so one
        // comparison refuses both cases.
        if (a.contains("text") == a.contains("env")) return "needs either \"text\" or \"env\"";
        if (a.contains("text") && !a["text"].is_string()) return "\"text\" must be a string";
        if (a.contains("env") && (!a["env"].is_string() || a["env"].get<std::string>().empty()))
            return "\"env\" must name an environment variable";
        return "";
    }
    if (o.contains("widgets") && s.kind != "screenshot") return "\"widgets\" belongs to a screenshot";
    if (s.kind == "screenshot") {
        if (o.contains("widgets")) {
            if (!o["widgets"].is_array()) return "\"widgets\" must be a list of names";
            for (const json& w : o["widgets"])
                if (!w.is_string() || w.get<std::string>().empty()) return "\"widgets\" must be a list of names";
        }
        if (!a.is_string()) return "needs a file name";
        const std::string n = a.get<std::string>();
        // Both kinds of slash are refused on every platform, so "shots/a.png" fails the same way
        // everywhere, and so do "." and "..".
        if (n.empty() || n == "." || n == ".." || n.find_first_of("/\\") != std::string::npos)
            return "needs a plain file name (it is written in the data folder)";
        return "";
    }
    return "";  // quit takes anything
}

std::string ValueText(const engine::ProbeValue& v) {
    if (auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
    if (auto* d = std::get_if<double>(&v)) {
        std::ostringstream os;
        os << *d;
        return os.str();
    }
    return "\"" + std::get<std::string>(v) + "\"";
}

bool Matches(const engine::ProbeValue& v, const json& cond) {
    // A published bool counts as 1 or 0 in the ordered comparisons, so true passes "atLeast": 1. A
    // published string has no number and fails all four of them.
    auto num = [&]() -> std::optional<double> {
        if (auto* d = std::get_if<double>(&v)) return *d;
        if (auto* b = std::get_if<bool>(&v)) return *b ? 1.0 : 0.0;
        return std::nullopt;
    };
    // Strings match only strings, and a wanted true or false matches only a bool. A wanted number
    // also accepts a bool: a published true equals 1, while a published 1 does not equal true.
    auto equal = [&](const json& want) {
        if (want.is_string()) return std::holds_alternative<std::string>(v) && std::get<std::string>(v) == want;
        if (want.is_boolean()) return std::holds_alternative<bool>(v) && std::get<bool>(v) == want.get<bool>();
        auto n = num();
        return want.is_number() && n && *n == want.get<double>();
    };
    if (cond.contains("equals")) return equal(cond["equals"]);
    // A value of another type counts as different, so a published "3" satisfies "notEquals": 3.
    if (cond.contains("notEquals")) return !equal(cond["notEquals"]);
    auto n = num();
    if (cond.contains("atLeast")) return n && *n >= cond["atLeast"].get<double>();
    if (cond.contains("atMost")) return n && *n <= cond["atMost"].get<double>();
    if (cond.contains("above")) return n && *n > cond["above"].get<double>();
    if (cond.contains("below")) return n && *n < cond["below"].get<double>();
    return true;  // present is enough
}

// Words a condition for timeout messages. It relies on CheckCondition having passed, because it
// reads the keys without testing their types.
std::string ConditionText(const json& cond) {
    if (cond.is_array()) {
        std::string all;
        for (const json& c : cond) all += (all.empty() ? "" : " and ") + ConditionText(c);
        return all;
    }
    if (cond.contains("player")) return "player \"" + cond["player"].get<std::string>() + "\" present";
    if (cond.contains("players")) return std::to_string(cond["players"].get<int>()) + " players present";
    if (cond.contains("target")) return "target \"" + cond["target"].get<std::string>() + "\" shown";
    if (cond.contains("file")) return "file \"" + cond["file"].get<std::string>() + "\"";
    std::string s = cond["value"].get<std::string>();
    static const std::map<std::string, std::string> sym = {{"equals", "=="}, {"notEquals", "!="},
                                                           {"atLeast", ">="}, {"atMost", "<="},
                                                           {"above", ">"},    {"below", "<"}};
    // {"value": "score", "atLeast": 3} reads "score >= 3".
    for (const auto& [op, text] : sym)
        if (cond.contains(op)) return s + " " + text + " " + cond[op].dump();
    return s + " published";
}

// Whether a condition holds now; `seen` says what was found.
bool Holds(const json& c, std::string& seen) {
    if (c.is_array()) {
        // All of them; `seen` tells of the first that does not hold.
        for (const json& one : c)
            if (!Holds(one, seen)) return false;
        // With all conditions met, `seen` still tells of the last one.
        return true;
    }
    if (c.contains("value")) {
        auto v = engine::PlayProbes::Value(c["value"].get<std::string>());
        seen = v ? "it was " + ValueText(*v) : "nothing publishes it";
        // A value that nobody publishes fails every comparison, "notEquals" included.
        return v && Matches(*v, c);
    }
    if (c.contains("target")) {
        // A target the game publishes, else a toolkit or canvas object of that name, as a press finds them.
        const std::string name = c["target"].get<std::string>();
        engine::GameObject* go = engine::PlayProbes::Target(name) ? nullptr : engine::GameObject::Find(name);
        const bool shown = engine::PlayProbes::Target(name).has_value() || (go && go->ActiveInHierarchy());
        seen = shown ? "it is shown" : "it is not shown";
        return shown;
    }
    if (c.contains("file")) {
        // A harness outside the game says a moment has come (another client is in its room) by making it.
        std::error_code ec;
        // The form with an error code doesn't throw, so a path that can't be examined counts as
        // not there yet and is looked at again next time.
        const bool there = std::filesystem::exists(c["file"].get<std::string>(), ec);
        seen = there ? "it is there" : "it is not there";
        return there;
    }
    auto players = engine::PlayProbes::Players();
    seen = std::to_string(players.size()) + " players present";
    if (c.contains("player"))
        return std::any_of(players.begin(), players.end(),
                           [&](const auto& p) { return p.name == c["player"].get<std::string>(); });
    // At least this many: "players": 2 also holds with three present.
    return players.size() >= c["players"].get<std::size_t>();
}

// Brings an angle into the range above -180 up to and including 180, so differences take the short
// way round. From 350 to 10 degrees the raw difference is -340, which becomes 20; 270 becomes -90
// and -180 becomes 180.
float WrapDegrees(float d) {
    d = std::fmod(d, 360.0f);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

}  // namespace

std::string Step::Describe() const {
    return "step " + std::to_string(number) + " (" + kind + (arg.is_null() ? "" : " " + Short(arg)) + ")";
}

std::optional<Script> ParseScript(std::string_view text, std::string& error) {
    // Parses without exceptions: a syntax error gives a discarded value, which is tested next.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        error = "the script is not valid JSON";
        return std::nullopt;
    }
    Script script;
    json steps;
    // The bare list form has no place for a time limit, so the script keeps its default one.
    if (doc.is_array()) {
        steps = doc;
    } else if (doc.is_object() && doc.contains("steps") && doc["steps"].is_array()) {
        steps = doc["steps"];
        if (doc.contains("timeLimit")) {
            if (!doc["timeLimit"].is_number() || doc["timeLimit"].get<double>() <= 0) {
                error = "\"timeLimit\" must be a number of seconds > 0";
                return std::nullopt;
            }
            script.timeLimit = doc["timeLimit"].get<double>();
        }
    } else {
        error = "a script is a list of steps or an object with \"steps\"";
        return std::nullopt;
    }
    // Counts everything laid out, loop marks included. A repeat numbered 1 with two steps inside
    // gives them 2 and 3 and its mark 4, so the step after the repeat is number 5.
    int number = 0;
    // A repeat is laid out flat: its step, its body's steps, then the mark that leads back to it.
    std::function<bool(const json&)> add = [&](const json& list) {
        for (const json& entry : list) {
            Step s;
            s.number = ++number;
            if (!entry.is_object()) {
                error = "step " + std::to_string(s.number) + " is not an object";
                return false;
            }
            s.options = json::object();
            // The JSON object hands out its keys sorted, not as written, so with two actions in a
            // step the message names them in alphabetical order.
            for (const auto& [key, value] : entry.items()) {
                if (kOptionKeys.count(key)) {
                    s.options[key] = value;
                } else if (s.kind.empty()) {
                    s.kind = key;
                    s.arg = value;
                } else {
                    error = "step " + std::to_string(s.number) + " has two actions: \"" + s.kind + "\" and \"" + key +
                            "\"";
                    return false;
                }
            }
            if (s.kind.empty()) {
                error = "step " + std::to_string(s.number) + " has no action";
                return false;
            }
            // Only the code below may make this mark. One written in a script would have no open
            // loop to lead back to.
            if (s.kind == kLoopEnd) {
                error = s.Describe() + ": unknown step kind";
                return false;
            }
            // Kinds that are not built in are let through; the first frame fails the script if
            // nobody has added them.
            if (kBuiltIn.count(s.kind)) {
                if (std::string why = CheckBuiltIn(s); !why.empty()) {
                    error = s.Describe() + ": " + why;
                    return false;
                }
            }
            if (s.kind != "repeat") {
                script.steps.push_back(std::move(s));
                continue;
            }
            // Copied before the next line replaces the argument, which would destroy the steps.
            // The repeat keeps just its condition, which also keeps its description short.
            const json body = s.arg["steps"];
            s.arg = json{{"until", s.arg["until"]}};
            // An index, not a reference: the body's steps are appended to the same vector, which
            // may move its elements.
            const std::size_t at = script.steps.size();
            script.steps.push_back(std::move(s));
            // A repeat inside the body goes through the same path, so its steps and mark lie
            // wholly between this repeat and its own mark.
            if (!add(body)) return false;
            Step end;
            end.number = ++number;
            end.kind = kLoopEnd;
            end.options = json::object();
            // The repeat and its mark point at each other. A repeat at index 3 with two body steps
            // has its mark at index 6: its loop is 6, the mark's loop is 3, and the script goes on
            // at 7.
            end.loop = at;
            script.steps[at].loop = script.steps.size();
            script.steps.push_back(std::move(end));
        }
        return true;
    };
    if (!add(steps)) return std::nullopt;
    return script;
}

std::optional<Script> LoadScript(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "can't read " + file.string();
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    auto s = ParseScript(ss.str(), error);
    // Puts the file's name in front of the parser's reason, as ParseScript knows only the text.
    if (!s) error = file.string() + ": " + error;
    return s;
}

// ---- screen points ----

std::optional<Vector2> Runner::ScreenPointOf(const std::string& name, std::string& why) const {
    // A point the game publishes is taken as it is, with no test for what covers it. The object
    // search below is the fallback.
    if (auto t = engine::PlayProbes::Target(name)) return t->screen;
    engine::GameObject* go = engine::GameObject::Find(name);
    if (!go || !go->ActiveInHierarchy()) {
        why = "no button or target named \"" + name + "\" is on screen";
        return std::nullopt;
    }
    // On a canvas the touch may land on a child, such as the label of a button, so the hit
    // object's parents are followed up to the named one.
    auto within = [go](engine::GameObject* hit) {
        for (engine::Transform* t = hit ? hit->GetTransform() : nullptr; t; t = t->Parent())
            if (t->GetGameObject() == go) return true;
        return false;
    };
    auto name_of = [](engine::GameObject* o) { return o ? "\"" + o->Name() + "\"" : std::string("nothing"); };
    if (auto* rect = go->GetComponent<ui::canvas::RectTransform>(); rect && ui::canvas::Canvas::Of(go->GetTransform())) {
        Vector2 p = rect->PixelRect().Center();
        // The test a real touch would meet: the topmost graphic at the middle must belong to the
        // object, otherwise the press would go to something else.
        ui::canvas::Graphic* top = ui::canvas::RaycastTop(p);
        if (!top || !within(top->GetGameObject())) {
            why = "\"" + name + "\" is covered by " + name_of(top ? top->GetGameObject() : nullptr);
            return std::nullopt;
        }
        return p;
    }
    auto* collider = go->GetComponent<ui::UICollider>();
    if (!collider || !collider->IsActiveAndEnabled()) {
        why = "\"" + name + "\" takes no touches";
        return std::nullopt;
    }
    engine::Rect box = collider->LocalBox();
    // The middle of the collider's box is local to the object, so it goes to world space and then
    // through the root to pixels. With no root the world position is used as the screen point.
    engine::Vector3 world = go->GetTransform()->TransformPoint({box.Center().x, box.Center().y, 0});
    ui::UIRoot* root = ui::UIRoot::Of(go->GetTransform());
    Vector2 p = root ? root->WorldToScreen(world) : Vector2{world.x, world.y};
    // Canvas graphics are asked before the toolkit: one that lies at this point covers the widget,
    // whatever the toolkit's own hit test would say.
    if (ui::canvas::Graphic* top = ui::canvas::RaycastTop(p)) {
        why = "\"" + name + "\" is covered by the canvas's " + name_of(top->GetGameObject());
    } else {
        engine::GameObject* hit = ui::UISystem::HitTest(p);
        // Unlike on a canvas, the hit must be the named object itself; a child with its own
        // collider counts as covering it.
        if (hit == go) return p;
        why = "\"" + name + "\" is covered by " + name_of(hit);
    }
    return std::nullopt;
}

// Where the named widget is drawn, in screen pixels (origin at the lower left), and whether it is text.
std::optional<json> Runner::WidgetRectOf(const std::string& name) const {
    engine::GameObject* go = engine::GameObject::Find(name);
    if (!go || !go->ActiveInHierarchy()) return std::nullopt;
    if (auto* rect = go->GetComponent<ui::canvas::RectTransform>(); rect && ui::canvas::Canvas::Of(go->GetTransform())) {
        const engine::Rect r = rect->PixelRect();
        return json{{"rect", {r.x, r.y, r.width, r.height}}, {"text", go->GetComponent<ui::canvas::Text>() != nullptr}};
    }
    auto* widget = go->GetComponent<ui::UIWidget>();
    ui::UIRoot* root = ui::UIRoot::Of(go->GetTransform());
    if (!widget || !root) return std::nullopt;
    // Starts inside out, so the first corner sets all four bounds. Going through every corner
    // gives a rotated widget the upright rectangle around it.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const engine::Vector3& c : widget->WorldCorners()) {
        const Vector2 p = root->WorldToScreen(c);
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    return json{{"rect", {x0, y0, x1 - x0, y1 - y0}}, {"text", go->GetComponent<ui::UILabel>() != nullptr}};
}

// ---- the runner ----

struct Runner::Active {
    // Points into the script's step list. Loops needs it to cut the running step when a repeat
    // ends around it.
    Step* step = nullptr;
    // True for the first call of an added kind, which is its sign to reset its state.
    bool first = true;
    double started = 0;
    // The finger's id. Steps look it up again each frame, as the finger is dropped once its end
    // has gone out.
    int finger = 0;
    // Depends on the kind. chat and type go to 1 when the text is sent, walkToward goes to 1 once
    // it has seen a mark, and a turn goes to 2 when the view is on target and the finger is being
    // lifted.
    int phase = 0;
    // turning
    float targetYaw = 0, lastYaw = 0, lastDx = 0, ratio = 0;
    // turnToward also levels the view on the player's chest (recoil leaves it pitched up)
    bool pitch = false;
    // Degrees, for both axes. turnToward replaces it by one that fits the distance.
    float tolerance = kTurnTolerance;
    float targetPitch = 0, lastPitch = 0, lastDy = 0, ratioY = 0;
    // For a turn, where each swipe begins; for move, where the finger is dragged to; for
    // walkToward, the middle of the pad.
    Vector2 origin;
    // The turning finger has been lifted, and the step waits for its end to go out before it
    // places a new one or finishes.
    bool replace = false;
    std::string text;  // what a type step types
};

Runner::Runner(Script script) : script_(std::move(script)) {}
Runner::~Runner() = default;

// Adding a kind again replaces its function. It must happen before the first frame, which checks
// every kind the script uses.
void Runner::AddStepKind(const std::string& kind, StepFn fn) {
    kinds_[kind] = std::move(fn);
}

// Ends the script for good: BeforeFrame does nothing once the status is no longer Running. Callers
// must return right after it, since the fingers are gone.
void Runner::Fail(const Step& step, const std::string& why) {
    status_ = Status::Failed;
    error_ = step.Describe() + ": " + why;
    // Lift every finger and key so the game is not left with a held button.
    LiftAll();
}

void Runner::LiftAll() {
    // An empty list takes all touches away at once, without an Ended for each.
    SendTouches({});
    for (int k : releaseKeys_) SendKey(static_cast<engine::KeyCode>(k), false);
    releaseKeys_.clear();
    fingers_.clear();
}

// A route set by the program takes the place of the engine's input; the two are never fed
// together.
void Runner::SendTouches(const std::vector<engine::Touch>& touches) {
    if (route_.touches)
        route_.touches(touches);
    else
        engine::Input::SetTouches(touches);
}

void Runner::SendKey(engine::KeyCode key, bool down) {
    if (route_.key)
        route_.key(key, down);
    else
        engine::Input::SetKey(key, down);
}

// Seconds of 0 make a tap, and a negative number keeps the finger down until a step ends it. Each
// finger gets a new id, so an id from an earlier step can't find a later finger.
Runner::Finger& Runner::AddFinger(Vector2 at, double seconds) {
    Finger f;
    f.id = nextFinger_++;
    f.pos = at;
    f.seconds = seconds;
    fingers_.push_back(f);
    return fingers_.back();
}

// Null means the finger is over, which is how press, hold and fire learn that they are done.
Runner::Finger* Runner::FindFinger(int id) {
    for (auto& f : fingers_)
        if (f.id == id) return &f;
    return nullptr;
}

// To be called once a frame. It first clears up the last frame's keys and fingers, then runs steps
// until one has to wait, and feeds the touches last, so a finger added by a step goes out in the
// same frame.
void Runner::BeforeFrame() {
    if (status_ != Status::Running) return;
    ++frame_;
    const double now = engine::Time::UnscaledElapsed();
    // The coming frame's time, assuming it lasts as long as the last one.
    const double coming = now + engine::Time::UnscaledDelta();
    if (!validated_) {
        validated_ = true;
        // The script's time limit counts from the first frame, not from when the script was
        // loaded.
        startedAt_ = now;
        for (Step& s : script_.steps)
            if (!kBuiltIn.count(s.kind) && !kinds_.count(s.kind) && s.kind != kLoopEnd)
                return Fail(s, "unknown step kind");
    }
    // Keys pressed in the last frame are let go here, so each is down for one frame.
    for (int k : releaseKeys_) SendKey(static_cast<engine::KeyCode>(k), false);
    releaseKeys_.clear();

    // Fingers: drop those whose end went out; note when a press began; end those whose time is up.
    std::erase_if(fingers_, [](const Finger& f) { return f.ending; });
    for (Finger& f : fingers_) {
        // The clock starts the frame after the finger's Began. A tap sends Began in frame 1, is
        // timed and sends Ended in frame 2, and is dropped in frame 3, where its step finishes.
        if (f.began && f.startedAt < 0) f.startedAt = now;
        // Ends in the frame that reaches the time, not the one after it. The small slack keeps
        // rounding in the sum from costing another frame.
        if (f.startedAt >= 0 && f.seconds >= 0 && coming >= f.startedAt + f.seconds - 1e-6) f.ending = true;
    }

    // Applies only while steps remain, so fingers still held after the last step are not cut off
    // by it.
    if (script_.timeLimit > 0 && now - startedAt_ > script_.timeLimit && next_ < script_.steps.size()) {
        std::ostringstream os;
        os << "the script ran past its time limit of " << script_.timeLimit << " s";
        return Fail(script_.steps[next_], os.str());
    }

    // Steps that finish at once let the next one begin in the same frame; the loop stops at the
    // first that must wait.
    while (next_ < script_.steps.size()) {
        // False means either that a repeat timed out and the script has failed, or that a loop
        // waits for the next frame. In the second case the touches must still be fed.
        if (!Loops(now)) {
            if (status_ != Status::Running) return;
            break;
        }
        if (next_ >= script_.steps.size()) break;
        Step& step = script_.steps[next_];
        // A step with "while" runs only while its condition holds: it is passed over when the condition does
        // not hold as it comes up, and cut short (its finger lifted) when the condition stops holding.
        std::string seen;
        // Tested every frame ahead of the step itself, so a step whose condition has just stopped
        // holding gets no further turn.
        const bool cut = step.options.contains("while") && !Holds(step.options["while"], seen);
        if (cut) {
            CutActive(step);
            ++done_;
            ++next_;
            continue;
        }
        if (!active_) {
            active_ = std::make_unique<Active>();
            active_->step = &step;
            active_->started = now;
            // A step that can't start has already called Fail, so nothing more is fed this frame.
            if (!StartStep(step)) return;
        }
        // Not finished and failed both come back as false; the status tells them apart.
        if (!Advance(step)) {
            if (status_ != Status::Running) return;
            break;
        }
        if (status_ != Status::Running) return;
        active_.reset();
        ++done_;
        // A quit ends the script: the game is going away.
        next_ = step.kind == "quit" ? script_.steps.size() : next_ + 1;
    }
    if (next_ >= script_.steps.size() && !active_ && status_ == Status::Running) {
        // Fingers left down by background steps keep the script going after its last step until
        // their time is up.
        bool held = std::any_of(fingers_.begin(), fingers_.end(), [](const Finger& f) { return !f.ending; });
        if (!held && !quitAsked_) {
            quitAsked_ = true;
            engine::Application::Quit();
        }
        // Done only when the list is empty, so the last Ended has been fed before the status
        // changes.
        if (!held && fingers_.empty()) status_ = Status::Done;
        // A quit step lets go of everything at once: the game goes away before held fingers would lift.
        if (quitStep_) {
            LiftAll();
            status_ = Status::Done;
            return;
        }
    }
    FeedTouches(now);
}

void Runner::CutActive(const Step& step) {
    if (!active_) return;
    // A background finger goes on after its step and lifts by its own time. A turn's finger has no
    // time of its own, so the option doesn't spare it.
    const bool background =
        step.options.value("background", false) && step.kind != "turn" && step.kind != "turnToward";
    if (Finger* f = FindFinger(active_->finger); f && !background) {
        // A finger that was never fed is simply removed. Marked as ending, it would still send its
        // Began and then be dropped with no Ended.
        if (f->began) f->ending = true;
        else std::erase_if(fingers_, [id = f->id](const Finger& g) { return g.id == id; });
    }
    active_.reset();
}

// Moves next_ over repeats and loop marks until it stands on an ordinary step or past the end, and
// then returns true. It runs before every step, so each open loop's condition is tested again
// between steps.
bool Runner::Loops(double now) {
    for (;;) {
        // A repeat whose condition holds ends at once, whichever step of its body is running.
        bool left = false;
        // From the outermost loop inwards: when an outer condition holds, the loops inside it end
        // along with it.
        for (std::size_t i = 0; i < loops_.size() && !left; ++i) {
            const Step& r = script_.steps[loops_[i].start];
            std::string seen;
            if (Holds(r.arg["until"], seen)) {
                if (active_) CutActive(*active_->step);
                // The repeat's loop is the index of its mark, so this goes to the step behind the
                // whole body.
                next_ = r.loop + 1;
                loops_.resize(i);
                ++done_;
                // Measured from when the repeat was entered, over all its rounds together.
                left = true;
            } else if (r.options.contains("timeout") && now - loops_[i].enteredAt >= r.options["timeout"].get<double>()) {
                std::ostringstream os;
                os << "timed out after " << r.options["timeout"].get<double>() << " s repeating until "
                   << ConditionText(r.arg["until"]) << " (" << seen << ")";
                Fail(r, os.str());
                return false;
            }
        }
        // The new position may itself be a repeat or the mark of an outer loop, so the search
        // starts over.
        if (left) continue;
        if (next_ >= script_.steps.size()) return true;
        const Step& s = script_.steps[next_];
        if (s.kind == "repeat") {
            std::string seen;
            // A condition that holds already skips the body altogether; it never runs even once.
            if (Holds(s.arg["until"], seen)) {
                ++done_;
                next_ = s.loop + 1;
                continue;
            }
            // The entry frame also counts as the first round's frame, so a body that is passed
            // over straight away can't start a second round in it.
            loops_.push_back({next_, now, frame_});
            ++next_;
            continue;
        }
        if (s.kind == kLoopEnd) {
            // The innermost open loop is the one this mark belongs to, since inner loops are
            // closed before their outer mark is reached.
            Loop& l = loops_.back();
            // A round that went through in a single frame (every step passed over) waits for the next frame.
            if (l.roundFrame == frame_) return false;
            l.roundFrame = frame_;
            // Back to the first step of the body, not to the repeat, which would open the loop a
            // second time.
            next_ = l.start + 1;
            continue;
        }
        return true;
    }
}

void Runner::FeedTouches(double) {
    // The list is built whole each frame, so a finger that rests still has to be in it.
    std::vector<engine::Touch> touches;
    for (Finger& f : fingers_) {
        engine::Touch t;
        t.fingerId = f.id;
        t.position = f.pos;
        // Began is tested first: a new finger must be seen coming down before it can move or end.
        if (!f.began) {
            t.phase = engine::TouchPhase::Began;
            f.began = true;
        } else if (f.ending) {
            t.phase = engine::TouchPhase::Ended;
        } else {
            t.phase = f.moved ? engine::TouchPhase::Moved : engine::TouchPhase::Stationary;
        }
        // Cleared once reported, so a finger that isn't moved again is Stationary in the next
        // frame.
        f.moved = false;
        touches.push_back(t);
    }
    SendTouches(touches);
}

bool Runner::StartStep(const Step& s) {
    Active& a = *active_;
    std::string why;
    auto hold = [&](const std::string& target, double seconds) -> bool {
        // The place is found once, as the step starts; the finger doesn't follow a button that
        // moves later.
        auto p = ScreenPointOf(target, why);
        if (!p) {
            Fail(s, why);
            return false;
        }
        a.finger = AddFinger(*p, seconds).id;
        return true;
    };
    if (s.kind == "press") return hold(s.arg.get<std::string>(), 0);
    if (s.kind == "hold") return hold(s.arg.get<std::string>(), s.options["seconds"].get<double>());
    if (s.kind == "fire") return hold("fire", s.arg.get<double>());
    if (s.kind == "move") {
        auto pad = engine::PlayProbes::Target("movePad");
        if (!pad) {
            Fail(s, "no target named \"movePad\" is published");
            return false;
        }
        if (pad->reach <= 0) {
            Fail(s, "the target \"movePad\" has no reach");
            return false;
        }
        // The finger comes down in the middle of the pad. Advance drags it to the point worked out
        // below after that touch has been fed.
        a.finger = AddFinger(pad->screen, s.options["seconds"].get<double>()).id;
        float rad = s.arg["angle"].get<float>() * 3.14159265f / 180.0f;
        float strength = s.arg.value("strength", 1.0f);
        // The angle runs clockwise from straight up: 0 is up, 90 is right. At 90 degrees, strength
        // 0.5 and a reach of 80, the finger goes 40 pixels to the right.
        a.origin = {pad->screen.x + std::sin(rad) * strength * pad->reach,
                    pad->screen.y + std::cos(rad) * strength * pad->reach};
        return true;
    }
    if (s.kind == "walkToward") {
        auto pad = engine::PlayProbes::Target("movePad");
        if (!pad || pad->reach <= 0) {
            Fail(s, "no target named \"movePad\" with a reach is published");
            return false;
        }
        a.origin = pad->screen;
        // Held with no time limit, as the length of the walk is unknown; Advance lifts it on
        // arrival.
        a.finger = AddFinger(pad->screen, -1).id;
        return true;
    }
    if (s.kind == "turn" || s.kind == "turnToward") {
        auto view = engine::PlayProbes::View();
        if (!view) {
            Fail(s, "no view is published");
            return false;
        }
        if (s.kind == "turn") {
            // Relative to where the view faces now. From 170, a turn of 30 makes 200, which is
            // stored as -160.
            a.targetYaw = WrapDegrees(view->yaw + s.arg.get<float>());
        } else {
            std::optional<engine::Vector3> at;
            float height = s.options.value("height", kChestHeight);
            if (s.arg.is_object()) {
                // The group's mark nearest the view, aimed at the very point it publishes.
                const std::string group = s.arg["nearest"].get<std::string>();
                float best = std::numeric_limits<float>::infinity();
                // A group that isn't published is treated like an empty one, so both end in the
                // same error.
                for (const auto& m : engine::PlayProbes::Group(group).value_or(std::vector<engine::ProbePlayer>{})) {
                    // The full distance, height included, while walkToward measures across the
                    // ground only.
                    const float d = (m.position - view->position).Magnitude();
                    if (d < best) {
                        best = d;
                        at = m.position;
                    }
                }
                if (!at) {
                    Fail(s, "no mark of the group \"" + group + "\" is published");
                    return false;
                }
                // A mark is itself the point to aim at, so unlike a player it gets no added height
                // unless the step gives one.
                height = s.options.value("height", 0.0f);
            } else {
                const std::string name = s.arg.get<std::string>();
                for (const auto& p : engine::PlayProbes::Players())
                    if (p.name == name) at = p.position;
                if (!at) {
                    Fail(s, "no player named \"" + name + "\" is present");
                    return false;
                }
            }
            float dx = at->x - view->position.x, dz = at->z - view->position.z;
            // With x first, yaw 0 looks along z and 90 along x.
            a.targetYaw = WrapDegrees(std::atan2(dx, dz) * 180.0f / 3.14159265f);
            float dy = at->y + height - view->position.y;
            a.pitch = true;
            const float flat = std::sqrt(dx * dx + dz * dz);
            // Positive when the point lies above the view, so the published pitch has to count
            // upwards as well.
            a.targetPitch = std::atan2(dy, flat) * 180.0f / 3.14159265f;
            // The angle that 0.15 m fills at this distance. At 5 m it is 1.7 degrees and is cut to
            // 1.5; at 10 m it is 0.86; at 50 m it would be 0.17 and is raised to 0.3.
            a.tolerance = std::clamp(std::atan2(kAimHalfWidth, flat) * 180.0f / 3.14159265f, kFineTolerance, kTurnTolerance);
        }
        // Found like a button, so an object of this name that something covers stops the turn
        // here.
        auto look = ScreenPointOf("lookArea", why);
        if (!look) {
            Fail(s, why);
            return false;
        }
        a.origin = *look;
        a.lastYaw = view->yaw;
        a.lastPitch = view->pitch;
        a.finger = AddFinger(a.origin, -1).id;
        return true;
    }
    if (s.kind == "chat") {
        return hold("chat", 0);
    }
    if (s.kind == "type") {
        // The text is read as the step starts; a secret stays in the environment, out of the script.
        if (s.arg.contains("env")) {
            const std::string var = s.arg["env"].get<std::string>();
            const char* value = std::getenv(var.c_str());
            // Only an unset variable fails. One that is set but empty goes through, and the step
            // then types nothing.
            if (!value) {
                Fail(s, "$" + var + " is not set");
                return false;
            }
            a.text = value;
        } else {
            a.text = s.arg["text"].get<std::string>();
        }
        return hold(s.arg["into"].get<std::string>(), 0);
    }
    if (s.kind == "quit") {
        // Noted here so that reaching the end of the script doesn't ask the game to quit again.
        quitAsked_ = true;
        quitStep_ = true;
        engine::Application::Quit();
        return true;
    }
    return true;  // wait, sleep and program kinds start in Advance
}

// Carries the running step on by one frame and returns true once it is finished. On failure it
// calls Fail and returns false, so the caller has to look at the status.
bool Runner::Advance(Step& s) {
    Active& a = *active_;
    const double now = engine::Time::UnscaledElapsed();
    const double coming = now + engine::Time::UnscaledDelta();
    const bool background = s.options.value("background", false);
    if (s.kind == "press" || s.kind == "hold" || s.kind == "fire")
        return background || !FindFinger(a.finger);
    if (s.kind == "move") {
        Finger* f = FindFinger(a.finger);
        // Waits for the Began in the middle of the pad to go out, then moves the finger once;
        // afterwards the positions match and it rests.
        if (f && f->began && !f->ending && f->pos != a.origin) {
            f->pos = a.origin;
            f->moved = true;
        }
        // In the background the step ends once the finger is on its way.
        return (background && f && f->began) || !f;
    }
    // Ends in the frame that is expected to reach the time, so the next step acts in it and not
    // one frame late.
    if (s.kind == "sleep") return coming >= a.started + s.arg.get<double>() - 1e-6;
    if (s.kind == "walkToward") {
        // The pad's finger leans towards the group's mark nearest the view, whichever way the view faces, until
        // the view stands within reach of it across the ground.
        Finger* f = FindFinger(a.finger);
        // The finger is gone only after the arrival below has lifted it, so the walk is over.
        if (!f) return true;
        if (!f->began || f->ending) return false;
        auto view = engine::PlayProbes::View();
        auto pad = engine::PlayProbes::Target("movePad");
        const std::string group = s.arg["nearest"].get<std::string>();
        std::optional<engine::Vector3> at;
        float best = std::numeric_limits<float>::infinity();
        if (view)
            for (const auto& m : engine::PlayProbes::Group(group).value_or(std::vector<engine::ProbePlayer>{})) {
                const float dx = m.position.x - view->position.x, dz = m.position.z - view->position.z;
                // Height is left out: a mark on the floor above counts as near when the view
                // stands beneath it.
                const float d = std::sqrt(dx * dx + dz * dz);
                if (d < best) {
                    best = d;
                    at = m.position;
                }
            }
        if (!at && a.phase == 1) {
            // The mark it walked to has gone (a door opened, a checkpoint saved as the player came in): reached.
            f->ending = true;
            return false;
        }
        if (!view || !at) {
            Fail(s, !view ? "no view is published" : "no mark of the group \"" + group + "\" is published");
            return false;
        }
        // From now on a group with no marks means that the goal is reached. Before this, it is an
        // error.
        a.phase = 1;
        if (best <= s.options.value("within", kWalkWithin)) {
            // The step isn't finished yet: it returns true when the finger has sent its end and
            // been dropped.
            f->ending = true;
            return false;
        }
        const double timeout = s.options.value("timeout", kDefaultWaitTimeout);
        if (!pad) {
            // The touch controls are hidden for a moment (a death, a pop-up): the finger waits where it is.
            if (now - a.started < timeout) return false;
            Fail(s, "the target \"movePad\" stayed hidden");
            return false;
        }
        if (now - a.started >= timeout) {
            std::ostringstream os;
            os << "still " << best << " m from the nearest mark of \"" << group << "\" after " << timeout << " s";
            Fail(s, os.str());
            return false;
        }
        const float bearing = std::atan2(at->x - view->position.x, at->z - view->position.z) * 180.0f / 3.14159265f;
        // The pad works relative to the view, so the view's yaw is taken off. With the mark at
        // bearing 90 and the view at yaw 90 the difference is 0, and the finger goes straight up.
        const float rad = WrapDegrees(bearing - view->yaw) * 3.14159265f / 180.0f;
        const Vector2 to{pad->screen.x + std::sin(rad) * pad->reach, pad->screen.y + std::cos(rad) * pad->reach};
        // An unchanged place is not reported as a move, so the finger stays Stationary while the
        // direction holds.
        if (f->pos != to) {
            f->pos = to;
            f->moved = true;
        }
        return false;
    }
    if (s.kind == "quit") return true;
    if (s.kind == "screenshot") {
        // Taken as the step comes up: the frame shows what the steps before it left on screen.
        const std::string name = s.arg.get<std::string>();
        std::string error;
        if (!route_.screenshot) error = "this program takes no screenshots";
        // The route is called only if there is one; otherwise the reason set above goes into the
        // message.
        const bool ok = route_.screenshot && route_.screenshot(name, error);
        if (!ok) {
            Fail(s, "can't write the screenshot: " + error);
            return false;
        }
        screenshots_.push_back(name);
        if (s.options.contains("widgets")) {
            // A second screenshot under the same name starts an empty list, so old rectangles
            // don't mix with new ones.
            json& drawn = widgets_[name] = json::object();
            for (const json& w : s.options["widgets"]) {
                auto at = WidgetRectOf(w.get<std::string>());
                if (!at) {
                    Fail(s, "no widget named " + w.dump() + " is on screen");
                    return false;
                }
                drawn[w.get<std::string>()] = *at;
            }
        }
        return true;
    }
    if (s.kind == "wait") {
        const json& c = s.arg;
        std::string seen;
        // Asked before the timeout, so a condition that comes true in the very frame of the
        // deadline still passes.
        if (Holds(c, seen)) return true;
        double timeout = s.options.value("timeout", kDefaultWaitTimeout);
        if (now - a.started >= timeout) {
            std::ostringstream os;
            os << "timed out after " << timeout << " s waiting for " << ConditionText(c) << " (" << seen << ")";
            Fail(s, os.str());
        }
        return false;
    }
    if (s.kind == "chat") {
        if (a.phase == 0) {
            // The field gets the focus from the tap, so the text has to wait until the finger is
            // up and gone.
            if (FindFinger(a.finger)) return false;
            ui::UIInput* field = ui::UIInput::Selection();
            if (!field) {
                Fail(s, "touching \"chat\" gave no text field the focus");
                return false;
            }
            // A text route receives the characters instead of the field; without one they are put
            // straight into the focused field.
            if (route_.text)
                route_.text(s.arg.get<std::string>());
            else
                field->Insert(s.arg.get<std::string>());
            // Goes down in the frame that has the text already in place, so Return sends the whole
            // line. BeforeFrame lets it go in the next frame.
            SendKey(engine::KeyCode::Return, true);
            releaseKeys_.push_back(static_cast<int>(engine::KeyCode::Return));
            a.phase = 1;
            return false;
        }
        return true;  // the key went down in the last frame and is released now
    }
    if (s.kind == "type") {
        if (a.phase == 0) {
            if (FindFinger(a.finger)) return false;  // the tap on the field is not over yet
            const std::string name = s.arg["into"].get<std::string>();
            ui::UIInput* field = ui::UIInput::Selection();
            // A published target has no object to compare with, so any focused field is accepted
            // for it. For a named object the focus must be on that very object.
            engine::GameObject* named = engine::PlayProbes::Target(name) ? nullptr : engine::GameObject::Find(name);
            if (!field || (named && field->GetGameObject() != named)) {
                Fail(s, "touching \"" + name + "\" gave it no focus" +
                            (field ? " (\"" + field->GetGameObject()->Name() + "\" has it)" : ""));
                return false;
            }
            if (route_.text)
                route_.text(a.text);
            else
                field->Insert(a.text);
            a.phase = 1;
            return false;
        }
        return true;  // the text went out with the last frame's events
    }
    if (s.kind == "turn" || s.kind == "turnToward") {
        Finger* f = FindFinger(a.finger);
        // Between two fingers: first the old one's end must go out, then either the step is over
        // or a new finger is placed where the swipes begin.
        if (a.replace) {
            if (f) return false;  // the lifted swipe's end goes out first
            a.replace = false;
            // No swipe was made with the new finger yet, so there is no movement to measure. The
            // learned ratios stay, as the view still turns at the same rate.
            a.lastDx = 0;
            a.lastDy = 0;
            if (a.phase == 2) return true;
            a.finger = AddFinger(a.origin, -1).id;
            return false;
        }
        if (!f || !f->began || f->ending) return false;
        auto view = engine::PlayProbes::View();
        if (!view) {
            Fail(s, "the view is no longer published");
            return false;
        }
        // Learns how far a pixel turns the view from what the last swipe did. If 10 pixels gave 2
        // degrees, the ratio is 0.2, and 8 degrees left need 40 pixels. A view that turns against
        // the swipe gives a negative ratio, which reverses the next swipe.
        if (a.lastDx != 0) {
            float gained = WrapDegrees(view->yaw - a.lastYaw);
            // A gain near zero is left out: the view may not have reacted yet, and a ratio close
            // to zero would make the next swipe huge.
            if (std::fabs(gained) > 1e-4f) a.ratio = gained / a.lastDx;
        }
        if (a.lastDy != 0) {
            float gained = view->pitch - a.lastPitch;
            if (std::fabs(gained) > 1e-4f) a.ratioY = gained / a.lastDy;
        }
        a.lastYaw = view->yaw;
        a.lastPitch = view->pitch;
        float err = WrapDegrees(a.targetYaw - view->yaw);
        // A plain turn keeps the pitch as it is, so its error there counts as 0.
        float errY = a.pitch ? a.targetPitch - view->pitch : 0.0f;
        // Both axes must be within tolerance in the same frame; one that drifts off again is
        // corrected further.
        if (std::fabs(err) <= a.tolerance && std::fabs(errY) <= a.tolerance) {
            f->seconds = 0;
            f->ending = true;
            a.replace = true;
            // On target, but the step finishes only when the finger's end has gone out, so the
            // next step doesn't begin with it still on the screen.
            a.phase = 2;
            return false;
        }
        if (now - a.started >= kTurnTimeout) {
            std::ostringstream os;
            os << "the view reached " << view->yaw << " degrees, not " << a.targetYaw;
            if (a.pitch) os << " (pitch " << view->pitch << ", not " << a.targetPitch << ")";
            os << ", within " << kTurnTimeout << " s";
            Fail(s, os.str());
            return false;
        }
        // Each axis swipes by its error over what a pixel gained last time (a first guess until then).
        auto swipe = [tolerance = a.tolerance](float e, float ratio) {
            if (std::fabs(e) <= tolerance) return 0.0f;
            // Before anything is learned the step tries 10 pixels in the direction of the error,
            // and the result sets the ratio.
            float d = ratio != 0 ? e / ratio : (e > 0 ? 10.0f : -10.0f);
            // With a ratio of 0.2, an error of 30 degrees asks for 150 pixels. It is cut to 60,
            // and the rest follows in later frames.
            d = std::clamp(d, -kMaxSwipe, kMaxSwipe);
            // A smaller movement might not turn the view at all and would teach no ratio, so at
            // least half a pixel is swiped.
            if (std::fabs(d) < 0.5f) d = d < 0 ? -0.5f : 0.5f;
            return d;
        };
        float dx = swipe(err, a.ratio), dy = swipe(errY, a.ratioY);
        float x = f->pos.x + dx, y = f->pos.y + dy;
        // Out of room: the finger is lifted and set down again at the starting point, and the turn
        // goes on from there with the ratios it has.
        if (x < 0 || x >= static_cast<float>(engine::Screen::Width()) || std::fabs(x - a.origin.x) > kSwipeSpan ||
            y < 0 || y >= static_cast<float>(engine::Screen::Height()) || std::fabs(y - a.origin.y) > kSwipeSpan) {
            f->ending = true;
            a.replace = true;
            return false;
        }
        f->pos = {x, y};
        f->moved = true;
        a.lastDx = dx;
        a.lastDy = dy;
        return false;
    }
    // A kind the program added.
    std::string why;
    // The lookup can't miss, because the first frame has checked that every kind in the script is
    // either built in or added.
    Status st = kinds_.at(s.kind)(s, a.first, why);
    a.first = false;
    if (st == Status::Failed) {
        Fail(s, why.empty() ? "failed" : why);
        return false;
    }
    // Running comes back as false, so the same function is called again in the next frame, then
    // with first = false.
    return st == Status::Done;
}

}  // namespace play
