// Parses every address of a corpus file (one per line) in a loop and prints the rate as
// "<parses per second>": the best of five half-second runs, so that a busy machine shows less.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "weburl/url.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: weburl_bench <corpus file>\n";
    return 2;
  }
  std::ifstream file(argv[1]);
  std::vector<std::string> corpus;
  for (std::string line; std::getline(file, line);) corpus.push_back(line);
  if (corpus.empty()) {
    std::cerr << "empty corpus: " << argv[1] << "\n";
    return 2;
  }
  using Clock = std::chrono::steady_clock;
  std::size_t sink = 0, parses = 0;
  const auto run_round = [&] {
    for (const std::string& address : corpus) {
      if (const auto url = weburl::parse(address)) sink += url->href().size();
    }
    parses += corpus.size();
  };
  for (int i = 0; i < 50; ++i) run_round();  // warm-up
  double best = 0;
  for (int run = 0; run < 5; ++run) {
    parses = 0;
    const auto start = Clock::now();
    Clock::duration elapsed{};
    while ((elapsed = Clock::now() - start) < std::chrono::milliseconds(500)) run_round();
    best = std::max(best,
                    static_cast<double>(parses) / std::chrono::duration<double>(elapsed).count());
  }
  std::printf("%.0f\n", best);
  return sink == 0 ? 1 : 0;
}
