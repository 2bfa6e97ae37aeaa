// Reading a store of many members: PrefStore::ReadText against the JSON library's plain
// parse of the same text into its unordered (map) document, the least a read can cost.
// Goals: the store's read of 100,000 members costs at most 3 times the plain parse, and
// twice the members cost at most 3 times as much: linear but for the caches, which a
// table of 200,000 keys outgrows; a quadratic read gives 4 (the ordered document's own
// parse was quadratic and took 16.8 s for 100,000).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "bench/RatioReporter.h"
#include "engine/log/Log.h"
#include "engine/prefs/PrefStore.h"

namespace {

constexpr double kGoalRatio = 3.0;
constexpr double kGoalGrowth = 3.0;
constexpr int kRepetitions = 3;

std::string StoreText(int members) {
    std::string text = "{\n";
    for (int i = 0; i < members; ++i)
        text += "  \"key" + std::to_string(i) + "\": " + (i % 3 ? std::to_string(i) : "\"text " + std::to_string(i) + "\"") +
                (i + 1 < members ? ",\n" : "\n");
    return text + "}";
}

const std::string& Text(int members) {
    static const std::string small = StoreText(100000), large = StoreText(200000);
    return members == 100000 ? small : large;
}

void BM_PlainParse(benchmark::State& state) {
    const std::string& text = Text(100000);
    for (auto _ : state) {
        auto doc = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(doc);
    }
}
BENCHMARK(BM_PlainParse)->Repetitions(kRepetitions);

void StoreRead(benchmark::State& state, int members) {
    const std::string& text = Text(members);
    for (auto _ : state) {
        engine::PrefStore store;
        std::string why;
        if (!store.ReadText(text, "bench", why)) state.SkipWithError(why.c_str());
        benchmark::DoNotOptimize(store);
    }
}
void BM_StoreRead100k(benchmark::State& state) { StoreRead(state, 100000); }
void BM_StoreRead200k(benchmark::State& state) { StoreRead(state, 200000); }
BENCHMARK(BM_StoreRead100k)->Repetitions(kRepetitions);
BENCHMARK(BM_StoreRead200k)->Repetitions(kRepetitions);

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetConsoleEnabled(false);
    RatioReporter reporter;
    if (!reporter.RunAll(&argc, argv)) return 1;
    auto plain = reporter.nsPerIteration.find("BM_PlainParse");
    auto store = reporter.nsPerIteration.find("BM_StoreRead100k");
    auto twice = reporter.nsPerIteration.find("BM_StoreRead200k");
    if (plain == reporter.nsPerIteration.end() || store == reporter.nsPerIteration.end() ||
        twice == reporter.nsPerIteration.end())
        return 0;
    const double ratio = store->second / plain->second;
    const double growth = twice->second / store->second;
    std::printf("\nstore of 100,000 members: plain parse %.1f ms, store read %.1f ms, ratio %.2f (goal <= %.1f: %s)\n",
                plain->second / 1e6, store->second / 1e6, ratio, kGoalRatio, ratio <= kGoalRatio ? "met" : "NOT met");
    std::printf("200,000 members: %.1f ms, %.2f times 100,000 (goal <= %.1f: %s)\n", twice->second / 1e6, growth,
                kGoalGrowth, growth <= kGoalGrowth ? "met" : "NOT met");
    return 0;
}
