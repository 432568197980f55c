// The windows on the offscreen platform with a full cohort of 550 students:
// every user action from the gesture until the window has repainted, the
// program's start to the main menu shown, and the memory of a loaded cohort.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QListView>
#include <QPushButton>
#include <QTableWidget>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "cohort/store/files.h"
#include "cohort/text/codec.h"
#include "dental/SikaImp.h"
#include "measurement/SokuteiImp.h"
#include "printing/fonts.h"
#include "report.h"
#include "school.h"
#include "shell/NorvaneMain.h"
#include "statistics/statistics_window.h"
#include "ui/dialogs.h"
#include "ui/line_list.h"
#include "ui/widgets.h"

extern char** environ;

namespace {

bench::school* reading_school;
bench::school* writing_school;

void enter(const bench::school& made) {
  if (chdir(made.folder.c_str()) != 0) throw std::runtime_error("chdir failed");
}

// Answers Yes and keeps the last box, so a benchmark can tell a refusal.
class answering_dialogs final : public ui::Dialogs {
 public:
  void message(QWidget*, const QString& text) override { last = text; }
  void error(QWidget*, const QString& text) override { last = text, errors++; }
  ui::answer confirm(QWidget*, const QString&) override { return ui::answer::yes; }
  QString last;
  int errors = 0;
};
answering_dialogs* boxes;

// Runs what the gesture queued: layout, the repaint of the offscreen window.
void settle() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

template <class Screen>
struct screen_of;
template <>
struct screen_of<TForm2> {
  using session = measurement_session;
  using record = cohort::t_sokutei;
  static constexpr const char* kind = "measurement";
  static constexpr const char* past_year = "ComboBox31";
};
template <>
struct screen_of<TForm3> {
  using session = dental_session;
  using record = cohort::t_sika;
  static constexpr const char* kind = "dental";
  static constexpr const char* past_year = "ComboBox68";
};

// The user opens the picker's list and chooses item `index`.
void pick(QComboBox* picker, int index) {
  picker->setCurrentIndex(index);
  emit picker->activated(index);
  emit picker->textActivated(picker->itemText(index));
}

void pick(QComboBox* picker, const QString& text) {
  const int index = picker->findText(text);
  if (index < 0) throw std::runtime_error("no item " + text.toStdString());
  pick(picker, index);
}

// A screen as the menu opens it: class picker filled, date set, shown.
template <class Screen>
struct open_screen {
  explicit open_screen(typename screen_of<Screen>::session& session) : screen(new Screen(session, nullptr)) {
    screen->date_edit()->setText(QStringLiteral("2026/04/10"));
    screen->set_classes(cohort::read_lines(cohort::resolve_path(cohort::current_folder(), "Class.TXT")));
    screen->show();
    settle();
  }
  ~open_screen() { delete screen.data(); }
  QComboBox* picker(const char* name) const { return screen->template findChild<QComboBox*>(name); }
  QPushButton* button(const char* name) const { return screen->template findChild<QPushButton*>(name); }
  void choose_cohort() const { pick(picker("ComboBox1"), QString::fromUtf8(bench::cohort_caption_utf8)); }
  void choose_student(int index) const {
    pick(picker("ComboBox2"), QStringLiteral("4-1"));
    pick(picker("ComboBox3"), index);
  }
  QPointer<Screen> screen;
};

// A screen of its own session, opened in the school's folder, with the cohort
// chosen and, when `student` is given, the student at that place of class 4-1.
template <class Screen>
struct prepared {
  explicit prepared(const bench::school& made, int student = -1)
      : session((enter(made), std::make_unique<typename screen_of<Screen>::session>())), opened(*session) {
    opened.choose_cohort();
    if (student >= 0) opened.choose_student(student);
    settle();
  }
  std::unique_ptr<typename screen_of<Screen>::session> session;
  open_screen<Screen> opened;
};

template <class Screen>
void open_the_screen(benchmark::State& state) {
  enter(*reading_school);
  typename screen_of<Screen>::session session;
  for (auto _ : state) {
    open_screen<Screen> opened(session);
    state.PauseTiming();
    delete opened.screen.data();
    settle();
    state.ResumeTiming();
  }
}

template <class Screen>
void choose_cohort(benchmark::State& state) {
  prepared<Screen> ready(*reading_school);
  const auto& opened = ready.opened;
  for (auto _ : state) {
    opened.choose_cohort();
    settle();
  }
  if (!ready.session->is_loaded()) state.SkipWithError("the cohort did not load");
  // The extent found the quick way must be the widest line, measured exactly.
  auto* lines = opened.screen->template findChild<QListView*>("ListBox2");
  const QFontMetrics metrics(ui::unshaped(lines->font()));
  int widest = 0;
  for (int i = 0; i < lines->model()->rowCount(); ++i)
    widest = std::max(widest, metrics.horizontalAdvance(lines->model()->index(i, 0).data().toString()));
  const int extent = lines->property("horizontalExtent").toInt();
  if (extent != widest) state.SkipWithError(("extent " + std::to_string(extent) + " != " + std::to_string(widest)).c_str());
  state.counters["extent_px"] = extent;
}

template <class Screen>
void choose_class(benchmark::State& state) {
  prepared<Screen> ready(*reading_school);
  for (auto _ : state) {
    pick(ready.opened.picker("ComboBox2"), QStringLiteral("4-1"));
    settle();
  }
}

template <class Screen>
void choose_student(benchmark::State& state) {
  prepared<Screen> ready(*reading_school, 0);
  auto* students = ready.opened.picker("ComboBox3");
  int next = 0;
  for (auto _ : state) {
    pick(students, next++ % students->count());
    settle();
  }
  if (!ready.session->student_index()) state.SkipWithError("no student shown");
}

template <class Screen>
void record_student(benchmark::State& state) {
  prepared<Screen> ready(*reading_school, 5);
  boxes->last.clear();
  for (auto _ : state) {
    ready.opened.button("BitBtn4")->click();
    settle();
  }
  if (!boxes->last.isEmpty()) state.SkipWithError(boxes->last.toStdString().c_str());
}

template <class Screen>
void choose_past_year(benchmark::State& state) {
  prepared<Screen> ready(*reading_school, 5);
  auto* selector = ready.opened.picker(screen_of<Screen>::past_year);
  int item = 0;
  for (auto _ : state) {
    pick(selector, ++item % 2);
    settle();
  }
}

void compute_bmi(benchmark::State& state) {
  prepared<TForm2> ready(*reading_school, 5);
  for (auto _ : state) {
    ready.opened.button("BitBtn2")->click();
    settle();
  }
}

template <class Screen>
void create_new_file(benchmark::State& state) {
  prepared<Screen> ready(*writing_school);
  for (auto _ : state) {
    ready.opened.button("BitBtn1")->click();
    settle();
  }
  if (boxes->errors) state.SkipWithError("the new file failed");
}

// Floor for a new file: its bytes written to a new file and flushed.
template <class Screen>
void write_new_file_floor(benchmark::State& state) {
  bench::write_floor(state, writing_school->folder, bench::created_bytes<typename screen_of<Screen>::record>(*writing_school));
}

// Saving closes the screen, so each save gets a freshly loaded screen.
template <class Screen>
void save(benchmark::State& state) {
  enter(*writing_school);
  typename screen_of<Screen>::session session;
  for (auto _ : state) {
    state.PauseTiming();
    auto opened = std::make_unique<open_screen<Screen>>(session);
    opened->choose_cohort();
    settle();
    state.ResumeTiming();
    opened->button("BitBtn5")->click();
    settle();
    state.PauseTiming();
    opened.reset();
    settle();
    state.ResumeTiming();
  }
  if (boxes->errors) state.SkipWithError("the save failed");
}

// ---- child processes: start-up and memory, each in a fresh program ----

// Signals the parent through `fd` once the menu has been painted.
class painted_signal : public QObject {
 public:
  explicit painted_signal(int fd) : fd_(fd) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && fd_ >= 0) {
      [[maybe_unused]] const auto written = write(fd_, "x", 1);
      std::_Exit(0);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  int fd_;
};

// The steps of main() up to the menu's first paint.
int probe_startup(int argc, char** argv, int fd) {
  QApplication app(argc, argv);
  printing::install_fonts();
  TForm1 menu;
  Form1 = &menu;
  menu.prepare_screens_once_shown();
  painted_signal signal(fd);
  menu.installEventFilter(&signal);
  menu.show();
  return app.exec();
}

long resident_kb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

// The menu shown, the screen opened as the menu opens it, a cohort loaded.
template <class Screen>
int probe_memory(int argc, char** argv, int fd, const char* folder) {
  QApplication app(argc, argv);
  printing::install_fonts();
  answering_dialogs answered;
  ui::set_dialogs(&answered);
  if (chdir(folder) != 0) return 1;
  TForm1 menu;
  Form1 = &menu;
  menu.prepare_screens_once_shown();
  menu.show();
  // The user reads the menu before choosing a screen.
  QElapsedTimer reading;
  reading.start();
  while (reading.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  auto& session = [&]() -> typename screen_of<Screen>::session& {
    if constexpr (std::is_same_v<Screen, TForm2>) return menu.measurement();
    else return menu.dental();
  }();
  using clock = std::chrono::steady_clock;
  auto ms_since = [](clock::time_point start) {
    return std::to_string(std::chrono::duration<double, std::milli>(clock::now() - start).count());
  };
  auto start = clock::now();
  open_screen<Screen> opened(session);
  const std::string open_ms = ms_since(start);
  start = clock::now();
  opened.choose_cohort();
  settle();
  const std::string cohort_ms = ms_since(start);
  opened.choose_student(5);
  settle();
  const std::string report = std::to_string(resident_kb()) + " " + open_ms + " " + cohort_ms;
  [[maybe_unused]] const auto written = write(fd, report.data(), report.size());
  const bool loaded = session.is_loaded();
  // Closed, so that the cohort's lock goes and the next fresh program finds
  // the folder as a user's first opening does.
  delete opened.screen.data();
  std::_Exit(loaded ? 0 : 1);
}

// Runs this program again as a probe; returns the milliseconds until the
// probe's first write and the text it wrote.
std::pair<double, std::string> run_probe(const std::vector<std::string>& arguments) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
  std::vector<std::string> args{"/proc/self/exe"};
  args.insert(args.end(), arguments.begin(), arguments.end());
  args.push_back(std::to_string(pipe_fds[1]));
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t child;
  if (posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv.data(), environ) != 0)
    throw std::runtime_error("cannot start the probe");
  close(pipe_fds[1]);
  std::string text;
  char buffer[64];
  ssize_t got = read(pipe_fds[0], buffer, sizeof buffer);
  const auto first = std::chrono::steady_clock::now();
  while (got > 0) {
    text.append(buffer, static_cast<std::size_t>(got));
    got = read(pipe_fds[0], buffer, sizeof buffer);
  }
  close(pipe_fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty()) throw std::runtime_error("the probe failed");
  return {std::chrono::duration<double, std::milli>(first - start).count(), text};
}

void measure_in_fresh_programs() {
  // Start-up: the fastest of several starts, as for the other figures.
  double fastest = 1e9;
  for (int run = 0; run < 7; ++run) fastest = std::min(fastest, run_probe({"--probe-startup"}).first);
  bench::record_outside("start_to_menu_shown", fastest);
  // The first openings likewise, in as many fresh programs; memory is the
  // largest any of them held.
  for (const char* kind : {"measurement", "dental"}) {
    double most_kb = 0, fastest_open = 1e9, fastest_cohort = 1e9;
    for (int run = 0; run < 5; ++run) {
      const auto [ms, report] = run_probe({"--probe-memory", kind, reading_school->folder});
      double kb = 0, open_ms = 0, cohort_ms = 0;
      std::sscanf(report.c_str(), "%lf %lf %lf", &kb, &open_ms, &cohort_ms);
      most_kb = std::max(most_kb, kb);
      fastest_open = std::min(fastest_open, open_ms);
      fastest_cohort = std::min(fastest_cohort, cohort_ms);
    }
    bench::record_outside(std::string("resident_memory_loaded/") + kind, most_kb / 1024.0);
    bench::record_outside(std::string("first_open_screen/") + kind, fastest_open);
    bench::record_outside(std::string("first_choose_cohort/") + kind, fastest_cohort);
  }
}

// Tells when a widget was first painted.
class first_paint final : public QObject {
 public:
  bool painted = false;
  bool eventFilter(QObject*, QEvent* event) override {
    painted = painted || event->type() == QEvent::Paint;
    return false;
  }
};

// The bench school's cohort 21 again as 22 to 24, so that academic year
// 2012 has 550 students in each of its four school years.
void fill_academic_year(const bench::school& made) {
  namespace fs = std::filesystem;
  for (const char* nendo : {"22", "23", "24"}) {
    for (const std::string prefix : {"身体", "歯科"})
      fs::copy_file(made.folder + "/" + prefix + "21.CSV", made.folder + "/" + prefix + nendo + ".CSV",
                    fs::copy_options::overwrite_existing);
    fs::copy_file(made.roster_file, made.folder + "/class/入学" + nendo + ".CSV", fs::copy_options::overwrite_existing);
  }
}

// Shows the statistics window of a whole academic year (built before,
// untimed unless `with_building`) and settles until its first table has
// painted.
void statistics_first_table(benchmark::State& state, bool with_building) {
  constexpr int academic_year = 2012;
  fill_academic_year(*reading_school);
  for (auto _ : state) {
    if (!with_building) state.PauseTiming();
    auto window = std::make_unique<statistics::StatisticsWindow>(academic_year, std::vector<std::string>{reading_school->folder});
    auto* table = window->findChild<QTableWidget*>("Table1");
    if (!table) throw std::runtime_error("the statistics window has no first table");
    first_paint watch;
    table->viewport()->installEventFilter(&watch);
    if (!with_building) state.ResumeTiming();
    window->show();
    for (int i = 0; i < 100 && !watch.painted; ++i) settle();
    state.PauseTiming();
    if (!watch.painted) throw std::runtime_error("the first table was never painted");
    table->viewport()->removeEventFilter(&watch);
    window.reset();
    settle();
    state.ResumeTiming();
  }
}

void statistics_show_to_first_table(benchmark::State& state) { statistics_first_table(state, false); }
void statistics_open_to_first_table(benchmark::State& state) { statistics_first_table(state, true); }

template <class Screen>
void register_screen(std::vector<bench::figure>& figures) {
  const std::string kind = std::string("/") + screen_of<Screen>::kind;
  auto add = [&](const std::string& name, void (*function)(benchmark::State&)) {
    bench::timed(benchmark::RegisterBenchmark((name + kind).c_str(), function))->Unit(benchmark::kMillisecond);
    figures.push_back({name + kind, "", 0, 16});
  };
  add("open_screen", open_the_screen<Screen>);
  add("choose_cohort", choose_cohort<Screen>);
  add("choose_class", choose_class<Screen>);
  add("choose_student", choose_student<Screen>);
  add("record_student", record_student<Screen>);
  add("choose_past_year", choose_past_year<Screen>);
  if constexpr (std::is_same_v<Screen, TForm2>) {
    bench::timed(benchmark::RegisterBenchmark("compute_bmi/measurement", compute_bmi))->Unit(benchmark::kMillisecond);
    figures.push_back({"compute_bmi/measurement", "", 0, 16});
  }
  add("create_new_file", create_new_file<Screen>);
  // The new file is written and flushed to disk: a frame beyond that.
  figures.back() = {"create_new_file" + kind, "floor:write_new_file" + kind, 0, 0, "ms", 16};
  bench::timed(benchmark::RegisterBenchmark(("floor:write_new_file" + kind).c_str(), write_new_file_floor<Screen>))
      ->Unit(benchmark::kMillisecond);
  add("save", save<Screen>);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  if (argc >= 3 && std::strcmp(argv[1], "--probe-startup") == 0) return probe_startup(1, argv, std::atoi(argv[2]));
  if (argc >= 5 && std::strcmp(argv[1], "--probe-memory") == 0) {
    const int fd = std::atoi(argv[4]);
    return std::strcmp(argv[2], "dental") == 0 ? probe_memory<TForm3>(1, argv, fd, argv[3])
                                              : probe_memory<TForm2>(1, argv, fd, argv[3]);
  }

  bench::school reading = bench::make_school();
  bench::school writing = bench::make_school();
  reading_school = &reading;
  writing_school = &writing;
  // A filtered run is for looking at some actions; the fresh programs take
  // seconds, so they run only in the full run.
  bool filtered = false;
  for (int i = 1; i < argc; ++i) filtered = filtered || std::strncmp(argv[i], "--benchmark_filter", 18) == 0;
  if (!filtered) measure_in_fresh_programs();

  int app_argc = 1;
  QApplication app(app_argc, argv);
  printing::install_fonts();
  answering_dialogs answered;
  boxes = &answered;
  ui::set_dialogs(&answered);

  std::vector<bench::figure> figures{{"start_to_menu_shown", "", 0, 300},
                                     {"resident_memory_loaded/measurement", "", 0, 80, "MB"},
                                     {"resident_memory_loaded/dental", "", 0, 80, "MB"},
                                     {"first_open_screen/measurement", "", 0, 16},
                                     {"first_choose_cohort/measurement", "", 0, 16},
                                     {"first_open_screen/dental", "", 0, 16},
                                     {"first_choose_cohort/dental", "", 0, 16}};
  register_screen<TForm2>(figures);
  register_screen<TForm3>(figures);
  using timed_action = void (*)(benchmark::State&);
  for (const auto& [name, function] :
       {std::pair<const char*, timed_action>{"statistics_show_to_first_table", statistics_show_to_first_table},
        std::pair<const char*, timed_action>{"statistics_open_to_first_table", statistics_open_to_first_table}}) {
    bench::timed(benchmark::RegisterBenchmark(name, function))->Unit(benchmark::kMillisecond);
    figures.push_back({name, "", 0, 16});
  }
  const int status = bench::run_and_summarise(argc, argv, figures);
  ui::set_dialogs(nullptr);
  bench::remove_school(reading);
  bench::remove_school(writing);
  return status;
}
