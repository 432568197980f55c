// What this computer remembers for its user from one start of the program
// to the next (the working folder, the measurement date, the entry screens'
// boxes), in the platform's settings store.
#pragma once

#include <QString>
#include <QVariant>

namespace ui {

QVariant recall(const QString& key, const QVariant& otherwise = {});
void remember(const QString& key, const QVariant& value);

// Keeps what is remembered in `folder` instead (tests and the scenario
// runner: each run starts with nothing remembered).
void remember_in(const QString& folder);

}  // namespace ui
