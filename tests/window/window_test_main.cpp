/*
 * Runs all window tests under one application object, using Qt's offscreen platform unless
 * QT_QPA_PLATFORM is set.
 */
#include <gtest/gtest.h>

#include "window/application.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  velkaron::VelkaronApplication app(argc, argv);
  Q_INIT_RESOURCE(velkaron);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
