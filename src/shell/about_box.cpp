#include "shell/about_box.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtCharts/qtchartsversion.h>

#include "health/growth_standard.h"
#include "norvane_version.h"
#include "ui/widgets.h"

namespace shell {

QDialog* make_about_box(QWidget* parent) {
  auto* box = new QDialog(parent);
  box->setObjectName("AboutBox");
  box->setWindowTitle(QStringLiteral("ノルヴァンについて"));
  box->setFont(ui::form_font("ＭＳ Ｐゴシック", 15));

  auto* title = new QLabel(QStringLiteral("ノルヴァン  Ver " NORVANE_VERSION), box);
  title->setObjectName("AboutTitle");
  title->setFont(ui::form_font("HG丸ｺﾞｼｯｸM-PRO", 27, true));
  auto* text = new QLabel(box);
  text->setObjectName("AboutText");
  text->setTextFormat(Qt::PlainText);
  text->setText(QStringLiteral("学校保健データ入力\n"
                               "身体計測と歯科検診の結果を入力します。\n"
                               "\n"
                               "ライセンス: GNU GPL v3\n"
                               "  Qt Charts (GNU GPL v3) を使うため、このプログラムは\n"
                               "  GNU GPL v3 の下で配布しています。\n"
                               "  ノルヴァン自体のソースコードは MIT License です。\n"
                               "Copyright (c) 2026 Norvane の開発者\n"
                               "\n"
                               "使用しているライブラリ:\n"
                               "  Qt %1: GNU LGPL v3\n"
                               "  Qt Charts %2: GNU GPL v3\n"
                               "使用しているフォント:\n"
                               "  IPAPゴシック、IPAP明朝: IPAフォントライセンス v1.0\n"
                               "  モトヤLマルベリ: Apache License 2.0\n"
                               "成長曲線の基準値（2000年度の日本人小児の成長基準、LMS値）:\n"
                               "  %3")
                    .arg(QString::fromLatin1(qVersion()), QStringLiteral(QTCHARTS_VERSION_STR),
                         QString::fromUtf8(health::growth_standard_citation)));
  text->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, box);
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  ok->setObjectName("AboutOk");
  ok->setText(QStringLiteral("OK"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, box, &QDialog::accept);

  auto* heading = new QHBoxLayout;
  const QIcon icon = QApplication::windowIcon();
  if (!icon.isNull()) {
    auto* picture = new QLabel(box);
    picture->setPixmap(icon.pixmap(64, 64));
    heading->addWidget(picture);
  }
  heading->addWidget(title, 1);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(20, 20, 20, 16);
  layout->setSpacing(16);
  layout->addLayout(heading);
  layout->addWidget(text);
  layout->addWidget(buttons);
  box->setFixedSize(box->sizeHint());
  return box;
}

}  // namespace shell
