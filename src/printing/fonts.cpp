#include "printing/fonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QStringList>

namespace printing {

void install_fonts() {
  // Printed pages then look the same on every computer, and PDFs embed them.
  const QDir bundled(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"));
  for (const QString& name : bundled.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files))
    QFontDatabase::addApplicationFont(bundled.filePath(name));
  const QStringList gothic = {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"),
                              QStringLiteral("Noto Sans CJK JP"), QStringLiteral("VL PGothic")};
  const QStringList mincho = {QStringLiteral("IPAPMincho"), QStringLiteral("IPAMincho"),
                              QStringLiteral("Noto Serif CJK JP"), QStringLiteral("IPAPGothic")};
  const QStringList rounded = {QStringLiteral("MotoyaLMaru"), QStringLiteral("IPAPGothic"),
                               QStringLiteral("Noto Sans CJK JP")};
  QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"), gothic);
  QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐ明朝"), mincho);
  QFont::insertSubstitutions(QStringLiteral("HG丸ｺﾞｼｯｸM-PRO"), rounded);
}

}  // namespace printing
