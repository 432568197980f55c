// The lock a screen holds beside a loaded cohort's data file, so that a
// second program instance, on this or another computer of a shared folder,
// opens the cohort for viewing only. The lock itself is the core's
// (cohort/store/locks.h); here is what the user is asked about it.
#pragma once

#include <string>

#include "cohort/store/locks.h"

class QWidget;

namespace ui {

using cohort_lock = cohort::file_lock;

// Shows `message` (the cohort opens view-only) with 「ロックを解除して
//開く」; when the user presses it and confirms on the holder's computer,
// user and time, breaks the lock and takes it. True when the lock is now
// this program's.
bool offer_to_break(QWidget* parent, cohort_lock& lock, const std::string& data_path, const std::string& message);

}  // namespace ui
