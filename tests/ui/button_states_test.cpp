// The rules of the main window's buttons, without a window: each step sets
// exactly the states it names, from whatever states it finds, and leaves the
// others as they were.
#include "ui/button_states.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace vestrel {
namespace {

using Flag = bool ButtonStates::*;

// The order here is shared: bit i in EveryState drives entry i, and character i of Describe's text
// shows it. A flag left out of this table would be neither varied nor printed, so a new member of
// ButtonStates has to be added here too.
constexpr Flag kFlags[] = {
    &ButtonStates::exit,       &ButtonStates::choose, &ButtonStates::check,
    &ButtonStates::print,      &ButtonStates::clear,  &ButtonStates::help,
    &ButtonStates::verify,     &ButtonStates::list,   &ButtonStates::unconfirmed,
    &ButtonStates::waitCursor,
};

/// Every combination of the flags and the exit button's role.
std::vector<ButtonStates> EveryState() {
  constexpr unsigned kFlagCount = std::size(kFlags);
  std::vector<ButtonStates> states;
  // Ten flag bits plus one bit for the role give 2u << 10 = 2048 states, bits 0 to 2047. For
  // example, 1026 is 1024 + 2: bit 10 makes the role kStop and bit 1 sets choose, with the other
  // flags false.
  for (unsigned bits = 0; bits < (2u << kFlagCount); ++bits) {
    ButtonStates s;
    for (unsigned i = 0; i < kFlagCount; ++i) s.*kFlags[i] = (bits >> i & 1u) != 0;
    s.exitRole = (bits >> kFlagCount & 1u) != 0 ? ExitRole::kStop : ExitRole::kClose;
    states.push_back(s);
  }
  return states;
}

// One digit for each flag in kFlags order, then the role. With exit, choose and help set, the
// digits read 1100010000.
std::string Describe(const ButtonStates& s) {
  std::string text;
  for (Flag flag : kFlags) text += s.*flag ? '1' : '0';
  return text + (s.exitRole == ExitRole::kStop ? " stop" : " close");
}

struct StepCase {
  const char* name;
  // A std::function, so that a plain step function and a lambda that fixes a step's second
  // argument fit the same table.
  std::function<ButtonStates(ButtonStates)> step;
  // Empty when the step is expected to change no flag, as for the written verification report,
  // which just turns the exit button back to kClose.
  std::vector<std::pair<Flag, bool>> sets;  ///< the flags the step sets, to these values
  std::optional<ExitRole> exitRole;         ///< the role the step sets, if any
};

TEST(ButtonStatesTest, EachStepSetsWhatItNamesAndLeavesTheRest) {
  const StepCase cases[] = {
      {"root chosen",
       AfterRootChosen,
       {{&ButtonStates::print, true},
        {&ButtonStates::check, true},
        {&ButtonStates::clear, true},
        {&ButtonStates::verify, false},
        {&ButtonStates::list, false},
        {&ButtonStates::unconfirmed, false}},
       {}},
      {"check starts",
       WhileChecking,
       {{&ButtonStates::print, false},
        {&ButtonStates::check, false},
        {&ButtonStates::waitCursor, true}},
       {}},
      {"check report written",
       AfterCheckReport,
       {{&ButtonStates::waitCursor, false},
        {&ButtonStates::print, true},
        {&ButtonStates::check, true},
        {&ButtonStates::clear, true}},
       {}},
      {"check notice, external links found",
       [](ButtonStates s) { return AfterCheckNotice(s, true); },
       {{&ButtonStates::verify, true}, {&ButtonStates::list, true}},
       {}},
      {"check notice, no external link",
       [](ButtonStates s) { return AfterCheckNotice(s, false); },
       {{&ButtonStates::verify, false},
        {&ButtonStates::list, false},
        {&ButtonStates::unconfirmed, false}},
       {}},
      {"verification starts",
       WhileVerifying,
       {{&ButtonStates::print, false}, {&ButtonStates::check, false}},
       ExitRole::kStop},
      {"verification report written", AfterVerificationReport, {}, ExitRole::kClose},
      {"verification notice, run to its end",
       [](ButtonStates s) { return AfterVerificationNotice(s, false); },
       {{&ButtonStates::print, true},
        {&ButtonStates::check, true},
        {&ButtonStates::clear, true},
        {&ButtonStates::unconfirmed, true}},
       {}},
      {"verification notice, stopped",
       [](ButtonStates s) { return AfterVerificationNotice(s, true); },
       {{&ButtonStates::unconfirmed, true}},
       {}},
  };
  const std::vector<ButtonStates> starts = EveryState();
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.name);
    int failures = 0;
    for (const ButtonStates& before : starts) {
      // The expectation starts as a copy of the state before the step, so a flag that the step
      // changes without naming it in the table shows up as a difference.
      ButtonStates expected = before;
      for (const auto& [flag, value] : c.sets) expected.*flag = value;
      if (c.exitRole) expected.exitRole = *c.exitRole;
      const ButtonStates after = c.step(before);
      if (after == expected) continue;
      ADD_FAILURE() << "from " << Describe(before) << ": got " << Describe(after) << ", want "
                    << Describe(expected);
      // This leaves the loop over starting states for the current step; the next step still runs,
      // with its own count from zero.
      if (++failures == 3) break;  // the first few tell the fault
    }
  }
}

// The flags not set here keep the values of a fresh ButtonStates. Comparing the Describe texts
// rather than the structs makes a failure print readable digits and the role.
TEST(ButtonStatesTest, WindowOpensWithExitChooseAndHelpOnly) {
  ButtonStates expected;
  expected.exit = true;
  expected.choose = true;
  expected.help = true;
  EXPECT_EQ(Describe(InitialButtons()), Describe(expected));
}

TEST(ButtonStatesTest, ExitButtonCaptions) {
  EXPECT_EQ(ExitCaption(ExitRole::kClose), "終了");
  EXPECT_EQ(ExitCaption(ExitRole::kStop), "中止");
}

}  // namespace
}  // namespace vestrel
