// The extended real in software against the x87: operations per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "numbers/correct_sin_cos.h"
#include "numbers/hardware_extended.h"
#include "numbers/soft_extended.h"

namespace {

// Operands near one, as the program's are, and their software twins.
struct Operands {
  // One index holds the same value in all three vectors, so both sides of a comparison work on the
  // same numbers.
  std::vector<long double> hardware;
  std::vector<rose::SoftExtended> software;
  std::vector<rose::ExtendedBits> bits;
};

const Operands& TheOperands() {
  // Built once, on the first call; the benchmarks fetch it before their loops, so the conversions
  // are not timed.
  static const Operands operands = [] {
    Operands o;
    // The fixed seed gives each run the same operands.
    std::mt19937_64 rng(42);
    // All operands are positive and at least 0.5: no division by zero, no overflow, and additions
    // never cancel.
    std::uniform_real_distribution<long double> uniform(0.5L, 44.0L);
    for (int i = 0; i < 1024; ++i) {
      const long double v = uniform(rng);
      o.hardware.push_back(v);
      o.software.push_back(rose::ToSoftExtended(v));
      o.bits.push_back(rose::ExtendedBitsOf(v));
    }
    return o;
  }();
  return operands;
}

template <typename Op>
void Hardware(benchmark::State& state, Op op) {
  const std::vector<long double>& v = TheOperands().hardware;
  std::size_t i = 0;
  for (auto _ : state) {
    // The mask works as a remainder because there are 1024 operands, a power of two: i = 1023
    // pairs the last with the first. A different count needs a different mask.
    long double r = op(v[i & 1023], v[(i + 1) & 1023]);
    benchmark::DoNotOptimize(r);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}

template <typename Op>
void Software(benchmark::State& state, Op op) {
  const std::vector<rose::SoftExtended>& v = TheOperands().software;
  std::size_t i = 0;
  for (auto _ : state) {
    // Indexed as in Hardware, so the loop around the operation is the same for both. No result
    // feeds the next operation, so this measures throughput, not a dependent chain.
    rose::SoftExtended r = op(v[i & 1023], v[(i + 1) & 1023]);
    benchmark::DoNotOptimize(r);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_HardwareAdd(benchmark::State& s) {
  Hardware(s, [](long double a, long double b) { return a + b; });
}
void BM_SoftwareAdd(benchmark::State& s) {
  Software(s, [](auto a, auto b) { return a + b; });
}
void BM_HardwareMultiply(benchmark::State& s) {
  Hardware(s, [](long double a, long double b) { return a * b; });
}
void BM_SoftwareMultiply(benchmark::State& s) {
  Software(s, [](auto a, auto b) { return a * b; });
}
void BM_HardwareDivide(benchmark::State& s) {
  Hardware(s, [](long double a, long double b) { return a / b; });
}
void BM_SoftwareDivide(benchmark::State& s) {
  Software(s, [](auto a, auto b) { return a / b; });
}
BENCHMARK(BM_HardwareAdd);
BENCHMARK(BM_SoftwareAdd);
BENCHMARK(BM_HardwareMultiply);
BENCHMARK(BM_SoftwareMultiply);
BENCHMARK(BM_HardwareDivide);
BENCHMARK(BM_SoftwareDivide);

// The C library's sinl and cosl (not always the nearest) against the
// correctly rounded ones.
template <bool kCosine>
void BM_LibrarySinCos(benchmark::State& state) {
  const std::vector<long double>& v = TheOperands().hardware;
  std::size_t i = 0;
  for (auto _ : state) {
    // Only the chosen branch is evaluated, so i advances once per pass. Arguments reach about 44
    // radians, some seven full turns, so reducing them to one turn is part of the measured work.
    long double r = kCosine ? cosl(v[i++ & 1023]) : sinl(v[i++ & 1023]);
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(state.iterations());
}
template <bool kCosine>
void BM_CorrectSinCos(benchmark::State& state) {
  // The correctly rounded functions take the value as ExtendedBits, made beforehand.
  const std::vector<rose::ExtendedBits>& v = TheOperands().bits;
  std::size_t i = 0;
  for (auto _ : state) {
    rose::SinCosResult r =
        kCosine ? rose::CorrectCos(v[i++ & 1023]) : rose::CorrectSin(v[i++ & 1023]);
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(state.iterations());
}
// Named by hand, so that the report shows sine and cosine instead of the template argument.
BENCHMARK(BM_LibrarySinCos<false>)->Name("BM_LibrarySin");
BENCHMARK(BM_CorrectSinCos<false>)->Name("BM_CorrectSin");
BENCHMARK(BM_LibrarySinCos<true>)->Name("BM_LibraryCos");
BENCHMARK(BM_CorrectSinCos<true>)->Name("BM_CorrectCos");

}  // namespace
