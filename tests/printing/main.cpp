// The one main() of printing_tests: pages are drawn with fonts, which need a
// QGuiApplication; the offscreen platform is enough.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "printing/fonts.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  printing::install_fonts();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
