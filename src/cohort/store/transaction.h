// One change to the working folder, whole or not at all. Its locks are
// taken and what it writes read and planned before it starts (cohort/
// locks.h). Then every new file is written as a flushed temporary beside
// its target and a backup is kept of every file it replaces; a journal in
// the working folder (".norvane-journal-<computer>~<pid>-<n>") names each
// step: moves, and temporary -> target with size, hash and backup; only
// then are the steps carried out, and the journal removed. A change left
// half done by a writer that is gone is finished or undone by whoever next
// opens the folder (recover_changes), before anything reads it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cohort/store/backups.h"
#include "cohort/store/files.h"
#include "cohort/store/locks.h"

namespace cohort {

// A change that stopped after some of its steps were carried out and
// could not all be put back: its journal stays for the next opening.
class change_left_half_done : public file_error {
 public:
  using file_error::file_error;
};

class transaction {
 public:
  // `name` says what the change is, for the messages of a recovery
  // ("名簿の取り込み（令和09年度）").
  transaction(std::string work_folder, std::string name);

  // The file will hold `bytes`; what it held is kept as a backup.
  void replace(const std::string& path, std::string bytes);
  // The file goes, kept as a backup, before anything moves or is written.
  void remove(const std::string& path);
  // The file moves to `to` (made with its folders) before any file is
  // written; `to` must not exist, or be removed by the change.
  void move(const std::string& from, const std::string& to);
  // The locks the change holds (guarded paths), for a recovery to take.
  void held_lock(const std::string& guarded_path);

  // Carries the change out; the backups kept, in the order planned. A
  // failure before any step is carried out leaves the folder as it was
  // and throws file_error; one after is undone, or throws
  // change_left_half_done when it cannot be.
  std::vector<std::string> commit(const clock_time& now);

 private:
  struct install {
    std::string target;
    std::string bytes;
  };
  std::string folder_;
  std::string name_;
  std::vector<install> installs_;
  std::vector<std::pair<std::string, std::string>> moves_;
  std::vector<std::string> removals_;
  std::vector<std::string> locks_;
};

// What a recovery did, one message a change, for the user.
struct recovery {
  std::vector<std::string> messages;
  // A half-done change that could not be finished nor undone (a folder
  // that cannot be written): nothing may read the folder.
  bool blocked = false;
};

// Finishes or undoes every change whose journal lies in the working folder
// and whose writer is gone. Never throws.
recovery recover_changes(const std::string& work_folder);

// For tests and the attack scripts: called after each step of a commit
// with the step's name ("temporaries", "journal", "move 1", "install 2",
// "done"); it may throw to stop the commit there as a kill would.
void set_step_hook(std::function<void(const std::string& step)> hook);

}  // namespace cohort
