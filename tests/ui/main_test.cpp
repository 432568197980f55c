// The one main() of ui_tests: the windows need a QApplication, offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <csignal>

#include "printing/fonts.h"

int main(int argc, char** argv) {
  // As in the program: a write past the file-size limit fails, it does not kill.
#ifdef SIGXFSZ
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  printing::install_fonts();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
