/*
 * Parses JSON through the library's callback, which keeps a stack of the open objects and arrays
 * beside the parse. When something throws, the stack stays as it stood at that moment, and pathOf
 * turns it into the field named in the error. The callback itself catches repeated keys, while the
 * library reports syntax errors and overflowing numbers.
 */
#include "platform/base/StrictJson.h"

#include <set>
#include <vector>

namespace hm {

namespace {

using nlohmann::json;

// Where the parser is: one entry per open object or array.
struct Place {
    bool array = false;
    std::size_t index = 0;       // the element being read (arrays)
    std::string key;             // the member being read (objects)
    std::set<std::string> keys;  // the members seen so far (objects)
};

// An object at key levels, an array at index 3 and an object at key timeLimit give
// levels[3].timeLimit. An object whose first key is still unread adds nothing; testing the set too
// lets a real member named "" count.
std::string pathOf(const std::vector<Place>& places) {
    std::string out;
    for (const Place& p : places) {
        if (p.array) {
            out += "[" + std::to_string(p.index) + "]";
        } else if (!p.key.empty() || !p.keys.empty()) {
            if (!out.empty()) out += '.';
            out += p.key;
        }
    }
    return out;
}

// Not a json::exception, so it reaches its own handler in ParseStrictJson.
struct DuplicateKey {};

}  // namespace

std::string JsonErrorText(const json::exception& e) {
    std::string what = e.what();
    if (!what.empty() && what[0] == '[') {
        const auto close = what.find("] ");
        if (close != std::string::npos) what = what.substr(close + 2);
    }
    for (char& c : what)
        if (c == '\n' || c == '\r') c = ' ';
    return what;
}

std::optional<json> ParseStrictJson(std::string_view text, std::string* error, std::size_t* line) {
    if (line) *line = 0;
    std::vector<Place> places;
    // Every element read moves its array on to the next index.
    auto elementDone = [&] {
        if (!places.empty() && places.back().array) ++places.back().index;
    };
    const json::parser_callback_t track = [&](int, json::parse_event_t event, json& parsed) {
        switch (event) {
            case json::parse_event_t::object_start: places.push_back(Place{}); break;
            case json::parse_event_t::array_start: places.push_back(Place{true}); break;
            case json::parse_event_t::key: {
                Place& p = places.back();
                // Stored before the insert, so the path of a repeated key already names it.
                p.key = parsed.get<std::string>();
                if (!p.keys.insert(p.key).second) throw DuplicateKey{};
                break;
            }
            case json::parse_event_t::object_end:
            case json::parse_event_t::array_end:
                // Pop first: the closed container may itself be an element, and it is the parent's
                // index that must move on.
                places.pop_back();
                elementDone();
                break;
            case json::parse_event_t::value: elementDone(); break;
        }
        return true;
    };
    auto fail = [&](const std::string& what, bool fieldLast = false) {
        if (error) {
            const std::string path = pathOf(places);
            if (path.empty())
                *error = what;
            else if (fieldLast)
                *error = what + " in field \"" + path + "\"";
            else
                *error = "field \"" + path + "\": " + what;
        }
        return std::nullopt;
    };
    try {
        return json::parse(text.begin(), text.end(), track);
    } catch (const DuplicateKey&) {
        return fail("given twice in one object");
    } catch (const json::parse_error& e) {
        if (line) {
            *line = 1;
            for (std::size_t i = 0; i < e.byte && i < text.size(); ++i)
                if (text[i] == '\n') ++*line;
        }
        return fail("not valid JSON (" + JsonErrorText(e) + ")", true);
    } catch (const json::exception& e) {
        // Number overflow lands here and leaves the line at 0. The parse_error handler has to
        // stand first, as that type derives from this one.
        return fail(JsonErrorText(e));
    }
}

}  // namespace hm
