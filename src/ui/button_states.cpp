/*
 * Computes the button states after each step, taking the old states by value and returning the
 * changed copy. A check passes through WhileChecking, AfterCheckReport and AfterCheckNotice, a
 * verification through its own three, and each step relies on what the one before left set.
 */
#include "ui/button_states.h"

namespace vestrel {

namespace {

/// Print, check and clear: what a check needs and what it leaves to read.
ButtonStates EnableCheckButtons(ButtonStates buttons) {
  buttons.print = true;
  buttons.check = true;
  buttons.clear = true;
  return buttons;
}

/// Print and check; clearing the report stays possible.
ButtonStates DisableCheckButtons(ButtonStates buttons) {
  buttons.print = false;
  buttons.check = false;
  return buttons;
}

}  // namespace

std::string_view ExitCaption(ExitRole role) {
  return role == ExitRole::kStop ? "中止" : "終了";
}

ButtonStates InitialButtons() {
  // The members default to false, so only the enabled ones are named.
  ButtonStates buttons;
  buttons.exit = true;
  buttons.choose = true;
  buttons.help = true;
  return buttons;
}

ButtonStates AfterRootChosen(ButtonStates buttons) {
  buttons = EnableCheckButtons(buttons);
  buttons.verify = false;
  buttons.list = false;
  buttons.unconfirmed = false;
  return buttons;
}

ButtonStates WhileChecking(ButtonStates buttons) {
  buttons.waitCursor = true;
  return DisableCheckButtons(buttons);
}

ButtonStates AfterCheckReport(ButtonStates buttons) {
  buttons.waitCursor = false;
  return EnableCheckButtons(buttons);
}

ButtonStates AfterCheckNotice(ButtonStates buttons, bool foundExternalLinks) {
  buttons.verify = foundExternalLinks;
  buttons.list = foundExternalLinks;
  // Only ever switched off here: when links were found, an enabled listing stays enabled.
  if (!foundExternalLinks) buttons.unconfirmed = false;
  return buttons;
}

ButtonStates WhileVerifying(ButtonStates buttons) {
  buttons.exitRole = ExitRole::kStop;
  return DisableCheckButtons(buttons);
}

ButtonStates AfterVerificationReport(ButtonStates buttons) {
  buttons.exitRole = ExitRole::kClose;
  return buttons;
}

ButtonStates AfterVerificationNotice(ButtonStates buttons, bool stopped) {
  // After a stop, print and check stay disabled as WhileVerifying left them.
  if (!stopped) buttons = EnableCheckButtons(buttons);
  buttons.unconfirmed = true;
  return buttons;
}

}  // namespace vestrel
