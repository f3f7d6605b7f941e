/*
 * Reads typed values out of parsed JSON and throws BadData at the first one that does not fit. The
 * readers build on one another: Need finds the field, Element judges a single number and Fail
 * words the message, so faults read alike. The `at` argument is carried along purely for that
 * message. BadData does not derive from std::exception, so a caller has to catch it by its own
 * type.
 */
#include "loaders/CheckedJson.h"

#include <cmath>
#include <sstream>

namespace hm::content::checked {

// Default stream formatting keeps six significant digits, so 0.1f widened to double still shows as
// 0.1.
std::string Show(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

void Fail(const std::string& at, const char* key, const std::string& what) {
    // With `at` "level 3" and key "rows", a missing field reads: level 3: field "rows": missing.
    throw BadData{at + ": field \"" + key + "\": " + what};
}

void Object(const J& o, const std::string& at) {
    if (!o.is_object()) throw BadData{at + ": expected an object"};
}

// A value that is not an object answers false instead of failing, so a caller that must tell the
// two apart also calls Object.
bool Has(const J& o, const char* key) { return o.is_object() && o.contains(key); }

// The result refers into `o`, which must outlive it.
const J& Need(const J& o, const char* key, const std::string& at) {
    Object(o, at);
    auto it = o.find(key);
    if (it == o.end()) Fail(at, key, "missing");
    return *it;
}

std::string Text(const J& o, const char* key, const std::string& at, std::size_t maxLength) {
    const J& v = Need(o, key, at);
    if (!v.is_string()) Fail(at, key, "expected a text");
    const auto& s = v.get_ref<const std::string&>();
    if (s.size() > maxLength) Fail(at, key, "longer than " + std::to_string(maxLength) + " characters");
    return s;
}

long long Integer(const J& o, const char* key, const std::string& at, long long lo, long long hi) {
    const J& v = Need(o, key, at);
    const std::string range = "expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
    // The parser holds non-negative whole numbers as unsigned. Comparing with `hi` before the cast
    // matters, since 18446744073709551615 would turn into -1 as a long long.
    if (v.is_number_unsigned()) {
        const auto u = v.get<unsigned long long>();
        if (u > static_cast<unsigned long long>(hi)) Fail(at, key, range + " (is " + std::to_string(u) + ")");
        return static_cast<long long>(u);
    }
    // A number written 2.0 is stored as floating point and is refused here, though its value is
    // whole.
    if (!v.is_number_integer()) Fail(at, key, range);
    const auto i = v.get<long long>();
    if (i < lo || i > hi) Fail(at, key, range + " (is " + std::to_string(i) + ")");
    return i;
}

float Element(const J& v, const std::string& at, const char* key, double lo, double hi) {
    if (!v.is_number()) Fail(at, key, "expected a number");
    const double d = v.get<double>();
    // The test is made on the double, so 1e300 is reported as out of range before it could be
    // narrowed. NaN needs isfinite, because both comparisons are false for it.
    if (!std::isfinite(d) || d < lo || d > hi)
        Fail(at, key, "expected a number from " + Show(lo) + " to " + Show(hi) + " (is " + Show(d) + ")");
    return static_cast<float>(d);
}

float Number(const J& o, const char* key, const std::string& at, double lo, double hi) {
    return Element(Need(o, key, at), at, key, lo, hi);
}

// Only absence gives the default; a field that is present but null or "true" in quotes fails.
bool Flag(const J& o, const char* key, const std::string& at, bool absent) {
    if (!Has(o, key)) return absent;
    const J& v = o[key];
    if (!v.is_boolean()) Fail(at, key, "expected true or false");
    return v.get<bool>();
}

Vec2 Vector2(const J& o, const char* key, const std::string& at, float limit) {
    const J& v = Need(o, key, at);
    if (!v.is_array() || v.size() != 2) Fail(at, key, "expected [x, z]");
    // The limit is symmetric: 500 admits -500 to 500 on each axis.
    return {Element(v[0], at, key, -limit, limit), Element(v[1], at, key, -limit, limit)};
}

Vec3 Vector3(const J& o, const char* key, const std::string& at, float limit) {
    const J& v = Need(o, key, at);
    if (!v.is_array() || v.size() != 3) Fail(at, key, "expected [x, y, z]");
    return {Element(v[0], at, key, -limit, limit), Element(v[1], at, key, -limit, limit),
            Element(v[2], at, key, -limit, limit)};
}

const J& Array(const J& o, const char* key, const std::string& at, std::size_t maxCount, bool optional) {
    // Static because a reference to it is returned; a local array would be gone by then.
    static const J empty = J::array();
    if (optional && !Has(o, key)) {
        // Has is also false when `o` is no object, and without this check such a fault would pass
        // as an empty list.
        Object(o, at);
        return empty;
    }
    const J& v = Need(o, key, at);
    if (!v.is_array()) Fail(at, key, "expected a list");
    if (v.size() > maxCount)
        Fail(at, key, "at most " + std::to_string(maxCount) + " entries (found " + std::to_string(v.size()) + ")");
    return v;
}

std::vector<std::string> Texts(const J& o, const char* key, const std::string& at, std::size_t maxCount,
                               std::size_t maxLength) {
    std::vector<std::string> out;
    // Array's `optional` default applies, so an absent key gives an empty vector.
    for (auto& e : Array(o, key, at, maxCount)) {
        if (!e.is_string()) Fail(at, key, "expected a list of texts");
        if (e.get_ref<const std::string&>().size() > maxLength)
            Fail(at, key, "a text longer than " + std::to_string(maxLength) + " characters");
        out.push_back(e.get<std::string>());
    }
    return out;
}

}  // namespace hm::content::checked
