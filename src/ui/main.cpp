// The desktop program: the check tables come first and go last, around the
// application object and its windows.
#include "engine/check_tables.h"
#include "ui/application.h"
#include "ui/site_opening.h"
#include "ui/startup.h"

int main(int argc, char** argv) {
  vestrel::CheckTables tables;
  {
    vestrel::VestrelApplication app(argc, argv);
    vestrel::RunProgram(tables, vestrel::RootPageArgument(QCoreApplication::arguments()));
  }
  return 0;
}
