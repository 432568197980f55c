// Compiled by the FieldNames tests, never linked: code that names a record
// field the table lacks must not compile.
#include "cohort/records/records.h"

#ifdef UNKNOWN_NAME
constexpr int probe = cohort::field_no<cohort::t_sika>("perm_ur_9");
#else
constexpr int probe = cohort::field_no<cohort::t_sika>("perm_ur_8");
#endif
static_assert(probe == cohort::t_sika::first_tooth);
