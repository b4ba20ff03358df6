#pragma once
// Tests whose subject is the end of the process (終了, closing the window)
// run that part in a child: the test executable starts itself again with
// ICHI_CHILD naming what to do, and the parent looks at the child's exit and
// what it printed.

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTest>
#include <cstdio>

#include "app/application.h"

namespace ichi::test {

inline constexpr char kChildEnv[] = "ICHI_CHILD";

struct ChildResult {
  bool finished = false;  // false: it had to be killed at the deadline
  QProcess::ExitStatus status = QProcess::CrashExit;
  int exitCode = -1;
  QByteArray out;
  QByteArray err;

  bool endedWithZero() const { return finished && status == QProcess::NormalExit && exitCode == 0; }
  // What a failed check shows.
  QByteArray describe() const {
    return "finished " + QByteArray::number(finished) + ", status " + QByteArray::number(status) +
           ", exit code " + QByteArray::number(exitCode) + "\n-- stdout:\n" + out.right(4000) +
           "\n-- stderr:\n" + err.right(4000);
  }
};

// Runs this executable as a child in `mode`, with `extra` added to its
// environment, waiting at most `timeoutMs`.
inline ChildResult runChild(const QString& mode, const QProcessEnvironment& extra = {}, int timeoutMs = 120000) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QString::fromLatin1(kChildEnv), mode);
  for (const QString& k : extra.keys()) env.insert(k, extra.value(k));
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(QCoreApplication::applicationFilePath(), {});
  ChildResult r;
  if (!p.waitForStarted(30000)) return r;
  r.finished = p.waitForFinished(timeoutMs);
  if (!r.finished) {
    p.kill();
    p.waitForFinished(10000);
  }
  r.status = p.exitStatus();
  r.exitCode = p.exitCode();
  r.out = p.readAllStandardOutput();
  r.err = p.readAllStandardError();
  return r;
}

// A line for the parent to read, flushed at once so that its order among
// the child's lines is the order of events.
inline void report(const char* fmt, auto... args) {
  std::printf(fmt, args...);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace ichi::test

// Like ICHI_TEST_MAIN, but when ICHI_CHILD is set runs `childMain(mode)`
// instead of the tests; its return value is the exit status.
#define ICHI_TEST_MAIN_WITH_CHILD(TestClass, childMain)                                  \
  int main(int argc, char** argv) {                                                      \
    QApplication app(argc, argv);                                                        \
    ichi::prepareApplication(app);                                                       \
    if (qEnvironmentVariableIsSet(ichi::test::kChildEnv))                                \
      return childMain(qEnvironmentVariable(ichi::test::kChildEnv));                     \
    TestClass tc;                                                                        \
    QTEST_SET_MAIN_SOURCE_PATH                                                           \
    return QTest::qExec(&tc, argc, argv);                                                \
  }
