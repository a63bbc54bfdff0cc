// The desktop program: the check state comes first and goes last, around
// the application object and its windows.
#include "checker/check_state.h"
#include "ui/application.h"
#include "ui/startup.h"

int main(int argc, char** argv) {
  vestrel::CheckState state;
  vestrel::InitCheckTables(state);
  {
    vestrel::VestrelApplication app(argc, argv);
    vestrel::RunProgram(state);
  }
  vestrel::ReleaseCheckTables(state);
  return 0;
}
