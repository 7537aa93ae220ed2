/*
 * Checks the reading of input that is not a terminal: the text returned, the end-of-input result
 * and the untouched prompt stream.
 */
#include "runcontrol/access_code_prompt.h"

#include <gtest/gtest.h>

#include <cstring>

namespace pingfen::runcontrol {
namespace {

// A pipe-like input holding `text` (never a terminal).
std::FILE* Input(const std::string& text) {
  // A temporary file has a real descriptor that is not a terminal, so ReadAccessCode takes the way
  // without a prompt.
  std::FILE* file = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), file);
  std::rewind(file);
  return file;
}

TEST(ReadAccessCode, OneLineFromStandardInputWithoutPrompt) {
  // An empty line gives "" but an empty input gives nullopt; text after the first line break is
  // not part of the result.
  struct Case {
    std::string input;
    std::optional<std::string> expected;
  } cases[] = {
      {"mt3817\n", "mt3817"},       {"MT3817\r\nrest\n", "MT3817"},
      {"no newline", "no newline"}, {"\n", ""},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    std::FILE* input = Input(c.input);
    std::FILE* prompt = std::tmpfile();
    EXPECT_EQ(ReadAccessCode(input, prompt, "请输入使用密码:"), c.expected) << c.input;
    EXPECT_EQ(std::ftell(prompt), 0L);  // no prompt when not a terminal
    std::fclose(input);
    std::fclose(prompt);
  }
}

}  // namespace
}  // namespace pingfen::runcontrol
