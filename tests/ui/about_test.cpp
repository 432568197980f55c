// The About box of the main menu, and the version the program reports.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include "norvane_version.h"
#include "shell/NorvaneMain.h"
#include "shell/about_box.h"
#include "shell/command_line.h"

namespace {

TEST(About, TheMenuButtonShowsVersionLicencesAndFontsAndOkClosesIt) {
  TForm1 menu;
  menu.show();
  auto* button = menu.findChild<QPushButton*>("ButtonAbout");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->text(), QStringLiteral("バージョン情報"));
  EXPECT_TRUE(button->isVisibleTo(&menu));
  EXPECT_TRUE(menu.rect().contains(button->geometry())) << "the button lies outside the fixed-size menu";

  bool shown = false;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    shown = true;
    EXPECT_EQ(box->objectName(), QStringLiteral("AboutBox"));
    EXPECT_EQ(box->parentWidget(), &menu);
    const QString title = box->findChild<QLabel*>("AboutTitle")->text();
    const QString text = box->findChild<QLabel*>("AboutText")->text();
    EXPECT_TRUE(title.contains(QStringLiteral("Ver " NORVANE_VERSION))) << title.toStdString();
    // Qt Charts is under the GPL, so the build as a whole is too; Qt itself stays LGPL.
    for (const char* part : {"ライセンス: GNU GPL v3\n", "GNU GPL v3 の下で配布", "ソースコードは MIT License",
                             "IPAフォントライセンス v1.0", "Isojima T", "Clinical Pediatric Endocrinology 2016;25(2):71-76",
                             "モトヤLマルベリ: Apache License 2.0", "IPAPゴシック", "IPAP明朝"})
      EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part;
    EXPECT_TRUE(text.contains(QStringLiteral("Qt ") + QString::fromLatin1(qVersion()) + QStringLiteral(": GNU LGPL v3")));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Qt Charts [0-9.]+: GNU GPL v3\n"))));
    // Every line of the text shows whole inside the box.
    auto* label = box->findChild<QLabel*>("AboutText");
    EXPECT_GE(label->width(), label->sizeHint().width());
    EXPECT_GE(label->height(), label->sizeHint().height());
    box->findChild<QPushButton*>("AboutOk")->click();
  });
  button->click();
  EXPECT_TRUE(shown);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(menu.findChild<QDialog*>("AboutBox"), nullptr) << "the closed box is not released";
  EXPECT_TRUE(menu.isVisible());
}

TEST(About, OneVersionEverywhere) {
  EXPECT_EQ(shell::version_text(), "norvane " NORVANE_VERSION);
  TForm1 menu;
  EXPECT_TRUE(menu.findChild<QLabel*>("StaticText2")->text().startsWith(QStringLiteral("Ver " NORVANE_VERSION " ")))
      << "the menu's version banner and the project's version differ";
}

}  // namespace
