// The one main() of ui_tests: the windows need a QApplication, offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <csignal>

#include "printing/fonts.h"
#include "ui/memory.h"

int main(int argc, char** argv) {
  // As in the program: a write past the file-size limit fails, it does not kill.
#ifdef SIGXFSZ
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  printing::install_fonts();
  // A computer that remembers nothing from the user's own starts.
  const QTemporaryDir memory;
  ui::remember_in(memory.path());
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
