// The main menu's About box: version, the licences the build is distributed
// and made under, and the fonts in use.
#pragma once

class QDialog;
class QWidget;

namespace shell {

// The box, not yet shown (AboutBox; its text AboutText, its button AboutOk).
QDialog* make_about_box(QWidget* parent);

}  // namespace shell
