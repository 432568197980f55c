// The data list: lines kept as bytes, the widest line found from the bytes,
// and rows that paint only the part of their line in view.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QImage>
#include <QListView>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <memory>

#include "cohort/text/codec.h"
#include "ui/line_list.h"
#include "ui/widgets.h"

namespace {

// Lines whose widths the bytes alone must not get wrong.
std::vector<std::string> awkward_lines() {
  return {
      cohort::cp932("1001,在学,,,2-1,1-1,山田太郎,男,2010/01/01,,0,0,0,0,,／,／,／,○,Ｃ,△"),
      std::string(300, 'W'),  // wide ASCII, the widest of all
      cohort::cp932("ｶﾀｶﾅ,half-width,ﾃｽﾄ") + std::string(40, 'i'),
      std::string("bad \x81\x0A lead and trail \xFD\xFE\xFF end"),  // no CP932 form
      std::string("lead byte last \x82"),
      cohort::cp932(std::string(120, ',') + "歯石あり"),
      std::string(9000, '1'),  // shown cut short
      "",
  };
}

struct shown_list {
  explicit shown_list(const std::vector<std::string>& lines) : view(ui::line_list(nullptr, QStringLiteral("ListBox2"))) {
    view->setFont(ui::form_font("ＭＳ Ｐゴシック", 13));
    view->resize(420, 160);
    ui::set_lines(view.get(), lines);
    extent = ui::fit_horizontal_extent(view.get());
    view->show();
    QCoreApplication::processEvents();
  }
  QImage shot() {
    QCoreApplication::processEvents();
    return view->viewport()->grab().toImage();
  }
  std::unique_ptr<QListView> view;
  int extent = 0;
};

TEST(DataList, KeepsEachLinesBytesAndMeasuresTheWidestShownLineExactly) {
  const auto lines = awkward_lines();
  shown_list list(lines);
  const QAbstractItemModel* model = list.view->model();
  ASSERT_EQ(model->rowCount(), static_cast<int>(lines.size()));
  // Measured in the font the list draws its lines in.
  const QFontMetrics metrics(ui::unshaped(list.view->font()));
  auto widest_shown = [&] {
    int widest = 0;
    for (int row = 0; row < model->rowCount(); ++row)
      widest = std::max(widest, metrics.horizontalAdvance(model->index(row, 0).data().toString()));
    return widest;
  };
  for (int row = 0; row < model->rowCount(); ++row)
    EXPECT_EQ(model->index(row, 0).data(ui::item_bytes_role).toByteArray().toStdString(), lines[row]) << row;
  EXPECT_EQ(model->index(6, 0).data().toString().size(), ui::longest_shown_line + 1);
  EXPECT_EQ(list.extent, widest_shown());
  EXPECT_EQ(list.view->property("horizontalExtent").toInt(), list.extent);

  // Without the line cut short, the widest is the wide ASCII one; a line
  // replaced by a wider one takes its place, with its own bytes.
  ui::replace_line(list.view.get(), 7, "short");
  EXPECT_EQ(ui::fit_horizontal_extent(list.view.get()), metrics.horizontalAdvance(QString(300, QLatin1Char('W'))));
  const std::string wider = cohort::cp932("歯石あり,") + std::string(300, 'W');
  ui::replace_line(list.view.get(), 3, wider);
  EXPECT_EQ(model->index(2, 0).data(ui::item_bytes_role).toByteArray().toStdString(), wider);
  EXPECT_EQ(ui::fit_horizontal_extent(list.view.get()), widest_shown());
  EXPECT_EQ(widest_shown(), metrics.horizontalAdvance(model->index(2, 0).data().toString()));
}

// Scrolled anywhere, the rows look as they would with every line drawn
// whole, the chosen one too.
TEST(DataList, RowsScrolledAnywherePaintAsWholeLines) {
  shown_list list(awkward_lines());
  list.view->setFocus();
  list.view->setCurrentIndex(list.view->model()->index(6, 0));
  QScrollBar* sideways = list.view->horizontalScrollBar();
  ASSERT_GT(sideways->maximum(), 0);
  for (const int at : {0, 37, sideways->maximum() / 2, sideways->maximum()}) {
    sideways->setValue(at);
    list.view->setItemDelegate(new ui::visible_part_delegate(list.view.get()));
    const QImage cut = list.shot();
    list.view->setItemDelegate(new QStyledItemDelegate(list.view.get()));
    const QImage whole = list.shot();
    EXPECT_TRUE(cut == whole) << "scrolled to " << at;
  }
}

}  // namespace
