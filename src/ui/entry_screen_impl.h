// Definitions of entry_screen; included by entry_screen.h only.
#pragma once

namespace ui {

// The longest texts the status picker shows: every status with a date.
inline QStringList status_texts() {
  // make_personal_controls hands these texts to fit_width_to to measure the status picker. They
  // are not its choices, which come from cohort::status_items().
  QStringList texts;
  for (const char* word : cohort::status_words()) texts << QString::fromUtf8(word) + QStringLiteral(" 0000/00/00");
  return texts;
}

// Builds the top bar and the data list and leaves panel_area_ empty between them for the derived
// screen. The panels, the personal controls and the beside panel do not exist yet when this
// returns, so the derived constructor has to make them before a shared handler can run.
template <class Record>
entry_screen<Record>::entry_screen(cohort::cohort_session<Record>& session, const screen_texts& texts,
                                   student_actions<Record> actions, QWidget* parent)
    : QDialog(parent), session_(session), texts_(texts), actions_(std::move(actions)) {
  setWindowTitle(texts.caption);
  // Qt deletes the dialog once it has closed. It therefore has to be created with new, and nothing
  // may use it after done() has returned to the event loop.
  setAttribute(Qt::WA_DeleteOnClose);
  setFont(form_font("ＭＳ Ｐゴシック", 12));

  QFrame* top_bar = raised_panel(this, "Panel1");
  auto* grid = new QGridLayout(top_bar);
  grid->setContentsMargins(6, 4, 6, 4);

  auto* title = sunken_label(top_bar, texts.title, "StaticText1");
  title->setFont(form_font("HG丸ｺﾞｼｯｸM-PRO", 20, true));
  auto* cohort_label = sunken_label(top_bar, QStringLiteral("入学年度"), "StaticText2");
  cohort_picker_ = picker(top_bar, "ComboBox1", {}, 130);
  // Until set_measure_date is called, the cohorts offered follow today's date. That method fills
  // the picker again for the date it is given.
  const cohort::clock_time today = now();
  show_cohorts(cohort::academic_year_of(today.year, today.month));
  cohort_picker_->setToolTip(QStringLiteral("入学年度を選択してください！"));
  auto* new_file = button(top_bar, "BitBtn1", QStringLiteral("新規ファイル作成"), texts.new_file_hint);
  auto* exit = button(top_bar, "BitBtn3", QStringLiteral(" 終 了 "), texts.exit_hint);

  constexpr int check_date = cohort::field_no<Record>("check_date");
  auto* date_label = sunken_label(top_bar, QString::fromUtf8(Record::fields()[check_date].label));
  date_edit_ = edit(top_bar, QString::fromUtf8(control_of<Record>(check_date)), 110);
  // The date field stands in the top bar but is a record field like those on the panels. Entering
  // it here lets show_record, show_plan, record_entries and field_of treat it like the rest.
  record_controls_[check_date] = date_edit_;
  measure_date_label_ = new QLabel(top_bar);
  measure_date_label_->setObjectName("LabelMeasureDate");
  auto* class_label = sunken_label(top_bar, QStringLiteral("ホームルーム"), "StaticText3");
  class_picker_ = picker(top_bar, "ComboBox2", {}, 90);
  class_picker_->setToolTip(QStringLiteral("クラスを選択します！"));
  // Takes the free width of the bar, so that a whole class-list line shows.
  student_picker_ = picker(top_bar, "ComboBox3", {}, 0);
  student_picker_->setMinimumWidth(330);
  for (int placeholder = 1; placeholder <= 12; ++placeholder) student_picker_->addItem(QString::number(placeholder));
  // The numbered items only hold the place until ComboBox2Change sets the students of a class.
  // Index -1 and the empty text make sure that none of them shows as chosen.
  student_picker_->setCurrentIndex(-1);
  student_picker_->setEditText(QString());
  student_picker_->setToolTip(QStringLiteral("生徒を選択します！"));
  auto* save = button(top_bar, "BitBtn5", QStringLiteral(" 保 存 "), texts.save_hint);
  auto* search_label = sunken_label(top_bar, QStringLiteral(" 生徒検索 "), "StaticText4");
  search_edit_ = edit(top_bar, "EditSearch", 150);
  search_edit_->setPlaceholderText(QStringLiteral("ID・氏名・ふりがな"));
  search_edit_->setToolTip(QStringLiteral("ID番号、氏名の一部、ふりがなで生徒を探します！"));
  // Names and readings are composed through an input method, which this attribute has to allow on
  // the field.
  search_edit_->setAttribute(Qt::WA_InputMethodEnabled);
  // The matches float under the field; the cursor stays in the field.
  search_list_ = list(this, "ListSearch");
  // eventFilter hides the list when the search field loses the focus. If a click on the list took
  // the focus, the list would be gone before itemClicked could name the row.
  search_list_->setFocusPolicy(Qt::NoFocus);
  search_list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  search_list_->hide();
  // Kept hidden and out of the grid. show_lists still fills it with the roster lines along with
  // the data list.
  roster_list_ = line_list(top_bar, "ListBox1");
  roster_list_->hide();

  grid->addWidget(title, 0, 0, 1, 2);
  grid->addWidget(cohort_label, 0, 2);
  grid->addWidget(cohort_picker_, 0, 3);
  new_file->setMinimumWidth(160);
  grid->addWidget(new_file, 0, 4, Qt::AlignLeft);
  auto* search = new QHBoxLayout;
  search->setSpacing(4);
  search->addStretch(1);
  search->addWidget(search_label);
  search->addWidget(search_edit_);
  grid->addLayout(search, 0, 5);
  grid->addWidget(exit, 0, 6);
  grid->addWidget(date_label, 1, 0);
  grid->addWidget(date_edit_, 1, 1);
  grid->addWidget(class_label, 1, 2);
  grid->addWidget(class_picker_, 1, 3);
  grid->addWidget(student_picker_, 1, 4, 1, 2);
  grid->addWidget(save, 1, 6);
  grid->addWidget(measure_date_label_, 2, 0, 1, 3);
  // Column 5 holds the search field in row 0 and the right part of the student picker, which spans
  // columns 4 and 5, in row 1. The free width given to it therefore reaches the picker.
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

  // Connected last, so that filling the pickers above cannot start a handler on a half-built
  // screen.
  on_user_choice(cohort_picker_, [this] { ComboBox1Change(); });
  on_user_choice(class_picker_, [this] { ComboBox2Change(); });
  on_user_choice(student_picker_, [this] { ComboBox3Change(); });
  connect(new_file, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(save, &QPushButton::clicked, this, [this] { BitBtn5Click(); });
  connect(exit, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
  connect(search_edit_, &QLineEdit::textEdited, this, [this] { EditSearchChange(); });
  connect(search_list_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { ListSearchChoose(search_list_->row(item)); });
}

template <class Record>
void entry_screen<Record>::show_cohorts(int academic_year) {
  // A folder that has gone offers no roster; choosing a cohort says it has gone.
  std::string folder;
  try {
    folder = cohort::current_folder();
  } catch (const cohort::file_error&) {
  }
  std::vector<std::string> captions;
  for (const std::string& caption : cohort::offered_cohorts(folder, academic_year))
    captions.push_back(cohort::cp932(caption));
  set_items(cohort_picker_, captions);
}

template <class Record>
void entry_screen<Record>::set_measure_date(const QDate& date) {
  // Only controls change here. The session gets the date when ComboBox1Change passes the date
  // field to select_cohort. Showing a record later puts that record's own date in the field, while
  // the label goes on naming the date of the menu.
  show_cohorts(cohort::academic_year_of(date.year(), date.month()));
  date_edit_->setText(date_text(date));
  measure_date_label_->setText(QStringLiteral("新しい記録の計測日: %1（メニューの「計測日設定」）").arg(date_text(date)));
}

template <class Record>
personal_controls entry_screen<Record>::make_personal_controls(QWidget* parent) {
  // Has to run before the shared handlers: ComboBox3Change, record_entries and focus_status use
  // the controls in personal_ without testing them for null.
  for (const cohort::personal_description& description : cohort::personal_fields) {
    const personal_control& shown = personal_control_of(description.field);
    // The one field without a control name of its own is the status picker.
    QWidget* control = shown.control ? static_cast<QWidget*>(edit(parent, QString::fromUtf8(shown.control), shown.width))
                                     : picker(parent, texts_.status_picker, cohort::status_items(), shown.width);
    if (shown.hint) control->setToolTip(QString::fromUtf8(shown.hint));
    if (!shown.control) fit_width_to(static_cast<QComboBox*>(control), status_texts());
    // Stored under the value of the enum, so that personal_[field] finds the control whatever the
    // order of the descriptions is.
    personal_.fields[static_cast<int>(description.field)] = {sunken_label(parent, QString::fromUtf8(description.label)), control};
  }
  return personal_;
}

template <class Record>
labeled<QComboBox> entry_screen<Record>::make_past_year_selector(QWidget* parent) {
  // The position of an item is the number of years back: "１年前" is index 1 and "２年前" is index 2.
  // choose_past_year hands the index to the session, so the order must not change.
  static constexpr const char* years_back[] = {"", "１年前", "２年前"};
  return {sunken_label(parent, QStringLiteral(" 過年度訂正 ")), picker(parent, texts_.past_year_picker, years_back, 80)};
}

template <class Record>
QWidget* entry_screen<Record>::make_record_control(QWidget* parent, int field, int width) {
  const cohort::field_description& description = Record::fields()[field];
  QWidget* control;
  // A field with items becomes a picker showing its default value, and one without becomes a plain
  // edit. Only a picker with a fixed list has its typing followed. textEdited comes from the
  // user's edits alone, not from text set by code, so showing a record does not look like typing.
  if (description.items.empty()) {
    control = edit(parent, QString::fromUtf8(control_of<Record>(field)), width);
  } else {
    auto* choice = picker(parent, QString::fromUtf8(control_of<Record>(field)), description.items, width);
    choice->setEditText(QString::fromUtf8(description.default_value));
    if (cohort::fixed_list_of(description))
      connect(choice->lineEdit(), &QLineEdit::textEdited, this, [this, field, choice] { show_typed_item(field, choice); });
    control = choice;
  }
  // From here on the shared loops reach the control through this slot. A field that gets no
  // control leaves its slot null, and those loops pass over it.
  record_controls_[field] = control;
  return control;
}

template <class Record>
QWidget* entry_screen<Record>::record_control(int field) {
  return record_controls_[field];
}

template <class Record>
QPushButton* entry_screen<Record>::make_clear_button(QWidget* parent) {
  QPushButton* clear = button(parent, "BitBtnClear", QStringLiteral("この生徒の記録を消す"),
                              QStringLiteral("記入を間違えた生徒の、表示している年度の記録を記入前に戻します！"));
  connect(clear, &QPushButton::clicked, this, [this] { BitBtnClearClick(); });
  return clear;
}

template <class Record>
void entry_screen<Record>::BitBtnClearClick() {
  guarded(this, [this] {
    // The refusal comes before the question, so that the user is not asked about something that
    // cannot be done. Nothing is changed until the answer is yes.
    if (auto refusal = session_.clearing_refusal()) return dialogs().message(this, QString::fromStdString(*refusal));
    if (dialogs().confirm(this, QString::fromStdString(session_.clearing_question())) != answer::yes) return;
    const auto result = session_.clear_record();
    // Lines count from 1, so 0 means that no line was rewritten and the data list and the controls
    // can stay as they are. The title and the messages are brought up to date in either case.
    if (result.replaced_line > 0) {
      show_replaced_line(result.replaced_line);
      // Shown as choosing the student again would show it.
      ComboBox3Change();
    }
    show_title();
    show_messages(result.shown);
  });
}

template <class Record>
QWidget* entry_screen<Record>::make_beside_panel(QWidget* parent) {
  beside_panel_ = new beside_panel<cohort::beside_for<Record>>(parent);
  beside_panel_->on_record = [this] { record_student(); };
  beside_panel_->on_leave = [this](int step) {
    // field_count is one past the last field, so a step of -1 starts looking at the last field:
    // with 20 fields, at field 19. This is the way back from the panel, and focus_next_field leads
    // forward into it. Leaving the panel forwards moves nothing here.
    if (step < 0) focus_next_field(Record::field_count, -1);
  };
  return beside_panel_;
}

template <class Record>
void entry_screen<Record>::show_beside() {
  if (beside_panel_) beside_panel_->show_beside(session_.show_beside(), date_edit_->text());
}

template <class Record>
QCheckBox* entry_screen<Record>::make_advance_box(QWidget* parent) {
  advance_box_ = new QCheckBox(QStringLiteral("記入後に次の生徒へ"), parent);
  advance_box_->setObjectName("CheckBox1");
  advance_box_->setToolTip(QStringLiteral("記入すると、クラス名簿の次の生徒を表示します！"));
  // Remembered on this computer from one start to the next.
  const QString key = objectName() + QStringLiteral("/advance_after_recording");
  // The key starts with objectName(), so a screen has to set its object name before it makes the
  // box, or screens without one would share a single setting. The stored state is set before the
  // signal is connected, so restoring it does not write it again.
  advance_box_->setChecked(recall(key, false).toBool());
  connect(advance_box_, &QCheckBox::toggled, this, [key](bool on) { remember(key, on); });
  return advance_box_;
}

template <class Record>
QLabel* entry_screen<Record>::make_key_legend(QWidget* parent, const QString& more) {
  QString text = QStringLiteral("Enter 次へ　Shift+Enter 前へ　Ctrl+Enter 記入");
  if (!more.isEmpty()) text += QLatin1Char('\n') + more;
  auto* legend = new QLabel(text, parent);
  legend->setObjectName("LabelKeys");
  return legend;
}

template <class Record>
void entry_screen<Record>::enable_keyboard_entry() {
  // A picker and its line edit are both watched, because either can be the object a key event is
  // delivered to. field_of leads both back to the same field.
  for (QWidget* control : record_controls_) {
    if (!control) continue;
    control->installEventFilter(this);
    if (auto* choice = qobject_cast<QComboBox*>(control); choice && choice->lineEdit())
      choice->lineEdit()->installEventFilter(this);
  }
  search_edit_->installEventFilter(this);
}

template <class Record>
int entry_screen<Record>::field_of(const QObject* object) const {
  for (int f = 0; f < Record::field_count; ++f) {
    const QWidget* control = record_controls_[f];
    if (!control) continue;
    if (control == object) return f;
    if (auto* choice = qobject_cast<const QComboBox*>(control); choice && choice->lineEdit() == object) return f;
  }
  return -1;
}

template <class Record>
void entry_screen<Record>::focus_field(int field) {
  QWidget* control = record_control(field);
  if (!control) return;
  control->setFocus(Qt::TabFocusReason);
  // Also when the cursor was there already (back from a question): what is
  // typed next replaces the text instead of joining it.
  auto* edit = qobject_cast<QLineEdit*>(control);
  if (auto* choice = qobject_cast<QComboBox*>(control)) edit = choice->lineEdit();
  if (edit) edit->selectAll();
}

template <class Record>
void entry_screen<Record>::focus_status() {
  // The cast relies on make_personal_controls having made the status field a picker. The status is
  // a personal field and not in record_controls_, so focus_field cannot reach it.
  auto* choice = static_cast<QComboBox*>(personal_[cohort::personal::status].control);
  choice->setFocus(Qt::TabFocusReason);
  if (choice->lineEdit()) choice->lineEdit()->selectAll();
}

template <class Record>
bool entry_screen<Record>::eventFilter(QObject* watched, QEvent* event) {
  // Focus leaving the field closes the floating matches. The event is not consumed: it goes on to
  // the base class like others that are not key presses.
  if (event->type() == QEvent::FocusOut && watched == search_edit_) search_list_->hide();
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  if (watched == search_edit_) return search_key(key) || QDialog::eventFilter(watched, event);
  const int field = field_of(watched);
  const entry_key entered = entry_key_of(*key);
  if (entered == entry_key::typed || entered == entry_key::other) {
    // The key is only noted here and then goes on to the control. If it changes the text,
    // textEdited calls show_typed_item, which finds the note. Say a key is typed into field 7: 7
    // is noted, and show_typed_item for field 7 knows that a key made the change. A key of another
    // kind sets -1, so a change it causes does not move the cursor.
    key_typed_into_ = entered == entry_key::typed ? field : -1;
    return QDialog::eventFilter(watched, event);
  }
  if (field < 0) return QDialog::eventFilter(watched, event);
  if (entered == entry_key::record)
    record_student();
  else
    // Enter never reaches the control: a picker would take it as a choice.
    focus_next_field(field, entered == entry_key::previous ? -1 : 1);
  return true;
}

template <class Record>
void entry_screen<Record>::focus_next_field(int field, int step) {
  // Starts beside `field` and passes over fields that Enter skips, that have no control or that
  // are greyed. From field 4 with step 1, if 5 is skipped and 6 is greyed, the cursor lands in 7.
  // There is no wrapping: past the last field it goes into the beside panel if there is one
  // enabled, and before the first it stays where it is.
  for (int next = field + step; next >= 0 && next < Record::field_count; next += step) {
    if (skipped_by_enter(next)) continue;
    if (QWidget* control = record_control(next); control && control->isEnabled()) {
      // QLineEdit selects its whole text on either of these reasons, so what is typed next
      // replaces the old value.
      control->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return;
    }
  }
  if (step > 0 && beside_panel_ && beside_panel_->isEnabled()) beside_panel_->focus_first();
}

// A fixed list's text typed, pasted or composed shows as the item it
// stands for; a key typed that can mean nothing else moves on at once.
template <class Record>
void entry_screen<Record>::show_typed_item(int field, QComboBox* choice) {
  // The note is used up at once, so that a later paste into the same field is not taken for a
  // typed key.
  const bool typed_by_key = key_typed_into_ == field;
  key_typed_into_ = -1;
  // The qualified name calls the free function, which this method would otherwise hide. It stands
  // first so that the item is shown however the text came in. Only a key that settles the choice
  // moves the cursor.
  if (ui::show_typed_item(choice, Record::fields()[field]) && typed_by_key) focus_next_field(field, 1);
}

template <class Record>
bool entry_screen<Record>::search_key(QKeyEvent* key) {
  // Returns true for a key that is used up here and false for one the search field should handle
  // itself.
  const int rows = search_list_->count();
  switch (key->key()) {
    case Qt::Key_Down:
    case Qt::Key_Up:
      if (rows == 0) return true;
      if (!search_list_->isVisible()) place_search_list();
      // The row stays within the list. With 5 matches, Down on row 4 stays on 4, and Up with no
      // current row gives -2, which becomes 0.
      search_list_->setCurrentRow(
          std::clamp(search_list_->currentRow() + (key->key() == Qt::Key_Down ? 1 : -1), 0, rows - 1));
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Ctrl+Enter is passed on so that it still records. Plain Enter is used up even when there
      // is no match to choose, because QDialog would otherwise press its default button.
      if (key->modifiers() & Qt::ControlModifier) return false;
      if (search_list_->isVisible() && search_list_->currentRow() >= 0) ListSearchChoose(search_list_->currentRow());
      return true;
    case Qt::Key_Escape:
      search_list_->hide();
      return true;
    default:
      return false;
  }
}

template <class Record>
void entry_screen<Record>::place_search_list() {
  // The list is a child of the dialog and not of the top bar, so the corner of the field has to be
  // mapped into the dialog's coordinates. raise() then puts it above the panels it covers.
  const QPoint below = search_edit_->mapTo(this, QPoint(0, search_edit_->height()));
  const int rows = std::min(search_list_->count(), 12);
  const int height = rows * search_list_->sizeHintForRow(0) + 2 * search_list_->frameWidth();
  const int width = std::max(search_edit_->width(), 300);
  // Keeps the list inside the dialog. With the field at x = 800, a dialog 1000 wide and a list 300
  // wide, it starts at 1000 - 300 - 4 = 696. A dialog narrower than the list gives a negative
  // number, which becomes 0.
  search_list_->setGeometry(std::max(0, std::min(below.x(), this->width() - width - 4)), below.y(), width, height);
  search_list_->raise();
  search_list_->show();
}

template <class Record>
void entry_screen<Record>::EditSearchChange() {
  // Emptied before the search, so that a search that fails leaves no old matches to choose from.
  // Row i of the list always belongs to found_[i], and ListSearchChoose depends on that, so both
  // have to be cleared and filled together.
  found_.clear();
  search_list_->clear();
  search_list_->hide();
  const QString typed = search_edit_->text();
  guarded(this, [this, &typed] {
    const cohort::student_finder finder(cohort::read_class_lists(session_.work_folder(), classes_),
                                        session_.roster_lines());
    found_ = finder.find(typed.toStdString());
  });
  for (const cohort::found_student& student : found_)
    search_list_->addItem(from_bytes(cohort::student_caption(student.class_name, student.number, student.line)));
  if (found_.empty()) return;
  search_list_->setCurrentRow(0);
  place_search_list();
}

template <class Record>
void entry_screen<Record>::ListSearchChoose(int row) {
  if (row < 0 || row >= static_cast<int>(found_.size())) return;
  const cohort::found_student student = found_[static_cast<std::size_t>(row)];
  search_list_->hide();
  // The class picker and the student picker follow, and their own handlers
  // show the student: there is one way of showing a student.
  for (int i = 0; i < class_picker_->count(); ++i)
    if (item_bytes(class_picker_, i) == student.class_name) class_picker_->setCurrentIndex(i);
  // Also set as text, because the picker may not offer this class. ComboBox2Change reads the text,
  // so the class is selected even without an item for it.
  show_bytes(class_picker_, student.class_name);
  ComboBox2Change();
  // Numbers count from 1 and items from 0, so number 7 is item 6. The line is compared as well,
  // because the picker may still hold the students of another class if this one could not be
  // loaded.
  const int item = student.number - 1;
  if (item < student_picker_->count() && item_bytes(student_picker_, item) == student.line) {
    student_picker_->setCurrentIndex(item);
  } else {
    // A class the picker could not open: the line is read as typed.
    student_picker_->setCurrentIndex(-1);
    show_bytes(student_picker_, student.line);
  }
  ComboBox3Change();
}

template <class Record>
void entry_screen<Record>::show_replaced_line(int line) {
  replace_line(data_list_, line, session_.data_lines()[line - 1]);
  fit_horizontal_extent(data_list_);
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
void entry_screen<Record>::set_classes(std::vector<std::string> classes) {
  classes_ = std::move(classes);
  show_classes();
}

template <class Record>
void entry_screen<Record>::show_classes() {
  // The classes whose lists hold the cohort's students, whatever the date:
  // a record of a past year is reached through the student's class now.
  std::vector<std::string> offered = classes_;
  // The cohort's roster decides what is offered, so ComboBox1Change calls this again after each
  // selection. Before a cohort is chosen there is no roster to narrow the classes by.
  if (!session_.roster_lines().empty())
    offered = cohort::classes_of_cohort(classes_, cohort::read_class_lists(session_.work_folder(), classes_),
                                        session_.roster_lines());
  set_items(class_picker_, offered);
}

template <class Record>
void entry_screen<Record>::ComboBox1Change() {
  // Comes before select_cohort, which empties what is loaded and with it the unsaved recordings.
  // By now the picker already shows the new cohort, so a user who stays has to be shown the old
  // one again.
  if (!settle_unsaved()) {
    // Stay with the cohort in hand, and show it as chosen.
    if (const auto& loaded = session_.loaded()) show_bytes(cohort_picker_, loaded->caption);
    return;
  }
  cohort::messages shown;
  // Declared outside the guarded block, so that the lists can be drawn while the lock is being
  // taken. A future from std::async waits in its destructor, so the worker cannot outlive this
  // call.
  std::future<std::optional<cohort::lock_refusal>> holder;
  guarded(this, [this, &shown, &holder] {
    shown = session_.select_cohort(bytes_of(cohort_picker_).value_or(std::string()),
                                   bytes_of(date_edit_).value_or(std::string()));
    // The chosen cohort's file is this screen's to write unless another
    // program instance holds it. The lock file is written through to the
    // disk, which takes as long as showing the lines: it is taken meanwhile.
    lock_.release();
    // Without a roster no lock is taken, `holder` stays invalid and settle_lock is not called.
    if (session_.roster_lines().empty()) return;
    // The path is worked out in the capture, on this thread, so the worker does not touch the
    // session. It does use lock_, so nothing here may use lock_ between this point and
    // holder.get().
    holder = std::async(std::launch::async, [this, path = cohort::data_path<Record>(session_.work_folder(), session_.nendo())] {
      return lock_.take(path);
    });
  });
  // Also after a failure: the selection has emptied what was loaded.
  show_lists();
  show_classes();
  show_messages(shown);
  // get() waits for the worker. It has to come before show_title and show_plan, since both show
  // whether the session is view only, and settle_lock decides that.
  if (holder.valid()) settle_lock(holder.get());
  show_title();
  // View only greys the record before anything is typed.
  show_plan();
}

template <class Record>
void entry_screen<Record>::settle_lock(const std::optional<cohort::lock_refusal>& refusal) {
  const std::string path = cohort::data_path<Record>(session_.work_folder(), session_.nendo());
  const std::string file_name = cohort::platform::name_of(path);
  if (const auto& user = lock_.taken_over_from())
    dialogs().message(this, QString::fromStdString(cohort::text::lock_taken_over(file_name, *user)));
  // A lock that cannot be made at all is told when something would be written.
  if (!refusal || !refusal->held) return;
  // The session is made view only before the user is asked, so declining needs no further step.
  // Only a lock that was really broken ends it again.
  const auto view_only = session_.open_view_only(refusal->holder_name);
  if (offer_to_break(this, lock_, path, view_only.front())) session_.end_view_only();
}

template <class Record>
void entry_screen<Record>::ComboBox2Change() {
  guarded(this, [this] {
    const auto selection = session_.select_class(bytes_of(class_picker_).value_or(std::string()));
    show_messages(selection.shown);
    // The captions and the class-list lines go in side by side: the picker shows the captions, and
    // item_bytes gives back the line behind one. Without a student list the picker keeps the items
    // it has.
    if (selection.students)
      set_items(student_picker_, cohort::student_captions(session_.class_name(), *selection.students), *selection.students);
  });
  // The school year edited follows the class.
  show_plan();
}

template <class Record>
void entry_screen<Record>::ComboBox3Change() {
  guarded(this, [this] {
    const auto view = session_.show_student(picked_line());
    // The listed personal fields are shown whether or not view.found is set. The status, the
    // record and the beside panel change only when it is.
    for (const cohort::personal_description& description : cohort::personal_fields)
      if (description.listed) show_bytes(personal_[description.field].control, view.personal.*description.listed);
    if (view.found) {
      // Kept so that record_entries can tell a status the user changed from one left as it was,
      // and asks only about the former.
      shown_status_ = view.status;
      show_bytes(personal_[cohort::personal::status].control, view.status);
      // Has to come before the cursor is moved: it ends in show_plan, which enables and greys the
      // fields, and focus_next_field passes over greyed ones.
      show_record(view.record);
      show_beside();
      // Typing goes on in the record: its first field that takes input.
      focus_next_field(cohort::field_no<Record>("check_date"), 1);
    }
    show_messages(view.shown);
  });
}

template <class Record>
std::string entry_screen<Record>::picked_line() const {
  // The line is taken from the item, never from its shown caption.
  if (const int item = shown_item(student_picker_); item >= 0) return item_bytes(student_picker_, item).value_or(std::string());
  return bytes_of(student_picker_).value_or(std::string());
}

template <class Record>
void entry_screen<Record>::show_record(const Record& record) {
  // Kept as the state to compare with: record_entries hands it to off_list_question together with
  // what is typed.
  shown_ = record;
  for (int f = 0; f < Record::field_count; ++f)
    if (QWidget* control = record_control(f)) show_bytes(control, record.field[f]);
  show_plan();
}

template <class Record>
std::array<bool, Record::field_count> entry_screen<Record>::unexamined_fields() {
  // Starts with no field marked. It stays so while no cohort is loaded, and also if reading the
  // settings throws, so a failed read greys nothing. The settings are read again on each call, so
  // a changed plan counts from the next student shown or recorded.
  std::array<bool, Record::field_count> unexamined{};
  if (!session_.loaded()) return unexamined;
  guarded(this, [&] {
    unexamined = health::unexamined_fields<Record>(health::read_school_settings(session_.work_folder()).plan,
                                                   session_.edit_grade());
  });
  return unexamined;
}

template <class Record>
void entry_screen<Record>::show_plan() {
  const auto unexamined = unexamined_fields();
  // A control takes input only if its item is examined and the session may write. View only greys
  // them all, whatever the plan says. The beside panel does not depend on the plan, only on view
  // only.
  for (int f = 0; f < Record::field_count; ++f)
    if (QWidget* control = record_control(f)) control->setEnabled(!unexamined[f] && !session_.view_only());
  if (beside_panel_) beside_panel_->setEnabled(!session_.view_only());
  record_shown();
}

// What recording worked out instead of storing it as typed (the BMI)
// shows as recorded; the other controls are left as they are.
template <class Record>
void entry_screen<Record>::show_recorded(const Record& recorded) {
  // The recorded values become the state that the next recording is compared with.
  shown_ = recorded;
  for (int f = 0; f < Record::field_count; ++f)
    if (QWidget* control = record_control(f); control && bytes_of(control) != recorded.field[f])
      show_bytes(control, recorded.field[f]);
}

template <class Record>
void entry_screen<Record>::record_student() {
  if (record_entries() && advance_box_ && advance_box_->isChecked()) advance_to_next_student();
}

template <class Record>
void entry_screen<Record>::advance_to_next_student() {
  // A student typed as text has no place in the list, so there is no next one. After the last
  // student of the class the screen stays where it is.
  int item = shown_item(student_picker_);
  if (item < 0) return;
  // Empty lines of a class list hold no student.
  do ++item;
  while (item < student_picker_->count() && student_picker_->itemText(item).trimmed().isEmpty());
  if (item >= student_picker_->count()) return;
  student_picker_->setCurrentIndex(item);
  ComboBox3Change();
}

template <class Record>
bool entry_screen<Record>::record_entries() {
  // Collects the typed values, then lets the refusals and the questions stop the recording before
  // the session is called. Each early return leaves this false, so record_student does not move on
  // to the next student.
  bool written = false;
  guarded(this, [this, &written] {
    cohort::student_entry<Record> entry;
    for (const cohort::personal_description& description : cohort::personal_fields)
      if (description.roster_column >= 0) entry.roster[description.roster_column] = bytes_of(personal_[description.field].control);
    auto& status = entry.roster[cohort::status];
    // The picker shows a status in its own form, so the text is turned into the stored form before
    // it is checked, compared with shown_status_ and recorded.
    if (status) *status = cohort::stored_status_cp932(*status);
    for (int f = 0; f < Record::field_count; ++f)
      if (record_control(f))
        if ((entry.record[f] = bytes_of(record_control(f))))
          *entry.record[f] = cohort::stored_for_typed_cp932(Record::fields()[f], *entry.record[f]);
    // Marks the greyed fields, whose values the file keeps. The plan is read again here, at the
    // moment of recording.
    entry.kept = unexamined_fields();
    if (beside_panel_) {
      const auto typed = beside_panel_->typed();
      if (typed.unstorable)
        return dialogs().message(this, QString::fromStdString(cohort::text::field_not_recordable(typed.unstorable)));
      entry.beside = typed.row;
    }
    if (auto refusal = session_.recording_refusal(entry)) return dialogs().message(this, QString::fromStdString(*refusal));
    // Only what can be typed is asked about: kept fields stay empty here.
    Record typed;
    for (int f = 0; f < Record::field_count; ++f)
      if (!entry.kept[f]) typed.field[f] = *entry.record[f];
    // A status left as it was shown is kept without a word, like a record's values.
    if (const auto problem = status && *status != shown_status_ ? cohort::status_problem(*status) : std::nullopt)
      if (dialogs().confirm(this, QString::fromStdString(cohort::text::record_anyway({*problem + "。"}))) != answer::yes)
        return focus_status();
    // Both questions are worked out before the first is asked. An answer other than yes records
    // nothing and puts the cursor into the field in question.
    for (const auto& question : {cohort::off_list_question(typed, shown_), question_before_recording(typed, *entry.roster[cohort::birth_date])})
      if (question && dialogs().confirm(this, QString::fromStdString(question->text)) != answer::yes)
        return focus_field(question->field);
    const auto result = session_.record_student(entry);
    written = result.replaced_line > 0;
    if (result.replaced_line > 0) {
      show_replaced_line(result.replaced_line);
      // Read back from the session's table and not taken from the controls, so that values worked
      // out during recording show too.
      show_recorded(session_.table().record(result.replaced_line, session_.edit_grade()));
      shown_status_ = session_.table().roster_field(result.replaced_line, cohort::status);
      if (status && bytes_of(personal_[cohort::personal::status].control) != shown_status_)
        show_bytes(personal_[cohort::personal::status].control, shown_status_);
      show_beside();
    }
    // Follows show_beside above, so when the session hands back typed values, these are what the
    // panel shows in the end.
    if (result.beside_typed && beside_panel_) beside_panel_->show_beside(*result.beside_typed, date_edit_->text());
    show_title();
    show_messages(result.shown);
  });
  return written;
}

template <class Record>
void entry_screen<Record>::choose_past_year(QComboBox* selector) {
  guarded(this, [this, selector] {
    // The session is also told whether the ID field is empty. If it returns no record, the
    // controls stay as they are.
    const auto choice =
        session_.choose_past_year(chosen_index(selector), static_cast<QLineEdit*>(personal_[cohort::personal::id].control)->text().isEmpty());
    if (choice.record) {
      show_record(*choice.record);
      show_beside();
    }
    show_messages(choice.shown);
    if (choice.reset_selector) {
      // The reset must not signal a new choice, which would start this handler again.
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
    // Recordings not yet saved are settled first: the question counts the file's.
    if (!settle_unsaved()) return;
    const answer given = dialogs().confirm(this, QString::fromStdString(session_.new_file_question()));
    // Cancel leaves the screen, no stays without creating anything, and only yes goes on. The lock
    // is settled last, just before the file is written.
    if (given == answer::cancel) return close_screen();
    if (given == answer::no) return;
    if (!hold_lock("新しいファイルを作成")) return;
    const auto shown = session_.create_data_file(now());
    show_lists();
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
    // キャンセル (and Escape) keeps the screen: only 終了 and the close box leave it.
    if (dialogs().confirm_keeping(this, QString::fromStdString(cohort::text::save_question)) != answer::yes) return;
    // The screen stays with its cohort, class and student: 終了 returns to the menu.
    save(caption);
  });
}

template <class Record>
bool entry_screen<Record>::save(const std::string& caption) {
  bool saved = false;
  guarded(this, [this, &caption, &saved] {
    if (!hold_lock("保存")) return;
    // A panel showing what is in hand shows it again after the save: a
    // clash puts the rows saved elsewhere under the typing.
    const auto panel = beside_panel_ ? std::optional(beside_panel_->typed()) : std::nullopt;
    // Compared before saving, because saving can change what shown_beside() returns. A panel
    // holding typing that is not recorded differs from it and is left alone afterwards, so the
    // typing is not lost.
    const bool panel_as_in_hand = panel && !panel->unstorable && panel->row == session_.shown_beside();
    const auto shown = session_.save_data_file(caption, now());
    // Counts as saved only if the one message is save_done. Any other message, or one more beside
    // it, gives false, and settle_unsaved then keeps the screen open.
    saved = shown == cohort::messages{Record::kind.save_done};
    if (panel_as_in_hand) show_beside();
    show_title();
    show_messages(shown);
  });
  return saved;
}

template <class Record>
bool entry_screen<Record>::hold_lock(std::string_view what) {
  // Lost when the folder was removed and put back, or never made.
  if (lock_.still_held()) return true;
  const std::string path = cohort::data_path<Record>(session_.work_folder(), session_.nendo());
  const auto refusal = lock_.take(path);
  if (!refusal) return true;
  // A lock that cannot be made is thrown as a file error, so this has to be called inside guarded,
  // as BitBtn1Click and save do. Only a lock somebody else holds is told here and returned as
  // false.
  if (!refusal->held) throw cohort::file_error(path + ".lock", refusal->message, refusal->message);
  dialogs().message(this, QString::fromStdString(cohort::refused_by(path, *refusal, what)));
  return false;
}

template <class Record>
std::optional<typename cohort::cohort_session<Record>::shown_row> entry_screen<Record>::shown_student_or_say() {
  auto shown = session_.shown_student();
  if (!shown) dialogs().message(this, QString::fromUtf8(cohort::text::no_student));
  return shown;
}

template <class Record>
QPushButton* entry_screen<Record>::action_button(QWidget* parent, const char* name, const QString& caption,
                                                 const QString& hint, const student_action<Record>& action) {
  QPushButton* pressed = button(parent, name, caption, hint);
  if (!action) pressed->hide();
  return pressed;
}

template <class Record>
void entry_screen<Record>::run_student_action(const student_action<Record>& action) {
  if (!action) return;
  const auto shown = shown_student_or_say();
  if (!shown) return;
  // The reading comes from the control at this moment, so a change to it that is not yet recorded
  // is passed on too.
  guarded(this, [&] { action(this, {session_.work_folder(), shown->row, shown->admission_year, shown_kana()}); });
}

template <class Record>
std::string entry_screen<Record>::shown_kana() const {
  return personal_text(cohort::personal::kana);
}

template <class Record>
std::string entry_screen<Record>::personal_text(cohort::personal field) const {
  return bytes_of(personal_[field].control).value_or(std::string());
}

template <class Record>
bool entry_screen<Record>::settle_unsaved() {
  if (!session_.has_unsaved_recordings()) return true;
  switch (dialogs().confirm_keeping(this, QString::fromUtf8(cohort::text::unsaved_question))) {
    // Takes the caption of the loaded cohort and not the picker's text, which already names
    // another cohort when this is called from ComboBox1Change. A save that fails gives false, so
    // the user stays with the recordings in hand.
    case answer::yes: return save(session_.loaded() ? session_.loaded()->caption : std::string());
    case answer::no: return true;
    case answer::cancel: return false;
  }
  return false;
}

template <class Record>
void entry_screen<Record>::show_title() {
  // Built anew from the caption each time, so marks do not pile up. It has to be called after
  // whatever may change the view-only or the unsaved state. With both, the caption is followed by
  // "（閲覧のみ）（未保存）".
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
  // The base class rejects the dialog, which leads to done() and so gives up the lock. The result
  // is then the rejected one and not modal_result_closed, which the exit button gives.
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
  // Ctrl+Enter records from wherever the cursor is.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      (event->modifiers() & Qt::ControlModifier)) {
    // On the record controls eventFilter has already used the key up, so nothing is recorded
    // twice. This serves the other controls, such as the pickers of the top bar and the search
    // field.
    record_student();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace ui
