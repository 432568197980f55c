/*
 * Lets the user take over a cohort's lock in two steps: an offer beside the message passed in,
 * then a question naming the file and the holder's computer, user and time.
 */
#include "ui/cohort_lock.h"

#include <QString>
#include <ctime>

#include "cohort/platform/paths.h"
#include "cohort/platform/process.h"
#include "cohort/store/backups.h"
#include "cohort/text/messages.h"
#include "ui/dialogs.h"

namespace ui {

bool offer_to_break(QWidget* parent, cohort_lock& lock, const std::string& data_path, const std::string& message) {
  if (!dialogs().offer(parent, QString::fromStdString(message), QString::fromUtf8(cohort::text::break_lock_button)))
    return false;
  const cohort::lock_holder holder = lock.holder().value_or(cohort::lock_holder{});
  const bool here = cohort::same_host(holder.host, cohort::platform::host_name());
  // Age is weighed only for a holder on another computer, so the question is never told that a
  // lock of this computer is old.
  const bool old = !here && std::time(nullptr) - holder.taken > cohort::old_lock_seconds;
  const std::string file_name = cohort::platform::name_of(data_path);
  const std::string question = cohort::text::break_lock_question(
      file_name, holder.host.empty() ? "（不明）" : holder.host, holder.user.empty() ? "（不明）" : holder.user,
      holder.taken ? cohort::clock_text(cohort::local_clock(holder.taken)) : "（不明）", old);
  // No and Cancel both leave the lock as it was.
  if (dialogs().confirm(parent, QString::fromStdString(question)) != answer::yes) return false;
  if (lock.break_and_take(data_path)) return true;
  dialogs().message(parent, QString::fromUtf8(cohort::text::lock_not_broken));
  return false;
}

}  // namespace ui
