// Which of the main window's buttons are enabled, what the exit button says
// and whether the wait cursor is on, after each step of the user's work. The
// rules are pure functions of the states before the step, free of Qt, so that
// they can be tested on their own; the window shows what they return. A step
// leaves every state it does not name as it was.
#pragma once

#include <string_view>

namespace vestrel {

/// What the exit button does: close the window, or stop the verification
/// under way.
enum class ExitRole { kClose, kStop };

/// The exit button's caption in `role`: "終了" or "中止".
std::string_view ExitCaption(ExitRole role);

struct ButtonStates {
  bool exit = false;         ///< Button1
  bool choose = false;       ///< Button2
  bool check = false;        ///< Button3
  bool print = false;        ///< Button5
  bool clear = false;        ///< Button6
  bool help = false;         ///< Button7
  bool verify = false;       ///< Button8
  bool list = false;         ///< Button9
  bool unconfirmed = false;  ///< Button10
  ExitRole exitRole = ExitRole::kClose;
  bool waitCursor = false;  ///< a check runs

  bool operator==(const ButtonStates&) const = default;
};

/// As the window opens: only exit, choose and help are enabled.
ButtonStates InitialButtons();

/// After the choice of a root page, whatever came of it: print, check and
/// clear enabled; the three external-link buttons disabled.
ButtonStates AfterRootChosen(ButtonStates buttons);

/// A check run starts: print and check disabled, the wait cursor on.
ButtonStates WhileChecking(ButtonStates buttons);

/// A check run has written its report, before its closing notice: the wait
/// cursor off; print, check and clear enabled.
ButtonStates AfterCheckReport(ButtonStates buttons);

/// After the check's closing notice: the verify and list buttons follow
/// whether the run found external links; without any, the unconfirmed
/// listing goes too.
ButtonStates AfterCheckNotice(ButtonStates buttons, bool foundExternalLinks);

/// A verification starts: the exit button becomes the stop button; print and
/// check disabled.
ButtonStates WhileVerifying(ButtonStates buttons);

/// A verification has ended, before its closing notice: the exit button is
/// the exit button again.
ButtonStates AfterVerificationReport(ButtonStates buttons);

/// After the verification's closing notice: print, check and clear enabled
/// unless the user stopped it; the unconfirmed listing enabled in any case.
ButtonStates AfterVerificationNotice(ButtonStates buttons, bool stopped);

}  // namespace vestrel
