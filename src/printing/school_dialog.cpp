#include "printing/school_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "cohort/files.h"
#include "ui/dialogs.h"

namespace printing {

namespace {

QLineEdit* field(QWidget* parent, const char* name, const std::string& value) {
  auto* edit = new QLineEdit(QString::fromStdString(value), parent);
  edit->setMaxLength(static_cast<int>(cohort::school_detail_limit));
  edit->setObjectName(name);
  edit->setMinimumWidth(320);
  return edit;
}

std::string text_of(const QLineEdit* edit) { return edit->text().trimmed().toStdString(); }

}  // namespace

school_dialog::school_dialog(const cohort::school_details& details, QWidget* parent) : QDialog(parent), shown_(details) {
  setObjectName("SchoolDialog");
  setWindowTitle(QStringLiteral("学校の設定"));
  SchoolName = field(this, "SchoolName", details.school_name);
  Principal = field(this, "Principal", details.principal);
  SchoolDoctor = field(this, "SchoolDoctor", details.school_doctor);
  SchoolDentist = field(this, "SchoolDentist", details.school_dentist);
  SignOff = field(this, "SignOff", details.sign_off);
  SignOff->setPlaceholderText(QStringLiteral("例：保健室　養護教諭　○○○○"));

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("学校名"), SchoolName);
  form->addRow(QStringLiteral("校長名"), Principal);
  form->addRow(QStringLiteral("学校医"), SchoolDoctor);
  form->addRow(QStringLiteral("学校歯科医"), SchoolDentist);
  form->addRow(QStringLiteral("お知らせの差出人"), SignOff);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->setObjectName("SchoolButtons");
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("保存"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
}

cohort::school_details school_dialog::details() const {
  cohort::school_details details = shown_;
  details.school_name = text_of(SchoolName);
  details.principal = text_of(Principal);
  details.school_doctor = text_of(SchoolDoctor);
  details.school_dentist = text_of(SchoolDentist);
  details.sign_off = text_of(SignOff);
  return details;
}

bool edit_school_details(QWidget* parent) {
  bool saved = false;
  ui::guarded(parent, [&] {
    const std::string folder = cohort::current_folder();
    school_dialog dialog(cohort::read_school_details(folder), parent);
    if (dialog.exec() != QDialog::Accepted) return;
    cohort::write_school_details(folder, dialog.details());
    saved = true;
  });
  return saved;
}

}  // namespace printing
