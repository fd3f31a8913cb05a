// A responder over a callback: what a caller outside the shell, a test say, receives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <shell/invoke.h>

namespace {

// Puts the kind of answer and its content into one string, so a single comparison checks both. An
// empty error still leaves "rejected " with its trailing space.
std::string text_of(const shell::Answer& answer) {
  return answer ? "resolved " + answer.value().dump() : "rejected " + answer.error();
}

TEST(Responder, TheFirstAnswerOfAnyCopyWins) {
  struct Case {
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*first)(const shell::Responder&);
    std::string answer;
  };
  const Case cases[] = {
      {[](const shell::Responder& r) {
         r.resolve({{"signed_in", false}});
       },
       R"(resolved {"signed_in":false})"},
      {[](const shell::Responder& r) { r.resolve(nullptr); }, "resolved null"},
      {[](const shell::Responder& r) { r.reject("no"); }, "rejected no"},
      {[](const shell::Responder& r) { r.reject(""); }, "rejected "},
  };
  for (const Case& c : cases) {
    std::vector<std::string> answers;
    const shell::Responder responder(
        [&answers](shell::Answer answer) { answers.push_back(text_of(answer)); });
    // The copy answers first and the original afterwards, so the test passes only if both share
    // one answered state.
    const shell::Responder copy = responder;
    EXPECT_FALSE(responder.answered());
    c.first(copy);
    responder.resolve("late");
    copy.reject("later");
    EXPECT_TRUE(responder.answered());
    // Comparing the whole list shows that the callback ran exactly once: a late answer getting
    // through would add a second element.
    EXPECT_EQ(answers, std::vector<std::string>{c.answer});
  }
}

}  // namespace
