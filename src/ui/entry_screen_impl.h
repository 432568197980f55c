// Definitions of entry_screen; included by entry_screen.h only.
#pragma once

namespace ui {

template <class Record>
entry_screen<Record>::entry_screen(cohort::cohort_session<Record>& session, const screen_texts& texts, QWidget* parent)
    : QDialog(parent), session_(session), texts_(texts) {
  setWindowTitle(texts.caption);
  setAttribute(Qt::WA_DeleteOnClose);
  setFont(form_font("ＭＳ Ｐゴシック", 12));

  QFrame* top_bar = raised_panel(this, "Panel1");
  auto* grid = new QGridLayout(top_bar);
  grid->setContentsMargins(6, 4, 6, 4);

  auto* title = sunken_label(top_bar, texts.title, "StaticText1");
  title->setFont(form_font("HG丸ｺﾞｼｯｸM-PRO", 20, true));
  auto* cohort_label = sunken_label(top_bar, QStringLiteral("入学年度"), "StaticText2");
  cohort_picker_ = picker(top_bar, "ComboBox1", {}, 130);
  for (const std::string& caption : cohort::cohort_picker_captions()) cohort_picker_->addItem(QString::fromStdString(caption));
  cohort_picker_->setCurrentIndex(-1);
  cohort_picker_->setEditText(QString());
  cohort_picker_->setToolTip(QStringLiteral("入学年度を選択してください！"));
  auto* new_file = button(top_bar, "BitBtn1", QStringLiteral("新規ファイル作成"), texts.new_file_hint);
  auto* exit = button(top_bar, "BitBtn3", QStringLiteral(" 終 了 "), texts.exit_hint);

  constexpr int check_date = cohort::field_no<Record>("check_date");
  auto* date_label = sunken_label(top_bar, QString::fromUtf8(Record::fields()[check_date].label));
  date_edit_ = edit(top_bar, QString::fromUtf8(Record::fields()[check_date].control), 110);
  record_controls_[check_date] = date_edit_;
  auto* class_label = sunken_label(top_bar, QStringLiteral("ホームルーム"), "StaticText3");
  class_picker_ = picker(top_bar, "ComboBox2", {}, 90);
  class_picker_->setToolTip(QStringLiteral("クラスを選択します！"));
  // Takes the free width of the bar, so that a whole class-list line shows.
  student_picker_ = picker(top_bar, "ComboBox3", {}, 0);
  student_picker_->setMinimumWidth(330);
  for (int placeholder = 1; placeholder <= 12; ++placeholder) student_picker_->addItem(QString::number(placeholder));
  student_picker_->setCurrentIndex(-1);
  student_picker_->setEditText(QString());
  student_picker_->setToolTip(QStringLiteral("生徒を選択します！"));
  auto* save = button(top_bar, "BitBtn5", QStringLiteral(" 保 存 "), texts.save_hint);
  roster_list_ = line_list(top_bar, "ListBox1");
  roster_list_->hide();

  grid->addWidget(title, 0, 0, 1, 2);
  grid->addWidget(cohort_label, 0, 2);
  grid->addWidget(cohort_picker_, 0, 3);
  new_file->setMinimumWidth(160);
  grid->addWidget(new_file, 0, 4, Qt::AlignLeft);
  grid->addWidget(exit, 0, 6);
  grid->addWidget(date_label, 1, 0);
  grid->addWidget(date_edit_, 1, 1);
  grid->addWidget(class_label, 1, 2);
  grid->addWidget(class_picker_, 1, 3);
  grid->addWidget(student_picker_, 1, 4, 1, 2);
  grid->addWidget(save, 1, 6);
  grid->setColumnStretch(5, 1);

  data_list_ = line_list(this, "ListBox2");
  data_list_->setFont(form_font("ＭＳ Ｐゴシック", 13));
  data_list_->setMinimumHeight(110);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(4);
  layout->addWidget(top_bar);
  panel_area_ = new QVBoxLayout;
  layout->addLayout(panel_area_);
  layout->addWidget(data_list_, 1);

  on_user_change(cohort_picker_, [this] { ComboBox1Change(); });
  on_user_change(class_picker_, [this] { ComboBox2Change(); });
  on_user_change(student_picker_, [this] { ComboBox3Change(); });
  connect(new_file, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(save, &QPushButton::clicked, this, [this] { BitBtn5Click(); });
  connect(exit, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
}

template <class Record>
personal_controls entry_screen<Record>::make_personal_controls(QWidget* parent) {
  for (const cohort::personal_spec& spec : cohort::personal_fields) {
    // The one field without a control name of its own is the status picker.
    QWidget* control = spec.control ? static_cast<QWidget*>(edit(parent, QString::fromUtf8(spec.control), spec.width))
                                    : picker(parent, texts_.status_picker, cohort::status_items(), spec.width);
    if (spec.hint) control->setToolTip(QString::fromUtf8(spec.hint));
    personal_.fields[static_cast<int>(spec.field)] = {sunken_label(parent, QString::fromUtf8(spec.label)), control};
  }
  return personal_;
}

template <class Record>
labeled<QComboBox> entry_screen<Record>::make_past_year_selector(QWidget* parent) {
  static constexpr const char* years_back[] = {"", "１年前", "２年前"};
  return {sunken_label(parent, QStringLiteral(" 過年度訂正 ")), picker(parent, texts_.past_year_picker, years_back, 80)};
}

template <class Record>
QWidget* entry_screen<Record>::make_record_control(QWidget* parent, int field, int width) {
  const cohort::field_spec& description = Record::fields()[field];
  QWidget* control;
  if (description.items.empty()) {
    control = edit(parent, QString::fromUtf8(description.control), width);
  } else {
    auto* choice = picker(parent, QString::fromUtf8(description.control), description.items, width);
    choice->setEditText(QString::fromUtf8(description.default_value));
    control = choice;
  }
  record_controls_[field] = control;
  return control;
}

template <class Record>
QWidget* entry_screen<Record>::record_control(int field) {
  return record_controls_[field];
}

template <class Record>
void entry_screen<Record>::show_messages(const cohort::messages& shown) {
  for (const auto& text : shown) dialogs().message(this, QString::fromStdString(text));
}

template <class Record>
void entry_screen<Record>::show_lists() {
  set_lines(roster_list_, session_.roster_lines());
  set_lines(data_list_, session_.data_lines());
  fit_horizontal_extent(data_list_);
}

template <class Record>
void entry_screen<Record>::ComboBox1Change() {
  if (!settle_unsaved()) {
    // Stay with the cohort in hand, and show it as chosen.
    if (const auto& loaded = session_.loaded()) show_bytes(cohort_picker_, loaded->caption);
    return;
  }
  cohort::messages shown;
  guarded(this, [this, &shown] {
    shown = session_.select_cohort(bytes_of(cohort_picker_).value_or(std::string()),
                                   bytes_of(date_edit_).value_or(std::string()));
    // The chosen cohort's file is this screen's to write unless another
    // program instance holds it.
    lock_.release();
    if (session_.roster_lines().empty()) return;
    if (const auto holder = lock_.take(cohort::data_path<Record>(session_.work_folder(), session_.nendo()))) {
      const auto view_only = session_.open_view_only(holder->toStdString());
      shown.insert(shown.end(), view_only.begin(), view_only.end());
    }
  });
  // Also after a failure: the selection has emptied what was loaded.
  show_lists();
  show_title();
  show_messages(shown);
}

template <class Record>
void entry_screen<Record>::ComboBox2Change() {
  guarded(this, [this] {
    const auto selection = session_.select_class(bytes_of(class_picker_).value_or(std::string()));
    show_messages(selection.shown);
    if (selection.students) set_items(student_picker_, *selection.students);
  });
}

template <class Record>
void entry_screen<Record>::ComboBox3Change() {
  guarded(this, [this] {
    const auto view = session_.show_student(bytes_of(student_picker_).value_or(std::string()));
    for (const cohort::personal_spec& spec : cohort::personal_fields)
      if (spec.listed) show_bytes(personal_[spec.field].control, view.personal.*spec.listed);
    if (view.found) {
      show_bytes(personal_[cohort::personal::status].control, view.status);
      show_record(view.record);
    }
    show_messages(view.shown);
  });
}

template <class Record>
void entry_screen<Record>::show_record(const Record& record) {
  for (int f = 0; f < Record::field_count; ++f)
    if (QWidget* control = record_control(f)) show_bytes(control, record.field[f]);
}

template <class Record>
void entry_screen<Record>::record_student() {
  guarded(this, [this] {
    cohort::student_entry<Record> entry;
    for (const cohort::personal_spec& spec : cohort::personal_fields)
      if (spec.roster_column >= 0) entry.roster[spec.roster_column] = bytes_of(personal_[spec.field].control);
    for (int f = 0; f < Record::field_count; ++f)
      entry.record[f] = record_control(f) ? bytes_of(record_control(f)) : std::nullopt;
    const auto result = session_.record_student(entry);
    if (result.replaced_line > 0) {
      replace_line(data_list_, result.replaced_line, session_.data_lines()[result.replaced_line - 1]);
      fit_horizontal_extent(data_list_);
    }
    show_title();
    show_messages(result.shown);
  });
}

template <class Record>
void entry_screen<Record>::choose_past_year(QComboBox* selector) {
  guarded(this, [this, selector] {
    const auto choice =
        session_.choose_past_year(chosen_index(selector), static_cast<QLineEdit*>(personal_[cohort::personal::id].control)->text().isEmpty());
    if (choice.record) show_record(*choice.record);
    show_messages(choice.shown);
    if (choice.reset_selector) {
      QSignalBlocker block(selector);
      selector->setCurrentIndex(0);
    }
  });
}

template <class Record>
void entry_screen<Record>::BitBtn1Click() {
  guarded(this, [this] {
    if (auto refusal = session_.new_file_refusal()) {
      dialogs().message(this, QString::fromStdString(*refusal));
      return;
    }
    const answer given = dialogs().confirm(this, QString::fromUtf8(Record::kind.new_file_question));
    if (given == answer::cancel) return close_screen();
    if (given == answer::no) return;
    const auto shown = session_.create_data_file(now());
    set_lines(roster_list_, session_.roster_lines());
    show_title();
    show_messages(shown);
  });
}

template <class Record>
void entry_screen<Record>::BitBtn5Click() {
  guarded(this, [this] {
    const std::string caption = bytes_of(cohort_picker_).value_or(std::string());
    if (auto refusal = session_.save_refusal(caption)) {
      dialogs().message(this, QString::fromStdString(*refusal));
      return;
    }
    const answer given = dialogs().confirm(this, QString::fromStdString(cohort::text::save_question));
    if (given == answer::cancel) return close_screen();
    if (given == answer::no) return;
    if (save(caption)) close_screen();
  });
}

template <class Record>
bool entry_screen<Record>::save(const std::string& caption) {
  bool saved = false;
  guarded(this, [this, &caption, &saved] {
    const auto shown = session_.save_data_file(caption, now());
    saved = shown == cohort::messages{Record::kind.save_done};
    show_title();
    show_messages(shown);
  });
  return saved;
}

template <class Record>
bool entry_screen<Record>::settle_unsaved() {
  if (!session_.has_unsaved_recordings()) return true;
  switch (dialogs().confirm(this, QString::fromUtf8(cohort::text::unsaved_question))) {
    case answer::yes: return save(session_.loaded() ? session_.loaded()->caption : std::string());
    case answer::no: return true;
    case answer::cancel: return false;
  }
  return false;
}

template <class Record>
void entry_screen<Record>::show_title() {
  QString title = texts_.caption;
  if (session_.view_only()) title += QStringLiteral("（閲覧のみ）");
  if (session_.has_unsaved_recordings()) title += QStringLiteral("（未保存）");
  setWindowTitle(title);
}

template <class Record>
void entry_screen<Record>::BitBtn3Click() {
  close_screen();
}

template <class Record>
void entry_screen<Record>::close_screen() {
  if (settle_unsaved()) done(modal_result_closed);
}

template <class Record>
void entry_screen<Record>::closeEvent(QCloseEvent* event) {
  if (!settle_unsaved()) return event->ignore();
  QDialog::closeEvent(event);
}

// Closing gives up the cohort's file for other program instances.
template <class Record>
void entry_screen<Record>::done(int result) {
  lock_.release();
  QDialog::done(result);
}

// Escape would close the screen and drop what was recorded; only the exit
// button and the close box do that.
template <class Record>
void entry_screen<Record>::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    event->ignore();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace ui
