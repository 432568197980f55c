/*
 * Runs the same checks on a table of student rows for two record types: what a row formats to as a
 * comma-separated line, and what that line gives when it is read back. The fixture fills records
 * with texts that name their own row, year and field, so a value in the wrong place shows as a
 * mismatch. Expectations that differ between the record types come from layout<Record>, which
 * keeps the test bodies common. The last test stands apart and checks which status texts count as
 * having left.
 */
#include "cohort/records/cohort_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "cohort/records/records.h"
#include "cohort/text/codec.h"
#include "record_layout.h"

namespace cohort {
namespace {

using testing::layout;

template <class Record>
class CohortTable : public ::testing::Test {
 protected:
  static constexpr int last = Record::field_count - 1;
  // GoogleTest builds a new fixture object for each test, so rows filled in one test never reach
  // another.
  std::unique_ptr<t_nendo_tab<Record>> table = std::make_unique<t_nendo_tab<Record>>();

  // A value unique to every place of a row, some of them Shift-JIS.
  static std::string value(int row, int year, int f) {
    // Row 7, year 2, field 3 gives 値7.2.3 and field 4 gives v7.2.4. Without the dots, row 1, year
    // 1, field 11 and row 11, year 1, field 1 would both read v1111.
    return (f % 3 == 0 ? cp932("値") : std::string("v")) + std::to_string(row) + "." + std::to_string(year) + "." +
           std::to_string(f);
  }
  void fill_row(int row) {
    roster_row columns;
    // Like value(), these texts hold no comma, which would split one column into two when the line
    // is read back.
    for (int c = 0; c < roster_column_count; ++c) columns[c] = "r" + std::to_string(row) + cp932("列") + std::to_string(c);
    table->set_roster(row, columns);
    for (int year = 1; year <= school_years; ++year) {
      Record record;
      for (int f = 0; f <= last; ++f) record.field[f] = value(row, year, f);
      table->set_record(row, year, record);
    }
  }
  struct parsed {
    roster_row roster;
    std::array<Record, school_years> years;
  };
  static parsed parse(std::string_view line, int only_school_year = 0) {
    parsed p;
    // The marker tells a field the parser skipped from one it set to the empty string.
    for (auto& year : p.years) year.field.fill("untouched");
    parse_data_line(line, p.roster, p.years, only_school_year);
    return p;
  }
};

using Records = ::testing::Types<t_sokutei, t_sika>;
// Each TYPED_TEST runs once per record type. Its fixture is a dependent base there, so members are
// reached through this-> or TestFixture::.
TYPED_TEST_SUITE(CohortTable, Records);

TYPED_TEST(CohortTable, ClearedRowsHoldTheDefaultsAndFormatToTheEmptyRowLine) {
  using Record = TypeParam;
  const auto expected = layout<Record>::defaults();
  // The size has to match first: std::equal below takes its length from the first range alone and
  // would read past the end of a shorter second one.
  ASSERT_EQ(expected.size(), static_cast<std::size_t>(Record::field_count));
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), Record::defaults().begin()));

  // Filled first, so that the clearing has something to remove.
  this->fill_row(1);
  this->fill_row(550);
  clear_cohort_table(*this->table);
  for (int row : {1, 550}) {
    for (const auto& column : this->table->roster(row)) EXPECT_EQ(column, "");
    for (int year = 1; year <= school_years; ++year) EXPECT_EQ(this->table->record(row, year).field, Record::defaults());
  }

  const std::string line = format_data_line(*this->table, 550);
  EXPECT_EQ(line.size(), layout<Record>::empty_row_bytes);
  EXPECT_EQ(static_cast<std::size_t>(std::count(line.begin(), line.end(), ',')), layout<Record>::commas);
  EXPECT_TRUE(line.starts_with(",,,,,,,,,"));
  std::string block;
  for (const auto& value : expected) block += value + ",";
  // Nine empty roster columns give nine commas, then come four years of n defaults. The last block
  // drops its final comma, so the 9 + 4n fields are parted by 8 + 4n commas.
  EXPECT_EQ(line, ",,,,,,,,," + block + block + block + block.substr(0, block.size() - 1));
}

TYPED_TEST(CohortTable, AFormattedLineReadsBackEveryFieldInItsPlace) {
  using Record = TypeParam;
  constexpr int n = Record::field_count;
  this->fill_row(7);
  const std::string line = format_data_line(*this->table, 7);

  // Field f of school year y stands at place 9 + (y-1)*n + f of the line.
  std::vector<std::string> fields;
  // The line is split by hand here, so the check of the format does not lean on the parser that is
  // checked further down.
  for (std::size_t start = 0;;) {
    const auto comma = line.find(',', start);
    // At the last field comma is npos, and npos - start exceeds what is left, so substr stops at
    // the end of the line. An empty last field is still pushed.
    fields.push_back(line.substr(start, comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // Stops the test on a wrong count, because the loops below index fields without a bounds check.
  ASSERT_EQ(fields.size(), static_cast<std::size_t>(roster_column_count + school_years * n));
  for (int c = 0; c < roster_column_count; ++c) EXPECT_EQ(fields[c], this->table->roster(7)[c]);
  for (int year = 1; year <= school_years; ++year)
    for (int f = 0; f < n; ++f) EXPECT_EQ(fields[9 + (year - 1) * n + f], this->value(7, year, f));

  const auto back = this->parse(line);
  EXPECT_EQ(back.roster, this->table->roster(7));
  for (int year = 1; year <= school_years; ++year) EXPECT_EQ(back.years[year - 1].field, this->table->record(7, year).field);

  // Empty values read back empty, in their places too.
  clear_cohort_table(*this->table);
  auto record = this->table->record(7, 2);
  // One marked field behind nine empty roster columns: a parser that folded runs of commas into
  // one would put the x in another place.
  record.field[3] = "x";
  this->table->set_record(7, 2, record);
  const auto sparse = this->parse(format_data_line(*this->table, 7));
  for (int year = 1; year <= school_years; ++year) EXPECT_EQ(sparse.years[year - 1].field, this->table->record(7, year).field);
}

TYPED_TEST(CohortTable, AnEmptyLineEmptiesEveryField) {
  // An empty line yields empty strings and not Record::defaults(); the defaults belong to rows
  // that were cleared.
  const auto back = this->parse("");
  for (const auto& column : back.roster) EXPECT_EQ(column, "");
  for (const auto& year : back.years)
    for (const auto& field : year.field) EXPECT_EQ(field, "");
}

TYPED_TEST(CohortTable, FieldsAfterTheLastOneAreIgnored) {
  this->fill_row(3);
  const std::string line = format_data_line(*this->table, 3);
  // Here a comma follows the last field of the last year, so that field must end at it even in a
  // record whose last field takes an unfinished rest.
  const auto back = this->parse(line + ",extra," + cp932("余分") + ",");
  EXPECT_EQ(back.roster, this->table->roster(3));
  for (int year = 1; year <= school_years; ++year) EXPECT_EQ(back.years[year - 1].field, this->table->record(3, year).field);
}

// A line that ends after the last field of school year 1, without a comma:
// which last fields take that rest is what tells the two records apart.
TYPED_TEST(CohortTable, AShortLineGivesTheRestOnlyToTheLastFieldsThatTakeIt) {
  constexpr int last = TestFixture::last;
  std::string line = "1,2,3,4,5,6,7,8,9";
  for (int f = 0; f <= last; ++f) line += ",a" + std::to_string(f);
  const auto back = this->parse(line);
  EXPECT_EQ(back.roster, (roster_row{"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
  for (int year = 1; year <= school_years; ++year) {
    for (int f = 0; f < last; ++f) EXPECT_EQ(back.years[year - 1].field[f], year == 1 ? "a" + std::to_string(f) : "") << year << " " << f;
    const bool takes_rest = layout<TypeParam>::last_field_takes_rest(year);
    // The rest is not used up by the year that reads it: each year whose last field takes it gets
    // the same text, even a year the line never reached.
    EXPECT_EQ(back.years[year - 1].field[last], takes_rest ? "a" + std::to_string(last) : "") << year;
  }
}

// One school year read alone is what the whole line gives it, full or cut
// short; the other years are not touched.
TYPED_TEST(CohortTable, OneSchoolYearReadsAsInTheWholeLine) {
  this->fill_row(4);
  std::string shortened = "1,2,3,4,5,6,7,8,9";
  for (int f = 0; f <= TestFixture::last; ++f) shortened += ",a" + std::to_string(f);
  // Cut inside school year 3: the years before it are passed over by their commas.
  const std::string formatted = format_data_line(*this->table, 4);
  // Field k starts after k commas, so passing 9 + 2n + 2 of them leads to field 2 of year 3. The
  // substr below keeps one byte more, the v of v4.3.2.
  std::size_t inside_year_3 = 0;
  for (int comma = 0; comma < roster_column_count + 2 * TypeParam::field_count + 2; ++comma)
    inside_year_3 = formatted.find(',', inside_year_3) + 1;
  for (const std::string& line : {formatted, shortened, formatted.substr(0, inside_year_3 + 1),
                                  std::string("1,2,3,4,5,6,7,8,9")}) {
    const auto whole = this->parse(line);
    for (int only = 1; only <= school_years; ++only) {
      const auto alone = this->parse(line, only);
      // The roster is read in full whichever year is asked for.
      EXPECT_EQ(alone.roster, whole.roster);
      for (int year = 1; year <= school_years; ++year)
        if (year == only) EXPECT_EQ(alone.years[year - 1].field, whole.years[year - 1].field) << only;
        else EXPECT_EQ(alone.years[year - 1].field[0], "untouched") << only << " " << year;
    }
  }
}

TYPED_TEST(CohortTable, ParsingFillsOnlyTheRowsOfTheRoster) {
  clear_cohort_table(*this->table);
  this->fill_row(1);
  this->fill_row(2);
  // Row 2 is given twice so that row 3 would visibly fill if the count of 2 passed below were
  // ignored.
  const std::vector<std::string> lines = {format_data_line(*this->table, 1), format_data_line(*this->table, 2),
                                          format_data_line(*this->table, 2)};
  auto fresh = std::make_unique<t_nendo_tab<TypeParam>>();
  // Parsing leaves row 3 alone, so the defaults expected there come from this clearing.
  clear_cohort_table(*fresh);
  parse_data_lines(*fresh, lines, 2);
  EXPECT_EQ(fresh->roster(1), this->table->roster(1));
  EXPECT_EQ(fresh->record(2, 4).field, this->table->record(2, 4).field);
  for (const auto& column : fresh->roster(3)) EXPECT_EQ(column, "");
  EXPECT_EQ(fresh->record(3, 1).field, TypeParam::defaults());
}

// A row is kept as a line: one already in the formatted layout is kept byte
// for byte, any other as its fields format; either way the row reads the
// fields that the parse into strings gives.
TYPED_TEST(CohortTable, ARowKeepsEveryLineInItsFormattedLayout) {
  this->fill_row(4);
  const std::string formatted = format_data_line(*this->table, 4);
  const struct {
    const char* why;
    std::string line;
  } cases[] = {
      {"formatted", formatted},
      {"fields after the last", formatted + ",extra," + cp932("余分")},
      {"a comma at the end", formatted + ","},
      {"short", "1,2,3,4,5,6,7,8,9,a,b"},
      {"no comma", "abc"},
      {"empty", ""},
  };
  for (const auto& c : cases) {
    const auto expected = this->parse(c.line);
    // Row 9 takes all the cases in turn, so each parse also has to replace whatever the case
    // before it left there.
    this->table->parse(9, c.line);
    EXPECT_EQ(this->table->roster(9), expected.roster) << c.why;
    std::string joined;
    for (const auto& column : expected.roster) joined += column + ",";
    for (int year = 1; year <= school_years; ++year) {
      EXPECT_EQ(this->table->record(9, year).field, expected.years[year - 1].field) << c.why << " " << year;
      for (const auto& field : expected.years[year - 1].field) joined += field + ",";
    }
    // Each field added a comma, the last one too, but a formatted line ends without one. For the
    // empty input this leaves 8 + 4n commas.
    joined.pop_back();
    EXPECT_EQ(this->table->line(9), joined) << c.why;
  }
  EXPECT_EQ(this->table->line(4), formatted);
}

TYPED_TEST(CohortTable, RecordingAYearChangesOnlyItsPlaceInTheRow) {
  constexpr int last = TestFixture::last;
  this->fill_row(6);
  this->fill_row(7);
  const auto before = this->parse(this->table->line(6));
  const std::string neighbour = this->table->line(7);
  auto changed = this->table->record(6, 3);
  // The first field grows from 7 bytes to 8 and the last shrinks to none. Year 3 thus takes up
  // less of the line, and year 4 behind it has to move up unchanged.
  changed.field[0] = cp932("新しい値");
  changed.field[last] = "";
  this->table->set_record(6, 3, changed);
  const auto after = this->parse(this->table->line(6));
  EXPECT_EQ(after.roster, before.roster);
  for (int year = 1; year <= school_years; ++year)
    EXPECT_EQ(after.years[year - 1].field, year == 3 ? changed.field : before.years[year - 1].field) << year;
  EXPECT_EQ(this->table->record(6, 3).field, changed.field);

  // The roster columns stand before all the years, so a longer or shorter name shifts every record
  // of the row; year 3 must still read as it was set.
  roster_row columns = this->table->roster(6);
  columns[name] = cp932("山田花子");
  this->table->set_roster(6, columns);
  EXPECT_EQ(this->table->roster(6), columns);
  EXPECT_EQ(this->table->record(6, 3).field, changed.field);
  EXPECT_EQ(this->table->line(7), neighbour);
}

// The status field keeps a date after the status; the counts go by the status.
TEST(Status, LeaversAndStudentsKeptBackInAnotherCohortAreNotCounted) {
  // A date decides nothing by itself: 転入 is false with and without one, while 転出 is true without
  // any. An empty status counts as present.
  const std::pair<const char*, bool> cases[] = {
      {"在学", false},          {"転入 2027/04/05", false}, {"転入", false},         {"", false},
      {"退学 2027/05/10", true}, {"転出", true},            {"原級留置 2027/04/01", true},
  };
  // The status is converted because the function is given Shift-JIS; the failure message prints
  // the text as written in the table.
  for (const auto& [status, left] : cases) EXPECT_EQ(has_left(cp932(status)), left) << status;
}

}  // namespace
}  // namespace cohort
