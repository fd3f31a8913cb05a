// Decode rate of the update pieces' base64 decoder, in input bytes per second.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "base64_decode.h"

namespace {

std::string make_input(std::size_t decoded_size, std::size_t line_length) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::mt19937 random(7);
  std::string text;
  text.reserve(decoded_size / 3 * 4 + decoded_size / 50 + 4);
  for (std::size_t i = 0; i < decoded_size / 3 * 4; ++i) {
    text += kAlphabet[random() & 63];
    if (line_length != 0 && (i + 1) % line_length == 0) text += '\n';
  }
  return text + "==";
}

void decode(benchmark::State& state, std::size_t line_length) {
  const std::string input = make_input(static_cast<std::size_t>(state.range(0)), line_length);
  for (auto _ : state) {
    auto bytes = tamvo::commands::decode_base64(input);
    benchmark::DoNotOptimize(bytes->data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

void BM_DecodePlain(benchmark::State& state) { decode(state, 0); }
void BM_DecodeLines76(benchmark::State& state) { decode(state, 76); }

BENCHMARK(BM_DecodePlain)->Arg(4 << 10)->Arg(768 << 10)->Arg(48 << 20);
BENCHMARK(BM_DecodeLines76)->Arg(768 << 10);

}  // namespace

BENCHMARK_MAIN();
