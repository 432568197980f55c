// A small form of labelled fields, one per line, with OK and Cancel: the
// transfer in, the leaver and the correction fill theirs in.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <vector>

class QWidget;

namespace students {

struct form_field {
  QString name;   // objectName of its edit
  QString label;
  QString value;  // shown at first
  QString hint = {};
  QStringList choices = {};  // when given, the field is a picker of these only
};

class student_form : public QDialog {
 public:
  student_form(const QString& title, const QString& object_name, const QString& intro,
               const std::vector<form_field>& fields, QWidget* parent);
  // The text of the field named `name`, trimmed.
  QString value(const QString& name) const;

 private:
  std::vector<QWidget*> fields_;
};

}  // namespace students
