// A picker offers its list's items; one of a fixed width stands as tall as
// a picker that measured its items for its size hints.
#include <QComboBox>
#include <QWidget>
#include <gtest/gtest.h>

#include "cohort/records/field_tables.h"
#include "ui/widgets.h"

namespace {

std::vector<std::string> texts_of(const QComboBox* picker) {
  std::vector<std::string> texts;
  for (int i = 0; i < picker->count(); ++i) texts.push_back(picker->itemText(i).toStdString());
  return texts;
}

TEST(Picker, AFixedWidthPickerOffersItsListAndIsAsTallAsAMeasuringOne) {
  namespace lists = cohort::field_tables;
  for (const cohort::item_list items : {cohort::item_list(lists::urine), cohort::item_list(lists::permanent_marks),
                                        cohort::item_list(lists::vision)}) {
    const std::vector<std::string> offered(items.begin(), items.end());
    QWidget parent;
    QComboBox* fixed = ui::picker(&parent, "fixed", items, 40);
    QComboBox* measuring = ui::picker(&parent, "measuring", items, 0);
    parent.show();
    EXPECT_EQ(texts_of(fixed), offered);
    EXPECT_EQ(texts_of(measuring), offered);
    EXPECT_EQ(fixed->width(), 40);
    EXPECT_EQ(fixed->sizeHint().height(), measuring->sizeHint().height()) << offered[1];
    EXPECT_EQ(fixed->minimumSizeHint().height(), measuring->minimumSizeHint().height()) << offered[1];
    // Pickers of one list hold their items apart: refilling one leaves the other's.
    ui::set_items(measuring, {"1-1", "1-2"});
    EXPECT_EQ(texts_of(measuring), (std::vector<std::string>{"1-1", "1-2"}));
    EXPECT_EQ(texts_of(fixed), offered);
  }
}

}  // namespace
