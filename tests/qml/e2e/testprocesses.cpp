#include "testprocesses.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

struct Process {
  QByteArray pid;
  QByteArray parent;
  bool named;
};

// The live processes, each with its parent and whether its program name is name.
QList<Process> liveProcesses(const QString& name) {
  QList<Process> found;
  const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
  for (const QString& entry : entries) {
    bool number = false;
    entry.toInt(&number);
    if (!number) continue;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    // "pid (comm) state ppid ...": comm may hold spaces and parentheses, so the fields after it
    // are read from its last ')'.
    const QByteArray line = stat.readAll();
    const int open = line.indexOf('(');
    const int close = line.lastIndexOf(')');
    if (open < 0 || close < open) continue;
    const QList<QByteArray> rest = line.mid(close + 2).split(' ');
    if (rest.size() < 2 || rest.at(0) == "Z") continue;
    // comm is cut to 15 bytes: the full name comes from the program's path.
    const QString program = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(entry));
    const QString comm = QString::fromUtf8(line.mid(open + 1, close - open - 1));
    found.append({entry.toLatin1(), rest.at(1),
                  QFileInfo(program).fileName() == name || comm == name.left(15)});
  }
  return found;
}

}  // namespace

int TestProcesses::childrenNamed(const QString& name) const {
  const QByteArray self = QByteArray::number(QCoreApplication::applicationPid());
  int count = 0;
  for (const Process& p : liveProcesses(name))
    if (p.parent == self && p.named) ++count;
  return count;
}

int TestProcesses::descendantsNamed(const QString& name) const {
  const QList<Process> processes = liveProcesses(name);
  QList<QByteArray> below{QByteArray::number(QCoreApplication::applicationPid())};
  int count = 0;
  for (int i = 0; i < below.size(); ++i) {
    for (const Process& p : processes) {
      if (p.parent != below.at(i)) continue;
      below.append(p.pid);
      if (p.named) ++count;
    }
  }
  return count;
}
