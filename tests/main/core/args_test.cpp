#include "args.h"

#include <gtest/gtest.h>

#include <limits>

namespace tamvo::core::args {
namespace {

using shell::InvokeBody;
using shell::Json;

InvokeBody body(std::string_view json) { return InvokeBody(Json::parse(json)); }

template <class T>
std::string error_of(const base::Result<T>& result) {
  return result ? std::string("<ok>") : result.error();
}

TEST(ReadString, ValueAndEveryFailureText) {
  const InvokeBody ok = body(R"({"text":"salaam","extra":[1,2]})");
  auto text = read_string({"tts_speak", ok}, "text");
  ASSERT_TRUE(text);
  EXPECT_EQ(text.value(), "salaam");

  struct Case {
    InvokeBody body;
    std::string error;
  };
  const std::string missing =
      "invalid args `text` for command `tts_speak`: command tts_speak missing required key text";
  const Case cases[] = {
      {body("{}"), missing},
      {body(R"({"Text":"x"})"), missing},  // keys match exactly
      {body(R"(["text"])"), missing},      // an array has no keys
      {body("\"text\""), missing},
      {body("null"), missing},
      {body(R"({"text":null})"),
       "invalid args `text` for command `tts_speak`: invalid type: null, expected a string"},
      {body(R"({"text":5})"),
       "invalid args `text` for command `tts_speak`: invalid type: integer `5`, expected a string"},
      {body(R"({"text":true})"),
       "invalid args `text` for command `tts_speak`: invalid type: "
       "boolean `true`, expected a string"},
      {body(R"({"text":["a"]})"),
       "invalid args `text` for command `tts_speak`: invalid type: "
       "an array, expected a string"},
      {body(R"({"text":{}})"),
       "invalid args `text` for command `tts_speak`: invalid type: an "
       "object, expected a string"},
      {InvokeBody(std::vector<std::uint8_t>{1, 2, 3}),
       "invalid args `text` for command `tts_speak`: command tts_speak expected a value for key "
       "text but the IPC call used a bytes payload"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(error_of(read_string({"tts_speak", c.body}, "text")), c.error);
}

TEST(ReadOptionalString, AbsentNullValueAndMismatch) {
  const InvokeBody b = body(R"({"lang":"","label":null,"title":7})");
  EXPECT_EQ(read_optional_string({"c", b}, "lang").value(), std::optional<std::string>(""));
  EXPECT_EQ(read_optional_string({"c", b}, "label").value(), std::nullopt);
  EXPECT_EQ(read_optional_string({"c", b}, "absent").value(), std::nullopt);
  EXPECT_EQ(error_of(read_optional_string({"c", b}, "title")),
            "invalid args `title` for command `c`: invalid type: integer `7`, expected a string");
  const InvokeBody bytes(std::vector<std::uint8_t>{});
  EXPECT_EQ(error_of(read_optional_string({"c", bytes}, "lang")),
            "invalid args `lang` for command `c`: command c expected a value for key lang but the "
            "IPC call used a bytes payload");
}

TEST(ReadOptionalNumber, IntegersAndFractionsAlike) {
  const InvokeBody b = body(R"({"w":1280,"h":-3.5,"big":18446744073709551615,"s":"800"})");
  EXPECT_EQ(read_optional_number({"c", b}, "w").value(), 1280.0);
  EXPECT_EQ(read_optional_number({"c", b}, "h").value(), -3.5);
  EXPECT_EQ(read_optional_number({"c", b}, "big").value(), 18446744073709551615.0);
  EXPECT_EQ(read_optional_number({"c", b}, "none").value(), std::nullopt);
  EXPECT_EQ(error_of(read_optional_number({"c", b}, "s")),
            "invalid args `s` for command `c`: invalid type: a string, expected a number");
}

TEST(ReadRate, NullAndAbsentAreOneAndIntegersConvert) {
  struct Case {
    const char* json;
    float rate;
  };
  const Case cases[] = {{"{}", 1.0f},
                        {R"({"rate":null})", 1.0f},
                        {R"({"rate":2})", 2.0f},
                        {R"({"rate":0.5})", 0.5f},
                        {R"({"rate":-7})", -7.0f},
                        {R"({"rate":1.234})", 1.234f},
                        {"[]", 1.0f}};
  for (const auto& c : cases) {
    const InvokeBody b = body(c.json);
    auto rate = read_rate({"tts_speak", b});
    ASSERT_TRUE(rate) << c.json;
    EXPECT_EQ(rate.value(), c.rate) << c.json;
  }
  const InvokeBody text = body(R"({"rate":"fast"})");
  EXPECT_EQ(error_of(read_rate({"tts_speak", text})),
            "invalid args `rate` for command `tts_speak`: invalid type: a string, expected a "
            "number");
}

TEST(ReadOptionalU64, OnlyPlainNonNegativeIntegers) {
  struct Case {
    const char* json;
    std::optional<std::uint64_t> total;  // nullopt with error set: a failure
    const char* error;
  };
  const char* prefix = "invalid args `total` for command `tamvo_update_begin`: ";
  const Case cases[] = {
      {"{}", std::nullopt, nullptr},
      {R"({"total":null})", std::nullopt, nullptr},
      {R"({"total":0})", 0, nullptr},
      {R"({"total":-0})", 0, nullptr},
      {R"({"total":4096})", 4096, nullptr},
      {R"({"total":18446744073709551615})", std::numeric_limits<std::uint64_t>::max(), nullptr},
      {R"({"total":18446744073709551616})", std::nullopt,
       "invalid type: floating point `1.8446744073709552e+19`, expected a non-negative integer"},
      {R"({"total":12.0})", std::nullopt,
       "invalid type: floating point `12.0`, expected a non-negative integer"},
      {R"({"total":1e3})", std::nullopt,
       "invalid type: floating point `1000.0`, expected a non-negative integer"},
      {R"({"total":-1})", std::nullopt,
       "invalid value: integer `-1`, expected a non-negative integer"},
      {R"({"total":"12"})", std::nullopt,
       "invalid type: a string, expected a non-negative integer"},
      {R"({"total":false})", std::nullopt,
       "invalid type: boolean `false`, expected a non-negative integer"},
  };
  for (const auto& c : cases) {
    const InvokeBody b = body(c.json);
    auto total = read_optional_u64({"tamvo_update_begin", b}, "total");
    if (c.error) {
      EXPECT_EQ(error_of(total), std::string(prefix) + c.error) << c.json;
    } else {
      ASSERT_TRUE(total) << c.json << ": " << error_of(total);
      EXPECT_EQ(total.value(), c.total) << c.json;
    }
  }
  // A body built in code may hold a non-negative integer in signed storage.
  const InvokeBody built(Json{{"total", std::int64_t{5}}});
  EXPECT_EQ(read_optional_u64({"c", built}, "total").value(), std::optional<std::uint64_t>(5));
}

}  // namespace
}  // namespace tamvo::core::args
