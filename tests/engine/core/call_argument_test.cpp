// Arguments of operations called by name: what converts, and what is refused.

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "engine/core/component_type.hpp"

namespace engine {
namespace {

// One table row: given is converted towards wanted, and convertArg must return converts. The value
// in expected is compared only when converts is true, so refused rows just leave an empty Arg
// there.
struct ArgCase {
  const char* name;
  Arg given;
  ArgKind wanted;
  bool converts;
  Arg expected;
};

class CallArgument : public testing::TestWithParam<ArgCase> {};

TEST_P(CallArgument, ConvertsOnlyWhereNothingIsLost) {
  const ArgCase& c = GetParam();
  Arg out;
  EXPECT_EQ(convertArg(c.given, c.wanted, out), c.converts);
  // After a refusal nothing is checked about out, so these tests do not fix what convertArg leaves
  // in it.
  if (c.converts) {
    EXPECT_EQ(out, c.expected);
  }
}

// -2147483648.0f is exactly the lowest 32-bit int and converts, while 2147483648.0f is one more
// than the highest and must be refused. Row names become part of the test names, so each must be
// unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Table, CallArgument,
    testing::Values(ArgCase{"IntToFloat", Arg{3}, ArgKind::Float, true, Arg{3.0f}},
                    ArgCase{"WholeFloatToInt", Arg{4.0f}, ArgKind::Int, true, Arg{4}},
                    ArgCase{"FractionToIntIsRefused", Arg{4.5f}, ArgKind::Int, false, Arg{}},
                    ArgCase{"HugeFloatToIntIsRefused", Arg{1e30f}, ArgKind::Int, false, Arg{}},
                    ArgCase{"LowestIntAsFloatConverts", Arg{-2147483648.0f}, ArgKind::Int, true, Arg{-2147483647 - 1}},
                    ArgCase{"JustPastTheIntRangeIsRefused", Arg{2147483648.0f}, ArgKind::Int, false, Arg{}},
                    ArgCase{"ZeroOrOneToBool", Arg{1}, ArgKind::Bool, true, Arg{true}},
                    ArgCase{"TwoToBoolIsRefused", Arg{2}, ArgKind::Bool, false, Arg{}},
                    ArgCase{"StringToIntIsRefused", Arg{std::string("3")}, ArgKind::Int, false, Arg{}},
                    ArgCase{"AnArgumentWhereNoneIsTakenIsRefused", Arg{1}, ArgKind::None, false, Arg{}},
                    ArgCase{"NothingWhereNoneIsTaken", Arg{}, ArgKind::None, true, Arg{}}),
    [](const testing::TestParamInfo<ArgCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine
