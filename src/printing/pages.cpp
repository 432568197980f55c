#include "printing/pages.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <cmath>

#include "cohort/records/tooth_chart.h"
#include "cohort/store/files.h"
#include "cohort/store/outputs.h"
#include "health/referrals.h"
#include "health/results.h"

namespace printing {

namespace {

QString q(const std::string& utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

constexpr double page_width = 210.0;
constexpr double page_height = 297.0;
constexpr double margin_x = 12.0;
constexpr double content_width = page_width - 2 * margin_x;

constexpr double thin = 0.12;   // inner rules, mm
constexpr double thick = 0.45;  // frames
const QColor label_fill(0xF0, 0xF0, 0xF0);

enum class face { gothic, mincho };

// A page's font: face, size and weight; made into a QFont only when a text
// is fitted, since most texts are fitted once for every page.
struct font_style {
  face family;
  double points;
  bool bold = false;
  bool operator==(const font_style&) const = default;
};

font_style font(face f, double points, bool bold = false) { return {f, points, bold}; }

QFont qfont(const font_style& style, double points) {
  // Never destroyed: a font must not outlive the application's font system.
  static const QFont* const base = new QFont[2]{
      [] {
        QFont gothic;
        gothic.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans CJK JP")});
        gothic.setHintingPreference(QFont::PreferNoHinting);
        return gothic;
      }(),
      [] {
        QFont mincho;
        mincho.setFamilies({QStringLiteral("IPAPMincho"), QStringLiteral("IPAMincho"), QStringLiteral("Noto Serif CJK JP"),
                            QStringLiteral("IPAPGothic")});
        mincho.setHintingPreference(QFont::PreferNoHinting);
        return mincho;
      }()};
  QFont result = base[style.family == face::gothic ? 0 : 1];
  result.setPointSizeF(points);
  result.setBold(style.bold);
  return result;
}

// Where a text of `size` stands in `r` under `align`.
QRectF aligned(const QRectF& r, const QSizeF& size, int align) {
  double left = r.left(), top = r.top();
  if (align & Qt::AlignHCenter) left = r.center().x() - size.width() / 2;
  else if (align & Qt::AlignRight) left = r.right() - size.width();
  if (align & Qt::AlignVCenter) top = r.center().y() - size.height() / 2;
  else if (align & Qt::AlignBottom) top = r.bottom() - size.height();
  return {left, top, size.width(), size.height()};
}

// How a text may break into lines: never (labels break only where they hold
// a line break), always, or when it would read smaller on one line.
enum class wrapping { none, always, when_long };

// A text fitted into a box of a given size and shaped into glyphs, all
// relative to the box's corner: the same text in a box of the same size
// (every label of every page) is fitted and shaped once.
struct fitted_text {
  double points = 0;       // the font size drawn
  double sx = 1, sy = 1;   // the squeeze, below 1 where even the floor size was too wide
  QRectF ink;              // from the box's corner
  QPointF origin;          // where the glyphs' origin stands, from the box's corner
  QList<QGlyphRun> glyphs; // from the origin, before the squeeze
};

struct fit_key {
  QString text;
  font_style font;
  int width, height, align, dots_per_metre;
  wrapping wraps;
  bool operator==(const fit_key&) const = default;
};
size_t qHash(const fit_key& k, size_t seed = 0) {
  return qHashMulti(seed, k.text, static_cast<int>(k.font.family), k.font.points, k.font.bold, k.width, k.height,
                    k.align, k.dots_per_metre, static_cast<int>(k.wraps));
}

// How a text fits its box at a size: what it needs there, and its ascent
// for a single line.
struct measure {
  double points;
  QSizeF need;
  double ascent;
};

// The glyphs of a single line with its baseline at 0.
QList<QGlyphRun> line_glyphs(const QString& s, const QFont& f, QPaintDevice* device) {
  QTextLayout layout(s, f, device);
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLineWidth(0x01000000);
  line.setPosition({0, -line.ascent()});
  layout.endLayout();
  return layout.glyphRuns();
}

// The glyphs of a text set in lines in a box from its corner, placed as
// QPainter::drawText(box, flags, s) places them.
QList<QGlyphRun> box_glyphs(const QString& s, const QFont& f, const QSizeF& box, int flags, QPaintDevice* device) {
  QString text = s;
  text.replace(QLatin1Char('\n'), QChar::LineSeparator);
  QTextLayout layout(text, f, device);
  const bool wrap = flags & Qt::TextWordWrap;
  const double leading = QFontMetricsF(f, device).leading();
  double height = -leading;
  layout.beginLayout();
  for (;;) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(wrap ? std::max(0.0, box.width()) : 0x01000000);
    height = std::ceil(height + leading);  // lines on whole dots
    line.setPosition({0, height});
    height += line.ascent() + std::max(0.0, line.descent());
    if (height >= box.height()) break;
  }
  layout.endLayout();
  double top = 0;
  if (flags & Qt::AlignBottom) top = box.height() - height;
  else if (flags & Qt::AlignVCenter) top = (box.height() - height) / 2;
  QList<QGlyphRun> glyphs;
  for (int i = 0; i < layout.lineCount(); ++i) {
    const QTextLine line = layout.lineAt(i);
    double left = 0;
    if (flags & Qt::AlignRight) left = box.width() - line.horizontalAdvance();
    else if (flags & Qt::AlignHCenter) left = (box.width() - line.horizontalAdvance()) / 2;
    for (QGlyphRun run : line.glyphRuns()) {
      QList<QPointF> positions = run.positions();
      for (QPointF& p : positions) p += QPointF(left, top);
      run.setPositions(positions);
      glyphs.push_back(run);
    }
  }
  return glyphs;
}

// A painter that takes millimetres and fits every text into its box; it
// tells each text's place to `placed` when given one. It keeps a page's
// rules, fills and glyphs and draws each kind at once in flush(): a PDF page
// then holds a few long runs instead of a state change for every cell.
class canvas {
 public:
  explicit canvas(QPainter& painter, std::vector<placed_text>* placed = nullptr)
      : p_(painter), unit_(painter.device()->logicalDpiX() / 25.4), placed_(placed) {}

  double mm(double v) const { return v * unit_; }
  QRectF area(double x, double y, double w, double h) const { return {mm(x), mm(y), mm(w), mm(h)}; }

  void frame(double x, double y, double w, double h, double pen, const QColor& fill = Qt::transparent) {
    const QRectF r = area(x, y, w, h);
    if (fill.alpha() > 0) fill_of(fill).push_back(r);
    if (pen > 0) stroke_of(QPen(Qt::black, mm(pen), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin)).rects.push_back(r);
  }

  void line(double x1, double y1, double x2, double y2, double pen, Qt::PenStyle style = Qt::SolidLine) {
    stroke_of(QPen(Qt::black, mm(pen), style, Qt::FlatCap)).lines.push_back({mm(x1), mm(y1), mm(x2), mm(y2)});
  }

  // A line through points given in millimetres.
  void polyline(const std::vector<QPointF>& points, double pen, const QColor& ink, Qt::PenStyle style = Qt::SolidLine) {
    if (points.size() < 2) return;
    QPolygonF scaled;
    scaled.reserve(static_cast<qsizetype>(points.size()));
    for (const QPointF& point : points) scaled << point * unit_;
    p_.setPen(QPen(ink, mm(pen), style, Qt::RoundCap, Qt::RoundJoin));
    p_.setBrush(Qt::NoBrush);
    p_.drawPolyline(scaled);
  }

  void dot(double x, double y, double radius, const QColor& ink) {
    p_.setPen(Qt::NoPen);
    p_.setBrush(ink);
    p_.drawEllipse(QPointF(mm(x), mm(y)), mm(radius), mm(radius));
    p_.setBrush(Qt::NoBrush);
  }

  // The text inside the box less a small padding. A text too large for its
  // box is drawn smaller, and below a floor also narrower, so that nothing
  // is ever cut off.
  void text(double x, double y, double w, double h, const QString& s, const font_style& f,
            int align = Qt::AlignCenter, wrapping wraps = wrapping::none) {
    if (s.isEmpty()) return;
    const double pad = std::min(0.8, w / 8);
    const QRectF r = area(x + pad, y + 0.2, std::max(0.1, w - 2 * pad), std::max(0.1, h - 0.4));
    const fitted_text& fitted = fit_of(s, f, r.size(), align, wraps);
    if (placed_)
      placed_->push_back({s, QRectF(x, y, w, h),
                          QRectF((r.topLeft() + fitted.ink.topLeft()) / unit_, fitted.ink.size() / unit_), fitted.points,
                          fitted.sx});
    const QPointF origin = r.topLeft() + fitted.origin;
    if (fitted.sx < 1 || fitted.sy < 1) {
      squeezed_.push_back({origin, fitted.sx, fitted.sy, fitted.glyphs});
      return;
    }
    for (const QGlyphRun& run : fitted.glyphs) {
      glyphs_of& into = glyphs_in(run.rawFont());
      const QList<QPointF> positions = run.positions();
      // A space between texts of one run keeps them apart as words for
      // whoever reads the PDF's text.
      if (!into.indexes.isEmpty() && into.space && !positions.isEmpty())
        into.indexes.push_back(into.space), into.positions.push_back(positions.front() + origin);
      into.indexes += run.glyphIndexes();
      for (const QPointF& p : positions) into.positions.push_back(p + origin);
    }
  }

  // Draws what the page holds: fills under rules, text over both.
  void flush() {
    p_.setPen(Qt::NoPen);
    for (const auto& [colour, rects] : fills_) {
      p_.setBrush(colour);
      p_.drawRects(rects.data(), static_cast<int>(rects.size()));
    }
    p_.setBrush(Qt::NoBrush);
    for (const auto& stroke : strokes_) {
      p_.setPen(stroke.pen);
      if (!stroke.rects.empty()) p_.drawRects(stroke.rects.data(), static_cast<int>(stroke.rects.size()));
      if (!stroke.lines.empty()) p_.drawLines(stroke.lines.data(), static_cast<int>(stroke.lines.size()));
    }
    p_.setPen(Qt::black);
    for (const auto& run : glyphs_) {
      QGlyphRun merged;
      merged.setRawFont(run.font);
      merged.setGlyphIndexes(run.indexes);
      merged.setPositions(run.positions);
      p_.drawGlyphRun({0, 0}, merged);
    }
    for (const auto& text : squeezed_) {
      p_.save();
      p_.translate(text.origin);
      p_.scale(text.sx, text.sy);
      for (const QGlyphRun& run : text.glyphs) p_.drawGlyphRun({0, 0}, run);
      p_.restore();
    }
    fills_.clear(), strokes_.clear(), glyphs_.clear(), squeezed_.clear();
  }

 private:
  struct stroke {
    QPen pen;
    std::vector<QRectF> rects;
    std::vector<QLineF> lines;
  };
  // The glyphs of one font on the page, drawn as one run.
  struct glyphs_of {
    QRawFont font;
    quint32 space;  // 0: the font has none
    QList<quint32> indexes;
    QList<QPointF> positions;
  };
  struct squeezed_text {
    QPointF origin;
    double sx, sy;
    QList<QGlyphRun> glyphs;
  };

  std::vector<QRectF>& fill_of(const QColor& colour) {
    for (auto& [c, rects] : fills_)
      if (c == colour) return rects;
    return fills_.emplace_back(colour, std::vector<QRectF>{}).second;
  }
  stroke& stroke_of(const QPen& pen) {
    for (auto& s : strokes_)
      if (s.pen == pen) return s;
    return strokes_.emplace_back(stroke{pen, {}, {}});
  }

  // The size a fitted text reads at, its squeeze counted in.
  static double read_size(const measure& m, const QSizeF& r) { return m.points * std::min(1.0, r.width() / m.need.width()); }

  measure measured(const QString& s, QFont f, const QSizeF& r, int flags, bool lines, bool wrap) const {
    constexpr double floor_points = 4.5;
    const QRectF box(QPointF(0, 0), r);
    measure result{};
    for (int attempt = 0; attempt < 24; ++attempt) {
      const QFontMetricsF metrics(f, p_.device());
      result = {f.pointSizeF(),
                lines ? metrics.boundingRect(box, flags, s).size() : QSizeF(metrics.horizontalAdvance(s), metrics.height()),
                metrics.ascent()};
      const bool fits = result.need.width() <= r.width() && result.need.height() <= r.height();
      if (fits || f.pointSizeF() <= floor_points) break;
      double factor = std::min(r.width() / result.need.width(), r.height() / result.need.height());
      if (wrap) factor = std::sqrt(std::min(1.0, factor)) * 0.97;  // wrapping gives back some width
      f.setPointSizeF(std::max(floor_points, f.pointSizeF() * std::min(factor, 0.97)));
    }
    return result;
  }

  fitted_text fitted(const QString& s, const font_style& style, const QSizeF& r, int align, wrapping wraps) const {
    // Labels break where they hold a line break; long texts wrap when asked.
    bool lines = wraps == wrapping::always || s.contains(QLatin1Char('\n'));
    int flags = align | (wraps == wrapping::always ? Qt::TextWordWrap : 0) | (lines ? 0 : Qt::TextSingleLine);
    const QFont base = qfont(style, style.points);
    measure m = measured(s, base, r, flags, lines, wraps == wrapping::always);
    // A text that one line shrinks is set in lines when it reads larger so.
    if (wraps == wrapping::when_long && !lines && read_size(m, r) < 0.8 * style.points) {
      const int wrapped_flags = align | Qt::TextWordWrap;
      const measure wrapped = measured(s, base, r, wrapped_flags, true, true);
      if (read_size(wrapped, r) > read_size(m, r)) m = wrapped, flags = wrapped_flags, lines = true;
    }
    fitted_text result;
    result.points = m.points;
    result.sx = std::min(1.0, r.width() / m.need.width());
    result.sy = std::min(1.0, r.height() / m.need.height());
    // One line is always centred on the box's middle.
    result.ink = aligned(QRectF(QPointF(0, 0), r), {m.need.width() * result.sx, m.need.height() * result.sy},
                         lines ? align : (align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
    const QFont f = qfont(style, m.points);
    if (lines) {
      result.glyphs = box_glyphs(s, f, {r.width() / result.sx, r.height() / result.sy}, flags, p_.device());
    } else {
      result.origin = {result.ink.left(), result.ink.top() + m.ascent * result.sy};
      result.glyphs = line_glyphs(s, f, p_.device());
    }
    return result;
  }

  glyphs_of& glyphs_in(const QRawFont& font) {
    for (auto& g : glyphs_)
      if (g.font == font) return g;
    return glyphs_.emplace_back(glyphs_of{font, font.glyphIndexesForString(QStringLiteral(" ")).value(0), {}, {}});
  }

  const fitted_text& fit_of(const QString& s, const font_style& f, const QSizeF& r, int align, wrapping wraps) {
    // Never destroyed: glyphs hold fonts, which must not outlive the
    // application's font system.
    static auto* const known = new QHash<fit_key, fitted_text>;
    const fit_key key{s, f, qRound(r.width()), qRound(r.height()), align, qRound(unit_ * 1000), wraps};
    if (const auto found = known->constFind(key); found != known->constEnd()) return *found;
    if (known->size() > 20000) known->clear();  // values of many students: keep it bounded
    return *known->insert(key, fitted(s, f, r, align, wraps));
  }

  QPainter& p_;
  double unit_;
  std::vector<placed_text>* placed_;
  std::vector<std::pair<QColor, std::vector<QRectF>>> fills_;
  std::vector<stroke> strokes_;
  std::vector<glyphs_of> glyphs_;
  std::vector<squeezed_text> squeezed_;
};

// A labelled cell: grey label, white value, each framed with thin rules.
void label_cell(canvas& c, double x, double y, double w, double h, const QString& label, double points = 8) {
  c.frame(x, y, w, h, thin, label_fill);
  c.text(x, y, w, h, label, font(face::gothic, points));
}

void value_cell(canvas& c, double x, double y, double w, double h, const QString& value, double points = 9,
                int align = Qt::AlignCenter, wrapping wraps = wrapping::none) {
  c.frame(x, y, w, h, thin);
  c.text(x, y, w, h, value, font(face::gothic, points), align, wraps);
}

// Title and the header every card shares, a class for each school year the
// school keeps; returns where the page goes on.
double card_header(canvas& c, const QString& title, const health::card_header& h, int school_years,
                   const cohort::school_details& school) {
  c.text(margin_x, 9, content_width, 10, title, font(face::mincho, 17, true));
  const double x = margin_x, label = 22, value = 71;
  double y = 22;
  const double rows[] = {6, 10, 7, 7};
  label_cell(c, x, y, label, rows[0], QStringLiteral("ふりがな"));
  value_cell(c, x + label, y, value, rows[0], q(h.kana), 8, Qt::AlignLeft | Qt::AlignVCenter);
  label_cell(c, x + label + value, y, label, rows[0], QStringLiteral("ID番号"));
  value_cell(c, x + 2 * label + value, y, value, rows[0], q(h.student_id), 10);
  y += rows[0];
  label_cell(c, x, y, label, rows[1], QStringLiteral("氏　名"));
  c.frame(x + label, y, value, rows[1], thin);
  c.text(x + label, y, value, rows[1], q(h.name), font(face::mincho, 15), Qt::AlignLeft | Qt::AlignVCenter);
  label_cell(c, x + label + value, y, label, rows[1], QStringLiteral("性　別"));
  value_cell(c, x + 2 * label + value, y, value, rows[1], q(h.sex), 11);
  y += rows[1];
  label_cell(c, x, y, label, rows[2], QStringLiteral("生年月日"));
  value_cell(c, x + label, y, value, rows[2], q(h.birth_date), 10);
  label_cell(c, x + label + value, y, label, rows[2], QStringLiteral("学校の名称"));
  value_cell(c, x + 2 * label + value, y, value, rows[2], q(school.school_name), 10);
  y += rows[2];
  label_cell(c, x, y, label, rows[3], QStringLiteral("学　級"));
  const double each = (content_width - label) / school_years;
  for (int year = 0; year < school_years; ++year) {
    const double cx = x + label + year * each;
    label_cell(c, cx, y, 12, rows[3], QStringLiteral("%1年").arg(year + 1));
    value_cell(c, cx + 12, y, each - 12, rows[3], q(h.class_text(year + 1)), 10);
  }
  y += rows[3];
  c.frame(x, 22, content_width, y - 22, thick);
  return y;
}

// --- 健康診断票（一般） -------------------------------------------------------

void draw_general_card(canvas& c, const health::general_card& card, const cohort::school_details& school) {
  const double top = card_header(c, QStringLiteral("健康診断票（一般）"), card.header, card.school_years, school) + 4;
  constexpr double note_h = 4.5;
  const double bottom = page_height - 10 - note_h * static_cast<double>(card.notes.size());
  const double group_w = 12, label_w = 44;
  const double year_w = (content_width - group_w - label_w) / card.school_years;
  constexpr double handwritten_rows = 3;  // a hand-written row is this many rows high
  double units = 0;
  for (const auto& row : card.rows) units += row.handwritten ? handwritten_rows : 1;
  const double unit = (bottom - top) / units;

  double y = top;
  for (std::size_t i = 0; i < card.rows.size(); ++i) {
    const auto& row = card.rows[i];
    const double h = row.handwritten ? unit * handwritten_rows : unit;
    const bool heading = i < 2;  // 年度 and 年齢 head the columns
    if (row.group.empty()) {
      label_cell(c, margin_x, y, group_w + label_w, h, q(row.label), 8.5);
    } else {
      // The group label spans its run of rows.
      if (i == 0 || card.rows[i - 1].group != row.group) {
        std::size_t end = i;
        double span = 0;
        while (end < card.rows.size() && card.rows[end].group == row.group)
          span += card.rows[end++].handwritten ? unit * handwritten_rows : unit;
        label_cell(c, margin_x, y, group_w, span, q(row.group), 8.5);
      }
      label_cell(c, margin_x + group_w, y, label_w, h, q(row.label), 8.5);
    }
    for (int year = 0; year < card.school_years; ++year) {
      const double x = margin_x + group_w + label_w + year * year_w;
      if (heading) {
        c.frame(x, y, year_w, h, thin, label_fill);
        c.text(x, y, year_w, h, q(row.values[year]), font(face::gothic, 9.5, true));
      } else {
        // Free texts of a few words break into lines rather than shrink.
        value_cell(c, x, y, year_w, h, q(row.values[year]), 9, Qt::AlignCenter, wrapping::when_long);
      }
    }
    y += h;
  }
  // Frames around the whole grid and each school year's column.
  c.frame(margin_x, top, content_width, y - top, thick);
  for (int year = 1; year < card.school_years; ++year) {
    const double x = margin_x + group_w + label_w + year * year_w;
    c.line(x, top, x, y, thick * 0.6);
  }
  c.line(margin_x + group_w + label_w, top, margin_x + group_w + label_w, y, thick);
  for (const auto& note : card.notes) {
    c.text(margin_x, y, content_width, note_h, q(note), font(face::gothic, 8), Qt::AlignLeft | Qt::AlignVCenter);
    y += note_h;
  }
}

// --- 健康診断票（歯・口腔） ---------------------------------------------------

void draw_tooth_chart(canvas& c, double x, double y, double w, double h, const health::dental_band& band) {
  const double strip = 4.5;
  const double cell_w = w / 16;
  const double cell_h = (h - strip) / 4;
  c.frame(x, y, w, strip, thin, label_fill);
  c.text(x, y, 10, strip, QStringLiteral("右"), font(face::gothic, 7.5));
  c.text(x + w - 10, y, 10, strip, QStringLiteral("左"), font(face::gothic, 7.5));
  c.text(x + 10, y, w - 20, strip, QStringLiteral("歯　式"), font(face::gothic, 7.5));
  const double top = y + strip;
  // The chart's rows as the screen has them, without its gap at the midline:
  // each row centred, so deciduous E..A stand under permanent 5..1.
  for (std::size_t r = 0; r < cohort::chart_rows.size(); ++r) {
    const cohort::chart_row& row = cohort::chart_rows[r];
    const double ry = top + static_cast<double>(r) * cell_h;
    for (int t = 0; t < 2 * row.teeth_per_side; ++t) {
      const int field = row.first_field + t;
      const double cx = x + (8 - row.teeth_per_side + t) * cell_w;
      c.frame(cx, ry, cell_w, cell_h, thin);
      c.text(cx, ry, cell_w, cell_h * 0.4, QString(QChar(cohort::tooth_heading(field))), font(face::gothic, 5.5));
      c.text(cx, ry + cell_h * 0.35, cell_w, cell_h * 0.65, q(band.teeth[field - cohort::t_sika::first_tooth]),
             font(face::gothic, 9.5));
    }
  }
  c.line(x + w / 2, top, x + w / 2, top + 4 * cell_h, thick);
  c.line(x, top + 2 * cell_h, x + w, top + 2 * cell_h, thick);
  c.text(x, top + cell_h, 3 * cell_w, cell_h, QStringLiteral("乳歯"), font(face::gothic, 6.5));
  c.text(x, top + 2 * cell_h, 3 * cell_w, cell_h, QStringLiteral("乳歯"), font(face::gothic, 6.5));
  c.text(x + 13 * cell_w, top + cell_h, 3 * cell_w, cell_h, QStringLiteral("上"), font(face::gothic, 6.5));
  c.text(x + 13 * cell_w, top + 2 * cell_h, 3 * cell_w, cell_h, QStringLiteral("下"), font(face::gothic, 6.5));
  c.frame(x, y, w, h, thick * 0.6);
}

// The marks of the chart and the gums, under the bands.
constexpr double mark_key_h = 5;
const QString mark_key = QStringLiteral(
    "歯式の記号　／：現在歯（健全歯）　Ｃ：未処置歯　○：処置歯　△：喪失歯（永久歯）　×：要注意乳歯　"
    "CO：要観察歯　GO：歯周疾患要観察者　G：歯科医による診断が必要");

void draw_dental_card(canvas& c, const health::dental_card& card, const cohort::school_details& school) {
  const double top = card_header(c, QStringLiteral("健康診断票（歯・口腔）"), card.header, card.school_years, school) + 4;
  const double bottom = page_height - 10 - mark_key_h;
  c.text(margin_x, bottom, content_width, mark_key_h, mark_key, font(face::gothic, 7), Qt::AlignLeft | Qt::AlignVCenter);
  const double gap = 2;
  const double band_h = (bottom - top - gap * (card.school_years - 1)) / card.school_years;
  const double wa = 22, wb = 28, wc = 72, wd = 28;
  const double we = content_width - wa - wb - wc - wd;
  for (int year = 0; year < card.school_years; ++year) {
    const health::dental_band& band = card.bands[year];
    const double y = top + year * (band_h + gap);
    double x = margin_x;

    // 年度, 年齢, 検査日: label over value.
    const QString a_labels[3] = {QStringLiteral("年　度"), QStringLiteral("年　齢"), QStringLiteral("検査日")};
    const std::string* a_values[3] = {&band.academic_year, &band.age, &band.check_date};
    const double a_h = band_h / 3;
    for (int i = 0; i < 3; ++i) {
      label_cell(c, x, y + i * a_h, wa, a_h * 0.42, a_labels[i], 7.5);
      value_cell(c, x, y + i * a_h + a_h * 0.42, wa, a_h * 0.58, q(*a_values[i]), 9.5);
    }
    x += wa;

    // The form has 顎関節 first.
    using cohort::field_no;
    using cohort::t_sika;
    static constexpr int form_order[] = {field_no<t_sika>("jaw_joint"), field_no<t_sika>("dentition_occlusion"),
                                         field_no<t_sika>("plaque"), field_no<t_sika>("gingiva")};
    const auto& scored = health::dental_year::score_fields;
    const double b_h = band_h / 4;
    for (int i = 0; i < health::dental_score_count; ++i) {
      const auto score = std::find(scored.begin(), scored.end(), form_order[i]) - scored.begin();
      label_cell(c, x, y + i * b_h, wb - 9, b_h, q(health::printed_label<t_sika>(form_order[i])), 7.5);
      value_cell(c, x + wb - 9, y + i * b_h, 9, b_h, q(band.scores[score]), 10);
    }
    x += wb;

    draw_tooth_chart(c, x, y, wc, band_h, band);
    x += wc;

    const QString d_labels[7] = {QStringLiteral("現在歯数"), QStringLiteral("未処置歯数"), QStringLiteral("処置歯数"),
                                 QStringLiteral("現在歯数"), QStringLiteral("未処置歯数"), QStringLiteral("処置歯数"),
                                 QStringLiteral("喪失歯数")};
    const double d_h = band_h / 7;
    label_cell(c, x, y, 6, 3 * d_h, QStringLiteral("乳\n歯"), 7);
    label_cell(c, x, y + 3 * d_h, 6, 4 * d_h, QStringLiteral("永\n久\n歯"), 7);
    for (int i = 0; i < 7; ++i) {
      label_cell(c, x + 6, y + i * d_h, wd - 14, d_h, d_labels[i], 7);
      value_cell(c, x + wd - 8, y + i * d_h, 8, d_h, q(band.counts[i]), 9.5);
    }
    x += wd;

    // その他, 学校歯科医 所見, 月日 (one short line), 事後措置.
    const double e_label = 4.2;
    const double date_h = e_label + 5;
    const double e_h = (band_h - date_h) / 3;
    const QString e_labels[4] = {QStringLiteral("その他の疾病及び異常"), QStringLiteral("学校歯科医　所見"),
                                 QStringLiteral("学校歯科医　月日"), QStringLiteral("事後措置")};
    const double e_tops[4] = {0, e_h, 2 * e_h, 2 * e_h + date_h};
    const double e_heights[4] = {e_h, e_h, date_h, e_h};
    for (int i = 0; i < 4; ++i) {
      label_cell(c, x, y + e_tops[i], we, e_label, e_labels[i], 7);
      c.frame(x, y + e_tops[i] + e_label, we, e_heights[i] - e_label, thin);
    }
    const std::string* e_values[4] = {&band.other_findings, &band.dentist_findings, &band.dentist_date, &band.aftercare};
    for (int i = 0; i < 4; ++i)
      c.text(x, y + e_tops[i] + e_label, we, e_heights[i] - e_label, q(*e_values[i]), font(face::gothic, 8.5),
             Qt::AlignLeft | Qt::AlignVCenter, wrapping::always);
    c.frame(margin_x, y, content_width, band_h, thick);
  }
}

// --- 健康診断結果のお知らせ -----------------------------------------------------

// "2-2　12番", the class alone where the number is not known.
std::string class_and_number(const std::string& class_name, int number) {
  return number ? class_name + "　" + std::to_string(number) + "番" : class_name;
}

// The top of every page sent home: date, addressee, school, title and the
// student.
void letter_head(canvas& c, const std::string& class_text, const std::string& name,
                 const cohort::school_details& school, const std::string& date, const QString& title) {
  const double x = margin_x + 6, w = content_width - 12;

  c.text(x, 12, w, 6, q(date), font(face::gothic, 10.5), Qt::AlignRight | Qt::AlignVCenter);
  c.text(x, 19, w / 2, 7, QStringLiteral("保護者様"), font(face::gothic, 11.5), Qt::AlignLeft | Qt::AlignVCenter);
  c.text(x + w / 2, 19, w / 2, 6, q(school.school_name), font(face::gothic, 10.5), Qt::AlignRight | Qt::AlignVCenter);
  if (!school.principal.empty())
    c.text(x + w / 2, 25, w / 2, 6, QStringLiteral("校長　") + q(school.principal), font(face::gothic, 10.5),
           Qt::AlignRight | Qt::AlignVCenter);

  c.text(x, 36, w, 12, title, font(face::mincho, 17, true));

  const double row_y = 54, row_h = 10;
  label_cell(c, x, row_y, 18, row_h, QStringLiteral("学　級"), 9.5);
  value_cell(c, x + 18, row_y, 34, row_h, q(class_text), 11.5);
  label_cell(c, x + 52, row_y, 18, row_h, QStringLiteral("氏　名"), 9.5);
  c.frame(x + 70, row_y, w - 70, row_h, thin);
  c.text(x + 70, row_y, w - 86, row_h, q(name), font(face::mincho, 14), Qt::AlignLeft | Qt::AlignVCenter);
  c.text(x + w - 16, row_y, 16, row_h, QStringLiteral("さん"), font(face::gothic, 10.5));
  c.frame(x, row_y, w, row_h, thick);
}

// The top of every notice: the letter's head, the body, the findings under
// `to_label`, and who sends it.
void notice_top(canvas& c, const health::notice& n, const cohort::school_details& school, const std::string& date,
                const QString& title, const QString& body, const QString& to_label, const QString& to) {
  const bool dental = n.about.to == health::department::dental;
  const double x = margin_x + 6, w = content_width - 12;
  letter_head(c, class_and_number(n.class_name, n.number), n.name, school, date, title);

  c.text(x, 70, w, 22, body, font(face::gothic, 10.5), Qt::AlignLeft | Qt::AlignTop, wrapping::always);

  const double box_y = 90;
  label_cell(c, x, box_y, 30, 10, to_label, 9.5);
  value_cell(c, x + 30, box_y, w - 30, 10, to, 13, Qt::AlignLeft | Qt::AlignVCenter);
  const double findings_h = 52;
  label_cell(c, x, box_y + 10, 30, findings_h, QStringLiteral("健康診断の\n結果"), 9.5);
  c.frame(x + 30, box_y + 10, w - 30, findings_h, thin);
  QString findings;
  for (const auto& finding : n.about.findings) findings += QStringLiteral("・") + q(finding) + QLatin1Char('\n');
  findings.chop(1);
  c.text(x + 32, box_y + 12, w - 34, findings_h - 4, findings, font(face::gothic, 11.5), Qt::AlignLeft | Qt::AlignTop,
         wrapping::always);
  c.frame(x, box_y, w, 10 + findings_h, thick);

  const std::string& doctor = dental ? school.school_dentist : school.school_doctor;
  if (!doctor.empty())
    c.text(x, 162, w, 6, (dental ? QStringLiteral("学校歯科医　") : QStringLiteral("学校医　")) + q(doctor),
           font(face::gothic, 10.5), Qt::AlignRight | Qt::AlignVCenter);
  c.text(x, 168, w, 6, q(school.sign_off), font(face::gothic, 10.5), Qt::AlignRight | Qt::AlignVCenter);
}

// A 再通知 says when the first notice went out.
QString reminded(const health::notice& n, const QString& title) {
  return n.first_sent.empty() ? title : title + QStringLiteral("（再通知）");
}
QString reminder_lead(const health::notice& n) {
  const auto first = health::parse_date(n.first_sent);
  if (!first) return {};
  return q(health::era_date(first->year, first->month, first->day)) +
         QStringLiteral("にお知らせしましたが、受診の報告がまだ届いていません。");
}

// A second urine sample, taken at school: no doctor's slip.
void draw_urine_retest_notice(canvas& c, const health::notice& n, const cohort::school_details& school,
                              const std::string& date) {
  notice_top(c, n, school, date, reminded(n, QStringLiteral("尿の再検査のお知らせ")),
             reminder_lead(n) + QStringLiteral("先日の尿検査（１次）の結果、次のとおり反応がありました。"
                            "体調や採尿の条件で反応が出ることもありますので、学校で再検査（２次）を行います。"
                            "容器を配りますので、指定の日の朝いちばんの尿を採って学級担任へ提出してください。"),
             QStringLiteral("再検査"), QStringLiteral("尿（２次検査）"));
  const double x = margin_x + 6, w = content_width - 12;
  label_cell(c, x, 180, 30, 10, QStringLiteral("提出日"), 9.5);
  value_cell(c, x + 30, 180, w - 30, 10, QStringLiteral("　　　　月　　　　日（　　）の朝"), 10.5,
             Qt::AlignLeft | Qt::AlignVCenter);
  c.frame(x, 180, w, 10, thick);
}

void draw_notice(canvas& c, const health::notice& n, const cohort::school_details& school, const std::string& date) {
  if (n.about.to == health::department::urine_retest) return draw_urine_retest_notice(c, n, school, date);
  const QString department = QString::fromUtf8(health::department_name(n.about.to));
  const double x = margin_x + 6, w = content_width - 12;
  // The dentists' guidance asks for a consultation where nothing is to be treated.
  const QString ask = n.about.consultation ? QStringLiteral("かかりつけの%1でご相談ください。").arg(department)
                                           : QStringLiteral("お早めに%1を受診してください。").arg(department);
  notice_top(c, n, school, date, reminded(n, QStringLiteral("健康診断結果のお知らせ（受診のおすすめ）")),
             reminder_lead(n) + QStringLiteral("先日の健康診断の結果、次のとおり所見がありましたのでお知らせします。") + ask +
                 QStringLiteral("受診の際はこのお知らせをお持ちになり、"
                                "下の「受診結果報告書」に医療機関で記入していただいて、学級担任へ提出してください。"),
             QStringLiteral("受診する科"), department);

  // The cut line, and below it the slip the family brings back.
  const double cut = 180;
  c.line(6, cut, page_width / 2 - 17, cut, 0.25, Qt::DashLine);
  c.line(page_width / 2 + 17, cut, page_width - 6, cut, 0.25, Qt::DashLine);
  c.text(page_width / 2 - 17, cut - 2.5, 34, 5, QStringLiteral("き り と り 線"), font(face::gothic, 8));

  c.text(x, 186, w, 10, QStringLiteral("受診結果報告書（%1）").arg(department), font(face::mincho, 15, true));
  const QString to_school = school.school_name.empty() ? QStringLiteral("学校長　殿")
                                                       : q(school.school_name) + QStringLiteral("長　殿");
  c.text(x, 197, w, 6, to_school, font(face::gothic, 10), Qt::AlignLeft | Qt::AlignVCenter);

  double y = 205;
  const double lw = 28;
  // 組・番・氏名, as the homeroom teacher sorts the slips.
  label_cell(c, x, y, lw, 9, QStringLiteral("組"), 9.5);
  value_cell(c, x + lw, y, 22, 9, q(n.class_name), 11);
  label_cell(c, x + lw + 22, y, 10, 9, QStringLiteral("番"), 9.5);
  value_cell(c, x + lw + 32, y, 12, 9, n.number ? QString::number(n.number) : QString(), 11);
  label_cell(c, x + lw + 44, y, 18, 9, QStringLiteral("氏　名"), 9.5);
  value_cell(c, x + lw + 62, y, w - lw - 62, 9, q(n.name), 12, Qt::AlignLeft | Qt::AlignVCenter);
  y += 9;
  label_cell(c, x, y, lw, 9, QStringLiteral("受診日"), 9.5);
  value_cell(c, x + lw, y, w - lw, 9, QStringLiteral("　　　　年　　　　月　　　　日"), 10.5,
             Qt::AlignLeft | Qt::AlignVCenter);
  y += 9;
  label_cell(c, x, y, lw, 9, QStringLiteral("医療機関名"), 9.5);
  value_cell(c, x + lw, y, w - lw, 9, {}, 10);
  y += 9;
  const bool eye = n.about.to == health::department::eye;
  const double diagnosis_h = eye ? 14 : 20;
  label_cell(c, x, y, lw, diagnosis_h, QStringLiteral("診断名"), 9.5);
  value_cell(c, x + lw, y, w - lw, diagnosis_h, {}, 10);
  y += diagnosis_h;
  if (eye) {
    label_cell(c, x, y, lw, 12, QStringLiteral("眼鏡・\nコンタクト"), 9.5);
    value_cell(c, x + lw, y, w - lw, 12,
               QStringLiteral("処方：　新規　・　変更　・　現状のまま\n使用：　常用　・　授業中のみ　　（○で囲んでください）"), 10,
               Qt::AlignLeft | Qt::AlignVCenter);
    y += 12;
  }
  label_cell(c, x, y, lw, 11, QStringLiteral("結　果"), 9.5);
  value_cell(c, x + lw, y, w - lw, 11,
             QStringLiteral("１　治療済　　２　経過観察　　３　治療中　　４　異常なし　（番号を○で囲んでください）"), 10.5);
  y += 11;
  label_cell(c, x, y, lw, 12, QStringLiteral("医師名"), 9.5);
  value_cell(c, x + lw, y, w - lw, 12, QStringLiteral("印"), 10.5, Qt::AlignRight | Qt::AlignVCenter);
  y += 12;
  c.frame(x, 205, w, y - 205, thick);
  c.text(x, y + 1.5, w, 6, QStringLiteral("医療機関の方へ：ご記入のうえ、本人にお渡しください。"), font(face::gothic, 9),
         Qt::AlignLeft | Qt::AlignVCenter);
}

// --- 健康診断結果のお知らせ（全員）・歯科健診結果のお知らせ ---------------------

// What a result line shows: its words, or its state where it has none.
QString shown_words(const health::result_line& line) {
  return q(line.words.empty() ? health::result_state_words(line.state) : line.words);
}

// Rows of a results table: long words get a taller row, and the rows share
// what room there is when all would not fit.
std::vector<double> result_row_heights(const std::vector<const health::result_line*>& lines, double room) {
  constexpr double row = 6.2;
  std::vector<double> heights;
  double total = 0;
  for (const auto* line : lines) {
    const auto length = q(line->words).size();
    heights.push_back(length > 80 ? 3 * row : length > 38 ? 2 * row : row);
    total += heights.back();
  }
  if (total > room)
    for (double& h : heights) h *= room / total;
  return heights;
}

// A table of results under a heading row; `with_state` gives the state its
// own column (判定) beside the words. Returns where the page goes on.
double results_table(canvas& c, double y, const QString& heading, const QString& words_heading,
                     const std::vector<const health::result_line*>& lines, const std::vector<double>& heights,
                     bool with_state) {
  const double x = margin_x + 6, w = content_width - 12;
  const double label_w = 50, state_w = with_state ? 20 : 0;
  const double head_h = 6;
  label_cell(c, x, y, label_w, head_h, heading, 9);
  if (with_state) label_cell(c, x + label_w, y, state_w, head_h, QStringLiteral("判定"), 9);
  label_cell(c, x + label_w + state_w, y, w - label_w - state_w, head_h, words_heading, 9);
  const double top = y;
  y += head_h;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const health::result_line& line = *lines[i];
    const double h = heights[i];
    label_cell(c, x, y, label_w, h, q(line.label), 9);
    if (with_state) {
      value_cell(c, x + label_w, y, state_w, h, q(health::result_state_words(line.state)), 9.5);
      value_cell(c, x + label_w + state_w, y, w - label_w - state_w, h, q(line.words), 9.5,
                 Qt::AlignLeft | Qt::AlignVCenter, wrapping::when_long);
    } else {
      value_cell(c, x + label_w, y, w - label_w, h, shown_words(line), 10, Qt::AlignLeft | Qt::AlignVCenter,
                 wrapping::when_long);
    }
    y += h;
  }
  c.frame(x, top, w, y - top, thick);
  return y;
}

std::vector<const health::result_line*> pointers(const std::vector<health::result_line>& lines) {
  std::vector<const health::result_line*> out;
  for (const auto& line : lines) out.push_back(&line);
  return out;
}

// A labelled box of lines of text; returns where the page goes on.
double words_box(canvas& c, double y, double h, const QString& label, const QString& words) {
  const double x = margin_x + 6, w = content_width - 12;
  label_cell(c, x, y, 30, h, label, 9.5);
  value_cell(c, x + 30, y, w - 30, h, words, 10.5, Qt::AlignLeft | Qt::AlignVCenter, wrapping::always);
  c.frame(x, y, w, h, thick);
  return y + h;
}

void sign_off(canvas& c, double y, const std::string& doctor, const QString& doctor_title,
              const cohort::school_details& school) {
  const double x = margin_x + 6, w = content_width - 12;
  if (!doctor.empty())
    c.text(x, y, w, 6, doctor_title + q(doctor), font(face::gothic, 10.5), Qt::AlignRight | Qt::AlignVCenter);
  c.text(x, y + 6, w, 6, q(school.sign_off), font(face::gothic, 10.5), Qt::AlignRight | Qt::AlignVCenter);
}

const QString vision_key = QStringLiteral("視力　A：1.0以上　B：0.9〜0.7　C：0.6〜0.3　D：0.3未満　（　）内は眼鏡・コンタクトレンズをかけた視力");

void draw_general_results(canvas& c, const health::general_results& r, const cohort::school_details& school,
                          const std::string& date) {
  letter_head(c, class_and_number(r.who.class_name, r.who.number), r.who.name, school, date,
              QStringLiteral("健康診断結果のお知らせ"));
  const double x = margin_x + 6, w = content_width - 12;
  c.text(x, 67, w, 11,
         QStringLiteral("本年度の健康診断（%1）の結果をお知らせします。").arg(q(r.who.check_date)) +
             (r.notices_following.empty() ? QStringLiteral("")
                                          : QStringLiteral("所見のあった項目は、別紙のお知らせをご覧ください。")),
         font(face::gothic, 10.5), Qt::AlignLeft | Qt::AlignVCenter, wrapping::always);

  const double doctor_h = r.doctor_findings.empty() ? 0 : 12;
  // A line for each notice that follows.
  const double following_h = std::max(18.0, 5.0 + 5.0 * static_cast<double>(r.notices_following.size()));
  const double bottom = 297 - 12 - 12 - following_h - doctor_h - 5;  // sign-off, the notices' box, the doctor's row, the key
  const auto measures = pointers(r.measures), items = pointers(r.items);
  std::vector<const health::result_line*> all = measures;
  all.insert(all.end(), items.begin(), items.end());
  const auto heights = result_row_heights(all, bottom - 80 - 2 * 6 - 3);
  double y = results_table(c, 80, QStringLiteral("測定"), QStringLiteral("結果"), measures,
                           {heights.begin(), heights.begin() + static_cast<std::ptrdiff_t>(measures.size())}, false);
  c.text(x, y, w, 5, vision_key, font(face::gothic, 7.5), Qt::AlignLeft | Qt::AlignVCenter);
  y = results_table(c, y + 5 + 3, QStringLiteral("検査・診察"), QStringLiteral("所見"), items,
                    {heights.begin() + static_cast<std::ptrdiff_t>(measures.size()), heights.end()}, true);
  y += 3;
  if (!r.doctor_findings.empty()) y = words_box(c, y, doctor_h, QStringLiteral("学校医の所見"), q(r.doctor_findings));
  QString following;
  for (const auto& notice : r.notices_following) following += QStringLiteral("・") + q(notice) + QLatin1Char('\n');
  following.chop(1);
  if (following.isEmpty()) following = QStringLiteral("受診をおすすめする項目はありません。");
  y = words_box(c, y, following_h, QStringLiteral("別紙の\nお知らせ"), following);
  sign_off(c, y + 2, school.school_doctor, QStringLiteral("学校医　"), school);
}

void draw_dental_results(canvas& c, const health::dental_results& r, const cohort::school_details& school,
                         const std::string& date) {
  letter_head(c, class_and_number(r.who.class_name, r.who.number), r.who.name, school, date,
              QStringLiteral("歯科健診結果のお知らせ"));
  const double x = margin_x + 6, w = content_width - 12;
  c.text(x, 67, w, 11, QStringLiteral("本年度の歯科健康診断（%1）の結果をお知らせします。").arg(q(r.who.check_date)),
         font(face::gothic, 10.5), Qt::AlignLeft | Qt::AlignVCenter, wrapping::always);

  const double chart_y = 80, chart_h = 46, chart_w = 118;
  health::dental_band band;
  band.teeth = r.teeth;
  draw_tooth_chart(c, x, chart_y, chart_w, chart_h, band);
  // The counts beside the chart, 乳歯 above 永久歯.
  static const QString count_labels[7] = {
      QStringLiteral("乳歯の現在歯数"),   QStringLiteral("乳歯の未処置歯数"), QStringLiteral("乳歯の処置歯数"),
      QStringLiteral("永久歯の現在歯数"), QStringLiteral("永久歯の未処置歯数"), QStringLiteral("永久歯の処置歯数"),
      QStringLiteral("永久歯の喪失歯数")};
  const double counts_x = x + chart_w + 3, counts_w = w - chart_w - 3, count_h = chart_h / 7;
  for (int i = 0; i < 7; ++i) {
    label_cell(c, counts_x, chart_y + i * count_h, counts_w - 12, count_h, count_labels[i], 7.5);
    value_cell(c, counts_x + counts_w - 12, chart_y + i * count_h, 12, count_h, q(r.counts[i]), 10);
  }
  c.frame(counts_x, chart_y, counts_w, chart_h, thick * 0.6);
  c.text(x, chart_y + chart_h + 0.5, w, 5, mark_key, font(face::gothic, 6.5), Qt::AlignLeft | Qt::AlignVCenter);

  const double top = chart_y + chart_h + 7;
  const double bottom = 297 - 12 - 12 - 24 - 3;  // sign-off, the advice
  const auto lines = pointers(r.findings);
  double y = results_table(c, top, QStringLiteral("歯と口の状態"), QStringLiteral("結果"), lines,
                           result_row_heights(lines, bottom - top - 6), false);
  y = words_box(c, y + 3, 24, QStringLiteral("これからの\nこと"), q(r.advice));
  sign_off(c, y + 2, school.school_dentist, QStringLiteral("学校歯科医　"), school);
}

// --- 成長曲線 -----------------------------------------------------------------

// A chart's plot area in millimetres and its scales.
struct plot_area {
  double left, top, width, height;
  health::age_span ages;
  double x(double age) const { return left + (age - ages.from) / (ages.to - ages.from) * width; }
  double y(double value, double low, double high) const { return top + height - (value - low) / (high - low) * height; }
};

// Whole tens that hold the span.
health::value_span in_tens(health::value_span span) {
  return {std::floor(span.low / 10) * 10, std::ceil(span.high / 10) * 10};
}

const QColor page_height_ink(0, 110, 80), page_weight_ink(190, 100, 0), page_obesity_ink(120, 0, 150);
const QColor grid_ink(205, 205, 205);

// The age grid, its labels under the plot, and the frame.
void age_grid(canvas& c, const plot_area& a) {
  for (int age = static_cast<int>(a.ages.from); age <= static_cast<int>(a.ages.to); ++age) {
    c.polyline({{a.x(age), a.top}, {a.x(age), a.top + a.height}}, thin, grid_ink);
    c.text(a.x(age) - 4, a.top + a.height + 0.5, 8, 4, QString::number(age), font(face::gothic, 7));
  }
  c.text(a.left + a.width / 2 - 15, a.top + a.height + 4, 30, 4, QStringLiteral("年齢（歳）"), font(face::gothic, 7));
  c.frame(a.left, a.top, a.width, a.height, thin * 2);
}

// Values every `step` on the left or right, with rules across the plot
// where `ruled`.
void value_grid(canvas& c, const plot_area& a, health::value_span span, double step, bool right, bool ruled) {
  for (double value = span.low; value <= span.high + 1e-9; value += step) {
    const double y = a.y(value, span.low, span.high);
    if (ruled) c.polyline({{a.left, y}, {a.left + a.width, y}}, thin, grid_ink);
    c.text(right ? a.left + a.width + 0.5 : a.left - 10.5, y - 2, 10, 4, QString::number(value, 'f', 0),
           font(face::gothic, 6.5), (right ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
  }
}

// The percentile lines of a measure; past the standard's last age dashed.
void percentile_lines(canvas& c, const plot_area& a, health::growth_measure measure, const health::student_growth& g,
                      health::value_span span, const QColor& ink) {
  if (g.sex_kind == health::sex::other) return;
  for (const auto& line : health::percentile_lines) {
    std::vector<QPointF> within, beyond;
    for (const auto& point : health::percentile_curve(measure, g.sex_kind, line.z, a.ages.from, a.ages.to, 0.25)) {
      const QPointF at(a.x(point.age), a.y(point.value, span.low, span.high));
      if (!point.beyond_table) within.push_back(at);
      else {
        if (beyond.empty() && !within.empty()) beyond.push_back(within.back());
        beyond.push_back(at);
      }
    }
    const double pen = line.percentile == 50 ? 0.35 : 0.15;
    c.polyline(within, pen, ink);
    c.polyline(beyond, pen, ink, Qt::DashLine);
    const QPointF end = beyond.empty() ? (within.empty() ? QPointF() : within.back()) : beyond.back();
    if (!within.empty())
      c.text(end.x() - 5.5, end.y() - 1.5, 5, 3, QString::number(line.percentile), font(face::gothic, 5),
             Qt::AlignRight | Qt::AlignVCenter);
  }
}

// The student's values at the exact ages of the checks, joined.
void student_line(canvas& c, const plot_area& a, const health::student_growth& g,
                  std::optional<double> health::growth_year::*figure, health::value_span span, const QColor& ink) {
  std::vector<QPointF> points;
  for (const auto& year : g.years)
    if (year.measured && year.exact_age && year.*figure)
      points.push_back({a.x(*year.exact_age), a.y(*(year.*figure), span.low, span.high)});
  c.polyline(points, 0.4, ink);
  for (const QPointF& point : points) c.dot(point.x(), point.y(), 0.9, ink);
}

void growth_chart(canvas& c, double x, double y, double w, double h, const health::student_growth& g,
                  const health::age_span& ages) {
  c.text(x, y, w, 5, QStringLiteral("身長 (cm)・体重 (kg)（3・10・25・50・75・90・97パーセンタイル）"),
         font(face::gothic, 9, true), Qt::AlignLeft | Qt::AlignVCenter);
  const plot_area a{x + 11, y + 6, w - 22, h - 15, ages};
  const auto height = in_tens(health::chart_values(health::growth_measure::height, g, ages));
  const auto weight = in_tens(health::chart_values(health::growth_measure::weight, g, ages));
  value_grid(c, a, height, 10, false, true);
  value_grid(c, a, weight, 10, true, false);
  c.text(a.left + a.width, y, 11, 5, QStringLiteral("体重(kg)"), font(face::gothic, 6.5));
  age_grid(c, a);
  percentile_lines(c, a, health::growth_measure::height, g, height, page_height_ink);
  percentile_lines(c, a, health::growth_measure::weight, g, weight, page_weight_ink);
  student_line(c, a, g, &health::growth_year::height, height, page_height_ink);
  student_line(c, a, g, &health::growth_year::weight, weight, page_weight_ink);
}

void obesity_chart(canvas& c, double x, double y, double w, double h, const health::student_growth& g,
                   const health::age_span& ages) {
  c.text(x, y, w, 5, QStringLiteral("肥満度"), font(face::gothic, 9, true), Qt::AlignLeft | Qt::AlignVCenter);
  health::value_span span{-40, 60};
  for (const auto& year : g.years)
    if (year.measured && year.obesity_degree) {
      span.low = std::min(span.low, std::floor(*year.obesity_degree / 10) * 10);
      span.high = std::max(span.high, std::ceil(*year.obesity_degree / 10) * 10);
    }
  const plot_area a{x + 11, y + 6, w - 33, h - 15, ages};
  value_grid(c, a, span, 20, false, true);
  c.text(a.left - 11, y, 11, 5, QStringLiteral("(%)"), font(face::gothic, 6.5));
  age_grid(c, a);
  for (const auto& bound : health::obesity_lines) {
    const double at = a.y(bound.degree, span.low, span.high);
    c.line(a.left, at, a.left + a.width, at, 0.3, Qt::DashLine);
    c.text(a.left + a.width + 0.5, at - 2, 22, 4, q(bound.name), font(face::gothic, 6.5), Qt::AlignLeft | Qt::AlignVCenter);
  }
  student_line(c, a, g, &health::growth_year::obesity_degree, span, page_obesity_ink);
}

void draw_growth_page(canvas& c, const growth_page& page, const cohort::school_details& school) {
  double y = card_header(c, QStringLiteral("成長曲線"), page.header, page.growth.school_years, school) + 3;
  const health::age_span ages = health::chart_ages(page.growth);
  growth_chart(c, margin_x, y, content_width, 112, page.growth, ages);
  y += 114;
  obesity_chart(c, margin_x, y, content_width, 48, page.growth, ages);
  y += 50;

  // The yearly values, the window's table.
  const auto headers = health::growth_table_headers();
  const double widths[] = {8, 16, 17, 9, 12, 12, 12, 11, 12, 12, 11, 12, 10, 13, 19};
  static_assert(std::size(widths) == 15);
  const double row = 5.2;
  double x = margin_x;
  for (std::size_t column = 0; column < headers.size(); ++column) {
    label_cell(c, x, y, widths[column], row, q(headers[column]), 6.5);
    x += widths[column];
  }
  for (int year = 0; year < page.growth.school_years; ++year) {
    const auto cells = health::growth_table_cells(page.growth.years[year]);
    x = margin_x;
    const double top = y + row * (year + 1);
    for (std::size_t column = 0; column < cells.size(); ++column) {
      value_cell(c, x, top, widths[column], row, q(cells[column]), 7.5);
      x += widths[column];
    }
  }
  y += row * (page.growth.school_years + 1);
  c.frame(margin_x, y - row * (page.growth.school_years + 1), content_width, row * (page.growth.school_years + 1), thick);
  if (std::any_of(page.growth.years.begin(), page.growth.years.end(), [](const auto& v) { return v.beyond_standard; }))
    c.text(margin_x, y, content_width, 4, q(health::beyond_standard_note), font(face::gothic, 6.5),
           Qt::AlignLeft | Qt::AlignVCenter);
  y += 5;

  // The flags in words.
  label_cell(c, margin_x, y, 22, 20, QStringLiteral("確認すること"), 8);
  QStringList lines;
  for (const auto& flag : page.flags) lines << q(health::flag_line(flag));
  if (lines.isEmpty()) lines << q(health::no_flags_text);
  value_cell(c, margin_x + 22, y, content_width - 22, 20, lines.join(QLatin1Char('\n')), 8,
             Qt::AlignLeft | Qt::AlignTop, wrapping::when_long);
  y += 22;

  // The school's sign-off.
  c.text(margin_x, y, content_width, 5,
         QStringLiteral("%1　　学校医 %2　　　　　　年　　月　　日").arg(q(school.school_name), q(school.school_doctor)),
         font(face::mincho, 9), Qt::AlignRight | Qt::AlignVCenter);
}

// The list's geometry: rows from below the title to the foot, a line's height.
constexpr double list_top = 24, list_bottom = 285, list_line = 4.4, list_padding = 1.2;

int line_count(const std::string& text) { return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

double list_row_height(const std::vector<std::string>& cells) {
  int lines = 1;
  for (const auto& text : cells) lines = std::max(lines, line_count(text));
  return lines * list_line + list_padding;
}

// Every column as wide as its longest line, the last taking the rest.
std::vector<double> list_widths(const list_page& page) {
  std::vector<double> widths(page.headers.size(), 0);
  const auto widen = [&](std::size_t column, const std::string& text) {
    for (const QString& line : q(text).split(QLatin1Char('\n')))
      widths[column] = std::max(widths[column], 2.4 * line.size() + 3);
  };
  for (std::size_t column = 0; column < widths.size(); ++column) widen(column, page.headers[column]);
  for (const auto& row : page.rows)
    for (std::size_t column = 0; column < row.size() && column < widths.size(); ++column) widen(column, row[column]);
  if (widths.empty()) return widths;
  double used = 0;
  for (std::size_t column = 0; column + 1 < widths.size(); ++column) used += widths[column];
  widths.back() = std::max(content_width - used, 10.0);
  return widths;
}

void draw_list_page(canvas& c, const list_page& page, const cohort::school_details& school) {
  c.text(margin_x, 9, content_width, 10, page.title, font(face::mincho, 15, true), Qt::AlignLeft | Qt::AlignVCenter);
  c.text(margin_x, 9, content_width, 10, QStringLiteral("%1　%2 / %3").arg(q(school.school_name)).arg(page.number).arg(page.count),
         font(face::gothic, 9), Qt::AlignRight | Qt::AlignVCenter);
  const std::vector<double> widths = list_widths(page);
  const auto row_of = [&](double y, const std::vector<std::string>& cells, bool header) {
    const double h = header ? list_line + list_padding : list_row_height(cells);
    double x = margin_x;
    for (std::size_t column = 0; column < widths.size(); ++column) {
      const QString text = column < cells.size() ? q(cells[column]) : QString();
      if (header) label_cell(c, x, y, widths[column], h, text, 8);
      else value_cell(c, x, y, widths[column], h, text, 8, Qt::AlignLeft | Qt::AlignVCenter);
      x += widths[column];
    }
    return y + h;
  };
  double y = row_of(list_top, page.headers, true);
  for (const auto& cells : page.rows) y = row_of(y, cells, false);
}

void draw_page(canvas& c, const document& doc, int index) {
  std::size_t i = static_cast<std::size_t>(index);
  if (i < doc.general_cards.size()) return draw_general_card(c, doc.general_cards[i], doc.school);
  i -= doc.general_cards.size();
  if (i < doc.dental_cards.size()) return draw_dental_card(c, doc.dental_cards[i], doc.school);
  i -= doc.dental_cards.size();
  if (i < doc.notices.size()) return draw_notice(c, doc.notices[i], doc.school, doc.notice_date);
  i -= doc.notices.size();
  if (i < doc.general_results.size()) return draw_general_results(c, doc.general_results[i], doc.school, doc.notice_date);
  i -= doc.general_results.size();
  if (i < doc.dental_results.size()) return draw_dental_results(c, doc.dental_results[i], doc.school, doc.notice_date);
  i -= doc.dental_results.size();
  if (i < doc.growth_pages.size()) return draw_growth_page(c, doc.growth_pages[i], doc.school);
  i -= doc.growth_pages.size();
  if (i < doc.list_pages.size()) draw_list_page(c, doc.list_pages[i], doc.school);
}

void set_a4(QPagedPaintDevice& device) {
  device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
}

// The resolution of exported PDFs: text is fitted to its box at this one.
constexpr int pdf_dots_per_inch = 600;

}  // namespace

std::vector<list_page> list_pages(const QString& title, const health::table& table) {
  std::vector<list_page> pages(1, list_page{title, table.headers, {}});
  const double room = list_bottom - list_top - (list_line + list_padding);
  double used = 0;
  for (const auto& row : table.rows) {
    std::vector<std::string> cells;
    for (const auto& cell : row) cells.push_back(cell.shown());
    const double h = list_row_height(cells);
    if (used + h > room && !pages.back().rows.empty()) {
      pages.push_back(list_page{title, table.headers, {}});
      used = 0;
    }
    pages.back().rows.push_back(std::move(cells));
    used += h;
  }
  for (std::size_t i = 0; i < pages.size(); ++i) {
    pages[i].number = static_cast<int>(i + 1);
    pages[i].count = static_cast<int>(pages.size());
  }
  return pages;
}

void draw_page(QPainter& painter, const document& doc, int index) {
  canvas c(painter);
  draw_page(c, doc, index);
  c.flush();
}

std::vector<placed_text> page_layout(const document& doc, int index) {
  QBuffer scratch;
  scratch.open(QIODevice::WriteOnly);
  QPdfWriter writer(&scratch);
  writer.setResolution(pdf_dots_per_inch);
  set_a4(writer);
  QPainter painter(&writer);
  std::vector<placed_text> placed;
  canvas c(painter, &placed);
  draw_page(c, doc, index);
  c.flush();
  return placed;
}

bool paint_document(QPagedPaintDevice& device, const document& doc) {
  set_a4(device);
  QPainter painter;
  if (!painter.begin(&device)) return false;
  painter.setRenderHint(QPainter::Antialiasing);
  for (int page = 0; page < doc.page_count(); ++page) {
    if (page > 0 && !device.newPage()) return false;
    draw_page(painter, doc, page);
  }
  return painter.end();
}

void write_pdf(const document& doc, const std::string& path) {
#ifdef __GLIBC__
  // The PDF engine grows and drops a large buffer for every page; with the
  // default thresholds each one is a fresh mapping from the system, which
  // costs more than the drawing. Keep such memory in the process instead.
  static const bool kept = mallopt(M_MMAP_THRESHOLD, 64 << 20) && mallopt(M_TRIM_THRESHOLD, 64 << 20);
  (void)kept;
#endif
  // Drawn in memory, then written whole through the core's atomic write.
  QByteArray bytes;
  bytes.reserve(qsizetype(doc.page_count()) * 24 * 1024);  // growing it page by page costs more than the drawing
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  bool painted = false;
  {
    QPdfWriter writer(&buffer);
    writer.setTitle(doc.title);
    writer.setCreator(QStringLiteral("Norvane"));
    writer.setResolution(pdf_dots_per_inch);
    painted = paint_document(writer, doc);
  }
  if (!painted) throw cohort::file_error(path, "PDFを作成できません");
  cohort::write_output(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace printing
