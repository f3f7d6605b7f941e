// The data loaders fed mutated copies of the shipped files: each copy is loaded or
// refused with one line, and nothing throws, aborts or trips a sanitizer (this suite also runs
// under ASan and UBSan). A fixed seed and a fixed count keep the run short and repeatable.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "loaders/AutopilotTuning.h"
#include "loaders/CropPalette.h"
#include "loaders/LevelData.h"
#include "assets/Vehicles.h"
#include "platform/physics/VehicleTuning.h"
#include "platform/services/ServiceSettings.h"

namespace hm::content {
namespace {

using J = nlohmann::json;

std::string readFile(const std::filesystem::path& p) {
    // Binary mode keeps the bytes as they are on disk, so a given seed gives the same mutations
    // wherever the file has the same bytes.
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Values that break loaders: wrong types, integers at and past the 32- and 64-bit edges,
// doubles past the float range, empty and long texts, deep and wide lists.
J hostileValue(std::mt19937& rng) {
    // The draw is inclusive at both ends, so 17 falls to the default. A new case needs the upper
    // bound raised, or it is never drawn.
    switch (std::uniform_int_distribution<int>(0, 17)(rng)) {
        case 0: return nullptr;
        case 1: return true;
        case 2: return 0;
        case 3: return -1;
        case 4: return 2147483647;
        case 5: return 4294967296LL;
        // This is 2 to the power 32, which becomes a harmless-looking 0 if it is cut to 32 bits.
        case 6: return -9223372036854775807LL - 1;
        // Written as a subtraction because the literal 9223372036854775808 does not fit a long
        // long, even with a minus in front.
        case 7: return 18446744073709551615ULL;
        case 8: return 1e300;
        case 9: return -3.5e38;
        // Just past the float range, which ends near 3.4e38, while still an ordinary double.
        case 10: return 0.5;
        case 11: return "";
        case 12: return std::string(3000, 'w');
        case 13: return J::array();
        case 14: return J::array({1, 2, 3});
        case 15: return J::object();
        case 16: return J::array({J::array({1.0, 2.0}), J::array({3.0, 4.0})});
        default: return "Riped";
    }
}

// Every node of the document, by pointer, for picking one to spoil.
void collect(J& j, std::vector<J*>& out) {
    // The node itself goes in before its children, so the list is never empty and the whole
    // document can be picked for spoiling.
    out.push_back(&j);
    if (j.is_object() || j.is_array())
        for (auto& c : j) collect(c, out);
}

std::string mutate(const J& original, const std::string& text, std::mt19937& rng) {
    // Of the ten kinds, 0 to 4 put in a hostile value, 5 drops a key, 6 swells a list, 7 scales a
    // number, and 8 and 9 work on raw bytes. When 5 or 6 picks a number instead of a container, it
    // is scaled as well; other mismatches leave the node as it is, so some copies stay unspoiled.
    const int kind = std::uniform_int_distribution<int>(0, 9)(rng);
    if (kind >= 8) {  // bytes: flip, cut or repeat a piece of the text
        std::string t = text;
        // The range is fixed from the original length. It stays valid through the four rounds
        // because kind 8 keeps the length and kind 9 only adds, up to 40 bytes a round.
        std::uniform_int_distribution<size_t> at(0, t.size() - 1);
        for (int n = 0; n < 4; ++n) {
            const size_t p = at(rng);
            if (kind == 8)
                t[p] = static_cast<char>(rng());
            else
                t.insert(p, t.substr(at(rng) % t.size(), 40));
        }
        return t;
    }
    J j = original;
    const int edits = std::uniform_int_distribution<int>(1, 3)(rng);
    for (int e = 0; e < edits; ++e) {
        // Collected anew for each edit, since the edit before may have freed or moved the nodes
        // these pointers refer to.
        std::vector<J*> nodes;
        collect(j, nodes);
        J* n = nodes[std::uniform_int_distribution<size_t>(0, nodes.size() - 1)(rng)];
        if (kind < 5) {
            *n = hostileValue(rng);
        } else if (kind == 5 && n->is_object() && !n->empty()) {
            auto it = n->begin();
            std::advance(it, std::uniform_int_distribution<size_t>(0, n->size() - 1)(rng));
            n->erase(it.key());
        } else if (kind == 6 && n->is_array() && !n->empty()) {
            // A copy is needed: push_back may move the list's storage, and a reference to its
            // first element would then dangle.
            const J first = (*n)[0];
            const int copies = std::uniform_int_distribution<int>(1, 400)(rng);
            for (int c = 0; c < copies; ++c) n->push_back(first);
        } else if (n->is_number()) {
            *n = n->get<double>() * -1e6;
        }
    }
    return j.dump();
}

// One data file and the parser under test, brought to a common form: true when the text is
// accepted, otherwise false with the reason in the string.
struct Loader {
    const char* name;
    std::filesystem::path file;
    std::function<bool(const std::string&, std::string*)> load;
};

TEST(DataFuzz, MutatedDataFilesAreLoadedOrRefusedInOneLine) {
    const std::vector<Loader> loaders = {
        {"levels", LevelData::DefaultPath(),
         [](const std::string& t, std::string* err) { return LevelData::Parse(t, "levels.json", err); }},
        {"vehicles", VehicleTuningTable::DefaultPath(),
         [](const std::string& t, std::string* err) {
             // Parsing alone does not decide it here: the text is also refused when one of the
             // three vehicles cannot be found in the table afterwards.
             if (!VehicleTuningTable::Parse(t, "vehicles.json", err)) return false;
             for (const char* v : {"tractor", "wheat_harvester", "corn_harvester"})
                 if (!VehicleTuningTable::Find(v)) return *err = std::string("vehicles.json: ") + v + " missing", false;
             return true;
         }},
        {"services", ServiceSettings::DefaultFile(),
         [](const std::string& t, std::string* err) { return ServiceSettings::Parse(t, *err).has_value(); }},
        {"autopilot", AutopilotTuning::DefaultPath(),
         [](const std::string& t, std::string* err) { return AutopilotTuning::Parse(t, "autopilot.json", err); }},
        {"crops", CropPalettes::DefaultPath(),
         [](const std::string& t, std::string* err) { return CropPalettes::Parse(t, "crops.json", err); }},
    };
    constexpr int kPerFile = 300;
    // One generator runs through the loaders in turn, so adding or moving a loader, or changing
    // the count, gives the later ones different inputs.
    std::mt19937 rng(20261223);
    for (auto& l : loaders) {
        const std::string text = readFile(l.file);
        const J original = J::parse(text);
        int refused = 0;
        for (int i = 0; i < kPerFile; ++i) {
            const std::string input = mutate(original, text, rng);
            std::string err;
            bool ok = false;
            try {
                ok = l.load(input, &err);
            } catch (const std::exception& e) {
                ADD_FAILURE() << l.name << " #" << i << " threw: " << e.what();
                // The failure is already recorded with its number; going on lets one run report
                // more than the first throw.
                continue;
            }
            if (!ok) {
                ++refused;
                EXPECT_FALSE(err.empty()) << l.name << " #" << i;
                EXPECT_EQ(err.find('\n'), std::string::npos) << l.name << " #" << i << ": " << err;
            }
        }
        // With 300 copies at least 76 must be refused. Otherwise a mutator that had stopped
        // spoiling anything would pass unnoticed.
        EXPECT_GT(refused, kPerFile / 4) << l.name << ": the mutations reach the checks";
    }
    // Leave the shipped data in place for the other tests.
    std::string err;
    ASSERT_TRUE(LevelData::Load(LevelData::DefaultPath(), &err)) << err;
    ASSERT_TRUE(LoadVehicleTuning(VehicleTuningTable::DefaultPath(), &err)) << err;
    ASSERT_TRUE(AutopilotTuning::Load(AutopilotTuning::DefaultPath(), &err)) << err;
}

TEST(DataFuzz, AMissingVehicleTuningIsRefused) {
    for (const char* vehicle : {"tractor", "wheat_harvester", "corn_harvester"}) {
        J j = J::parse(readFile(VehicleTuningTable::DefaultPath()));
        j["vehicles"].erase(vehicle);
        // The process id keeps test processes running side by side from writing to each other's
        // file.
        const auto file = std::filesystem::temp_directory_path() / ("hm-vehicles-" + std::to_string(::getpid()) + ".json");
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the file is loaded.
        std::ofstream(file) << j.dump();
        std::string err;
        EXPECT_FALSE(LoadVehicleTuning(file, &err)) << vehicle;
        EXPECT_NE(err.find(std::string("vehicles.") + vehicle + ": missing"), std::string::npos) << err;
        std::filesystem::remove(file);
    }
    std::string err;
    // Shows that the unspoiled file is accepted, and leaves the shipped tuning loaded for later
    // tests.
    ASSERT_TRUE(LoadVehicleTuning(VehicleTuningTable::DefaultPath(), &err)) << err;
}

}  // namespace
}  // namespace hm::content
