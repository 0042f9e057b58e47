// Mutation fuzzing of the loaders that read files from outside the code: tables, templates and
// scenes, atlas and particle XML, the automation script and the text formats. Each target starts
// from the shipped files as its seed corpus and feeds mutated copies to the loader; a crash,
// sanitizer report or exception is the failure (run under the sanitizer build: ./test --fuzz).
//
//     fuzz_loaders [--target NAME] [--seconds S] [--seed N]
//
// Without --target every target runs for the given seconds each (default 20).
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/data/tables/CompositeFormat.h"
#include "core/data/tables/TableLists.h"
#include "core/data/tables/TableLoader.h"
#include "core/services/res/ResManager.h"
#include "core/widgets/visual/PexConfig.h"
#include "core/widgets/visual/PlistConfig.h"
#include "engine/assets/Template.h"
#include "engine/core/App.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/json/Json.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/ScriptRunner.h"

namespace fs = std::filesystem;

namespace
{
// Reads in binary so the bytes reach the loaders unchanged. A file that cannot be opened gives an
// empty string.
std::string ReadFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Returns the contents, not the names, of the files with this extension in dir and its subfolders.
// A missing folder gives an empty list, and files beyond the limit are left out. The order is that
// of the directory walk.
std::vector<std::string> Files(const fs::path& dir, const std::string& ext, size_t limit = 200)
{
    std::vector<std::string> out;
    std::error_code ec;
    if (!fs::exists(dir, ec))
        return out;
    for (auto& e : fs::recursive_directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path().extension() == ext && out.size() < limit)
            out.push_back(ReadFile(e.path()));
    return out;
}

// Byte-level mutations plus a few that keep the text looking like its format.
class Mutator
{
public:
    // The seed fixes the random sequence, so the same seed over the same corpus in the same order
    // repeats the same inputs.
    explicit Mutator(uint32_t seed) : rng_(seed) {}

    // Copies a random corpus entry and applies 1 to 6 steps, each working on the result of the one
    // before. The corpus must not be empty, as Pick(0) returns 0 and entry 0 is then read; main
    // makes sure of that.
    std::string Mutate(const std::vector<std::string>& corpus)
    {
        std::string s = corpus[Pick(corpus.size())];
        int steps = 1 + static_cast<int>(Pick(6));
        for (int i = 0; i < steps; ++i)
            Step(s, corpus);
        // Splices and duplicated runs can make the text grow, so it is cut to 1048576 bytes. The
        // corpus itself is not changed, so growth does not carry over to the next input.
        if (s.size() > 1 << 20)
            s.resize(1 << 20);
        return s;
    }

private:
    // Uniform over 0 to n - 1. Zero needs its own answer because n - 1 would wrap around to the
    // largest size_t.
    size_t Pick(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }

    void Step(std::string& s, const std::vector<std::string>& corpus)
    {
        static const char* const kTokens[] = {
            "\"",   "{",  "}",  "[",  "]",  ",",   ":",         "null",        "true",        "-1",
            "0",    "1e300", "-2147483648", "2147483647", "9223372036854775807", "\"\"", "<", ">",
            "/>",   "=",  "\\u0000", "..", "/", "{0,", "}", "{{", "%d", "\n", "wait ", "click ", "clock +",
        };
        // One more than the size, so an insertion can also land after the last byte: a 10-byte
        // text allows positions 0 to 10.
        size_t pos = s.empty() ? 0 : Pick(s.size() + 1);
        switch (Pick(7))
        {
        case 0: // flip a byte
            // Flips one of the byte's eight bits: flipping the lowest turns '0' (0x30) into '1'
            // (0x31). An empty text is left alone.
            if (!s.empty())
                s[Pick(s.size())] ^= static_cast<char>(1u << Pick(8));
            break;
        case 1: // delete a run
            if (!s.empty())
            {
                // Removes 1 to 32 bytes but no more than remain: at position 95 of 100 the run is
                // at most 5.
                size_t at = Pick(s.size());
                s.erase(at, 1 + Pick(std::min<size_t>(32, s.size() - at)));
            }
            break;
        case 2: // insert a token
            s.insert(pos, kTokens[Pick(sizeof kTokens / sizeof *kTokens)]);
            break;
        case 3: // duplicate a run
            if (!s.empty())
            {
                // Repeats up to 64 bytes at pos. No limit is needed here because substr stops at
                // the end of the text, and it returns a copy, so inserting into the same string is
                // fine.
                size_t at = Pick(s.size());
                s.insert(pos, s.substr(at, 1 + Pick(64)));
            }
            break;
        case 4: // splice with another seed
        {
            // Joins the head of this text to the tail of a corpus entry, which may be the one it
            // started from. This gives inputs whose halves belong to different structures.
            const std::string& o = corpus[Pick(corpus.size())];
            if (!o.empty())
                s = s.substr(0, pos) + o.substr(Pick(o.size()));
            break;
        }
        case 5: // replace a number by an extreme
        {
            // Takes the first digit at or after pos and replaces the run of digits and dots from
            // there. A minus sign in front stays, so -12.5 can become --1. If pos falls inside a
            // number, only the rest of it is replaced.
            size_t at = s.find_first_of("0123456789", pos);
            if (at != std::string::npos)
            {
                size_t end = s.find_first_not_of("0123456789.", at);
                static const char* const kNumbers[] = {"-2147483648", "2147483647", "1e308", "-1", "0",
                                                       "99999999999999999999", "0.0000001", "NaN"};
                s.replace(at, (end == std::string::npos ? s.size() : end) - at,
                          kNumbers[Pick(sizeof kNumbers / sizeof *kNumbers)]);
            }
            break;
        }
        default: // a random byte
            s.insert(pos, 1, static_cast<char>(Pick(256)));
            break;
        }
    }

    std::mt19937 rng_;
};

// One loader under test. The name is what --target matches, seeds builds the corpus once when the
// target is chosen, and run feeds a single input to the loader.
struct Target
{
    const char* name;
    std::function<std::vector<std::string>()> seeds;
    std::function<void(const std::string&)> run;
};

// Parses the text as rows of one table type, then applies that table's rules to whatever rows came
// out, so the rules also meet partly damaged data. The notes are thrown away.
template <class List> void LoadText(const std::string& text)
{
    std::vector<typename List::Row> rows;
    engine::LoadRows(text, List::kWrapperKey, rows);
    std::vector<std::string> notes;
    ApplyTableRules("fuzz", rows, notes);
}

// The lambdas copy the paths they use, since they run after this function has returned and res no
// longer exists.
std::vector<Target> Targets(const fs::path& source, const fs::path& work)
{
    const fs::path res = source / "assets" / "resources";
    // Takes only the .json files directly in the resources folder; the templates target also walks
    // its subfolders.
    auto tables = [res] {
        std::vector<std::string> s;
        for (auto& e : fs::directory_iterator(res))
            if (e.path().extension() == ".json")
                s.push_back(ReadFile(e.path()));
        return s;
    };
    return {
        {"tables", tables,
         [](const std::string& t) {
             // Each text goes through every table type here whatever table it came from, so the
             // loaders also see well-formed JSON meant for another table.
             LoadText<TankModelLists::TankBasicVOList>(t);
             LoadText<EquipModelLists::EquipList>(t);
             LoadText<MergeModelLists::MergeVOList>(t);
             LoadText<MapModelLists::MapListVO>(t);
             LoadText<MapModelLists::MapRewardListVO>(t);
             LoadText<StoreModelLists::StoreVOList>(t);
             LoadText<TaskModelLists::TaskListVO>(t);
             LoadText<SkillModelLists::TaskListVO>(t);
             // Daily rewards are read as a single object, not through LoadText, and their rules
             // run only if the conversion succeeds.
             DailyRewardsListVO daily;
             if (engine::FromJson(t, daily))
             {
                 TableRules r;
                 daily.LoadRules(r);
             }
         }},
        {"templates",
         [res, source] {
             auto s = Files(res, ".json");
             for (auto& scene : Files(source / "assets" / "scenes", ".json"))
                 s.push_back(scene);
             return s;
         },
         [](const std::string& t) {
             // A quoted roots key marks a scene; other text is built as an asset. A mutation that
             // breaks the key sends scene text down the asset path.
             if (t.find("\"roots\"") != std::string::npos)
             {
                 // The last argument turns parse exceptions off, so invalid JSON comes back as a
                 // discarded value instead of ending the run.
                 engine::OrderedJson file = engine::OrderedJson::parse(t, nullptr, false);
                 if (!file.is_discarded())
                     engine::Templates::BuildScene(file, "fuzz");
                 // Destroys the scene's root objects after each input, including a rejected one,
                 // so they do not pile up or affect the next.
                 for (engine::GameObject* go : engine::SceneManager::GetActiveScene().GetRootGameObjects())
                     engine::DestroyImmediate(go);
             }
             else if (engine::GameObject* go = engine::Templates::BuildAssetFromText(t, "fuzz"))
                 engine::DestroyImmediate(go);
         }},
        {"atlas",
         [res, source] {
             auto s = Files(res, ".xml");
             for (const char* dir : {"assets/streaming", "fuzz/seeds"})
             {
                 auto more = Files(source / dir, ".xml");
                 s.insert(s.end(), more.begin(), more.end());
             }
             return s;
         },
         [work](const std::string& t) {
             ResManager::Asset asset;
             // Gives the sprite reader a small texture to work with, without loading an image.
             asset.texture = std::make_shared<engine::Texture2D>(8, 8);
             ResManager::ReadSpritesByXML(t, asset);
             // LoadXml takes a path, so the text goes through a file. The temporary stream is
             // closed at the end of this statement, so the data is written before the next line
             // reads it.
             std::ofstream(work / "a.xml", std::ios::binary) << t;
             engine::SpriteAtlas::LoadXml(work / "a.xml");
         }},
        {"particles",
         [source] {
             std::vector<std::string> s;
             for (const char* dir : {"assets", "fuzz/seeds"})
                 for (const char* ext : {".pex", ".plist"})
                 {
                     auto more = Files(source / dir, ext);
                     s.insert(s.end(), more.begin(), more.end());
                 }
             return s;
         },
         [](const std::string& t) {
             // Both parsers get each text, so .pex content is also tried as a plist and the other
             // way round.
             Particle2DConfig a, b;
             PexConfig::Parse(t, a);
             PlistConfig::Parse(t, b);
         }},
        {"script", [source] { return Files(source / "tests" / "scripts", ".txt"); },
         [](const std::string& t) {
             engine::Script s;
             std::string error;
             engine::Script::Parse(t, "fuzz", s, error);
         }},
        {"formats",
         [res] {
             std::vector<std::string> s = {"{0}", "{0,5}", "{0:00} : {1:00}", "{0:N0}", "{{x}}", "{0:#,##0.0}",
                                           "{1:P1}", "{0:E3}", "{0:X8}", "{0:0.##;(0.##);zero}"};
             engine::OrderedJson loc = engine::OrderedJson::parse(ReadFile(res / "localization.json"), nullptr, false);
             // A missing or invalid localization file fails this test and leaves just the
             // handwritten formats as seeds.
             if (loc.is_array())
                 for (auto& row : loc)
                     for (const char* lang : {"zh", "en"})
                         if (row.is_object() && row.contains(lang) && row[lang].is_string())
                             s.push_back(row[lang].get<std::string>());
             return s;
         },
         [](const std::string& t) {
             // Covers string arguments, one of them multi-byte UTF-8, then a fraction, a negative
             // int and a value too large for 32 bits.
             FormatComposite(t, std::vector<std::string>{"7", "中文"});
             FormatWith(t, 1234.5, -7, int64_t{9000000000});
         }},
    };
}
} // namespace

int main(int argc, char** argv)
{
    std::string only;
    double seconds = 20;
    uint32_t seed = 1;
    // Options are read in pairs. An unknown name is skipped with its value, and a last option
    // without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2)
    {
        std::string a = argv[i];
        if (a == "--target")
            only = argv[i + 1];
        else if (a == "--seconds")
            seconds = std::atof(argv[i + 1]);
        else if (a == "--seed")
            seed = static_cast<uint32_t>(std::strtoul(argv[i + 1], nullptr, 10));
    }
    const fs::path source = TREADLINE_SOURCE_DIR;
    // The seed is in the folder name so that parallel runs with different seeds do not overwrite
    // each other's files.
    const fs::path work = fs::temp_directory_path() / ("fuzz_loaders_" + std::to_string(seed));
    fs::create_directories(work);
    // Loaders log every problem; a fuzz run would drown in them.
    engine::Debug::SetPrintEnabled(false);
    engine::App app;
    int ran = 0;
    for (const Target& t : Targets(source, work))
    {
        if (!only.empty() && only != t.name)
            continue;
        std::vector<std::string> corpus = t.seeds();
        // Mutate needs at least one entry, so a target without seed files starts from an empty
        // text.
        if (corpus.empty())
            corpus.push_back("");
        // Each target gets a fresh generator with the same seed, so its inputs do not depend on
        // which targets ran before it.
        Mutator m(seed);
        // The seeds run unmutated first, outside the time limit, so a failure here points at the
        // seed itself and not at a mutation.
        for (auto& c : corpus)
            t.run(c);
        long runs = 0;
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end)
        {
            t.run(m.Mutate(corpus));
            ++runs;
        }
        // Reached only if no input stopped the process: nothing here catches exceptions, so one
        // thrown by a loader ends the program.
        std::printf("fuzz %-10s %8ld runs over %zu seeds: no fault\n", t.name, runs, corpus.size());
        ++ran;
    }
    // Some target has run unless --target named an unknown one; exit code 2 keeps a mistyped name
    // from passing as success.
    if (ran == 0)
    {
        std::fprintf(stderr, "fuzz: no target named '%s'\n", only.c_str());
        return 2;
    }
    return 0;
}
