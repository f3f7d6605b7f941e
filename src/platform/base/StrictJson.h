#pragma once
// JSON text from outside the program (data files, input scripts) parsed the way such input
// must be: a syntax error, a number past a double's range (1e309) and a key given twice in one
// object are refused, never thrown on or silently taken, and the refusal names the field.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace hm {

// The document, or nullopt with `error` set to one line such as
// `field "levels[3].timeLimit": number overflow parsing '1e309'` or `not valid JSON (...) in
// field "pages"` (no field for the top level). A syntax error also gives its line (from 1) in
// `line`; other faults set it to 0.
std::optional<nlohmann::json> ParseStrictJson(std::string_view text, std::string* error, std::size_t* line = nullptr);

// One line for an exception of the JSON library met after parsing (a conversion the checks
// before it missed): its message without the library's bracketed tag.
std::string JsonErrorText(const nlohmann::json::exception& e);

}  // namespace hm
