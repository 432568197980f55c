// The students of the national growth survey (発育状態調査): in each age and
// sex, the school's list of students in class and roster order, from which
// the survey's rule picks a starting number and every interval-th after it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "health/statistics.h"

namespace health {

struct sample_rule {
  int start = 1;             // the starting number, from 1
  int interval = 1;          // from 1
  std::optional<int> count;  // how many to take in each age and sex; nothing: to the list's end
};

// The positions (from 1) taken from a list of `size`: start, start +
// interval, ... With a count, the list is taken up again from its top until
// the count is reached, a position already taken giving way to the next one
// free; a list no longer than the count is taken whole.
std::vector<int> sample_positions(int size, const sample_rule& rule);

struct sampled_student {
  int age = 0;
  sex_column sex = sex_column::male;  // male or female
  int position = 0;                   // in the age and sex's list, from 1
  std::string folder, student_id, name, class_name, birth_month;  // UTF-8; "2013/05"
  double height = 0, weight = 0;       // cm, kg
  std::optional<double> sitting_height;  // cm, where measured
};

struct survey_sample {
  sample_rule rule;
  // By age, 男 before 女, each in list order.
  std::vector<sampled_student> students;
  struct list_size {
    int age = 0;
    sex_column sex = sex_column::male;
    int size = 0;
  };
  std::vector<list_size> lists;  // each age and sex that occurs, in the same order
};

// The lists hold the enrolled students aged 5 to 17, 男 or 女, measured for
// both height and weight in `academic_year`; those the checkup could not
// measure are left out before the picking. File errors arrive as
// cohort::file_error.
survey_sample draw_survey_sample(int academic_year, const std::vector<std::string>& folders, const sample_rule& rule);

}  // namespace health
