// The main menu: the measurement date and the two entry screens. It owns the
// session of both screens, which lives for the whole run and outlives every
// opening of a screen.
#pragma once

#include <QDateEdit>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <optional>
#include <string>

#include "dental/SikaImp.h"
#include "measurement/SokuteiImp.h"

class TForm1 : public QWidget {
 public:
  explicit TForm1(QWidget* parent = nullptr);

  void Button1Click();  // 身体計測入力
  void Button3Click();  // 歯科検診入力
  void BitBtnStatisticsClick();  // 保健統計
  void Button2Click();  // 終了
  void ButtonAboutClick();  // バージョン情報
  void Button4Click();  // バックアップ
  void PrintButtonClick();  // 帳票印刷
  void ButtonStudentsClick();  // 名簿
  void ButtonFollowupClick();  // 受診報告
  void ButtonFindingsClick();  // 学校医所見（クラス別）

  // When the working folder lacks what the entry screens need: says what,
  // and offers the students window or a copy of the sample school. True
  // when nothing is missing.
  bool school_files_ready();

  // Builds and draws each entry screen once, unseen: the first opening then
  // finds the fonts loaded, the glyphs drawn and the style's caches filled,
  // and answers as fast as the ones after it.
  void prepare_screens();
  // Calls prepare_screens once the menu has first been painted: the menu
  // shows without waiting, and the screens are ready before a click.
  void prepare_screens_once_shown() { prepare_when_painted_ = true; }

  QDateEdit* DateTimePicker1;
  measurement_session& measurement() { return measurement_; }
  dental_session& dental() { return dental_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  template <class Screen, class Session>
  void open_screen(Screen* screen, Session& session);
  // The working folder, or nothing after the error box said it has gone.
  std::optional<std::string> working_folder();

  measurement_session measurement_;
  dental_session dental_;
  bool prepare_when_painted_ = false;
};

inline QPointer<TForm1> Form1;
