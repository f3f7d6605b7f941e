#pragma once
// Checked reads of the game's JSON data: every value is type-checked and range-checked before
// it is converted, so no wrong type throws, no integer wraps and no double becomes inf as a
// float. A fault throws `BadData` with the place ("level 3: fields[0]") and the field named.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/base/Math.h"

namespace hm::content::checked {

using J = nlohmann::json;

struct BadData {
    std::string what;
};

// A number as a message shows it ("2.5", "-40").
std::string Show(double v);
[[noreturn]] void Fail(const std::string& at, const char* key, const std::string& what);

// The value of `key`; missing fails.
const J& Need(const J& o, const char* key, const std::string& at);
bool Has(const J& o, const char* key);
// An object (the place itself, not a field of it).
void Object(const J& o, const std::string& at);

std::string Text(const J& o, const char* key, const std::string& at, std::size_t maxLength = 256);
long long Integer(const J& o, const char* key, const std::string& at, long long lo, long long hi);
float Number(const J& o, const char* key, const std::string& at, double lo, double hi);
bool Flag(const J& o, const char* key, const std::string& at, bool absent);
Vec2 Vector2(const J& o, const char* key, const std::string& at, float limit);
Vec3 Vector3(const J& o, const char* key, const std::string& at, float limit);
// An array of at most `maxCount` entries (absent reads as empty when `optional`).
const J& Array(const J& o, const char* key, const std::string& at, std::size_t maxCount, bool optional = true);
std::vector<std::string> Texts(const J& o, const char* key, const std::string& at, std::size_t maxCount,
                               std::size_t maxLength = 256);
// One number of a list, checked like Number.
float Element(const J& v, const std::string& at, const char* key, double lo, double hi);

}  // namespace hm::content::checked
