// Painting a named skin colour: resolving a stored colour id through the colour id map, with a
// skin of 100, 1,000 and 10,000 colours. Target: flat, a few tens of nanoseconds.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "public/rdcontrol/graphics/ColorIdMap.h"

namespace {

// Defines count colours spread over 97 sections and returns their ids in definition order.
std::vector<TColor> DefineColors(TColorIdMap& map, int count) {
  std::vector<TColor> ids;
  for (int i = 0; i < count; ++i) {
    const std::string name = "skin" + std::to_string(i % 97) + ".color" + std::to_string(i);
    map.Define(name, uint32_t(i), TColor(i));
    ids.push_back(ColorIdOfName(name));
  }
  return ids;
}

void BM_ColorIdLookup(benchmark::State& state) {
  TColorIdMap map;
  const std::vector<TColor> ids = DefineColors(map, int(state.range(0)));
  size_t next = 0;
  for (auto _ : state) {
    TColor value = 0;
    benchmark::DoNotOptimize(map.Resolve(ids[next], value));
    benchmark::DoNotOptimize(value);
    next = (next + 7919) % ids.size();  // hop through the table, not along it
  }
}
BENCHMARK(BM_ColorIdLookup)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kNanosecond);

// The same through ColorToRGB, the call painting makes.
void BM_ColorToRGBOfId(benchmark::State& state) {
  const std::vector<TColor> ids = DefineColors(TColorIdMap::Process(), int(state.range(0)));
  size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ColorToRGB(ids[next]));
    next = (next + 7919) % ids.size();
  }
}
BENCHMARK(BM_ColorToRGBOfId)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
