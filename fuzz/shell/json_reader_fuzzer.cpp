// Differential: the shell's JSON reader against nlohmann::json::parse on arbitrary bytes. Both
// must refuse the same texts and give the same values, number kinds and signs of zero; reading
// a body must agree with nlohmann on the text with its lone surrogates replaced.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <shell/json_reader.h>

namespace {

using Json = nlohmann::json;

void check(bool ok) {
  if (!ok) std::abort();
}

// Same kinds and values all the way down; a heap stack, for deeply nested inputs.
bool same(const Json& a, const Json& b) {
  std::vector<std::pair<const Json*, const Json*>> todo{{&a, &b}};
  while (!todo.empty()) {
    auto [x, y] = todo.back();
    todo.pop_back();
    if (x->type() != y->type() || x->size() != y->size()) return false;
    switch (x->type()) {
      case Json::value_t::object:
        for (auto i = x->begin(), j = y->begin(); i != x->end(); ++i, ++j) {
          if (i.key() != j.key()) return false;
          todo.emplace_back(&*i, &*j);
        }
        break;
      case Json::value_t::array:
        for (std::size_t i = 0; i < x->size(); ++i) todo.emplace_back(&(*x)[i], &(*y)[i]);
        break;
      case Json::value_t::number_float: {
        const double p = x->get<double>(), q = y->get<double>();
        if (std::memcmp(&p, &q, sizeof p) != 0) return false;
        break;
      }
      default:
        if (*x != *y) return false;
    }
  }
  return true;
}

std::optional<Json> reference(std::string_view text) {
  Json value = Json::parse(text.begin(), text.end(), nullptr, false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

void agree(const std::optional<Json>& got, const std::optional<Json>& want) {
  check(got.has_value() == want.has_value());
  if (got) check(same(*got, *want));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<Json> want = reference(text);
  agree(shell::read_json(text), want);

  const std::optional<Json> body = shell::read_json_body(text);
  agree(body, reference(shell::replace_lone_surrogates(text)));
  if (want) agree(body, want);  // an accepted text keeps its value
  return 0;
}
