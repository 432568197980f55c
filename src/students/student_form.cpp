#include "students/student_form.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/widgets.h"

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
    QLineEdit* edit = ui::edit(this, field.name, 220);
    edit->setText(field.value);
    edit->setPlaceholderText(field.hint);
    edit->setAttribute(Qt::WA_InputMethodEnabled);
    form->addRow(field.label, edit);
    edits_.push_back(edit);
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
  for (const QLineEdit* edit : edits_)
    if (edit->objectName() == name) return edit->text().trimmed();
  return {};
}

}  // namespace students
