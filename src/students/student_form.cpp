#include "students/student_form.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/widgets.h"

#include <algorithm>

namespace students {

student_form::student_form(const QString& title, const QString& object_name, const QString& intro,
                           const std::vector<form_field>& fields, QWidget* parent)
    : QDialog(parent) {
  setObjectName(object_name);
  setWindowTitle(title);
  setFont(ui::form_font("ＭＳ Ｐゴシック", 14));
  auto* form = new QFormLayout(this);
  if (!intro.isEmpty()) {
    auto* text = new QLabel(intro, this);
    text->setWordWrap(true);
    form->addRow(text);
  }
  for (const form_field& field : fields) {
    QWidget* control = nullptr;
    if (!field.choices.isEmpty()) {
      // Chosen, not typed: only these texts can be written.
      auto* picker = new QComboBox(this);
      picker->setObjectName(field.name);
      picker->addItems(field.choices);
      picker->setCurrentIndex(std::max(0, static_cast<int>(field.choices.indexOf(field.value))));
      control = picker;
    } else {
      QLineEdit* edit = ui::edit(this, field.name, 220);
      edit->setText(field.value);
      edit->setPlaceholderText(field.hint);
      edit->setAttribute(Qt::WA_InputMethodEnabled);
      control = edit;
    }
    form->addRow(field.label, control);
    fields_.push_back(control);
  }
  auto* ok = ui::button(this, "ButtonOk", QStringLiteral(" 書き込む "));
  auto* cancel = ui::button(this, "ButtonCancel", QStringLiteral(" やめる "));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ok);
  buttons->addStretch(1);
  buttons->addWidget(cancel);
  form->addRow(buttons);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString student_form::value(const QString& name) const {
  for (const QWidget* field : fields_) {
    if (field->objectName() != name) continue;
    if (const auto* picker = qobject_cast<const QComboBox*>(field)) return picker->currentText();
    return static_cast<const QLineEdit*>(field)->text().trimmed();
  }
  return {};
}

}  // namespace students
