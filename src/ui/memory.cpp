#include "ui/memory.h"

#include <QSettings>

namespace ui {

namespace {

// The store main() keeps the working folder in.
struct store : QSettings {
  store() : QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("norvane"), QStringLiteral("norvane")) {}
};

}  // namespace

QVariant recall(const QString& key, const QVariant& otherwise) {
  return store().value(key, otherwise);
}

void remember(const QString& key, const QVariant& value) {
  store().setValue(key, value);
}

void remember_in(const QString& folder) {
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

}  // namespace ui
