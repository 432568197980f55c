// The lock beside a loaded cohort's file, through a real screen: leftovers
// are taken over, another program's lock opens the cohort view-only and can
// be broken when the user confirms on whose lock it is.
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <filesystem>
#ifndef _WIN32
#include <unistd.h>
#endif

#include "cohort/platform/process.h"
#include "cohort/text/codec.h"
#include "measurement/SokuteiImp.h"
#include "ui/cohort_lock.h"
#include "ui_support.h"

namespace {

using ui_testing::recorded_dialogs;
using ui_testing::scratch_folder;

const QString lock_name = QStringLiteral("身体22.CSV.lock");

// What a lock taken by this program says first.
std::string this_pid() { return std::to_string(QCoreApplication::applicationPid()); }

void make_school(const scratch_folder& folder) {
  folder.write(QStringLiteral("class/入学22.CSV"), cohort::cp932("2201,在学,,,,1-1,山田太郎,やまだたろう,男,2009/05/01\r\n"));
  folder.write(QStringLiteral("身体22.CSV"), cohort::cp932("2201,在学\r\n"));
}

// Chooses cohort 22 on a fresh measurement screen; the screen stays open
// while `then` runs.
void choose_cohort(const std::function<void(cohort::cohort_session<cohort::t_sokutei>&, TForm2&)>& then) {
  cohort::cohort_session<cohort::t_sokutei> session;
  QPointer<TForm2> screen = new TForm2(session, nullptr);
  screen->show();
  ui_testing::pick(screen->findChild<QComboBox*>("ComboBox1"), QStringLiteral("平成22年度"));
  then(session, *screen);
  delete screen.data();
}

std::string first_line(const scratch_folder& folder) {
  const std::string bytes = folder.read(lock_name);
  return bytes.substr(0, bytes.find('\n'));
}

TEST(Lock, LeftoversAreTakenOverWithoutAWord) {
  const std::string this_host = cohort::platform::host_name();
  const struct {
    const char* name;
    std::function<void(const scratch_folder&)> make;
  } cases[] = {
      {"empty", [](const scratch_folder& f) { f.write(lock_name, ""); }},
      {"garbage", [](const scratch_folder& f) { f.write(lock_name, "\x01\xff\n"); }},
      {"an empty folder", [](const scratch_folder& f) { std::filesystem::create_directory(f.path(lock_name).toStdString()); }},
#ifndef _WIN32  // Windows keeps symbolic links for administrators.
      {"a dangling link",
       [](const scratch_folder& f) {
         std::filesystem::create_symlink(f.path("nowhere").toStdString(), f.path(lock_name).toStdString());
       }},
#endif
      {"a dead program of this computer",
       [&](const scratch_folder& f) { f.write(lock_name, "4194304\nnorvane\n" + this_host + "\n"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    scratch_folder folder;
    make_school(folder);
    c.make(folder);
    recorded_dialogs boxes;
    choose_cohort([&](auto& session, TForm2&) {
      EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().text.toStdString();
      EXPECT_FALSE(session.view_only());
      EXPECT_EQ(first_line(folder), this_pid());
    });
  }
}

// Another user's program of this computer that has ended: its lock is taken
// over, and the user is told whose it was. Only an administrator can give a
// file to another user.
TEST(Lock, ADeadProgramOfAnotherUserIsTakenOverWithAWord) {
#ifdef _WIN32
  GTEST_SKIP() << "gives a file to another user with chown, which Windows lacks";
#else
  if (geteuid() != 0) GTEST_SKIP() << "making another user's file needs an administrator";
  scratch_folder folder;
  make_school(folder);
  folder.write(lock_name, "4194304\nnorvane\n" + cohort::platform::host_name() + "\n");
  ASSERT_EQ(chown(folder.path(lock_name).toLocal8Bit().constData(), 65534, 65534), 0);
  recorded_dialogs boxes;
  choose_cohort([&](auto& session, TForm2&) {
    ASSERT_EQ(boxes.kinds(), std::vector<std::string>{"message"});
    EXPECT_TRUE(boxes.shown[0].text.startsWith(QStringLiteral("身体22.CSV には、このパソコンの ")));
    EXPECT_TRUE(boxes.shown[0].text.endsWith(QStringLiteral("解除して開きました。")));
    EXPECT_FALSE(session.view_only());
    EXPECT_EQ(first_line(folder), this_pid());
  });
#endif
}

TEST(Lock, AnotherProgramOfThisComputerIsCalledSo) {
  scratch_folder folder;
  make_school(folder);
  // A live program of this computer: this test, under its own name.
  folder.write(lock_name, this_pid() + "\n" + QCoreApplication::applicationName().toStdString() + "\n" +
                              cohort::platform::host_name() + "\n");
  recorded_dialogs boxes;
  choose_cohort([&](auto& session, TForm2&) {
    ASSERT_EQ(boxes.kinds(), std::vector<std::string>{"offer"});
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("身体22.CSV は このパソコンの別のノルヴァン で開かれています。閲覧のみで開きます。 "
                                                  "[ロックを解除して開く]"));
    EXPECT_TRUE(session.view_only());
  });
}

TEST(Lock, AnotherComputersLockIsBrokenOnlyWhenTheUserConfirmsWhoseItIs) {
  for (const ui::answer confirmed : {ui::answer::no, ui::answer::yes}) {
    scratch_folder folder;
    make_school(folder);
    folder.write(lock_name, "4242\nnorvane\nhoken-pc2\n");
    const QFileInfo lock_file(folder.path(lock_name));
    const QString taken = lock_file.lastModified().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    recorded_dialogs boxes;
    boxes.press_offered = true;
    boxes.answers = {confirmed};
    choose_cohort([&](auto& session, TForm2&) {
      ASSERT_EQ(boxes.kinds(), (std::vector<std::string>{"offer", "confirm"}));
      EXPECT_TRUE(boxes.shown[0].text.startsWith(QStringLiteral("身体22.CSV は hoken-pc2 で開かれています。")));
      const QString question = boxes.shown[1].text;
      EXPECT_TRUE(question.contains(QStringLiteral("hoken-pc2 の ") +
                                    QString::fromStdString(cohort::platform::user_name()) +
                                    QStringLiteral(" さんで、") + taken + QStringLiteral(" からです")))
          << question.toStdString();
      EXPECT_EQ(session.view_only(), confirmed == ui::answer::no);
      EXPECT_EQ(first_line(folder), confirmed == ui::answer::yes ? this_pid() : "4242");
    });
  }
}

}  // namespace
