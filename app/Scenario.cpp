/*
 * Reads and checks a JSON script, then plays it against a World and counts which expectations
 * held. load() or parse() fill doc_ through readDocument(), checkHeader() and checkStep();
 * prepare() writes the script's store values, statics and host answers into the world; run() then
 * carries out the steps in order, running frames through a callback. The order matters: prepare()
 * and run() read values straight out of the JSON, so they need a document that passed parse().
 * Steps share remembered_ (values kept for later comparisons), logMark_ (where the next log search
 * starts) and the passed_ and failed_ counts.
 */
#include "Scenario.h"

#include "DrawnTexts.h"
#include "Options.h"
#include "Paths.h"

#include "platform/Reflection.h"
#include "platform/SettingsStore.h"
#include "platform/World.h"
#include "platform/host/ScriptedHost.h"
#include "Replay.h"
#include "platform/input/Input.h"
#include "platform/render/Graphics.h"
#include "platform/scene/SceneManager.h"
#include "platform/Object.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <set>
#include <sstream>

namespace ls {

namespace {

using nlohmann::json;

// A step holds exactly one of these keys. A new verb needs its name here, a shape test in
// verbArgumentOk(), which accepts what it does not know, and a branch in run(), which passes over
// a verb it has no branch for.
const std::set<std::string> kVerbs{"frames", "seconds", "until", "tilt", "keyDown", "keyUp", "pointerDown",
                                   "pointerUp", "tap", "call", "set", "hostMessage", "screenshot", "expect",
                                   "expectHostCalls", "expectLog", "expectTexts", "spawn", "loadScene", "reloadScene", "remember"};
// A check on a path takes exactly one of these; checkComparison() counts them and evaluate() picks
// the one present. "tolerance" is not among them, as it only adjusts a comparison.
const std::set<std::string> kComparisons{"equals", "near", "atLeast", "atMost", "contains", "oneOf", "modulo"};
// Extra keys a step may carry besides its verb.
const std::set<std::string> kModifiers{"within", "arg", "value", "object", "tolerance", "equals", "near", "atLeast",
                                       "atMost", "contains", "oneOf", "modulo", "note", "at", "from", "name", "as", "except"};
constexpr long long kMaxFrames = 100000000;
constexpr int kMinScreen = 64, kMaxScreen = 8192;  // pixels
constexpr double kMaxTilt = 100;
constexpr double kMaxPoint = 1e6;
// A remembered number may be shifted by this much at most ("plus").
constexpr double kMaxPlus = 1e12;
// Numbers read back from float fields differ from their JSON text in the last digits.
constexpr double kEqualsRelative = 1e-5;
// An absolute margin, unlike kEqualsRelative, which grows with the expected number: for 2000,
// "near" allows 0.01 either way and "equals" 0.02.
constexpr double kDefaultNear = 0.01;

// Text goes into messages without its JSON quotes; other values appear as their JSON text.
std::string show(const json& j) { return j.is_string() ? j.get<std::string>() : j.dump(); }

bool numberish(const Value& v) { return v.isNumber(); }

// Zero stands for "not a vector". Colours give zero as well, because their parts lie in other
// fields and equalsJson() treats them apart.
int vectorSize(const Value& v) {
    switch (v.kind) {
    case Value::Kind::Vec2: return 2;
    case Value::Kind::Vec3: return 3;
    case Value::Kind::Vec4: return 4;
    default: return 0;
    }
}

// A NaN on either side makes the comparison false, so a broken number in the game cannot pass as
// equal.
bool closeTo(double a, double e, double tol) { return std::fabs(a - e) <= tol; }

// The type of the expected JSON value decides how the actual one is read. With `relative`, the
// tolerance is scaled by the expected number but never below its plain size: at 1e-5, an expected
// 2000 allows 0.02 and an expected 0.5 allows 0.00001.
bool equalsJson(const Value& a, const json& e, double tol, bool relative) {
    auto within = [&](double x, double y) { return closeTo(x, y, relative ? tol * std::max(1.0, std::fabs(y)) : tol); };
    if (e.is_null()) return a.isNone() || a.toString() == "none";
    // True matches any number other than zero, so 7 passes for true just as 1 does.
    if (e.is_boolean()) return numberish(a) && ((a.number() != 0) == e.get<bool>());
    if (e.is_number()) return numberish(a) && within(a.number(), e.get<double>());
    if (e.is_string()) return a.toString() == e.get<std::string>();
    if (e.is_array()) {
        if (int n = vectorSize(a); n > 0) {
            if (int(e.size()) != n) return false;
            for (int k = 0; k < n; ++k)
                if (!e[size_t(k)].is_number() || !within(a.v[k], e[size_t(k)].get<double>())) return false;
            return true;
        }
        // Three numbers leave the alpha unchecked; a fourth is compared with it.
        if (a.kind == Value::Kind::Color && e.size() >= 3) {
            float c[4] = {a.c.r, a.c.g, a.c.b, a.c.a};
            for (size_t k = 0; k < e.size() && k < 4; ++k)
                if (!e[k].is_number() || !within(c[k], e[k].get<double>())) return false;
            return true;
        }
        // Lists must agree in length and order. Items are compared by the same rules and
        // tolerance, so lists within lists work too.
        if (a.kind == Value::Kind::List) {
            if (a.list.size() != e.size()) return false;
            for (size_t k = 0; k < e.size(); ++k)
                if (!equalsJson(a.list[k], e[k], tol, relative)) return false;
            return true;
        }
        return false;
    }
    // What is left is a JSON object, which is matched as compact text.
    return a.toString() == e.dump();
}

// The keys the game knows; a misspelt key in a script would otherwise press nothing, silently.
bool isKeyName(const std::string& k) {
    static const std::set<std::string> named{"Escape", "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
                                             "Space", "RightControl", "Return", "Tab", "GamepadB"};
    if (named.count(k)) return true;
    if (k.size() == 1) return (k[0] >= 'A' && k[0] <= 'Z') || (k[0] >= '0' && k[0] <= '9');
    // A lone "F" has already passed as a letter. Here "F1" to "F12" pass, while "F0", "F13" and
    // "F05" are refused.
    if (k.size() >= 2 && k[0] == 'F' && k.find_first_not_of("0123456789", 1) == std::string::npos) {
        int n = std::atoi(k.c_str() + 1);
        return n >= 1 && n <= 12 && k[1] != '0';
    }
    return false;
}

// Both ends belong to the range. A value of another type gives false instead of an exception, so
// callers can test first and read afterwards.
bool numberIn(const json& j, double low, double high) {
    if (!j.is_number()) return false;
    double d = j.get<double>();
    return std::isfinite(d) && d >= low && d <= high;
}

// The parser keeps non-negative whole numbers as unsigned. They are compared as unsigned, because
// 18446744073709551615 read as a long long would turn into -1 and could slip into a range that
// allows it. For the same reason a negative `low` is not cast, and `high` must be zero or more. A
// number written as 2.0 is a float to the parser and is refused.
bool intIn(const json& j, long long low, long long high) {
    if (!j.is_number_integer()) return false;
    if (j.is_number_unsigned()) {
        const unsigned long long v = j.get<unsigned long long>();
        return v <= (unsigned long long)high && (low <= 0 || v >= (unsigned long long)low);
    }
    long long v = j.get<long long>();
    return v >= low && v <= high;
}

bool int32In(const json& j) { return intIn(j, INT32_MIN, INT32_MAX); }

// A string passes whatever it says: it is looked up on screen when the step runs, so it may name
// something that an earlier step brings about.
bool parseKeyOrPoint(const json& j) {
    return j.is_string() || (j.is_array() && j.size() == 2 && numberIn(j[0], -kMaxPoint, kMaxPoint) && numberIn(j[1], -kMaxPoint, kMaxPoint));
}

}  // namespace

bool Scenario::load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    // Read at most one byte past the limit: a device such as /dev/zero never ends.
    std::string text;
    // The last, short block makes read() fail while gcount() is still positive, so its bytes are
    // kept; the round after that reads nothing and ends the loop. The size is tested between
    // blocks, so the text can exceed kMaxBytes by one buffer at most.
    char buf[16384];
    while (text.size() <= kMaxBytes && (in.read(buf, sizeof buf) || in.gcount() > 0)) text.append(buf, size_t(in.gcount()));
    if (text.size() > kMaxBytes) {
        error = path + ": larger than " + std::to_string(kMaxBytes >> 20) + " MiB; a scenario is a short script";
        return false;
    }
    // Reaching the end of the file sets the end and fail bits but not the bad bit, so this catches
    // real read errors alone.
    if (in.bad()) {
        error = path + ": cannot be read";
        return false;
    }
    return parse(text, path, error);
}

// Checks the script up front, so a mistake in the last step is reported before the first one runs.
// On failure `error` names the script and the place, and doc_ is set back to null instead of
// keeping a half-checked document.
bool Scenario::parse(const std::string& text, const std::string& name, std::string& error) {
    name_ = name;
    remembered_.clear();
    if (!readDocument(text, error) || !checkHeader(error)) {
        doc_ = json();
        return false;
    }
    // A script without steps is valid and yields an empty list.
    const json steps = doc_.value("steps", json::array());
    // The names remembered by the steps so far: a check may only compare with an earlier one.
    std::set<std::string> names;
    // Steps are counted from 1, as run() counts them, so both kinds of message point at the same
    // step.
    size_t no = 0;
    for (const json& st : steps)
        if (!checkStep(st, name + ": step " + std::to_string(++no), names, error)) {
            doc_ = json();
            return false;
        }
    return true;
}

bool Scenario::readDocument(const std::string& text, std::string& error) {
    struct TooDeep {};
    try {
        // Values nested deeper than any script needs are refused while parsing, before anything
        // copies or prints them recursively.
        auto limitDepth = [](int depth, json::parse_event_t, json&) {
            // Throwing is what stops the parser: returning false would merely drop this value and
            // go on with the rest. TooDeep is no json::exception, so it gets its own handler and
            // message.
            if (depth > kMaxDepth) throw TooDeep{};
            return true;
        };
        // The last two arguments ask for exceptions on errors and for comments in the script to be
        // skipped, so scripts may be annotated.
        doc_ = json::parse(text, limitDepth, true, true);
    } catch (const TooDeep&) {
        error = name_ + ": nested more than " + std::to_string(kMaxDepth) + " levels deep";
        return false;
    } catch (const json::exception& e) {
        // Also numbers beyond a double (1e400), which the parser reports as out of range.
        error = name_ + ": " + e.what();
        return false;
    }
    // A bare list or number is valid JSON too, but the lookups by key that follow need an object,
    // and value() throws on anything else.
    if (!doc_.is_object()) {
        error = name_ + ": a scenario is one JSON object";
        return false;
    }
    return true;
}

// Stores scene, seed, frame time and screen as it goes and stops at the first fault. The sections
// "store", "statics" and "host" are only checked here; prepare() applies them later.
bool Scenario::checkHeader(std::string& error) {
    const std::string& name = name_;
    auto refuse = [&](const std::string& why) {
        error = name + ": " + why;
        return false;
    };
    // Keys outside this list are refused, since a misspelt one would otherwise be ignored and its
    // default used unnoticed.
    static const std::set<std::string> top{"scene", "seed", "frameTime", "screen", "store", "statics", "host", "steps", "note"};
    for (auto& [k, v] : doc_.items())
        if (!top.count(k)) return refuse("unknown key \"" + k + "\"");
    if (doc_.contains("scene")) {
        const json& s = doc_["scene"];
        // A build index past the limit is refused, never wrapped into a smaller one.
        if (intIn(s, 0, kMaxSceneIndex))
            scene_ = Value(s.get<int>());
        else if (s.is_string())
            scene_ = Value(s.get<std::string>());
        else if (!s.is_null())
            return refuse("\"scene\" is a build index from 0 to " + std::to_string(kMaxSceneIndex) + ", a scene name or null");
    }
    if (doc_.contains("seed")) {
        // This refuses negative numbers and also 5.0, which the parser holds as a float.
        if (!doc_["seed"].is_number_unsigned()) return refuse("\"seed\" is a whole number");
        seed_ = doc_["seed"].get<std::uint64_t>();
    }
    if (doc_.contains("frameTime")) {
        if (!numberIn(doc_["frameTime"], kMinFrameTime, 1)) return refuse("\"frameTime\" is a number of seconds from 0.0001 to 1");
        frameTime_ = doc_["frameTime"].get<float>();
    }
    if (doc_.contains("screen")) {
        const json& sc = doc_["screen"];
        // The length is tested before the elements are touched, because indexing a constant JSON
        // array past its end is undefined.
        if (!sc.is_array() || sc.size() != 2 || !intIn(sc[0], kMinScreen, kMaxScreen) || !intIn(sc[1], kMinScreen, kMaxScreen))
            return refuse("\"screen\" is [width, height] in pixels, each from " + std::to_string(kMinScreen) + " to " +
                          std::to_string(kMaxScreen));
        screen_ = std::pair{sc[0].get<int>(), sc[1].get<int>()};
    }
    for (const char* section : {"store", "statics", "host"})
        if (doc_.contains(section) && !doc_[section].is_object()) return refuse("\"" + std::string(section) + "\" is an object");
    // "statics" is left out: its values may have other types than whole numbers and are converted
    // when prepare() writes them. The store and the host answers are read as 32-bit integers
    // without a further test, so their range is settled here.
    for (const char* section : {"store", "host"}) {
        if (!doc_.contains(section)) continue;
        const std::string what = section == std::string("store") ? "store \"" : "host answer \"";
        for (auto& [k, v] : doc_[section].items())
            if (!int32In(v)) return refuse(what + k + "\" must be an integer from -2147483648 to 2147483647");
    }
    if (doc_.contains("steps") && !doc_["steps"].is_array()) return refuse("\"steps\" is a list");
    return true;
}

namespace {

// The one verb of a step; "" with the count in `verbs` when it has none or several.
std::string verbOf(const json& st, int& verbs) {
    // A step with just a "note" gives zero verbs, one with both "frames" and "tap" gives two. Both
    // return "", and the count lets the caller say which mistake it was.
    std::string verb;
    verbs = 0;
    for (auto& [k, v] : st.items())
        if (kVerbs.count(k)) {
            ++verbs;
            verb = k;
        }
    return verbs == 1 ? verb : std::string();
}

bool isPoint3(const json& j) {
    return j.is_array() && j.size() == 3 && std::all_of(j.begin(), j.end(), [](const json& x) { return numberIn(x, -kMaxPoint, kMaxPoint); });
}

// Whether the step's own argument has the shape its verb takes.
bool verbArgumentOk(const std::string& verb, const json& st) {
    // The verb must be a key of the step, as verbOf() ensures, because looking up a missing key in
    // a constant JSON object is undefined. run() reads arguments without testing them again, so a
    // shape let through here must be one it can handle.
    const json& a = st[verb];
    if (verb == "frames") return intIn(a, 0, kMaxFrames);
    if (verb == "seconds") return numberIn(a, 0, kMaxSeconds);
    // Only the outer form is settled here: an object and a time limit. checkStep() looks at the
    // check inside.
    if (verb == "until") return a.is_object() && st.contains("within") && numberIn(st["within"], 0, kMaxSeconds);
    if (verb == "tilt")
        return numberIn(a, -kMaxTilt, kMaxTilt) ||
               (a.is_array() && a.size() == 3 && std::all_of(a.begin(), a.end(), [](const json& x) { return numberIn(x, -kMaxTilt, kMaxTilt); }));
    if (verb == "keyDown" || verb == "keyUp" || verb == "hostMessage" || verb == "screenshot" || verb == "expectLog") return a.is_string();
    if (verb == "pointerDown" || verb == "pointerUp" || verb == "tap") return parseKeyOrPoint(a);
    // The dot is required because the text must name a member of something; whether that exists
    // shows when the step runs.
    if (verb == "call") return a.is_string() && a.get<std::string>().find('.') != std::string::npos;
    if (verb == "set")
        return a.is_string() && st.contains("value") && (a.get<std::string>().rfind("store:", 0) != 0 || int32In(st["value"]));
    // The entries themselves are not checked, since the list is compared as a whole with the calls
    // made.
    if (verb == "expectHostCalls") return a.is_array();
    if (verb == "spawn")
        return a.is_string() && !a.get<std::string>().empty() && (!st.contains("at") || isPoint3(st["at"])) &&
               (!st.contains("from") || st["from"].is_string()) && (!st.contains("name") || st["name"].is_string());
    if (verb == "loadScene") return intIn(a, 0, kMaxSceneIndex) || (a.is_string() && !a.get<std::string>().empty());
    // False is refused, as it would be a step that reads like a reload and does nothing.
    if (verb == "reloadScene") return a.is_boolean() && a.get<bool>();
    if (verb == "remember") return a.is_string() && st.contains("as") && st["as"].is_string() && !st["as"].get<std::string>().empty();
    if (verb == "expectTexts") {
        if (!a.is_string() || (a != "en" && a != "zh")) return false;
        if (!st.contains("except")) return true;
        if (!st["except"].is_array()) return false;
        for (auto& e : st["except"])
            if (!e.is_string()) return false;
        return true;
    }
    return true;  // "expect": its comparison is checked with the others
}

// What a malformed step of this verb may hold, for the error line.
std::string limitsOf(const std::string& verb) {
    // This limit and the scene index are built from their constants. The numbers for seconds, tilt
    // and spawn positions are written out as text, so they must be changed by hand together with
    // kMaxSeconds, kMaxTilt and kMaxPoint.
    if (verb == "frames") return " (a whole number from 0 to " + std::to_string(kMaxFrames) + ")";
    if (verb == "seconds" || verb == "until") return " (seconds from 0 to 1000000)";
    if (verb == "tilt") return " (a number or three, from -100 to 100)";
    if (verb == "set") return " (stored values are 32-bit integers)";
    if (verb == "spawn") return " (a prefab path, \"at\": [x, y, z] from -1000000 to 1000000, \"from\": an object path, \"name\": a text)";
    if (verb == "loadScene") return " (a scene name or a build index from 0 to " + std::to_string(kMaxSceneIndex) + ")";
    if (verb == "reloadScene") return " (true)";
    if (verb == "remember") return " (a path and \"as\": a name)";
    if (verb == "expectTexts") return " (\"en\" or \"zh\", and \"except\": a list of texts)";
    return "";
}

}  // namespace

// The tests build on each other: first an object, then known keys, then a single verb, then the
// shape of its argument, and last its comparison. `names` carries what earlier steps remember and
// grows only when this step has passed.
bool Scenario::checkStep(const json& st, const std::string& where, std::set<std::string>& names, std::string& error) {
    if (!st.is_object()) {
        error = where + " is not an object";
        return false;
    }
    for (auto& [k, v] : st.items())
        if (!kVerbs.count(k) && !kModifiers.count(k)) {
            error = where + ": unknown key \"" + k + "\"";
            return false;
        }
    // "equals" & co. are verbs' companions; "until" carries its check inside.
    int verbs = 0;
    const std::string verb = verbOf(st, verbs);
    if (verb.empty()) {
        error = where + ": needs exactly one verb (" + std::to_string(verbs) + " given)";
        return false;
    }
    const json& a = st[verb];
    // Tested ahead of the general shape so that a misspelt key is quoted in the message; an
    // argument that is no string falls through to "malformed".
    if ((verb == "keyDown" || verb == "keyUp") && a.is_string() && !isKeyName(a.get<std::string>())) {
        error = where + ": unknown key \"" + a.get<std::string>() + "\"";
        return false;
    }
    bool ok = verbArgumentOk(verb, st);
    if (ok && st.contains("tolerance")) ok = numberIn(st["tolerance"], 0, 1e300);
    if (!ok) {
        error = where + ": malformed \"" + verb + "\"" + limitsOf(verb);
        return false;
    }
    if (verb == "expect" && !checkComparison(st, verb, where, names, error)) return false;
    if (verb == "until") {
        const json& c = a;
        // The argument is known to be an object by now. A log check needs nothing but its text,
        // while a check on a path goes through the same test as an "expect" step.
        const bool log = c.contains("expectLog") && c["expectLog"].is_string();
        const bool look = c.contains("expect") && c["expect"].is_string();
        if (!log && !look) {
            error = where + ": \"until\" holds one check: {\"expect\": PATH, \"equals\": V} or {\"expectLog\": TEXT}";
            return false;
        }
        if (look && !checkComparison(c, verb, where, names, error)) return false;
    }
    // Added last, so a name counts from the next step on.
    if (verb == "remember") names.insert(st["as"].get<std::string>());
    return true;
}

// `check` is either an "expect" step itself or the object inside "until"; `verb` serves to word
// the error for the right one.
bool Scenario::checkComparison(const json& check, const std::string& verb, const std::string& where, const std::set<std::string>& names,
                               std::string& error) {
    std::string cmp;
    int n = 0;
    for (auto& c : kComparisons)
        if (check.contains(c)) {
            cmp = c;
            ++n;
        }
    if (!check["expect"].is_string() || n != 1) {
        error = where + (verb == "until" ? ": \"until\" holds one check: {\"expect\": PATH, \"equals\": V} or {\"expectLog\": TEXT}"
                                         : ": malformed \"expect\" (it takes one of equals, near, atLeast, atMost, contains, oneOf, modulo)");
        return false;
    }
    const json& e = check[cmp];
    auto refuse = [&](const std::string& why) {
        error = where + ": \"" + cmp + "\" " + why;
        return false;
    };
    // An empty list is refused, because no value could ever match it.
    if (cmp == "oneOf" && !(e.is_array() && !e.empty())) return refuse("is a list of the values allowed");
    if (cmp == "modulo") {
        // The order of the tests matters: the remainder's upper bound is computed from the
        // divisor, which must first be known to be a whole number. [2, 1] passes, while [2, 2] and
        // [0, 0] are refused.
        if (!(e.is_array() && e.size() == 2 && intIn(e[0], 1, INT32_MAX) && e[1].is_number_integer() && intIn(e[1], 0, e[0].get<long long>() - 1)))
            return refuse("is [divisor, remainder]: a divisor from 1 to 2147483647 and a remainder below it");
    }
    // A remembered value in place of a literal: {"remembered": NAME} or {"remembered": NAME, "plus": N}.
    if (e.is_object()) {
        if (cmp == "oneOf" || cmp == "modulo" || cmp == "contains") return refuse("takes literal values");
        for (auto& [k, v] : e.items())
            if (k != "remembered" && k != "plus") return refuse("holds {\"remembered\": NAME, \"plus\": N}, not \"" + k + "\"");
        if (!e.contains("remembered") || !e["remembered"].is_string()) return refuse("needs the name of a remembered value");
        // This proves that an earlier step has the name, not that it will succeed in reading its
        // value; evaluate() deals with that case at run time.
        if (!names.count(e["remembered"].get<std::string>()))
            return refuse("compares with \"" + e["remembered"].get<std::string>() + "\", which no earlier step remembers");
        if (e.contains("plus") && !numberIn(e["plus"], -kMaxPlus, kMaxPlus)) return refuse("\"plus\" is a number from -1e12 to 1e12");
    }
    return true;
}

// Sets up the world before run(). Nothing is rolled back on failure: store values and statics
// written before the faulty one stay.
bool Scenario::prepare(World& world, std::string& error) {
    const json store = doc_.value("store", json::object()), statics = doc_.value("statics", json::object()),
               answers = doc_.value("host", json::object());
    for (auto& [k, v] : store.items()) world.store().SetInt(k, v.get<std::int32_t>());
    for (auto& [k, v] : statics.items()) {
        // writePath() also takes other kinds of path, such as "store:" ones, so this lookup keeps
        // the section to static fields.
        if (!findStaticField(k)) {
            error = name_ + ": statics: no static field " + k;
            return false;
        }
        if (!writePath(world, k, jsonToValue(v), error)) {
            error = name_ + ": statics: " + error;
            return false;
        }
    }
    // Without a scripted host the answers have nowhere to go and are passed over without an error.
    if (auto* host = scriptedHostOf(world))
        for (auto& [k, v] : answers.items()) host->answers[k] = v.get<int>();
    // Lines logged up to here, including those caused by the writes above, do not count for the
    // script's first log check.
    logMark_ = world.log().written();
    return true;
}

// Turns a reference to a remembered value into the value itself, with "plus" added; literals come
// back unchanged. Needs a check that passed checkComparison(), as it reads the reference's fields
// untested.
json Scenario::expectedValue(const json& e) const {
    if (!e.is_object()) return e;
    auto it = remembered_.find(e["remembered"].get<std::string>());
    if (it == remembered_.end()) return nullptr;  // its step could not read the value
    if (!e.contains("plus")) return it->second;
    // "plus" applies to numbers alone; a remembered text or list is compared as it was.
    if (!it->second.is_number()) return it->second;
    const double sum = it->second.get<double>() + e["plus"].get<double>();
    // Two whole numbers give a whole number, so 7 plus 1 is reported as 8 and not as 8.0.
    if (it->second.is_number_integer() && e["plus"].is_number_integer()) return json(std::int64_t(sum));
    return json(sum);
}

// Looks at the world once and describes the result, leaving the counts and logMark_ alone. That is
// why "until" can call it after each frame and still count as one check.
Scenario::Outcome Scenario::evaluate(World& world, const json& check) {
    Outcome o;
    if (check.contains("expectLog")) {
        std::string text = check["expectLog"].get<std::string>();
        o.path = "log";
        o.expected = "a line containing \"" + text + "\"";
        o.actual = "none";
        // The search starts at logMark_ and stops at the first line that holds the text; the whole
        // line then becomes the actual value.
        for (const Log::Line* l : world.log().since(logMark_))
            if (l->text.find(text) != std::string::npos) {
                o.pass = true;
                o.actual = l->text;
                break;
            }
        return o;
    }
    o.path = check["expect"].get<std::string>();
    PathResult r = readPath(world, o.path);
    // When the path cannot be read, the reason takes the place of the actual value, so the failure
    // line explains itself.
    o.actual = r.ok ? r.value.toString() : r.error;
    std::string cmp;
    for (auto& c : kComparisons)
        if (check.contains(c)) cmp = c;
    const json e = expectedValue(check[cmp]);
    o.expected = (cmp == "equals" ? "" : cmp + " ") + show(e);
    // The check as written is tested here, not the resolved value: an object there means a
    // reference. If its name holds no value, the function must leave before comparing, because the
    // null standing in for it would equal an actual "none" and pass.
    if (check[cmp].is_object()) {
        o.expected += " (remembered as " + show(check[cmp]["remembered"]) + ")";
        if (!remembered_.count(check[cmp]["remembered"].get<std::string>())) return o;
    }
    if (!r.ok) return o;
    const Value& a = r.value;
    if (cmp == "equals") {
        // A tolerance given in the script is absolute, the default is relative: 300 alone allows
        // 0.003 either way, with "tolerance": 0.5 it allows 299.5 to 300.5.
        o.pass = equalsJson(a, e, check.contains("tolerance") ? check["tolerance"].get<double>() : kEqualsRelative,
                            !check.contains("tolerance"));
    } else if (cmp == "near") {
        double tol = check.value("tolerance", kDefaultNear);
        o.expected += " ± " + json(tol).dump();
        o.pass = equalsJson(a, e, tol, false);
    } else if (cmp == "atLeast" || cmp == "atMost") {
        // Both sides must be numbers. A remembered text can get this far, and the comparison is
        // then skipped.
        if (numberish(a) && e.is_number())
            o.pass = cmp == "atLeast" ? a.number() >= e.get<double>() : a.number() <= e.get<double>();
    } else if (cmp == "oneOf") {
        for (auto& item : e)
            if (equalsJson(a, item, check.contains("tolerance") ? check["tolerance"].get<double>() : kEqualsRelative,
                           !check.contains("tolerance")))
                o.pass = true;
    } else if (cmp == "modulo") {
        // Whole numbers only: 7.5 is not 1 modulo 2 however it is rounded.
        const double d = e[0].get<double>(), rest = e[1].get<double>();
        // The bound lies just below 2 to the power 53, up to which a double still holds each whole
        // number exactly; beyond it a remainder would mean nothing.
        if (numberish(a) && std::isfinite(a.number()) && a.number() == std::floor(a.number()) && std::fabs(a.number()) < 9e15) {
            // fmod() takes the sign of its first argument, so -7 with divisor 3 gives -1. Adding
            // the divisor makes it 2, and [3, 2] passes.
            double m = std::fmod(a.number(), d);
            if (m < 0) m += d;
            o.pass = m == rest;
        }
    } else if (cmp == "contains") {
        // In a list one item has to equal the expected value; for anything else the expected text
        // must occur within the actual value's text.
        if (a.kind == Value::Kind::List) {
            for (auto& item : a.list)
                if (equalsJson(item, e, kEqualsRelative, true)) o.pass = true;
        } else if (e.is_string()) {
            o.pass = a.toString().find(e.get<std::string>()) != std::string::npos;
        }
    }
    return o;
}

// Passed checks are counted silently and failed ones print a line, so a good run shows just the
// summary. `suffix` lets "until" add its time limit.
void Scenario::report(std::ostream& out, size_t stepNo, const Outcome& o, const std::string& suffix) {
    if (o.pass) {
        ++passed_;
        return;
    }
    ++failed_;
    out << "step " << stepNo << ": " << o.path << ": expected " << o.expected << ", actual " << o.actual << suffix << "\n";
}

bool Scenario::spawn(World& world, const json& st, std::string& error) {
    const std::string path = st["spawn"].get<std::string>();
    std::vector<SceneProblem> problems;
    // Loaded here so that a wrong path can be reported with the first problem found; the placing
    // below goes by the path again.
    Template t = world.scenes().prefab(path, &problems);
    if (!t.valid()) {
        error = "spawn: no prefab " + path + (problems.empty() ? "" : " (" + problems.front().toString() + ")");
        return false;
    }
    vec3 at(0);
    if (st.contains("at")) at = vec3(st["at"][0].get<float>(), st["at"][1].get<float>(), st["at"][2].get<float>());
    if (st.contains("from")) {
        // "at" is then an offset from where that object is (not turned with it: lanes run along z).
        const std::string from = st["from"].get<std::string>();
        Object* o = world.findPath(from);
        if (!o) {
            error = "spawn: no object " + from + " to place " + path + " from";
            return false;
        }
        // With "at": [0, 0, 5] and an object at z = 100, the copy lands at z = 105. Without "at"
        // it lands right on the object.
        at += o->transform().position();
    }
    // As the game's spawners do: the copy keeps the prefab's rotation, only its place is set.
    const std::string name = st.contains("name") ? st["name"].get<std::string>() : std::string();
    if (!placePrefab(world, path, at, name, error)) {
        error = "spawn: " + error;
        return false;
    }
    // The callback is optional and hears of successful placements, with the final position in the
    // world after "from" has been added.
    if (onPlaced) onPlaced(path, at, name);
    return true;
}

// Every text on screen in the language asked for: in English nothing holds a Chinese character;
// in Chinese no text is in Latin words alone. Each text that is not is one failed check.
void Scenario::expectTexts(World& world, size_t stepNo, const json& st, std::ostream& out) {
    // parse() lets through "en" and "zh" alone, so anything but "en" means Chinese here.
    const bool english = st["expectTexts"] == "en";
    std::set<std::string> allowed;
    for (auto& e : st.value("except", json::array())) allowed.insert(e.get<std::string>());
    int wrong = 0;
    // toastsSeen_ is handed in and written back, so the mark carries over from one such step to
    // the next.
    for (const DrawnText& t : drawnTexts(world, toastsSeen_, &toastsSeen_)) {
        if (allowed.count(t.text) || (english ? !hasChinese(t.text) : !latinOnly(t.text))) continue;
        ++wrong;
        Outcome o;
        o.path = "drawn text at " + t.where;
        o.expected = english ? "no Chinese" : "Chinese";
        // Writing the text as JSON puts it in quotes and escapes line breaks, which keeps the
        // report on one line.
        o.actual = json(t.text).dump();
        report(out, stepNo, o);
    }
    // The step counts as one pass however many texts it looked at, whereas each wrong text has
    // counted as a failure of its own.
    if (wrong == 0) ++passed_;
}

// A single number changes x and keeps the y and z set before; three numbers replace the whole
// vector.
void Scenario::tilt(Input& in, const json& a) {
    vec3 acc = in.acceleration();
    if (a.is_number())
        acc.x = a.get<float>();
    else
        acc = vec3(a[0].get<float>(), a[1].get<float>(), a[2].get<float>());
    in.setAcceleration(acc);
    // A whole vector says how the phone lies too (face down steers by z).
    if (a.is_array()) in.setOrientation(Input::orientationFrom(acc));
}

void Scenario::expectHostCalls(World& world, size_t stepNo, const json& want, std::ostream& out) {
    Outcome o;
    o.path = "host calls";
    json got = json::array();
    if (auto* host = scriptedHostOf(world)) {
        const std::vector<std::string> names = host->takeCallNames();
        // The names taken belong to the newest entries of host->calls: with 10 calls in all and 3
        // names, they start at index 7. This offset pairs each name with its argument.
        const size_t first = host->calls.size() - names.size();
        // An expected "androidToast: text" also compares the call's argument.
        for (size_t k = 0; k < names.size(); ++k) {
            const ScriptedHost::Call& c = host->calls[first + k];
            // There may be more calls than expected entries, hence the bounds test. Where the
            // script gives a bare name, the argument is left out and does not affect the result.
            const bool withArg = k < want.size() && want[k].is_string() &&
                                 want[k].get<std::string>().find(": ") != std::string::npos;
            got.push_back(withArg && c.hasArg ? names[k] + ": " + c.arg : names[k]);
        }
    }
    o.expected = want.dump();
    o.actual = got.dump();
    // The lists must match in length and order, so an extra call fails the step. With no scripted
    // host the list of calls stays empty and just [] passes.
    o.pass = want == got;
    report(out, stepNo, o);
}

// Plays the steps of a parsed and prepared script. `frame` must advance the world by one frame,
// and `frameTime` should be the length of that frame, as it turns seconds into frame counts. A
// failing step is reported and the script goes on; zero is returned when nothing failed.
int Scenario::run(World& world, float frameTime, const std::function<void()>& frame, std::ostream& out) {
    Input& in = world.input();
    // Frame times are floats (0.02 is not exact), so a count within a thousandth of a whole number
    // is taken as that number.
    auto framesFor = [&](double seconds) { return (long long)std::ceil(seconds / double(frameTime) - 1e-3); };
    // For steps that could not be carried out: they count as failures just like checks that did
    // not hold.
    auto failLine = [&](size_t no, const std::string& what) {
        ++failed_;
        out << "step " << no << ": " << what << "\n";
    };
    // Points given as a pair are used as they are; a text is looked up now, so the result reflects
    // where things are at this moment.
    auto pointAt = [&](size_t no, const json& target, vec2& p) {
        if (target.is_array()) {
            p = vec2(target[0].get<float>(), target[1].get<float>());
            return true;
        }
        std::string err;
        if (screenPointOf(world, target.get<std::string>(), p, err)) return true;
        failLine(no, err);
        return false;
    };

    size_t no = 0;
    const json steps = doc_.value("steps", json::array());
    for (const json& st : steps) {
        // Raised before anything can skip the rest of the step, so the numbers stay right after a
        // `continue`.
        ++no;
        std::string verb;
        for (auto& [k, v] : st.items())
            if (kVerbs.count(k)) verb = k;
        const json& a = st[verb];
        if (verb == "frames") {
            for (long long k = 0; k < a.get<long long>(); ++k) frame();
        } else if (verb == "seconds") {
            // One second at a float 0.02 divides to about 50.000001, which rounding up alone would
            // make 51 frames; the thousandth taken off first leaves 50. A real fraction still
            // rounds up, so 0.01 seconds runs one frame.
            for (long long k = framesFor(a.get<double>()); k > 0; --k) frame();
        } else if (verb == "until") {
            long long limit = framesFor(st["within"].get<double>());
            // Checked once before any frame runs: a condition that already holds costs no time,
            // and a limit of zero means "right now".
            Outcome o = evaluate(world, a);
            for (long long k = 0; k < limit && !o.pass; ++k) {
                frame();
                o = evaluate(world, a);
            }
            report(out, no, o, " (not within " + show(st["within"]) + " s)");
            // Moves past all lines written so far, found or not, so the next log check needs a new
            // line and cannot match this one again.
            if (a.contains("expectLog")) logMark_ = world.log().written();
        } else if (verb == "tilt") {
            tilt(in, a);
        } else if (verb == "keyDown") {
            // No frame is run here; the key press is there for the next step that runs one, so
            // several inputs can be given for the same frame.
            in.pressKey(a.get<std::string>());
        } else if (verb == "keyUp") {
            in.releaseKey(a.get<std::string>());
        } else if (verb == "pointerDown" || verb == "pointerUp" || verb == "tap") {
            vec2 p;
            // The failure has already been counted and printed, so the step is simply left.
            if (!pointAt(no, a, p)) continue;
            in.pointerMove(p);
            if (verb == "pointerUp") {
                in.pointerUp(p);
            } else {
                in.pointerDown(p);
                if (verb == "tap") {
                    // Down this frame, up the next, so both are seen as separate frames.
                    frame();
                    in.pointerUp(p);
                    frame();
                }
            }
        } else if (verb == "call") {
            std::string err;
            if (!callPath(world, a.get<std::string>(), jsonToValue(st.value("arg", json())), err)) failLine(no, err);
        } else if (verb == "set") {
            std::string err;
            if (!writePath(world, a.get<std::string>(), jsonToValue(st["value"]), err)) failLine(no, err);
        } else if (verb == "spawn") {
            std::string err;
            if (!spawn(world, st, err)) failLine(no, err);
        } else if (verb == "loadScene" || verb == "reloadScene") {
            // The load is done at the end of a frame, as the game's own loads are: this step runs
            // that frame, so the next step sees the new scene.
            if (verb == "reloadScene")
                world.scenes().loadScene(world.scenes().currentIndex());
            else if (a.is_string())
                world.scenes().loadScene(a.get<std::string>());
            else
                world.scenes().loadScene(a.get<int>());
            frame();
        } else if (verb == "remember") {
            // The value is copied as it is now, so later changes in the game do not alter it.
            // Using a name again replaces its value.
            PathResult r = readPath(world, a.get<std::string>());
            if (r.ok)
                remembered_[st["as"].get<std::string>()] = valueToJson(r.value);
            else
                failLine(no, a.get<std::string>() + ": cannot be remembered: " + r.error);
        } else if (verb == "hostMessage") {
            // "arg" is sent as text: a string without quotes, a number as its JSON text, and a
            // missing one as an empty string.
            world.host().post({st.value("object", std::string("ADManager")), a.get<std::string>(),
                               st.contains("arg") ? show(st["arg"]) : std::string()});
        } else if (verb == "screenshot") {
            // Drawing may be switched off during a script, so it is turned on for the one frame
            // that fills the picture and then put back. A picture that cannot be written is
            // mentioned but not counted as a failure.
            const bool wanted = world.graphics().drawWanted();
            world.graphics().setDrawWanted(true);
            frame();
            if (!world.graphics().screenshot(a.get<std::string>()))
                out << "step " << no << ": screenshot " << a.get<std::string>()
                    << " not written (needs --offscreen or a window)\n";
            world.graphics().setDrawWanted(wanted);
        } else if (verb == "expect" || verb == "expectLog") {
            // The step itself serves as the check, since "expect" and its comparison stand side by
            // side in it.
            report(out, no, evaluate(world, st));
            if (verb == "expectLog") logMark_ = world.log().written();
        } else if (verb == "expectTexts") {
            expectTexts(world, no, st, out);
        } else if (verb == "expectHostCalls") {
            expectHostCalls(world, no, a, out);
        }
    }
    out << passed_ << " passed, " << failed_ << " failed\n";
    return failed_;
}

}  // namespace ls
