// Embedded pages, stored Brotli-compressed and decompressed when asked for.
#include <brotli/decode.h>

#include "shell/context.h"

namespace shell {

// Finds an embedded page by its key and unpacks it. stored() lends the compressed bytes without
// copying them, and get() streams those bytes through a Brotli decoder into a new string,
// answering nullopt for an unknown key or bad data.
std::optional<std::span<const std::uint8_t>> EmbeddedAssets::stored(std::string_view key) const {
  auto it = pages.find(key);
  if (it == pages.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> EmbeddedAssets::get(std::string_view key) const {
  auto data = stored(key);
  if (!data) return std::nullopt;
  BrotliDecoderState* decoder = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (!decoder) return std::nullopt;
  std::string out;
  const std::uint8_t* next_in = data->data();
  std::size_t available_in = data->size();
  // This start value only lets the loop begin.
  BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
  while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
    std::uint8_t chunk[16384];
    std::uint8_t* next_out = chunk;
    std::size_t available_out = sizeof chunk;
    // The decoder advances next_in and available_in itself, so each round resumes where the last
    // one stopped. A 40000-byte page needs at least three rounds.
    result = BrotliDecoderDecompressStream(decoder, &available_in, &next_in, &available_out,
                                           &next_out, nullptr);
    out.append(reinterpret_cast<const char*>(chunk), sizeof chunk - available_out);
  }
  BrotliDecoderDestroyInstance(decoder);
  // Truncated input ends in NEEDS_MORE_INPUT: that is corrupt data, not a page.
  if (result != BROTLI_DECODER_RESULT_SUCCESS) return std::nullopt;
  return out;
}

}  // namespace shell
