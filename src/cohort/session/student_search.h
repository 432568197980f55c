// Finding a student of the loaded cohort by what the user types: an ID, or
// part of a name or its reading. Hiragana and katakana (also half-width),
// full- and half-width letters and digits match each other; letter case and
// spaces of either width do not matter.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cohort {

// One class list as read: the class name and its lines (CP932).
struct class_list {
  std::string class_name;
  std::vector<std::string> lines;
};

// The class lists of the named classes (CP932 names) in the working folder;
// a class whose list is missing, unreadable or outside the folder is left out.
std::vector<class_list> read_class_lists(const std::string& folder, const std::vector<std::string>& class_names);

// A student found, with what choosing them shows. Texts are CP932.
struct found_student {
  std::string class_name;
  int number = 0;  // the line of the class list (from 1), as the student picker counts
  std::string student_id;
  std::string name;
  std::string line;  // the class-list line, exactly as the student picker holds it
  friend bool operator==(const found_student&, const found_student&) = default;
};

// How a student of a class list is shown in the student picker and the
// search list: "2-1  3番  山田太郎" (class, line of the list from 1, name;
// CP932). An empty line shows empty.
std::string student_caption(std::string_view class_name, int number, std::string_view line);
// The captions of a class list's lines, in its order.
std::vector<std::string> student_captions(std::string_view class_name, const std::vector<std::string>& lines);

// The classes (CP932 names) whose list holds a student of the roster (CP932
// lines): the cohort's classes as the class lists stand now, whatever date
// the screen records with, school year by school year in the order of the
// numbers in their names. Every class as given when no list holds one (an
// old cohort, or no class lists yet).
std::vector<std::string> classes_of_cohort(const std::vector<std::string>& classes, const std::vector<class_list>& lists,
                                           const std::vector<std::string>& roster_lines);

// The form texts are compared in (UTF-8): katakana become hiragana,
// half-width katakana full hiragana with their voicing marks joined,
// full-width ASCII becomes ASCII in lower case, spaces are dropped.
std::string search_key(std::string_view utf8);

// The students of one cohort that a search can find: every line of the given
// class lists whose ID is on the cohort's roster. A roster student in no class
// list has no line to show and is not offered.
class student_finder {
 public:
  student_finder() = default;
  student_finder(const std::vector<class_list>& classes, const std::vector<std::string>& roster_lines);

  // The students whose ID, name or reading (class list or roster) contains
  // the typed text (UTF-8). Exact IDs come first, then class-list order.
  // Text that folds to nothing finds no one.
  std::vector<found_student> find(std::string_view typed) const;

  bool empty() const { return students_.empty(); }

 private:
  struct candidate {
    found_student student;
    std::string id_key;
    std::vector<std::string> keys;
  };
  std::vector<candidate> students_;
};

}  // namespace cohort
