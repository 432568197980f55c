#include <QApplication>
#include <QScreen>
#include <QStyle>
#include <csignal>

#include "shell/NorvaneMain.h"
#include "ui/text_bridge.h"

int main(int argc, char** argv) {
  // A write past the file-size limit must fail with an error, not end the program.
  std::signal(SIGXFSZ, SIG_IGN);
  QApplication app(argc, argv);
  ui::install_font_substitutes();
  TForm1 menu;
  Form1 = &menu;
  menu.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, menu.size(),
                                       app.primaryScreen()->availableGeometry()));
  menu.show();
  return app.exec();
}
