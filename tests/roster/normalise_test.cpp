#include "roster/normalise.h"

#include <gtest/gtest.h>

#include "roster/office_list.h"

namespace roster {
namespace {

TEST(BirthDates, EveryFormOfficesWriteBecomesOneForm) {
  const std::pair<const char*, const char*> cases[] = {
      {"2010/4/5", "2010/04/05"},       {"2010-04-05", "2010/04/05"},     {"2010.4.5", "2010/04/05"},
      {"20100405", "2010/04/05"},       {"２０１０／４／５", "2010/04/05"}, {"2010年4月5日", "2010/04/05"},
      {"H22.4.5", "2010/04/05"},        {"h22/04/05", "2010/04/05"},      {"平成22年4月5日", "2010/04/05"},
      {"R2.4.5", "2020/04/05"},         {"令和元年5月1日", "2019/05/01"}, {"S64.1.7", "1989/01/07"},
      {"40273", "2010/04/05"},          {"40273.0", "2010/04/05"},        {"2010-04-05 00:00:00", "2010/04/05"},
      {"2012/2/29", "2012/02/29"},      {" 2010/4/5 ", "2010/04/05"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(normalised_date(text), expected) << text;
}

TEST(BirthDates, TextsThatAreNoDayAreRefused) {
  for (const char* text : {"2010/2/30", "2011/2/29", "2010/13/1", "H22.4", "", "不明", "20101305", "12", "2010/4/5/6",
                           "H99.1.1", "12345678901234567890", "99999999999.0", "4027300"})
    EXPECT_EQ(normalised_date(text), std::nullopt) << text;
}

TEST(Readings, AnyKanaBecomesHiraganaWithOneWideSpace) {
  const std::pair<const char*, const char*> cases[] = {
      {"ヤマダ タロウ", "やまだ　たろう"},
      {"ﾔﾏﾀﾞ ﾀﾛｳ", "やまだ　たろう"},
      {"ﾊﾟﾋﾟﾌﾟ ｳﾞｧ", "ぱぴぷ　ゔぁ"},
      {"ﾂﾞｷ  ﾄﾞｳ", "づき　どう"},
      {"やまだ　たろう", "やまだ　たろう"},
      {" サトウ　　ハナコ ", "さとう　はなこ"},
      {"ｺｰﾀﾞ", "こーだ"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(normalised_kana(text), expected) << text;
}

TEST(Names, PartsAreJoinedByOneWideSpace) {
  EXPECT_EQ(normalised_name(" 山田  太郎"), "山田　太郎");
  EXPECT_EQ(normalised_name("佐藤　花子"), "佐藤　花子");
}

TEST(Sexes, OfficeFormsAreRead) {
  for (const char* text : {"男", "男子", "M", "1", "１"}) EXPECT_EQ(normalised_sex(text), "男") << text;
  for (const char* text : {"女", "女子", "F", "2"}) EXPECT_EQ(normalised_sex(text), "女") << text;
  for (const char* text : {"", "3", "不明"}) EXPECT_EQ(normalised_sex(text), std::nullopt) << text;
}

TEST(ClassNames, GradeAndClassMakeTheScreensName) {
  EXPECT_EQ(class_name_of("1", "2"), "1-2");
  EXPECT_EQ(class_name_of("１年", "３組"), "1-3");
  EXPECT_EQ(class_name_of("2", "A"), "2-A");
  EXPECT_EQ(class_name_of("", "3-1"), "3-1");
  EXPECT_EQ(class_name_of("3", "3-1"), "3-1");
}

TEST(Cp932, TheFirstCharacterWithoutAFormIsNamed) {
  EXPECT_EQ(first_non_cp932("山田"), std::nullopt);
  EXPECT_EQ(first_non_cp932("𠮷田"), "「𠮷」（U+20BB7）");
  EXPECT_EQ(first_non_cp932("髙橋"), std::nullopt);  // an IBM extension CP932 holds
}

TEST(Headings, VariantsNameTheirColumn) {
  const std::pair<const char*, column> cases[] = {
      {"学籍番号", column::student_id}, {"ＩＤ", column::student_id},   {"生徒番号", column::student_id},
      {"氏名", column::name},           {"名前", column::name},         {"フリガナ", column::kana},
      {"ふりがな", column::kana},       {"ﾖﾐ", column::kana},           {"性別", column::sex},
      {"生年月日", column::birth_date}, {"学年", column::grade},        {"組", column::class_name},
      {"クラス", column::class_name},   {"出席番号", column::number},   {"No.", column::number},
  };
  for (const auto& [heading, expected] : cases) EXPECT_EQ(column_of_heading(heading), expected) << heading;
  EXPECT_EQ(column_of_heading("住所"), std::nullopt);
}

}  // namespace
}  // namespace roster
