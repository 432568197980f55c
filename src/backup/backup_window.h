// The backups of a data file, newest first, with their moment, size and
// number of students; one of them can be put back in place of the data
// file, whose current bytes are kept as a backup first.
#pragma once

#include <QDialog>
#include <vector>

#include "cohort/store/backups.h"

class QComboBox;
class QListWidget;
class QPushButton;

namespace backup {

class BackupWindow : public QDialog {
 public:
  explicit BackupWindow(QWidget* parent = nullptr);

  void ComboBox1Change();  // a data file chosen
  void BitBtn1Click();     // 復元
  void BitBtn2Click();     // 閉じる

 private:
  void show_files();
  void show_backups();

  std::string work_folder_;
  QComboBox* file_picker_;
  QListWidget* backup_list_;
  QPushButton* restore_button_;
  std::vector<cohort::backup_entry> backups_;
};

}  // namespace backup
