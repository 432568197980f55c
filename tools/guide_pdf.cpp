// guide-pdf GUIDE.md OUT.pdf
//
// Prints the user guide's Markdown on A4 pages: images are found beside the
// .md file and shrunk to the text width, the text is set in an IPA font that
// the PDF embeds, and every page carries its number at the foot.

#include <QAbstractTextDocumentLayout>
#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QTextLayout>
#include <QTextTable>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr int resolution = 300;          // dots per inch of the page layout
constexpr double screen_dpi = 96;         // a screenshot's pixels, at their size on a screen
// What QTextDocument::print leaves around the text: 2 cm in screen pixels,
// which the layout scales to the page's resolution as it does all lengths.
constexpr int document_margin = static_cast<int>(2 / 2.54 * screen_dpi);
constexpr double picture_scale = 0.8;     // screenshots a little smaller than on the screen

int fail(const char* what, const QString& detail) {
  std::fprintf(stderr, "guide-pdf: %s: %s\n", what, qPrintable(detail));
  return 1;
}

// Sets every image to a fixed share of its screen size on paper, shrunk to the text width
// when wider; sizes are in screen pixels, which the printing scales to the
// page's resolution. Returns the names of images that could not be read.
QStringList size_images(QTextDocument& doc, double text_width) {
  struct placed {
    int position;
    int length;
    QTextImageFormat format;
  };
  std::vector<placed> images;
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (fragment.isValid() && fragment.charFormat().isImageFormat())
        images.push_back({fragment.position(), fragment.length(), fragment.charFormat().toImageFormat()});
    }
  QStringList missing;
  for (placed& image : images) {
    const QVariant resource = doc.resource(QTextDocument::ImageResource, QUrl(image.format.name()));
    const QImage picture = resource.value<QImage>();
    if (picture.isNull()) {
      missing << image.format.name();
      continue;
    }
    // Printing works on a copy of the document, which keeps added resources
    // but not the ones loaded from the base URL.
    doc.addResource(QTextDocument::ImageResource, QUrl(image.format.name()), picture);
    const double width = std::min<double>(picture.width() * picture_scale, text_width);
    image.format.setWidth(width);
    image.format.setHeight(width * picture.height() / picture.width());
    QTextCursor cursor(&doc);
    cursor.setPosition(image.position);
    cursor.setPosition(image.position + image.length, QTextCursor::KeepAnchor);
    cursor.setCharFormat(image.format);
  }
  return missing;
}

// Room above headings and between paragraphs, and code in IPAGothic, whose
// Latin and Japanese letters are both of fixed width.
void set_spacing_and_code_font(QTextDocument& doc) {
  const QString fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
  QTextCursor cursor(&doc);
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    QTextBlockFormat format = block.blockFormat();
    const int level = format.headingLevel();
    format.setTopMargin(level == 1 ? 0 : level == 2 ? 18 : level > 2 ? 10 : format.topMargin());
    format.setBottomMargin(level > 0 ? 6 : 4);
    cursor.setPosition(block.position());
    cursor.setBlockFormat(format);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      const QStringList families = fragment.charFormat().fontFamilies().toStringList();
      if (!fragment.charFormat().fontFixedPitch() && !families.contains(fixed)) continue;
      QTextCharFormat code = fragment.charFormat();
      code.setFontFamilies(QStringList{QStringLiteral("IPAGothic")});
      cursor.setPosition(fragment.position());
      cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
      cursor.setCharFormat(code);
    }
  }
}

// Tables with room in their cells and thin grey rules.
void style_tables(QTextDocument& doc) {
  for (QTextFrame* frame : doc.rootFrame()->childFrames()) {
    auto* table = qobject_cast<QTextTable*>(frame);
    if (!table) continue;
    QTextTableFormat format = table->format();
    format.setCellPadding(3);
    format.setCellSpacing(0);
    format.setBorder(1);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderBrush(QColor(150, 150, 150));
    format.setBorderCollapse(true);
    table->setFormat(format);
  }
}

// A heading in the last few centimetres of a page, or whose next block
// starts on the next page, starts the next page instead. The pages are laid out about as
// QTextDocument::print lays them out (on the writer, with its margin); the
// room asked for leaves slack for the small differences.
void keep_headings_with_text(QTextDocument& doc, QPdfWriter& writer) {
  const double page = writer.height();
  const double room = (3 / 2.54 + document_margin / screen_dpi) * resolution;
  for (int round = 0; round < 50; ++round) {
    std::unique_ptr<QTextDocument> pages(doc.clone());
    pages->documentLayout()->setPaintDevice(&writer);
    QTextFrameFormat frame = pages->rootFrame()->frameFormat();
    frame.setMargin(document_margin);
    pages->rootFrame()->setFrameFormat(frame);
    pages->setPageSize(QSizeF(writer.width(), page));
    // Where a block's first line starts: a line that does not fit moves down
    // to the next page, while the block's own top stays.
    auto first_line = [&](const QTextBlock& block) {
      double top = pages->documentLayout()->blockBoundingRect(block).top();
      if (block.layout() && block.layout()->lineCount() > 0) top += block.layout()->lineAt(0).y();
      return top;
    };
    std::optional<int> alone;
    for (QTextBlock block = pages->begin(); block.isValid() && !alone; block = block.next()) {
      if (block.blockFormat().headingLevel() == 0) continue;
      const int on = static_cast<int>(first_line(block) / page);
      const bool next_page = block.next().isValid() && static_cast<int>(first_line(block.next()) / page) != on;
      if (next_page || static_cast<int>((first_line(block) + room) / page) != on) alone = block.blockNumber();
    }
    if (!alone) return;
    const QTextBlock heading = doc.findBlockByNumber(*alone);
    QTextBlockFormat format = heading.blockFormat();
    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    QTextCursor(heading).setBlockFormat(format);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: guide-pdf GUIDE.md OUT.pdf\n");
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);

  const QFileInfo source(QString::fromLocal8Bit(argv[1]));
  QFile file(source.absoluteFilePath());
  if (!file.open(QIODevice::ReadOnly)) return fail("cannot read", source.filePath());
  const QString markdown = QString::fromUtf8(file.readAll());

  QPdfWriter writer(QString::fromLocal8Bit(argv[2]));
  writer.setResolution(resolution);
  writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                   QPageLayout::Millimeter));
  writer.setCreator(QStringLiteral("Norvane guide-pdf"));

  QTextDocument doc;
  QFont font(QStringLiteral("IPAPGothic"));
  font.setPointSizeF(10.5);
  doc.setDefaultFont(font);
  // Images named in the Markdown are looked up relative to the guide.
  doc.setBaseUrl(QUrl::fromLocalFile(source.absolutePath() + QLatin1Char('/')));
  doc.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
  if (const QString title = doc.firstBlock().text(); !title.isEmpty()) writer.setTitle(title);

  set_spacing_and_code_font(doc);
  const QStringList missing = size_images(doc, writer.width() * screen_dpi / resolution - 2 * document_margin);
  if (!missing.isEmpty()) return fail("images not found", missing.join(QStringLiteral(", ")));
  style_tables(doc);
  keep_headings_with_text(doc, writer);
  doc.print(&writer);
  return 0;
}
