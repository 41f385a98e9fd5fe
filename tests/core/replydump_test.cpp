// The replydump tool on frame files: plain and snappy frames, a reply without envelope, bad use.
#include "MSG.pb.h"
#include "yoxua.pb.h"

#include <gtest/gtest.h>
#include <snappy.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <string>

namespace {

// The exit code stays -1 unless the tool ends normally, so a failed start, a timeout or a crash
// matches none of the codes 0, 1 and 2 the test expects.
struct ToolRun {
  int exitCode = -1;
  QByteArray out;
};

// Blocks until the tool ends. After a failed start or 60 seconds the defaults come back, and the
// QProcess destructor kills a process that still runs.
ToolRun replydump(const QStringList& arguments) {
  QProcess process;
  process.start(QStringLiteral(ZUD_REPLYDUMP_PATH), arguments);
  ToolRun run;
  if (!process.waitForFinished(60000)) return run;
  run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.out = process.readAllStandardOutput();
  return run;
}

std::string frame(int id) {
  zuzavu::MSG msg;
  msg.set_id(id);
  // The count is 2 although one row is added, so the expected JSON shows that ObjCount is passed
  // on, not counted from the rows.
  msg.set_objcount(2);
  msg.add_repdatablockobjoutput()->add_obj("SH600000");
  zuzavu::UAResponse ua;
  ua.set_qid("31");
  ua.set_err(0);
  ua.set_counter(1);
  ua.set_data(msg.SerializeAsString());
  return ua.SerializeAsString();
}

QString writeFile(const QTemporaryDir& dir, const char* name, const std::string& bytes) {
  const QString path = dir.filePath(QString::fromLatin1(name));
  QFile file(path);
  // An EXPECT, because ASSERT macros need a function returning void. The QFile destructor closes
  // the file, so the bytes are on disk before the tool reads them.
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  return path;
}

TEST(ReplydumpTest, PrintsTheEnvelope) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  std::string compressed;
  // Each call makes its own temporary; both live until the statement ends and hold equally long
  // frames.
  snappy::Compress(frame(33).data(), frame(33).size(), &compressed);
  const QString plain = writeFile(dir, "plain.bin", frame(33));
  const QString snappyFile = writeFile(dir, "snappy.bin", compressed);
  const QString noEnvelope = writeFile(dir, "id999.bin", frame(999));

  const QByteArray expected =
      R"({"Counter":1,"Data":[{"obj":["SH600000"]}],"Err":0,"ObjCount":2,"Qid":"31"})";
  ToolRun run = replydump({plain});
  EXPECT_EQ(run.exitCode, 0);
  // Stripping the whitespace makes the comparison independent of indentation; no expected value
  // contains a space.
  EXPECT_EQ(run.out.simplified().replace(" ", ""), expected);

  run = replydump({QStringLiteral("--snappy"), snappyFile});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out.simplified().replace(" ", ""), expected);

  // The option is also accepted after the file name. A frame that fails to decompress still yields
  // an envelope, hence exit code 0.
  run = replydump({plain, QStringLiteral("--snappy")});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out.simplified().replace(" ", ""), QByteArray(R"({"Err":1})"))
      << "a plain frame read as snappy";

  // Code 2 means the frame was read but its id 999 gives no envelope; bad arguments and missing
  // files give 1.
  run = replydump({noEnvelope});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_TRUE(run.out.isEmpty());

  EXPECT_EQ(replydump({}).exitCode, 1);
  EXPECT_EQ(replydump({dir.filePath(QStringLiteral("missing.bin"))}).exitCode, 1);
  EXPECT_EQ(replydump({QStringLiteral("--bogus"), plain}).exitCode, 1);
}

}  // namespace
