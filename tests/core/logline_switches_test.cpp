// A file built with the switches that take qWarning and qDebug out takes out the lines it hands
// over with LOG_TEXT_WARNING and LOG_TEXT_DEBUG too, without making their text.
#define QT_NO_DEBUG_OUTPUT
#define QT_NO_WARNING_OUTPUT

#include "settings/logline.h"

#include <gtest/gtest.h>

namespace {

int gHanded = 0;

void countLine(QtMsgType, const QMessageLogContext&, const QString&) { ++gHanded; }

TEST(LogLineSwitches, TakeTheLinesOutWithoutMakingTheirText) {
  const QtMessageHandler previous = qInstallMessageHandler(countLine);
  int made = 0;
  const auto text = [&made] {
    ++made;
    return QStringLiteral("a worker's line");
  };
  LOG_TEXT_WARNING(text());
  LOG_TEXT_DEBUG(text());
  // Each stays one statement.
  if (made > 0)
    LOG_TEXT_WARNING(text());
  else
    LOG_TEXT_DEBUG(text());
  qt_message_output(QtWarningMsg, QMessageLogContext(), QStringLiteral("handed over directly"));
  qInstallMessageHandler(previous);
  EXPECT_EQ(made, 0);
  EXPECT_EQ(gHanded, 1) << "only the line handed over directly";
}

}  // namespace
