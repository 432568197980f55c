#include "cohort/store/working_folder.h"

#include "cohort/records/calendar.h"
#include "cohort/records/records.h"
#include "cohort/store/files.h"
#include "cohort/text/codec.h"
#include "cohort/text/text.h"

namespace cohort {

std::optional<std::string> name_part(std::string_view bytes) {
  auto utf8 = from_cp932(bytes);
  if (!utf8 || utf8->find_first_of(std::string_view("/\\\0", 3)) != std::string::npos) return std::nullopt;
  return utf8;
}

std::string nendo_of(std::string_view cohort_caption) {
  std::string nendo;
  mid_part(cohort_caption, 5, 2, nendo);
  return nendo;
}

std::string class_txt_path(const std::string& folder) { return resolve_path(folder, "Class.TXT"); }

std::string roster_path(const std::string& folder, std::string_view nendo) {
  const auto part = name_part(nendo);
  if (!part || folder.empty()) return {};
  return resolve_path(folder, "class/入学" + *part + ".CSV");
}

std::vector<std::string> offered_cohorts(const std::string& folder, int academic_year) {
  const auto next = cohort_caption(academic_year);
  std::vector<std::string> offered;
  for (const std::string& caption : cohort_picker_captions())
    if (caption == next || file_readable(roster_path(folder, nendo_of(cp932(caption))))) offered.push_back(caption);
  return offered;
}

std::string class_list_path(const std::string& folder, std::string_view class_name) {
  const auto part = name_part(class_name);
  if (!part || folder.empty()) return {};
  return resolve_path(folder, "class/" + *part + ".CSV");
}

template <class Record>
std::string data_path(const std::string& folder, std::string_view nendo) {
  const auto part = name_part(nendo);
  if (!part || folder.empty()) return {};
  return resolve_path(folder, Record::kind.data_file_prefix + *part + ".CSV");
}

std::string beside_path(const std::string& folder, std::string_view nendo) {
  const auto part = name_part(nendo);
  if (!part || folder.empty()) return {};
  return resolve_path(folder, "追記" + *part + ".CSV");
}

template std::string data_path<t_sokutei>(const std::string&, std::string_view);
template std::string data_path<t_sika>(const std::string&, std::string_view);

}  // namespace cohort
