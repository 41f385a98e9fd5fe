#include "testprocesses.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

int TestProcesses::childrenNamed(const QString& name) const {
  const QByteArray self = QByteArray::number(QCoreApplication::applicationPid());
  int count = 0;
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
    if (rest.size() < 2 || rest.at(0) == "Z" || rest.at(1) != self) continue;
    // comm is cut to 15 bytes: the full name comes from the program's path.
    const QString program = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(entry));
    const QString comm = QString::fromUtf8(line.mid(open + 1, close - open - 1));
    if (QFileInfo(program).fileName() == name || comm == name.left(15)) ++count;
  }
  return count;
}
