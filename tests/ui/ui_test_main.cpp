// Runs the window tests inside the program's own application object, on Qt's
// offscreen platform unless another one is asked for, with the settings the
// window keeps written to a scratch directory instead of the user's.
#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "ui/application.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const vestrel::testing::TempDir config;
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.dir()));
  vestrel::VestrelApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
