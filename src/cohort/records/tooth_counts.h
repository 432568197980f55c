// The seven tooth counts of a dental record, as the chart of 52 marks gives
// them, and as the record holds them. A tooth with any mark but empty and △
// is present; Ｃ is untreated, ○ treated, △ a lost permanent tooth; ／, ×
// and CO are present and sound. Marks compare as CP932 bytes.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "cohort/records/records.h"
#include "cohort/text/messages.h"

namespace cohort {

struct tooth_counts {
  int deci_present = 0, deci_untreated = 0, deci_treated = 0;
  int perm_present = 0, perm_untreated = 0, perm_treated = 0, perm_lost = 0;
  friend bool operator==(const tooth_counts&, const tooth_counts&) = default;
};

// Each count with the name of the record field that holds it, in field order.
struct tooth_count_field {
  const char* name;
  int tooth_counts::*count;
};
inline constexpr std::array<tooth_count_field, 7> tooth_count_fields = {{
    {"deci_present", &tooth_counts::deci_present},
    {"deci_untreated", &tooth_counts::deci_untreated},
    {"deci_treated", &tooth_counts::deci_treated},
    {"perm_present", &tooth_counts::perm_present},
    {"perm_untreated", &tooth_counts::perm_untreated},
    {"perm_treated", &tooth_counts::perm_treated},
    {"perm_lost", &tooth_counts::perm_lost},
}};

// The marks the counts are read from, as CP932 bytes.
struct tooth_mark_bytes {
  std::string untreated, treated, lost, observed;
};
const tooth_mark_bytes& tooth_marks_cp932();

tooth_counts counts_from_chart(const t_sika& record);

// The count at `count` (an index into tooth_count_fields) as the record
// holds it: plain ASCII digits, at most six; nothing for any other text.
std::optional<int> recorded_count(const t_sika& record, std::size_t count);

// The counts the record holds; nothing when one of them does not read as
// recorded_count reads it.
std::optional<tooth_counts> recorded_counts(const t_sika& record);

// True when the record's counts are the chart's.
bool counts_agree_with_chart(const t_sika& record);

// Asked before recording counts that are not the chart's (UTF-8): each such
// count with the chart's figure; nothing when they agree or are left empty.
std::optional<recording_question> counts_question(const t_sika& record);

// The count fields (record field numbers, in field order) whose text is not
// the chart's count: each one to mark on the screen.
std::vector<int> counts_disagreeing_with_chart(const t_sika& record);

// Puts the counts into the record's seven count fields as decimal text.
void write_counts(t_sika& record, const tooth_counts& counts);

}  // namespace cohort
